// The host's five methods as the game reaches them through the bridge, on the real offscreen
// platform: the banner height, scores submitted through the library's getScore, the leaderboard
// drawn over the game and put away again, its availability, the host's notices, and the page of
// further games opened with the desktop's URL opener (or a notice saying it could not be).

#include "HostServices.h"
#include "LeaderboardOverlay.h"
#include "NoticeOverlay.h"
#include "common/LocalizedString.h"
#include "common/ScoreUtility.h"
#include "menus/MenuScene.h"
#include "menus/NextLevelMenu.h"
#include "support/scenario/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "contract/HostContract.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Identity.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Platform.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

namespace fs = std::filesystem;
namespace sdl = engine::backend::sdltesting;
using engine::HostBridge;

// What the game would be: a layer that takes every touch and the back key.
class GameStandIn : public engine::Layer {
public:
    // A failed init() gives null here. The layer comes back autoreleased, so it has to be added to
    // a parent before the pool drains; start() puts it in the scene at once.
    static GameStandIn* create() {
        auto* layer = new GameStandIn();
        return engine::autoreleasedOrNull(layer, layer->init());
    }
    // The base class comes up first, because touches and keys are switched on only for a layer
    // that initialised.
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Counts presses, not releases, so a full click adds one.
    bool touchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backKeys; }
    int touches = 0;
    int backKeys = 0;
};

// The ASSERT leaves only this helper: a method that is not registered marks the test as failed and
// skips the call, but the test that called goes on to its next line.
void callVoid(const hostcontract::Method& method) {
    HostBridge::MethodInfo info;
    ASSERT_TRUE(hostcontract::lookUp(info, method)) << method.name;
    HostBridge::callStaticVoidMethod(info);
}

// A host without the method and a host that answers no both read as false here. Tests that need to
// tell the two apart look the method up themselves.
bool leaderboardAvailable() {
    HostBridge::MethodInfo info;
    return hostcontract::lookUp(info, hostcontract::kIsLeaderboardAvailable) &&
           HostBridge::callStaticBooleanMethod(info);
}

class HostServicesTest : public testing::Test {
protected:
    // XDG_DATA_HOME has to be set before the fixture is constructed, as a path cannot be built
    // from a null pointer. The folder outlives a session, which is how a second start() finds the
    // first one's list.
    fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "host";
    std::int32_t score = 0;
    GameStandIn* game = nullptr;  // not retained: owned by the running scene
    std::unique_ptr<RecordingPlatform> platform;
    // The engine's services for the platform, dropped (textures first) before it.
    std::unique_ptr<engine::EngineContext> context;
    // Built on a reference to *platform, so it has to go before the platform does. TearDown resets
    // it by hand, and the order of these members would drop it first as well.
    std::unique_ptr<HostServices> services;
    // The debounce's clock, when a test drives it.
    double clock = 0.0;
    // Like the page settings and the text lookup below, this is read once, in start(). Setting it
    // later changes nothing for a host that already runs.
    bool virtualClock = false;
    std::string moreGamesUrl = "https://example.org/more-games";
    std::string noMoreGamesPage;
    // The game's text lookup, when the host is to use the game's words (useGameTexts).
    std::function<const char*(const char*)> gameTexts;

