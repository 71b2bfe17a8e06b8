// The headless main of every test suite: no window, no sound device, and a per-user folder of
// its own in a temporary directory, so that no test ever touches the player's settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "card-recall-test-XXXXXX").string();
    const char* home = mkdtemp(pattern.data());
    if (home != nullptr) {
        setenv("XDG_DATA_HOME", home, 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (home != nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
