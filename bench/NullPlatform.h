#pragma once
// The platform the benchmarks swap in to take drawing out of a frame: it draws nothing, so what
// is left of a frame is the engine's own work. Sizes come from the real platform it stands for.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace benchsupport {

namespace backend = engine::backend;

// Draws nothing: what is left of a frame is the engine's own work.
class NullPlatform final : public backend::Platform {
public:
    explicit NullPlatform(const backend::Platform& real) : mReal(real) {}
    bool openSurface(const backend::SurfaceConfig&) override { return true; }
    int pixelWidth() const override { return mReal.pixelWidth(); }
    int pixelHeight() const override { return mReal.pixelHeight(); }
    float contentScale() const override { return mReal.contentScale(); }
    std::unique_ptr<backend::Texture> loadTexture(const std::string&) override { return nullptr; }
    std::unique_ptr<backend::Texture> createTexture(int, int, const std::uint8_t*) override { return nullptr; }
    std::unique_ptr<backend::Texture> renderText(const std::string&, float, const std::string&,
                                                 backend::TextAlign) override {
        return nullptr;
    }
    void beginFrame(const backend::Tint&) override {}
    void drawTexture(const backend::Texture&, const backend::PixelRect&, const backend::PixelRect& dst,
                     const backend::Tint&, backend::BlendMode, bool, bool) override {
        benchmark::DoNotOptimize(dst);
    }
    void drawTriangles(const backend::Texture*, const backend::Vertex* vertices, int, const int*, int,
                       backend::BlendMode) override {
        benchmark::DoNotOptimize(vertices);
    }
    void drawTextureRects(const backend::Texture&, const backend::TintedRect* rects, int, backend::BlendMode) override {
        benchmark::DoNotOptimize(rects);
    }
    void drawLines(const backend::Vertex*, int, bool, float) override {}
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    std::unique_ptr<backend::Sound> loadSound(const std::string&) override { return nullptr; }
    void playSound(backend::Sound&) override {}
    bool playMusic(const std::string&, bool) override { return false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    bool isMusicPlaying() const override { return false; }
    bool pollEvent(backend::Event&) override { return false; }
    double monotonicSeconds() const override { return 0.0; }
    std::string userDataFolder(const std::string&, const std::string&) override { return {}; }
    bool openUrl(const std::string&) override { return false; }

private:
    const backend::Platform& mReal;
};

}  // namespace benchsupport
