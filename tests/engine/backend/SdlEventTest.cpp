// Translation of SDL's events into the engine's, driven through the real pollEvent with
// synthetic SDL events.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::backend::Event;
namespace sdl = engine::backend::sdltesting;

// Flattens an event to one short string, so a whole run of events can be compared in a single
// EXPECT_EQ and a mismatch prints readably. Coordinates are cut to whole numbers, so the tests
// pick positions that land on whole pixels.
std::string describe(const Event& e) {
    const std::string where =
        std::to_string(e.touchId) + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
    // There is no default label; an event type without a case leaves the switch and comes back as
    // "?", which matches no expected text.
    switch (e.type) {
        case Event::Type::TouchBegan:
            return "began " + where;
        case Event::Type::TouchMoved:
            return "moved " + where;
        case Event::Type::TouchEnded:
            return "ended " + where;
        case Event::Type::TouchCancelled:
            return "cancelled " + where;
        case Event::Type::BackKey:
            return "back";
        case Event::Type::EscapeKey:
            return "escape";
        case Event::Type::KeyPressed:
            // The key is printed as its enumerator's number; tests must build the expected text
            // from the same enumerators.
            return "key " + std::to_string(static_cast<int>(e.key));
        case Event::Type::EnterBackground:
            return "background";
        case Event::Type::EnterForeground:
            return "foreground";
        case Event::Type::Redraw:
            return "redraw";
        case Event::Type::UrlNotOpened:
            return "url not opened";
        case Event::Type::Quit:
            return "quit";
    }
    return "?";
}

class SdlEventTest : public testing::Test {
protected:
    void SetUp() override {
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 200;
        config.pixelHeight = 400;
        config.offscreen = true;
        ASSERT_TRUE(platform->openSurface(config));
        // Without this the first expectation in a test would also see start-up events.
        drain();  // whatever SDL queued while starting
    }
    // A platform of its own for a sequence that must start from a new window.
    void reopen() {
        // After the swap `fresh` holds the old platform, and the reset destroys it before the new
        // surface opens. Nothing is drained here: how the first window events are treated is what
        // the callers test.
        auto fresh = engine::backend::createSdlPlatform();
        platform.swap(fresh);
        fresh.reset();
        engine::backend::SurfaceConfig config;
        config.offscreen = true;
        ASSERT_TRUE(platform->openSurface(config));
    }
    // Polls until the queue is empty and returns what came, in order. It consumes the events, so
    // each call reports only what was pushed since the one before.
    std::vector<std::string> drain() {
        std::vector<std::string> seen;
        Event e;
        while (platform->pollEvent(e)) {
            seen.push_back(describe(e));
        }
        return seen;
    }
    using Seen = std::vector<std::string>;
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
};

// The motions before the press and after the release must leave no trace, so five pushed events
// give three touches.
TEST_F(SdlEventTest, LeftMouseButtonIsTouchZeroWhileHeld) {
    sdl::pushMouseMotion(5, 5);
    sdl::pushMouseButton(sdl::MouseButton::Left, true, 10, 20);
    sdl::pushMouseMotion(15, 25);
    sdl::pushMouseButton(sdl::MouseButton::Left, false, 16, 26);
    sdl::pushMouseMotion(30, 30);
    EXPECT_EQ(drain(), (Seen{"began 0 10,20", "moved 0 15,25", "ended 0 16,26"}));

    sdl::pushMouseButton(sdl::MouseButton::Right, true, 10, 20);
    sdl::pushMouseMotion(15, 25);
    sdl::pushMouseButton(sdl::MouseButton::Right, false, 10, 20);
    // This release has no left press before it, because the earlier one was already ended above.
    sdl::pushMouseButton(sdl::MouseButton::Left, false, 10, 20);
    EXPECT_EQ(drain(), Seen{}) << "other buttons, and an up with no down, are not touches";
}

// Positions arrive as fractions of the surface and leave as pixels: on 200 x 400, (0.5, 0.25)
// becomes 100,100. Ids are handed out from 1, since the mouse holds 0, so fingers 0 and 7 become
// touches 1 and 2.
TEST_F(SdlEventTest, FingersAreTouchesInSurfacePixelsWithIdsApartFromTheMouse) {
    sdl::pushFinger(sdl::FingerPhase::Down, 0, 0.5f, 0.25f);
    sdl::pushFinger(sdl::FingerPhase::Down, 7, 0.1f, 0.1f);
    sdl::pushFinger(sdl::FingerPhase::Motion, 0, 0.25f, 0.5f);
    sdl::pushFinger(sdl::FingerPhase::Up, 0, 0.25f, 0.5f);
    sdl::pushFinger(sdl::FingerPhase::Motion, 3, 0.2f, 0.2f);  // never went down
    sdl::pushFinger(sdl::FingerPhase::Up, 7, 1.0f, 1.0f);
    EXPECT_EQ(drain(),
              (Seen{"began 1 100,100", "began 2 20,40", "moved 1 50,200", "ended 1 50,200", "ended 2 200,400"}));

    // Both earlier fingers are up, so finger 99 gets the lowest id, 1, whatever its own number is.
    sdl::pushFinger(sdl::FingerPhase::Down, 99, 0.0f, 0.0f);
    EXPECT_EQ(drain(), Seen{"began 1 0,0"}) << "a lifted finger's id is free again";
}

