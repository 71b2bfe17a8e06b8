/*
 * Checks the screen measures, the fitting of sizes, the banner height and the shuffle. A test
 * first gives the render view a window size and hands it to the director, and only then
 * initializes the utility, which takes its measures from there. Initializing acts once per
 * process, and so does the seeding of the shuffle, so each test counts on a process of its own.
 * The shuffle tests use the C library's random stream, which they reseed to compare results
 * exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/GlobalUtility.h"
#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/services/HostBridge.h"

using engine::Size;

namespace {
// The order matters: the window size must be in place before initialize, because a later call to
// it does nothing and the first measures stay.
void startWithWindow(float width, float height) {
    engine::RenderView::getInstance()->setFrameSize(width, height);
    engine::Director::getInstance()->setRenderView(engine::RenderView::getInstance());
    GlobalUtility::initialize();
}

// Makes one string object per character, so the result of a shuffle can be read back as a word.
// Empty text gives an empty array.
engine::Array* letters(const char* text) {
    engine::Array* array = engine::Array::create();
    for (const char* c = text; *c != '\0'; ++c) {
        array->addObject(engine::String::create(std::string(1, *c)));
    }
    return array;
}

// The cast is unchecked, so this is only for arrays made by letters.
std::string joined(engine::Array* array) {
    std::string out;
    for (engine::Ref* item : *array) {
        out += static_cast<engine::String*>(item)->getString();
    }
    return out;
}
}  // namespace

struct WindowCase {
    float width, height;
    Size stored;
    float factor;
};

class ScreenMetrics : public ::testing::TestWithParam<WindowCase> {};

// The shorter side is stored as the width, whichever way the window lies, and the factor is that
// width over 320.
TEST_P(ScreenMetrics, StoresPortraitAndScalesToA320PointReference) {
    const WindowCase& c = GetParam();
    startWithWindow(c.width, c.height);
    EXPECT_EQ(GlobalUtility::screenSize(), c.stored);
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), c.stored.width);
    EXPECT_FLOAT_EQ(GlobalUtility::screenHeight(), c.stored.height);
    EXPECT_FLOAT_EQ(GlobalUtility::applyDimension(1), c.factor);
}

// 800 x 480 is turned to 480 x 800, and 480 / 320 = 1.5. The square window has nothing to turn and
// gives 600 / 320 = 1.875.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenMetrics,
                         ::testing::Values(WindowCase{800, 480, {480, 800}, 1.5f},
                                           WindowCase{480, 800, {480, 800}, 1.5f},
                                           WindowCase{600, 600, {600, 600}, 1.875f},
                                           WindowCase{320, 480, {320, 480}, 1.0f}));

TEST(GlobalUtility, DesignUnitsScaleWithTheScreen) {
    startWithWindow(480, 800);
    EXPECT_FLOAT_EQ(GlobalUtility::applyDimension(20), 30.0f);
    EXPECT_EQ(GlobalUtility::size(256, 192), Size(384, 288));
    EXPECT_EQ(GlobalUtility::sizeProp(Size(40, 40)), Size(60, 60));
}

// The smaller of the two ratios wins, so the result never leaves the box. For 100 x 50 in 200 x
// 200 the ratios are 2 and 4, giving 200 x 100; for 100 x 400 they are 2 and 0.5, giving 50 x 200.
TEST(GlobalUtility, ResizeFitsTheContentsProportionsIntoTheBox) {
    startWithWindow(480, 800);
    EXPECT_EQ(GlobalUtility::resize(Size(100, 50), Size(200, 200)), Size(200, 100));
    EXPECT_EQ(GlobalUtility::resize(Size(50, 100), Size(200, 100)), Size(50, 100));
    EXPECT_EQ(GlobalUtility::resize(Size(100, 400), Size(200, 200)), Size(50, 200));
    EXPECT_EQ(GlobalUtility::convertSize(Size(100, 400), Size(200, 200)), Size(50, 200));
}

TEST(GlobalUtility, BannerHeightComesFromTheHostOncePerProcess) {
    int asked = 0;
    // Registered before initialize, because that is when the height is asked for.
    hostcontract::registerHostMethod(hostcontract::kGetAdsHeight, [&asked] {
        ++asked;
        return engine::HostBridge::HostValue(50.0f);
    });
    startWithWindow(480, 800);
    GlobalUtility::initialize();
    // The host's number is kept as it is; with the screen factor of 1.5 applied it would be 75.
    EXPECT_FLOAT_EQ(GlobalUtility::heightAds(), 50.0f);
    EXPECT_EQ(asked, 1) << "a second initialize does nothing";
    // The registered function refers to the local counter, so it has to be removed before the test
    // returns.
    engine::HostBridge::clearStaticMethods();
}

TEST(GlobalUtility, BannerHeightIsZeroWhenTheHostLacksTheMethodOrItsSignature) {
    // The name is right but the signature is that of a method returning an int, so the lookup
    // finds no match and the 50 is not used.
    engine::HostBridge::registerStaticMethod(hostcontract::kAdsUtility, hostcontract::kGetAdsHeight.name, "()I",
                                             [] { return engine::HostBridge::HostValue(std::int32_t{50}); });
    startWithWindow(480, 800);
    EXPECT_FLOAT_EQ(GlobalUtility::heightAds(), 0.0f);
}

TEST(GlobalUtility, ShuffleLeavesShortArraysAndTheGeneratorAlone) {
    startWithWindow(480, 800);
    // Notes the first number after seed 42 and then seeds again. If a shuffle drew or seeded in
    // between, the last check would see a different number.
    srandom(42);
    const long expected = random();
    srandom(42);
    engine::Array* one = letters("a");
    GlobalUtility::shuffle(one);
    GlobalUtility::shuffle(nullptr);
    GlobalUtility::shuffle(letters(""));
    EXPECT_EQ(joined(one), "a");
    EXPECT_EQ(random(), expected) << "no draw and no seeding for fewer than two elements";
    engine::AutoreleasePool::getInstance()->drain();
}

// Each position i swaps with a position j from 1 up, never 0. The first step therefore moves the
// first element away and no later step can bring it back. With two elements j can only be 1, so
// the pair is swapped once and "ab" always becomes "ba".
TEST(GlobalUtility, ShuffleAlwaysMovesTheFirstElementAndSwapsPairs) {
    startWithWindow(480, 800);
    // Many rounds, because the order of four letters depends on the draws and a single round could
    // pass by luck.
    for (int i = 0; i < 200; ++i) {
        engine::Array* pair = letters("ab");
        GlobalUtility::shuffle(pair);
        EXPECT_EQ(joined(pair), "ba");
        engine::Array* four = letters("abcd");
        GlobalUtility::shuffle(four);
        EXPECT_NE(joined(four).front(), 'a');
        std::string sorted = joined(four);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "abcd") << "a permutation: nothing lost, nothing doubled";
    }
    engine::AutoreleasePool::getInstance()->drain();
}

TEST(GlobalUtility, ShuffleSeedsOnceThenDrawsFromOneContinuingStream) {
    startWithWindow(480, 800);
    GlobalUtility::shuffle(letters("ab"));  // the first shuffle seeds from the clock
    srandom(7);
    engine::Array* shuffled = letters("abcdef");
    GlobalUtility::shuffle(shuffled);

    // The same draw done by hand from the same stream.
    srandom(7);
    std::string expected = "abcdef";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // For six letters this gives 1 to 5. The number is drawn even when j equals i and nothing
        // is swapped, so the stream moves on by one for each position.
        const std::size_t j = 1 + static_cast<std::size_t>(random()) % (expected.size() - 1);
        if (j != i) {
            std::swap(expected[i], expected[j]);
        }
    }
    EXPECT_EQ(joined(shuffled), expected) << "a second shuffle must not seed again";
    engine::AutoreleasePool::getInstance()->drain();
}
