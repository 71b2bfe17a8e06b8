#pragma once
// The real SDL platform on an offscreen surface, with a note of what the game asked of its
// sound: how often each effect was played (by file) and the music's starts. Drawing, decoding
// and text go straight through, so the scenarios see real picture and text sizes and can write
// screenshots. The note is a count per file, not a list, so that a soak of thousands of levels
// keeps its memory flat.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

class RecordingPlatform : public engine::backend::Platform {
public:
    explicit RecordingPlatform(std::unique_ptr<engine::backend::Platform> inner);

    // Effects played, all of them.
    int soundsPlayed() const { return mSoundsPlayed; }
    // Effects played whose path ends in file.
    int timesPlayed(const std::string& file) const;
    int musicStarts() const { return mMusicStarts; }
    // Every page the game or its host asked to open, in order.
    const std::vector<std::string>& urlsOpened() const { return mUrlsOpened; }
    // When set, pages are only noted and this is openUrl's answer: no opener is started.
    std::optional<bool> urlAnswer;
    // The SDL platform underneath (for its pixel read-back).
    engine::backend::Platform& inner() { return *mInner; }

    bool openSurface(const engine::backend::SurfaceConfig& config) override { return mInner->openSurface(config); }
    int pixelWidth() const override { return mInner->pixelWidth(); }
    int pixelHeight() const override { return mInner->pixelHeight(); }
    float contentScale() const override { return mInner->contentScale(); }
    std::unique_ptr<engine::backend::Texture> loadTexture(const std::string& path) override {
        return mInner->loadTexture(path);
    }
    std::unique_ptr<engine::backend::Texture> createTexture(int width, int height, const std::uint8_t* rgba) override {
        return mInner->createTexture(width, height, rgba);
    }
    std::unique_ptr<engine::backend::Texture> renderText(const std::string& fontPath, float pixelSize,
                                                         const std::string& utf8,
                                                         engine::backend::TextAlign align) override {
        return mInner->renderText(fontPath, pixelSize, utf8, align);
    }
    void beginFrame(const engine::backend::Tint& clearColor) override { mInner->beginFrame(clearColor); }
    void drawTexture(const engine::backend::Texture& texture, const engine::backend::PixelRect& src,
                     const engine::backend::PixelRect& dst, const engine::backend::Tint& tint,
                     engine::backend::BlendMode blend, bool flipX, bool flipY) override {
        mInner->drawTexture(texture, src, dst, tint, blend, flipX, flipY);
    }
    void drawTriangles(const engine::backend::Texture* texture, const engine::backend::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount, engine::backend::BlendMode blend) override {
        mInner->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    void drawLines(const engine::backend::Vertex* points, int count, bool closed, float width) override {
        mInner->drawLines(points, count, closed, width);
    }
    void endFrame() override { mInner->endFrame(); }
    bool saveScreenshot(const std::string& path) override { return mInner->saveScreenshot(path); }
    std::unique_ptr<engine::backend::Sound> loadSound(const std::string& path) override;
    void playSound(engine::backend::Sound& sound) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override { mInner->pauseMusic(); }
    void resumeMusic() override { mInner->resumeMusic(); }
    void stopMusic() override { mInner->stopMusic(); }
    bool isMusicPlaying() const override { return mInner->isMusicPlaying(); }
    bool pollEvent(engine::backend::Event& event) override { return mInner->pollEvent(event); }
    double monotonicSeconds() const override { return mInner->monotonicSeconds(); }
    std::string userDataFolder(const std::string& organisation, const std::string& application) override {
        return mInner->userDataFolder(organisation, application);
    }
    bool openUrl(const std::string& url) override {
        mUrlsOpened.push_back(url);
        return urlAnswer ? *urlAnswer : mInner->openUrl(url);
    }

private:
    std::unique_ptr<engine::backend::Platform> mInner;
    std::map<std::string, int> mTimesPlayed;  // by path
    int mSoundsPlayed = 0;
    std::vector<std::string> mUrlsOpened;
    int mMusicStarts = 0;
};
