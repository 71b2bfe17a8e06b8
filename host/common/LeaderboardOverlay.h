#pragma once
// The host's leaderboard on screen, in the game's dialog look (HostDialog): the stored totals
// best first with their dates, or a line saying that there are none yet. The entry a run of this
// session has just made is marked "new"; a list opened before any run of this session, or after
// another copy of the game recorded a later total, marks nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "HostDialog.h"
#include "Leaderboard.h"

// What the panel says besides the figures, in the player's language (the hosts look the game's
// keys up: "menu.high.scores", "scores.none", "scores.hint", "scores.new").
struct LeaderboardTexts {
    std::string title = "High scores";
    std::string none = "No scores yet";
    std::string hint = "Win a challenge level to get on the board";
    std::string newRow = "new";
};

class LeaderboardOverlay : public HostDialog {
public:
    // fontFile is relative to the assets root. closeHint is the last line (how to close it).
    static LeaderboardOverlay* create(const std::string& fontFile, const std::string& closeHint, float bannerHeight,
                                      LeaderboardTexts texts = {});

    // Lays the panel out for the current window and the given list and shows it. justMade is
    // the serial of the total this session recorded last, if any: marked when it is the newest.
    void show(const LeaderboardData& data, std::optional<std::uint64_t> justMade = std::nullopt);

    // The text of the marked row, or empty when none is marked.
    const std::string& markedRow() const { return mMarkedRow; }

    // "YYYY-MM-DD" in local time.
    static std::string formatDate(std::int64_t secondsSinceEpoch);

private:
    LeaderboardOverlay() = default;

    LeaderboardTexts mTexts;
    std::string mMarkedRow;
};
