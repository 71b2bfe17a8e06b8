#pragma once
// A line or a few lines of text in a TrueType font, rasterised to a texture whenever the text
// changes and drawn tinted with the label's colour and opacity. Menus, dialogs and the game's
// top bar show every visible text through labels.
//
// The content size is the rendered text's size in points. The text is rasterised at
// font size x content scale factor pixels, so it stays sharp on dense screens. An empty text,
// or a font that cannot be opened, gives a 0 x 0 label that draws nothing.
//
// Without a platform (logic tests, tools) nothing can be rasterised, so the size is an estimate
// that layout code can rely on: width = 0.5 x font size per character (UTF-8 code point) of
// the longest line, height = 1.2 x font size per line, lines split at '\n'.
//
// Once the program has been asked to stop (engine/core/StopRequest.h), labels rasterise nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    // The most one label rasterises: the first kMaxLines lines and at most kMaxBytes bytes of
    // its text, cut before a whole character. The game's longest text is a few lines of a few
    // dozen bytes; past these caps a text (a damaged strings file) would cost seconds and
    // hundreds of megabytes to draw, for a picture taller than any screen. The label keeps its
    // whole text all the same.
    static constexpr std::size_t kMaxLines = 64;
    static constexpr std::size_t kMaxBytes = 4096;

    // fontFile is relative to the assets root; fontSize is in points. The lines are centred
    // unless another alignment is given: a label made for another alignment is drawn once, not
    // drawn centred and then again.
    static Label* create(const char* text, const char* fontFile, float fontSize,
                         backend::TextAlign alignment = backend::TextAlign::Center);
    bool initWithString(const char* text, const char* fontFile, float fontSize,
                        backend::TextAlign alignment = backend::TextAlign::Center);
    ~Label() override;

    // Renders again only when the text differs from the current one.
    void setString(const char* text);
    const std::string& getString() const { return mText; }
    const std::string& getFontName() const { return mFontFile; }
    float getFontSize() const { return mFontSize; }

    // A tint applied when drawing: the text is not rendered again.
    void setColor(const ColorRGB& color);
    const ColorRGB& getColor() const { return mColor; }
    void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return mOpacity; }

    // How the lines of a multi-line text line up with each other.
    void setHorizontalAlignment(backend::TextAlign alignment);
    backend::TextAlign getHorizontalAlignment() const { return mAlignment; }

    // Whether a rasterised texture backs the label (false without a platform, a font or text).
    bool hasTexture() const { return mTexture != nullptr; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // The size used when no platform can rasterise the text (of its capped part, as drawn).
    static Size estimatedSize(const std::string& text, float fontSize);

protected:
    Label() = default;

private:
    void render();

    std::string mText;
    std::string mFontFile;
    std::string mFontPath;  // empty when the assets root refuses mFontFile
    float mFontSize = 0.0f;
    ColorRGB mColor{255, 255, 255};
    std::uint8_t mOpacity = 255;
    backend::TextAlign mAlignment = backend::TextAlign::Center;
    std::unique_ptr<backend::Texture> mTexture;
};

}  // namespace engine
