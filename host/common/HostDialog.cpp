/*
 * Lays out, draws and closes a panel of text over a darkened window. A layout starts with
 * beginLayout, which clears the old content and fixes mUnit, the scale of every later size;
 * setPanel comes next, because the close hint and the drawing are placed from mPanel. Labels are
 * children of the node and are also listed in mLines for reading back. While showing, the dialog
 * consumes touches and keys, and a completed tap hides it.
 */
#include "HostDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/DrawPrimitives.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"

namespace {
using engine::Point;

// The menu manager's backdrop: black at half opacity.
constexpr engine::ColorRGBA kBackdrop{0.0f, 0.0f, 0.0f, 0.5f};
constexpr engine::ColorRGBA kBandColor{0.30f, 0.27f, 0.62f, 1.0f};

void fillRect(const engine::Rect& r, const engine::ColorRGBA& color) {
    const Point corners[4] = {
        {r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMaxY()}};
    engine::drawSolidPoly(corners, 4, color);
}
}  // namespace

// A negative banner height counts as none. The dialog stays hidden until present.
bool HostDialog::initDialog(const std::string& fontFile, const std::string& closeHint, float bannerHeight) {
    mFontFile = fontFile;
    mCloseHint = closeHint;
    mBannerHeight = std::max(bannerHeight, 0.0f);
    setVisible(false);
    return init();
}

void HostDialog::beginLayout(float tallestUnits) {
    removeAllChildren();
    mLines.clear();
    // A finger that went down on the old layout must not close the new one when it lifts.
    mPressed.clear();
    mBand.reset();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    // The banner gets at most half the window, so mFree, and with it mUnit, stays above zero in a
    // small window.
    mBottom = std::min(mBannerHeight, win.height * 0.5f);
    mFree = win.height - mBottom;
    // The tighter direction decides. In a 640 by 960 window with a 160 banner and tallestUnits
    // 500, the width allows 2 and the height 800 / 500 = 1.6, so a unit is 1.6. tallestUnits must
    // be above zero.
    mUnit = std::min(win.width / 320.0f, mFree / tallestUnits);
}

void HostDialog::setPanel(float widthUnits, float heightUnits) {
    const engine::Size win = getContentSize();
    const float width = widthUnits * mUnit;
    const float height = heightUnits * mUnit;
    // Centred in the space above the banner: with mBottom 160, mFree 800 and a height of 480, the
    // panel starts at 320, leaving 160 free below and above it.
    mPanel = engine::Rect((win.width - width) * 0.5f, mBottom + (mFree - height) * 0.5f, width, height);
}

// Returns null, with nothing added, when a label cannot be made. A maxWidth of zero or less sets
// no limit; otherwise a text 300 wide under a limit of 200 is made again at two thirds of the
// size.
engine::Label* HostDialog::addLabel(const std::string& text, float sizeUnits, const Point& position,
                                    const Point& anchor, const engine::ColorRGB& color, float maxWidth) {
    float size = sizeUnits * mUnit;
    engine::Label* label = engine::Label::create(text.c_str(), mFontFile.c_str(), size);
    if (label == nullptr) {
        return nullptr;
    }
    const float width = label->getContentSize().width;
    if (maxWidth > 0.0f && width > maxWidth) {
        // A longer text than the panel was made for (another language, a long message): smaller,
        // never cut off.
        size *= maxWidth / width;
        label = engine::Label::create(text.c_str(), mFontFile.c_str(), size);
        if (label == nullptr) {
            return nullptr;
        }
    }
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(color);
    addChild(label, 1);
    mLines.push_back(label);
    return label;
}

// Centres the hint in the lowest heightUnits of the panel and keeps it narrower than the panel by
// one corner on each side, clear of the round frame.
void HostDialog::addCloseHint(float heightUnits, float sizeUnits) {
    addLabel(mCloseHint, sizeUnits, Point(mPanel.getMidX(), mPanel.getMinY() + heightUnits * 0.5f * mUnit),
             Point(0.5f, 0.5f), kActionColor, mPanel.size.width - 2 * kPanelCornerPixels / kPanelPixelsPerUnit * mUnit);
}

void HostDialog::present() { setVisible(true); }

void HostDialog::hide() {
    mPressed.clear();
    setVisible(false);
}

// True means the event was consumed, so whatever lies behind the dialog should not act on it.
bool HostDialog::handleEvent(const engine::backend::Event& event) {
    using Type = engine::backend::Event::Type;
    if (!isShowing()) {
        return false;
    }
    switch (event.type) {
        case Type::TouchBegan:
            mPressed.insert(event.touchId);
            return true;
        case Type::TouchMoved:
            return true;
        case Type::TouchEnded:
            // Only a touch that also began here closes the dialog; the finger that opened it can
            // lift without effect.
            if (mPressed.erase(event.touchId) > 0) {
                hide();
            }
            return true;
        case Type::TouchCancelled:
            mPressed.erase(event.touchId);
            return true;
        case Type::BackKey:
        case Type::EscapeKey:
            hide();
            return true;
        case Type::KeyPressed:
            // Nothing to move over: Enter or Space closes it, the arrows do nothing.
            if (event.key == engine::backend::Key::Activate) {
                hide();
            }
            return true;
        default:
            return false;  // background, foreground and quit are the application's
    }
}

