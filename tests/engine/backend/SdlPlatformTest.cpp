// The SDL backend's surface, drawing, pictures, text and services, offscreen: every check reads
// back the pixels the software renderer produced.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Log.h"
#include "support/engine/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::backend::BlendMode;
using engine::backend::PixelRect;
using engine::backend::Platform;
using engine::backend::Sampling;
using engine::backend::TextAlign;
using engine::backend::Texture;
using engine::backend::Tint;
using engine::backend::Vertex;
using engine::backend::sdltesting::readPixel;
using engine::backend::sdltesting::Rgba;

constexpr Tint kBlack{0, 0, 0, 1};
constexpr Tint kWhite{1, 1, 1, 1};

// Counts newline characters, so a message is one line only if it ends with a newline; text without
// one counts as zero.
int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Compares colour only and leaves alpha out. The tolerance absorbs rounding in blends: half of 255
// is 127.5 and may be stored as 127 or 128.
bool near(const Rgba& actual, const Rgba& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// Gives each test its own platform with a 64 x 64 offscreen surface and its own temporary folder.
// Tests draw, then read pixels back with readPixel(), often before endFrame(); the next
// beginFrame() clears what was drawn before.
class SdlPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 64;
        config.pixelHeight = 64;
        // A scale other than 1, so that a mix-up of points and pixels would show: all positions in
        // these tests are pixels, 0 to 63.
        config.contentScale = 2.0f;
        config.offscreen = true;
        ASSERT_TRUE(platform->openSurface(config));
        // mkdtemp writes the folder's final name over the X's in place, so it needs this writable
        // string and `folder` is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "sdl-platform-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A texture of one colour per texel, given left to right.
    std::unique_ptr<Texture> row(const std::vector<Rgba>& texels) {
        // Four bytes for each texel in the order red, green, blue, alpha, with no padding: two
        // texels make eight bytes for a 2 x 1 texture.
        std::vector<std::uint8_t> bytes;
        for (const Rgba& t : texels) {
            bytes.insert(bytes.end(), {t.r, t.g, t.b, t.a});
        }
        return platform->createTexture(static_cast<int>(texels.size()), 1, bytes.data());
    }
    // A square of one colour. As all texels are equal, scaling and sampling cannot change what is
    // drawn, which leaves tint, blend and position to be tested alone.
    std::unique_ptr<Texture> solid(Rgba colour, int side = 4) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < side * side; ++i) {
            bytes.insert(bytes.end(), {colour.r, colour.g, colour.b, colour.a});
        }
        return platform->createTexture(side, side, bytes.data());
    }
    // The source rectangle that takes in the full texture, in the texture's own pixels.
    static PixelRect whole(const Texture& t) {
        return {0, 0, static_cast<float>(t.pixelWidth()), static_cast<float>(t.pixelHeight())};
    }

    std::unique_ptr<Platform> platform = engine::backend::createSdlPlatform();
    fs::path folder;
};

TEST_F(SdlPlatformTest, SurfaceKeepsItsConfigurationAndRefusesBadOnes) {
    EXPECT_EQ(platform->pixelWidth(), 64);
    EXPECT_EQ(platform->pixelHeight(), 64);
    EXPECT_FLOAT_EQ(platform->contentScale(), 2.0f);

    // The size stays at its defaults, so the surface already open is the reason for the refusal.
    engine::backend::SurfaceConfig again;
    again.offscreen = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform->openSurface(again)) << "a second surface would orphan every texture made so far";
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);

    // Each row breaks one thing: zero width, negative height, zero scale. A platform that was
    // never opened is used for each, so the refusal cannot come from an earlier surface.
    for (const auto& [w, h, scale] : {std::tuple{0, 800, 1.0f}, {480, -1, 1.0f}, {480, 800, 0.0f}}) {
        auto fresh = engine::backend::createSdlPlatform();
        engine::backend::SurfaceConfig bad;
        bad.pixelWidth = w;
        bad.pixelHeight = h;
        bad.contentScale = scale;
        bad.offscreen = true;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fresh->openSurface(bad)) << w << " x " << h << " at " << scale;
        EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);
    }
}

// The rectangle starts at 10,12 and is 20 x 30, so it fills columns 10 to 29 and rows 12 to 41.
// The probes take its first and last pixel and neighbours one step outside, which catches an error
// of a single pixel.
TEST_F(SdlPlatformTest, SolidTextureLandsExactlyInItsRectangle) {
    auto red = solid({255, 0, 0, 255});
    ASSERT_NE(red, nullptr);
    platform->beginFrame(kBlack);
    platform->drawTexture(*red, whole(*red), {10, 12, 20, 30}, kWhite, BlendMode::Alpha);
    platform->endFrame();
    const Rgba inside{255, 0, 0, 255};
    const Rgba outside{0, 0, 0, 255};
    EXPECT_EQ(readPixel(*platform, 10, 12), inside);
    EXPECT_EQ(readPixel(*platform, 29, 41), inside);
    EXPECT_EQ(readPixel(*platform, 9, 12), outside);
    EXPECT_EQ(readPixel(*platform, 30, 41), outside);
    EXPECT_EQ(readPixel(*platform, 29, 42), outside);
}

