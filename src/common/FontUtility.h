#pragma once
// Makes the game's text labels: every visible text is a key of the strings file shown in the
// game's one font. A label's text can be rewritten from a key whose text is a format for one
// value ("Level %s").
//
// The format texts come from a file, so they are never handed to printf: the one "%s" is
// replaced by the value and "%%" shows as "%"; any other conversion ("%d", "%n", a second
// "%s") is shown as it stands.

#include <string>

namespace engine {
class Label;
}

class FontUtility {
public:
    static constexpr const char* kFontFile = "font/Bayday.ttf";

    // A new autoreleased label showing localizedString(key) at fontSize (already scaled),
    // left-aligned and anchored at its lower-left corner. Null only if the engine cannot make
    // a label.
    static engine::Label* getLabel(const char* key, float fontSize);
    // Sets the label's text to the text of key with value in place of its "%s". Nothing for a
    // null label; a null value counts as empty.
    static void updateLabel(engine::Label* label, const char* key, const char* value);

    // The substitution updateLabel makes.
    static std::string formatText(const char* format, const char* value);

private:
    FontUtility() = default;
};
