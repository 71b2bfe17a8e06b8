#pragma once
// Plays the game's sound effects and its one looped music track through the engine's audio
// engine, obeying the sound setting. The music is started once; every later start resumes it
// where it was paused, so switching sound off and on never restarts the track.

namespace engine {
class Dictionary;
}

class SoundManager {
public:
    // Sound ids.
    static constexpr unsigned kFound = 0;
    static constexpr unsigned kLevelComplete = 1;
    static constexpr unsigned kLevelStart = 2;
    static constexpr unsigned kPressCard = 3;
    static constexpr unsigned kPressButton = 4;
    static constexpr unsigned kMusic = 5;

    // Sound id to file name, as string objects; null until initialize, then retained until the
    // game's services stop (GameServices).
    static engine::Dictionary* mSounds;
    // Set when the music was first started; later starts are resumptions.
    static bool mIsPlaying;

    // Fills the table and preloads every file as an effect, the music included.
    static void initialize();
    // Once, not looped, while sound is on; nothing for an id without a file.
    static void playSound(unsigned id);
    // The button sound.
    static void press();
    // Starts or resumes the music, whatever the setting says.
    static void playBackgroundMusic();
    static void pauseBackgroundMusic();
    // Music on or paused, as the sound setting says.
    static void updateBackgroundMusic();

private:
    SoundManager() = default;
    static const char* fileById(unsigned id);
};