// Six presses give three events: the first Escape, Backspace and the first AndroidBack. The two
// repeats and the A are dropped.
TEST_F(SdlEventTest, BackKeysAndEscapeGiveOneEventEachPress) {
    const std::pair<sdl::Key, bool> presses[] = {{sdl::Key::Escape, false},     {sdl::Key::Escape, true},
                                                 {sdl::Key::Backspace, false},  {sdl::Key::AndroidBack, false},
                                                 {sdl::Key::AndroidBack, true}, {sdl::Key::A, false}};
    for (const auto& [key, repeat] : presses) {
        sdl::pushKeyDown(key, repeat);
    }
    EXPECT_EQ(drain(), (Seen{"escape", "back", "back"}))
        << "Escape is a key of its own; repeats and other keys give nothing";
}

// Eleven presses give eight events. The repeated Up counts again, while the repeats of Return and
// Space are dropped; Return, KeypadEnter and Space all arrive as Activate.
TEST_F(SdlEventTest, ArrowsRepeatWhileHeldEnterAndSpaceCountOncePerPress) {
    using engine::backend::Key;
    const std::pair<sdl::Key, bool> presses[] = {
        {sdl::Key::Up, false},    {sdl::Key::Up, true},      {sdl::Key::Down, false},  {sdl::Key::Left, false},
        {sdl::Key::Right, false}, {sdl::Key::Return, false}, {sdl::Key::Return, true}, {sdl::Key::KeypadEnter, false},
        {sdl::Key::Space, false}, {sdl::Key::Space, true},   {sdl::Key::F11, false}};
    for (const auto& [key, repeat] : presses) {
        sdl::pushKeyDown(key, repeat);
    }
    // Must produce exactly the text describe() gives for KeyPressed.
    auto key = [](Key k) { return "key " + std::to_string(static_cast<int>(k)); };
    EXPECT_EQ(drain(), (Seen{key(Key::Up), key(Key::Up), key(Key::Down), key(Key::Left), key(Key::Right),
                             key(Key::Activate), key(Key::Activate), key(Key::Activate)}))
        << "F11 is the window's, never the game's";
}

// One pushed change, of the window or of the application. `app` says which of the two fields
// counts; the other is only value-initialised and is not read.
struct Step {
    bool app;
    sdl::WindowChange window;
    sdl::AppChange change;
};
Step window(sdl::WindowChange c) { return {false, c, {}}; }
Step app(sdl::AppChange c) { return {true, {}, c}; }

// A named run of steps and the full list of events it must give, where an empty list means none at
// all.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

TEST_F(SdlEventTest, WindowStateChangesGiveOneBackgroundAndOneForeground) {
    using W = sdl::WindowChange;
    using A = sdl::AppChange;
    // A window coming up. The Hidden here falls before the first Exposed, so it must not be taken
    // for going to the background.
    const std::vector<Step> start = {window(W::Shown), window(W::Hidden), window(W::Shown), window(W::Exposed)};
    // Several changes in one direction must give one event: in "unmapped and mapped", Hidden and
    // Minimized make a single background, Restored and Shown a single foreground. In "phone" the
    // application's and the window's changes share that one state.
    const Sequence sequences[] = {
        {"start-up is no change", start, {}},
        {"unmapped and mapped",
         {window(W::Hidden), window(W::Minimized), window(W::Restored), window(W::Shown)},
         {"background", "foreground"}},
        {"minimised, then hidden",
         {window(W::Minimized), window(W::Hidden), window(W::Restored)},
         {"background", "foreground"}},
        {"phone",
         {app(A::WillEnterBackground), window(W::Minimized), app(A::DidEnterForeground), window(W::Shown)},
         {"background", "foreground"}},
        {"shown while in front", {window(W::Shown), window(W::Restored)}, {}},
        {"closing quits once", {window(W::Close)}, {}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        // A failed ASSERT inside reopen() only leaves reopen(), so the wrapper is needed to stop
        // this test as well.
        ASSERT_NO_FATAL_FAILURE(reopen());
        // Every sequence but the first starts after the window came up.
        if (&s != &sequences[0]) {
            // `start` holds window steps only, so the `app` flag need not be looked at.
            for (const Step& step : start) {
                sdl::pushWindowChange(step.window);
            }
            ASSERT_EQ(drain(), Seen{});
        }
        for (const Step& step : s.steps) {
            step.app ? sdl::pushAppChange(step.change) : sdl::pushWindowChange(step.window);
        }
        EXPECT_EQ(drain(), s.expected);
    }
}

// The first Hidden is dropped and the Shown after it changes nothing, so only the second Hidden
// gives an event.
TEST_F(SdlEventTest, FirstHiddenIsIgnoredOnlyBeforeTheWindowIsDrawn) {
    sdl::pushWindowChange(sdl::WindowChange::Hidden);
    sdl::pushWindowChange(sdl::WindowChange::Shown);
    sdl::pushWindowChange(sdl::WindowChange::Hidden);
    EXPECT_EQ(drain(), Seen{"background"}) << "only the very first HIDDEN is spurious";

    ASSERT_NO_FATAL_FAILURE(reopen());
    // Exposed comes first this time and marks the window as drawn, so the very next Hidden already
    // counts.
    sdl::pushWindowChange(sdl::WindowChange::Exposed);
    sdl::pushWindowChange(sdl::WindowChange::Hidden);
    EXPECT_EQ(drain(), Seen{"background"}) << "once drawn, a first HIDDEN is real";
}

TEST_F(SdlEventTest, QuitArrivesAsQuit) {
    sdl::pushQuit();
    EXPECT_EQ(drain(), Seen{"quit"});
}

}  // namespace
