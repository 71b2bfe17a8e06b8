#pragma once
// Lays out and draws a text in one font: lines broken at '\n' only (the engine places its own
// line breaks), each aligned left, centred or right in the width of the longest, glyphs joined
// into the font's ligatures and kerned by its pair kerning. The picture is white, its alpha the
// glyphs' coverage, as tall as the lines and as wide as the widest.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlHandles.h"

#include <string_view>

namespace engine::backend {

// The text as an ARGB8888 surface; null for an empty text, or one whose surface cannot be made.
SdlSurfacePtr renderTextSurface(SdlFont& font, std::string_view utf8, TextAlign align);

}  // namespace engine::backend
