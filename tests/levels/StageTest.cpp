/*
 * Pins down which file name Stage gives for each challenge and practice id, that a second
 * initialize changes nothing, and that unknown ids give an empty text instead of a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Array.h"
#include "levels/Stage.h"

// Ids count from 0 but the file names from 1, so id 9 is the first with a two-digit name.
TEST(Stage, NamesTwelveChallengeLevelsAndThreePracticeLevels) {
    Stage::initialize();
    ASSERT_NE(Stage::challengeItems(), nullptr);
    EXPECT_EQ(Stage::challengeItems()->count(), 12u);
    EXPECT_STREQ(Stage::challengeByLevelId(0), "level_1.xml");
    EXPECT_STREQ(Stage::challengeByLevelId(9), "level_10.xml");
    EXPECT_STREQ(Stage::challengeByLevelId(11), "level_12.xml");
    EXPECT_STREQ(Stage::practiceByLevelId(0), "easy.xml");
    EXPECT_STREQ(Stage::practiceByLevelId(1), "normal.xml");
    EXPECT_STREQ(Stage::practiceByLevelId(2), "hard.xml");
}

TEST(Stage, SecondInitializeKeepsTheSameListsAndTexts) {
    Stage::initialize();
    engine::Array* challenge = Stage::challengeItems();
    const char* first = Stage::challengeByLevelId(0);
    Stage::initialize();
    EXPECT_EQ(Stage::challengeItems(), challenge);
    // Compares the addresses, not the letters: a text rebuilt with the same content would fail
    // here.
    EXPECT_EQ(Stage::challengeByLevelId(0), first) << "texts stay valid for the life of the process";
    EXPECT_EQ(Stage::challengeItems()->count(), 12u);
}

TEST(Stage, IdsOutsideTheCatalogueNameNoFile) {
    EXPECT_STREQ(Stage::challengeByLevelId(0), "") << "before initialize";
    Stage::initialize();
    // The first id past the end of twelve.
    EXPECT_STREQ(Stage::challengeByLevelId(12), "");
    EXPECT_STREQ(Stage::practiceByLevelId(3), "");
    EXPECT_STREQ(Stage::practiceByLevelId(4294967295u), "");
}
