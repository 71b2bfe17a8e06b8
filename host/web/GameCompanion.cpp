/*
 * Compares the game's state with what the page was last told and passes on the differences, once
 * per call of follow. The sound and awake values go through tell, which drops repeats; the buzz
 * instead follows a rise in the count of answered cards.
 */
#include "GameCompanion.h"

#include "PageBridge.h"
#include "common/SettingsManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/PairResult.h"

namespace {
GameScene* runningLevel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr && !scene->getChildren().empty() ? dynamic_cast<GameScene*>(scene->getChildren().front())
                                                             : nullptr;
}
}  // namespace

namespace web {

void GameCompanion::tell(int& told, const char* hook, int value) {
    if (told != value) {
        told = value;
        tellPage(hook, value);
    }
}

void GameCompanion::follow() {
    const bool soundOn = SettingsManager::prefsById(SettingsManager::kSoundSetting);
    // The counter starts at 0, so the first call tells the sound, then every 60th. The -1 matches
    // neither 0 nor 1, which gets the value past tell's check.
    if (--mSoundReminder <= 0) {
        mSoundReminder = kSoundReminderFrames;
        mSoundTold = -1;
    }
    tell(mSoundTold, "cardRecallSound", soundOn ? 1 : 0);
    GameScene* level = runningLevel();
    tell(mAwakeTold, "cardRecallAwake", level != nullptr ? 1 : 0);
    // Every tap on a grid card answers the next task card, right or wrong.
    const std::uint32_t answered = level != nullptr ? PairResult::checkIndex() : 0;
    // A new level or a count that went back only sets the starting point, without a buzz. With no
    // level the count is 0, so a rise below means level is not null.
    if (level != mWatched || answered < mAnswered) {
        mWatched = level;
        mAnswered = answered;
        return;
    }
    if (answered > mAnswered) {
        // Moved on while muted too, or turning the sound on would buzz for an old answer.
        mAnswered = answered;
        if (soundOn) {
            const bool wrong = level->getGameStatus() == StatusFailed;
            tellPage("cardRecallVibrate", wrong ? kWrongCardBuzz : kFoundCardBuzz);
        }
    }
}

void GameCompanion::stop() { tell(mAwakeTold, "cardRecallAwake", 0); }

}  // namespace web
