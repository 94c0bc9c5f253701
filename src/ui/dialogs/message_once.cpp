#include "ui/dialogs/message_once.h"

#include <QApplication>

bool isMessageBoxOpen(const QString& title, const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* box = qobject_cast<const QMessageBox*>(w);
        if (box && box->isVisible() && box->windowTitle() == title && box->text() == text) return true;
    }
    return false;
}

QMessageBox* openMessageBoxOnce(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
    if (isMessageBoxOpen(title, text)) return nullptr;
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
