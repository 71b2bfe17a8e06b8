#pragma once
// Runs timers: member callbacks of a target object called every interval seconds of virtual
// time. Timers are grouped by target so that all timers of one target can be paused and
// resumed together. Scheduling or unscheduling from inside a callback (including the timer's
// own) is safe: changes made during an update apply as the update goes, never to a freed timer.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling a callback that is already scheduled only changes its interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    std::size_t timerCount() const;
    // Virtual seconds until the next timer that runs fires: 0 when one fires every update,
    // infinity when none runs (none scheduled, or all paused).
    double secondsUntilNextTimer() const;

    // Fires every due timer: an interval of 0 fires once per update with dt; a longer one fires
    // once for each whole interval that has passed, with the interval as its dt.
    void update(float dt);

private:
    struct Timer;
    struct TargetEntry;
    TargetEntry* find(const Ref* target) const;
    void sweep();

    std::vector<std::unique_ptr<TargetEntry>> mTargets;
    bool mUpdating = false;
};

}  // namespace engine