// Two texels stretched over 40 pixels put their border at x = 20. With nearest sampling pixel 19
// is still black and pixel 20 already white.
TEST_F(SdlPlatformTest, SamplingIsSharedByTheTextureAndChangesScaling) {
    auto texture = row({{0, 0, 0, 255}, {255, 255, 255, 255}});
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->pixelWidth(), 2);
    ASSERT_EQ(texture->pixelHeight(), 1);

    texture->setSampling(Sampling::Nearest);
    EXPECT_EQ(texture->sampling(), Sampling::Nearest);
    platform->beginFrame(kBlack);
    platform->drawTexture(*texture, whole(*texture), {0, 0, 40, 10}, kWhite, BlendMode::Alpha);
    EXPECT_EQ(readPixel(*platform, 19, 5).r, 0) << "nearest keeps a hard edge";
    EXPECT_EQ(readPixel(*platform, 20, 5).r, 255);

    // The same texture object is drawn again, so a sampling mode fixed at creation or at the first
    // draw would fail here.
    texture->setSampling(Sampling::Linear);
    EXPECT_EQ(texture->sampling(), Sampling::Linear);
    platform->beginFrame(kBlack);
    platform->drawTexture(*texture, whole(*texture), {0, 0, 40, 10}, kWhite, BlendMode::Alpha);
    // Pixel 20 lies about midway between the two texel centres, so it should be a middle grey. The
    // bounds are wide because the exact value depends on the renderer's rounding.
    const int middle = readPixel(*platform, 20, 5).r;
    EXPECT_GT(middle, 40) << "linear blends the two texels";
    EXPECT_LT(middle, 215);
    EXPECT_LT(readPixel(*platform, 12, 5).r, middle) << "and the blend rises left to right";
}

// One sprite drawn over a cleared frame. The expected colour is compared by near(), so its alpha
// is not checked.
struct CopyCase {
    const char* name;
    Tint clear;
    Rgba texel;
    Tint tint;
    BlendMode blend;
    bool flipX, flipY;
    Rgba expectedTopLeft;
};

