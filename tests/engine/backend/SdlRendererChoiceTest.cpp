// The renderer a window gets: software where the only accelerated renderer would be a software
// rasteriser, accelerated on a GPU, and one line at start-up saying which. The window cases need
// a display and skip without one; CTest runs them again under Xvfb.

#include "engine/backend/sdl/SdlRendererChoice.h"

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Log.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::backend::RendererKind;

namespace sdl = engine::backend::sdltesting;

namespace {

fs::path folderWith(const std::string& name, const std::vector<std::string>& entries) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / name;
    fs::create_directories(folder);
    for (const std::string& entry : entries) {
        std::ofstream(folder / entry) << "";
    }
    return folder;
}

}  // namespace

TEST(RendererChoice, SoftwareWhereOpenGLWouldBeASoftwareRasteriser) {
    struct Case {
        bool renderNode;
        const char* glRenderer;
        RendererKind expected;
    };
    const Case cases[] = {
        {false, "", RendererKind::Software},  // no GPU: OpenGL is not even asked
        {false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Software},
        {true, "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
        {true, "softpipe", RendererKind::Software},
        {true, "Software Rasterizer (SWRAST)", RendererKind::Software},
        {true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Accelerated},
        {true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", RendererKind::Accelerated},
        {true, "", RendererKind::Accelerated},  // an accelerated renderer that is not OpenGL
    };
    for (const Case& c : cases) {
        const auto decision = engine::backend::decideRenderer(c.renderNode, c.glRenderer);
        EXPECT_EQ(decision.kind, c.expected) << c.renderNode << " " << c.glRenderer;
        EXPECT_FALSE(decision.reason.empty());
    }
}

TEST(RendererChoice, ARenderNodeIsWhatTellsAGpu) {
    EXPECT_FALSE(engine::backend::hasGpuRenderNode(folderWith("dri-none", {}).string()));
    EXPECT_FALSE(engine::backend::hasGpuRenderNode(folderWith("dri-card", {"card0", "by-path"}).string()))
        << "a display controller alone renders nothing";
    EXPECT_TRUE(engine::backend::hasGpuRenderNode(folderWith("dri-gpu", {"card0", "renderD128"}).string()));
    EXPECT_FALSE(engine::backend::hasGpuRenderNode("/no/such/folder"));
}

class WindowRenderer : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
        }
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { engine::setLogSink({}); }

    std::vector<std::string> rendererLines() const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            if (line.rfind("renderer: ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    bool openWindow(engine::backend::Platform& platform) {
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 120;
        config.pixelHeight = 200;
        config.title = "renderer test";
        return platform.openSurface(config);
    }

    std::vector<std::string> lines;
};

TEST_F(WindowRenderer, WithoutARenderNodeTheWindowDrawsInSoftwareAndSaysSo) {
    const fs::path folder = folderWith("dri-empty", {});
    engine::backend::setRenderNodeFolder(folder.string());
    auto platform = engine::backend::createSdlPlatform();
    ASSERT_TRUE(openWindow(*platform));
    const auto said = rendererLines();
    ASSERT_EQ(said.size(), 1u) << "one line at start-up";
    EXPECT_EQ(said[0], "renderer: software (no GPU render node in " + folder.string() + ")");
}

TEST_F(WindowRenderer, WithARenderNodeOpenGLIsAskedWhatItRunsOn) {
    // A render node that is not really there: SDL makes its OpenGL renderer, which on a machine
    // without a GPU reports a software rasteriser and is replaced.
    engine::backend::setRenderNodeFolder(folderWith("dri-fake", {"renderD128"}).string());
    auto platform = engine::backend::createSdlPlatform();
    ASSERT_TRUE(openWindow(*platform));
    const auto said = rendererLines();
    ASSERT_EQ(said.size(), 1u) << "one line at start-up";
    if (said[0].find("a software rasteriser") != std::string::npos ||
        said[0].find("no accelerated renderer") != std::string::npos) {
        EXPECT_EQ(said[0].rfind("renderer: software (", 0), 0u) << said[0];
    } else {
        EXPECT_EQ(said[0].find("renderer: software"), std::string::npos)
            << "a real GPU keeps its renderer: " << said[0];
    }
    // The window still draws after the switch.
    platform->beginFrame({0.0f, 0.0f, 1.0f, 1.0f});
    platform->endFrame();
}

// Opening the window points X at an empty compose table for a moment and, when no session bus
// is named, libdbus at an address that names none; whatever the player had set must be there
// again afterwards, since a browser opened for a link inherits it.
TEST_F(WindowRenderer, OpeningTheWindowLeavesTheComposeAndBusSettingsAsTheyWere) {
    struct Setting {
        const char* name;
        const char* players;
    };
    for (const Setting& variable : {Setting{"XCOMPOSEFILE", "/player/own/Compose"},
                                    Setting{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/player/own/bus"}}) {
        for (const char* setting : {static_cast<const char*>(nullptr), variable.players}) {
            if (setting != nullptr) {
                setenv(variable.name, setting, 1);
            } else {
                unsetenv(variable.name);
            }
            auto platform = engine::backend::createSdlPlatform();
            ASSERT_TRUE(openWindow(*platform)) << testing::PrintToString(lines);
            const char* after = std::getenv(variable.name);
            if (setting == nullptr) {
                EXPECT_EQ(after, nullptr) << variable.name << " left set to " << after;
            } else {
                ASSERT_NE(after, nullptr) << variable.name;
                EXPECT_STREQ(after, setting);
            }
        }
        unsetenv(variable.name);
    }
}

// SDL interns its atoms one request at a time as its video starts; every display opened in the
// game is asked for them at once as it opens, so that those requests are answered by Xlib's cache
// with no round trip. An atom nobody asked for still goes to the server: the count can tell.
TEST_F(WindowRenderer, TheAtomsSdlAsksForAreKnownAsSoonAsTheDisplayOpens) {
    auto platform = engine::backend::createSdlPlatform();
    ASSERT_TRUE(openWindow(*platform)) << testing::PrintToString(lines);
    // Xlib's own types, as the library passes them: a display is a pointer, an atom an unsigned
    // long and Bool an int; the tests see no X header.
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using NextRequest = unsigned long (*)(void*);
    using CloseDisplay = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom>(dlsym(RTLD_DEFAULT, "XInternAtom"));
    const auto next = reinterpret_cast<NextRequest>(dlsym(RTLD_DEFAULT, "XNextRequest"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    ASSERT_TRUE(open != nullptr && intern != nullptr && next != nullptr && close != nullptr);
    void* const display = open(nullptr);
    ASSERT_NE(display, nullptr);
    for (const char* name : {"WM_DELETE_WINDOW", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_PING", "XdndAware"}) {
        const unsigned long before = next(display);
        EXPECT_NE(intern(display, name, 0), 0u) << name;
        EXPECT_EQ(next(display), before) << name << " was asked of the server";
    }
    const unsigned long before = next(display);
    intern(display, "CARD_RECALL_TEST_UNASKED_ATOM", 0);
    EXPECT_EQ(next(display), before + 1) << "an atom not asked for at the start is one request";
    close(display);
}

// SDL's software renderer draws a window of the surface's own size straight into the window,
// and so does the engine's own rasteriser: turning cards look as SDL draws them there too.
TEST_F(WindowRenderer, InAWindowOfItsOwnSizeTrianglesAreDrawnInPlaceAndLookTheSame) {
    engine::backend::setRenderNodeFolder(folderWith("dri-none", {}).string());
    auto platform = engine::backend::createSdlPlatform();
    ASSERT_TRUE(openWindow(*platform));
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i % 3 == 0 ? 140 : 255)});
    }
    auto texture = platform->createTexture(16, 16, rgba.data());
    ASSERT_NE(texture, nullptr);
    // A card leaning away: a trapezoid of two triangles, and one more across it.
    const engine::backend::Tint white{1, 1, 1, 1};
    const engine::backend::Vertex corners[] = {
        {10.5f, 20.0f, 0, 0, white},      {100.0f, 35.0f, 1, 0, white},        {100.0f, 160.0f, 1, 1, white},
        {10.5f, 20.0f, 0, 0, white},      {100.0f, 160.0f, 1, 1, white},       {10.5f, 180.5f, 0, 1, white},
        {60.0f, 5.0f, 0.2f, 0.1f, white}, {115.0f, 190.0f, 0.9f, 0.8f, white}, {3.0f, 120.0f, 0.1f, 1, white}};
    const auto drawn = [&](bool fastPaths) {
        sdl::setSoftwareFastPaths(*platform, fastPaths);
        platform->beginFrame({0.2f, 0.4f, 0.6f, 1.0f});
        platform->drawTriangles(texture.get(), corners, 9, nullptr, 0, engine::backend::BlendMode::Alpha);
        return sdl::readFrame(*platform);
    };
    const std::vector<std::uint32_t> reference = drawn(false);
    const std::uint64_t before = sdl::trianglesDrawnInPlace(*platform);
    const std::vector<std::uint32_t> fast = drawn(true);
    EXPECT_EQ(sdl::trianglesDrawnInPlace(*platform), before + 1) << "drawn straight into the window";
    ASSERT_FALSE(reference.empty());
    EXPECT_TRUE(fast == reference);
    platform->endFrame();
}
