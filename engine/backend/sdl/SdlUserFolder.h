#pragma once
// The per-user folder of an organisation's application, as SDL names it ($XDG_DATA_HOME, else
// ~/.local/share, then the organisation and the application), made sure of before the game keeps
// anything there.
//
// An XDG_DATA_HOME that is empty or not an absolute path counts as unset, as the XDG base
// directory rules say (an empty one put the folder at the file system's root). The organisation's
// folder and the application's must belong to the user and be writable by no one else (a
// group-writable folder is accepted only for the user's own group): another user who could write
// there could put in the stores' place what the game would then read, or hold its lock. A
// refused folder is said once per process, and the game plays on without saving.

#include <set>
#include <string>

namespace engine::backend {

// The folder ending in '/', made when missing; empty when it cannot be had or is refused. said
// holds the folders refused so far, so that each is said once.
std::string sdlUserFolder(const std::string& organisation, const std::string& application, std::set<std::string>& said);

}  // namespace engine::backend
