#pragma once
// The per-user folder in the browser's lasting storage (IndexedDB). A page's files live in
// memory: the folder is filled from storage once at start-up, asynchronously, and each file the
// game replaces is written back on its own, so the sound setting and the scores survive a reload.
//
// Every tab of the game holds its own copy of the folder, so nothing here ever copies a whole
// folder back over what another tab saved. Writing back and reading back happen one at a time
// across all tabs (the Web Locks API, navigator.locks), and only for files that changed: a file
// this tab replaced is written; a file another tab saved is read back into this tab's copy
// (each tab tells the others through a BroadcastChannel), unless this tab has changed it since,
// and then its own, later change is the one kept. Changes that must build on what every tab has
// stored (a score added to the leaderboard) run through withFreshFolder.

#include <functional>
#include <string>

namespace web {

// Mounts lasting storage at `folder` and starts reading what it holds. Until that read is done
// the folder must not be used. When storage cannot be had (a private window, an old browser)
// the folder simply stays in memory for this visit; an empty folder means there is none.
void mountPersistentFolder(const std::string& folder);
// True once the read has finished, whether it worked or not.
bool persistentFolderReady();
// Writes the files this tab changed back to lasting storage, under the lock. Never blocks: the
// write is queued behind whatever storage work the tab has under way. Does nothing when the
// start-up read did not succeed, so a passing failure can never replace what the player had.
void persistFolder();
// Runs change once this tab holds the lock and has read back every file another tab saved
// meanwhile; what change writes is stored before the lock is let go. At once, when there is no
// lasting storage. Never blocks: change runs later, from the browser's event loop.
void withFreshFolder(std::function<void()> change);

}  // namespace web
