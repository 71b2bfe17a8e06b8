// The desktop game's device: SDL's audio device with a callback that runs the game's own mixer.
// A callback rather than SDL_QueueAudio fed from the main loop: the main loop sleeps until the
// next event when the game is idle, and music must go on meanwhile; SDL's audio thread asks
// for each buffer when the device needs it, which no feeder of ours could time as well.
//
// The device is asked for 44.1 kHz stereo signed 16-bit, the rate of the game's files, and SDL
// converts to whatever the sound server wants, so the mixer has one format only. Effects decode
// once into it on their first play; music decodes a buffer at a time on the audio thread (the
// game's 480 KB track, 40 seconds long, would be 7 MiB of samples).

#include "engine/backend/sdl/SdlSoundDevice.h"
#include "engine/backend/sdl/SdlAudioMixer.h"
#include "engine/backend/sdl/SdlMp3.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine::backend {
namespace {

constexpr int kRate = 44100;
constexpr Uint16 kBufferFrames = 1024;
// Past these an effect file is some other file: refusing it keeps one wrong asset from costing
// hundreds of megabytes. Music in a WAV file is held whole too (tools and tests use it).
constexpr std::size_t kMostEffectFrames = 60 * static_cast<std::size_t>(kRate);
constexpr long kLargestEffectFile = 8 << 20;
// The rates a WAV file may have: past them it is damaged, not a recording.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

class MixerDevice;
std::mutex gOpenLock;
// Never destroyed: a sound that the game frees after the last static destructor has run still
// asks it whether a device plays it.
std::weak_ptr<MixerDevice>& gOpen = *new std::weak_ptr<MixerDevice>();

std::shared_ptr<MixerDevice> openedMixer() {
    const std::scoped_lock lock(gOpenLock);
    return gOpen.lock();
}

using FilePtr = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The file, opened for reading only when it is a regular file: a FIFO in a sound's place would
// block the thread that opens it for as long as nobody writes to it. Through stdio: the program
// has no iostreams, whose locale machinery would cost it some 400 KB of code.
FilePtr openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {nullptr, &std::fclose};
    }
    struct stat info {};
    std::FILE* file =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_SETFL, 0) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        ::close(fd);
    }
    return {file, &std::fclose};
}

// The whole file, or false with `why`.
bool readFile(const std::string& path, long largest, std::vector<std::uint8_t>& bytes, std::string& why) {
    const FilePtr file = openRegularFile(path);
    if (file == nullptr) {
        why = "cannot be opened as a file";
        return false;
    }
    const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (size < 0 || size > largest) {
        why = size < 0 ? "cannot be read" : "too large";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

bool isWave(std::span<const std::uint8_t> head) {
    return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
           std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

std::uint32_t littleEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void putLittleEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// SDL believes a chunk's stated size and allocates that much before it reads: a chunk that says
// it is longer than what the file has left is cut to what is there, so that a file cut short
// plays what it has and a lying header costs no more than the file's size.
void cutChunksToTheFile(std::vector<std::uint8_t>& bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::size_t room = bytes.size() - at - 8;
        std::uint32_t length = littleEndian32(bytes.data() + at + 4);
        if (length > room) {
            length = static_cast<std::uint32_t>(room);
            putLittleEndian32(bytes.data() + at + 4, length);
        }
        at += 8 + length + (length & 1);
    }
    putLittleEndian32(bytes.data() + 4, std::min<std::uint32_t>(littleEndian32(bytes.data() + 4),
                                                                static_cast<std::uint32_t>(bytes.size() - 8)));
}

// A WAV file through SDL's reader, converted to the mixer's format by an SDL_AudioStream.
bool decodeWave(std::vector<std::uint8_t>& bytes, PcmClip& into, std::string& why) {
    cutChunksToTheFile(bytes);
    SDL_AudioSpec layout{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &layout, &buffer,
                       &length) == nullptr) {
        why = SDL_GetError();
        return false;
    }
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> wave(buffer, &SDL_FreeWAV);
    const auto frameBytes = static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(layout.format) / 8) * layout.channels;
    if (frameBytes == 0) {
        why = "no samples";
        return false;
    }
    // SDL reads any rate up to INT_MAX, but its converter overflows its own buffer sizes far
    // below that.
    if (layout.freq < kLowestRate || layout.freq > kHighestRate) {
        why = "a sample rate of " + std::to_string(layout.freq) + " Hz";
        return false;
    }
    const std::uint64_t frames = length / frameBytes;
    if (frames * kRate / static_cast<std::uint64_t>(layout.freq) > kMostEffectFrames) {
        why = "too long for an effect";
        return false;
    }
    const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(layout.format, layout.channels, layout.freq, AUDIO_S16SYS, 2, kRate), &SDL_FreeAudioStream);
    if (stream == nullptr || SDL_AudioStreamPut(stream.get(), buffer, static_cast<int>(length)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        why = SDL_GetError();
        return false;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())) / 2);
    const int got = SDL_AudioStreamGet(stream.get(), samples.data(), static_cast<int>(samples.size() * 2));
    if (got < 0) {
        why = SDL_GetError();
        return false;
    }
    samples.resize(static_cast<std::size_t>(got) / 4 * 2);
    if (samples.empty()) {
        why = "no samples";
        return false;
    }
    into.samples = std::move(samples);
    return true;
}

