#pragma once
// The game's side of the page's script (index.html): what the page measured, the hooks it
// offers, and the marks it sets. Each is one short call into the page's JavaScript.

#include <string>

namespace web {

// A box in points.
struct Box {
    int w = 0;
    int h = 0;
    bool operator==(const Box&) const = default;
};

// What the page's script measured: the area the game may draw in (the window less its
// safe-area insets, and less the hint beside a phone on its side), and the portrait shape the
// game would be laid out for now. The serial grows with every resize or turn.
struct PageFit {
    Box area;
    Box layout;
    int serial = 0;
};

PageFit readPageFit();
// The largest box of the content's proportions inside the area, in whole points.
Box fitInto(const Box& content, const Box& area);
// Gives the canvas that box in points (SDL does it itself only when a point has more than one
// pixel).
void styleCanvas(const Box& box);
// Pixels per point the page chose: the screen's, or 1 where WebGL is drawn by a software
// rasteriser, whose cost grows with every pixel.
double pixelsPerPoint();

// Calls the page's hook of that name with one number, when the page has that hook.
void tellPage(const char* hook, int value);
// A performance mark, for the benchmark and the test to wait for.
void mark(const char* name);
// True once the card faces' package is in, or could not be had.
bool facesReady();
// Asks the page to fetch the music into that path; the page calls card_recall_music_arrived.
void fetchMusic(const std::string& path);
void reload();
// The languages the player asks for, best first and comma-separated: the page's ?lang= when it
// has one (it overrides the browser's), else navigator.languages.
std::string languageWishes();

}  // namespace web
