/*
 * Turns a label's text, font and alignment into a texture whose size in points becomes the node's
 * content size. Changing the text or the alignment runs render() again, whereas colour and opacity
 * only mark the node dirty, because draw() applies them as a tint. Texture and content size are
 * replaced together in render(), so draw() can spread the whole texture over the content size.
 * Rasterising and estimating cut the text by the same rule.
 */
#include "engine/graphics/Label.h"

#include <algorithm>

#include "engine/core/StopRequest.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

namespace engine {
namespace {

// The start of text that a label draws: at most kMaxLines lines and kMaxBytes bytes, never
// ending inside a UTF-8 character.
std::string_view drawnPart(const std::string& text) {
    std::size_t end = std::min(text.size(), Label::kMaxBytes);
    std::size_t lines = 1;
    for (std::size_t i = 0; i < end; ++i) {
        // The newline that would open one line too many becomes the cut and is itself left out.
        if (text[i] == '\n' && ++lines > Label::kMaxLines) {
            end = i;
            break;
        }
    }
    // Bytes of the form 10xxxxxx continue a character. If the first byte left out is one, the cut
    // fell inside a character and moves back to its lead byte: a three-byte character starting at
    // byte 4095 is dropped whole.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string_view(text).substr(0, end);
}

}  // namespace

Label* Label::create(const char* text, const char* fontFile, float fontSize, backend::TextAlign alignment) {
    auto* label = new Label();
    return engine::autoreleasedOrNull(label, label->initWithString(text, fontFile, fontSize, alignment));
}

Label::~Label() = default;

bool Label::initWithString(const char* text, const char* fontFile, float fontSize, backend::TextAlign alignment) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    mText = text != nullptr ? text : "";
    mFontFile = fontFile != nullptr ? fontFile : "";
    mFontPath = FileUtils::getInstance()->fullPathForFilename(mFontFile);
    // A negative or NaN size would reach the rasteriser as garbage.
    mFontSize = fontSize > 0.0f ? fontSize : 0.0f;
    mAlignment = alignment;
    // Comes last, since render() reads the text, font path, size and alignment set above.
    render();
    return true;
}

void Label::setString(const char* text) {
    const std::string next = text != nullptr ? text : "";
    if (next == mText) {
        return;
    }
    mText = next;
    render();
}

void Label::setColor(const ColorRGB& color) {
    mColor = color;
    markDirty();
}

void Label::setOpacity(std::uint8_t opacity) {
    mOpacity = opacity;
    markDirty();
}

void Label::setHorizontalAlignment(backend::TextAlign alignment) {
    if (alignment == mAlignment) {
        return;
    }
    mAlignment = alignment;
    render();
}

Size Label::estimatedSize(const std::string& whole, float fontSize) {
    const std::string_view text = drawnPart(whole);
    if (text.empty()) {
        return {};
    }
    std::size_t lines = 1;
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // Continuation bytes of a UTF-8 sequence do not start a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++current;
            longest = std::max(longest, current);
        }
    }
    // At font size 20, a two-line text whose longest line has 5 characters comes to 50 x 48
    // points.
    return {0.5f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines)};
}

void Label::render() {
    // Dropped first, so that no old picture survives when the new text is empty or fails to
    // render.
    mTexture.reset();
    Size size;
    // A program asked to stop draws no more text: a scene still being built ends at once.
    if (!mText.empty() && !mFontPath.empty() && mFontSize > 0.0f && !stopRequested()) {
        backend::Platform* platform = currentPlatform();
        if (platform == nullptr) {
            size = estimatedSize(mText, mFontSize);
        } else {
            const float scale = Director::getInstance()->getContentScaleFactor();
            mTexture = platform->renderText(mFontPath, mFontSize * scale, std::string(drawnPart(mText)), mAlignment);
            if (mTexture != nullptr) {
                // Back from pixels to points: at scale 2, a texture 300 pixels wide makes a label
                // 150 points wide.
                size = Size(static_cast<float>(mTexture->pixelWidth()) / scale,
                            static_cast<float>(mTexture->pixelHeight()) / scale);
            }
        }
    }
    // Still 0 x 0 here if nothing was rendered or estimated, so a label that loses its text also
    // gives up its room in a layout.
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (mTexture == nullptr || mOpacity == 0) {
        return;
    }
    const backend::PixelRect src{0.0f, 0.0f, static_cast<float>(mTexture->pixelWidth()),
                                 static_cast<float>(mTexture->pixelHeight())};
    const backend::Tint tint{mColor.r / 255.0f, mColor.g / 255.0f, mColor.b / 255.0f, mOpacity / 255.0f};
    renderer.drawTextureQuad(*mTexture, src, nodeToWorld, getContentSize(), tint, backend::BlendMode::Alpha);
}

}  // namespace engine
