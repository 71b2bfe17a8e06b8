// The browser host. The page's script sizes the canvas and loads the packed assets; then main()
// opens the surface, mounts the per-user folder in the browser's storage and hands the browser
// one function to call per animation frame. Nothing here blocks or sleeps: each call does one
// frame and returns.
//
// The first frames show "Tap to start". The game launches on the first tap once the saved
// folder has been read back, so the game's first sound comes after a touch (browsers refuse
// sound before one) and its first read of the settings sees what was saved.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "HostServices.h"
#include "TapToStart.h"
#include "WebStorage.h"
#include "app/GameApplication.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Identity.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#if defined(CARD_RECALL_WEB_TEST_HOOKS)
#include "TestHooks.h"
#endif

namespace {
// Where the page's packed assets are mounted (scripts/web packs them there).
constexpr const char* kAssetsRoot = "/assets";
// A frame longer than this (a stalled tab, a debugger) counts as this long.
constexpr double kLongestFrame = 0.25;

enum class Phase { Waiting, Running, Ended };

struct Page {
    // The application names itself to the engine first: the per-user folder comes from it.
    GameApplication application;
    std::unique_ptr<engine::backend::Platform> platform;
    std::unique_ptr<HostServices> host;
    std::unique_ptr<TapToStart> tapToStart;
    Phase phase = Phase::Waiting;
    bool tapped = false;
    bool hidden = false;
    // The page's performance marks, each set once: what the benchmark and the test wait for.
    bool tapFrameMarked = false;
    bool firstGameFrameMarked = false;
    double last = 0.0;
};

// Made once and never destroyed: the browser keeps calling into the page after main returns.
Page* gPage = nullptr;

// clang-format off
// The page of further games sits beside the game's page, wherever that is served from.
EM_JS(char*, card_recall_more_games_url, (), {
    return stringToNewUTF8(new URL("more-games.html", document.baseURI).href);
});
EM_JS(void, card_recall_mark, (const char* name), {
    performance.mark(UTF8ToString(name));
});
// Pixels per point the page chose (index.html): the screen's, or 1 where WebGL is drawn by a
// software rasteriser, whose cost grows with every pixel.
EM_JS(double, card_recall_pixels_per_point, (), {
    return Module.cardRecallPixelsPerPoint || window.devicePixelRatio || 1;
});
EM_JS(void, card_recall_reload, (), {
    location.reload();
});
// clang-format on

std::string moreGamesUrl() {
    char* url = card_recall_more_games_url();
    std::string result = url != nullptr ? url : "";
    std::free(url);
    return result;
}

void launch(Page& page) {
    engine::backend::Platform& platform = *page.platform;
    engine::Director* director = engine::Director::getInstance();
    // Sizes in points, pictures and text in the surface's own pixels: sharp on dense screens.
    director->setContentScaleFactor(platform.contentScale());
    engine::RenderView::getInstance()->setFrameSize(static_cast<float>(platform.pixelWidth()),
                                                    static_cast<float>(platform.pixelHeight()));
    page.application.run();
    page.host->attach(director);
    page.phase = Phase::Running;
    page.last = platform.monotonicSeconds();
}

void runGameFrame(Page& page) {
    engine::Director* director = engine::Director::getInstance();
    const double now = page.platform->monotonicSeconds();
    const double dt = std::clamp(now - page.last, 0.0, kLongestFrame);
    page.last = now;
    director->mainLoop(dt);
#if defined(CARD_RECALL_WEB_TEST_HOOKS)
    webtest::finishFrame();
    webtest::frameDone((page.platform->monotonicSeconds() - now) * 1000.0);
#endif
    if (!page.firstGameFrameMarked && director->getDrawnFrames() > 0) {
        page.firstGameFrameMarked = true;
        card_recall_mark("card-recall:first-game-frame");
    }
    if (director->isEnded()) {
        // A page cannot close its tab: it falls silent and offers a fresh start, a reload.
        page.platform->stopMusic();
        page.phase = Phase::Ended;
        page.tapped = false;
        page.tapToStart->setMessage("Tap to play again");
    }
}

void frame(void* data) {
    Page& page = *static_cast<Page*>(data);
    switch (page.phase) {
        case Phase::Waiting:
        case Phase::Ended: {
            engine::backend::Event event;
            while (page.platform->pollEvent(event)) {
                if (event.type == engine::backend::Event::Type::TouchEnded) {
                    page.tapped = true;
                }
            }
            if (page.phase == Phase::Ended && page.tapped) {
                card_recall_reload();
                return;
            }
            if (page.tapped && web::persistentFolderReady()) {
                launch(page);
                runGameFrame(page);
                return;
            }
            page.tapToStart->draw();
            if (!page.tapFrameMarked) {
                page.tapFrameMarked = true;
                card_recall_mark("card-recall:tap-to-start");
            }
            return;
        }
        case Phase::Running:
            runGameFrame(page);
            return;
    }
}

// A hidden tab gets no animation frames, so going to the background is run at once, while the
// page still may: the game pauses, shows its pause dialog and stops its music before the tab
// is out of sight. Coming back waits for the next frame.
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    Page& page = *static_cast<Page*>(data);
    const bool hidden = event->hidden != 0;
    if (page.phase != Phase::Running || hidden == page.hidden) {
        page.hidden = hidden;
        return EM_FALSE;
    }
    page.hidden = hidden;
    engine::backend::Event change;
    change.type =
        hidden ? engine::backend::Event::Type::EnterBackground : engine::backend::Event::Type::EnterForeground;
    engine::Director::getInstance()->queueEvent(change);
    if (hidden) {
        engine::Director::getInstance()->mainLoop(0.0);
    } else {
        page.last = page.platform->monotonicSeconds();
    }
    return EM_FALSE;
}
}  // namespace

