/*
 * Holds a callback object with one of two kinds of member pointer and calls it on update. Each
 * create fills one pointer and leaves the other null, which is how update tells them apart.
 */
#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* action = new CallFunc(target, selector, nullptr);
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFuncN selector) {
    auto* action = new CallFunc(target, nullptr, selector);
    action->autorelease();
    return action;
}

CallFunc::CallFunc(Ref* target, SEL_CallFunc plain, SEL_CallFuncN withNode)
    : mCallTarget(target), mOwnsTarget(target != nullptr), mPlain(plain), mWithNode(withNode) {
    if (mOwnsTarget) {
        mCallTarget->retain();
    }
}

CallFunc::~CallFunc() {
    if (mOwnsTarget) {
        mCallTarget->release();
    }
}

void CallFunc::willRunOn(Node* node) {
    if (mOwnsTarget && static_cast<Ref*>(node) == mCallTarget) {
        // Cleared along with the release, so neither the destructor nor a later willRunOn releases
        // again. The pointer itself is kept for update.
        mOwnsTarget = false;
        mCallTarget->release();
    }
}

void CallFunc::update(float /*t*/) {
    if (mCallTarget == nullptr) {
        return;
    }
    if (mPlain != nullptr) {
        (mCallTarget->*mPlain)();
    } else if (mWithNode != nullptr) {
        (mCallTarget->*mWithNode)(getTarget());
    }
}

}  // namespace engine
