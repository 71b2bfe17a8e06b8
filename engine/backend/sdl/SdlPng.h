#pragma once
// Pictures in and out of files without SDL_image on the desktop: PNG files, which are all the
// game ships, are decoded and encoded with libpng itself, and SDL_image, with the decoders of
// every other format behind it (TIFF, JPEG, WebP and theirs), is opened only for a picture of
// another kind. In a browser, where SDL_image is linked in, it does all of it.

#include "engine/backend/sdl/SdlHandles.h"

#include <optional>
#include <string>

namespace engine::backend {

// The picture in a file as a 32-bit surface with alpha (a PNG as RGBA32, as SDL_image gives
// it); null with the reason in `error` when it cannot be read.
SdlSurfacePtr loadPicture(const std::string& path, std::string& error);

// The picture as the bytes of an opaque PNG file; nothing when it cannot be encoded.
std::optional<std::string> encodeOpaquePng(SDL_Surface* picture);

}  // namespace engine::backend
