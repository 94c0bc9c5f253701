#pragma once
// The window's side of the software update: its prompts as the shared message window and the
// installer-download prompt,
// and the launcher that opens the verified installer with the desktop's handler.
#include "core/services/update_check.h"

#include <QPointer>
#include <functional>

class Form4;
class QWidget;

class WindowUpdatePrompts : public update::UpdatePrompts {
public:
    explicit WindowUpdatePrompts(QWidget* parent) : m_parent(parent) {}
    ~WindowUpdatePrompts() override;
    void showMessage(const QString& title, const QString& text, update::MessageIcon icon) override;
    bool askYesNo(const QString& title, const QString& text, const QString& acceptCaption,
                  const QString& otherCaption, const QString& doNotAskCaption, bool* doNotAsk) override;
    void showDownload(const QString& title, const QString& text, const QString& buttonCaption,
                      std::function<void()> stop) override;
    void downloadProgress(qint64 received, qint64 total) override;
    void downloadCompleted() override;
    void closeDownload() override;

private:
    QWidget* m_parent;
    QPointer<Form4> m_download;
};

class WindowInstallerLauncher : public update::InstallerLauncher {
public:
    explicit WindowInstallerLauncher(std::function<bool(const QString&)> open) : m_open(std::move(open)) {}
    bool start(const QString& path) override { return m_open && m_open(path); }

private:
    std::function<bool(const QString&)> m_open;
};
