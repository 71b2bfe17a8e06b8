/*
 * Keeps one live entry per target with the actions running on it, and steps them each frame.
 * Removal only empties slots or flags entries; sweep compacts the storage, at once when idle or
 * else at the end of update. Indices and entry pointers therefore stay valid while a callback adds
 * or removes actions. Every filled slot stands for one reference held by the manager.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Entry {
    Node* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<Action*> actions;  // retained; null once removed during an update
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (auto& entry : mEntries) {
        for (Action* action : entry->actions) {
            if (action != nullptr) {
                action->release();
            }
        }
    }
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& entry : mEntries) {
        // A flagged entry stays in the list until the sweep, so during an update a target can have
        // it beside a fresh live one.
        if (entry->target == target && !entry->removed) {
            return entry.get();
        }
    }
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    Entry* entry = find(target);
    if (entry == nullptr) {
        mEntries.push_back(std::make_unique<Entry>());
        entry = mEntries.back().get();
        entry->target = target;
        // The paused argument counts only for a new entry; an action joining an existing entry
        // follows that entry's current state.
        entry->paused = paused;
    }
    action->retain();
    entry->actions.push_back(action);
    action->willRunOn(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : mEntries) {
        for (Action*& slot : entry->actions) {
            if (slot == action) {
                // Emptied before stop and release, so a nested removal no longer matches this slot
                // and cannot release its reference twice.
                slot = nullptr;
                action->stop();  // a running sequence sees that it was stopped
                action->release();
                if (!mUpdating) {
                    sweep();
                }
                // Needed after a sweep, which invalidates the iterators of both loops. It also
                // means that one call empties one slot at most.
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    // Flagged before the actions are stopped, so that find passes over this entry and anything
    // added to the target meanwhile gets a new one.
    entry->removed = true;
    for (Action*& slot : entry->actions) {
        if (slot != nullptr) {
            Action* action = slot;
            slot = nullptr;
            action->stop();
            action->release();
        }
    }
    if (!mUpdating) {
        sweep();
    }
}

void ActionManager::pauseTarget(Node* target) {
    // Without a live entry nothing is remembered: pausing a target that has no actions has no
    // effect on those added later.
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry != nullptr && entry->paused;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (entry == nullptr) {
        return 0;
    }
    // Slots emptied during a running update remain until the sweep, so the vector's size could
    // count too many.
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                  [](const Action* action) { return action != nullptr; }));
}

bool ActionManager::hasActiveActions() const {
    for (const auto& entry : mEntries) {
        if (!entry->paused && !entry->removed &&
            std::any_of(entry->actions.begin(), entry->actions.end(), [](const Action* a) { return a != nullptr; })) {
            return true;
        }
    }
    return false;
}

void ActionManager::update(float dt) {
    mUpdating = true;
    // Entries and actions added by call-backs wait for the next frame.
    const std::size_t entryCount = mEntries.size();
    // Indexed because addAction may reallocate the vectors during a step; the Entry itself is on
    // the heap and does not move.
    for (std::size_t e = 0; e < entryCount; ++e) {
        Entry* entry = mEntries[e].get();
        if (entry->removed || entry->paused) {
            continue;
        }
        const std::size_t actionCount = entry->actions.size();
        // Checked again before each action, so a pause or removal made by one callback already
        // holds back the target's next action.
        for (std::size_t i = 0; i < actionCount && !entry->removed && !entry->paused; ++i) {
            Action* action = entry->actions[i];
            if (action == nullptr) {
                continue;
            }
            action->retain();  // a call-back may remove it, or destroy its target
            action->step(dt);
            // If the step removed the action, its slot is now null, and stop and the manager's
            // release have already been done.
            if (entry->actions[i] == action && action->isDone()) {
                action->stop();
                entry->actions[i] = nullptr;
                action->release();
            }
            action->release();
        }
    }
    mUpdating = false;
    sweep();
}

void ActionManager::sweep() {
    for (auto& entry : mEntries) {
        std::erase(entry->actions, nullptr);
        // The paused state goes with the last action: isTargetPaused then answers false until a
        // new entry is paused.
        if (entry->actions.empty()) {
            entry->removed = true;
        }
    }
    std::erase_if(mEntries, [](const auto& entry) { return entry->removed; });
}

}  // namespace engine