bool decodeClip(const std::string& path, PcmClip& into, std::string& why) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, kLargestEffectFile, bytes, why)) {
        return false;
    }
    return isWave(bytes) ? decodeWave(bytes, into, why) : decodeMp3(bytes, kRate, kMostEffectFrames, into, why);
}

// A track decoded whole, played from memory.
class ClipMusic final : public MusicStream {
public:
    explicit ClipMusic(PcmClip clip) : mClip(std::move(clip)) {}
    std::size_t read(std::int16_t* out, std::size_t frames) override {
        const std::size_t count = std::min(frames, mClip.frames() - mFrame);
        std::copy_n(mClip.samples.data() + mFrame * 2, count * 2, out);
        mFrame += count;
        return count;
    }
    bool rewind() override {
        mFrame = 0;
        return true;
    }

private:
    PcmClip mClip;
    std::size_t mFrame = 0;
};

std::unique_ptr<MusicStream> openMusic(const std::string& path, std::string& why) {
    std::uint8_t head[12] = {};
    {
        const FilePtr file = openRegularFile(path);
        if (file == nullptr) {
            why = "no such file";
            return nullptr;
        }
        if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) {
            std::fill(std::begin(head), std::end(head), 0);
        }
    }
    if (!isWave(head)) {
        return openMp3Music(path, kRate, why);
    }
    PcmClip clip;
    if (!decodeClip(path, clip, why)) {
        return nullptr;
    }
    return std::make_unique<ClipMusic>(std::move(clip));
}

class MixedSound final : public DecodedSound {
public:
    explicit MixedSound(PcmClip clip) : mClip(std::move(clip)) {}
    ~MixedSound() override;
    const PcmClip& clip() const { return mClip; }

private:
    PcmClip mClip;
};

class MixerDevice final : public SoundDevice {
public:
    MixerDevice() = default;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice() override {
        if (mId != 0) {
            // Waits for a callback that is running: nothing mixes after this.
            SDL_CloseAudioDevice(mId);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // Starts SDL's audio and the device; false, said once, when there is none.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::logf("no audio, playing without sound: %s", SDL_GetError());
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kBufferFrames;
        wanted.callback = &MixerDevice::fill;
        wanted.userdata = &mMixer;
        SDL_AudioSpec got{};
        mId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (mId == 0) {
            engine::logf("no audio device, playing without sound: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Opens the decoder here, on the thread that opens the device, rather than on the first
        // effect's play.
        mp3DecoderAvailable();
        SDL_PauseAudioDevice(mId, 0);
        return true;
    }

    AudioMixer& mixer() { return mMixer; }

    std::unique_ptr<DecodedSound> decode(const std::string& path) override {
        PcmClip clip;
        std::string why;
        if (!decodeClip(path, clip, why)) {
            engine::logf("cannot decode sound %s: %s", path.c_str(), why.c_str());
            return nullptr;
        }
        return std::make_unique<MixedSound>(std::move(clip));
    }
    void play(const DecodedSound& sound) override { mMixer.play(static_cast<const MixedSound&>(sound).clip()); }

    bool startMusic(const std::string& path, bool loop) override {
        mMixer.stopMusic();
        std::string why;
        std::unique_ptr<MusicStream> stream = openMusic(path, why);
        if (stream == nullptr) {
            engine::logf("cannot play music %s: %s", path.c_str(), why.c_str());
            return false;
        }
        mMixer.startMusic(std::move(stream), loop);
        return true;
    }
    void stopMusic() override { mMixer.stopMusic(); }
    void pauseMusic() override { mMixer.pauseMusic(); }
    void resumeMusic() override { mMixer.resumeMusic(); }
    bool musicStarted() const override { return mMixer.musicState().playing; }
    bool musicPaused() const override { return mMixer.musicState().paused; }
    int playingEffects() const override { return mMixer.playingClips(); }

private:
    static void SDLCALL fill(void* mixer, Uint8* stream, int bytes) {
        static_cast<AudioMixer*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(bytes) / 4);
    }

    AudioMixer mMixer;
    SDL_AudioDeviceID mId = 0;
};

MixedSound::~MixedSound() {
    // Whichever device plays it now: the one it was decoded on may have closed and another opened.
    if (std::shared_ptr<MixerDevice> device = openedMixer()) {
        device->mixer().stopClip(mClip);
    }
}

}  // namespace

std::shared_ptr<SoundDevice> openSoundDevice() {
    const std::scoped_lock lock(gOpenLock);
    if (std::shared_ptr<MixerDevice> open = gOpen.lock()) {
        return open;
    }
    auto device = std::make_shared<MixerDevice>();
    if (!device->open()) {
        return nullptr;
    }
    gOpen = device;
    return device;
}

std::shared_ptr<SoundDevice> openedSoundDevice() { return openedMixer(); }

}  // namespace engine::backend
