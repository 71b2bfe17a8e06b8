#pragma once
// Steps the running actions of every target each frame; all actions of one target can be
// paused and resumed together. An action (or the target) may be stopped, or the target
// destroyed, from inside a call-back without harm: removals during an update are swept after it.

#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    // Whether any unpaused action is running (the screen will change).
    bool hasActiveActions() const;

    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> mEntries;
    bool mUpdating = false;
};

}  // namespace engine
