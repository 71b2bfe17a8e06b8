#include "WindowSize.h"

#include <algorithm>
#include <cmath>

#include "HostOptions.h"

namespace {

// size scaled down by the one factor that makes it fit within (width, height) of the room; a
// side of 0 in the room does not limit.
WindowSize shrunk(WindowSize size, double width, double height) {
    double scale = 1.0;
    if (width > 0.0) {
        scale = std::min(scale, width / size.width);
    }
    if (height > 0.0) {
        scale = std::min(scale, height / size.height);
    }
    if (scale >= 1.0) {
        return size;
    }
    return {std::max(static_cast<int>(std::floor(size.width * scale)), 1),
            std::max(static_cast<int>(std::floor(size.height * scale)), 1)};
}

}  // namespace

WindowSize firstWindowSize(const ScreenRoom& room) {
    return shrunk({kDefaultWindowWidth, kDefaultWindowHeight}, room.usable.width,
                  room.usable.height * kFirstWindowShare);
}

WindowSize shrinkToScreen(WindowSize remembered, const ScreenRoom& room) {
    if (remembered.width < 1 || remembered.height < 1) {
        return remembered;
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