    void start(int width = 480, int height = 800, float banner = 0.0f, std::string leaderboardPath = "use default") {
        fs::create_directories(folder);
        // A default argument cannot use the folder member, so a marker text stands for the usual
        // path. The empty string could not serve as the marker: it is a case of its own, a host
        // with nowhere to keep a list.
        if (leaderboardPath == "use default") {
            leaderboardPath = Leaderboard::pathInFolder(folder.string());
        }
        std::unique_ptr<engine::backend::Platform> offscreen = openOffscreenPlatform(width, height);
        ASSERT_NE(offscreen, nullptr);
        // The recording platform takes over the offscreen one. The context gets a plain pointer to
        // it and the host a reference, so this member has to outlive both.
        platform = std::make_unique<RecordingPlatform>(std::move(offscreen));
        context = std::make_unique<engine::EngineContext>(platform.get());
        engine::RenderView::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        engine::Director::getInstance()->setRenderView(engine::RenderView::getInstance());
        HostServiceSettings settings;
        settings.bannerHeight = banner;
        settings.moreGamesUrl = moreGamesUrl;
        settings.noMoreGamesPage = noMoreGamesPage;
        if (gameTexts) {
            useGameTexts(settings, gameTexts);
        }
        if (virtualClock) {
            // Reads the member on each call, so a test moves the host's time by adding to clock
            // and has no need to sleep.
            settings.clock = [this] { return clock; };
        }
        services = std::make_unique<HostServices>(*platform, settings, leaderboardPath);
        services->registerMethods();
        // The other direction of the bridge: the host's own methods are registered above for the
        // game to call, while this one is the game's, for the host to call. The lambda captures
        // the fixture, so TearDown has to clear it before the fixture goes.
        hostcontract::registerNative(hostcontract::kGetScore, [this] { return score; });
        engine::Scene* scene = engine::Scene::create();
        game = GameStandIn::create();
        scene->addChild(game);
        engine::Director::getInstance()->runWithScene(scene);
        services->attach(engine::Director::getInstance());
    }
    // Tests also call this themselves to end a session halfway, and one calls it before anything
    // was started, so each step has to cope with nothing being there. The director lets go of its
    // scenes first, then the host goes, then the getScore lambda that points into the fixture, and
    // the context last. The platform stays until the next start() or the end of the fixture.
    void TearDown() override {
        engine::Director::getInstance()->purge();
        services.reset();
        HostBridge::clearNativeMethods();
        context.reset();
    }
    // Key and mouse events pushed by a test wait in the queue until a frame handles them, so what
    // they did can be checked only after this call.
    void frame() { engine::Director::getInstance()->mainLoop(1.0 / 60.0); }
    // submitScore carries no number. The total is set first because the host, once called, asks
    // for it back through getScore.
    void submit(std::int32_t total) {
        score = total;
        callVoid(hostcontract::kSubmitScore);
    }
    // Where people can look at what was drawn.
    void keepPicture(const std::string& name) {
        // The build passes CARD_RECALL_BINARY_DIR in. The pictures stay there after the run, and a
        // name used twice keeps only the later picture. Call frame() first, so that there is
        // something drawn to save.
        const fs::path out = fs::path(CARD_RECALL_BINARY_DIR) / "samples" / name;
        fs::create_directories(out.parent_path());
        EXPECT_TRUE(engine::Director::getInstance()->saveScreenshot(out.string()));
    }
};

TEST_F(HostServicesTest, BannerHeightAndAvailabilityAreTheHostsAnswers) {
    ASSERT_NO_FATAL_FAILURE(start(480, 800, 50.0f));
    HostBridge::MethodInfo info;
    ASSERT_TRUE(hostcontract::lookUp(info, hostcontract::kGetAdsHeight));
    EXPECT_EQ(HostBridge::callStaticFloatMethod(info), 50.0f);
    EXPECT_TRUE(leaderboardAvailable());

    // Here the host goes while the director still runs, the reverse of the order in TearDown, so
    // its destructor has to take the methods out of the bridge without any help. TearDown then
    // resets an empty pointer, which does nothing.
    services.reset();
    EXPECT_FALSE(hostcontract::lookUp(info, hostcontract::kSubmitScore))
        << "a host that goes takes its methods with it";
}

// The empty path passes start() unchanged because it is not the marker text. Submitting has to be
// harmless without a file, and the list still opens, with its message on the line after the title.
TEST_F(HostServicesTest, NoLeaderboardWithoutAFolderToKeepItIn) {
    ASSERT_NO_FATAL_FAILURE(start(480, 800, 0.0f, ""));
    EXPECT_FALSE(leaderboardAvailable());
    submit(150);
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    EXPECT_EQ(services->overlay()->linesShown()[1], "No scores yet") << "shown, and empty";
}

