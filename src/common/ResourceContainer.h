#pragma once
// The catalogue of the images that more than one screen uses, by numeric id: the main menu's
// background (0), the sound toggle's two looks (1) and the pause button's two looks (3). Filled
// once at start-up and read-only afterwards; the screens build their pictures from the name
// and the design size of an entry.

namespace engine {
class Dictionary;
struct Size;
}  // namespace engine

class ResourceItem;

class ResourceContainer {
public:
    static constexpr unsigned kMainMenuBackground = 0;
    static constexpr unsigned kSound = 1;
    static constexpr unsigned kPause = 3;

    // Id to ResourceItem; retained; null until initialize and again once the game's services stop.
    static engine::Dictionary* mResources;

    // Fills the catalogue on the first call only.
    static void initialize();
    static void init();
    // Both do nothing before the catalogue exists, and for an id above INT_MAX. Registering an
    // id again replaces its item.
    static void addItem(unsigned id, const char* name);
    static void addItem(unsigned id, const char* name, const engine::Size& size);
    // The item stays owned by the catalogue. Null for an id without an item.
    static ResourceItem* resourceById(unsigned id);

private:
    ResourceContainer() = default;
};
