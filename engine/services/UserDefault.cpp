#include "engine/services/UserDefault.h"

#include "engine/core/Identity.h"
#include "engine/core/Log.h"

#include "engine/backend/Backend.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

// The first line: the application's store name and the format version. An application that
// names none gets a neutral one.
std::string storeHeader() {
    const std::string& name = identity().storeHeader;
    return (name.empty() ? std::string("store") : name) + " 1\n";
}
constexpr std::string_view kFooter = "end\n";

bool needsHexEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (needsHexEscape(byte)) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (needsHexEscape(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            i += 1;
            continue;
        }
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = hexDigit(text[i + 2]);
            const int low = hexDigit(text[i + 3]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 3;
            continue;
        }
        return std::nullopt;
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace

UserDefault::UserDefault(std::string filePath) : mFilePath(std::move(filePath)) {}

UserDefault* UserDefault::sInstance = nullptr;

UserDefault* UserDefault::getInstance() {
    // Outside an engine context never destroyed: the game flushes each change at once, and
    // nothing is torn down at exit.
    if (sInstance == nullptr) {
        std::string path;
        if (backend::Platform* platform = currentPlatform()) {
            const std::string folder = platform->userDataFolder(identity().organisation, identity().application);
            if (!folder.empty()) {
                path = folder + (folder.back() == '/' ? "" : "/") + "UserDefault.store";
            }
        }
        sInstance = new UserDefault(std::move(path));
    }
    return sInstance;
}

std::optional<UserDefault::Entries> UserDefault::parseStore(std::string_view bytes) {
    const std::string header = storeHeader();
    if (bytes.substr(0, header.size()) != header) {
        return std::nullopt;
    }
    bytes.remove_prefix(header.size());
    Entries entries;
    for (;;) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            return std::nullopt;  // cut short: no footer
        }
        const std::string_view line = bytes.substr(0, newline + 1);
        bytes.remove_prefix(newline + 1);
        if (line == kFooter) {
            break;
        }
        const std::string_view body = line.substr(0, newline);
        const std::size_t tab = body.find('\t');
        if (tab == std::string_view::npos) {
            return std::nullopt;
        }
        auto key = unescape(body.substr(0, tab));
        auto value = unescape(body.substr(tab + 1));
        if (!key || !value || !entries.emplace(std::move(*key), std::move(*value)).second) {
            return std::nullopt;  // a second tab, a bad escape or a repeated key
        }
    }
    if (!bytes.empty()) {
        return std::nullopt;
    }
    return entries;
}

std::string UserDefault::serializeStore(const Entries& entries) {
    std::string out = storeHeader();
    for (const auto& [key, value] : entries) {
        appendEscaped(out, key);
        out += '\t';
        appendEscaped(out, value);
        out += '\n';
    }
    out += kFooter;
    return out;
}

void UserDefault::load() {
    if (mLoaded) {
        return;
    }
    mLoaded = true;
    if (mFilePath.empty() || !pathExists(mFilePath)) {
        return;
    }
    // Never more than the cap: a store too large to be ours is set aside like a damaged one.
    const std::optional<std::string> bytes = FileUtils::getInstance()->getFileData(mFilePath, kMaxFileBytes);
    std::optional<Entries> entries;
    if (bytes) {
        entries = parseStore(*bytes);
    }
    if (entries) {
        mEntries = std::move(*entries);
        mSaved = true;
        return;
    }
    mBlocked = !moveAside(&mEntries);
}

bool UserDefault::moveAside(Entries* adopt) {
    // Under the folder's lock, so that a store another copy of the game has just written in its
    // place is never the one moved aside.
    const AtomicFile::Lock lock = AtomicFile::lockFolderOf(mFilePath);
    if (!lock) {
        logf("the store %s cannot be read and its folder cannot be locked; it is left in place", mFilePath.c_str());
        return false;
    }
    if (!pathExists(mFilePath)) {
        return true;
    }
    if (const std::optional<std::string> bytes = FileUtils::getInstance()->getFileData(mFilePath, kMaxFileBytes)) {
        if (std::optional<Entries> entries = parseStore(*bytes)) {
            if (adopt != nullptr) {
                *adopt = std::move(*entries);
                mSaved = true;
            }
            return true;
        }
    }
    // As "<store>.corrupt-<n>" after the newest set aside before, which is never replaced.
    const std::string target = AtomicFile::setAside(lock, mFilePath);
    if (!target.empty()) {
        logf("the store %s could not be read; it was moved aside to %s", mFilePath.c_str(), target.c_str());
        return true;
    }
    logf("the store %s cannot be read and could not be moved aside; it is left in place", mFilePath.c_str());
    return false;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& fallback) {
    load();
    if (key == nullptr) {
        return fallback;
    }
    const auto found = mEntries.find(key);
    return found == mEntries.end() ? fallback : found->second;
}

bool UserDefault::getBoolForKey(const char* key, bool fallback) {
    const std::string text = getStringForKey(key);
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return fallback;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    load();
    if (key == nullptr) {
        return;
    }
    auto [entry, added] = mEntries.try_emplace(key, value);
    if (added || entry->second != value) {
        entry->second = value;
        mSaved = false;
    }
}

void UserDefault::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }

bool UserDefault::flush() {
    load();
    if (mFilePath.empty()) {
        return false;
    }
    if (mBlocked) {
        // An unreadable store that could not be moved aside the first time: try once more
        // before refusing to write over it.
        if (pathExists(mFilePath) && !moveAside(nullptr)) {
            return false;
        }
        mBlocked = false;
    }
    // Nothing new since the file was read or written: it already holds every entry, and
    // writing it again would only cost a sync (a start-up flushes every time).
    if (mSaved && pathExists(mFilePath)) {
        return true;
    }
    if (mHeld) {
        mOwed = true;
        return true;
    }
    mSaved = AtomicFile::write(mFilePath, serializeStore(mEntries));
    return mSaved;
}

bool UserDefault::releaseWrites() {
    mHeld = false;
    return !std::exchange(mOwed, false) || flush();
}

}  // namespace engine
