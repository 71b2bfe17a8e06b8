/*
 * Answers the engine's platform calls from memory: a texture is just a name and a size, a sound
 * just a path, and what was requested is kept in lists and counters for the test to read. The
 * test's own settings steer the answers, missing names making loads fail and given sizes replacing
 * the default of 64 by 64. Events wait in a queue and the clock stands still until the test moves
 * it. The draw list covers one frame, since beginFrame empties it, while the counters and the
 * other request lists keep growing.
 */
#include "support/engine/FakePlatform.h"

#include "engine/graphics/Label.h"
#include "engine/services/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

using engine::backend::BlendMode;
using engine::backend::Event;
using engine::backend::PixelRect;
using engine::backend::Sound;
using engine::backend::Texture;
using engine::backend::Tint;
using engine::backend::Vertex;

FakePlatform::FakeTexture::FakeTexture(std::string name, int width, int height)
    : mName(std::move(name)), mWidth(width), mHeight(height) {}

FakePlatform::FakePlatform() = default;

FakePlatform::~FakePlatform() {
    // A test that forgets to unregister must not leave the engine pointing at a dead platform.
    if (engine::currentPlatform() == this) {
        // Done only while this object is the current one, so that a platform registered after it
        // stays in place.
        engine::setCurrentPlatform(nullptr);
    }
}

void FakePlatform::setTextureSize(const std::string& name, int width, int height) {
    // A second call for a name replaces its size; textures already handed out keep the one they
    // were made with.
    mTextureSizes[name] = {width, height};
}

void FakePlatform::markMissing(const std::string& name) { mMissing.insert(name); }

void FakePlatform::pushEvent(const Event& event) { mEvents.push_back(event); }

// advanceTime goes through here as well, so a negative step changes nothing: at 5 seconds,
// advancing by -2 leaves 5.
void FakePlatform::setTime(double seconds) { mTime = std::max(mTime, seconds); }

void FakePlatform::advanceTime(double seconds) { setTime(mTime + seconds); }

bool FakePlatform::matches(const std::string& path, const std::string& name) const {
    if (path == name) {
        return true;
    }
    // The slash before the tail lets "card.png" match "assets/card.png" but not "postcard.png".
    // The size test must come first: it keeps the subtractions from wrapping below zero and
    // ensures that there is a character before the tail.
    return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

bool FakePlatform::isMissing(const std::string& path) const {
    // Each name is tried in turn, because a lookup in the set would find equal paths only and miss
    // those that match by their tail.
    return std::any_of(mMissing.begin(), mMissing.end(), [&](const std::string& name) { return matches(path, name); });
}

void FakePlatform::textPixelSize(const std::string& text, float pixelSize, int& width, int& height) {
    // The same estimate a label makes with no platform at all, in pixels.
    const engine::Size size = engine::Label::estimatedSize(text, pixelSize);
    // Rounded up so that no part of a pixel is cut off: five characters at 15 pixels are estimated
    // 37.5 wide and give 38.
    width = static_cast<int>(std::ceil(size.width));
    height = static_cast<int>(std::ceil(size.height));
}

bool FakePlatform::openSurface(const engine::backend::SurfaceConfig& config) {
    // A refused surface leaves the stored config alone, so the reported size and scale stay as
    // they were.
    if (mOpenSurfaceFails) {
        return false;
    }
    mConfig = config;
    return true;
}

std::unique_ptr<Texture> FakePlatform::loadTexture(const std::string& path) {
    // Listed before the check, so failed requests show here too; loadSound checks first and lists
    // only what it loaded.
    mTexturesLoaded.push_back(path);
    if (isMissing(path)) {
        return nullptr;
    }
    int width = 64;
    int height = 64;
    // The map is sorted by name and the first match wins, not the longest: with sizes for
    // "card.png" and "ui/card.png", the path "assets/ui/card.png" gets that of "card.png".
    for (const auto& [name, size] : mTextureSizes) {
        if (matches(path, name)) {
            width = size.first;
            height = size.second;
            break;
        }
    }
    return std::make_unique<FakeTexture>(path, width, height);
}

std::unique_ptr<Texture> FakePlatform::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        return nullptr;
    }
    // Counts accepted requests only. The pixels are neither read nor kept; just the size goes into
    // the texture.
    ++mTexturesCreated;
    return std::make_unique<FakeTexture>("<pixels>", width, height);
}

std::unique_ptr<Texture> FakePlatform::renderText(const std::string& fontPath, float pixelSize, const std::string& utf8,
                                                  engine::backend::TextAlign align) {
    mTextsRendered.push_back({fontPath, pixelSize, utf8, align});
    if (utf8.empty() || isMissing(fontPath)) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    textPixelSize(utf8, pixelSize, width, height);
    // At least one pixel each way, even where the estimate comes to zero.
    return std::make_unique<FakeTexture>("<text>", std::max(width, 1), std::max(height, 1));
}

