/*
 * Lays out and draws the high-scores dialog, which has a page of scores and a page of progress
 * under two tabs. show copies the data in and layOut builds the labels for the chosen page,
 * working down from the panel's top; turning the page runs layOut again on the same copies. Lines,
 * points and fills are not labels, so layOut leaves their places in members that draw reads on
 * each frame. Layout must therefore run before drawing, and whatever it remembers is reset at its
 * start. Touches on the other tab are handled here, and the remaining events go to HostDialog.
 */
#include "LeaderboardOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/graphics/DrawPrimitives.h"
#include "engine/graphics/Label.h"
#include "engine/scene/Director.h"

namespace {
using engine::Point;

// In units of a 320-point wide screen.
constexpr float kPanelWidth = 296.0f;
// Both an outer margin and a step: the text of the tabs and the progress page is inset by twice
// this, which leaves 296 - 4 * 14 = 240 units across.
constexpr float kPadding = 14.0f;
constexpr float kTabSize = 17.0f;
constexpr float kTabHeight = 42.0f;
constexpr float kRowSize = 16.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kTagSize = 11.0f;
constexpr float kHintSize = 12.0f;
constexpr float kHintHeight = 34.0f;
constexpr float kEmptyHeight = 70.0f;
// The progress page: the chart with its caption, the figures, the grid of levels, the tally.
constexpr float kChartCaptionHeight = 18.0f;
constexpr float kChartHeight = 96.0f;
constexpr float kChartGap = 16.0f;   // the "oldest" and "newest" under the chart's ends
constexpr float kChartLeft = 40.0f;  // room for the axis's figures
constexpr float kChartRight = 18.0f;
constexpr float kSmallSize = 10.0f;
constexpr float kTinySize = 9.0f;
constexpr float kFigureSize = 13.0f;
constexpr float kFigureHeight = 17.0f;
constexpr float kCellNumberHeight = 13.0f;
constexpr float kCellHeight = 28.0f;
// The height of the message that stands in for the chart; the practice tally still follows it.
constexpr float kProgressEmptyHeight = 40.0f;
// The challenge's twelve levels, six to a row; a history of more shows the first twelve.
constexpr std::size_t kLevelCells = 12;
// Has to divide kLevelCells evenly, because the number of rows is a whole-number division: 12 / 6
// = 2. kProgressBody counts those two rows as well.
constexpr std::size_t kCellsPerRow = 6;
// The terms follow layOutProgress from top to bottom: caption, chart, gap, four figures, the
// heading of the seconds, two rows of cells, the practice heading with its tally. They add up to
// 305 units. A line added there needs its height here, or the text runs into the close hint.
constexpr float kProgressBody = kChartCaptionHeight + kChartHeight + kChartGap + 4 * kFigureHeight + kFigureHeight +
                                2 * kCellHeight + 2 * kFigureHeight;
// The tallest page in units, with a margin around it: the unit shrinks on short screens so that
// it fits, and both pages keep the same unit so that turning the page never resizes the panel's
// writing.
constexpr float kTallest = 4 * kPadding + kTabHeight + std::max(10 * kRowHeight, kProgressBody) + kHintHeight;

// Also used behind the best figure and for the hole in the best marker, so that both look cut out
// of the chart.
constexpr engine::ColorRGBA kChartFill{0.08f, 0.07f, 0.20f, 0.85f};
constexpr engine::ColorRGBA kGridColor{0.55f, 0.52f, 0.75f, 0.45f};
// This and the next two colours repeat the dialog's text, marked and caption colours as fractions,
// since the drawing calls take an alpha as well; a change in HostDialog has to be made here too.
constexpr engine::ColorRGBA kLineColor{200 / 255.0f, 200 / 255.0f, 7 / 255.0f, 1.0f};
constexpr engine::ColorRGBA kBestColor{1.0f, 200 / 255.0f, 7 / 255.0f, 1.0f};
constexpr engine::ColorRGBA kTabLine{1.0f, 150 / 255.0f, 0.0f, 1.0f};

// The corners must go round the shape in order, or the quad crosses itself.
void fillQuad(const Point (&corners)[4], const engine::ColorRGBA& color) { engine::drawSolidPoly(corners, 4, color); }

void fillRect(const engine::Rect& r, const engine::ColorRGBA& color) {
    fillQuad({{r.getMinX(), r.getMinY()},
              {r.getMaxX(), r.getMinY()},
              {r.getMaxX(), r.getMaxY()},
              {r.getMinX(), r.getMaxY()}},
             color);
}

// A segment as a quad of that width.
void fillSegment(const Point& a, const Point& b, float width, const engine::ColorRGBA& color) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction, and the division below would be by zero.
    if (length <= 0.0f) {
        return;
    }
    // A step of half the width at right angles to the segment: from (0, 0) to (10, 0) with width 2
    // it is (0, 1), so the quad reaches from -1 to 1 in height.
    const float nx = -dy / length * width * 0.5f;
    const float ny = dx / length * width * 0.5f;
    fillQuad({{a.x + nx, a.y + ny}, {a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}}, color);
}

