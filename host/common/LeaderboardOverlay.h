#pragma once
// The host's high-scores screen, in the game's dialog look (HostDialog), on two pages with a tab
// for each at the panel's top: "High scores", the stored totals best first with their dates
// (or a line saying that there are none yet), and "Progress", drawn from the progress history:
// a line chart of the last runs' totals, oldest to newest with the best marked, the figures
// under it (runs played, best total, median of the last ten, furthest level, each level's best
// seconds left) and the practice tally. A tap on the other tab, or the left and right arrows,
// turn the page; a tap anywhere else, Escape, the back key, Enter or Space close it.
//
// The entry a run of this session has just made is marked "new"; a list opened before any run
// of this session, or after another copy of the game recorded a later total, marks nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "HostDialog.h"
#include "Leaderboard.h"
#include "RunHistory.h"

// What the panel says besides the figures, in the player's language (the hosts look the game's
// keys up: "menu.high.scores", "scores.none", "scores.hint", "scores.new").
struct LeaderboardTexts {
    std::string title = "High scores";
    std::string none = "No scores yet";
    std::string hint = "Win a challenge level to get on the board";
    std::string newRow = "new";
    // The progress page ("progress.*", and the practice difficulties' names); chart, runs, best,
    // median and furthest hold one "%s" for their figure.
    std::string progressTab = "Progress";
    std::string progressEmpty = "No challenge runs played yet";
    std::string chart = "Totals of the last %s runs";
    std::string chartFirst = "Your first run";
    std::string oldest = "oldest";
    std::string newest = "newest";
    std::string runs = "Runs played: %s";
    std::string best = "Best total: %s";
    std::string median = "Median of the last ten: %s";
    std::string furthest = "Furthest level: %s";
    std::string seconds = "Best seconds left, level by level";
    std::string practice = "Practice, won / lost";
    std::string easy = "Easy";
    std::string normal = "Normal";
    std::string hard = "Hard";
};

class LeaderboardOverlay : public HostDialog {
public:
    enum class Page { Scores, Progress };

    // fontFile is relative to the assets root. closeHint is the last line (how to close it).
    static LeaderboardOverlay* create(const std::string& fontFile, const std::string& closeHint, float bannerHeight,
                                      LeaderboardTexts texts = {});

    // Lays the panel out for the current window and the given list and history, and shows the
    // page asked for. justMade is the serial of the total this session recorded last, if any:
    // marked when it is the newest.
    void show(const LeaderboardData& data, std::optional<std::uint64_t> justMade = std::nullopt,
              const RunHistoryData& history = {}, Page page = Page::Scores);
    // The same list and history on the other page.
    void turnPage();
    Page page() const { return mPage; }

    bool handleEvent(const engine::backend::Event& event) override;

    // The text of the marked row, or empty when none is marked.
    const std::string& markedRow() const { return mMarkedRow; }
    // The chart's points as drawn (window points, oldest first) and which one is marked best.
    const std::vector<engine::Point>& chartPoints() const { return mChartPoints; }
    std::optional<std::size_t> chartBest() const { return mChartBest; }
    // The tab of the page not shown, in window points.
    const engine::Rect& otherTab() const { return mOtherTab; }

    // "YYYY-MM-DD" in local time.
    static std::string formatDate(std::int64_t secondsSinceEpoch);
    // The text of key with its one "%s" replaced by value (nothing else in it is read).
    static std::string fill(const std::string& text, const std::string& value);
    // A median as the page shows it: whole, or with one decimal for a half.
    static std::string formatFigure(double value);

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    LeaderboardOverlay() = default;
    void layOut();
    float layOutTabs();
    void layOutScores(float top);
    void layOutProgress(float top);

    LeaderboardTexts mTexts;
    LeaderboardData mData;
    std::optional<std::uint64_t> mJustMade;
    RunHistoryData mHistory;
    Page mPage = Page::Scores;
    std::string mMarkedRow;
    engine::Rect mOtherTab;
    engine::Rect mActiveTab;
    engine::Rect mChartArea;
    std::vector<engine::Point> mChartPoints;
    std::optional<std::size_t> mChartBest;
    engine::Label* mBestLabel = nullptr;  // not retained: a child, as every label
    // Touches that began on the other tab: their end turns the page instead of closing.
    std::set<int> mOnTab;
};
