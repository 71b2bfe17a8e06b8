#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlUserFolder.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::backend {
namespace {

// Only web pages: a URL from a table of the game must never open a local file or hand an
// arbitrary scheme to whatever program claims it.
bool isWebUrl(const std::string& url) {
    std::string scheme;
    for (char c : url.substr(0, url.find(':'))) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0 ||
        url.size() <= scheme.size() + 3) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::unique_ptr<Platform> createSdlPlatform() { return std::make_unique<SdlPlatform>(); }

bool SdlPlatform::openSurface(const SurfaceConfig& config) {
    if (!mWindow.open(config)) {
        return false;
    }
    mDrawing.setFastPaths(config.softwareFastPaths);
    // Sound waits for the first frame from now on.
    const Uint32 audioOpened = SDL_RegisterEvents(1);
    mAudioOpenedEvent = audioOpened != static_cast<Uint32>(-1) ? audioOpened : 0;
    mAudio.surfaceOpened(mAudioOpenedEvent);
    return true;
}

void SdlPlatform::beginFrame(const Tint& clearColor) {
    mWindow.beginFrame();
    mDrawing.beginFrame(clearColor);
}

void SdlPlatform::endFrame() {
    mWindow.endFrame();
    mAudio.frameShown();
}

bool SdlPlatform::pollEvent(Event& event) {
    if ((mSubsystems.flags & SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_Event in;
    for (;;) {
        if (mWindow.takeRedraw()) {
            event = Event{};
            event.type = Event::Type::Redraw;
            return true;
        }
        if (mUrlOpener.takeFailure(monotonicSeconds())) {
            event = Event{};
            event.type = Event::Type::UrlNotOpened;
            return true;
        }
        if (SDL_PollEvent(&in) == 0) {
            return false;
        }
        if (mAudioOpenedEvent != 0 && in.type == mAudioOpenedEvent) {
            mAudio.finishOpening();
            continue;
        }
        if (mWindow.handleEvent(in)) {
            continue;
        }
        if (mEvents.translate(in, event)) {
            return true;
        }
    }
}

bool SdlPlatform::waitForEvent(double timeoutSeconds) {
    if ((mSubsystems.flags & SDL_INIT_EVENTS) == 0 || !(timeoutSeconds > 0.0)) {
        return false;
    }
    // An opener that may still give up is looked at now and then, so its failure shows at once.
    if (mUrlOpener.watching(monotonicSeconds())) {
        timeoutSeconds = std::min(timeoutSeconds, UrlOpener::kPollSeconds);
    }
    // Whole milliseconds, rounded up: waking a little late lets a due timer fire in that frame;
    // waking early would only make a frame with nothing to do.
    constexpr double kLongestTimedWait = 24.0 * 3600.0;
    if (timeoutSeconds >= kLongestTimedWait) {
        return SDL_WaitEvent(nullptr) == 1;
    }
    const int milliseconds = static_cast<int>(std::ceil(timeoutSeconds * 1000.0));
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

double SdlPlatform::monotonicSeconds() const { return sdlMonotonicSeconds(); }

std::string SdlPlatform::userDataFolder(const std::string& organisation, const std::string& application) {
    if (!isPlainName(organisation) || !isPlainName(application)) {
        return {};
    }
    return sdlUserFolder(organisation, application, mRefusedFolders);
}

bool SdlPlatform::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        engine::logf("refusing to open a link that is not a web address");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    return SDL_OpenURL(url.c_str()) == 0;
#else
    return mUrlOpener.open(url, monotonicSeconds());
#endif
}

}  // namespace engine::backend