void fillDiamond(const Point& c, float radius, const engine::ColorRGBA& color) {
    fillQuad({{c.x, c.y - radius}, {c.x + radius, c.y}, {c.x, c.y + radius}, {c.x - radius, c.y}}, color);
}

// The top of the chart's scale: a round figure of at least 100 (so that its half is whole too)
// just above the highest total, so that the line uses most of the chart's height.
std::int32_t scaleTop(std::int32_t highest) {
    // Tries 100, 120, 150 and so on to 800, then the same steps from 1000. The candidates rise all
    // the way, so the first that fits is the smallest: 0 gives 100, 101 gives 120 and 875 gives
    // 1000. The products are 64-bit so that the search itself does not overflow near the top of
    // the 32-bit range.
    for (std::int64_t power = 10;; power *= 10) {
        for (const std::int64_t tenths : {10, 12, 15, 20, 25, 30, 40, 50, 60, 80}) {
            if (tenths * power >= highest) {
                return static_cast<std::int32_t>(tenths * power);
            }
        }
    }
}

// The edges count as inside.
bool contains(const engine::Rect& r, const Point& p) {
    return p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

// Events count surface pixels down from the top, while the layout counts window points up from the
// bottom. At scale 2 in a window 480 points high, the event (100, 60) becomes (50, 450). A
// Director must exist.
Point eventPoint(const engine::backend::Event& event) {
    const engine::Director* director = engine::Director::getInstance();
    const float scale = director->getSurfaceScale();
    return {event.x / scale, director->getWinSize().height - event.y / scale};
}
}  // namespace

LeaderboardOverlay* LeaderboardOverlay::create(const std::string& fontFile, const std::string& closeHint,
                                               float bannerHeight, LeaderboardTexts texts) {
    // The overlay comes back autoreleased, so the caller has to add it to a node to keep it; null
    // when the dialog could not be set up.
    auto* overlay = new LeaderboardOverlay();
    overlay->mTexts = std::move(texts);
    return engine::autoreleasedOrNull(overlay, overlay->initDialog(fontFile, closeHint, bannerHeight));
}

// The day is the player's local one, so a total reached near midnight can show another date than
// its UTC time would.
std::string LeaderboardOverlay::formatDate(std::int64_t secondsSinceEpoch) {
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        return "?";
    }
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &local) > 0 ? std::string(text) : std::string("?");
}

// Puts the value in place of the first "%s"; a text without one comes back unchanged. The words
// are not used as a printf format, so a stray percent sign in a translation does no harm.
std::string LeaderboardOverlay::fill(const std::string& text, const std::string& value) {
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + value + text.substr(at + 2);
}