TEST_F(SdlPlatformTest, CopiesHonourTintBlendAndFlips) {
    // The expected colours follow from the blend. A red texel of alpha 128 over blue gives 255 x
    // 128/255 = 128 red and leaves 127 blue. Additive sums each channel: 100 red and (0, 100, 50)
    // give (100, 100, 50), while 200 + 100 stops at 255.
    const CopyCase cases[] = {
        {"tint colours white",
         kBlack,
         {255, 255, 255, 255},
         {1, 0, 0, 1},
         BlendMode::Alpha,
         false,
         false,
         {255, 0, 0, 255}},
        {"tint alpha fades",
         kBlack,
         {255, 255, 255, 255},
         {1, 1, 1, 0.5f},
         BlendMode::Alpha,
         false,
         false,
         {128, 128, 128, 255}},
        {"texel alpha blends",
         {0, 0, 1, 1},
         {255, 0, 0, 128},
         kWhite,
         BlendMode::Alpha,
         false,
         false,
         {128, 0, 127, 255}},
        {"additive adds",
         {100 / 255.f, 0, 0, 1},
         {0, 100, 50, 255},
         kWhite,
         BlendMode::Additive,
         false,
         false,
         {100, 100, 50, 255}},
        {"additive saturates",
         {200 / 255.f, 0, 0, 1},
         {100, 0, 0, 255},
         kWhite,
         BlendMode::Additive,
         false,
         false,
         {255, 0, 0, 255}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = solid(c.texel);
        platform->beginFrame(c.clear);
        platform->drawTexture(*texture, whole(*texture), {0, 0, 16, 16}, c.tint, c.blend, c.flipX, c.flipY);
        // Any pixel inside the 16 x 16 sprite would do, since it has one colour throughout.
        const Rgba got = readPixel(*platform, 4, 4);
        EXPECT_TRUE(near(got, c.expectedTopLeft, 2)) << got << " instead of " << c.expectedTopLeft;
    }

    // A 2 x 2 picture: red, green over blue, white.
    const std::uint8_t quad[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto picture = platform->createTexture(2, 2, quad);
    ASSERT_NE(picture, nullptr);
    // Each texel covers 8 x 8 pixels of the sprite; nearest sampling keeps the probe at 2,2 free
    // of its neighbours' colours.
    picture->setSampling(Sampling::Nearest);
    // Each row names the texel that must end up at the top left: green when mirrored sideways,
    // blue when mirrored top to bottom, white with both. Four distinct colours make a swapped pair
    // of flags visible.
    const std::array<std::tuple<bool, bool, Rgba>, 4> flips{{{false, false, {255, 0, 0, 255}},
                                                             {true, false, {0, 255, 0, 255}},
                                                             {false, true, {0, 0, 255, 255}},
                                                             {true, true, {255, 255, 255, 255}}}};
    for (const auto& [flipX, flipY, topLeft] : flips) {
        platform->beginFrame(kBlack);
        platform->drawTexture(*picture, whole(*picture), {0, 0, 16, 16}, kWhite, BlendMode::Alpha, flipX, flipY);
        EXPECT_EQ(readPixel(*platform, 2, 2), topLeft) << "flipX " << flipX << " flipY " << flipY;
    }
}

// The last call passes the same bytes with a valid size and succeeds, so the refusals before it
// come from the null pointer and the sizes.
TEST_F(SdlPlatformTest, CreateTextureRefusesMissingOrEmptyPixels) {
    const std::uint8_t one[] = {1, 2, 3, 4};
    EXPECT_EQ(platform->createTexture(1, 1, nullptr), nullptr);
    EXPECT_EQ(platform->createTexture(0, 1, one), nullptr);
    EXPECT_EQ(platform->createTexture(1, -3, one), nullptr);
    EXPECT_NE(platform->createTexture(1, 1, one), nullptr);
}

// Texture coordinates default to zero because they have no effect when no texture is given.
Vertex at(float x, float y, Tint colour, float u = 0, float v = 0) { return {x, y, u, v, colour}; }

TEST_F(SdlPlatformTest, TrianglesCarryVertexColourAndBlend) {
    const Tint green{0, 1, 0, 1};
    // Two triangles that share the edge from corner 1 to corner 2, for vertices listed top left,
    // top right, bottom left, bottom right.
    const int quad[] = {0, 1, 2, 2, 1, 3};

    const Vertex plain[] = {at(10, 10, green), at(30, 10, green), at(10, 30, green), at(30, 30, green)};
    // A null texture means plain vertex colours.
    platform->beginFrame(kBlack);
    platform->drawTriangles(nullptr, plain, 4, quad, 6, BlendMode::Alpha);
    EXPECT_EQ(readPixel(*platform, 20, 20), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(*platform, 35, 20), (Rgba{0, 0, 0, 255}));

    // Green added to the red clear gives yellow; ordinary blending of an opaque green would have
    // left no red.
    platform->beginFrame({1, 0, 0, 1});
    platform->drawTriangles(nullptr, plain, 4, quad, 6, BlendMode::Additive);
    EXPECT_EQ(readPixel(*platform, 20, 20), (Rgba{255, 255, 0, 255})) << "additive geometry adds to red";

    // A sprite's tint must not stay on the texture for the geometry drawn with it next.
    auto white = solid({255, 255, 255, 255});
    const Tint blue{0, 0, 1, 1};
    const Vertex textured[] = {at(10, 10, blue, 0, 0), at(30, 10, blue, 1, 0), at(10, 30, blue, 0, 1),
                               at(30, 30, blue, 1, 1)};
    platform->beginFrame(kBlack);
    // The sprite's tint is chosen to be noticed: if its red stayed on the texture, the blue
    // vertices would be multiplied by it and come out black.
    platform->drawTexture(*white, whole(*white), {40, 40, 8, 8}, {1, 0, 0, 0.5f}, BlendMode::Alpha);
    platform->drawTriangles(white.get(), textured, 4, quad, 6, BlendMode::Alpha);
    EXPECT_EQ(readPixel(*platform, 20, 20), (Rgba{0, 0, 255, 255}));

    // The fade comes from vertex alpha alone. The probe lies right beside the diagonal both
    // triangles share, so a pixel blended twice would show about 191 instead of 128.
    const Tint half{1, 1, 1, 0.5f};
    const Vertex faded[] = {at(10, 10, half), at(30, 10, half), at(10, 30, half), at(30, 30, half)};
    platform->beginFrame(kBlack);
    platform->drawTriangles(nullptr, faded, 4, quad, 6, BlendMode::Alpha);
    EXPECT_TRUE(near(readPixel(*platform, 20, 20), {128, 128, 128, 255}, 2)) << readPixel(*platform, 20, 20);

    // Indices beyond the vertices are refused as a whole, not read past the array.
    const int wild[] = {0, 1, 2, 2, 1, 4};
    // With four vertices the highest valid index is 3. The probe lies inside the first triangle,
    // whose indices are all valid, so black there proves that the good part of the list was not
    // drawn either.
    platform->beginFrame(kBlack);
    platform->drawTriangles(nullptr, plain, 4, wild, 6, BlendMode::Alpha);
    EXPECT_EQ(readPixel(*platform, 12, 12), (Rgba{0, 0, 0, 255}));
}

// One pixel to look at after drawing the outline: `closed` and `width` go to drawLines(), and
// `inked` says whether that pixel must be yellow or still black.
struct OutlineCase {
    const char* name;
    bool closed;
    float width;
    int x, y;
    bool inked;
};

TEST_F(SdlPlatformTest, OutlinesCloseAndThicken) {
    const Tint yellow{1, 1, 0, 1};
    // The corners go round the square, so edges join neighbours in the list and the closing edge
    // is the left side, from the last corner back to the first.
    const Vertex square[] = {at(10, 10, yellow), at(50, 10, yellow), at(50, 50, yellow), at(10, 50, yellow)};
    // A width of 4 is centred on the path: for the top edge at y = 10, rows 8 and 11 are inked and
    // row 14 is not. The pixel at 8,8 is reached by both edges only if their corner is filled out
    // square. With width 1 the row next to the path must stay black.
    const OutlineCase cases[] = {
        {"top edge", true, 4, 30, 10, true},
        {"thick reaches outward", true, 4, 30, 8, true},
        {"thick reaches inward", true, 4, 30, 11, true},
        {"closing edge", true, 4, 10, 30, true},
        {"square outer corner", true, 4, 8, 8, true},
        {"hollow middle", true, 4, 30, 30, false},
        {"beyond the width", true, 4, 30, 14, false},
        {"open path has no closing edge", false, 4, 10, 30, false},
        {"open path keeps its last edge", false, 4, 30, 50, true},
        {"hairline closing edge", true, 1, 10, 30, true},
        {"hairline is one pixel", true, 1, 30, 11, false},
        {"open hairline", false, 1, 10, 30, false},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform->beginFrame(kBlack);
        platform->drawLines(square, 4, c.closed, c.width);
        const Rgba got = readPixel(*platform, c.x, c.y);
        const Rgba expected = c.inked ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 0, 255};
        EXPECT_EQ(got, expected);
    }
}

TEST_F(SdlPlatformTest, ScreenshotIsAnOpaquePictureOfTheFrame) {
    auto white = solid({255, 255, 255, 255});
    platform->beginFrame({0, 0, 1, 1});
    // The left half becomes white blended at half strength over blue and the right half stays
    // plain blue, so the file has one blended and one untouched colour to give back.
    platform->drawTexture(*white, whole(*white), {0, 0, 32, 64}, {1, 1, 1, 0.5f}, BlendMode::Alpha);
    platform->endFrame();
    const Rgba blended = readPixel(*platform, 10, 10);
    const Rgba plain = readPixel(*platform, 50, 10);
    const std::string path = (folder / "shot.png").string();
    // The frame has already been ended, so the picture must still be readable after endFrame().
    ASSERT_TRUE(platform->saveScreenshot(path));

    auto shot = platform->loadTexture(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 64);
    EXPECT_EQ(shot->pixelHeight(), 64);
    // Drawn over red, any transparency left in the file would show.
    shot->setSampling(Sampling::Nearest);
    platform->beginFrame({1, 0, 0, 1});
    // Drawn at its own size, one texel to one pixel, so the colours must match exactly, without a
    // tolerance.
    platform->drawTexture(*shot, whole(*shot), {0, 0, 64, 64}, kWhite, BlendMode::Alpha);
    EXPECT_EQ(readPixel(*platform, 10, 10), blended);
    EXPECT_EQ(readPixel(*platform, 50, 10), plain);

    testing::internal::CaptureStderr();
    // The missing parent folder is not created; the save fails and says so in one line.
    EXPECT_FALSE(platform->saveScreenshot((folder / "no-such-folder" / "shot.png").string()));
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);
}

