#pragma once
// Hands the back key to the layers that asked for it, in the order they asked. Changes made
// while the key is being handled (a back key that replaces the scene) wait until it is done.
//
// Escape comes the same way as a key of its own: a desktop player presses it to pause or to
// get out of something, which is not always what the back key means. A layer that does not
// tell Escape apart gets it as the back key.

#include <vector>

namespace engine {

class Ref;

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyEscapeClicked() { keyBackClicked(); }
};

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    void dispatchBackKey();
    void dispatchEscapeKey();

private:
    void dispatch(void (KeypadDelegate::*handler)());

    struct Entry {
        KeypadDelegate* delegate = nullptr;
        Ref* object = nullptr;  // retained while registered; may be null
    };
    std::vector<Entry> mEntries;
};

}  // namespace engine
