#pragma once
// The engine's platform on SDL2: a window with an accelerated renderer, or an offscreen software
// surface for tests and screenshots, plus SDL_image pictures, SDL_ttf text, SDL_mixer sound,
// SDL's events, clock, per-user folder and URL opener. Made by createSdlPlatform().

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlEventTranslator.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlStroke.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/backend/sdl/SdlTriangles.h"
#include "engine/backend/sdl/UrlOpener.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine::backend {

class SdlPlatform final : public Platform {
public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override;

    [[nodiscard]] bool openSurface(const SurfaceConfig& config) override;
    int pixelWidth() const override { return mConfig.pixelWidth; }
    int pixelHeight() const override { return mConfig.pixelHeight; }
    float contentScale() const override { return mConfig.contentScale; }

    std::unique_ptr<Texture> loadTexture(const std::string& path) override;
    void prefetchPicture(const std::string& path) override;
    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba) override;
    std::unique_ptr<Texture> renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                        TextAlign align) override;

    void beginFrame(const Tint& clearColor) override;
    void drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                     BlendMode blend, bool flipX = false, bool flipY = false) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void drawLines(const Vertex* points, int count, bool closed, float width) override;
    void drawTextureRects(const Texture& texture, const TintedRect* rects, int count, BlendMode blend) override;
    void endFrame() override;
    [[nodiscard]] bool saveScreenshot(const std::string& path) override;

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

    // Tests: the software renderer's faster ways of drawing off, to compare their pixels.
    void setSoftwareFastPaths(bool enabled) { mFastPaths = enabled; }
    // How many batches of triangles were drawn straight into a surface in memory.
    std::uint64_t trianglesDrawnInPlace() const { return mTrianglesDrawnInPlace; }

    // F11 toggles these; the window's size outside full screen is kept for windowState().
    bool displaySize(int& width, int& height) override;
    bool usableDisplaySize(int& width, int& height) override;
    WindowState windowState() const override;
    void setFullscreen(bool fullscreen) override;
    bool resizeSurface(int windowWidth, int windowHeight) override;

    // Tests: the window, null offscreen.
    SDL_Window* window() const { return mWindow.get(); }
    // The frame drawn so far, as an opaque XRGB8888 surface; null without a surface.
    SdlSurfacePtr readFrame(const SDL_Rect* area = nullptr);
    // Offscreen: the whole picture shown so far, bars included; null on a window.
    SDL_Surface* shownPicture() {
        if (mRenderer != nullptr) {
            SDL_RenderFlush(mRenderer.get());  // drawing is batched until asked for
        }
        return mOffscreen.get();
    }

private:
    std::unique_ptr<Texture> wrapSurface(SDL_Surface* surface, const std::string& what);
    // The software renderer's scaled copy drawn from the texture's cache; false when the
    // caller must draw it the ordinary way.
    // Textured triangles of one colour, drawn here as SDL's software renderer would draw them,
    // faster; false when SDL must draw them itself.
    bool drawTrianglesByHand(const SdlTexture& texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend);
    bool drawScaledCopy(const SdlTexture& texture, const SDL_Rect& from, const SDL_FRect& to, const Tint& tint,
                        BlendMode blend);
    void setupRenderTarget();
    SdlWindowPtr openWindow(const SurfaceConfig& config, int width, int height);
    void setWindowIcon();
    // Shows the finished frame fitted into the window (or the offscreen picture).
    void presentFrame();
    // Log lines for measuring start-up and idle frames, when the environment asks for them.
    void reportFrame();
    // F11, and the window changes that need the frame shown again. True when used up here.
    bool handleWindowEvent(const SDL_Event& in);
    // SDL's video, once; false (said once) with no display to show a window on.
    bool startVideo();
    // The screen the window is on (the first before there is one), whole or without panels.
    bool displayBounds(SDL_Rect& bounds, bool usable) const;
    // Brings everything that depends on the window's size to its size now: the frame texture,
    // kept exactly when the picture cannot be drawn straight into the window (SDL's software
    // renderer in a window of the surface's own size draws there, sparing a second screen-sized
    // buffer), the mapping of pointer positions, and the windowed size to remember.
    void followWindow();
    void rememberWindowedSize(int width, int height);
    // The surface SDL draws into when no frame texture is set: the offscreen one, or the
    // window's own on SDL's software renderer; null when it draws elsewhere.
    SDL_Surface* drawnSurface() const;

    // First, so that everything below is gone before SDL is shut down.
    SdlSubsystems mSubsystems;
    SurfaceConfig mConfig;
    WindowState mWindowed;
    // Declared before the renderer so that they outlive it.
    SdlWindowPtr mWindow;
    SdlSurfacePtr mOffscreen;
    SdlRendererRef mRenderer;
    // On a window (or an offscreen picture larger than the surface), frames are drawn here and
    // copied, fitted, to the screen, so that a screenshot reads the finished frame rather than a
    // back buffer that presenting has made undefined.
    SdlTexturePtr mFrame;
    SdlFontCache mFonts;
    // The per-user folders refused so far, each said once.
    std::set<std::string> mRefusedFolders;
    UrlOpener mUrlOpener;
    SdlAudio mAudio;
    SdlEventTranslator mEvents;
    SdlStroke mStroke;
    std::vector<SDL_Vertex> mGeometry;
    // SDL's software renderer draws here: pictures are then kept pre-scaled.
    bool mSoftware = false;
    bool mFastPaths = true;
    std::uint64_t mTrianglesDrawnInPlace = 0;
    std::uint64_t mFrameNumber = 0;  // frames begun, for the scaled copies kept from the second on
    // For triangles drawn by hand: the corners, the pixels drawn into, the formats, and a
    // texture that takes the pixels back.
    struct FormatDeleter {
        void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
    };
    std::vector<TrianglePoint> mCorners;
    std::vector<Uint32> mTrianglePixels;
    std::unique_ptr<SDL_PixelFormat, FormatDeleter> mTargetFormat;
    std::unique_ptr<SDL_PixelFormat, FormatDeleter> mTextureFormat;
    SdlTexturePtr mScratch;
    Uint32 mScratchFormat = 0;
    int mScratchWidth = 0;
    int mScratchHeight = 0;
    bool mFirstFrameReported = false;
    bool mRedrawPending = false;  // a Redraw event is owed to the engine
    bool mVideoRefused = false;
    // The window's size in pixels when everything last followed it.
    int mFollowedWidth = 0;
    int mFollowedHeight = 0;
    // Full screen without a window manager: the window itself covers the screen, unframed.
    bool mFullscreenByHand = false;
    bool mMaximizedBeforeFullscreen = false;
    std::pair<int, int> mWindowedBefore{0, 0};  // the windowed size kept before the last one
    double mWindowedKeptAt = -1.0;              // and when the last one was kept (monotonic)
    int mWindowedX = 0;                         // where the window was before full screen
    int mWindowedY = 0;
    std::uint32_t mAudioOpenedEvent = 0;  // pushed when the audio device has opened
    bool mIconPending = false;            // the window's icon waits for the first frame
    // Pictures being decoded on other threads; textures still to be decoded hold it weakly.
    struct PictureFetches {
        std::mutex mutex;
        std::map<std::string, std::future<SdlSurfacePtr>> pending;
        // The decoded picture, waiting for its thread if need be; null if none was asked for.
        SdlSurfacePtr take(const std::string& path);
    };
    std::shared_ptr<PictureFetches> mFetches = std::make_shared<PictureFetches>();
};

}  // namespace engine::backend
