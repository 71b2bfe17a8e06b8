#pragma once
// The helpers through which the game makes and sizes its pictures: sprites from an image file,
// from a sprite-sheet frame or from a rectangle of another sprite's picture; the cutting of one
// picture into equal tiles (a button's looks lie side by side in one image); and the scaling
// of a sprite or node so that it shows at a requested size.
//
// Sizes given to the sizing operations are in points. The rectangles handed to initFromSprite,
// initFromFile and initFromPlist, and the tile size from getSize, are in texture pixels from the
// top-left corner of the source sprite's region. After setNodeSize a node's content size is the
// size it is shown at, while its picture keeps its own size and is scaled.

#include "engine/core/Types.h"

namespace engine {
class Array;
class Node;
class Sprite;
}  // namespace engine

class SpriteUtility {
public:
    // The sheet last handed to the sprite-frame cache here, compared by pointer, not content.
    static const char* currentPlist;

    static engine::Sprite* initFromFile(const char* fileName, const engine::Rect& rect);
    // A sprite on the same texture showing rect of the sprite's region; null for no sprite.
    static engine::Sprite* initFromSprite(engine::Sprite* sprite, const engine::Rect& rect);
    // columns x rows tile sprites, top row first, each row from the left; empty for a count of 0.
    static engine::Array* initFromFile(const char* fileName, int columns, int rows);
    // The tile size in pixels.
    static engine::Size getSize(engine::Sprite* sprite, int columns, int rows);
    static engine::Sprite* initFromPlist(const char* plist, const char* frameName, const engine::Rect& rect);
    // Null when the sheet has no frame of that name.
    static engine::Sprite* initFromPlist(const char* plist, const char* frameName);
    static engine::Array* initFromPlist(const char* plist, const char* frameName, int columns, int rows);

    // Size (0, 0) keeps the natural size with crisp sampling; any other size scales the sprite
    // to it with smooth sampling.
    static void sizeSprite(engine::Sprite* sprite, const engine::Size& size);
    // Scales the node so it shows at size, which becomes its content size; anchor (0, 0).
    static void setNodeSize(engine::Node* node, const engine::Size& size);
    // A design size, scaled for this screen, then as sizeSprite.
    static void sizeSpriteProp(engine::Sprite* sprite, const engine::Size& designSize);
    // A full-screen picture on a screen of any shape: sized, with its proportions kept, to the
    // least that covers (0, 0)-(box), and centred on it, so that what overflows is cut equally
    // from both sides. Smoothed sampling, anchor (0, 0).
    static void coverBox(engine::Sprite* sprite, const engine::Size& box);
    static void setWidth(engine::Node* node, float width);
    static void setHeight(engine::Node* node, float height);
    // The node's picture size, before scaling.
    static engine::Size sizeNode(engine::Node* node);

private:
    SpriteUtility() = default;
    static engine::Array* tiles(engine::Sprite* sprite, int columns, int rows);
    static void loadSheet(const char* plist);
};
