/*
 * Creates, compares and copies the engine's boxed text; a copy request whose zone already carries
 * a copy object gets that object back, without an extra retain.
 */
#include "engine/core/String.h"

namespace engine {

String* String::create(const std::string& text) {
    auto* string = new String(text);
    string->autorelease();
    return string;
}

bool String::isEqual(const Ref* other) const {
    const auto* text = dynamic_cast<const String*>(other);
    return text != nullptr && text->mText == mText;
}

Ref* String::copyWithZone(Zone* zone) {
    if (zone != nullptr && zone->mCopyObject != nullptr) {
        return zone->mCopyObject;
    }
    return create(mText);
}

}  // namespace engine