// Both totals go to the same host, and 350 is not lower than 150, so the second replaces the first
// instead of adding an entry.
TEST_F(HostServicesTest, SubmittedScoreIsTheLibrarysNativeScore) {
    ASSERT_NO_FATAL_FAILURE(start());
    submit(150);
    submit(350);  // the same challenge run, one level further
    const LeaderboardData data = services->leaderboard().read();
    ASSERT_EQ(data.entries.size(), 1u);
    EXPECT_EQ(data.entries[0].total, 350);

    // This clears the game's methods only. The host's submitScore is still found, so the call goes
    // through, but with no getScore to ask the list has to stay exactly as it was read before.
    HostBridge::clearNativeMethods();
    submit(900);
    EXPECT_EQ(services->leaderboard().read(), data) << "without getScore there is nothing to submit";
}

TEST_F(HostServicesTest, GamesScoreBridgeReachesTheHostBothWays) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Takes the fixture's getScore away. The fixture's score stays 0 throughout, so the 420 found
    // below can only have come through ScoreUtility.
    HostBridge::clearNativeMethods();
    ScoreUtility::setTotalScore(0);  // as the game does when it loads: registers its getScore
    hostcontract::registerNative(hostcontract::kGetScore, &ScoreUtility::getScore);
    EXPECT_TRUE(ScoreUtility::isLeaderboardAvailable());
    ScoreUtility::setTotalScore(420);
    ScoreUtility::submitScore();
    ASSERT_EQ(services->leaderboard().read().entries.size(), 1u);
    EXPECT_EQ(services->leaderboard().read().entries[0].total, 420) << "read back through the game's getScore";
    ScoreUtility::showLeaderboard();
    EXPECT_TRUE(services->overlay()->isShowing());
}

TEST_F(HostServicesTest, LeaderboardListsTotalsWithDatesAndMarksTheNewest) {
    // The dates shown depend on the local time zone. 1714000000 is 23:06:40 on 24 April 2024 in
    // UTC, so a zone one hour further east would already show the 25th.
    setenv("TZ", "UTC", 1);
    tzset();
    fs::create_directories(folder);
    // Two earlier sessions, then three won levels of one run in this one.
    const std::string path = Leaderboard::pathInFolder(folder.string());
    // Each temporary board is a session of its own with a fixed clock, and both write before
    // start(), so the host finds their totals already in the file.
    Leaderboard(path, [] { return std::int64_t{1714000000}; }).record(800);
    Leaderboard(path, [] { return std::int64_t{1715000000}; }).record(300);
    ASSERT_NO_FATAL_FAILURE(start());
    // The totals rise within one session, so they make a single entry of 610, which ranks between
    // the 800 and the 300 recorded earlier.
    for (const std::int32_t total : {180, 370, 610}) {
        submit(total);
    }
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    LeaderboardOverlay* overlay = services->overlay();
    ASSERT_TRUE(overlay->isShowing());
    const auto lines = overlay->linesShown();
    // The title line, three entries and the close hint.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "High scores Progress >") << "the page's tab and the other page's";
    EXPECT_EQ(lines[1], "1. 800 2024-04-24");
    // The host dates this entry with the real clock, so only the rank and total in front and the
    // mark at the end can be compared.
    EXPECT_EQ(lines[2].substr(0, 7), "2. 610 ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 4), " new") << "the newest is marked";
    EXPECT_EQ(lines[3], "3. 300 2024-05-06");
    EXPECT_EQ(overlay->markedRow().substr(0, 6), "2. 610");
    keepPicture("leaderboard-480x800.png");
}

TEST_F(HostServicesTest, NewMarksOnlyWhatThisSessionRecorded) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The list is opened once while still empty and is not put away. The second call has to read
    // the file again and work out the mark afresh, not keep what the first one found.
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    submit(500);
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    EXPECT_EQ(services->overlay()->markedRow().substr(0, 6), "1. 500") << "right after the run that made it";

    // The next start of the game: the same list, nothing new in it yet.
    TearDown();
    // The file is the one the last session wrote, and its 500 still has the latest serial. The
    // mark must therefore depend on what this session recorded, not on the serial alone.
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    EXPECT_EQ(services->overlay()->linesShown()[1].substr(0, 6), "1. 500");
    EXPECT_EQ(services->overlay()->markedRow(), "") << "an old total is not new";
}

