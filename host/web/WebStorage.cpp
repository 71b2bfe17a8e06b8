#include "WebStorage.h"

#include <emscripten.h>

#include <map>
#include <utility>

namespace {
// Changes waiting for their turn, by the number the page's script calls back with.
std::map<int, std::function<void()>> gWaiting;
int gNextTurn = 1;
}  // namespace

// clang-format off
// The folder's files are kept in IndexedDB in the format emscripten's IDBFS reads at start-up
// (one record per path: timestamp, mode, contents), so what earlier versions saved still loads.
// state.known holds, per path, the timestamp of the copy this tab last read or wrote: a local
// file with another timestamp was changed here; a stored one, by another tab.
EM_JS(void, card_recall_mount_storage, (const char* folderUtf8), {
    var folder = UTF8ToString(folderUtf8);
    while (folder.length > 1 && folder.endsWith("/")) {
        folder = folder.slice(0, -1);
    }
    var state = Module.cardRecallStorage = {
        folder: folder, ready: false, readable: false, writes: 0, reads: 0, pending: 0, known: {}, tail: Promise.resolve()
    };
    if (!folder) {
        state.ready = true;
        return;
    }
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.info("Card Recall: no lasting storage, settings last for this visit only: " + e);
        state.ready = true;
        return;
    }
    var prefix = folder + "/";
    var isOurs = function(path) {
        return path.startsWith(prefix) && path.indexOf("/", prefix.length) < 0 && path.indexOf(".tmp-") < 0;
    };
    var localFiles = function() {
        var out = {};
        FS.readdir(folder).forEach(function(name) {
            var path = prefix + name;
            if (name === "." || name === ".." || !isOurs(path)) return;
            try {
                var stat = FS.stat(path);
                if (FS.isFile(stat.mode)) out[path] = stat.mtime.getTime();
            } catch (e) {}
        });
        return out;
    };
    var request = function(r) {
        return new Promise(function(resolve, reject) {
            r.onsuccess = function() { resolve(r.result); };
            r.onerror = function(e) { e.preventDefault(); reject(r.error); };
        });
    };
    var openStore = function(mode) {
        return new Promise(function(resolve, reject) {
            IDBFS.getDB(folder, function(error, db) {
                if (error) { reject(error); return; }
                resolve(db.transaction([IDBFS.DB_STORE_NAME], mode).objectStore(IDBFS.DB_STORE_NAME));
            });
        });
    };
    var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("card-recall-storage:" + folder) : null;

    // Reads back what other tabs stored since this tab last looked, leaving alone every file
    // this tab has changed and not yet written (its change is later, and it is kept).
    var readBack = async function() {
        var store = await openStore("readonly");
        var range = IDBKeyRange.bound(prefix, prefix + "\uffff");
        var stored = await request(store.getAll(range));
        var keys = await request(store.getAllKeys(range));
        var local = localFiles();
        keys.forEach(function(path, i) {
            var entry = stored[i];
            if (!isOurs(path) || !entry || !FS.isFile(entry.mode)) return;
            var time = entry.timestamp.getTime();
            if (time === state.known[path]) return;
            if (local[path] !== undefined && local[path] !== state.known[path]) return;
            FS.writeFile(path, entry.contents);
            FS.utime(path, time, time);
            state.known[path] = time;
            state.reads += 1;
        });
    };
    // Writes every file this tab changed, one record each; nothing else is touched.
    var writeChanged = async function() {
        var local = localFiles();
        var changed = Object.keys(local).filter(function(path) { return local[path] !== state.known[path]; });
        if (!changed.length) return changed;
        var store = await openStore("readwrite");
        var done = new Promise(function(resolve, reject) {
            store.transaction.oncomplete = resolve;
            store.transaction.onerror = function(e) { e.preventDefault(); reject(store.transaction.error); };
            store.transaction.onabort = function() { reject(store.transaction.error); };
        });
        changed.forEach(function(path) {
            var stat = FS.stat(path);
            store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
        });
        await done;
        changed.forEach(function(path) { state.known[path] = local[path]; });
        return changed;
    };
    // One piece of storage work at a time in this tab, and across tabs under one lock. When the
    // work fails, failed runs (if given), so that a change is never dropped for it.
    state.queue = function(work, failed) {
        state.pending += 1;
        var locked = function() {
            return navigator.locks ? navigator.locks.request("card-recall-storage:" + folder, work) : work();
        };
        state.tail = state.tail.then(locked).catch(function(error) {
            console.warn("Card Recall: the saved settings could not be synchronised: " + error);
            if (failed) failed();
        }).then(function() { state.pending -= 1; });
    };
    state.persist = function() {
        state.queue(async function() {
            var changed = await writeChanged();
            state.writes += 1;
            if (changed.length && channel) channel.postMessage({ changed: changed });
        });
    };
    // A change that builds on what every tab stored. If what they stored cannot be read, the
    // change still builds on this tab's copy: a score is never dropped.
    state.turn = function(id) {
        var ran = false;
        var run = function() {
            if (!ran) {
                ran = true;
                Module._card_recall_storage_turn(id);
            }
        };
        state.queue(async function() {
            try {
                await readBack();
            } catch (error) {
                console.warn("Card Recall: what other tabs saved could not be read: " + error);
            }
            run();
            var changed = await writeChanged();
            state.writes += 1;
            if (changed.length && channel) channel.postMessage({ changed: changed });
        }, run);
    };
    if (channel) {
        channel.onmessage = function() {
            if (state.readable) state.queue(readBack);
        };
    }
    FS.syncfs(true, function(error) {
        if (error) {
            console.warn("Card Recall: the saved settings could not be read: " + error);
        } else {
            state.known = localFiles();
        }
        state.readable = !error;
        state.ready = true;
    });
});

EM_JS(int, card_recall_storage_ready, (), {
    return Module.cardRecallStorage && Module.cardRecallStorage.ready ? 1 : 0;
});

EM_JS(void, card_recall_persist_storage, (), {
    var state = Module.cardRecallStorage;
    if (state && state.readable) {
        state.persist();
    }
});

// 1 when the turn was queued; 0 when there is no lasting storage to take turns on.
EM_JS(int, card_recall_queue_turn, (int id), {
    var state = Module.cardRecallStorage;
    if (!state || !state.readable) {
        return 0;
    }
    state.turn(id);
    return 1;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void card_recall_storage_turn(int id) {
    const auto found = gWaiting.find(id);
    if (found == gWaiting.end()) {
        return;
    }
    std::function<void()> change = std::move(found->second);
    gWaiting.erase(found);
    change();
}

namespace web {

void mountPersistentFolder(const std::string& folder) { card_recall_mount_storage(folder.c_str()); }

bool persistentFolderReady() { return card_recall_storage_ready() != 0; }

void persistFolder() { card_recall_persist_storage(); }

void withFreshFolder(std::function<void()> change) {
    const int id = gNextTurn++;
    gWaiting.emplace(id, std::move(change));
    if (card_recall_queue_turn(id) == 0) {
        card_recall_storage_turn(id);
    }
}

}  // namespace web
