#include "LeaderboardOverlay.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Ref.h"
#include "engine/graphics/DrawPrimitives.h"
#include "engine/graphics/Label.h"
#include "engine/scene/Director.h"

namespace {
using engine::ColorRGB;
using engine::Point;

constexpr ColorRGB kTitle{255, 214, 92};
constexpr ColorRGB kText{240, 240, 248};
constexpr ColorRGB kMarked{255, 226, 120};
constexpr ColorRGB kHint{170, 180, 210};

// In units of a 320-point wide screen.
constexpr float kPanelWidth = 296.0f;
constexpr float kPadding = 14.0f;
constexpr float kTitleSize = 26.0f;
constexpr float kTitleHeight = 42.0f;
constexpr float kRowSize = 17.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kTagSize = 11.0f;
constexpr float kHintSize = 12.0f;
constexpr float kHintHeight = 30.0f;
constexpr float kEmptyHeight = 70.0f;
// The tallest panel (ten rows) in units: the unit shrinks on short screens so that it fits.
constexpr float kTallest = 2 * kPadding + kTitleHeight + 10 * kRowHeight + kHintHeight;

void fillRect(const engine::Rect& r, const engine::ColorRGBA& color) {
    const Point corners[4] = {
        {r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMaxY()}};
    engine::drawSolidPoly(corners, 4, color);
}
}  // namespace

LeaderboardOverlay* LeaderboardOverlay::create(const std::string& fontFile, const std::string& closeHint,
                                               float bannerHeight) {
    auto* overlay = new LeaderboardOverlay();
    const bool ok = overlay->init();
    overlay->mFontFile = fontFile;
    overlay->mCloseHint = closeHint;
    overlay->mBannerHeight = std::max(bannerHeight, 0.0f);
    overlay->setVisible(false);
    return engine::autoreleasedOrNull(overlay, ok);
}

std::string LeaderboardOverlay::formatDate(std::int64_t secondsSinceEpoch) {
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        return "?";
    }
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &local) > 0 ? std::string(text) : std::string("?");
}

engine::Label* LeaderboardOverlay::addLabel(const std::string& text, float fontSize, const Point& position,
                                            const Point& anchor, const ColorRGB& color) {
    engine::Label* label = engine::Label::create(text.c_str(), mFontFile.c_str(), fontSize * mUnit);
    if (label == nullptr) {
        return nullptr;
    }
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(color);
    addChild(label, 1);
    mLines.push_back(label);
    return label;
}

void LeaderboardOverlay::show(const LeaderboardData& data) {
    removeAllChildren();
    mLines.clear();
    mPressed.clear();
    mMarkedRow.clear();
    mHasBand = false;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    const float bottom = std::min(mBannerHeight, win.height * 0.5f);
    const float free = win.height - bottom;
    mUnit = std::min(win.width / 320.0f, free / (kTallest + 2 * kPadding));

    const std::size_t rows = data.entries.size();
    const float bodyHeight = rows == 0 ? kEmptyHeight : static_cast<float>(rows) * kRowHeight;
    const float height = (2 * kPadding + kTitleHeight + bodyHeight + kHintHeight) * mUnit;
    const float width = kPanelWidth * mUnit;
    mPanel = engine::Rect((win.width - width) * 0.5f, bottom + (free - height) * 0.5f, width, height);

    const float left = mPanel.getMinX();
    float y = mPanel.getMaxY() - kPadding * mUnit;
    addLabel("High scores", kTitleSize, Point(mPanel.getMidX(), y - kTitleHeight * 0.5f * mUnit), Point(0.5f, 0.5f),
             kTitle);
    y -= kTitleHeight * mUnit;

    if (rows == 0) {
        addLabel("No scores yet", kRowSize, Point(mPanel.getMidX(), y - 24.0f * mUnit), Point(0.5f, 0.5f), kText);
        addLabel("Win a challenge level to get on the board", kHintSize, Point(mPanel.getMidX(), y - 50.0f * mUnit),
                 Point(0.5f, 0.5f), kHint);
    }
    const LeaderboardEntry* marked = Leaderboard::newest(data);
    for (std::size_t i = 0; i < rows; ++i) {
        const LeaderboardEntry& entry = data.entries[i];
        const bool isMarked = &entry == marked;
        const float mid = y - (static_cast<float>(i) + 0.5f) * kRowHeight * mUnit;
        const ColorRGB color = isMarked ? kMarked : kText;
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string total = std::to_string(entry.total);
        const std::string date = formatDate(entry.recordedAt);
        addLabel(rank, kRowSize, Point(left + 40.0f * mUnit, mid), Point(1.0f, 0.5f), color);
        addLabel(total, kRowSize, Point(left + 142.0f * mUnit, mid), Point(1.0f, 0.5f), color);
        addLabel(date, kRowSize, Point(left + 160.0f * mUnit, mid), Point(0.0f, 0.5f), color);
        if (isMarked) {
            addLabel("new", kTagSize, Point(mPanel.getMaxX() - 10.0f * mUnit, mid), Point(1.0f, 0.5f), kMarked);
            mMarkedRow = rank + " " + total + " " + date;
            mBand = engine::Rect(left + 6.0f * mUnit, mid - kRowHeight * 0.5f * mUnit, width - 12.0f * mUnit,
                                 kRowHeight * mUnit);
            mHasBand = true;
        }
    }
    addLabel(mCloseHint, kHintSize, Point(mPanel.getMidX(), mPanel.getMinY() + (kPadding + kHintHeight * 0.4f) * mUnit),
             Point(0.5f, 0.5f), kHint);
    setVisible(true);
}

void LeaderboardOverlay::hide() {
    mPressed.clear();
    setVisible(false);
}

bool LeaderboardOverlay::handleEvent(const engine::backend::Event& event) {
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
            // Nothing to move over in the list: Enter or Space closes it, the arrows do nothing.
            if (event.key == engine::backend::Key::Activate) {
                hide();
            }
            return true;
        default:
            return false;  // background, foreground and quit are the application's
    }
}

std::vector<std::string> LeaderboardOverlay::linesShown() const {
    std::vector<std::string> lines;
    float lastY = 0.0f;
    for (const engine::Label* label : mLines) {
        const float labelY = label->getPosition().y;
        if (!lines.empty() && labelY == lastY) {
            lines.back() += " " + label->getString();
        } else {
            lines.push_back(label->getString());
        }
        lastY = labelY;
    }
    return lines;
}

void LeaderboardOverlay::draw(engine::Renderer& /*renderer*/, const engine::AffineTransform& /*nodeToWorld*/) {
    const engine::Size size = getContentSize();
    fillRect(engine::Rect(0.0f, 0.0f, size.width, size.height), {0.0f, 0.0f, 0.0f, 0.62f});
    const float border = 2.0f * mUnit;
    fillRect(engine::Rect(mPanel.getMinX() - border, mPanel.getMinY() - border, mPanel.size.width + 2 * border,
                          mPanel.size.height + 2 * border),
             {1.0f, 0.84f, 0.36f, 1.0f});
    fillRect(mPanel, {0.09f, 0.14f, 0.34f, 1.0f});
    if (mHasBand) {
        fillRect(mBand, {0.22f, 0.33f, 0.70f, 1.0f});
    }
}
