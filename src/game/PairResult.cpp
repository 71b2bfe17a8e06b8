/*
 * Pairs taps with task cards through one list and one counter that move in step. checkResult finds
 * the task card at the counter, appends the tapped card and lets checkCards compare the two, and
 * only then counts the tap. The task row is looked up anew each time through the tapped card's own
 * scene.
 */
#include "game/PairResult.h"

#include "cards/GameCard.h"
#include "engine/core/Array.h"
#include "engine/core/RefPtr.h"
#include "game/GameScene.h"
#include "game/ResultListener.h"

PairResult* PairResult::mPairResult = nullptr;

namespace {
// Null when the card is in no GameScene, the scene has no row, or the index is past its end: with
// three task cards, index 3 gives null.
GameCard* taskCardAt(GameCard* tapped, std::uint32_t index) {
    auto* scene = dynamic_cast<GameScene*>(tapped->getGameScene());
    engine::Array* tasks = scene != nullptr ? scene->getTaskList() : nullptr;
    if (tasks == nullptr || index >= tasks->count()) {
        return nullptr;
    }
    return dynamic_cast<GameCard*>(tasks->objectAtIndex(index));
}
}  // namespace

void PairResult::initialize() {
    if (mPairResult != nullptr) {
        mPairResult->mCheckedCards->removeAllObjects();
        return;
    }
    auto* instance = new PairResult();
    if (!instance->init()) {
        delete instance;
        return;
    }
    mPairResult = instance;
}

bool PairResult::init() {
    mCheckedCards = engine::Array::create();
    mCheckedCards->retain();
    mCheckIndex = 0;
    return true;
}

PairResult::~PairResult() {
    if (mCheckedCards != nullptr) {
        mCheckedCards->release();
    }
}

void PairResult::reset() {
    if (mPairResult == nullptr) {
        return;
    }
    mPairResult->mCheckIndex = 0;
    mPairResult->mCheckedCards->removeAllObjects();
}

void PairResult::checkResult(GameCard* card) {
    if (mPairResult == nullptr || card == nullptr || mPairResult->mCheckedCards->containsObject(card)) {
        return;
    }
    GameCard* task = taskCardAt(card, mPairResult->mCheckIndex);
    if (task == nullptr) {
        return;  // every task card has been answered (or the row is empty)
    }
    task->rotateTop();
    // The append must come before checkCards, which reads the tapped card back at mCheckIndex:
    // after two counted taps the third card lands at index 2.
    mPairResult->mCheckedCards->addObject(card);
    mPairResult->checkCards();
    // Counted last, so during the third tap the listener still sees checkIndex 2 beside three
    // checked cards.
    ++mPairResult->mCheckIndex;
}

void PairResult::checkCards() {
    auto* tapped = dynamic_cast<GameCard*>(mCheckedCards->objectAtIndex(mCheckIndex));
    GameCard* task = tapped != nullptr ? taskCardAt(tapped, mCheckIndex) : nullptr;
    if (task == nullptr) {
        return;
    }
    // Both stay alive whatever the listener sets off.
    const engine::RefPtr<GameCard> keptTapped(tapped);
    const engine::RefPtr<GameCard> keptTask(task);
    // Settled before the listener runs, so both cards show the same verdict it was told.
    const bool ok = tapped->sameFace(task);
    if (ok) {
        ResultListener::checkResult();
    } else {
        ResultListener::gameError();
    }
    tapped->showResult(ok);
    task->showResult(ok);
}

const engine::Array* PairResult::checkedCards() {
    return mPairResult != nullptr ? mPairResult->mCheckedCards : nullptr;
}

std::uint32_t PairResult::checkIndex() { return mPairResult != nullptr ? mPairResult->mCheckIndex : 0; }
