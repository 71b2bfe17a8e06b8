#pragma once
// What the page does beside the game, looked at once a frame: it keeps the screen awake during
// a level (and lets it sleep at the menus), tells the page whether the game's sound is on so
// that the audio rests while muted, and buzzes on a wrong card and, lighter, on a found one,
// where the phone can and only with sound on: the one setting the player has for the game's
// noise.

#include <cstdint>

class GameScene;

namespace web {

class GameCompanion {
public:
    // Vibrations, in milliseconds: a wrong card is felt, a found one only just.
    static constexpr int kWrongCardBuzz = 70;
    static constexpr int kFoundCardBuzz = 15;
    // How often the page is told the sound again (a browser may resume its sound on a tap the
    // page never asked it to).
    static constexpr int kSoundReminderFrames = 60;

    // After each game frame.
    void follow();
    // The game has ended: the screen may sleep.
    void stop();

private:
    void tell(int& told, const char* hook, int value);

    int mSoundTold = -1;
    int mSoundReminder = 0;
    int mAwakeTold = -1;
    const GameScene* mWatched = nullptr;  // not retained: only compared
    std::uint32_t mAnswered = 0;
};

}  // namespace web