TEST_F(SdlPlatformTest, PictureThatCannotBeLoadedIsNullWithOneLineNamingIt) {
    const fs::path garbage = folder / "garbage.png";
    std::ofstream(garbage) << "not a picture at all";
    // Both ways of failing, no file and a file that is no picture, must look the same to the
    // caller: null, and one line that holds the path.
    for (const fs::path& path : {folder / "missing.png", garbage}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform->loadTexture(path.string()), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(said), 1) << said;
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    }
}

// A picture is decoded when first drawn, so a file cut short after its header loads with the
// size the header gives; drawn, it shows the magenta checker of a missing picture and says why
// once, naming the file.
TEST_F(SdlPlatformTest, PictureCutShortAfterItsHeaderShowsTheCheckerAndSaysSoOnce) {
    // In a PNG the signature and the header chunk take the first 33 bytes, so 200 bytes keep the
    // size intact while the picture data breaks off.
    std::ifstream in(std::string(CARD_RECALL_ASSETS_DIR) + "/back.png", std::ios::binary);
    std::string bytes(200, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Guards the test itself: a missing or shorter asset would otherwise look like a failure of
    // the loader.
    ASSERT_EQ(in.gcount(), 200);
    const fs::path cut = folder / "cut.png";
    std::ofstream(cut, std::ios::binary) << bytes;
    auto picture = platform->loadTexture(cut.string());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), 256);
    EXPECT_EQ(picture->pixelHeight(), 256);
    testing::internal::CaptureStderr();
    // Three draws at different sizes, each of which must show magenta at the top left; a failed
    // decode has to be remembered, or the message would come again with each draw.
    for (const PixelRect& at : {PixelRect{0, 0, 64, 64}, PixelRect{0, 0, 32, 32}, PixelRect{0, 0, 256, 256}}) {
        platform->beginFrame({0, 0, 1, 1});
        platform->drawTexture(*picture, whole(*picture), at, kWhite, BlendMode::Alpha);
        platform->endFrame();
        EXPECT_EQ(readPixel(*platform, 0, 0), (Rgba{255, 0, 255, 255})) << at.w << " wide";
    }
    // (libpng may add a line of its own.)
    const std::string said = testing::internal::GetCapturedStderr();
    // The lines cannot be counted here, as the decoder may print too. Instead the path is looked
    // for again after the first message, and must not be found.
    const std::string line = "cannot load picture " + cut.string();
    const std::size_t named = said.find(line);
    ASSERT_NE(named, std::string::npos) << said;
    EXPECT_EQ(said.find(cut.string(), named + line.size()), std::string::npos) << "said once: " << said;
}