// Compares constants only, so it needs neither the fixture nor a platform. The file names are
// compared as text, since each side has a pointer of its own.
TEST(HostDialog, HasTheColoursAndPanelOfTheGamesDialogs) {
    // The host links no game code, so it keeps its own copy of the look: it must stay the same.
    EXPECT_EQ(HostDialog::kCaptionColor, MenuScene::kCaptionColor);
    EXPECT_EQ(HostDialog::kActionColor, MenuScene::kEntryColor);
    EXPECT_EQ(HostDialog::kMarkedColor, MenuScene::kEntryPressedColor);
    EXPECT_EQ(HostDialog::kTextColor, NextLevelMenu::kScoreColor);
    EXPECT_STREQ(HostDialog::kPanelFile, MenuScene::kBackgroundFile);
}

TEST_F(HostServicesTest, EmptyLeaderboardSaysSo) {
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    const auto lines = services->overlay()->linesShown();
    // The whole list is compared, so an extra line or a changed order fails as well as a changed
    // text.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"High scores Progress >", "No scores yet",
                                        "Win a challenge level to get on the board", "Click or press Esc to close"}));
    EXPECT_EQ(services->overlay()->markedRow(), "");
    keepPicture("leaderboard-empty.png");
}

TEST_F(HostServicesTest, ThePanelSpeaksTheGamesLanguage) {
    // Stops here if Polish was not taken, as the comparisons below would otherwise be made with
    // another language's texts.
    ASSERT_STREQ(setLanguage("pl"), "pl");
    // Has to be set before start(), which hands it to the host's settings.
    gameTexts = localizedString;
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kShowLeaderboard);
    frame();
    const auto lines = services->overlay()->linesShown();
    ASSERT_EQ(lines.size(), 4u);
    // The title, then the tab that turns to the progress page.
    EXPECT_EQ(lines[0],
              std::string(localizedString("menu.high.scores")) + " " + localizedString("progress.tab") + " >");
    // The literal text is checked too. Comparing with localizedString alone would also pass if
    // both sides came back untranslated.
    EXPECT_EQ(lines[0], "Najlepsze wyniki Postępy >");
    EXPECT_EQ(lines[1], localizedString("scores.none"));
    EXPECT_EQ(lines[2], localizedString("scores.hint"));
}

TEST_F(HostServicesTest, EscapeClickBackKeyOrEnterPutsItAwayAndNothingReachesTheGame) {
    ASSERT_NO_FATAL_FAILURE(start());
    submit(100);
    // The functions only queue events; the frame after them does the work. A click is a press and
    // a release, both handled within the one frame each round runs.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Escape", [] { sdl::pushKeyDown(sdl::Key::Escape); }},
        {"back key", [] { sdl::pushKeyDown(sdl::Key::AndroidBack); }},
        {"Enter", [] { sdl::pushKeyDown(sdl::Key::Return); }},
        {"click",
         [] {
             sdl::pushMouseButton(sdl::MouseButton::Left, true, 240, 400);
             sdl::pushMouseButton(sdl::MouseButton::Left, false, 240, 400);
         }},
    };
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        callVoid(hostcontract::kShowLeaderboard);
        // Checked before any frame: the list counts as showing as soon as the bridge call returns.
        ASSERT_TRUE(services->overlay()->isShowing());
        dismiss();
        frame();
        EXPECT_FALSE(services->overlay()->isShowing());
    }
    // Four rounds have passed by now, so any key or press that leaked through to the layer
    // underneath would show in these counts.
    EXPECT_EQ(game->touches, 0);
    EXPECT_EQ(game->backKeys, 0);

    callVoid(hostcontract::kShowLeaderboard);
    sdl::pushMouseButton(sdl::MouseButton::Left, true, 240, 400);
    frame();
    EXPECT_TRUE(services->overlay()->isShowing()) << "a press alone does not close it: its release does";
    // Three events in one frame, handled in the order pushed. The release closes the list, the
    // Escape then goes to the game and so does the new press. The list therefore has to stop
    // taking input as soon as the release is handled, not at the end of the frame.
    sdl::pushMouseButton(sdl::MouseButton::Left, false, 240, 400);
    sdl::pushKeyDown(sdl::Key::Escape);
    sdl::pushMouseButton(sdl::MouseButton::Left, true, 240, 400);
    frame();
    EXPECT_FALSE(services->overlay()->isShowing());
    EXPECT_EQ(game->backKeys, 1) << "once it is away, the game has its keys back";
    EXPECT_EQ(game->touches, 1) << "and its touches";
}

