#pragma once
// Calls a member callback of a target object once, with or without the node that runs the
// action. The target is retained while the action lives, so an animation can never call back
// into an object that has gone; except when the target is the very node that runs it, which
// outlives its own actions anyway (and a reference there would keep a node removed without
// cleanup alive for ever).

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(Ref* target, SEL_CallFuncN selector);
    ~CallFunc() override;
    void willRunOn(Node* node) override;
    void update(float t) override;

private:
    CallFunc(Ref* target, SEL_CallFunc plain, SEL_CallFuncN withNode);
    Ref* mCallTarget;  // retained while mOwnsTarget (not when the target is the node running this)
    bool mOwnsTarget;
    SEL_CallFunc mPlain;
    SEL_CallFuncN mWithNode;
};

}  // namespace engine
