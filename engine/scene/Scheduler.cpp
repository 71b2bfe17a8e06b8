/*
 * Calls member callbacks on target objects at set intervals as update passes time. Each target has
 * one entry holding its timers and a shared pause flag. Removing only sets flags; sweep does the
 * erasing, and waits until update has finished its loops, so callbacks may schedule and unschedule
 * freely. Targets are not retained, so each must be unscheduled before it is destroyed, as Node's
 * destructor does.
 */
#include "engine/scene/Scheduler.h"

#include "engine/actions/Action.h"
#include "engine/core/TimeTolerance.h"

#include <algorithm>
#include <limits>

namespace engine {

struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    float interval = 0.0f;
    // Time since the last firing, including what was left over from it.
    double elapsed = 0.0;
    bool removed = false;
};

struct Scheduler::TargetEntry {
    Ref* target = nullptr;
    bool paused = false;
    bool removed = false;
    // Held by pointer so that a timer keeps its address when a callback schedules another and the
    // vector grows.
    std::vector<std::unique_ptr<Timer>> timers;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::find(const Ref* target) const {
    for (const auto& entry : mTargets) {
        // A target dropped and scheduled again during an update gets a fresh entry, while the old
        // one waits for the sweep.
        if (entry->target == target && !entry->removed) {
            return entry.get();
        }
    }
    return nullptr;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    if (selector == nullptr || target == nullptr) {
        return;
    }
    TargetEntry* entry = find(target);
    if (entry == nullptr) {
        mTargets.push_back(std::make_unique<TargetEntry>());
        entry = mTargets.back().get();
        entry->target = target;
        entry->paused = paused;
    }
    for (auto& timer : entry->timers) {
        if (timer->selector == selector && !timer->removed) {
            // Scheduling again changes the interval but keeps the elapsed time: with 0.6 s gone, a
            // change from 1 to 0.5 makes the timer due at the next update.
            timer->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->selector = selector;
    timer->interval = interval;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    TargetEntry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    for (auto& timer : entry->timers) {
        if (timer->selector == selector) {
            timer->removed = true;
        }
    }
    if (!mUpdating) {
        sweep();
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetEntry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    entry->removed = true;
    for (auto& timer : entry->timers) {
        timer->removed = true;
    }
    if (!mUpdating) {
        sweep();
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    const TargetEntry* entry = find(target);
    if (entry == nullptr) {
        return false;
    }
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const auto& timer) { return timer->selector == selector && !timer->removed; });
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetEntry* entry = find(target)) {
        entry->paused = true;
    }
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetEntry* entry = find(target)) {
        entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    const TargetEntry* entry = find(target);
    return entry != nullptr && entry->paused;
}

// Paused timers count; those waiting for the sweep do not.
std::size_t Scheduler::timerCount() const {
    std::size_t count = 0;
    for (const auto& entry : mTargets) {
        for (const auto& timer : entry->timers) {
            count += (entry->removed || timer->removed) ? 0 : 1;
        }
    }
    return count;
}

double Scheduler::secondsUntilNextTimer() const {
    // Infinity is the answer when no timer is active. An interval of 1 with 0.75 elapsed gives
    // 0.25, and a timer already overdue gives 0.
    double next = std::numeric_limits<double>::infinity();
    for (const auto& entry : mTargets) {
        if (entry->removed || entry->paused) {
            continue;
        }
        for (const auto& timer : entry->timers) {
            if (timer->removed) {
                continue;
            }
            if (timer->interval <= 0.0f) {
                return 0.0;
            }
            // Passing this much time fires it (with the tolerance to spare for rounding).
            next = std::min(next, std::max(0.0, static_cast<double>(timer->interval) - timer->elapsed));
        }
    }
    return next;
}

void Scheduler::update(float dt) {
    mUpdating = true;
    // Index loops: callbacks may append targets and timers; those wait for the next update.
    const std::size_t targetCount = mTargets.size();
    for (std::size_t t = 0; t < targetCount; ++t) {
        TargetEntry* entry = mTargets[t].get();
        const std::size_t timers = entry->timers.size();
        for (std::size_t i = 0; i < timers; ++i) {
            Timer* timer = entry->timers[i].get();
            // Checked for each timer, since an earlier callback may have paused or removed this
            // target. A paused timer gathers no time.
            if (entry->removed || entry->paused || timer->removed) {
                continue;
            }
            if (timer->interval <= 0.0f) {
                (entry->target->*(timer->selector))(dt);
                continue;
            }
            // A long frame fires a timer several times: interval 0.25 and dt 0.6 from zero give
            // two calls and carry 0.1 over. Each call receives the interval, not dt.
            timer->elapsed += dt;
            // The interval is read again on every round: a callback may change it (even to 0).
            while (timer->interval > 0.0f && timer->elapsed + kTimeTolerance >= timer->interval && !timer->removed &&
                   !entry->removed && !entry->paused) {
                // Subtracted before the call, because the callback may change the interval, and
                // the time used up belongs to the old one.
                timer->elapsed -= timer->interval;
                (entry->target->*(timer->selector))(timer->interval);
            }
        }
    }
    mUpdating = false;
    sweep();
}

void Scheduler::sweep() {
    for (auto& entry : mTargets) {
        std::erase_if(entry->timers, [](const auto& timer) { return timer->removed; });
        // A target without timers loses its entry and its pause flag with it, which is why Node
        // remembers its own pause.
        if (entry->timers.empty()) {
            entry->removed = true;
        }
    }
    std::erase_if(mTargets, [](const auto& entry) { return entry->removed; });
}

}  // namespace engine
