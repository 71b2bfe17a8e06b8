// Text labels: their size without a platform (the documented estimate), what they ask the
// platform to rasterise and when, how they draw, and real text metrics through the SDL backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/StopRequest.h"
#include "engine/graphics/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"
#include "support/sdl/OffscreenPlatform.h"

using engine::ColorRGB;
using engine::Director;
using engine::Label;
using engine::Point;
using engine::Size;
using engine::backend::TextAlign;

namespace {

// Path relative to the assets root that SetUp sets, which is why the fake's record is compared
// with fullPathForFilename(kFont) and not with this string.
constexpr const char* kFont = "font/Bayday.ttf";

class LabelTest : public ::testing::Test {
protected:
    // The root has to be set before a test creates a label, because font names are resolved
    // against it.
    void SetUp() override { engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR); }
    // Runs after the test body's locals are gone, so in tests with a stack EngineContext that
    // context has already been destroyed here. The tests hold their labels as plain pointers and
    // don't release them; the drain lets go of what the pool still holds.
    void TearDown() override {
        Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
};

// --- without a platform ---

struct EstimateCase {
    // A C string ends at its first zero byte, so a case can hold newlines and UTF-8 but no
    // embedded null.
    const char* text;
    float fontSize;
    // Width is the longest line's character count times half the font size; height is the line
    // count times 1.2 times the font size.
    Size expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EstimateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EstimateCase& c, std::ostream* os) { *os << '"' << c.text << "\" at " << c.fontSize; }

class LabelEstimateTest : public LabelTest, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(LabelEstimateTest, SizeIsHalfTheFontSizePerCharacterAndOnePointTwoPerLine) {
    const EstimateCase& c = GetParam();
    Label* label = Label::create(c.text, kFont, c.fontSize);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), c.expected);
    EXPECT_FALSE(label->hasTexture());
}

// "abc" at 20 is 3 x 10 wide and 1 x 24 high. "ab\ncdef" at 10 takes its width from the longer
// line, 4 x 5, and its height from two lines, 2 x 12. A trailing newline opens one more, empty
// line, so "cdef\nab\n" counts three lines and is 36 high. The accented letter is two bytes but
// one character, giving 5 x 5 = 25 and not 30.
INSTANTIATE_TEST_SUITE_P(NoPlatform, LabelEstimateTest,
                         ::testing::Values(EstimateCase{"", 20, Size(0, 0)}, EstimateCase{"abc", 20, Size(30, 24)},
                                           EstimateCase{"ab\ncdef", 10, Size(20, 24)},
                                           EstimateCase{"cdef\nab\n", 10, Size(20, 36)},
                                           EstimateCase{"h\xC3\xA9llo", 10, Size(25, 12)}));

TEST_F(LabelTest, RefusedFontPathGivesAnEmptyLabel) {
    // The path climbs out of the assets root. With an accepted font the estimate for four
    // characters at 20 would be 40 x 24, so a zero size shows that the refusal took effect.
    Label* label = Label::create("text", "../outside.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, DefaultsAreACentredWhiteOpaqueLabel) {
    Label* label = Label::create("x", kFont, 12);
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(label->getColor(), (ColorRGB{255, 255, 255}));
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getString(), "x");
    EXPECT_EQ(label->getFontName(), kFont);
    EXPECT_EQ(label->getFontSize(), 12.0f);
    // Null text is kept as an empty string, and a null font with a negative size still yields a
    // usable label object.
    Label* none = Label::create(nullptr, nullptr, -3);
    EXPECT_EQ(none->getString(), "");
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
}

// --- against the recording platform ---

TEST_F(LabelTest, RasterisesAtPointsTimesTheContentScaleAndMeasuresInPoints) {
    // Declared before the context so that it is destroyed after it: locals go in reverse order,
    // and the context holds a pointer to this platform.
    FakePlatform platform;
    engine::EngineContext context(&platform);
    Director::getInstance()->setContentScaleFactor(2.0f);
    Label* label = Label::create("abcd", kFont, 20);
    // The label was created centred, so this is a real change and rasterises again. That is why
    // the record is taken from the back of the list afterwards.
    label->setHorizontalAlignment(TextAlign::Left);
    ASSERT_FALSE(platform.textsRendered().empty());
    const FakePlatform::TextRecord& record = platform.textsRendered().back();
    // 20 points times the scale factor of 2. The size reported by the label is divided by the same
    // 2, so layout code sees points whatever the screen's density.
    EXPECT_EQ(record.pixelSize, 40.0f);
    EXPECT_EQ(record.text, "abcd");
    EXPECT_EQ(record.align, TextAlign::Left);
    EXPECT_EQ(record.fontPath, engine::FileUtils::getInstance()->fullPathForFilename(kFont));
    int width = 0;
    int height = 0;
    FakePlatform::textPixelSize("abcd", 40, width, height);
    EXPECT_EQ(label->getContentSize(), Size(width / 2.0f, height / 2.0f));
}

