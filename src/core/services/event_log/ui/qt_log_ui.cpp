#include "core/services/event_log/ui/qt_log_ui.h"

#include "core/helpers/ui/file_dialogs.h"
#include "core/pump/pump_texts.h"
#include "core/services/event_log/log_file.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void QtLogUi::message(const QString& title, const QString& text, MsgIcon icon) {
    if (hooks_.message) return hooks_.message(title, text, icon);
    const QMessageBox::Icon boxIcon = icon == MsgIcon::Error     ? QMessageBox::Critical
                                      : icon == MsgIcon::Warning ? QMessageBox::Warning
                                      : icon == MsgIcon::Question ? QMessageBox::Question
                                      : icon == MsgIcon::None     ? QMessageBox::NoIcon
                                                                  : QMessageBox::Information;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

QString QtLogUi::chooseSavePath(LogFileKind kind) {
    return chooseSaveFile(parent_, logSaveFilter(kind));
}

QString QtLogUi::openWithDefaultProgram(const QString& path) {
    const bool opened = hooks_.open ? hooks_.open(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (opened) return {};
    return pumpText("Could not open ") + path;
}
