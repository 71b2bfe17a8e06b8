#pragma once
// A platform backend for tests that draws, decodes and plays nothing, and records instead what
// the engine asked of it, so a test can check the textures loaded, the draw calls of a frame,
// the sounds played, the music state and the URLs opened, and can feed events and time.
//
// Typical use:
//     FakePlatform platform;
//     engine::EngineContext context(&platform);   // the engine's services on it, dropped first
//     platform.setTextureSize("card.png", 128, 256);
//     platform.markMissing("gone.png");
//     ... drive the engine ...
//     EXPECT_EQ(platform.soundsPlayed().back(), ...);
//
// File names given to setTextureSize and markMissing match a requested path that equals them
// or ends in "/" + name, so a test can name files relative to the assets root. Everything is
// public plain data or a plain accessor; nothing here is thread-safe.

#include "engine/backend/Backend.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakePlatform : public engine::backend::Platform {
public:
    // The textures this platform hands out. name is the path it was loaded from, "<pixels>"
    // for createTexture and "<text>" for renderText.
    class FakeTexture : public engine::backend::Texture {
    public:
        FakeTexture(std::string name, int width, int height);
        int pixelWidth() const override { return mWidth; }
        int pixelHeight() const override { return mHeight; }
        void setSampling(engine::backend::Sampling sampling) override { mSampling = sampling; }
        engine::backend::Sampling sampling() const override { return mSampling; }
        const std::string& name() const { return mName; }

    private:
        std::string mName;
        int mWidth;
        int mHeight;
        engine::backend::Sampling mSampling = engine::backend::Sampling::Linear;
    };

    class FakeSound : public engine::backend::Sound {
    public:
        explicit FakeSound(std::string path) : mPath(std::move(path)) {}
        const std::string& path() const { return mPath; }

    private:
        std::string mPath;
    };

    // One call of drawTexture, drawTriangles or drawLines.
    struct DrawRecord {
        enum class Kind { Texture, Triangles, Lines };
        Kind kind = Kind::Texture;
        const engine::backend::Texture* texture = nullptr;  // null for untextured triangles and lines
        engine::backend::PixelRect src;                     // Texture only
        engine::backend::PixelRect dst;                     // Texture only
        engine::backend::Tint tint;                         // Texture only
        std::vector<engine::backend::Vertex> vertices;      // Triangles and Lines
        std::vector<int> indices;                           // Triangles
        int vertexCount = 0;
        engine::backend::BlendMode blend = engine::backend::BlendMode::Alpha;
        bool flipX = false;
        bool flipY = false;
        bool closed = false;     // Lines
        float lineWidth = 0.0f;  // Lines
    };

    struct TextRecord {
        std::string fontPath;
        float pixelSize = 0.0f;
        std::string text;
        engine::backend::TextAlign align = engine::backend::TextAlign::Left;
    };

    enum class MusicState { Stopped, Playing, Paused };

    FakePlatform();
    ~FakePlatform() override;

    // --- what the test sets up ---
    void setTextureSize(const std::string& name, int width, int height);
    // loadTexture, loadSound, playMusic and renderText (as a font) then fail for this file.
    void markMissing(const std::string& name);
    void pushEvent(const engine::backend::Event& event);
    // Monotonic: a time earlier than the current one is ignored.
    void setTime(double seconds);
    void advanceTime(double seconds);
    // False makes userDataFolder answer "" (no writable folder).
    void setUserDataAvailable(bool available) { mUserDataAvailable = available; }
    void setOpenSurfaceFails(bool fails) { mOpenSurfaceFails = fails; }
    // False: draw calls are counted and nothing of them kept, so that what is left of a frame
    // is the engine's own work (the benchmarks stand this in for the real platform).
    void setRecordingDraws(bool recording) { mRecordingDraws = recording; }
    // Stands in for a real platform: its surface's size and density.
    void standInFor(const engine::backend::Platform& real);

    // --- what the engine asked ---
    const engine::backend::SurfaceConfig& surfaceConfig() const { return mConfig; }
    const std::vector<std::string>& texturesLoaded() const { return mTexturesLoaded; }  // every request
    int texturesCreated() const { return mTexturesCreated; }
    const std::vector<TextRecord>& textsRendered() const { return mTextsRendered; }
    // The draw calls since the last beginFrame.
    const std::vector<DrawRecord>& draws() const { return mDraws; }
    // Every draw call made, recorded or not (a batch of rectangles is one).
    long long drawCalls() const { return mDrawCalls; }
    int framesBegun() const { return mFramesBegun; }
    int framesEnded() const { return mFramesEnded; }
    const engine::backend::Tint& lastClearColor() const { return mClearColor; }
    const std::vector<std::string>& screenshots() const { return mScreenshots; }
    const std::vector<std::string>& soundsLoaded() const { return mSoundsLoaded; }  // successful loads
    const std::vector<std::string>& soundsPlayed() const { return mSoundsPlayed; }
    MusicState musicState() const { return mMusicState; }
    const std::string& musicPath() const { return mMusicPath; }  // the last music started
    bool musicLoops() const { return mMusicLoop; }
    int musicStarts() const { return mMusicStarts; }  // successful playMusic calls: restarts show
    const std::vector<std::string>& urlsOpened() const { return mUrlsOpened; }
    std::size_t pendingEvents() const { return mEvents.size(); }

    // Label::estimatedSize in pixels, rounded up: half the pixel size per character of the
    // longest line, 1.2 times it per line.
    static void textPixelSize(const std::string& text, float pixelSize, int& width, int& height);

    // --- engine::backend::Platform ---
    bool openSurface(const engine::backend::SurfaceConfig& config) override;
    int pixelWidth() const override { return mConfig.pixelWidth; }
    int pixelHeight() const override { return mConfig.pixelHeight; }
    float contentScale() const override { return mConfig.contentScale; }
    std::unique_ptr<engine::backend::Texture> loadTexture(const std::string& path) override;
    std::unique_ptr<engine::backend::Texture> createTexture(int width, int height, const std::uint8_t* rgba) override;
    std::unique_ptr<engine::backend::Texture> renderText(const std::string& fontPath, float pixelSize,
                                                         const std::string& utf8,
                                                         engine::backend::TextAlign align) override;
    void beginFrame(const engine::backend::Tint& clearColor) override;
    void drawTexture(const engine::backend::Texture& texture, const engine::backend::PixelRect& src,
                     const engine::backend::PixelRect& dst, const engine::backend::Tint& tint,
                     engine::backend::BlendMode blend, bool flipX = false, bool flipY = false) override;
    void drawTriangles(const engine::backend::Texture* texture, const engine::backend::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount, engine::backend::BlendMode blend) override;
    void drawTextureRects(const engine::backend::Texture& texture, const engine::backend::TintedRect* rects, int count,
                          engine::backend::BlendMode blend) override;
    void drawLines(const engine::backend::Vertex* points, int count, bool closed, float width) override;
    void endFrame() override { ++mFramesEnded; }
    bool saveScreenshot(const std::string& path) override;
    std::unique_ptr<engine::backend::Sound> loadSound(const std::string& path) override;
    void playSound(engine::backend::Sound& sound) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override { mMusicState = MusicState::Stopped; }
    bool isMusicPlaying() const override { return mMusicState == MusicState::Playing; }
    bool pollEvent(engine::backend::Event& event) override;
    double monotonicSeconds() const override { return mTime; }
    // "$XDG_DATA_HOME/<organisation>/<application>/", created; "" without XDG_DATA_HOME.
    std::string userDataFolder(const std::string& organisation, const std::string& application) override;
    bool openUrl(const std::string& url) override;