TEST_F(LabelTest, RendersAgainOnlyWhenTheTextOrAlignmentChanges) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    Label* label = Label::create("Score 10", kFont, 20);
    // Counts are compared with this baseline, so the test doesn't depend on how many renderings
    // creation itself needs.
    const std::size_t first = platform.textsRendered().size();
    const Size size = label->getContentSize();

    label->setString("Score 10");
    // Colour and opacity are applied as a tint when the texture is drawn, so changing them leaves
    // the rasterised text as it is.
    label->setColor(ColorRGB{200, 200, 7});
    label->setOpacity(100);
    label->setHorizontalAlignment(TextAlign::Center);  // already centred
    EXPECT_EQ(platform.textsRendered().size(), first) << "same text, a tint and the same alignment re-render nothing";
    EXPECT_EQ(label->getContentSize(), size);

    label->setString("Score 1230");
    EXPECT_EQ(platform.textsRendered().size(), first + 1);
    // The longer text must be measured again as well as rendered, or the label would draw the new
    // picture in the old box.
    EXPECT_GT(label->getContentSize().width, size.width);
    label->setHorizontalAlignment(TextAlign::Right);
    EXPECT_EQ(platform.textsRendered().size(), first + 2);
    EXPECT_EQ(platform.textsRendered().back().align, TextAlign::Right);

    // Made for its alignment: rasterised once, in that alignment.
    const std::size_t before = platform.textsRendered().size();
    // Creating it centred and then switching to Left would rasterise twice and make the count
    // before + 2.
    Label* left = Label::create("Level 1", kFont, 20, TextAlign::Left);
    ASSERT_EQ(platform.textsRendered().size(), before + 1);
    EXPECT_EQ(platform.textsRendered().back().align, TextAlign::Left);
    EXPECT_EQ(left->getHorizontalAlignment(), TextAlign::Left);
}

TEST_F(LabelTest, EmptyTextOrUnopenableFontGivesZeroSizeAndDrawsNothing) {
    FakePlatform platform;
    // Marked before the label is created, because creation already rasterises. The other label
    // uses a font that is not marked, so its zero size comes from its empty text alone.
    platform.markMissing(kFont);
    engine::EngineContext context(&platform);
    engine::Scene* scene = engine::Scene::create();
    Label* broken = Label::create("visible?", kFont, 20);
    Label* empty = Label::create("", "font/other.ttf", 20);
    scene->addChild(broken);
    scene->addChild(empty);
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0 / 60.0);
    // Proves that a frame really ran; without this the empty draw list below could simply mean
    // that nothing was drawn at all.
    EXPECT_EQ(platform.framesBegun(), 1);
    EXPECT_TRUE(platform.draws().empty());

    // Starts with a real size so that clearing the text has something to undo.
    Label* was = Label::create("text", "font/other.ttf", 20);
    EXPECT_GT(was->getContentSize().width, 0.0f);
    was->setString("");
    EXPECT_EQ(was->getContentSize(), Size(0, 0)) << "clearing the text empties the label";
}

TEST_F(LabelTest, DrawsItsTextureOverItsBoxTintedWithColourAndOpacity) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    engine::Scene* scene = engine::Scene::create();
    Label* label = Label::create("abcd", kFont, 20);
    // With the anchor in the corner, the position is the box's bottom-left. The default centre
    // anchor would shift the expected rectangle by half the label's size.
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(100, 200);
    label->setColor(ColorRGB{255, 0, 51});
    label->setOpacity(51);
    scene->addChild(label);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0 / 60.0);

    ASSERT_EQ(platform.draws().size(), 1u);
    const FakePlatform::DrawRecord& draw = platform.draws()[0];
    const Size size = label->getContentSize();
    const float surfaceHeight = static_cast<float>(platform.pixelHeight());
    EXPECT_FLOAT_EQ(draw.dst.x, 100.0f);
    // The node's y counts from the bottom and the rectangle's from the top, and dst.y is the upper
    // edge. So both the position and the label's height are subtracted from the surface height.
    EXPECT_FLOAT_EQ(draw.dst.y, surfaceHeight - 200.0f - size.height) << "pixels count from the top";
    EXPECT_FLOAT_EQ(draw.dst.w, size.width);
    EXPECT_FLOAT_EQ(draw.dst.h, size.height);
    EXPECT_FLOAT_EQ(draw.tint.r, 1.0f);
    EXPECT_FLOAT_EQ(draw.tint.g, 0.0f);
    // 51 / 255 = 0.2, for blue and for opacity alike. Red stays at 1.0 although the opacity is
    // 0.2, so the tint's colours are not multiplied by its alpha.
    EXPECT_FLOAT_EQ(draw.tint.b, 0.2f);
    EXPECT_FLOAT_EQ(draw.tint.a, 0.2f);
}

