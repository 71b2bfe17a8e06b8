#include "WebStorage.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, card_recall_mount_storage, (const char* folderUtf8), {
    var folder = UTF8ToString(folderUtf8);
    while (folder.length > 1 && folder.endsWith("/")) {
        folder = folder.slice(0, -1);
    }
    var state = Module.cardRecallStorage = { folder: folder, ready: false, readable: false, writing: false, again: false, writes: 0 };
    if (!folder) {
        state.ready = true;
        return;
    }
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.warn("Card Recall: no lasting storage, settings last for this visit only: " + e);
        state.ready = true;
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) {
            console.warn("Card Recall: the saved settings could not be read: " + error);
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
    if (!state || !state.readable) {
        return;
    }
    if (state.writing) {
        state.again = true;
        return;
    }
    state.writing = true;
    var done = function(error) {
        if (error) {
            console.warn("Card Recall: the settings could not be saved: " + error);
        }
        state.writes += 1;
        if (state.again) {
            state.again = false;
            FS.syncfs(false, done);
            return;
        }
        state.writing = false;
    };
    FS.syncfs(false, done);
});
// clang-format on

namespace web {

void mountPersistentFolder(const std::string& folder) { card_recall_mount_storage(folder.c_str()); }

bool persistentFolderReady() { return card_recall_storage_ready() != 0; }

void persistFolder() { card_recall_persist_storage(); }

}  // namespace web
