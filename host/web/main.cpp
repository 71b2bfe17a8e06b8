// The browser host. The page's script sizes the canvas and loads the packed assets; then main()
// opens the surface, mounts the per-user folder in the browser's storage and hands the browser
// one function to call per animation frame. Nothing here blocks or sleeps: each call does one
// frame and returns.
//
// The first frames show "Tap to start". The game launches on the first tap once the saved
// folder has been read back, so the game's first sound comes after a touch (browsers refuse
// sound before one) and its first read of the settings sees what was saved.
//
// Every frame follows the page's shape (a resize, a turn): the canvas' pixels are rebuilt at
// once; the game is laid out again at the main menu or as the next level starts, and a level
// keeps its layout, fitted into the new box, until it ends. The phone's back gesture reaches the
// game as its back key.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "GameCompanion.h"
#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "PageBridge.h"
#include "PictureWarmer.h"
#include "TapToStart.h"
#include "WebStorage.h"
#include "app/GameApplication.h"
#include "app/GameHost.h"
#include "common/GlobalUtility.h"
#include "common/Language.h"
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
#include "engine/services/AtomicFile.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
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
    // The platform outlives the game on it; the game names itself to the engine first (made
    // with the page): the per-user folder comes from it.
    std::unique_ptr<engine::backend::Platform> platform;
    GameHost game;
    // Not owned: the game keeps its host's services (GameHost).
    HostServices* host = nullptr;
    std::unique_ptr<TapToStart> tapToStart;
    Phase phase = Phase::Waiting;
    bool tapped = false;
    bool hidden = false;
    // The page's performance marks, each set once: what the benchmark and the test wait for.
    bool tapFrameMarked = false;
    bool firstGameFrameMarked = false;
    double last = 0.0;
    // Set until the card faces are in (index.html): no frame after the first menu runs before.
    bool facesAwaited = true;
    // The page's shape: the fit last followed, the game's layout in points, the canvas' box.
    int fitSerial = -1;
    // The game took a new shape between levels: the host's overlays follow at the next frame.
    bool reattachWanted = false;
    web::Box laidOut;
    web::Box shown;
    web::GameCompanion companion;
    web::PictureWarmer warmer;
};

// Made once and never destroyed: the browser keeps calling into the page after main returns.
Page* gPage = nullptr;

