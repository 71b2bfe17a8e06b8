/*
 * Wraps small JavaScript snippets in C++ functions, so that callers deal in boxes, strings and
 * bools. Numbers from the page are brought into range here before the game uses them. Optional
 * hooks are looked up on the page's Module object at each call, so one that is absent is skipped.
 */
#include "PageBridge.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/backend/Backend.h"

// clang-format off
EM_JS(void, card_recall_mark, (const char* name), {
    performance.mark(UTF8ToString(name));
});
EM_JS(double, card_recall_pixels_per_point, (), {
    return Module.cardRecallPixelsPerPoint || window.devicePixelRatio || 1;
});
EM_JS(void, card_recall_reload, (), {
    location.reload();
});
// HEAP32 counts in four-byte steps, so the byte address is divided by 4: address 1024 is index
// 256. The order of the five values must match readPageFit, and the page must have set
// cardRecallFit before the call.
EM_JS(void, card_recall_read_fit, (int* out), {
    var fit = Module.cardRecallFit;
    HEAP32[out >> 2] = fit.areaW;
    HEAP32[(out >> 2) + 1] = fit.areaH;
    HEAP32[(out >> 2) + 2] = fit.layoutW;
    HEAP32[(out >> 2) + 3] = fit.layoutH;
    HEAP32[(out >> 2) + 4] = fit.serial;
});
EM_JS(void, card_recall_style_canvas, (int width, int height), {
    Module.canvas.style.width = width + "px";
    Module.canvas.style.height = height + "px";
});
EM_JS(void, card_recall_tell_page, (const char* hook, int value), {
    var f = Module[UTF8ToString(hook)];
    if (f) f(value);
});
EM_JS(int, card_recall_faces_ready, (), {
    return Module.cardRecallFacesReady ? 1 : 0;
});
EM_JS(void, card_recall_fetch_music, (const char* path), {
    if (Module.cardRecallFetchMusic) Module.cardRecallFetchMusic(UTF8ToString(path));
});
// The page's ?lang= when it has one, else the browser's languages, best first, as one list.
// Cut short: it is outside text, and a few tags are all the choice needs.
EM_JS(void, card_recall_language_wishes, (char* out, int size), {
    var params = new URLSearchParams(location.search);
    var wishes = params.has("lang") ? params.get("lang")
                                    : (navigator.languages || [navigator.language || ""]).join(",");
    stringToUTF8(String(wishes).slice(0, 200), out, size);
});
// clang-format on

namespace web {

// The area is raised to at least 1 first, because clamp needs an upper bound no lower than its
// lower one. A layout 500 wide in an area of 400 becomes 400.
PageFit readPageFit() {
    int values[5] = {};
    card_recall_read_fit(values);
    PageFit fit;
    fit.area = {std::max(1, values[0]), std::max(1, values[1])};
    fit.layout = {std::clamp(values[2], 1, fit.area.w), std::clamp(values[3], 1, fit.area.h)};
    fit.serial = values[4];
    return fit;
}

// The casts drop the fraction, so rounding cannot push the box past the area; a very thin one
// still keeps 1 point.
Box fitInto(const Box& content, const Box& area) {
    const engine::backend::PixelRect fit = engine::backend::fitSurface(area.w, area.h, content.w, content.h);
    return {std::max(1, static_cast<int>(fit.w)), std::max(1, static_cast<int>(fit.h))};
}

void styleCanvas(const Box& box) { card_recall_style_canvas(box.w, box.h); }

// The script cuts the list to 200 characters, so plain ASCII tags and the closing zero fit in 256
// bytes. Longer UTF-8 is cut at the buffer's size.
std::string languageWishes() {
    char wishes[256] = {};
    card_recall_language_wishes(wishes, sizeof wishes);
    return wishes;
}

double pixelsPerPoint() { return card_recall_pixels_per_point(); }

void tellPage(const char* hook, int value) { card_recall_tell_page(hook, value); }

void mark(const char* name) { card_recall_mark(name); }

bool facesReady() { return card_recall_faces_ready() != 0; }

void fetchMusic(const std::string& path) { card_recall_fetch_music(path.c_str()); }

void reload() { card_recall_reload(); }

}  // namespace web
