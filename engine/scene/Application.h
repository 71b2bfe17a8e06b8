#pragma once
// The base of the game's application object: the engine hands control to the game through it
// when it has launched, and each time the application goes to the background and comes back.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application of the process, or null.
    static Application* getInstance();

    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    // Calls launch; the host then drives the director's frames. True when launch succeeded.
    bool run();
};

}  // namespace engine
