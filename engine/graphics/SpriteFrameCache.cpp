/*
 * Turns a sprite sheet's plist into SpriteFrames kept by name. A sheet passes through stages: file
 * bytes, XML tree, a plain list of pixel rectangles, then the picture and the frames made from it.
 * The shared map is touched only after the whole list has parsed, so a failure in an earlier stage
 * leaves just the call count changed. Picture and scale factor both come from TextureCache, and
 * the factor must be set before a sheet is added, because rectangles are converted to points once,
 * at that moment.
 */
#include "engine/graphics/SpriteFrameCache.h"

#include "engine/services/LibXml.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// Sheet descriptions are small; anything larger is not one.
constexpr std::size_t kMaxSheetBytes = 4u << 20;

// Deleter for the unique_ptr that owns a parsed document, so each early return frees the whole
// tree.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { libXml()->freeDoc(doc); }  // made only once the library is there
};

// One sheet entry still in texture pixels. The name is a copy, so it does not depend on the XML
// tree.
struct PixelFrame {
    std::string name;
    float x, y, w, h;
};

// Sheets and the pictures they name stay inside the assets root, like every other file.
std::string resolve(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }

// Nothing for an empty path, an unreadable file or one above kMaxSheetBytes (4 * 1,048,576 =
// 4,194,304 bytes; exactly that many still passes). The size is checked after the read, before any
// parsing.
std::optional<std::string> readFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> data = FileUtils::getInstance()->getFileData(path);
    if (data && data->size() > kMaxSheetBytes) {
        return std::nullopt;
    }
    return data;
}

// Accepts null, so callers can pass a lookup's result straight in and treat "absent" and "wrong
// kind" alike.
bool isElement(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Returns the node itself when it is already an element. The line breaks and indentation between
// plist tags are text nodes in the tree, and this steps over them.
const xmlNode* nextElement(const xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE) {
        node = node->next;
    }
    return node;
}

// Joins the pieces because one value may be split over several text and CDATA nodes. Comments and
// nested elements contribute nothing.
std::string textOf(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            text += reinterpret_cast<const char*>(child->content);
        }
    }
    return text;
}

// The value element that follows <key>name</key> in a <dict>; null when absent.
const xmlNode* dictValue(const xmlNode* dict, const char* name) {
    // A plist dict is a flat run of key, value, key, value. Each round takes one pair and then
    // moves key onto the value, so a value is never mistaken for a key. The first match wins, and
    // a last key without a value ends the search with null.
    for (const xmlNode* key = nextElement(dict->children); key != nullptr; key = nextElement(key->next)) {
        const xmlNode* value = nextElement(key->next);
        if (value == nullptr) {
            return nullptr;
        }
        if (isElement(key, "key") && textOf(key) == name) {
            return value;
        }
        key = value;
    }
    return nullptr;
}

// std::from_chars for a float where the C++ library has it. Older libraries (the browser
// build's) have only the integer forms: there the longest run of number characters is read
// with strtof, which, in the "C" locale every host runs in, accepts the same decimal forms.
std::from_chars_result readFloat(const char* start, const char* end, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(start, end, value);
#else
    const char* stop = start;
    // strchr also matches the terminating zero of its search string, so a zero byte in the text
    // has to be ruled out separately.
    while (stop < end && (std::strchr("0123456789.eE+-", *stop) != nullptr) && *stop != '\0') {
        ++stop;
    }
    // strtof needs a zero-terminated string, and the copy also keeps it from reading past end.
    const std::string token(start, stop);
    char* parsed = nullptr;
    const float result = std::strtof(token.c_str(), &parsed);
    if (parsed == token.c_str()) {
        return {start, std::errc::invalid_argument};
    }
    value = result;
    // Maps the stopping point in the copy back to the caller's buffer: for "12-3" the token is all
    // four characters, strtof stops after "12", and start + 2 is returned.
    return {start + (parsed - token.c_str()), std::errc()};
#endif
}

// "{{x,y},{w,h}}": four finite numbers, a non-negative size.
std::optional<std::array<float, 4>> parseRect(const std::string& text) {
    // Traced for "{{2,4},{32,16}}": braces and commas are skipped, the values become 2, 4, 32 and
    // 16, and the loop stops right after "16", leaving "}}" for the tail check below.
    std::array<float, 4> values{};
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && found < values.size()) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            // std::from_chars takes a minus sign but no leading plus, so the plus is stepped over
            // here.
            const char* start = *p == '+' ? p + 1 : p;
            float value = 0.0f;
            const auto [next, error] = readFloat(start, end, value);
            // The finite check is needed besides the error code: strtof reports an overflow as
            // infinity, and "-inf" starts with an accepted character.
            if (error != std::errc() || !std::isfinite(value)) {
                return std::nullopt;
            }
            values[found++] = value;
            p = next;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return std::nullopt;
        }
    }
    if (found != values.size() || values[2] < 0.0f || values[3] < 0.0f) {
        return std::nullopt;
    }
    // Only closing braces and spaces may follow the fourth number, so a fifth one, as in
    // "{{1,2},{3,4}},5", is refused at its comma.
    for (; p < end; ++p) {
        if (*p != '}' && *p != ' ') {
            return std::nullopt;
        }
    }
    return values;
}