// A screen size with the height of the banner strip. The strip starts at the bottom edge, where y
// is 0, so a panel is clear of it when its lowest y is at least the banner height.
struct Screen {
    int width;
    int height;
    float banner;
};

TEST_F(HostServicesTest, ReadableOnASmallPhoneAndATallTablet) {
    setenv("TZ", "UTC", 1);
    tzset();
    const Screen screens[] = {{320, 480, 0.0f}, {1080, 1920, 150.0f}, {320, 480, 50.0f}};
    for (const Screen& screen : screens) {
        const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "-banner" +
                                 std::to_string(static_cast<int>(screen.banner));
        SCOPED_TRACE(name);
        // Ends the previous round's session before its folder is deleted. In the first round there
        // is no session yet to end.
        TearDown();
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = Leaderboard::pathInFolder(folder.string());
        // Ten runs with the widest totals a challenge gives.
        for (int i = 0; i < 10; ++i) {
            // A new board for each total makes each a run of its own. The totals fall from 99990
            // to 89991, so all ten have five digits, and the dates are a day apart.
            Leaderboard(path, [i] { return std::int64_t{1730000000} + i * 86400; }).record(99990 - i * 1111);
        }
        ASSERT_NO_FATAL_FAILURE(start(screen.width, screen.height, screen.banner));
        callVoid(hostcontract::kShowLeaderboard);
        frame();
        LeaderboardOverlay* overlay = services->overlay();
        // The title line, ten entries and the close hint.
        ASSERT_EQ(overlay->linesShown().size(), 12u);
        const engine::Rect panel = overlay->panel();
        EXPECT_GE(panel.getMinX(), 0.0f);
        EXPECT_LE(panel.getMaxX(), static_cast<float>(screen.width));
        EXPECT_GE(panel.getMinY(), screen.banner) << "the banner strip stays clear";
        EXPECT_LE(panel.getMaxY(), static_cast<float>(screen.height));
        // At least 272 wide on the 320 screen and 918 on the 1080 one.
        EXPECT_GE(panel.size.width, 0.85f * static_cast<float>(screen.width)) << "the list grows with the screen";
        for (engine::Node* child : overlay->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE(label->hasTexture()) << "real text: " << label->getString();
            // Both rectangles are upright, so if two opposite corners of the label lie in the
            // panel, the whole label does.
            const engine::Rect box = label->boundingBox();
            EXPECT_TRUE(panel.containsPoint(box.origin) &&
                        panel.containsPoint(engine::Point(box.getMaxX(), box.getMaxY())))
                << label->getString() << " lies outside the panel";
            EXPECT_GE(label->getFontSize(), 11.0f) << label->getString() << " is too small to read";
        }
        // Rank, total and date of one row do not run into each other.
        const auto& children = overlay->getChildren();
        // Takes the children in threes from the second one on and stops at the first group whose
        // leading label does not end in a full stop, which is how a rank such as "1." is told from
        // other text. The bound keeps i + 2 inside the list.
        for (std::size_t i = 1; i + 2 < children.size(); i += 3) {
            const auto* rank = static_cast<engine::Label*>(children[i]);
            const auto* total = static_cast<engine::Label*>(children[i + 1]);
            const auto* date = static_cast<engine::Label*>(children[i + 2]);
            if (rank->getString().back() != '.') {
                break;
            }
            EXPECT_LT(rank->boundingBox().getMaxX(), total->boundingBox().getMinX()) << rank->getString();
            EXPECT_LT(total->boundingBox().getMaxX(), date->boundingBox().getMinX()) << rank->getString();
        }
        keepPicture("leaderboard-" + name + ".png");
    }
}

