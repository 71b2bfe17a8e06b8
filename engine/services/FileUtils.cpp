#include "engine/services/FileUtils.h"

#include "engine/core/Identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

FileUtils* FileUtils::getInstance() {
    // Never destroyed: files may still be read from other singletons' destructors at exit.
    static FileUtils* instance = new FileUtils();
    return instance;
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
    if (root.back() == '/') {
        return root + relative;
    }
    return root + "/" + relative;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    struct stat info {};
    return !fullPath.empty() && fullPath.find('\0') == std::string::npos &&
           ::stat(fullPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> FileUtils::getFileData(const std::string& fullPath) const {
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
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0) {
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