std::string LeaderboardOverlay::formatFigure(double value) {
    const double whole = std::floor(value);
    if (value == whole) {
        return std::to_string(static_cast<long long>(whole));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void LeaderboardOverlay::show(const LeaderboardData& data, std::optional<std::uint64_t> justMade,
                              const RunHistoryData& history, Page page) {
    // Copied, so that turning the page or laying out again needs neither the caller's data nor the
    // file.
    mData = data;
    mJustMade = justMade;
    mHistory = history;
    mPage = page;
    layOut();
}

void LeaderboardOverlay::turnPage() {
    mPage = mPage == Page::Scores ? Page::Progress : Page::Scores;
    layOut();
}

void LeaderboardOverlay::layOut() {
    // Asks for the tallest page whichever is shown: 4 * 14 + 42 + 305 + 34 = 437 units. The
    // progress panel takes 409 of them, which leaves 28 as a margin.
    beginLayout(kTallest);
    // beginLayout drops the old labels, so a kept mBestLabel would point at one that is gone. The
    // touches held on a tab are forgotten too, because the tab they began on may now be the shown
    // one.
    mMarkedRow.clear();
    mChartPoints.clear();
    mChartBest.reset();
    mBestLabel = nullptr;
    mOnTab.clear();
    float body = 0.0f;
    if (mPage == Page::Scores) {
        body = mData.entries.empty() ? kEmptyHeight : static_cast<float>(mData.entries.size()) * kRowHeight;
    } else {
        // The empty page writes 40 + 2 * 17 = 74 units and gets 91, a line to spare. The choice
        // here goes by the runs and the one in layOutProgress by the summary's chart, so the two
        // have to be empty together.
        body = mHistory.runs.empty() ? kProgressEmptyHeight + 3 * kFigureHeight : kProgressBody;
    }
    // Padding above and below, the tabs, the page and the hint: 174 units for an empty list, 354
    // for ten rows. Must come before the tabs, which take their places from the panel.
    setPanel(kPanelWidth, 2 * kPadding + kTabHeight + body + kHintHeight);
    const float top = layOutTabs();
    if (mPage == Page::Scores) {
        layOutScores(top);
    } else {
        layOutProgress(top);
    }
    // The bottom padding is part of the height given, matching the panel's height above.
    addCloseHint(kPadding + kHintHeight, kHintSize);
    present();
}

// Places both tabs, remembers which is shown and which can be tapped, and returns the y of their
// lower edge, where the page begins. Y grows upwards, so the pages subtract from it.
float LeaderboardOverlay::layOutTabs() {
    const engine::Rect& box = panel();
    const float unit = this->unit();
    const float inner = 2 * kPadding * unit;
    // In units, the tabs share 296 - 2 * 28 = 240, so each is 120 wide.
    const float half = (box.size.width - 2 * inner) * 0.5f;
    const float bottom = box.getMaxY() - (kPadding + kTabHeight) * unit;
    // Reaches up through the padding to the panel's edge, so a tap slightly above the words still
    // counts; the words are centred in the lower 42 units.
    const engine::Rect left(box.getMinX() + inner, bottom, half, (kTabHeight + kPadding) * unit);
    const engine::Rect right(left.getMaxX(), bottom, half, left.size.height);
    const bool scores = mPage == Page::Scores;
    mActiveTab = scores ? left : right;
    mOtherTab = scores ? right : left;
    // The other page's tab points to it, as the arrow key that turns to it.
    const std::string scoresText = scores ? mTexts.title : "< " + mTexts.title;
    const std::string progressText = scores ? mTexts.progressTab + " >" : mTexts.progressTab;
    const float mid = bottom + kTabHeight * 0.5f * unit;
    addLabel(scoresText, kTabSize, Point(left.getMidX(), mid), Point(0.5f, 0.5f), scores ? kCaptionColor : kActionColor,
             half - 4.0f * unit);
    addLabel(progressText, kTabSize, Point(right.getMidX(), mid), Point(0.5f, 0.5f),
             scores ? kActionColor : kCaptionColor, half - 4.0f * unit);
    return bottom;
}

void LeaderboardOverlay::layOutScores(float y) {
    const engine::Rect& box = panel();
    const float unit = this->unit();
    const float left = box.getMinX();
    const std::size_t rows = mData.entries.size();
    // The two lines sit 24 and 50 units down, within the 70 that layOut gives an empty list.
    if (rows == 0) {
        addLabel(mTexts.none, kRowSize, Point(box.getMidX(), y - 24.0f * unit), Point(0.5f, 0.5f), kTextColor);
        addLabel(mTexts.hint, kHintSize, Point(box.getMidX(), y - 50.0f * unit), Point(0.5f, 0.5f), kTextColor,
                 box.size.width - 24.0f * unit);
    }
    const LeaderboardEntry* newest = Leaderboard::newest(mData);
    // Marked only if the latest total stored is the one this session made and it is on the list.
    // If another copy of the game has recorded since, lastSerial has moved on and no row is
    // marked.
    const LeaderboardEntry* marked = newest != nullptr && mJustMade && newest->serial == *mJustMade ? newest : nullptr;
    for (std::size_t i = 0; i < rows; ++i) {
        const LeaderboardEntry& entry = mData.entries[i];
        // Compares addresses, so entry must stay a reference into mData; a copy would not match.
        const bool isMarked = &entry == marked;
        // The middle of the row: 12.5 units below the tabs for the first, 37.5 for the second.
        const float mid = y - (static_cast<float>(i) + 0.5f) * kRowHeight * unit;
        const engine::ColorRGB color = isMarked ? kMarkedColor : kTextColor;
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string total = std::to_string(entry.total);
        const std::string date = formatDate(entry.recordedAt);
        // Rank and total are set by their right edge so that the digits line up; the date is set
        // by its left edge.
        addLabel(rank, kRowSize, Point(left + 44.0f * unit, mid), Point(1.0f, 0.5f), color);
        addLabel(total, kRowSize, Point(left + 142.0f * unit, mid), Point(1.0f, 0.5f), color);
        const engine::Label* dateLabel =
            addLabel(date, kRowSize, Point(left + 158.0f * unit, mid), Point(0.0f, 0.5f), color);
        if (isMarked) {
            // Between the date and the panel's edge; a longer word than "new" is made smaller.
            const float dateEnd =
                left + 158.0f * unit + (dateLabel != nullptr ? dateLabel->getContentSize().width : 0.0f);
            const float tagEnd = box.getMaxX() - 14.0f * unit;
            // With the date ending at 238 units and the tag at 282, the word may take 282 - 238 -
            // 4 = 40. The floor of 1 matters because a width of 0 is addLabel's default for no
            // limit, and a date that left no room would then let the word run over it.
            addLabel(mTexts.newRow, kTagSize, Point(tagEnd, mid), Point(1.0f, 0.5f), kMarkedColor,
                     std::max(tagEnd - dateEnd - 4.0f * unit, 1.0f));
            mMarkedRow = rank + " " + total + " " + date;
            setBand(engine::Rect(left + 10.0f * unit, mid - kRowHeight * 0.5f * unit, box.size.width - 20.0f * unit,
                                 kRowHeight * unit));
        }
    }
}

void LeaderboardOverlay::layOutProgress(float y) {
    const engine::Rect& box = panel();
    const float unit = this->unit();
    const float inner = 2 * kPadding * unit;
    const float left = box.getMinX() + inner;
    const float width = box.size.width - 2 * inner;
    const ProgressSummary summary = RunHistory::summarize(mHistory);
    // Centres one line in the given height and moves y below it, so the order of the calls is the
    // order on the page.
    auto line = [&](const std::string& words, float size, float height, const engine::ColorRGB& color) {
        addLabel(words, size, Point(box.getMidX(), y - height * 0.5f * unit), Point(0.5f, 0.5f), color, width);
        y -= height * unit;
    };

    if (summary.chart.empty()) {
        line(mTexts.progressEmpty, kFigureSize, kProgressEmptyHeight, kTextColor);
        mChartArea = engine::Rect();
    } else {
        // With one run there is no trend to count, so the caption has words of its own.
        const std::string caption =
            summary.chart.size() == 1 ? mTexts.chartFirst : fill(mTexts.chart, std::to_string(summary.chart.size()));
        line(caption, kSmallSize, kChartCaptionHeight, kTextColor);
        mChartArea = engine::Rect(box.getMinX() + kChartLeft * unit, y - kChartHeight * unit,
                                  box.size.width - (kChartLeft + kChartRight) * unit, kChartHeight * unit);
        // Relies on chartBest being set whenever the chart has points. A best of 840 asks the
        // scale for 840 + 210 = 1050 and gets 1200, so the axis reads 1200, 600 and 0.
        const std::int32_t best = summary.chart[*summary.chartBest];
        // A quarter above the best, for its figure over its marker.
        const std::int32_t top = scaleTop(best + best / 4);
        const float axisX = mChartArea.getMinX() - 4.0f * unit;
        addLabel(std::to_string(top), kSmallSize, Point(axisX, mChartArea.getMaxY()), Point(1.0f, 0.5f), kTextColor);
        addLabel(std::to_string(top / 2), kSmallSize, Point(axisX, mChartArea.getMidY()), Point(1.0f, 0.5f),
                 kTextColor);
        addLabel("0", kSmallSize, Point(axisX, mChartArea.getMinY()), Point(1.0f, 0.5f), kTextColor);
        // Inset from the frame so that the first and last points and the marker stay inside it.
        const float inset = 6.0f * unit;
        // The chart is 296 - 58 = 238 units wide and the insets leave 226, so three runs stand at
        // 0, 113 and 226. A single run goes in the middle, since dividing by count - 1 would be a
        // division by zero.
        const float plotLeft = mChartArea.getMinX() + inset;
        const float plotWidth = mChartArea.size.width - 2 * inset;
        const std::size_t count = summary.chart.size();
        for (std::size_t i = 0; i < count; ++i) {
            const float x = count == 1 ? mChartArea.getMidX()
                                       : plotLeft + plotWidth * static_cast<float>(i) / static_cast<float>(count - 1);
            // The scale is at least 100, so this cannot divide by zero.
            const float share = static_cast<float>(summary.chart[i]) / static_cast<float>(top);
            mChartPoints.emplace_back(x, mChartArea.getMinY() + share * mChartArea.size.height);
        }
        mChartBest = summary.chartBest;
        // A best of 840 on a scale of 1200 lies 0.7 * 96 = 67.2 units up; 16 more is still under
        // 96, so its figure goes above the point.
        const Point& mark = mChartPoints[*mChartBest];
        // The best total over its point, or under it when the point is near the top.
        const bool above = mark.y + 16.0f * unit < mChartArea.getMaxY();
        // Keeps the figure's centre 16 units from either side, so that it does not spill over the
        // axis when the first or last run is the best.
        const float labelX =
            std::clamp(mark.x, mChartArea.getMinX() + 16.0f * unit, mChartArea.getMaxX() - 16.0f * unit);
        // Kept for draw, which puts a backing behind it; the label belongs to the node, and the
        // pointer lasts until the next layout.
        mBestLabel = addLabel(std::to_string(best), kSmallSize, Point(labelX, mark.y + (above ? 11.0f : -11.0f) * unit),
                              Point(0.5f, 0.5f), kMarkedColor);
        const float endsY = mChartArea.getMinY() - kChartGap * 0.5f * unit;
        addLabel(mTexts.oldest, kTinySize, Point(mChartArea.getMinX(), endsY), Point(0.0f, 0.5f), kTextColor);
        addLabel(mTexts.newest, kTinySize, Point(mChartArea.getMaxX(), endsY), Point(1.0f, 0.5f), kTextColor);
        // The chart was placed without the line helper, so y is moved past it and its end labels
        // by hand.
        y = mChartArea.getMinY() - kChartGap * unit;

        const std::string median = summary.medianOfLastTen ? formatFigure(*summary.medianOfLastTen) : "-";
        line(fill(mTexts.runs, std::to_string(summary.played)), kFigureSize, kFigureHeight, kTextColor);
        line(fill(mTexts.best, std::to_string(summary.bestTotal.value_or(0))), kFigureSize, kFigureHeight, kTextColor);
        line(fill(mTexts.median, median), kFigureSize, kFigureHeight, kTextColor);
        line(fill(mTexts.furthest, std::to_string(summary.furthestLevel)), kFigureSize, kFigureHeight, kTextColor);

        line(mTexts.seconds, kSmallSize, kFigureHeight, kCaptionColor);
        // 240 units over six columns gives 40 each.
        const float cellWidth = width / static_cast<float>(kCellsPerRow);
        for (std::size_t row = 0; row < kLevelCells / kCellsPerRow; ++row) {
            // The level's number is centred in the cell's top 13 units and the seconds in the 15
            // below, so the two lie 6.5 and 20.5 units down.
            const float numberY = y - kCellNumberHeight * 0.5f * unit;
            const float secondsY = y - (kCellNumberHeight + (kCellHeight - kCellNumberHeight) * 0.5f) * unit;
            for (std::size_t column = 0; column < kCellsPerRow; ++column) {
                const std::size_t level = row * kCellsPerRow + column;
                const float x = left + (static_cast<float>(column) + 0.5f) * cellWidth;
                // The seconds are listed from the first level on, so with three listed, levels 1
                // to 3 show theirs and the rest a dash. A level won on the last second shows "0s",
                // which is not the same as a dash.
                const bool won = level < summary.bestSecondsLeft.size();
                addLabel(std::to_string(level + 1), kSmallSize, Point(x, numberY), Point(0.5f, 0.5f), kActionColor);
                addLabel(won ? std::to_string(summary.bestSecondsLeft[level]) + "s" : "-", kFigureSize,
                         Point(x, secondsY), Point(0.5f, 0.5f), won ? kTextColor : kActionColor);
            }
            y -= kCellHeight * unit;
        }
    }

    // Outside the branch above, so practice is shown even before the first challenge run.
    line(mTexts.practice, kSmallSize, kFigureHeight, kCaptionColor);
    // The order has to match the indices of practice.won and practice.lost. The array is sized by
    // kDifficulties, so a further difficulty without a name here would leave a null pointer that
    // the loop follows.
    const std::string* names[RunHistory::kDifficulties] = {&mTexts.easy, &mTexts.normal, &mTexts.hard};
    std::string tally;
    for (int i = 0; i < RunHistory::kDifficulties; ++i) {
        // Won before lost: three won and one lost reads as the name followed by "3 / 1".
        tally += (i > 0 ? "   " : "") + *names[i] + " " + std::to_string(mHistory.practice.won[i]) + " / " +
                 std::to_string(mHistory.practice.lost[i]);
    }
    line(tally, kFigureSize, kFigureHeight, kTextColor);
}

bool LeaderboardOverlay::handleEvent(const engine::backend::Event& event) {
    using Type = engine::backend::Event::Type;
    // While hidden it takes nothing, so the event goes on to the game.
    if (!isShowing()) {
        return false;
    }
    switch (event.type) {
        case Type::KeyPressed:
            // Left goes from progress to scores and Right the other way, as the arrows on the tabs
            // show. An arrow pointing at the page already shown is left to HostDialog.
            if ((event.key == engine::backend::Key::Left && mPage == Page::Progress) ||
                (event.key == engine::backend::Key::Right && mPage == Page::Scores)) {
                turnPage();
                return true;
            }
            break;
        case Type::TouchBegan:
            if (contains(mOtherTab, eventPoint(event))) {
                // Not passed on to HostDialog: there the touch would count as begun on the dialog,
                // and its end would close the dialog instead of turning the page.
                mOnTab.insert(event.touchId);
                return true;
            }
            break;
        case Type::TouchEnded:
            // The id is removed before the page turns, and the result tells whether the touch was
            // the tab's; other touches end in HostDialog, which may close the dialog.
            if (mOnTab.erase(event.touchId) > 0) {
                // A touch that began on the tab and slid off it does nothing.
                if (contains(mOtherTab, eventPoint(event))) {
                    turnPage();
                }
                return true;
            }
            break;
        case Type::TouchCancelled:
            // Forgets the touch without turning the page and still lets HostDialog see the event.
            mOnTab.erase(event.touchId);
            break;
        default:
            break;
    }
    return HostDialog::handleEvent(event);
}

void LeaderboardOverlay::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    // The panel comes first, since everything below is drawn on top of it.
    HostDialog::draw(renderer, nodeToWorld);
    const float unit = this->unit();
    // The shown page's tab is underlined.
    fillRect(engine::Rect(mActiveTab.getMinX() + 12.0f * unit, mActiveTab.getMinY() + 6.0f * unit,
                          mActiveTab.size.width - 24.0f * unit, 2.0f * unit),
             kTabLine);
    // The points are cleared by each layout and filled only when there are runs, so an empty
    // progress page stops here too.
    if (mPage != Page::Progress || mChartPoints.empty()) {
        return;
    }
    // The order from here on is the layering: background, grid, line, the best figure's backing,
    // then the markers, each over what came before.
    fillRect(mChartArea, kChartFill);
    // At least one point, so the grid does not fade on small screens: a unit of 1 gives 1 point, a
    // unit of 2 gives 1.5.
    const float thin = std::max(1.0f, 0.75f * unit);
    for (const float share : {0.0f, 0.5f, 1.0f}) {
        const float y = mChartArea.getMinY() + share * mChartArea.size.height;
        fillSegment({mChartArea.getMinX(), y}, {mChartArea.getMaxX(), y}, thin, kGridColor);
    }
    // Starts at the second point, so a single run draws a marker and no line.
    for (std::size_t i = 1; i < mChartPoints.size(); ++i) {
        fillSegment(mChartPoints[i - 1], mChartPoints[i], 2.0f * unit, kLineColor);
    }
    if (mBestLabel != nullptr) {
        // The best figure stays readable where the line passes under it.
        const engine::Rect r = mBestLabel->boundingBox();
        fillRect(engine::Rect(r.getMinX() - 2.0f * unit, r.getMinY(), r.size.width + 4.0f * unit, r.size.height),
                 kChartFill);
    }
    for (std::size_t i = 0; i < mChartPoints.size(); ++i) {
        // The best run gets a larger diamond with a smaller one in the chart's colour inside,
        // which makes a ring; the other runs get a small solid one.
        if (mChartBest && i == *mChartBest) {
            fillDiamond(mChartPoints[i], 6.0f * unit, kBestColor);
            fillDiamond(mChartPoints[i], 3.0f * unit, kChartFill);
        } else {
            fillDiamond(mChartPoints[i], 2.5f * unit, kLineColor);
        }
    }
}
