#pragma once
// One picture of a sprite sheet: a texture and the rectangle of it that the picture occupies,
// in points with the origin at the texture's top-left corner (unrotated frames only).

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    // Null when texture is null.
    static SpriteFrame* create(Texture* texture, const Rect& rectInPoints);
    ~SpriteFrame() override;

    Texture* getTexture() const { return mTexture; }
    const Rect& getRect() const { return mRect; }

private:
    SpriteFrame(Texture* texture, const Rect& rect);

    Texture* mTexture;  // one reference held
    Rect mRect;
};

}  // namespace engine
