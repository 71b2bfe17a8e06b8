#pragma once
// The per-user folder in the browser's lasting storage (IndexedDB). A page's files live in
// memory: the folder is filled from storage once at start-up, asynchronously, and written back
// after each change, so the sound setting and the scores survive a reload.

#include <string>

namespace web {

// Mounts lasting storage at `folder` and starts reading what it holds. Until that read is done
// the folder must not be used. When storage cannot be had (a private window, an old browser)
// the folder simply stays in memory for this visit; an empty folder means there is none.
void mountPersistentFolder(const std::string& folder);
// True once the read has finished, whether it worked or not.
bool persistentFolderReady();
// Writes the folder back to lasting storage. Never blocks: a write asked for while one is
// under way runs once more when it ends. Does nothing when the start-up read did not succeed,
// so a passing failure can never replace what the player had with defaults.
void persistFolder();

}  // namespace web
