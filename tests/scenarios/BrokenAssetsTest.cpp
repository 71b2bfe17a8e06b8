// The game with a damaged assets folder: every file taken away in turn, and every picture, sound,
// level and the strings file cut to half its length or replaced by random bytes. Each time the
// game must still boot, play the first challenge level by touches to its end (won, or lost to the
// clock when the level has nothing to play), go back to the main menu and end, with no crash:
// missing and broken files show as placeholders, silence, keys or an empty level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/Array.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "support/scenario/ScenarioFixture.h"
#include "support/sdl/OffscreenPlatform.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Missing, Truncated, RandomBytes };

struct Case {
    std::string file;  // relative to the assets folder
    Damage damage;
};

std::string describe(const Case& c) {
    std::string name = c.damage == Damage::Missing     ? "missing_"
                       : c.damage == Damage::Truncated ? "truncated_"
                                                       : "random_";
    for (const char ch : c.file) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

// Every file of the shipped folder; the ones the game reads as data get the two damaged copies.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(CARD_RECALL_ASSETS_DIR)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), CARD_RECALL_ASSETS_DIR).string());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        cases.push_back({file, Damage::Missing});
        const std::string extension = fs::path(file).extension().string();
        if (extension == ".png" || extension == ".mp3" || extension == ".xml" || extension == ".strings") {
            cases.push_back({file, Damage::Truncated});
            cases.push_back({file, Damage::RandomBytes});
        }
    }
    return cases;
}

class BrokenAssets : public ScenarioFixture, public testing::WithParamInterface<Case> {
protected:
    // A copy of the shipped folder with the one file damaged.
    fs::path damagedCopy() {
        const fs::path copy = fs::path(std::getenv("XDG_DATA_HOME")) / "assets";
        fs::copy(CARD_RECALL_ASSETS_DIR, copy, fs::copy_options::recursive);
        const fs::path target = copy / GetParam().file;
        const std::uintmax_t size = fs::file_size(target);
        switch (GetParam().damage) {
            case Damage::Missing:
                fs::remove(target);
                break;
            case Damage::Truncated:
                fs::resize_file(target, size / 2);
                break;
            case Damage::RandomBytes: {
                std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>{}(GetParam().file)));
                std::string bytes(static_cast<std::size_t>(size), '\0');
                for (char& byte : bytes) {
                    byte = static_cast<char>(random() & 0xff);
                }
                std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
                break;
            }
        }
        return copy;
    }

    // ScenarioFixture::boot, from the damaged folder.
    void bootFrom(const fs::path& assets) {
        assetsRoot = assets.string();
        boot(240, 400);
    }

    // Taps to start and plays right while there is something to play; the clock ends the rest.
    void playToTheEnd() {
        for (int second = 0; second < 120 && MenuContainer::isEmpty(); ++second) {
            GameScene* scene = game();
            ASSERT_NE(scene, nullptr) << "the game scene went away";
            if (scene->getGameStatus() == StatusPreview) {
                tap(engine::Point(screen.width * 0.1f, screen.height * 0.02f + 60.0f));
                advance(1.0, 1.0 / 20.0);
            }
            if (scene->getGameStatus() == StatusPlaying && scene->getTaskList() != nullptr &&
                scene->getTaskList()->count() > 0) {
                playRight();
            }
            advance(1.0, 1.0 / 10.0);
        }
    }
};

}  // namespace

TEST_P(BrokenAssets, TheGameBootsPlaysTheFirstLevelToItsEndAndEnds) {
    bootFrom(damagedCopy());
    ASSERT_NE(mainMenu(), nullptr) << "the main menu runs";
    ASSERT_NE(mainMenu()->getMenu(), nullptr);
    if (GetParam().file == "font/Bayday.ttf") {
        // Without its font no text shows, so no menu entry can be seen or hit (a text that
        // cannot be drawn has no size): the desktop host refuses such a folder before it starts,
        // with a message. Here it is enough that the game ends as it should.
        backKey();
        frame();
        EXPECT_TRUE(engine::Director::getInstance()->isEnded());
        return;
    }
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    ASSERT_NE(game(), nullptr) << "the challenge entry starts a game";
    playToTheEnd();
    ASSERT_FALSE(MenuContainer::isEmpty()) << "the level ended in a dialog";
    tapEntry(0);  // "main.menu", first in both the level-complete and the game-over dialog
    frame();
    ASSERT_NE(mainMenu(), nullptr);
    backKey();
    frame();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BrokenAssets, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& param) { return describe(param.param); });
