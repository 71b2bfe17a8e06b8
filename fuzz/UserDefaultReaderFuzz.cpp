// Feeds arbitrary bytes to the key-value store's reader, as a damaged or hostile store file would.
// Beyond not crashing, whatever the reader accepts must survive a write and a second read
// unchanged, and the writer's output must be stable.

#include "engine/core/Identity.h"
#include "engine/services/UserDefault.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The store's header is the application's: the game's, as in the seed files.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Identity identity;
    identity.storeHeader = "card-recall-store";
    engine::setIdentity(identity);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = engine::UserDefault::parseStore(bytes);
    if (!entries) {
        return 0;
    }
    const std::string written = engine::UserDefault::serializeStore(*entries);
    const auto reread = engine::UserDefault::parseStore(written);
    if (!reread || *reread != *entries || engine::UserDefault::serializeStore(*reread) != written) {
        std::abort();
    }
    return 0;
}
