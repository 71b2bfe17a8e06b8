/*
 * Opens a shared library and logs the loader's reason when that fails.
 */
#include "engine/core/LoadedLibrary.h"

#include "engine/core/Log.h"

namespace engine {

void* openLibraryForGood(const char* name, const char* withoutIt) {
    // RTLD_NOW makes an unresolved function fail here rather than at a later call.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        engine::logf("no %s, %s: %s", name, withoutIt, why != nullptr ? why : "not found");
    }
    return library;
}

}  // namespace engine
