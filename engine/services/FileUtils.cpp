#include "engine/services/FileUtils.h"

#include "engine/core/Identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Whether path is root or below it, compared by whole components ("/a/bc" is not below "/a/b").
bool isWithin(const fs::path& path, const fs::path& root) {
    auto inPath = path.begin();
    for (const fs::path& part : root) {
        if (part.empty()) {
            continue;  // the empty last element of a root that ends in a separator
        }
        if (inPath == path.end() || *inPath != part) {
            return false;
        }
        ++inPath;
    }
    return true;
}

// path with every link on the way followed; the part that does not exist is appended as it is
// named. Nothing when that part starts with a link (one that leads nowhere, or round in a
// loop): where it would lead when opened cannot be known now.
std::optional<fs::path> resolveLinks(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    // The existing part has no links left, so only its last element, the one followed by the
    // missing rest, can be a link that resolving could not follow.
    for (fs::path existing = resolved; !existing.empty(); existing = existing.parent_path()) {
        struct stat info {};
        if (::lstat(existing.c_str(), &info) == 0) {
            return S_ISLNK(info.st_mode) ? std::nullopt : std::optional<fs::path>(resolved);
        }
        if (existing == existing.parent_path()) {
            break;
        }
    }
    return resolved;
}

}  // namespace

FileUtils* FileUtils::sInstance = nullptr;

FileUtils* FileUtils::getInstance() {
    // Outside an engine context never destroyed: files may still be read from other
    // singletons' destructors at exit.
    if (sInstance == nullptr) {
        sInstance = new FileUtils();
    }
    return sInstance;
}

void FileUtils::setAssetsRoot(const std::string& dir) {
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    mAssetsRoot = root;
}

const std::string& FileUtils::getAssetsRoot() const {
    if (!mAssetsRoot) {
        mAssetsRoot = defaultAssetsRoot();
    }
    return *mAssetsRoot;
}

std::string FileUtils::defaultAssetsRoot() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path exeDir = error ? std::filesystem::current_path(error) : exe.parent_path();
    const std::filesystem::path candidates[] = {
        exeDir / "assets",
        exeDir / ".." / "share" / identity().shareFolder / "assets",
    };
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_directory(candidate, error)) {
            return candidate.lexically_normal().string();
        }
    }
    return candidates[0].string();
}

bool FileUtils::isSafeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') {
        return false;
    }
    if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& relative) const {
    const std::string& root = getAssetsRoot();
    if (root.empty() || !isSafeRelativePath(relative)) {
        return {};
    }
    const std::string named = root.back() == '/' ? root + relative : root + "/" + relative;
    // By name the path is inside the root; a link on the way could still lead out of it, so
    // the decision is taken on where the path really leads, and that is what is handed out.
    // The root is resolved once per root set: every label asks for the font's path, and each
    // resolution is a look at every folder on the way.
    if (!mResolvedRoot || mResolvedRoot->first != root) {
        mResolvedRoot.emplace(root, resolveLinks(root));
    }
    const std::optional<fs::path>& resolvedRoot = mResolvedRoot->second;
    const std::optional<fs::path> resolved = resolveLinks(named);
    if (!resolvedRoot || !resolved || !isWithin(*resolved, *resolvedRoot)) {
        return {};
    }
    return resolved->string();
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    struct stat info {};
    return !fullPath.empty() && fullPath.find('\0') == std::string::npos && ::stat(fullPath.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

std::optional<std::string> FileUtils::getFileData(const std::string& fullPath) const {
    return getFileData(fullPath, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> FileUtils::getFileData(const std::string& fullPath, std::size_t maxBytes) const {
    if (fullPath.empty() || fullPath.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // O_NONBLOCK so that a FIFO put where a file was expected cannot hang the main loop; the
    // regular-file check below then refuses it.
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> data;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= maxBytes) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0) {
                if (static_cast<std::size_t>(count) > maxBytes - bytes.size()) {
                    break;  // grew past the limit while being read
                }
                bytes.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                data = std::move(bytes);
                break;
            } else if (errno != EINTR) {
                break;
            }
        }
    }
    ::close(fd);
    return data;
}

}  // namespace engine
