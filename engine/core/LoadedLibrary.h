#pragma once
// A system library opened when it is first needed rather than linked: libmpg123 (for sound) and
// libxml2 (for a sprite sheet) are wanted by no start, and the second brings a chain of its own
// (ICU, lzma). Desktop only: a browser build links what it uses.

#include <dlfcn.h>

namespace engine {

// The library, opened for good (what it starts, threads and global state, lives as long as the
// process); null when it cannot be opened, said once as "no NAME, WITHOUT_IT: why".
void* openLibraryForGood(const char* name, const char* withoutIt);

// Points into at the library's function of that name; false when it has none.
template <class Function>
bool findFunction(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

}  // namespace engine
