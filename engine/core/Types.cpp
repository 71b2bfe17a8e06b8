/*
 * Writes the engine's value types to a stream as readable text, each operator returning the stream
 * so that output can be chained.
 */
#include "engine/core/Types.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << " x " << s.height; }
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
// A stream prints bytes as characters: without the casts to int, 65 would appear as A.
std::ostream& operator<<(std::ostream& os, const ColorRGB& c) {
    return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
std::ostream& operator<<(std::ostream& os, const ColorRGBA& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
