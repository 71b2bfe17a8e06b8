#pragma once
// A file size limit for as long as this lives: every write past it fails part-way, as on a full
// disk (SIGXFSZ is ignored, so that the write fails instead of the test being killed). Anything
// the test writes to a file meanwhile is held to it too, captured standard error included.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &mSaved) == 0) {
            rlimit limited = mSaved;
            limited.rlim_cur = bytes;
            mActive = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~FileSizeLimit() {
        if (mActive) {
            setrlimit(RLIMIT_FSIZE, &mSaved);
        }
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return mActive; }

private:
    rlimit mSaved{};
    bool mActive = false;
};
