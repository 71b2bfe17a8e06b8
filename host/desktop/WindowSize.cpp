#include "WindowSize.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "HostOptions.h"

namespace {

// size scaled down, its shape kept, until it fits within (width, height); a limit of 0 does not
// limit. Whole pixels, rounded down.
WindowSize shrunk(WindowSize size, int width, int height) {
    const std::int64_t w = width > 0 ? width : std::numeric_limits<int>::max();
    const std::int64_t h = height > 0 ? height : std::numeric_limits<int>::max();
    if (size.width <= w && size.height <= h) {
        return size;
    }
    if (size.width * h > size.height * w) {
        return {static_cast<int>(w), static_cast<int>(std::max<std::int64_t>(size.height * w / size.width, 1))};
    }
    return {static_cast<int>(std::max<std::int64_t>(size.width * h / size.height, 1)), static_cast<int>(h)};
}

}  // namespace

WindowSize firstWindowSize(const ScreenRoom& room) {
    return shrunk({kDefaultWindowWidth, kDefaultWindowHeight}, room.usable.width,
                  static_cast<int>(room.usable.height * kFirstWindowShare));
}

WindowSize shrinkToScreen(WindowSize remembered, const ScreenRoom& room) {
    if (remembered.width < 1 || remembered.height < 1) {
        return remembered;
    }
    // As large as the whole screen or larger: a full-screen size kept by mistake (earlier
    // versions did), or a hand-edited store. No window the player gave: the first one instead.
    if (room.whole.width > 0 && room.whole.height > 0 && remembered.width >= room.whole.width &&
        remembered.height >= room.whole.height) {
        return firstWindowSize(room);
    }
    return shrunk(remembered, room.usable.width, room.usable.height);
}

bool checkSizeFitsScreen(WindowSize asked, const ScreenRoom& room, std::string& error) {
    const bool tooWide = room.whole.width > 0 && asked.width > room.whole.width;
    const bool tooTall = room.whole.height > 0 && asked.height > room.whole.height;
    if (!tooWide && !tooTall) {
        return true;
    }
    error = "--size " + std::to_string(asked.width) + "x" + std::to_string(asked.height) +
            " is larger than the screen (" + std::to_string(room.whole.width) + "x" +
            std::to_string(room.whole.height) + ")";
    return false;
}
