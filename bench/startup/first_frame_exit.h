#pragma once
// For the start-up benchmark's programs: once the first top-level window has been exposed (its
// first frame painted), every window is closed, so the program ends the way a user's close does.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace bench {

class CloseOnFirstFrame final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                done_ = true;
                // After the expose is handled (the frame painted), as a queued close.
                QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
            }
        }
        return false;
    }

private:
    bool done_ = false;
};

inline void closeOnFirstFrame(QApplication& app) {
    static CloseOnFirstFrame filter;
    app.installEventFilter(&filter);
}

} // namespace bench