// Neighbouring labels at exactly the same height join into one line, so "Total" and "120" side by
// side read "Total 120". Labels of one row must therefore be added one after the other, with the
// same y.
std::vector<std::string> HostDialog::linesShown() const {
    std::vector<std::string> lines;
    float lastY = 0.0f;
    for (const engine::Label* label : mLines) {
        const float labelY = label->getPosition().y;
        // lastY starts at zero, so the emptiness check keeps a first label at y 0 from being
        // joined to a line that does not exist.
        if (!lines.empty() && labelY == lastY) {
            lines.back() += " " + label->getString();
        } else {
            lines.push_back(label->getString());
        }
        lastY = labelY;
    }
    return lines;
}

void HostDialog::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    const engine::Size size = getContentSize();
    fillRect(engine::Rect(0.0f, 0.0f, size.width, size.height), kBackdrop);
    drawPanel(renderer, nodeToWorld);
    if (mBand) {
        fillRect(*mBand, kBandColor);
    }
}

void HostDialog::drawPanel(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(kPanelFile);
    const engine::backend::Texture* picture = texture != nullptr ? texture->backendTexture() : nullptr;
    // A missing texture leaves picture null too, so the first test also guards the call on
    // texture.
    if (picture == nullptr || texture->isPlaceholder()) {
        // Without the picture, still a panel: the frame's gold around the fill's blue.
        const float border = 3.0f * mUnit;
        // The gold is drawn first and reaches 3 units beyond mPanel on each side; the blue then
        // covers all but that rim.
        fillRect(engine::Rect(mPanel.getMinX() - border, mPanel.getMinY() - border, mPanel.size.width + 2 * border,
                              mPanel.size.height + 2 * border),
                 {1.0f, 0.77f, 0.25f, 1.0f});
        fillRect(mPanel, {0.12f, 0.11f, 0.28f, 1.0f});
        return;
    }
    // Nine pieces: the corners at the size the game's dialogs show them, the edges and the middle
    // stretched, so a panel of any shape keeps the picture's round corners and frame.
    const float pw = static_cast<float>(picture->pixelWidth());
    const float ph = static_cast<float>(picture->pixelHeight());
    // Half the picture is the limit, so opposite corners never overlap: 20-pixel corners cut a
    // picture 64 wide at 0, 20, 44 and 64.
    const float cornerPixels = std::min({kPanelCornerPixels, pw / 2, ph / 2});
    const float corner =
        std::min({cornerPixels / kPanelPixelsPerUnit * mUnit, mPanel.size.width / 2, mPanel.size.height / 2});
    const float srcX[4] = {0.0f, cornerPixels, pw - cornerPixels, pw};
    const float srcY[4] = {0.0f, cornerPixels, ph - cornerPixels, ph};  // from the top
    // On whole pixels, so that neighbouring pieces meet without a seam.
    const float scale = renderer.contentScale();
    // At a scale of 2, 10.3 points become 20.6 pixels, round to 21 and come back as 10.5 points.
    auto pixel = [scale](float points) { return std::round(points * scale) / scale; };
    const float dstX[4] = {pixel(mPanel.getMinX()), pixel(mPanel.getMinX() + corner), pixel(mPanel.getMaxX() - corner),
                           pixel(mPanel.getMaxX())};
    // Runs from the top edge down, so values fall while srcY rises, and row 0 is the top row in
    // both.
    const float dstY[4] = {pixel(mPanel.getMaxY()), pixel(mPanel.getMaxY() - corner), pixel(mPanel.getMinY() + corner),
                           pixel(mPanel.getMinY())};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const engine::backend::PixelRect src{srcX[column], srcY[row], srcX[column + 1] - srcX[column],
                                                 srcY[row + 1] - srcY[row]};
            const engine::Size piece(dstX[column + 1] - dstX[column], dstY[row] - dstY[row + 1]);
            // Corners that use up the whole panel or picture leave the middle pieces empty.
            if (piece.width <= 0.0f || piece.height <= 0.0f || src.w <= 0.0f || src.h <= 0.0f) {
                continue;
            }
            engine::AffineTransform at;
            at.tx = dstX[column];
            // A piece is placed by its lower edge, which is the next entry in the falling dstY.
            at.ty = dstY[row + 1];
            renderer.drawTextureQuad(*picture, src, nodeToWorld.concat(at), piece, engine::backend::Tint{},
                                     engine::backend::BlendMode::Alpha);
        }
    }
}
