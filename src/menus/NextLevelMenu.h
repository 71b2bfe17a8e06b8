#pragma once
// The level-complete dialog (menu 1), shown when a challenge level is won and another follows:
// "level.complete", the level's score and the total so far, "main.menu" and "next.level".
// It is also the base of the dialog after the last level and of the game-over dialog, which
// share its score lines, refreshed from the game scene every time the dialog is shown.

#include "engine/core/Types.h"
#include "menus/MenuScene.h"

namespace engine {
class Label;
}
class GameScene;

class NextLevelMenu : public MenuScene {
public:
    // Colour of both score lines.
    static constexpr engine::ColorRGB kScoreColor{200, 200, 7};

    // Autoreleased; null when the set-up fails.
    static NextLevelMenu* create();
    bool init() override;
    // Switches the scene off, then shows the game scene's level score and total.
    void show() override;

    // The two score lines below the caption at captionPosition.
    void initScore(const engine::Point& captionPosition);
    // The label shows the text of key with the value (no decimals) in it, centred on the
    // panel. Nothing for an absent label.
    void updateLabel(engine::Label* label, const char* key, float value);

    // Both play the button sound first.
    void gameMenu(engine::Ref* sender);
    void nextLevel(engine::Ref* sender);

    engine::Label* getLevelScoreLabel() const { return mLevelScoreLabel; }
    engine::Label* getTotalScoreLabel() const { return mTotalScoreLabel; }

protected:
    NextLevelMenu() = default;
    // The game scene the dialog is shown over, or null.
    GameScene* gameScene() const;
    // Makes the caption of key and places it on the panel; returns it.
    engine::Label* addCaption(const char* key);
    // The x that centres something that wide on the panel.
    float centredX(float width) const;

    // Not retained: children of the dialog, which lives as long as the process. Absent until built.
    engine::Label* mLevelScoreLabel = nullptr;
    engine::Label* mTotalScoreLabel = nullptr;
};
