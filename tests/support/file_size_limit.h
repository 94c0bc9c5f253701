#pragma once
// Caps the size of files this process writes while in scope, so that a write fails half-way
// for every user (root included). SIGXFSZ is ignored meanwhile: the write reports EFBIG.
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }
    // Restores the old limit before the test writes anything of its own (its results included).
    void lift() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
        active_ = false;
    }

private:
    rlimit old_{};
    void (*handler_)(int) = SIG_DFL;
    bool active_ = false;
};