namespace {

std::string manyLines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += (i == 0 ? "" : "\n") + std::string("line ") + std::to_string(i);
    }
    return text;
}

// Whether text ends in the middle of a UTF-8 character.
bool endsInsideACharacter(const std::string& text) {
    std::size_t start = text.size();
    // Continuation bytes have the bit pattern 10xxxxxx. Stepping back over them leaves start just
    // past the last byte that can begin a character.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    // No lead byte was found. An empty text ends cleanly, while a text of nothing but continuation
    // bytes does not.
    if (start == 0) {
        return start != text.size();
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    // The lead byte tells how many bytes its character needs, and the return compares that with
    // the bytes present. For "x\xc3" the lead 0xC3 needs 2 but only 1 is there, so the answer is
    // true; with "\xc3\xa9" both are 2 and it is false.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return text.size() - (start - 1) != length;
}

}  // namespace

TEST_F(LabelTest, WhatOneLabelHandsTheRasteriserIsCappedInLinesAndBytes) {
    FakePlatform platform;
    engine::EngineContext context(&platform);
    const struct {
        const char* name;
        std::string text;
        bool capped;
    } cases[] = {
        {"ten thousand lines", manyLines(10000), true},
        {"one line of two-byte letters past the byte cap",
         std::string(Label::kMaxBytes + 101, 'x').replace(0, 0, "\xc3\xa9"), true},
        {"two-byte letters only",
         [] {
             // Adds whole letters until the cap is passed, so the text ends one or two bytes above
             // it. A cut after an odd number of bytes would fall inside a letter.
             std::string text;
             while (text.size() <= Label::kMaxBytes) {
                 text += "\xc3\xa9";
             }
             return text;
         }(),
         true},
        {"the most lines", manyLines(static_cast<int>(Label::kMaxLines)), false},
        {"a sentence", "Level complete!", false},
    };
    for (const auto& c : cases) {
        // "The most lines" case holds exactly kMaxLines lines and must come through whole: the
        // limit itself is still allowed.
        Label* label = Label::create(c.text.c_str(), kFont, 20);
        ASSERT_FALSE(platform.textsRendered().empty());
        // A copy, so it stays valid whatever the platform records later.
        const std::string drawn = platform.textsRendered().back().text;
        EXPECT_EQ(label->getString(), c.text) << c.name << ": the label keeps its whole text";
        EXPECT_EQ(drawn != c.text, c.capped) << c.name;
        // If drawn were longer than the text or differed anywhere, compare would not return 0; a
        // cut may drop the end but change nothing before it.
        EXPECT_EQ(c.text.compare(0, drawn.size(), drawn), 0) << c.name << ": what is drawn is the text's start";
        EXPECT_LE(drawn.size(), Label::kMaxBytes) << c.name;
        // A text with n newlines has n + 1 lines.
        EXPECT_LE(static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), '\n')) + 1, Label::kMaxLines)
            << c.name;
        EXPECT_FALSE(endsInsideACharacter(drawn)) << c.name;
        // The estimate gets the whole text and must apply the line cap itself. Ten thousand lines
        // at 20 would otherwise be 240000 points high, while the bound is 24 x kMaxLines with half
        // a point for rounding.
        const Size estimate = Label::estimatedSize(c.text, 20);
        EXPECT_LE(estimate.height, 1.2f * 20 * static_cast<float>(Label::kMaxLines) + 0.5f) << c.name;
    }
}

