#pragma once
// Message boxes that do not pile up: while a box of a title and text is open, the same message
// opens no other.
#include <QMessageBox>
#include <QString>

// True while a message box with this title and text is shown.
bool isMessageBoxOpen(const QString& title, const QString& text);

// Opens a message box without blocking (it deletes itself when closed), unless one of the same
// title and text is already open; returns the box opened, or nullptr.
QMessageBox* openMessageBoxOnce(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent);
