#include "ui/main_window/form1_update_prompts.h"

#include "ui/main_window/form1.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

WindowUpdatePrompts::~WindowUpdatePrompts() { closeDownload(); }

void WindowUpdatePrompts::showMessage(const QString& title, const QString& text, update::MessageIcon icon) {
    showWindowMessage(title, text,
                      icon == update::MessageIcon::Error     ? WindowMessageIcon::Error
                      : icon == update::MessageIcon::Warning ? WindowMessageIcon::Warning
                                                             : WindowMessageIcon::Information);
}

bool WindowUpdatePrompts::askYesNo(const QString& title, const QString& text, const QString& acceptCaption,
                                   const QString& otherCaption, const QString& doNotAskCaption, bool* doNotAsk) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, m_parent);
    QPushButton* accept = acceptCaption.isEmpty() ? nullptr : box.addButton(acceptCaption, QMessageBox::AcceptRole);
    box.addButton(otherCaption, QMessageBox::RejectRole);
    if (accept) box.setDefaultButton(accept);
    auto* check = new QCheckBox(doNotAskCaption);
    box.setCheckBox(check);
    box.exec();
    if (doNotAsk) *doNotAsk = check->isChecked();
    return accept && box.clickedButton() == accept;
}

void WindowUpdatePrompts::showDownload(const QString& title, const QString& text, const QString& buttonCaption,
                                       std::function<void()> stop) {
    closeDownload();
    m_downloadText = text;
    m_download = new QProgressDialog(text + "[ 0 KB / 0 KB ]", buttonCaption, 0, 100, m_parent);
    m_download->setWindowTitle(title);
    m_download->setAutoClose(false);
    m_download->setAutoReset(false);
    m_download->setMinimumDuration(0);
    QObject::connect(m_download.data(), &QProgressDialog::canceled, m_download.data(), [stop] {
        if (stop) stop();
    });
    m_download->show();
}

void WindowUpdatePrompts::downloadProgress(qint64 received, qint64 total) {
    if (!m_download) return;
    m_download->setLabelText(QString("%1 [ %2 KB / %3 KB ]").arg(m_downloadText).arg(received / 1024).arg(total / 1024));
    m_download->setValue(total > 0 ? int(received * 100 / total) : 0);
}

void WindowUpdatePrompts::closeDownload() {
    if (m_download) m_download->deleteLater();
    m_download = nullptr;
}
