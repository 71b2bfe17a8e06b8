#pragma once
// The size the window opens at, chosen from what the command line asks, what was remembered
// and the screen it opens on: the first window fits a laptop's screen with its title bar and
// the game's bottom row in sight, and a window remembered from a larger screen (or larger than
// any screen: the store is a file anyone can edit) is shrunk to fit this one.

#include <optional>
#include <string>

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The part of the screen a window may take (without the desktop's panels) and the whole screen,
// in pixels; a side of 0 when it is not known.
struct ScreenRoom {
    WindowSize usable;
    WindowSize whole;
};

// The share of the usable height the first window takes at most: room for its title bar.
constexpr double kFirstWindowShare = 0.9;

// With nothing asked and nothing remembered: 480 x 800, or smaller with the same portrait shape
// when that is taller than 90 % of the usable height or wider than the usable width.
WindowSize firstWindowSize(const ScreenRoom& room);
// A remembered size, shrunk with its shape kept until it fits the usable screen; one that covers
// the whole screen is no window the player gave, and the first window's size is taken instead.
WindowSize shrinkToScreen(WindowSize remembered, const ScreenRoom& room);
// False with a message when --size asks for a window larger than the whole screen: no window
// manager shows more, and the game would draw (and hold) every pixel of it.
bool checkSizeFitsScreen(WindowSize asked, const ScreenRoom& room, std::string& error);
