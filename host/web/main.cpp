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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "TapToStart.h"
#include "WebStorage.h"
#include "app/GameApplication.h"
#include "common/LocalizedString.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Identity.h"
#include "engine/core/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "game/GameScene.h"
#include "game/PairResult.h"
#if defined(CARD_RECALL_WEB_TEST_HOOKS)
#include "TestHooks.h"
#endif

namespace {
// Where the page's packed assets are mounted (scripts/web packs them there).
constexpr const char* kAssetsRoot = "/assets";
// A frame longer than this (a stalled tab, a debugger) counts as this long.
constexpr double kLongestFrame = 0.25;

// Vibrations, in milliseconds: a wrong card is felt, a found one only just.
constexpr int kWrongCardBuzz = 70;
constexpr int kFoundCardBuzz = 15;
// How often the page is told again what sound it should make (a browser may resume its sound
// on a tap the page never asked for).
constexpr int kSoundReminderFrames = 60;

enum class Phase { Waiting, Running, Ended };

// A box in points.
struct Box {
    int w = 0;
    int h = 0;
    bool operator==(const Box&) const = default;
};

// What the page's script measured (index.html): the area the game may draw in, and the
// portrait shape the game would be laid out for now.
struct PageFit {
    Box area;
    Box layout;
    int serial = 0;
};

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
    // The page's shape: the fit last followed, the game's layout in points, the canvas' box.
    bool facesAwaited = true;
    int fitSerial = -1;
    bool relayoutWaiting = false;
    Box laidOut;
    Box shown;
    // What the page was last told, and what the running level last showed.
    int soundTold = -1;
    int soundReminder = 0;
    int awakeTold = -1;
    engine::Node* watchedLayer = nullptr;  // not retained: only compared
    std::uint32_t answered = 0;
};

// Made once and never destroyed: the browser keeps calling into the page after main returns.
Page* gPage = nullptr;

// clang-format off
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
EM_JS(void, card_recall_read_fit, (int* out), {
    var fit = Module.cardRecallFit;
    HEAP32[out >> 2] = fit.areaW;
    HEAP32[(out >> 2) + 1] = fit.areaH;
    HEAP32[(out >> 2) + 2] = fit.layoutW;
    HEAP32[(out >> 2) + 3] = fit.layoutH;
    HEAP32[(out >> 2) + 4] = fit.serial;
});
// SDL sets the canvas' box itself only when it backs a point with more than one pixel.
EM_JS(void, card_recall_style_canvas, (int width, int height), {
    Module.canvas.style.width = width + "px";
    Module.canvas.style.height = height + "px";
});
// Calls the page's hook of that name (index.html), when it has one.
EM_JS(void, card_recall_tell_page, (const char* hook, int value), {
    var f = Module[UTF8ToString(hook)];
    if (f) f(value);
});
EM_JS(int, card_recall_faces_ready, (), {
    return Module.cardRecallFacesReady ? 1 : 0;
});
EM_JS(void, card_recall_fetch_music, (const char* path), {
    if (Module.cardRecallFetchMusic) Module.cardRecallFetchMusic(UTF8ToString(path));
});
// clang-format on

PageFit readFit() {
    int values[5] = {};
    card_recall_read_fit(values);
    PageFit fit;
    fit.area = {std::max(1, values[0]), std::max(1, values[1])};
    fit.layout = {std::clamp(values[2], 1, fit.area.w), std::clamp(values[3], 1, fit.area.h)};
    fit.serial = values[4];
    return fit;
}

// The largest box of the content's proportions inside the area, in whole points.
Box fitInto(const Box& content, const Box& area) {
    const engine::backend::PixelRect fit = engine::backend::fitSurface(area.w, area.h, content.w, content.h);
    return {std::max(1, static_cast<int>(fit.w)), std::max(1, static_cast<int>(fit.h))};
}

// Gives the canvas that box in points, backed by the screen's pixels; false when it could not.
bool showBox(Page& page, const Box& box) {
    if (box == page.shown) {
        return true;
    }
    if (!page.platform->resizeSurface(box.w, box.h)) {
        return false;
    }
    card_recall_style_canvas(box.w, box.h);
    page.shown = box;
    return true;
}

