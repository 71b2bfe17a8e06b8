#pragma once
// The one owner of the game's start and end on a platform, for every host: the desktop
// program, the browser page, the tests and the benchmarks. Up, in this order: the game's
// identity (the application object, made with the host), the platform and the assets root,
// the surface, the engine context (the platform made current), the host's services (its
// methods for the bridge), the view sized to the surface, the game run, the services attached
// over it. Down, the reverse: the scenes let go and the store written, the game's services
// stopped, the host's services dropped, the engine context ended (textures before the
// platform), the identity. A host supplies the platform and keeps it (it must outlive this),
// runs its own loop with director(), and chooses its storage through its platform.
//
//     GameHost game;                              // the identity: window title, per-user folder
//     game.open(*platform, {assetsRoot, surface});
//     game.addServices(std::make_unique<HostServices>(...));
//     game.launch();                              // the first scene runs
//     ... the host's loop: game.director()->mainLoop(dt) ...
//     game.finish();                              // what the player keeps is written
//     // ~GameHost: everything else goes, in order

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/Backend.h"

namespace engine {
class Director;
class EngineContext;
}  // namespace engine
class GameApplication;

class GameHost {
public:
    struct Start {
        // The files' root; empty: as it is (set before, or the engine's default).
        std::string assetsRoot;
        // Opened by open(), its title the game's when empty; none: the platform's surface is
        // open already (a test's offscreen one).
        std::optional<engine::backend::SurfaceConfig> surface;
    };

    GameHost();
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // The platform, the assets root, the surface and the engine context. False (nothing made
    // current) when the surface could not be opened; the platform has said why.
    bool open(engine::backend::Platform& platform, const Start& start);

    // The host's services, kept until the way down: their methods are registered now, and they
    // are attached over the game when it launches. Any type with registerMethods() and
    // attach(engine::Director*) (the hosts' HostServices, a test's recording host).
    template <typename Services>
    Services& addServices(std::unique_ptr<Services> services) {
        Services& kept = *services;
        kept.registerMethods();
        mServices = std::make_unique<Held<Services>>(std::move(services));
        return kept;
    }

    // The view takes the surface's pixels and density, the application runs (the game's
    // services start, the first scene), and the host's services go over it. Once, after open.
    bool launch();
    // The view and the game's services as launch() makes them, but no first scene: for a test
    // or a benchmark that runs a scene of its own. Instead of launch(), once, after open.
    bool startServices();

    // What the player keeps is written: the scenes let go (their exits may store) and the store
    // flushed. A host that ends the process at once after this loses nothing.
    void finish();

    engine::Director* director() const;

private:
    bool prepareView();

    struct Attached {
        virtual ~Attached() = default;
        virtual void attach(engine::Director* director) = 0;
    };
    template <typename Services>
    struct Held final : Attached {
        explicit Held(std::unique_ptr<Services> held) : services(std::move(held)) {}
        void attach(engine::Director* director) override { services->attach(director); }
        std::unique_ptr<Services> services;
    };

    std::unique_ptr<GameApplication> mApplication;
    engine::backend::Platform* mPlatform = nullptr;
    std::unique_ptr<engine::EngineContext> mContext;
    std::unique_ptr<Attached> mServices;
    bool mLaunched = false;
};
