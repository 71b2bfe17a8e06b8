#pragma once
// Pictures are decoded when first drawn, and a page has one thread: the first touch of a large
// level turns thirty cards whose faces were never drawn, and that frame waited for every face's
// decoder. While the game's screen is still (a preview, a menu), the page decodes the pictures
// the game has loaded but not drawn yet, a few milliseconds' worth a frame, so that the frames
// that move find them ready.

#include <cstddef>
#include <set>

namespace engine {
class Texture;
}

namespace web {

class PictureWarmer {
public:
    // What one still frame may spend decoding; one picture is decoded even if it takes longer.
    static constexpr double kBudgetMs = 4.0;

    // After each game frame; drewFrame says whether the director drew one. Looks at the
    // texture cache again only when it holds other pictures than at the last look.
    void follow(bool drewFrame);

private:
    // Not retained, only compared: the textures already decoded or tried.
    std::set<const engine::Texture*> mDone;
    std::size_t mSeenSize = 0;
    bool mPending = true;
};

}  // namespace web