// Adds a scripted URL opener to the host fixture. PATH is changed for the whole process and
// outlives a test, so each test here that depends on which opener is found sets it again itself.
class MoreGamesTest : public HostServicesTest {
protected:
    fs::path bin = fs::path(std::getenv("XDG_DATA_HOME")) / "bin";
    fs::path opened = fs::path(std::getenv("XDG_DATA_HOME")) / "opened.txt";
    // A URL opener that writes down what it was asked to open.
    void fakeOpener() {
        fs::create_directories(bin);
        // The script writes to a .part file and then renames it. waitForNote watches only for the
        // final name, so it cannot read a half-written note. The printf adds no newline, so the
        // note equals the URL exactly.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << opened.string() << ".part\"\n"
                                        << "mv \"" << opened.string() << ".part\" \"" << opened.string() << "\"\n";
        // Without the execute permission the script would not be run as a command.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    // The opener runs detached from the game: wait for its note, a while at most.
    std::string waitForNote() {
        // 200 rounds of 25 ms, about five seconds, before giving up.
        for (int i = 0; i < 200 && !fs::exists(opened); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // If the note did not come, the stream fails to open and the text stays empty, so the
        // caller's comparison fails instead of the test hanging.
        std::ifstream in(opened);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MoreGamesTest, OpensThePageWithTheDesktopsUrlOpener) {
    fakeOpener();
    // The script's folder comes first, so it is found before any real xdg-open. The system folders
    // stay in the path because the script needs mv.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kMoreGames);
    EXPECT_EQ(waitForNote(), "https://example.org/more-games");
    // A failed opener is noticed only in later frames, so a quarter of a second of them has to
    // pass before the missing notice means anything.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        frame();
    }
    EXPECT_FALSE(services->notice()->isShowing()) << "an opener that did its work is no failure";
}

// A browser build has no page of further games: a link to its own page would only start a
// second copy of the game.
TEST_F(MoreGamesTest, WithNoPageOfFurtherGamesANoticeSaysSoAndNothingIsOpened) {
    // The opener is installed although it should not be used: if a page were opened after all, its
    // note would give it away.
    fakeOpener();
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    moreGamesUrl.clear();
    noMoreGamesPage = "More games are coming";
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kMoreGames);
    frame();
    NoticeOverlay* notice = services->notice();
    ASSERT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->linesShown().front(), "More games are coming");
    // The opener runs on its own, so a page opened by mistake would leave its note only a moment
    // later.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opened)) << "no page is opened";
}

TEST_F(MoreGamesTest, WithNoOpenerANoticeSaysSoAndTheGameGoesOnAfterIt) {
    setenv("PATH", bin.string().c_str(), 1);  // an empty folder: no xdg-open anywhere
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kMoreGames);
    frame();
    NoticeOverlay* notice = services->notice();
    // With no program to start, the failure is known at once and a single frame is enough, unlike
    // an opener that starts and then fails.
    ASSERT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->linesShown(),
              (std::vector<std::string>{"The page could not be opened", "https://example.org/more-games",
                                        "Click or press Esc to close"}));
    keepPicture("notice-480x800.png");
    sdl::pushKeyDown(sdl::Key::Escape);
    frame();
    EXPECT_FALSE(notice->isShowing());
    EXPECT_EQ(game->backKeys, 0) << "the Escape that put it away was the notice's";
    // The same key a second time: the notice took the first Escape, and with nothing over the game
    // this one has to reach the layer.
    sdl::pushKeyDown(sdl::Key::Escape);
    frame();
    EXPECT_EQ(game->backKeys, 1) << "the game runs on as before";
}

