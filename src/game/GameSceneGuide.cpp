// What the game scene tells the player beyond the board. A new player gets a hint line under
// the top bar, one while the row is shown and one once play runs, until the first level they
// win (the "hints" setting then goes off for good). The clock's last seconds are red and pulse
// at every tick, so that running out of time is never a surprise. A level that ends says how,
// for the dialogs that follow; after a time-out the task row turns face up to show what was
// missed. Under the pause dialog in a preview the row lies face down.

#include <cmath>
#include <numbers>

#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "common/FontUtility.h"
#include "common/GlobalUtility.h"
#include "common/LocalizedString.h"
#include "common/SettingsManager.h"
#include "engine/actions/Action.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "game/GameScene.h"
#include "game/GameType.h"

namespace {
constexpr float kHintFontSize = 10.0f;  // design units, as the top bar's labels
constexpr float kHintGap = 0.25f;       // of the hint line's height, above and below it
constexpr engine::ColorRGB kHintColor{255, 236, 170};
constexpr float kPulseSeconds = 0.35f;
constexpr float kPulseGrowth = 0.3f;  // the largest extra scale, half-way through

// Grows a label and shrinks it back about its centre; where it stood before, it stands after.
class ClockPulse : public engine::ActionInterval {
public:
    static ClockPulse* create() {
        auto* pulse = new ClockPulse();
        pulse->autorelease();
        return pulse;
    }
    void startWithTarget(engine::Node* target) override {
        engine::ActionInterval::startWithTarget(target);
        mBase = target->getPosition();
    }
    void update(float t) override {
        engine::Node* target = getTarget();
        if (target == nullptr) {
            return;
        }
        const float scale = 1.0f + kPulseGrowth * std::sin(std::numbers::pi_v<float> * t);
        const engine::Size& size = target->getContentSize();
        target->setScale(scale);
        target->setPosition(mBase.x - size.width * (scale - 1.0f) * 0.5f,
                            mBase.y - size.height * (scale - 1.0f) * 0.5f);
    }
    void stop() override {
        if (engine::Node* target = getTarget()) {
            target->setScale(1.0f);
            target->setPosition(mBase);
        }
        engine::ActionInterval::stop();
    }

private:
    ClockPulse() : engine::ActionInterval(kPulseSeconds) {}
    engine::Point mBase;
};

// Every card of the task row, in order.
template <typename Visit>
void forEachTaskCard(engine::Array* taskList, Visit visit) {
    if (taskList == nullptr) {
        return;
    }
    for (engine::Ref* object : *taskList) {
        if (auto* card = dynamic_cast<GameCard*>(object)) {
            visit(card);
        }
    }
}
}  // namespace

void GameScene::initHint() {
    mHintLabel = FontUtility::getLabel("hint.memorise", GlobalUtility::applyDimension(kHintFontSize));
    if (mHintLabel != nullptr) {
        mHintLabel->setColor(kHintColor);
        mHintLabel->setVisible(false);
        addChildByTag(kTopLayer, mHintLabel);
    }
}

float GameScene::startHints() {
    mHints = mHintLabel != nullptr && SettingsManager::prefsById(SettingsManager::kHintsSetting);
    if (!mHints) {
        hideHint();
        return 0.0f;
    }
    showHint("hint.memorise");
    return mHintLabel->getContentSize().height * (1.0f + 2.0f * kHintGap);
}

void GameScene::showHint(const char* key) {
    if (!mHints || mHintLabel == nullptr) {
        return;
    }
    mHintLabel->setString(localizedString(key));
    const engine::Size size = mHintLabel->getContentSize();
    const float barHeight = mPauseButton != nullptr ? mPauseButton->getContentSize().height : 0.0f;
    mHintLabel->setPosition((GlobalUtility::screenWidth() - size.width) * 0.5f,
                            GlobalUtility::screenHeight() - barHeight - size.height * (1.0f + kHintGap));
    mHintLabel->setVisible(true);
}

void GameScene::hideHint() {
    if (mHintLabel != nullptr) {
        mHintLabel->setVisible(false);
    }
}

void GameScene::endLevel(LevelOutcome outcome) {
    if (mLevelOutcome == OutcomeNone) {
        mLevelOutcome = outcome;
        reportPracticeLevel(outcome);
    }
    hideHint();
    if (outcome == OutcomeWon && SettingsManager::prefsById(SettingsManager::kHintsSetting)) {
        SettingsManager::setPrefsById(SettingsManager::kHintsSetting, false);
    }
}

void GameScene::markClock(std::uint32_t seconds, bool tick) {
    if (mTimeLabel == nullptr) {
        return;
    }
    const bool warning = seconds <= kClockWarning;
    mTimeLabel->setColor(warning ? kClockWarningColor : mTimeColor);
    // A pulse still running ends where the label stands, before the next one begins.
    mTimeLabel->stopAllActions();
    if (warning && tick) {
        mTimeLabel->runAction(ClockPulse::create());
    }
}

void GameScene::coverTaskRow(bool covered) {
    if (covered == mTaskRowCovered) {
        return;
    }
    mTaskRowCovered = covered;
    forEachTaskCard(mTaskList, [covered](GameCard* card) {
        engine::Sprite* top = card->getTopSprite();
        engine::Sprite* back = card->getBackSprite();
        if (top != nullptr && back != nullptr) {
            top->setVisible(!covered);
            back->setVisible(covered);
        }
    });
}

void GameScene::revealTaskRow() {
    // Cards already found are face up and stay as they are.
    forEachTaskCard(mTaskList, [](GameCard* card) { card->rotateTop(); });
}