// prepare() decodes a picture now rather than when it is first drawn: one prepared before its
// file went away still draws, where one left to its first draw shows the checker.
TEST_F(SdlPlatformTest, APreparedPictureIsDecodedBeforeItsFirstDraw) {
    const fs::path prepared = folder / "prepared.png";
    const fs::path left = folder / "left.png";
    for (const fs::path& copy : {prepared, left}) {
        fs::copy_file(std::string(CARD_RECALL_ASSETS_DIR) + "/back.png", copy);
    }
    // Both are loaded while their files exist, which reads only as much as the size needs. The
    // only difference between the two is the prepare() call on one of them.
    auto early = platform->loadTexture(prepared.string());
    auto late = platform->loadTexture(left.string());
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(early->prepare());
    // With both files gone, any decoding from here on must fail.
    fs::remove(prepared);
    fs::remove(left);
    testing::internal::CaptureStderr();
    const Rgba magenta{255, 0, 255, 255};
    for (const auto* picture : {early.get(), late.get()}) {
        platform->beginFrame({0, 0, 1, 1});
        platform->drawTexture(*picture, whole(*picture), PixelRect{0, 0, 256, 256}, kWhite, BlendMode::Alpha);
        platform->endFrame();
        // Compares two truth values: the pixel must be magenta for the late picture and must not
        // be for the prepared one.
        EXPECT_EQ(readPixel(*platform, 0, 0) == magenta, picture == late.get());
    }
    testing::internal::GetCapturedStderr();
}

// A picture decoded ahead, on another thread, draws as one decoded when drawn; fetching one that
// is not there says nothing, and loading it then fails as it always did.
TEST_F(SdlPlatformTest, PictureFetchedAheadDrawsTheSameAndAMissingOneFailsAsBefore) {
    const std::string background = std::string(CARD_RECALL_ASSETS_DIR) + "/game_background.png";
    // Loads and draws the background, with or without fetching it first, and returns a sample of
    // pixels. It uses EXPECT and a null check because ASSERT cannot be used in a function that
    // returns a value.
    auto drawn = [&](bool ahead) {
        if (ahead) {
            platform->prefetchPicture(background);
        }
        auto picture = platform->loadTexture(background);
        EXPECT_NE(picture, nullptr);
        std::vector<Rgba> pixels;
        if (picture != nullptr) {
            platform->beginFrame({0, 0, 0, 1});
            platform->drawTexture(*picture, whole(*picture), {0, 0, 64, 64}, kWhite, BlendMode::Alpha);
            platform->endFrame();
            for (int i = 0; i < 64; ++i) {
                // One pixel per column, with the row moving on by 7 and wrapping at 64: column 10
                // reads row 70 - 64 = 6. As 7 and 64 share no factor, each row is visited once
                // too.
                pixels.push_back(readPixel(*platform, i, (i * 7) % 64));
            }
        }
        return pixels;
    };
    // The plain picture is drawn first, so it cannot gain from anything fetched ahead.
    const std::vector<Rgba> plain = drawn(false);
    EXPECT_EQ(drawn(true), plain);

    const std::string missing = (folder / "missing.png").string();
    testing::internal::CaptureStderr();
    // Both calls fall inside the capture, so the single line allowed below is the one from
    // loadTexture(); a second from the fetch would fail the test.
    platform->prefetchPicture(missing);
    EXPECT_EQ(platform->loadTexture(missing), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(said), 1) << said;
}

TEST_F(SdlPlatformTest, TextureOutlivingThePlatformIsHarmless) {
    auto texture = solid({1, 2, 3, 255});
    // From here on the texture has no renderer behind it: setting the sampling must do no harm,
    // and the size must come from the texture itself.
    platform.reset();
    texture->setSampling(Sampling::Nearest);
    EXPECT_EQ(texture->pixelWidth(), 4);
    texture.reset();  // must not free what the renderer already freed (ASan would say so)
}

// The repository's font, or one the machine has; text tests skip without either.
std::string anyFont() {
    // The candidates are tried in order and the first regular file wins. The result is empty when
    // neither exists, which callers must check before drawing text.
    for (const std::string& candidate : {std::string(CARD_RECALL_ASSETS_DIR) + "/font/Bayday.ttf",
                                         std::string("/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf")}) {
        if (fs::is_regular_file(candidate)) {
            return candidate;
        }
    }
    return {};
}

