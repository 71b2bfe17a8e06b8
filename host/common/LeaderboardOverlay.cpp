#include "LeaderboardOverlay.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/graphics/Label.h"

namespace {
using engine::Point;

// In units of a 320-point wide screen.
constexpr float kPanelWidth = 296.0f;
constexpr float kPadding = 14.0f;
constexpr float kTitleSize = 20.0f;
constexpr float kTitleHeight = 42.0f;
constexpr float kRowSize = 16.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kTagSize = 11.0f;
constexpr float kHintSize = 12.0f;
constexpr float kHintHeight = 34.0f;
constexpr float kEmptyHeight = 70.0f;
// The tallest panel (ten rows) in units, with a margin around it: the unit shrinks on short
// screens so that it fits.
constexpr float kTallest = 4 * kPadding + kTitleHeight + 10 * kRowHeight + kHintHeight;
}  // namespace

LeaderboardOverlay* LeaderboardOverlay::create(const std::string& fontFile, const std::string& closeHint,
                                               float bannerHeight, LeaderboardTexts texts) {
    auto* overlay = new LeaderboardOverlay();
    overlay->mTexts = std::move(texts);
    return engine::autoreleasedOrNull(overlay, overlay->initDialog(fontFile, closeHint, bannerHeight));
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

void LeaderboardOverlay::show(const LeaderboardData& data, std::optional<std::uint64_t> justMade) {
    beginLayout(kTallest);
    mMarkedRow.clear();
    const float unit = this->unit();

    const std::size_t rows = data.entries.size();
    const float bodyHeight = rows == 0 ? kEmptyHeight : static_cast<float>(rows) * kRowHeight;
    setPanel(kPanelWidth, 2 * kPadding + kTitleHeight + bodyHeight + kHintHeight);
    const engine::Rect& box = panel();

    const float left = box.getMinX();
    float y = box.getMaxY() - kPadding * unit;
    addLabel(mTexts.title, kTitleSize, Point(box.getMidX(), y - kTitleHeight * 0.5f * unit), Point(0.5f, 0.5f),
             kCaptionColor);
    y -= kTitleHeight * unit;

    if (rows == 0) {
        addLabel(mTexts.none, kRowSize, Point(box.getMidX(), y - 24.0f * unit), Point(0.5f, 0.5f), kTextColor);
        addLabel(mTexts.hint, kHintSize, Point(box.getMidX(), y - 50.0f * unit), Point(0.5f, 0.5f), kTextColor,
                 box.size.width - 24.0f * unit);
    }
    const LeaderboardEntry* newest = Leaderboard::newest(data);
    const LeaderboardEntry* marked = newest != nullptr && justMade && newest->serial == *justMade ? newest : nullptr;
    for (std::size_t i = 0; i < rows; ++i) {
        const LeaderboardEntry& entry = data.entries[i];
        const bool isMarked = &entry == marked;
        const float mid = y - (static_cast<float>(i) + 0.5f) * kRowHeight * unit;
        const engine::ColorRGB color = isMarked ? kMarkedColor : kTextColor;
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string total = std::to_string(entry.total);
        const std::string date = formatDate(entry.recordedAt);
        addLabel(rank, kRowSize, Point(left + 44.0f * unit, mid), Point(1.0f, 0.5f), color);
        addLabel(total, kRowSize, Point(left + 142.0f * unit, mid), Point(1.0f, 0.5f), color);
        const engine::Label* dateLabel =
            addLabel(date, kRowSize, Point(left + 158.0f * unit, mid), Point(0.0f, 0.5f), color);
        if (isMarked) {
            // Between the date and the panel's edge; a longer word than "new" is made smaller.
            const float dateEnd =
                left + 158.0f * unit + (dateLabel != nullptr ? dateLabel->getContentSize().width : 0.0f);
            const float tagEnd = box.getMaxX() - 14.0f * unit;
            addLabel(mTexts.newRow, kTagSize, Point(tagEnd, mid), Point(1.0f, 0.5f), kMarkedColor,
                     std::max(tagEnd - dateEnd - 4.0f * unit, 1.0f));
            mMarkedRow = rank + " " + total + " " + date;
            setBand(engine::Rect(left + 10.0f * unit, mid - kRowHeight * 0.5f * unit, box.size.width - 20.0f * unit,
                                 kRowHeight * unit));
        }
    }
    addCloseHint(kPadding + kHintHeight, kHintSize);
    present();
}
