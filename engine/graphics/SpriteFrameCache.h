#pragma once
// The frames of the sprite sheets handed in, by frame name. A sheet is described by a plist as
// common sheet packers write it: a "frames" dictionary of name -> { "frame" = "{{x,y},{w,h}}"
// in texture pixels }, and "metadata" -> "textureFileName", the picture beside the plist.
// Only unrotated frames are supported; a sheet that is missing, malformed or holds a rotated
// frame adds nothing at all, so a half-read sheet never shows wrong pictures.

#include <map>
#include <string>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // plist: relative to the assets root, or an absolute path to an existing file. Frames of a
    // name already known are replaced.
    void addSpriteFramesWithFile(const char* plist);
    // Null when no sheet handed in had a frame of that name.
    SpriteFrame* spriteFrameByName(const char* name) const;
    // How many times a sheet was handed in, whatever came of it.
    std::size_t addCallCount() const { return mAddCalls; }
    std::size_t frameCount() const { return mFrames.size(); }
    void removeAll();

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static SpriteFrameCache* sInstance;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::map<std::string, SpriteFrame*> mFrames;  // one reference held on each
    std::size_t mAddCalls = 0;
};

}  // namespace engine