TEST_F(MoreGamesTest, AnOpenerThatFindsNoBrowserEndsInTheSameNotice) {
    fs::create_directories(bin);
    // This opener starts without trouble and fails only through its exit status, so the host
    // cannot know at the time of the call.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(start());
    callVoid(hostcontract::kMoreGames);
    NoticeOverlay* notice = services->notice();
    // The opener gives up a moment later, on its own: the frames after that show the notice.
    for (int i = 0; i < 200 && !notice->isShowing(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // The wait has to run frames as well as sleep, because the host looks at how the opener
        // ended from within a frame.
        frame();
    }
    ASSERT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->linesShown().front(), "The page could not be opened");
}

TEST_F(MoreGamesTest, OnePageAtMostEveryTwoSeconds) {
    virtualClock = true;
    ASSERT_NO_FATAL_FAILURE(start());
    // No script is installed for this test: the recording platform is given its answer, and the
    // list of URLs it was asked for is counted.
    platform->urlAnswer = true;
    // Twenty presses a quarter of a second apart, as a key held down or hammered gives them.
    for (int i = 0; i < 20; ++i) {
        // The presses come at 0, 0.25 and so on up to 4.75 seconds. Those at 0, 2 and 4 open a
        // page and the rest are dropped. A dropped press must not start the interval again, or
        // presses this close together would open only the first page.
        callVoid(hostcontract::kMoreGames);
        clock += 0.25;
    }
    EXPECT_EQ(platform->urlsOpened().size(), 3u) << "at 0, 2 and 4 seconds";
    // The clock stands at 5 after the loop, one second after the last page was opened, so adding a
    // whole interval is sure to be enough.
    clock += HostServices::kMoreGamesInterval;
    callVoid(hostcontract::kMoreGames);
    EXPECT_EQ(platform->urlsOpened().size(), 4u) << "and again once the player waited";
}

TEST_F(HostServicesTest, ANoticeOfTwoLinesFitsASmallPhoneAndComesOverTheLeaderboard) {
    ASSERT_NO_FATAL_FAILURE(start(320, 480, 40.0f));
    callVoid(hostcontract::kShowLeaderboard);
    // Three lines are given: the first is too wide for a 320 screen and the third is one too many.
    // The list is opened first, so that the notice has something to lie over.
    services->showNotice("A first line of a notice that is much too long for the panel it is in\nA second\nA third");
    frame();
    NoticeOverlay* notice = services->notice();
    ASSERT_TRUE(notice->isShowing());
    const auto lines = notice->linesShown();
    ASSERT_EQ(lines.size(), 3u) << "two lines of the text at most, and the close hint";
    EXPECT_EQ(lines[1], "A second");
    const engine::Rect panel = notice->panel();
    EXPECT_GE(panel.getMinY(), 40.0f) << "the banner strip stays clear";
    // The long first line is among these children, so it has to be made to fit the panel rather
    // than run over its edge.
    for (engine::Node* child : notice->getChildren()) {
        const engine::Rect box = child->boundingBox();
        EXPECT_TRUE(panel.containsPoint(box.origin) && panel.containsPoint(engine::Point(box.getMaxX(), box.getMaxY())))
            << static_cast<engine::Label*>(child)->getString() << " lies outside the panel";
    }
    keepPicture("notice-320x480-banner40.png");
    // With both panels up, a key goes to the one on top and must close that one alone.
    sdl::pushKeyDown(sdl::Key::Return);
    frame();
    EXPECT_FALSE(notice->isShowing());
    EXPECT_TRUE(services->overlay()->isShowing()) << "the key put the notice away, the list is still up";
    // Neither count can fall below zero, so a sum of 0 means both are 0.
    EXPECT_EQ(game->touches + game->backKeys, 0);
}

}  // namespace

