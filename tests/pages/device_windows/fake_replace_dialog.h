#pragma once
// What a device window's logic asked of the sensor-replacement dialog: the state it watches and
// its two hooks, so a test can press "Done" or cancel.
#include <functional>

struct FakeReplaceDialog {
    int* state = nullptr;
    std::function<void()> done, cancelled;
    int opened = 0;
    // "Done": the dialog hands over only while the command is pending, as the real one does.
    void pressDone() {
        if (state && *state == 1 && done) done();
    }
    // "Cancel" or the close box.
    void cancel() {
        if (state) *state = 0;
        if (cancelled) cancelled();
    }
};