void FakePlatform::beginFrame(const Tint& clearColor) {
    ++mFramesBegun;
    mClearColor = clearColor;
    // A test has to read draws() before the next frame begins. mDrawCalls is not reset, so the
    // calls of one frame are the difference between two readings.
    mDraws.clear();
}

// Copies the values once, so a later change of the real surface needs another call. openSurface
// writes the same config, and whichever runs last wins.
void FakePlatform::standInFor(const engine::backend::Platform& real) {
    mConfig.pixelWidth = real.pixelWidth();
    mConfig.pixelHeight = real.pixelHeight();
    mConfig.contentScale = real.contentScale();
}

void FakePlatform::drawTexture(const Texture& texture, const PixelRect& src, const PixelRect& dst, const Tint& tint,
                               BlendMode blend, bool flipX, bool flipY) {
    ++mDrawCalls;
    if (!mRecordingDraws) {
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Texture;
    // A borrowed pointer: it may be followed only while the texture's owner keeps it alive.
    record.texture = &texture;
    record.src = src;
    record.dst = dst;
    record.tint = tint;
    record.vertexCount = 4;
    record.blend = blend;
    record.flipX = flipX;
    record.flipY = flipY;
    mDraws.push_back(std::move(record));
}

void FakePlatform::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount, BlendMode blend) {
    ++mDrawCalls;
    if (!mRecordingDraws) {
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Triangles;
    record.texture = texture;
    // The arrays are copied so that the record does not depend on the caller's buffers. With a
    // null pointer the list stays empty while vertexCount still holds the number passed.
    if (vertices != nullptr && vertexCount > 0) {
        record.vertices.assign(vertices, vertices + vertexCount);
    }
    if (indices != nullptr && indexCount > 0) {
        record.indices.assign(indices, indices + indexCount);
    }
    record.vertexCount = vertexCount;
    record.blend = blend;
    mDraws.push_back(std::move(record));
}

void FakePlatform::drawTextureRects(const Texture& texture, const engine::backend::TintedRect* rects, int count,
                                    BlendMode blend) {
    // Without recording, the batch is counted here and no triangles are built just to be dropped.
    // With recording, the counting is left to drawTriangles, so adding one here as well would
    // count the batch twice.
    if (!mRecordingDraws) {
        ++mDrawCalls;
        return;
    }
    // Recorded as the triangles the engine's default makes of them.
    Platform::drawTextureRects(texture, rects, count, blend);
}

void FakePlatform::drawLines(const Vertex* points, int count, bool closed, float width) {
    ++mDrawCalls;
    if (!mRecordingDraws) {
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Lines;
    if (points != nullptr && count > 0) {
        record.vertices.assign(points, points + count);
    }
    record.vertexCount = count;
    record.closed = closed;
    record.lineWidth = width;
    mDraws.push_back(std::move(record));
}

bool FakePlatform::saveScreenshot(const std::string& path) {
    mScreenshots.push_back(path);
    return true;
}

std::unique_ptr<Sound> FakePlatform::loadSound(const std::string& path) {
    if (isMissing(path)) {
        return nullptr;
    }
    mSoundsLoaded.push_back(path);
    return std::make_unique<FakeSound>(path);
}

void FakePlatform::playSound(Sound& sound) {
    // Only sounds of this platform ever come back here.
    mSoundsPlayed.push_back(static_cast<FakeSound&>(sound).path());
}

bool FakePlatform::playMusic(const std::string& path, bool loop) {
    // A missing file leaves the music that is already on, its path and the count of starts
    // untouched.
    if (isMissing(path)) {
        return false;
    }
    mMusicPath = path;
    mMusicLoop = loop;
    mMusicState = MusicState::Playing;
    ++mMusicStarts;
    return true;
}

void FakePlatform::pauseMusic() {
    if (mMusicState == MusicState::Playing) {
        mMusicState = MusicState::Paused;
    }
}

void FakePlatform::resumeMusic() {
    // Only paused music resumes, so a call after stopMusic or before the first start stays without
    // effect.
    if (mMusicState == MusicState::Paused) {
        mMusicState = MusicState::Playing;
    }
}

bool FakePlatform::pollEvent(Event& event) {
    // Events come out oldest first; with none waiting, the caller's event is left unwritten.
    if (mEvents.empty()) {
        return false;
    }
    event = mEvents.front();
    mEvents.pop_front();
    return true;
}

std::string FakePlatform::userDataFolder(const std::string& organisation, const std::string& application) {
    const char* home = std::getenv("XDG_DATA_HOME");
    // There is no fallback folder: without the variable the answer is empty and nothing is created
    // on disk.
    if (!mUserDataAvailable || home == nullptr || *home == '\0') {
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(home) / organisation / application;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error, so repeated calls give the same answer.
    if (error) {
        return {};
    }
    return folder.string() + "/";
}

bool FakePlatform::openUrl(const std::string& url) {
    mUrlsOpened.push_back(url);
    return true;
}