namespace {

// Something other than a list where the list goes, as a user sharing the folder could plant it.
struct Squatter {
    // It also becomes the end of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    // Gets the path of the list itself and the folder around it, which must already exist. It is a
    // plain function pointer, so the lambdas in the table cannot capture anything.
    void (*plant)(const fs::path& at, const fs::path& folder);
};

const Squatter kSquatters[] = {
    {"fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    {"link_to_a_file",
     [](const fs::path& at, const fs::path& folder) {
         // The target is a valid list with a total of 900. If the host followed the link, the 900
         // would show up where "No scores yet" is expected.
         std::ofstream(folder / "elsewhere") << "card-recall-leaderboard 1\nlast 1\n1 900 1700000000\nend\n";
         fs::create_symlink(folder / "elsewhere", at);
     }},
    {"dangling_link", [](const fs::path& at, const fs::path& folder) { fs::create_symlink(folder / "nowhere", at); }},
};

// Joins the host fixture with the parameter, so each entry of the table runs as a test with a
// session of its own.
class LeaderboardSquatterTest : public HostServicesTest, public testing::WithParamInterface<Squatter> {};

}  // namespace

TEST_P(LeaderboardSquatterTest, HighScoresOpenAtOnceEmptyAndTheNextTotalMovesItAside) {
    // The session starts first: start() creates the folder that the planting needs, and the host
    // then meets the obstacle only when it is asked for the list.
    ASSERT_NO_FATAL_FAILURE(start());
    const fs::path list = Leaderboard::pathInFolder(folder.string());
    ASSERT_NO_FATAL_FAILURE(GetParam().plant(list, folder));
    EXPECT_TRUE(leaderboardAvailable()) << "what is in the way can be moved aside";

    // A reader stuck in open() on a FIFO is let go by a writer: the watchdog plays one.
    std::atomic<bool> shown{false};
    // Set by the watchdog thread and read by the test, hence atomic. It turns true only when
    // showing the list took about five seconds, 500 rounds of 10 ms.
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 500 && !shown; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!shown) {
            released = true;
            // Opening a FIFO for writing without blocking succeeds only while a reader has it open
            // or waits to. Otherwise it fails at once, so the watchdog cannot get stuck itself.
            const int fd = ::open(list.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    });
    callVoid(hostcontract::kShowLeaderboard);
    // Set as soon as the call returns, so the watchdog normally ends within 10 ms. It has to be
    // joined before released is read and before the variables it uses go out of scope.
    shown = true;
    watchdog.join();
    EXPECT_FALSE(released) << "showing the list waited on a FIFO";
    frame();
    ASSERT_TRUE(services->overlay()->isShowing());
    EXPECT_EQ(services->overlay()->linesShown().at(1), "No scores yet");

    submit(420);
    // symlink_status looks at the entry itself. A link to a regular file would pass a check that
    // follows links, although the list would still be somebody else's file.
    EXPECT_EQ(fs::symlink_status(list).type(), fs::file_type::regular) << "a list of its own now";
    EXPECT_EQ(services->leaderboard().read().entries.size(), 1u);
    // Asked the same way for the dangling link: a check that follows links would report it missing
    // even though it was moved here.
    EXPECT_TRUE(fs::exists(fs::symlink_status(list.string() + ".corrupt-1"))) << "moved aside, not removed";
}

// Each test's name ends with the name of its obstacle, so a failure says which one was in the way.
INSTANTIATE_TEST_SUITE_P(InTheWay, LeaderboardSquatterTest, testing::ValuesIn(kSquatters),
                         [](const testing::TestParamInfo<Squatter>& param) { return std::string(param.param.name); });