TEST_F(LabelTest, OnceTheProgramIsAskedToStopNoTextIsRasterised) {
    // A scene being built when the program is told to stop would otherwise finish every label
    // before the loop could hear it.
    FakePlatform platform;
    engine::EngineContext context(&platform);
    // Shows that this set-up does rasterise, so the unchanged count after the stop has a meaning.
    Label::create("before", kFont, 20);
    const std::size_t before = platform.textsRendered().size();
    engine::requestStop();
    EXPECT_TRUE(engine::stopRequested());
    Label* after = Label::create("after", kFont, 20);
    EXPECT_EQ(platform.textsRendered().size(), before);
    EXPECT_FALSE(after->hasTexture());
    // Only the picture is left out; the label exists and keeps its text, so code building a scene
    // can go on using it.
    EXPECT_EQ(after->getString(), "after");
}

// --- real text through the SDL backend ---

class SdlLabelTest : public LabelTest {
protected:
    void SetUp() override {
        // The base sets the assets root first. A skip or a failed assertion in SetUp keeps the
        // test body from running, so the bodies may use the platform without checking it.
        LabelTest::SetUp();
        if (!std::filesystem::is_regular_file(std::string(CARD_RECALL_ASSETS_DIR) + "/" + kFont)) {
            GTEST_SKIP() << "no font at " << CARD_RECALL_ASSETS_DIR << "/" << kFont;
        }
        platform = openOffscreenPlatform();
        ASSERT_NE(platform, nullptr);
    }
    // Destroyed with the fixture, after TearDown has purged the director and drained the pool, so
    // the platform outlives the labels released there.
    std::unique_ptr<engine::backend::Platform> platform;
};

TEST_F(SdlLabelTest, SizeTracksTheText) {
    Label* short_ = Label::create("Play", kFont, 20);
    Label* longer = Label::create("Play again", kFont, 20);
    Label* twoLines = Label::create("Play\nagain", kFont, 20);
    ASSERT_TRUE(short_->hasTexture());
    EXPECT_GT(short_->getContentSize().width, 0.0f);
    EXPECT_GT(short_->getContentSize().height, 10.0f) << "a 20-point font is more than 10 points high";
    EXPECT_LT(short_->getContentSize().height, 40.0f);
    EXPECT_GT(longer->getContentSize().width, short_->getContentSize().width);
    EXPECT_EQ(longer->getContentSize().height, short_->getContentSize().height);
    // The factor of 1.5 leaves room for a font whose line spacing is less than the height of a
    // single line.
    EXPECT_GT(twoLines->getContentSize().height, 1.5f * short_->getContentSize().height);
    EXPECT_LT(twoLines->getContentSize().width, longer->getContentSize().width);

    const Size before = short_->getContentSize();
    short_->setColor(ColorRGB{255, 100, 7});
    EXPECT_EQ(short_->getContentSize(), before);
}

TEST_F(SdlLabelTest, DenseScreenKeepsThePointSizeButRastersMorePixels) {
    const Size normal = Label::create("Level complete", kFont, 20)->getContentSize();
    // The first size was copied before this change, so the two labels differ only in the scale
    // they were made at. The tolerance is 10 percent because text rasterised at twice the pixel
    // size need not come out exactly twice as large.
    Director::getInstance()->setContentScaleFactor(2.0f);
    const Size dense = Label::create("Level complete", kFont, 20)->getContentSize();
    EXPECT_NEAR(dense.width, normal.width, normal.width * 0.1f);
    EXPECT_NEAR(dense.height, normal.height, normal.height * 0.1f);
}

TEST_F(SdlLabelTest, MissingFontGivesZeroSizeWithoutACrash) {
    Label* label = Label::create("Play", "font/missing.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_FALSE(label->hasTexture());
    // A new text makes the label try the missing font again, and this attempt must fail as quietly
    // as the first.
    label->setString("Still nothing");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(SdlLabelTest, TenThousandLinesRenderCappedAtAFewScreensTall) {
    Label* label = Label::create(manyLines(10000).c_str(), kFont, 20);
    ASSERT_TRUE(label->hasTexture());
    const Size one = Label::create("line 1", kFont, 20)->getContentSize();
    // The height is checked against one real line times kMaxLines. The factors 1.5 and 0.5 allow
    // for line spacing; the lower bound makes sure that the capped text is really drawn and not
    // dropped.
    EXPECT_LE(label->getContentSize().height, one.height * static_cast<float>(Label::kMaxLines) * 1.5f);
    EXPECT_GE(label->getContentSize().height, one.height * static_cast<float>(Label::kMaxLines) * 0.5f);
}

}  // namespace
