// A full disk under the player's folder: flushes of the store and records in the leaderboard
// report failure, neither file is damaged nor is anything left beside them, and the game plays on
// with the setting it has in memory, written as soon as there is room again.
//
// scripts/full-disk runs this on a small tmpfs filled to the last byte
// (CARD_RECALL_SMALL_FILE_SYSTEM=1, the test's temporary folder on it). Elsewhere a file size limit
// makes every write fail part-way, as a full disk does.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Leaderboard.h"
#include "common/SettingsManager.h"
#include "engine/menus/Menu.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "game/GameScene.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) {
    return engine::FileUtils::getInstance()->getFileData(path.string()).value_or("<unreadable>");
}

class FullDisk : public ScenarioFixture {
protected:
    void TearDown() override {
        freeTheDisk();
        ScenarioFixture::TearDown();
    }

    void fillTheDisk(const fs::path& folder) {
        if (std::getenv("CARD_RECALL_SMALL_FILE_SYSTEM") != nullptr) {
            mFiller = folder / "filler";
            std::ofstream filler(mFiller, std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
            filler.close();
            std::ofstream last(folder / "filler-bytes", std::ios::binary);  // the last partial block
            for (int i = 0; i < 4096 && last.put('x'); ++i) {
            }
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &mSavedLimit), 0);
        rlimit tiny = mSavedLimit;
        tiny.rlim_cur = 16;  // below any store or leaderboard
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        mLimited = true;
    }

    void freeTheDisk() {
        if (!mFiller.empty()) {
            fs::remove(mFiller);
            fs::remove(mFiller.parent_path() / "filler-bytes");
            mFiller.clear();
        }
        if (mLimited) {
            setrlimit(RLIMIT_FSIZE, &mSavedLimit);
            mLimited = false;
        }
    }

    static std::vector<std::string> besideTheFiles(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp-") != std::string::npos || name.find(".corrupt-") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    fs::path mFiller;
    rlimit mSavedLimit{};
    bool mLimited = false;
};

}  // namespace

TEST_F(FullDisk, FlushesFailNothingStoredIsDamagedAndTheGamePlaysOn) {
    boot();
    const fs::path storePath = engine::UserDefault::getInstance()->getFilePath();
    ASSERT_FALSE(storePath.empty());
    const fs::path folder = storePath.parent_path();
    Leaderboard board(Leaderboard::pathInFolder(folder.string()));
    ASSERT_TRUE(board.record(150));
    const std::string storeBefore = contents(storePath);
    const std::string boardBefore = contents(board.filePath());
    const bool soundBefore = soundOn();

    fillTheDisk(folder);
    SettingsManager::setPrefsById(SettingsManager::kSoundSetting, !soundBefore);
    EXPECT_EQ(soundOn(), !soundBefore) << "the player's choice holds in memory";
    EXPECT_FALSE(engine::UserDefault::getInstance()->flush()) << "a flush that cannot write says so";
    EXPECT_FALSE(board.record(300)) << "so does a total that cannot be recorded";
    EXPECT_EQ(contents(storePath), storeBefore) << "the store is as it was";
    EXPECT_EQ(contents(board.filePath()), boardBefore) << "the leaderboard is as it was";
    EXPECT_EQ(besideTheFiles(folder), std::vector<std::string>{}) << "nothing half-written is left";

    // The game plays on: a whole level, won, with the sound as the player set it.
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    ASSERT_NE(game(), nullptr);
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(menuStack(), std::vector<std::uint32_t>{MenuManager::kNextLevelMenu});
    EXPECT_EQ(soundOn(), !soundBefore);

    freeTheDisk();
    EXPECT_TRUE(engine::UserDefault::getInstance()->flush()) << "written as soon as there is room";
    EXPECT_EQ(engine::UserDefault(storePath.string()).getBoolForKey("sound", soundBefore), !soundBefore);
    EXPECT_TRUE(board.record(300));
    EXPECT_EQ(board.read().lastSerial, 2u);
}
