/*
 * Makes labels from localized keys and rewrites them through formatText, which puts one value into
 * the looked-up text by walking it character by character.
 */
#include "common/FontUtility.h"

#include "common/LocalizedString.h"
#include "engine/graphics/Label.h"

engine::Label* FontUtility::getLabel(const char* key, float fontSize) {
    engine::Label* label =
        engine::Label::create(localizedString(key), kFontFile, fontSize, engine::backend::TextAlign::Left);
    if (label == nullptr) {
        return nullptr;
    }
    label->setAnchorPoint(engine::Point(0.0f, 0.0f));
    return label;
}

void FontUtility::updateLabel(engine::Label* label, const char* key, const char* value) {
    if (label == nullptr) {
        return;
    }
    label->setString(formatText(localizedString(key), value).c_str());
}

std::string FontUtility::formatText(const char* format, const char* value) {
    std::string out;
    if (format == nullptr) {
        return out;
    }
    bool substituted = false;
    for (const char* c = format; *c != '\0'; ++c) {
        // The "%%" test comes first, so "%%s" shows as "%s" and takes no value, while "50%% of %s"
        // with "8" gives "50% of 8". Reading c[1] stays inside the text, since at worst it is the
        // terminator.
        if (c[0] == '%' && c[1] == '%') {
            out.push_back('%');
            ++c;
        } else if (c[0] == '%' && c[1] == 's' && !substituted) {
            out.append(value != nullptr ? value : "");
            substituted = true;
            ++c;
        } else {
            out.push_back(*c);
        }
    }
    return out;
}
