/*
 * Shows the update's messages, its yes/no question and the download prompt as windows. At most one
 * download form is tracked, through a QPointer that turns null when the form is deleted, so later
 * progress or completion calls do nothing.
 */
#include "ui/main_window/form1_update_prompts.h"

#include "ui/main_window/form1.h"

#include "ui/dialogs/form4.h"
#include "ui/dialogs/show_msg_form.h"

// The form belongs to m_parent and could otherwise outlive this object.
WindowUpdatePrompts::~WindowUpdatePrompts() { closeDownload(); }

void WindowUpdatePrompts::showMessage(const QString& title, const QString& text, update::MessageIcon icon) {
    showWindowMessage(title, text,
                      icon == update::MessageIcon::Error     ? WindowMessageIcon::Error
                      : icon == update::MessageIcon::Warning ? WindowMessageIcon::Warning
                                                             : WindowMessageIcon::Information);
}

bool WindowUpdatePrompts::askYesNo(const QString& title, const QString& text, const QString& acceptCaption,
                                   const QString& otherCaption, const QString& doNotAskCaption, bool* doNotAsk) {
    ShowMsgForm form(m_parent);
    form.title_str = title;
    form.Pranesimas_str = text;
    form.next_str = acceptCaption;
    form.stop_str = otherCaption;
    form.doNotAsk_str = doNotAskCaption;
    // Blocks until the window closes; the answers are then read from the form's fields. doNotAsk
    // may be null.
    form.exec();
    if (doNotAsk) *doNotAsk = form.DoNotAsk;
    return form.StartDownload;
}

void WindowUpdatePrompts::showDownload(const QString& title, const QString& text, const QString& buttonCaption,
                                       std::function<void()> stop) {
    // A second prompt replaces the first, which would otherwise stay open untracked.
    closeDownload();
    m_download = new Form4(m_parent);
    m_download->setAttribute(Qt::WA_DeleteOnClose);
    m_download->RodomasPranesimas = Form4::DownloadMode;
    m_download->LangoPav = title;
    m_download->InfoMsg = text;
    m_download->downloadingSetupExe_str = text.trimmed();
    m_download->Button2_Str = buttonCaption;
    // The lambda keeps its own copy of stop, and the connection ends with the form.
    QObject::connect(m_download.data(), &Form4::DownloadStopped, m_download.data(), [stop] {
        if (stop) stop();
    });
    m_download->show();
}

void WindowUpdatePrompts::downloadProgress(qint64 received, qint64 total) {
    if (m_download) m_download->DownloadProgress(received, total);
}

void WindowUpdatePrompts::downloadCompleted() {
    if (!m_download) return;
    Form4* form = m_download;
    // Cleared before the call, so anything that leads back here meanwhile finds no form to act on
    // twice.
    m_download = nullptr;
    form->DownloadCompleted();  // "Downloaded. Ready to install...", then it closes
}

void WindowUpdatePrompts::closeDownload() {
    if (!m_download) return;
    Form4* form = m_download;
    m_download = nullptr;
    form->CloseDownload();  // the download has ended (the check reports how); no stop follows
}