private:
    bool matches(const std::string& path, const std::string& name) const;
    bool isMissing(const std::string& path) const;

    engine::backend::SurfaceConfig mConfig;
    std::map<std::string, std::pair<int, int>> mTextureSizes;
    std::set<std::string> mMissing;
    std::deque<engine::backend::Event> mEvents;
    double mTime = 0.0;
    bool mUserDataAvailable = true;
    bool mOpenSurfaceFails = false;
    bool mRecordingDraws = true;
    long long mDrawCalls = 0;

    std::vector<std::string> mTexturesLoaded;
    int mTexturesCreated = 0;
    std::vector<TextRecord> mTextsRendered;
    std::vector<DrawRecord> mDraws;
    int mFramesBegun = 0;
    int mFramesEnded = 0;
    engine::backend::Tint mClearColor;
    std::vector<std::string> mScreenshots;
    std::vector<std::string> mSoundsLoaded;
    std::vector<std::string> mSoundsPlayed;
    MusicState mMusicState = MusicState::Stopped;
    std::string mMusicPath;
    bool mMusicLoop = false;
    int mMusicStarts = 0;
    std::vector<std::string> mUrlsOpened;
};

namespace engine {
// So that tests inside namespace engine can name it either way.
using ::FakePlatform;
}  // namespace engine
