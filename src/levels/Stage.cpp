/*
 * Builds the two lists of level file names and looks names up in them by index. initialize must
 * come before the lookups, which return "" until then; textAt does the null and range checks for
 * both lists.
 */
#include "levels/Stage.h"

#include <string>

#include "engine/core/Array.h"
#include "engine/core/String.h"

engine::Array* Stage::mChallengeItems = nullptr;
engine::Array* Stage::mPracticeItems = nullptr;

namespace {
constexpr int kChallengeLevels = 12;

const char* textAt(const engine::Array* items, unsigned id) {
    // The last valid id is one below the count: 11 for challenge, 2 for practice.
    if (items == nullptr || id >= items->count()) {
        return "";
    }
    const auto* text = dynamic_cast<const engine::String*>(items->objectAtIndex(id));
    return text != nullptr ? text->getCString() : "";
}
}  // namespace

void Stage::initialize() {
    // A repeated call changes nothing, so name pointers handed out earlier stay valid.
    if (mChallengeItems != nullptr && mPracticeItems != nullptr) {
        return;
    }
    // Whatever half-made state there was is dropped, so both lists are always filled together.
    if (mChallengeItems != nullptr) {
        mChallengeItems->release();
    }
    if (mPracticeItems != nullptr) {
        mPracticeItems->release();
    }
    mChallengeItems = engine::Array::create();
    mChallengeItems->retain();
    // File names count from 1 but ids from 0, so id 11 finds "level_12.xml".
    for (int number = 1; number <= kChallengeLevels; ++number) {
        mChallengeItems->addObject(engine::String::create("level_" + std::to_string(number) + ".xml"));
    }
    mPracticeItems = engine::Array::create();
    mPracticeItems->retain();
    // The position is the id: 1 gives "normal.xml". Reordering would change which file a
    // difficulty loads.
    for (const char* name : {"easy.xml", "normal.xml", "hard.xml"}) {
        mPracticeItems->addObject(engine::String::create(name));
    }
}

const char* Stage::challengeByLevelId(unsigned id) { return textAt(mChallengeItems, id); }

const char* Stage::practiceByLevelId(unsigned id) { return textAt(mPracticeItems, id); }

engine::Array* Stage::challengeItems() { return mChallengeItems; }
