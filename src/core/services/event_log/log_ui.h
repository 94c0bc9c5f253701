#pragma once
// What the event-log reader needs from the window: message boxes, the save prompt and opening a
// saved file with the desktop's program. ui/qt_log_ui.h is the Qt implementation.
#include "core/msg_icon.h"

#include <QString>

enum class LogFileKind { Text, Image };

class LogUi {
public:
    virtual ~LogUi() = default;
    virtual void message(const QString& title, const QString& text, MsgIcon icon) = 0;
    // The path the user chose for a log or picture; empty when cancelled.
    virtual QString chooseSavePath(LogFileKind kind) = 0;
    // Opens a saved file with the desktop's program; returns an error text, empty on success.
    virtual QString openWithDefaultProgram(const QString& path) = 0;
};
