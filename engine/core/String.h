#pragma once
// A text held as an engine object, so that it can live in arrays and dictionaries.

#include <string>

#include "engine/core/Ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& text);

    const char* getCString() const { return mText.c_str(); }
    const std::string& getString() const { return mText; }
    std::size_t length() const { return mText.size(); }
    // Same length and same bytes.
    bool isEqual(const Ref* other) const override;
    Ref* copyWithZone(Zone* zone) override;

private:
    explicit String(std::string text) : mText(std::move(text)) {}
    std::string mText;
};

}  // namespace engine
