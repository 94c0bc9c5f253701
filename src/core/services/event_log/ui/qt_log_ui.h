#pragma once
// LogUi over Qt: message boxes and the save dialog parented to the main window, saved files
// opened with the desktop's program.
#include "core/services/event_log/log_ui.h"

#include <QPointer>
#include <QWidget>

class QtLogUi : public LogUi {
public:
    explicit QtLogUi(QWidget* parent) : parent_(parent) {}

    void message(const QString& title, const QString& text, MsgIcon icon) override;
    QString chooseSavePath(LogFileKind kind) override;
    QString openWithDefaultProgram(const QString& path) override;

private:
    QPointer<QWidget> parent_;
};
