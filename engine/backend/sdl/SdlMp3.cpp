/*
 * Decodes MP3 data with libmpg123, either a whole clip from memory or a music stream read piece by
 * piece from a file. Both ways create a decoder restricted to one output format, attach the input,
 * and check the first frame before any samples are taken; one shared loop then pulls the samples.
 * The library's functions sit in a table filled on first use, and the code that uses a handle
 * relies on that table being there, since no handle can exist without it.
 */
#include "engine/backend/sdl/SdlMp3.h"
#include "engine/core/LoadedLibrary.h"
#include "engine/core/Log.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>

namespace engine::backend {
namespace {

// The one major version libmpg123 has had since 2008.
constexpr const char* kLibrary = "libmpg123.so.0";

// The libmpg123 functions used here, typed from its own header so that a looked-up address is
// called with the right signature.
struct Mpg123 {
    decltype(&::mpg123_init) init;
    decltype(&::mpg123_new) create;
    decltype(&::mpg123_delete) destroy;
    decltype(&::mpg123_param) param;
    decltype(&::mpg123_format_none) formatNone;
    decltype(&::mpg123_format) format;
    decltype(&::mpg123_getformat) getFormat;
    decltype(&::mpg123_open) open;
    decltype(&::mpg123_open_handle) openHandle;
    decltype(&::mpg123_replace_reader_handle) replaceReaderHandle;
    decltype(&::mpg123_read) read;
    decltype(&::mpg123_seek) seek;
    decltype(&::mpg123_strerror) strerror;
    decltype(&::mpg123_plain_strerror) plainStrerror;
};

const Mpg123* openMpg123() {
    void* library = openLibraryForGood(kLibrary, "playing without sound");
    if (library == nullptr) {
        return nullptr;
    }
    // Filled in place and handed out only when every function was found and the library started; a
    // partly filled table stays private to this function.
    static Mpg123 table{};
    const bool all =
        findFunction(library, "mpg123_init", table.init) && findFunction(library, "mpg123_new", table.create) &&
        findFunction(library, "mpg123_delete", table.destroy) && findFunction(library, "mpg123_param", table.param) &&
        findFunction(library, "mpg123_format_none", table.formatNone) &&
        findFunction(library, "mpg123_format", table.format) &&
        findFunction(library, "mpg123_getformat", table.getFormat) &&
        findFunction(library, "mpg123_open", table.open) &&
        findFunction(library, "mpg123_open_handle", table.openHandle) &&
        findFunction(library, "mpg123_replace_reader_handle", table.replaceReaderHandle) &&
        findFunction(library, "mpg123_read", table.read) && findFunction(library, "mpg123_seek", table.seek) &&
        findFunction(library, "mpg123_strerror", table.strerror) &&
        findFunction(library, "mpg123_plain_strerror", table.plainStrerror);
    if (!all) {
        engine::logf("%s lacks a function the game uses, playing without sound", kLibrary);
        return nullptr;
    }
    // Needed before 1.27, harmless since.
    if (table.init() != MPG123_OK) {
        engine::logf("%s does not start, playing without sound", kLibrary);
        return nullptr;
    }
    return &table;
}

const Mpg123* mpg123() {
    // Initialised once even when several threads arrive together; a null result is kept, so the
    // opening is not tried again.
    static const Mpg123* const opened = openMpg123();
    return opened;
}

// A unique_ptr skips its deleter for null, and a real handle comes only from an opened library, so
// the table needs no check here.
struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123()->destroy(handle); }
};
using HandlePtr = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A decoder that gives only stereo signed 16-bit at `rate`, and says nothing itself.
HandlePtr newDecoder(long rate, std::string& why) {
    const Mpg123* lib = mpg123();
    if (lib == nullptr) {
        why = "no MP3 decoder";
        return nullptr;
    }
    int error = MPG123_OK;
    HandlePtr handle(lib->create(nullptr, &error));
    if (handle == nullptr) {
        why = lib->plainStrerror(error);
        return nullptr;
    }
    lib->param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // A new handle accepts many formats. Clearing them first and then allowing one forces the
    // library to convert to it; in the other order nothing would be left to decode into.
    if (lib->formatNone(handle.get()) != MPG123_OK ||
        lib->format(handle.get(), rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        why = lib->strerror(handle.get());
        return nullptr;
    }
    return handle;
}

// Finds the first frame and checks that it decodes into the format asked for: garbage fails
// here, within the library's resync limit, rather than on the audio thread.
bool startDecoding(mpg123_handle* handle, long rate, std::string& why) {
    long gotRate = 0;
    int channels = 0;
    int encoding = 0;
    // Asking for the format makes the library read ahead to the first frame, so input without one
    // is found out here.
    if (mpg123()->getFormat(handle, &gotRate, &channels, &encoding) != MPG123_OK) {
        why = std::string("no MP3 audio in it (") + mpg123()->strerror(handle) + ")";
        return false;
    }
    if (gotRate != rate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        why = "not decodable at the device's format";
        return false;
    }
    return true;
}

// Up to `frames` frames; `ended` once the track is over or does not decode further.
std::size_t readFrames(mpg123_handle* handle, std::int16_t* out, std::size_t frames, bool& ended, int& failure) {
    std::size_t filled = 0;
    // A new format, or a frame that makes no output, returns nothing: a few in a row are
    // normal, many are a track that decodes to nothing.
    int idle = 0;
    while (filled < frames && !ended) {
        std::size_t bytes = 0;
        // A stereo 16-bit frame is two samples or 4 bytes. With 300 of 1024 frames filled, this
        // writes from sample 600 on and asks for at most 2896 bytes.
        const int result = mpg123()->read(handle, out + filled * 2, (frames - filled) * 4, &bytes);
        // Counted before the result is judged, because the call that reports the end can still
        // deliver samples.
        filled += bytes / 4;
        const bool failed = result != MPG123_OK && result != MPG123_NEW_FORMAT && result != MPG123_DONE;
        if (failed) {
            failure = result;
        }
        // The 17th empty read within one call ends the track without setting a failure.
        ended = failed || result == MPG123_DONE || (bytes == 0 && ++idle > 16);
    }
    return filled;
}

// A read position over bytes that it does not own; they must outlast the decoding. The position
// stays between 0 and the size, which the subtraction in the read function depends on.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

mpg123_ssize_t readMemory(void* handle, void* buffer, std::size_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    // At the end this is 0, which the decoder takes as the end of the file.
    const std::size_t n = std::min(count, file->bytes.size() - file->at);
    std::copy_n(file->bytes.data() + file->at, n, static_cast<std::uint8_t*>(buffer));
    file->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const auto size = static_cast<off_t>(file->bytes.size());
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<off_t>(file->at);
    } else if (whence == SEEK_END) {
        base = size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    // Compared without adding first, so a huge offset cannot overflow. With 1000 bytes and the
    // position at 400, a relative seek of -400 reaches the start and 600 reaches the end, while
    // -401 or 601 fails and leaves the position alone.
    if (offset < -base || offset > size - base) {
        return -1;
    }
    file->at = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// Owns its decoder for the stream's whole life. Once ended, it gives no frames until a rewind
// succeeds.
class Mp3Music final : public MusicStream {
public:
    explicit Mp3Music(HandlePtr handle) : mHandle(std::move(handle)) {}

    std::size_t read(std::int16_t* out, std::size_t frames) override {
        int failure = MPG123_OK;
        // Fewer frames than asked for means that the track has ended. A decoding failure ends it
        // in the same way, and its code is not passed on.
        return mEnded ? 0 : readFrames(mHandle.get(), out, frames, mEnded, failure);
    }
    bool rewind() override {
        // A failed seek leaves the stream ended, so later reads give silence rather than touching
        // the decoder.
        mEnded = mpg123()->seek(mHandle.get(), 0, SEEK_SET) < 0;
        return !mEnded;
    }

private:
    HandlePtr mHandle;
    bool mEnded = false;
};

}  // namespace

bool mp3DecoderAvailable() { return mpg123() != nullptr; }

bool decodeMp3(std::span<const std::uint8_t> bytes, long rate, std::size_t mostFrames, PcmClip& into,
               std::string& why) {
    if (bytes.empty()) {
        why = "empty file";
        return false;
    }
    HandlePtr handle = newDecoder(rate, why);
    if (handle == nullptr) {
        return false;
    }
    MemoryFile file{bytes, 0};
    // The reader functions have to be in place before the handle is opened on the memory. There is
    // no cleanup function because the file object lives on this stack.
    if (mpg123()->replaceReaderHandle(handle.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123()->openHandle(handle.get(), &file) != MPG123_OK || !startDecoding(handle.get(), rate, why)) {
        // The format check writes its own reason; an empty one means that an earlier step failed
        // and the handle knows why. This relies on the caller passing in an empty string.
        if (why.empty()) {
            why = mpg123()->strerror(handle.get());
        }
        return false;
    }
    std::vector<std::int16_t> samples;
    bool ended = false;
    int failure = MPG123_OK;
    constexpr std::size_t kStep = 4096;
    while (!ended) {
        const std::size_t at = samples.size() / 2;
        if (at >= mostFrames) {
            why = "too long for an effect";
            return false;
        }
        // The last step is cut so that the buffer holds no more than the limit: with 10000 frames
        // allowed, the steps are 4096, 4096 and 1808. Each turn grows the buffer by a step and
        // then trims it to what was really decoded.
        const std::size_t step = std::min(kStep, mostFrames - at);
        samples.resize((at + step) * 2);
        const std::size_t got = readFrames(handle.get(), samples.data() + at * 2, step, ended, failure);
        samples.resize((at + got) * 2);
    }
    // A clip that breaks off midway is refused as a whole, although some samples were decoded.
    if (failure != MPG123_OK) {
        why = mpg123()->plainStrerror(failure);
        return false;
    }
    if (samples.empty()) {
        why = "no sound in it";
        return false;
    }
    samples.shrink_to_fit();
    // The caller's clip is written only here, so every failure leaves it as it was.
    into.samples = std::move(samples);
    return true;
}

std::unique_ptr<MusicStream> openMp3Music(const std::string& path, long rate, std::string& why) {
    HandlePtr handle = newDecoder(rate, why);
    if (handle == nullptr) {
        return nullptr;
    }
    // The decoder opens the path itself and reads it as the music plays, so the file stays in use
    // until the stream is destroyed.
    if (mpg123()->open(handle.get(), path.c_str()) != MPG123_OK || !startDecoding(handle.get(), rate, why)) {
        if (why.empty()) {
            why = mpg123()->strerror(handle.get());
        }
        return nullptr;
    }
    return std::make_unique<Mp3Music>(std::move(handle));
}

}  // namespace engine::backend