int main() {
    gPage = new Page();
    Page& page = *gPage;

    // The page's script has sized the canvas in points; it is backed by the screen's pixels.
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1.0 || cssHeight < 1.0) {
        cssWidth = 390.0;
        cssHeight = 844.0;
    }
    const double density = std::max(1.0, card_recall_pixels_per_point());

    page.platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig surface;
    surface.title = engine::identity().windowTitle;
    surface.contentScale = static_cast<float>(density);
    // The window is the canvas in points; the surface is its pixels. The backend reads back
    // what the canvas really got, and the director takes its density from there.
    surface.windowWidth = static_cast<int>(cssWidth + 0.5);
    surface.windowHeight = static_cast<int>(cssHeight + 0.5);
    surface.pixelWidth = static_cast<int>(cssWidth * density + 0.5);
    surface.pixelHeight = static_cast<int>(cssHeight * density + 0.5);
    if (!page.platform->openSurface(surface)) {
        std::fprintf(stderr, "Card Recall: cannot draw in this page\n");
        return 1;
    }
    engine::setCurrentPlatform(page.platform.get());
    engine::FileUtils::getInstance()->setAssetsRoot(kAssetsRoot);

    // The store's folder lives in the browser's storage, written back after every flush.
    const engine::Identity& identity = engine::identity();
    const std::string folder = page.platform->userDataFolder(identity.organisation, identity.application);
    // The store and the leaderboard live there; each replaced file is written back at once.
    web::mountPersistentFolder(folder);
    engine::AtomicFile::setReplacedListener([](const std::string&) { web::persistFolder(); });

    // The five host methods: no banner, the leaderboard in that folder, more games in a new tab.
    HostServiceSettings settings;
    settings.bannerHeight = 0.0f;
    settings.moreGamesUrl = moreGamesUrl();
    settings.closeHint = "Tap to close";
    page.host =
        std::make_unique<HostServices>(*page.platform, settings, HostServices::defaultLeaderboardPath(*page.platform));
    page.host->registerMethods();
    page.tapToStart = std::make_unique<TapToStart>(*page.platform, kAssetsRoot);
#if defined(CARD_RECALL_WEB_TEST_HOOKS)
    webtest::install();
#endif

    // SDL's own handler would only queue the change for a frame that a hidden tab never gets.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(gPage, EM_FALSE, visibilityChanged);

    emscripten_set_main_loop_arg(frame, gPage, 0, 0);
    return 0;
}
