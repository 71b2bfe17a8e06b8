#pragma once
// The target that tests hand to widgets, menus and buttons: it records every sender that called
// it back, in order, and can run a reaction inside the call (a tap that opens a menu, a callback
// that disables its own button).

#include <functional>
#include <vector>

#include "engine/core/Ref.h"

class CallRecorder : public engine::Ref {
public:
    CallRecorder() = default;
    // Autoreleased, for tests that hand it to objects that outlive the test's stack frame.
    static CallRecorder* create() {
        auto* recorder = new CallRecorder();
        return engine::autoreleasedOrNull(recorder, true);
    }

    void onCall(engine::Ref* sender) {
        senders.push_back(sender);
        if (reaction) {
            reaction(sender);
        }
    }

    std::vector<engine::Ref*> senders;
    std::function<void(engine::Ref*)> reaction;
};
