#pragma once
// The player's persistent key-value store: strings and booleans kept in one text file in the
// per-user folder. Changes live in memory until flush, which replaces the file through
// AtomicFile, so neither a crash nor a second copy of the game flushing at the same moment
// leaves anything but a whole store. A store that cannot be read is moved aside (with one log
// line naming both files) rather than overwritten, so nothing the player had is silently
// destroyed.
//
// File format (version 1): the line "<store header> 1" (the application's identity names the
// header), then one line per entry, the escaped
// key, a tab and the escaped value, then the line "end". Escapes: "\\" for a backslash and "\xHH"
// (lower-case hex) for every byte below 0x20 and 0x7f, so tabs and newlines only ever separate.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class UserDefault {
public:
    using Entries = std::map<std::string, std::string>;

    // The largest file read as a store. The game's stores hold a few short entries (well under
    // a kilobyte); anything larger is not one of them and is set aside unread, like a damaged
    // one, without ever being loaded into memory.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // A store kept in filePath; an empty path keeps it in memory only. The file is read on first use.
    explicit UserDefault(std::string filePath);

    // The application's store: "UserDefault.store" in the platform's per-user folder for the
    // organisation and application of the identity, decided on the first call; memory only when
    // there is no platform or folder.
    static UserDefault* getInstance();

    std::string getStringForKey(const char* key, const std::string& fallback = "");
    // "true" and "false" as stored by setBoolForKey; any other text, or no entry, gives fallback.
    bool getBoolForKey(const char* key, bool fallback = false);
    void setStringForKey(const char* key, const std::string& value);
    void setBoolForKey(const char* key, bool value);

    // Writes every entry to the file (nothing, when the file already holds them all: nothing was
    // set since it was read or written). False when the store is memory only, when the file
    // could not be written, or when an unreadable store could not be moved out of the way.
    [[nodiscard]] bool flush();

    // While writes are held, a flush that would write only notes that the file is owed a write,
    // and says true; releasing the hold writes what is owed and says how that went. A host
    // holds them while its first frame is made: on a first start the store's defaults would
    // otherwise wait for the disk's sync before the player sees anything. Whoever holds them
    // must release them on every way out.
    void holdWrites() { mHeld = true; }
    [[nodiscard]] bool releaseWrites();

    const std::string& getFilePath() const { return mFilePath; }

    // The pure reader and writer of the file format. parseStore refuses (nullopt) anything that
    // serializeStore could not have written, truncated files included.
    [[nodiscard]] static std::optional<Entries> parseStore(std::string_view bytes);
    static std::string serializeStore(const Entries& entries);

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static UserDefault* sInstance;
    void load();
    // Sets an unreadable store aside, unless another writer has replaced it with a readable one
    // meanwhile (whose entries then go to adopt, when given). False when it stays in the way.
    bool moveAside(Entries* adopt);

    std::string mFilePath;
    Entries mEntries;
    bool mLoaded = false;
    // The file holds exactly mEntries: read from it, or written since, with no change after.
    bool mSaved = false;
    // Set when an unreadable store is still where the store goes: flushing would destroy it.
    bool mBlocked = false;
    bool mHeld = false;
    bool mOwed = false;  // a flush came while writes were held
};

}  // namespace engine