// Every frame of the sheet, or nothing when any part of it is wrong.
std::optional<std::vector<PixelFrame>> readFrames(const xmlNode* frames) {
    std::vector<PixelFrame> result;
    for (const xmlNode* key = nextElement(frames->children); key != nullptr; key = nextElement(key->next)) {
        // A key without a value gives null here, which isElement turns into a refusal of the whole
        // sheet.
        const xmlNode* value = nextElement(key->next);
        if (!isElement(key, "key") || !isElement(value, "dict")) {
            return std::nullopt;
        }
        const xmlNode* rotated = dictValue(value, "rotated");
        if (rotated != nullptr && isElement(rotated, "true")) {
            return std::nullopt;
        }
        // Either key may hold the rectangle; "frame" is preferred when both are there.
        const xmlNode* frame = dictValue(value, "frame");
        if (frame == nullptr) {
            frame = dictValue(value, "textureRect");
        }
        if (!isElement(frame, "string")) {
            return std::nullopt;
        }
        const auto rect = parseRect(textOf(frame));
        if (!rect) {
            return std::nullopt;
        }
        result.push_back({textOf(key), (*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]});
        key = value;
    }
    return result;
}

// The sheet's picture, named beside the plist; the plist's own name with ".png" when unnamed.
std::string texturePath(const std::string& plist, const xmlNode* root) {
    std::string file;
    if (const xmlNode* metadata = dictValue(root, "metadata"); isElement(metadata, "dict")) {
        if (const xmlNode* name = dictValue(metadata, "textureFileName"); isElement(name, "string")) {
            file = textOf(name);
        }
    }
    // Works on the name as it was handed in, not the resolved path, because addImage resolves
    // names itself and caches by them. "ui/a.plist" naming "b.png" gives "ui/b.png"; without a
    // name it gives "ui/a.png".
    const std::filesystem::path sheet(plist);
    if (file.empty()) {
        return std::filesystem::path(sheet).replace_extension(".png").string();
    }
    return (sheet.parent_path() / file).string();
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::sInstance = nullptr;

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (sInstance == nullptr) {
        sInstance = new SpriteFrameCache();  // outside an engine context never destroyed, like the texture cache
    }
    return sInstance;
}

SpriteFrameCache::~SpriteFrameCache() { removeAll(); }

// Each check returns before the picture is requested, so a refused sheet neither loads a texture
// nor replaces a frame.
void SpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    ++mAddCalls;
    const std::string name = plist != nullptr ? plist : "";
    const std::optional<std::string> data = readFile(name.empty() ? std::string() : resolve(name));
    // readMemory takes its length as an int; this bound keeps the cast below valid even if
    // kMaxSheetBytes is raised.
    if (!data || data->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return;
    }
    const LibXml* xml = libXml();
    if (xml == nullptr) {
        return;
    }
    // No network, no entity substitution, no DTD loading: a sheet can reach nothing else.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The node pointers used below point into this document, so it has to stay alive until the
    // frames and the picture name have been read.
    std::unique_ptr<xmlDoc, XmlDocFree> doc(
        xml->readMemory(data->data(), static_cast<int>(data->size()), "sheet.plist", "UTF-8", options));
    if (doc == nullptr) {
        return;
    }
    const xmlNode* plistNode = xml->docGetRootElement(doc.get());
    const xmlNode* root = isElement(plistNode, "plist") ? nextElement(plistNode->children) : nullptr;
    if (!isElement(root, "dict")) {
        return;
    }
    const xmlNode* framesNode = dictValue(root, "frames");
    if (!isElement(framesNode, "dict")) {
        return;
    }
    const std::optional<std::vector<PixelFrame>> frames = readFrames(framesNode);
    if (!frames || frames->empty()) {
        return;
    }
    // A picture that cannot be loaded comes back as the placeholder rather than null, so the
    // frames are still made.
    Texture* texture = TextureCache::getInstance()->addImage(texturePath(name, root).c_str());
    // Pixels become points: at a factor of 2, a frame 128 pixels wide is stored as 64. Frames
    // already stored keep their size if the factor changes later.
    const float f = TextureCache::getInstance()->getContentScaleFactor();
    for (const PixelFrame& pixels : *frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(pixels.x / f, pixels.y / f, pixels.w / f, pixels.h / f));
        frame->retain();
        // try_emplace leaves an existing entry alone, so on a duplicate name, from an earlier
        // sheet or this one, the old frame's reference is given back before the new frame takes
        // its place.
        auto [it, inserted] = mFrames.try_emplace(pixels.name, frame);
        if (!inserted) {
            it->second->release();
            it->second = frame;
        }
    }
}

// The result is borrowed: no reference is added, so a caller that keeps the frame past a
// replacement or removeAll must retain it. The null check comes first because a std::string cannot
// be built from null.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    auto it = mFrames.find(name);
    return it != mFrames.end() ? it->second : nullptr;
}

// The map is emptied before the first release, so code run by a frame's destruction finds an empty
// cache, not one full of released pointers.
void SpriteFrameCache::removeAll() {
    std::map<std::string, SpriteFrame*> frames;
    frames.swap(mFrames);
    for (auto& [name, frame] : frames) {
        frame->release();
    }
}

}  // namespace engine
