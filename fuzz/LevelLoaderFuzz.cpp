// Feeds arbitrary bytes to the level loader as a damaged or hostile level file would reach it,
// through the same SAX handlers as a file, then builds the level's cards and lets go of it all.
// Beyond not crashing, leaking or hanging, the built level must keep the promises the board
// layout relies on: never more cards than the cell bound, one card per cell when it has faces,
// and never a task row longer than the cards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "levels/Level.h"
#include "levels/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LevelLoader* loader = LevelLoader::create();
    loader->parseXMLData(0, reinterpret_cast<const char*>(data), size);
    Level* level = loader->getLevel();
    const std::size_t faces = level->getTopList()->count();
    level->init(nullptr);
    const std::size_t cards = level->getCards()->count();
    const std::uint64_t cells = static_cast<std::uint64_t>(level->getCols()) * level->getRows();
    if (cards > Level::kMaxCells || level->getDifficulty() > cards || (faces > 0 && cards != cells)) {
        std::abort();
    }
    level->reset();
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
