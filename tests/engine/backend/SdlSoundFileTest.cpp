// Sound files as the desktop mixer decodes them: the game's MP3 files into stereo at the device's
// rate, and files that are damaged, empty, of another kind or of an impossible rate into one log
// line and silence.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlMp3.h"
#include "engine/backend/sdl/SdlTesting.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as no bytes, so callers check the size before they use the
// result.
Bytes readAsset(const std::string& name) {
    std::ifstream in(std::string(CARD_RECALL_ASSETS_DIR) + "/mfx/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Lowest byte first: 44100 is 0xAC44, so two bytes of it go out as 0x44, 0xAC. At most four bytes
// may be asked for, since shifting a 32-bit value by 32 is undefined.
void putLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 16-bit PCM WAV file of silence at any rate, the header as a writer that trusted it would make.
Bytes wave(std::uint32_t rate, std::uint32_t frames) {
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36, then 2 bytes a frame. 1000 frames give 2036 in a file
    // of 2044 bytes.
    putLittleEndian(out, 36 + frames * 2, 4);
    for (char c : std::string("WAVEfmt ")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    putLittleEndian(out, 16, 4);
    // Format 1 is plain PCM, and the 1 after it is the channel count, so a frame is a single
    // 2-byte sample.
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, rate, 4);
    // Bytes per second, computed in 32 bits: 0xffffffff wraps to 0xfffffffe, while two gigahertz
    // still fits as 4000000000.
    putLittleEndian(out, rate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    for (char c : std::string("data")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    putLittleEndian(out, frames * 2, 4);
    out.resize(out.size() + frames * 2, 0);
    return out;
}

// Every MPEG-1 layer III frame header of the file made to claim the reserved sample rate.
Bytes withReservedRate(Bytes mp3) {
    for (std::size_t i = 0; i + 2 < mp3.size(); ++i) {
        // The mask leaves out the lowest bit, which tells whether a checksum follows, so both 0xfa
        // and 0xfb match. Bytes are scanned, not frames, so a matching pair inside sound data is
        // changed too.
        if (mp3[i] == 0xff && (mp3[i + 1] & 0xfe) == 0xfa) {
            // Bits 2 and 3 hold the rate index, and both set is the reserved value: 0x90 becomes
            // 0x9c.
            mp3[i + 2] |= 0x0c;
        }
    }
    return mp3;
}

// Gives each test a folder of its own and collects the lines logged while it runs, so that a test
// can count complaints.
class SdlSoundFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sdl-sound-file-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern is the folder's
        // path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        engine::setLogSink([this](const std::string& line) { said.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must go before the fixture does.
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (folder / name).string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path folder;
    std::vector<std::string> said;
};

TEST_F(SdlSoundFileTest, TheGamesEffectDecodesToStereoAtTheDeviceRate) {
    const Bytes mp3 = readAsset("presscard.mp3");
    ASSERT_FALSE(mp3.empty());
    engine::backend::PcmClip clip;
    std::string why;
    ASSERT_TRUE(engine::backend::decodeMp3(mp3, 44100, 44100 * 10, clip, why)) << why;
    // 96 kbit/s for 1567 bytes is about 0.13 s.
    EXPECT_GT(clip.frames(), 44100 / 20);
    // 0.13 s is about 5760 frames at 44100 Hz, well between the bounds of 2205 and 11025.
    EXPECT_LT(clip.frames(), 44100 / 4);
    int loud = 0;
    for (std::size_t i = 0; i < clip.frames(); ++i) {
        // Samples alternate left and right, so frame i lies at 2i and 2i + 1.
        ASSERT_EQ(clip.samples[2 * i], clip.samples[2 * i + 1]) << "a mono file sounds the same on both sides";
        loud += std::abs(clip.samples[2 * i]) > 1000 ? 1 : 0;
    }
    EXPECT_GT(loud, 100) << "the click is heard";

    EXPECT_FALSE(engine::backend::decodeMp3(mp3, 44100, 100, clip, why)) << "longer than an effect may be";
    EXPECT_FALSE(why.empty());
}

TEST_F(SdlSoundFileTest, MusicStreamsAndRewindsToTheSameFirstSamples) {
    std::string why;
    const std::string path = std::string(CARD_RECALL_ASSETS_DIR) + "/mfx/music.mp3";
    auto music = engine::backend::openMp3Music(path, 44100, why);
    ASSERT_NE(music, nullptr) << why;
    // read counts in frames and a stereo frame is two samples, so one second needs room for 88200.
    std::vector<std::int16_t> first(44100 * 2);
    ASSERT_EQ(music->read(first.data(), 44100), 44100u);
    ASSERT_TRUE(music->rewind());
    std::vector<std::int16_t> again(44100 * 2);
    ASSERT_EQ(music->read(again.data(), 44100), 44100u);
    EXPECT_EQ(first, again) << "a looped track starts again exactly where it started";
    // Two silent buffers would be equal as well, so silence is ruled out.
    EXPECT_NE(first, std::vector<std::int16_t>(first.size(), 0));
}

TEST_F(SdlSoundFileTest, BadFilesAreSaidOnceAndStaySilent) {
    const Bytes mp3 = readAsset("levelstart.mp3");
    // One case below takes the first 40 bytes, which must exist.
    ASSERT_GT(mp3.size(), 1000u);
    std::mt19937 random(21);
    Bytes noise(4000);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty.mp3", {}},
        {"noise.mp3", noise},
        {"text.mp3", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"cut-in-its-first-frame.mp3", Bytes(mp3.begin(), mp3.begin() + 40)},
        {"reserved-rate.mp3", withReservedRate(mp3)},
        {"zero-rate.wav", wave(0, 1000)},
        {"one-hertz.wav", wave(1, 100000)},  // more than a day of sound at the device's rate
        {"huge-rate.wav", wave(0xffffffffu, 1000)},
        {"two-gigahertz.wav", wave(2000000000u, 1000)},  // overflows SDL's converter
    };
    auto platform = engine::backend::createSdlPlatform();
    for (const auto& bad : cases) {
        const std::string path = write(bad.name, bad.bytes);
        said.clear();
        // Even a bad file yields a sound object. Playing it twice shows that the complaint,
        // whether made on loading or on playing, is not repeated.
        auto sound = platform->loadSound(path);
        ASSERT_NE(sound, nullptr) << bad.name;
        platform->playSound(*sound);
        platform->playSound(*sound);
        EXPECT_EQ(engine::backend::sdltesting::playingEffectCount(), 0) << bad.name;
        EXPECT_EQ(said.size(), 1u) << bad.name << ": a bad effect is said once";
        said.clear();
        EXPECT_FALSE(platform->playMusic(path, true)) << bad.name;
        EXPECT_FALSE(platform->isMusicPlaying()) << bad.name;
        EXPECT_EQ(said.size(), 1u) << bad.name;
    }
    // A FIFO in a sound's place, which nobody writes to: refused at once rather than waited on.
    const std::string fifo = (folder / "fifo.mp3").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A null sound is accepted here too; what counts is that nothing plays.
    if (auto fromFifo = platform->loadSound(fifo)) {
        platform->playSound(*fromFifo);
    }
    EXPECT_EQ(engine::backend::sdltesting::playingEffectCount(), 0);
    said.clear();
    // Run on another thread, so that an open stuck on the FIFO shows as a timeout instead of
    // hanging the test.
    auto music = std::async(std::launch::async, [&] { return platform->playMusic(fifo, true); });
    if (music.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the music waited on the FIFO";
        // A writer coming and going lets each waiting open go on, so the test ends.
        while (music.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // Without a reader this open fails at once because of O_NONBLOCK, so the loop itself
            // cannot get stuck and simply tries again.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
    }
    // get waits for the thread to end, so the log lines are read only after it has written them.
    EXPECT_FALSE(music.get());
    EXPECT_EQ(said.size(), 1u) << "said once";

    // Cut short, a file plays what it has.
    said.clear();
    const std::string half =
        write("half.mp3", Bytes(mp3.begin(), mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2)));
    auto sound = platform->loadSound(half);
    platform->playSound(*sound);
    EXPECT_EQ(engine::backend::sdltesting::playingEffectCount(), 1);
    EXPECT_TRUE(platform->playMusic(half, true));
    // The message is evaluated only when the check fails, that is when there is a first line to
    // show.
    EXPECT_TRUE(said.empty()) << said.front();
}

}  // namespace