// Gives the canvas that box in points, backed by the screen's pixels; false when it could not.
bool showBox(Page& page, const web::Box& box) {
    if (box == page.shown) {
        return true;
    }
    if (!page.platform->resizeSurface(box.w, box.h)) {
        return false;
    }
    web::styleCanvas(box);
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

// The page's portrait shape, taken for a fresh layout when the game asks (between levels, or
// at the main menu): the canvas and the director are fitted to it. Not under the host's own
// overlays, which were laid out for the old shape.
bool takeShape(Page& page) {
    const web::PageFit fit = web::readPageFit();
    if (overlayShowing(page) || !showBox(page, fit.layout)) {
        return false;
    }
    page.laidOut = fit.layout;
    fitDirector(page, true);
    page.reattachWanted = true;
    return true;
}

// Follows the page's shape on every resize and turn. Before the game runs the game takes the
// new portrait shape at once; then it is offered to the game, which takes it at the main menu
// with nothing over it or as the next level starts. Until then the game keeps its layout,
// fitted into the new area.
void followPage(Page& page) {
    if (page.reattachWanted) {
        page.reattachWanted = false;
        page.host->reattach();
    }
    const web::PageFit fit = web::readPageFit();
    const bool changed = fit.serial != page.fitSerial;
    if (!changed && !GlobalUtility::newShapeOffered()) {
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
    if (fit.layout == page.laidOut) {
        GlobalUtility::offerNewShape(nullptr);
    } else {
        if (!GlobalUtility::newShapeOffered()) {
            GlobalUtility::offerNewShape([] { return takeShape(*gPage); });
        }
        if (GameApplication::atBareMainMenu() && GlobalUtility::takeNewShape()) {
            GameApplication::relayout();
            return;
        }
    }
    if (changed && showBox(page, web::fitInto(page.laidOut, fit.area))) {
        fitDirector(page, page.shown == page.laidOut);
    }
}

// The music's file, as the game's table of sounds names it; empty before the game launched.
std::string musicFile() {
    const auto* name = SoundManager::mSounds != nullptr
                           ? dynamic_cast<engine::String*>(SoundManager::mSounds->objectForKey(SoundManager::kMusic))
                           : nullptr;
    return name != nullptr ? name->getCString() : "";
}

void launch(Page& page) {
    // Sizes in points, pictures and text in the surface's own pixels: sharp on dense screens.
    page.game.launch();
    page.phase = Phase::Running;
    page.last = page.platform->monotonicSeconds();
    // The phone's back gesture now goes back inside the game (index.html).
    web::tellPage("cardRecallGameStarted", 1);
}

void runGameFrame(Page& page) {
    engine::Director* director = engine::Director::getInstance();
    const double now = page.platform->monotonicSeconds();
    const double dt = std::clamp(now - page.last, 0.0, kLongestFrame);
    page.last = now;
    const auto drawnBefore = director->getDrawnFrames();
    director->mainLoop(dt);
#if defined(CARD_RECALL_WEB_TEST_HOOKS)
    webtest::finishFrame();
    webtest::frameDone((page.platform->monotonicSeconds() - now) * 1000.0);
#endif
    // A frame that drew nothing leaves time to decode what the next moving ones will draw.
    page.warmer.follow(director->getDrawnFrames() != drawnBefore);
    if (!page.firstGameFrameMarked && director->getDrawnFrames() > 0) {
        page.firstGameFrameMarked = true;
        web::mark("card-recall:first-game-frame");
        web::tellPage("cardRecallMenuShown", 1);
        // The page leaves the music out of its first download (index.html fetches it now).
        const std::string music = std::string(kAssetsRoot) + "/" + musicFile();
        if (!musicFile().empty() && !engine::FileUtils::getInstance()->isFileExist(music)) {
            web::fetchMusic(music);
        }
    }
    page.companion.follow();
    if (director->isEnded()) {
        // A page cannot close its tab: it falls silent and offers a fresh start, a reload.
        page.platform->stopMusic();
        page.phase = Phase::Ended;
        page.tapped = false;
        page.tapToStart->setMessage(localizedString("tap.to.play.again"));
        page.companion.stop();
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
                web::reload();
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
                web::mark("card-recall:tap-to-start");
                web::tellPage("cardRecallFirstFrame", 1);
            }
            return;
        }
        case Phase::Running:
            // The first menu is up; a level needs the card faces, which may still be on their
            // way (index.html): the game holds, taps and all, until they are in.
            if (page.facesAwaited) {
                if (!web::facesReady()) {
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
    const web::PageFit fit = web::readPageFit();
    const double cssWidth = fit.layout.w;
    const double cssHeight = fit.layout.h;
    const double density = std::max(1.0, web::pixelsPerPoint());

    page.platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig surface;
    surface.contentScale = static_cast<float>(density);
    // The window is the canvas in points; the surface is its pixels. The backend reads back
    // what the canvas really got, and the director takes its density from there.
    surface.windowWidth = static_cast<int>(cssWidth + 0.5);
    surface.windowHeight = static_cast<int>(cssHeight + 0.5);
    surface.pixelWidth = static_cast<int>(cssWidth * density + 0.5);
    surface.pixelHeight = static_cast<int>(cssHeight * density + 0.5);
    if (!page.game.open(*page.platform, {kAssetsRoot, surface})) {
        std::fprintf(stderr, "Card Recall: cannot draw in this page\n");
        return 1;
    }
    page.laidOut = fit.layout;
    page.shown = fit.layout;
    page.fitSerial = fit.serial;
    web::styleCanvas(fit.layout);
    // Before the first text is looked up: the table loads once, in this language.
    setLanguage(chooseLanguage(web::languageWishes(), ","));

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
    useGameTexts(settings, localizedString);
    settings.closeHint = localizedString("close.tap");
    settings.noMoreGamesPage = localizedString("more.games.coming");
    // Every tab keeps its own copy of the folder: a score joins the list as every tab stored it.
    settings.withFreshFiles = [](std::function<void()> change) { web::withFreshFolder(std::move(change)); };
    page.host = &page.game.addServices(
        std::make_unique<HostServices>(*page.platform, settings, HostServices::defaultLeaderboardPath(*page.platform)));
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