// Points stay the game's layout whatever the canvas: the director draws them at the canvas'
// pixels per point, so a level fitted into a new box is drawn sharp at its new size, its
// pictures and text as they were made. Laid out anew, the surface's density is the pictures'.
void fitDirector(Page& page, bool laidOutAnew) {
    engine::Director* director = engine::Director::getInstance();
    engine::RenderView::getInstance()->setFrameSize(static_cast<float>(page.platform->pixelWidth()),
                                                    static_cast<float>(page.platform->pixelHeight()));
    if (laidOutAnew) {
        director->setSurfaceScale(0.0f);
        director->setContentScaleFactor(page.platform->contentScale());
    } else {
        director->setSurfaceScale(static_cast<float>(page.platform->pixelHeight()) /
                                  static_cast<float>(std::max(1, page.laidOut.h)));
    }
}

// The host's leaderboard or a notice is up over the game.
bool overlayShowing(const Page& page) {
    if (page.host == nullptr) {
        return false;
    }
    const LeaderboardOverlay* overlay = page.host->overlay();
    const NoticeOverlay* notice = page.host->notice();
    return (overlay != nullptr && overlay->isShowing()) || (notice != nullptr && notice->isShowing());
}

// Follows the page's shape on every resize and turn. Before the game runs, and at the main
// menu with nothing over it, the game takes the new portrait shape; anywhere else it keeps its
// layout, fitted into the new area, until it reaches the main menu again.
void followPage(Page& page) {
    const PageFit fit = readFit();
    if (fit.serial == page.fitSerial && !page.relayoutWaiting) {
        return;
    }
    page.fitSerial = fit.serial;
    if (page.phase != Phase::Running) {
        if (showBox(page, fit.layout)) {
            page.laidOut = fit.layout;
            page.tapToStart->resized();
        }
        return;
    }
    if (fit.layout != page.laidOut) {
        if (!overlayShowing(page) && GameApplication::atBareMainMenu() && showBox(page, fit.layout)) {
            page.laidOut = fit.layout;
            page.relayoutWaiting = false;
            fitDirector(page, true);
            GameApplication::relayout();
            page.host->reattach();
            return;
        }
        page.relayoutWaiting = true;
    } else {
        page.relayoutWaiting = false;
    }
    if (showBox(page, fitInto(page.laidOut, fit.area))) {
        fitDirector(page, page.shown == page.laidOut);
    }
}

void tellPage(int& told, const char* hook, int value) {
    if (told != value) {
        told = value;
        card_recall_tell_page(hook, value);
    }
}

// The music's file, as the game's table of sounds names it; empty before the game launched.
std::string musicFile() {
    const auto* name = SoundManager::mSounds != nullptr
                           ? dynamic_cast<engine::String*>(SoundManager::mSounds->objectForKey(SoundManager::kMusic))
                           : nullptr;
    return name != nullptr ? name->getCString() : "";
}

GameScene* runningLevel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr && !scene->getChildren().empty() ? dynamic_cast<GameScene*>(scene->getChildren().front())
                                                             : nullptr;
}

// What the page does beside the game: it keeps the screen awake during a level, lets the sound
// rest while the game is muted, and buzzes on a wrong card and, lighter, on a found one (where
// the phone can, and only with sound on: the one setting the player has for the game's noise).
void followGame(Page& page) {
    const bool soundOn = SettingsManager::prefsById(SettingsManager::kSoundSetting);
    if (--page.soundReminder <= 0) {
        page.soundReminder = kSoundReminderFrames;
        page.soundTold = -1;
    }
    tellPage(page.soundTold, "cardRecallSound", soundOn ? 1 : 0);
    GameScene* level = runningLevel();
    tellPage(page.awakeTold, "cardRecallAwake", level != nullptr ? 1 : 0);
    const std::uint32_t answered = level != nullptr ? PairResult::checkIndex() : 0;
    if (level != page.watchedLayer || answered < page.answered) {
        page.watchedLayer = level;
        page.answered = answered;
        return;
    }
    if (answered > page.answered) {
        page.answered = answered;
        if (soundOn) {
            const bool wrong = level->getGameStatus() == StatusFailed;
            card_recall_tell_page("cardRecallVibrate", wrong ? kWrongCardBuzz : kFoundCardBuzz);
        }
    }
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
    // The phone's back gesture now goes back inside the game (index.html).
    card_recall_tell_page("cardRecallGameStarted", 1);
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
        card_recall_tell_page("cardRecallMenuShown", 1);
        // The page leaves the music out of its first download (index.html fetches it now).
        const std::string music = std::string(kAssetsRoot) + "/" + musicFile();
        if (!musicFile().empty() && !engine::FileUtils::getInstance()->isFileExist(music)) {
            card_recall_fetch_music(music.c_str());
        }
    }
    followGame(page);
    if (director->isEnded()) {
        // A page cannot close its tab: it falls silent and offers a fresh start, a reload.
        page.platform->stopMusic();
        page.phase = Phase::Ended;
        page.tapped = false;
        page.tapToStart->setMessage("Tap to play again");
        card_recall_tell_page("cardRecallAwake", 0);
    }
}

