/*
 * Shows a host message in a dialog panel whose height follows its number of lines. The text is
 * split before setPanel because the line count decides the size, and the labels are then placed
 * downwards from the panel's top edge. The close hint and present come last.
 */
#include "NoticeOverlay.h"

#include <vector>

#include "engine/core/Ref.h"

namespace {
using engine::Point;

// In units of a 320-point wide screen: the game's dialog panel is 256 wide, its captions 14.
constexpr float kPanelWidth = 256.0f;
constexpr float kPadding = 26.0f;
constexpr float kLineSize = 14.0f;
constexpr float kLineHeight = 24.0f;
constexpr float kHintSize = 11.0f;
constexpr float kHintHeight = 44.0f;
constexpr float kTallest = 2 * kPadding + NoticeOverlay::kMostLines * kLineHeight + kHintHeight;
// The text keeps clear of the panel's frame.
constexpr float kTextMargin = 24.0f;

// An empty text still gives one empty line, so the panel has at least one row. "a\nb\nc" gives "a"
// and "b"; "a\n" gives "a" and an empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (lines.size() < NoticeOverlay::kMostLines) {
        const std::string::size_type end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}
}  // namespace

NoticeOverlay* NoticeOverlay::create(const std::string& fontFile, const std::string& closeHint, float bannerHeight) {
    auto* overlay = new NoticeOverlay();
    return engine::autoreleasedOrNull(overlay, overlay->initDialog(fontFile, closeHint, bannerHeight));
}

void NoticeOverlay::show(const std::string& text) {
    // Asks for the tallest case, 52 + 48 + 44 = 144 units, plus 52 more, whatever the text; a
    // one-line panel itself takes 120.
    beginLayout(kTallest + 2 * kPadding);
    const std::vector<std::string> lines = splitLines(text);
    const float count = static_cast<float>(lines.size());
    setPanel(kPanelWidth, 2 * kPadding + count * kLineHeight + kHintHeight);
    const engine::Rect& box = panel();
    const float u = unit();
    float y = box.getMaxY() - kPadding * u;
    for (const std::string& line : lines) {
        // y is the row's top edge, so the first label is centred 26 + 12 = 38 units down.
        addLabel(line, kLineSize, Point(box.getMidX(), y - kLineHeight * 0.5f * u), Point(0.5f, 0.5f), kCaptionColor,
                 box.size.width - 2 * kTextMargin * u);
        y -= kLineHeight * u;
    }
    addCloseHint(kPadding + kHintHeight, kHintSize);
    present();
}
