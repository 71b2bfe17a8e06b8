#pragma once
// The engine's platform on SDL2, a facade over its rooms: the window (SdlWindow: a window with
// an accelerated renderer, or an offscreen software surface for tests and screenshots), the
// drawing (SdlDrawing), the pictures and text (SdlPictures), the sound (SdlAudio), and
// here SDL's events, clock, per-user folder and URL opener. Made by createSdlPlatform().

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlDrawing.h"
#include "engine/backend/sdl/SdlEventTranslator.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlPictures.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/UrlOpener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace engine::backend {

class SdlPlatform final : public Platform {
public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override = default;

    [[nodiscard]] bool openSurface(const SurfaceConfig& config) override;
    int pixelWidth() const override { return mWindow.config().pixelWidth; }
    int pixelHeight() const override { return mWindow.config().pixelHeight; }
    float contentScale() const override { return mWindow.config().contentScale; }

    std::unique_ptr<Texture> loadTexture(const std::string& path) override { return mPictures.loadTexture(path); }
    void prefetchPicture(const std::string& path) override { mPictures.prefetchPicture(path); }
    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba) override {
        return mPictures.createTexture(width, height, rgba);
    }
    std::unique_ptr<Texture> renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                        TextAlign align) override {
        return mPictures.renderText(fontPath, pixelSize, utf8, align);
    }

    void beginFrame(const Tint& clearColor) override;
    void drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                     BlendMode blend, bool flipX = false, bool flipY = false) override {
        mDrawing.drawTexture(texture, src, dst, tint, blend, flipX, flipY);
    }
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override {
        mDrawing.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    void drawLines(const Vertex* points, int count, bool closed, float width) override {
        mDrawing.drawLines(points, count, closed, width);
    }
    void drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend) override {
        mDrawing.drawTextureRects(texture, rects, count, blend);
    }
    void endFrame() override;
    [[nodiscard]] bool saveScreenshot(const std::string& path) override { return mWindow.saveScreenshot(path); }

    std::unique_ptr<Sound> loadSound(const std::string& path) override { return mAudio.loadSound(path); }
    void playSound(Sound& sound) override { mAudio.playSound(sound); }
    bool playMusic(const std::string& path, bool loop) override { return mAudio.playMusic(path, loop); }
    void pauseMusic() override { mAudio.pauseMusic(); }
    void resumeMusic() override { mAudio.resumeMusic(); }
    void stopMusic() override { mAudio.stopMusic(); }
    bool isMusicPlaying() const override { return mAudio.isMusicPlaying(); }

    bool pollEvent(Event& event) override;
    bool waitForEvent(double timeoutSeconds) override;
    double monotonicSeconds() const override;
    std::string userDataFolder(const std::string& organisation, const std::string& application) override;
    bool openUrl(const std::string& url) override;

    // F11 toggles these; the window's size outside full screen is kept for windowState().
    bool displaySize(int& width, int& height) override { return mWindow.displaySize(width, height); }
    bool usableDisplaySize(int& width, int& height) override { return mWindow.usableDisplaySize(width, height); }
    WindowState windowState() const override { return mWindow.windowState(); }
    void setFullscreen(bool fullscreen) override { mWindow.setFullscreen(fullscreen); }
    bool resizeSurface(int windowWidth, int windowHeight) override {
        return mWindow.resizeSurface(windowWidth, windowHeight);
    }

    // Tests: the software renderer's faster ways of drawing off, to compare their pixels.
    void setSoftwareFastPaths(bool enabled) { mDrawing.setFastPaths(enabled); }
    // How many batches of triangles were drawn straight into a surface in memory.
    std::uint64_t trianglesDrawnInPlace() const { return mDrawing.trianglesDrawnInPlace(); }
    // Tests: the window, null offscreen.
    SDL_Window* window() const { return mWindow.window(); }
    // The frame drawn so far, as an opaque XRGB8888 surface; null without a surface.
    SdlSurfacePtr readFrame(const SDL_Rect* area = nullptr) { return mWindow.readFrame(area); }
    // Offscreen: the whole picture shown so far, bars included; null on a window.
    SDL_Surface* shownPicture() { return mWindow.shownPicture(); }

private:
    // First, so that everything below is gone before SDL is shut down.
    SdlSubsystems mSubsystems;
    SdlEventTranslator mEvents;
    // Before the rooms that draw with its renderer, so that it outlives them.
    SdlWindow mWindow{mSubsystems, mEvents};
    SdlPictures mPictures{mWindow};
    SdlDrawing mDrawing{*this, mWindow};
    // The per-user folders refused so far, each said once.
    std::set<std::string> mRefusedFolders;
    UrlOpener mUrlOpener;
    SdlAudio mAudio;
    std::uint32_t mAudioOpenedEvent = 0;  // pushed when the audio device has opened
};

}  // namespace engine::backend