TEST_F(SdlPlatformTest, TextHasPlausibleSizeAndOneLinePerBreak) {
    const std::string font = anyFont();
    if (font.empty()) {
        GTEST_SKIP() << "no TrueType font found (assets/font/Bayday.ttf or Quicksand)";
    }
    auto one = platform->renderText(font, 24, "Hello", TextAlign::Left);
    ASSERT_NE(one, nullptr);
    // Fonts differ between machines, so these are loose bounds around the size of 24 and not exact
    // measurements.
    EXPECT_GT(one->pixelWidth(), 24) << "five letters are wider than one em";
    EXPECT_LT(one->pixelWidth(), 24 * 5);
    EXPECT_GE(one->pixelHeight(), 20);
    EXPECT_LE(one->pixelHeight(), 48);

    auto two = platform->renderText(font, 24, "Hello\nHello", TextAlign::Left);
    ASSERT_NE(two, nullptr);
    EXPECT_GT(two->pixelHeight(), one->pixelHeight() * 3 / 2);
    EXPECT_LE(two->pixelWidth(), one->pixelWidth() + 2) << "no wrapping except at the break";

    // Same file, other size: a cache that looked only at the file would return the smaller
    // letters.
    auto large = platform->renderText(font, 48, "Hello", TextAlign::Left);
    ASSERT_NE(large, nullptr);
    EXPECT_GT(large->pixelHeight(), one->pixelHeight() * 3 / 2) << "a font is cached per size";

    EXPECT_EQ(platform->renderText(font, 24, "", TextAlign::Center), nullptr);
    EXPECT_EQ(platform->renderText(font, 0, "Hello", TextAlign::Center), nullptr);
}

