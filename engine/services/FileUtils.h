#pragma once
// Where the game's asset files live and how they are read. Every file the game opens (levels,
// pictures, sounds, the font, the strings file) is named relative to one assets root; a name
// that would lead outside that root, by its own ".." or absolute form or through a symbolic
// link inside the assets folder, is refused, so a path from a data file can never reach the
// rest of the disk. Every part of the engine that opens an asset, the backend's decoders
// included, opens what fullPathForFilename handed out: this is the one place that decides.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Trailing slashes are dropped. An empty root refuses every path.
    void setAssetsRoot(const std::string& dir);
    // When never set: "assets" beside the running executable, else
    // "<exe dir>/../share/<identity's share folder>/assets", the first that exists (the first when neither does).
    const std::string& getAssetsRoot() const;

    // root + "/" + relative with every symbolic link on the way resolved (an absolute path
    // with no links left in it). The empty string when relative is empty, absolute, has a ".."
    // segment, a NUL or a backslash, or when it resolves outside the resolved root, or through a
    // link that leads nowhere. A name that does not exist resolves as far as its folders do.
    std::string fullPathForFilename(const std::string& relative) const;

    // True for a regular file (or a link to one) that exists.
    bool isFileExist(const std::string& fullPath) const;
    // The whole file, byte for byte; nullopt when it is missing, unreadable or not a regular file.
    std::optional<std::string> getFileData(const std::string& fullPath) const;
    // The same, and nullopt too when the file is larger than maxBytes: a data file past its
    // size limit is never read into memory.
    std::optional<std::string> getFileData(const std::string& fullPath, std::size_t maxBytes) const;

    // Exposed for the fuzzers and the tests: the path checks of fullPathForFilename.
    static bool isSafeRelativePath(const std::string& relative);

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static FileUtils* sInstance;
    FileUtils() = default;
    static std::string defaultAssetsRoot();

    mutable std::optional<std::string> mAssetsRoot;
    // The root as last resolved, with links followed, and the root it was resolved from.
    mutable std::optional<std::pair<std::string, std::optional<std::filesystem::path>>> mResolvedRoot;
};

}  // namespace engine
