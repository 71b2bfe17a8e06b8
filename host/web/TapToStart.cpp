#include "TapToStart.h"

#include <vector>

#include "app/GameApplication.h"
#include "common/LocalizedString.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"

// The main menu's background through the engine's cache: decoding it is the largest piece of
// the first frame on a slow phone, and the menu after the tap then draws it with no second one.
TapToStart::TapToStart(engine::backend::Platform& platform, const std::string& assetsRoot)
    : mPlatform(platform), mFontPath(assetsRoot + "/font/Bayday.ttf") {
    const std::vector<std::string> pictures = GameApplication::firstScreenPictures();
    if (!pictures.empty()) {
        mBackground = engine::TextureCache::getInstance()->addImage(pictures.front().c_str());
        mBackground->retain();
    }
    setMessage(localizedString("tap.to.start"));
}

TapToStart::~TapToStart() {
    if (mBackground != nullptr) {
        mBackground->release();
    }
}

void TapToStart::setMessage(const std::string& message) {
    mMessage = message;
    const auto width = static_cast<float>(mPlatform.pixelWidth());
    const float size = width * 0.1f;
    mText = mPlatform.renderText(mFontPath, size, message, engine::backend::TextAlign::Center);
    // A longer message (another language's) is made smaller until it fits across, never cut.
    const float room = width * 0.9f;
    if (mText != nullptr && static_cast<float>(mText->pixelWidth()) > room) {
        mText = mPlatform.renderText(mFontPath, size * room / static_cast<float>(mText->pixelWidth()), message,
                                     engine::backend::TextAlign::Center);
    }
    mDirty = true;
}

void TapToStart::resized() { setMessage(mMessage); }

void TapToStart::draw() {
    if (!mDirty) {
        return;
    }
    mDirty = false;
    using engine::backend::BlendMode;
    using engine::backend::PixelRect;
    using engine::backend::Tint;
    const auto width = static_cast<float>(mPlatform.pixelWidth());
    const auto height = static_cast<float>(mPlatform.pixelHeight());
    mPlatform.beginFrame(Tint{0.08f, 0.1f, 0.16f, 1.0f});
    if (const engine::backend::Texture* background = mBackground != nullptr ? mBackground->backendTexture() : nullptr) {
        // Stretched over the whole surface, as the main menu draws it: the menu then follows
        // this frame without a jump.
        const auto bw = static_cast<float>(background->pixelWidth());
        const auto bh = static_cast<float>(background->pixelHeight());
        mPlatform.drawTexture(*background, PixelRect{0, 0, bw, bh}, PixelRect{0, 0, width, height}, Tint{},
                              BlendMode::Alpha);
    }
    if (mText != nullptr) {
        const auto tw = static_cast<float>(mText->pixelWidth());
        const auto th = static_cast<float>(mText->pixelHeight());
        const float centre = height * 0.6f;
        // A dark band behind the text keeps it readable on any picture.
        const Tint shade{0.0f, 0.0f, 0.0f, 0.5f};
        const float top = centre - th;
        const float bottom = centre + th;
        const engine::backend::Vertex band[4] = {
            {0, top, 0, 0, shade}, {width, top, 0, 0, shade}, {width, bottom, 0, 0, shade}, {0, bottom, 0, 0, shade}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        mPlatform.drawTriangles(nullptr, band, 4, indices, 6, BlendMode::Alpha);
        mPlatform.drawTexture(*mText, PixelRect{0, 0, tw, th}, PixelRect{(width - tw) / 2, centre - th / 2, tw, th},
                              Tint{}, BlendMode::Alpha);
    }
    mPlatform.endFrame();
}