// The same font and size are used in all four calls, and the order matters: Left is asked for
// again after Right and Center, so an alignment left behind on the cached font would be seen.
TEST_F(SdlPlatformTest, TextLinesFollowTheAlignmentOfEachCall) {
    const std::string font = anyFont();
    if (font.empty()) {
        GTEST_SKIP() << "no TrueType font found (assets/font/Bayday.ttf or Quicksand)";
    }
    // Where is the ink of the short first line: how far from the left and from the right?
    auto firstLineInk = [&](TextAlign align) {
        // The second line is four times as long, which gives the first one room to move. The small
        // size keeps the text within the 64 pixels of the surface.
        auto text = platform->renderText(font, 10, "W\nWWWW", align);
        EXPECT_NE(text, nullptr);
        if (text == nullptr) {
            return std::pair{0, 0};
        }
        EXPECT_LE(text->pixelWidth(), platform->pixelWidth()) << "the text must fit the surface to be read back";
        platform->beginFrame(kBlack);
        platform->drawTexture(*text, whole(*text), whole(*text), kWhite, BlendMode::Alpha);
        // These start values are outside the range, so the first inked pixel replaces both. If no
        // ink is found, both distances come out as the full width.
        int left = text->pixelWidth();
        int right = -1;
        // The upper half of a two-line picture holds the first line; the long second line would
        // hide the difference.
        for (int y = 0; y < text->pixelHeight() / 2; ++y) {
            for (int x = 0; x < text->pixelWidth(); ++x) {
                // The threshold skips the faintest edge pixels of the smoothed letters.
                if (readPixel(*platform, x, y).r > 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // The distances of the ink from the left and right edges; 0 means that it touches the
        // edge.
        return std::pair{left, text->pixelWidth() - 1 - right};
    };
    const auto [leftOfLeft, rightOfLeft] = firstLineInk(TextAlign::Left);
    const auto [leftOfRight, rightOfRight] = firstLineInk(TextAlign::Right);
    const auto [leftOfCenter, rightOfCenter] = firstLineInk(TextAlign::Center);
    const auto [leftAgain, rightAgain] = firstLineInk(TextAlign::Left);
    EXPECT_LT(leftOfLeft, rightOfLeft);
    EXPECT_GT(leftOfRight, rightOfRight);
    // Centring may be off by some pixels through rounding and the blank space around the letter
    // itself.
    EXPECT_NEAR(leftOfCenter, rightOfCenter, 3);
    EXPECT_EQ(leftAgain, leftOfLeft) << "the cached font must not keep the last alignment";
}

// The three calls differ in text and in size but share the file, so the failure must be remembered
// by file and not by font size.
TEST_F(SdlPlatformTest, MissingFontIsNullAndSaidOncePerFile) {
    const std::string missing = (folder / "missing.ttf").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform->renderText(missing, 24, "Hello", TextAlign::Left), nullptr);
    EXPECT_EQ(platform->renderText(missing, 24, "Again", TextAlign::Left), nullptr);
    EXPECT_EQ(platform->renderText(missing, 30, "Other size", TextAlign::Left), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(said), 1) << said;
    EXPECT_NE(said.find(missing), std::string::npos) << said;
}

TEST_F(SdlPlatformTest, UserFolderIsCreatedInsideTheDataHome) {
    const std::string made = platform->userDataFolder("tallowbay", "card-recall");
    ASSERT_FALSE(made.empty());
    // The returned path ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(made.back(), '/');
    EXPECT_TRUE(fs::is_directory(made));
    const char* home = std::getenv("XDG_DATA_HOME");
    // The test relies on the environment it runs in to set this variable; the assertion also keeps
    // a null pointer out of the rfind() below.
    ASSERT_NE(home, nullptr);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // path begins with the data home.
    EXPECT_EQ(made.rfind(home, 0), 0u) << made;

    // Each name must be a single folder name: "..", or one with a slash in it, could lead out of
    // the data home. The answer is an empty string.
    for (const auto& [organisation, application] :
         {std::pair{"..", "x"}, {"tallowbay", "../../escape"}, {"", "card-recall"}, {"a/b", "c"}}) {
        EXPECT_EQ(platform->userDataFolder(organisation, application), "") << organisation << " " << application;
    }
}

TEST_F(SdlPlatformTest, OnlyWebAddressesAreOpened) {
    // One example of each kind to refuse: other schemes, an address with no host, a space, a line
    // break and a plain path. No acceptable address is tried, so the test asks for nothing to be
    // opened.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://example.com",
                            "https://example.com/a b", "https://example.com/\n--help", "/usr/bin/xterm"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform->openUrl(url)) << url;
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace

namespace {

// A PNG signature and header claiming width x height: all a loader may look at before it decodes.
void writePngHeader(const fs::path& path, std::uint32_t width, std::uint32_t height) {
    // The length is given because the text contains zero bytes, and without it the string would
    // end at the first of them. The 16 bytes are the signature (8), the chunk length (4) and the
    // chunk name (4).
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
        // PNG stores numbers with the highest byte first: 16384 is 0x4000 and is written as 00 00
        // 40 00.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((side >> shift) & 0xff));
        }
    }
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');  // RGBA, 8 bits; a wrong CRC
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(SdlPlatformTest, APictureOverThePixelLimitIsRefusedAtLoadLikeAnUnreadableOne) {
    // The limit is taken from the engine, so the cases around it stay right if it changes.
    const int side = engine::backend::kLargestPictureSide;
    const struct {
        const char* name;
        std::uint32_t width;
        // The second case exceeds the limit by a single row. The strip has 65536 x 16 = 1,048,576
        // pixels, 256 times fewer than the square, and must be refused all the same.
        std::uint32_t height;
    } sizes[] = {{"square of 16384", 16384, 16384},
                 {"one row too many", static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side) + 1},
                 {"a long strip", 65536, 16}};
    for (const auto& size : sizes) {
        const fs::path path = folder / "huge.png";
        writePngHeader(path, size.width, size.height);
        testing::internal::CaptureStderr();
        // Fetching the picture ahead must neither get round the limit nor print a line of its own,
        // as only one line is allowed for both calls.
        platform->prefetchPicture(path.string());
        EXPECT_EQ(platform->loadTexture(path.string()), nullptr) << size.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(said), 1) << size.name << ": " << said;
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    }
    // This file also ends after its header, so it can load only because the size is judged before
    // any pixel is decoded.
    writePngHeader(folder / "limit.png", static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    auto atLimit = platform->loadTexture((folder / "limit.png").string());
    ASSERT_NE(atLimit, nullptr) << "a picture at the limit loads (and is decoded when drawn)";
    EXPECT_EQ(atLimit->pixelWidth(), side);
}

TEST_F(SdlPlatformTest, AScreenshotThatCannotBeWrittenWholeFailsWithOneLine) {
    auto white = solid({255, 255, 255, 255});
    platform->beginFrame({0, 0, 1, 1});
    platform->drawTexture(*white, whole(*white), {0, 0, 32, 64}, kWhite, BlendMode::Alpha);
    platform->endFrame();
    // /dev/full takes the open and refuses every write, as a full disk does.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform->saveScreenshot("/dev/full"));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(said), 1) << said;

    // A disk that fills part-way through the picture (a file size limit stands in for it):
    // nothing cut short is left behind to be taken for the frame.
    const fs::path shot = folder / "shot.png";
    std::vector<std::string> lines;  // not through a file: the limit would cut that short too
    // The sink keeps a reference to the local vector, so it has to be taken out again before the
    // vector is destroyed.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // Declared outside the block so that the result can be checked once the limit is lifted; it
    // starts as true so that only a reported failure passes.
    bool written = true;
    {
        // The limit lasts to the end of this block, so it covers the screenshot and not the checks
        // after it.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        written = platform->saveScreenshot(shot.string());
    }
    engine::setLogSink({});
    EXPECT_FALSE(written);
    EXPECT_EQ(lines.size(), 1u);
    // A false result is not enough: the partly written file must have been removed as well.
    EXPECT_FALSE(fs::exists(shot));
}

namespace {

// The environment variable as it was, put back when the test ends.
class SavedEnvironment {
public:
    // The value is copied, because the pointer from getenv may stop being valid once the variable
    // is changed. The name is kept as a pointer and must outlive the object, which string literals
    // do.
    explicit SavedEnvironment(const char* name) : mName(name) {
        if (const char* value = std::getenv(name)) {
            mValue = value;
        }
    }
    ~SavedEnvironment() {
        // A variable that was not set is removed again, not set to an empty value; that is why the
        // saved value is optional.
        if (mValue) {
            setenv(mName, mValue->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    // A copy would put the variable back a second time, possibly over a later change.
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    const char* mName;
    std::optional<std::string> mValue;
};

}  // namespace

TEST_F(SdlPlatformTest, AnEmptyOrRelativeDataHomeCountsAsUnset) {
    // Both variables are saved before either is changed, so the destructors put them back even
    // when an assertion ends the test early.
    const SavedEnvironment dataHome("XDG_DATA_HOME");
    const SavedEnvironment home("HOME");
    const fs::path user = folder / "home";
    fs::create_directories(user);
    // Pointing the home folder into the temporary folder makes the fallback visible and keeps the
    // user's real home out of the test.
    setenv("HOME", user.c_str(), 1);
    const fs::path before = fs::current_path();
    // A relative data home would be resolved against the working folder. Moving that folder here
    // means a folder made by mistake turns up where the checks below look for it.
    fs::current_path(folder);
    // An unusual name, so that a folder found at the root or in the working folder can only have
    // come from this test.
    constexpr const char* kOrganisation = "card-recall-data-home-test";
    for (const char* value : {"", "relative/share", "."}) {
        setenv("XDG_DATA_HOME", value, 1);
        const std::string made = platform->userDataFolder(kOrganisation, "app");
        // With "relative/share" the value must be ignored entirely, and the folder made under
        // .local/share in the home folder.
        EXPECT_EQ(made, (user / ".local/share" / kOrganisation / "app").string() + "/") << "'" << value << "'";
        EXPECT_FALSE(fs::exists(fs::path("/") / kOrganisation)) << "nothing at the file system's root";
        EXPECT_FALSE(fs::exists(folder / "relative")) << "nothing in the working folder";
        EXPECT_FALSE(fs::exists(folder / kOrganisation)) << "nothing in the working folder";
        std::error_code ignored;
        // If the check above failed, the stray folder is removed, so that the next value is judged
        // on its own.
        fs::remove_all(fs::path("/") / kOrganisation, ignored);
    }
    // The working folder is put back before TearDown() deletes the folder it was moved to.
    fs::current_path(before);
}

TEST_F(SdlPlatformTest, AUserFolderSomeoneElseOwnsOrCanWriteIsRefusedWithOneLine) {
    const SavedEnvironment dataHome("XDG_DATA_HOME");
    const bool root = ::geteuid() == 0;
    // Each refused case changes one thing from folders that would be accepted: the write
    // permission of the inner folder, that of the outer one, or the outer one's owner.
    const struct {
        const char* name;
        const char* organisationMode;  // the folder made for the organisation
        const char* applicationMode;   // and the application's inside it
        bool otherOwner;               // the organisation's folder belongs to another user
        bool used;
    } cases[] = {
        {"own folders", "0755", "0700", false, true},
        {"application folder writable by all", "0755", "0777", false, false},
        {"organisation folder writable by all", "0777", "0755", false, false},
        {"organisation folder of another user", "0755", "0755", true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (c.otherOwner && !root) {
            continue;  // only root can give a folder away
        }
        // Each case gets a data home of its own, so a message already given for one folder cannot
        // silence the next case.
        const fs::path share = folder / ("share-" + std::to_string(n++));
        fs::create_directories(share / "org" / "app");
        // The modes are octal text, so "0755" is read in base 8. They are set after creation
        // because the process's umask could take bits away while the folders are being made.
        fs::permissions(share / "org", static_cast<fs::perms>(std::stoi(c.organisationMode, nullptr, 8)));
        fs::permissions(share / "org" / "app", static_cast<fs::perms>(std::stoi(c.applicationMode, nullptr, 8)));
        if (c.otherOwner) {
            ASSERT_EQ(::chown((share / "org").c_str(), 65534, 65534), 0);
        }
        setenv("XDG_DATA_HOME", share.c_str(), 1);
        testing::internal::CaptureStderr();
        const std::string made = platform->userDataFolder("org", "app");
        // The second call must be refused again but in silence: the refusal holds for each call,
        // the message is given once.
        const std::string again = platform->userDataFolder("org", "app");
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.used) {
            EXPECT_EQ(made, (share / "org" / "app").string() + "/") << c.name;
            EXPECT_EQ(said, "") << c.name;
        } else {
            EXPECT_EQ(made, "") << c.name;
            EXPECT_EQ(again, "") << c.name;
            EXPECT_EQ(countLines(said), 1) << c.name << ": said once: " << said;
            // The message must contain the data home, so the user can tell which folder is meant.
            EXPECT_NE(said.find(share.string()), std::string::npos) << said;
        }
    }
}
