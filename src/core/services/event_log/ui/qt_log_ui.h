#pragma once
// LogUi over Qt: message boxes and the save dialog parented to the main window, saved files
// opened with the desktop's program.
#include "core/services/event_log/log_ui.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QtLogUi : public LogUi {
public:
    // The window's own message box and file opener, where it has them (its tests answer those).
    struct WindowHooks {
        std::function<void(const QString& title, const QString& text, MsgIcon icon)> message;
        std::function<bool(const QString& path)> open;
    };
    explicit QtLogUi(QWidget* parent, WindowHooks hooks = {}) : parent_(parent), hooks_(std::move(hooks)) {}

    void message(const QString& title, const QString& text, MsgIcon icon) override;
    QString chooseSavePath(LogFileKind kind) override;
    QString openWithDefaultProgram(const QString& path) override;

private:
    QPointer<QWidget> parent_;
    WindowHooks hooks_;
};
