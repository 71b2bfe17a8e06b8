#pragma once
// A node that shows a rectangle of a texture (its texture rect, in points from the texture's
// top-left corner). A new sprite's content size is its texture rect and its anchor is its
// centre. The picture is drawn as a quad of the texture rect's size in the node's space, so
// scaling the node scales the picture while setContentSize alone does not stretch it.
//
// A sprite turned by an orbit camera is drawn in perspective about its anchor point; while its
// back faces the viewer (angleZ between 90 and 270) it draws nothing, as a card's back picture
// is a sprite of its own.

#include <cstdint>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // The whole picture of a file, through the texture cache; never null (a missing file shows
    // the placeholder).
    static Sprite* create(const char* file);
    // Null when texture is null.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectInPoints);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache knows no frame of that name.
    static Sprite* createWithSpriteFrameName(const char* name);
    ~Sprite() override;

    Texture* getTexture() const { return mTexture; }
    // Another picture; keeps the texture rect.
    void setTexture(Texture* texture);
    const Rect& getTextureRect() const { return mTextureRect; }
    // Also sets the content size to the rectangle's size.
    void setTextureRect(const Rect& rectInPoints);

    const ColorRGB& getColor() const { return mColor; }
    void setColor(const ColorRGB& color);
    std::uint8_t getOpacity() const { return mOpacity; }
    void setOpacity(std::uint8_t opacity);
    bool isFlipX() const { return mFlipX; }
    bool isFlipY() const { return mFlipY; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isBlendAdditive() const { return mBlendAdditive; }
    void setBlendAdditive(bool additive);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;
    bool initWithTexture(Texture* texture, const Rect& rectInPoints);

private:
    Texture* mTexture = nullptr;  // one reference held
    Rect mTextureRect;
    ColorRGB mColor{255, 255, 255};
    std::uint8_t mOpacity = 255;
    bool mFlipX = false;
    bool mFlipY = false;
    bool mBlendAdditive = false;
};

}  // namespace engine