void frame(void* data) {
    Page& page = *static_cast<Page*>(data);
    followPage(page);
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
                card_recall_tell_page("cardRecallFirstFrame", 1);
            }
            return;
        }
        case Phase::Running:
            // The first menu is up; a level needs the card faces, which may still be on their
            // way (index.html): the game holds, taps and all, until they are in.
            if (page.facesAwaited) {
                if (card_recall_faces_ready() == 0) {
                    return;
                }
                page.facesAwaited = false;
                page.last = page.platform->monotonicSeconds();
            }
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

// The music arrived after the first menu (index.html): it starts now if the game's sound is on,
// and waits, paused, for the sound to be switched on otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE void card_recall_music_arrived() {
    if (gPage == nullptr || gPage->phase != Phase::Running) {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic(musicFile().c_str(), true);
    if (!SettingsManager::prefsById(SettingsManager::kSoundSetting) || gPage->hidden) {
        audio->pauseBackgroundMusic();
    }
}

// The phone's back gesture (index.html): 1 when the game goes back (a panel, a menu, a level
// closes), 0 at the main menu with nothing over it, where back leaves the page.
extern "C" EMSCRIPTEN_KEEPALIVE int card_recall_back() {
    if (gPage == nullptr || gPage->phase != Phase::Running) {
        return 0;
    }
    if (!overlayShowing(*gPage) && GameApplication::atBareMainMenu()) {
        return 0;
    }
    engine::backend::Event back;
    back.type = engine::backend::Event::Type::BackKey;
    engine::Director::getInstance()->queueEvent(back);
    return 1;
}

int main() {
    gPage = new Page();
    Page& page = *gPage;

    // The canvas takes the portrait shape the page's script measured, in points; it is backed by
    // the screen's pixels.
    const PageFit fit = readFit();
    const double cssWidth = fit.layout.w;
    const double cssHeight = fit.layout.h;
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
    page.laidOut = fit.layout;
    page.shown = fit.layout;
    page.fitSerial = fit.serial;
    card_recall_style_canvas(fit.layout.w, fit.layout.h);
    engine::setCurrentPlatform(page.platform.get());
    engine::FileUtils::getInstance()->setAssetsRoot(kAssetsRoot);

    // The store's folder lives in the browser's storage, written back after every flush.
    const engine::Identity& identity = engine::identity();
    const std::string folder = page.platform->userDataFolder(identity.organisation, identity.application);
    // The store and the leaderboard live there; each replaced file is written back at once.
    web::mountPersistentFolder(folder);
    engine::AtomicFile::setReplacedListener([](const std::string&) { web::persistFolder(); });

    // The five host methods: no banner, the leaderboard in that folder; more games opens no
    // page (no page of further games is configured for the web, and a link to the game's own
    // page would start a second copy of it).
    HostServiceSettings settings;
    settings.bannerHeight = 0.0f;
    settings.closeHint = "Tap to close";
    settings.noMoreGamesPage = localizedString("more.games.coming");
    // Every tab keeps its own copy of the folder: a score joins the list as every tab stored it.
    settings.withFreshFiles = [](std::function<void()> change) { web::withFreshFolder(std::move(change)); };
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
