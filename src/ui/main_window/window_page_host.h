#pragma once
// The main window's one PageHost: every family's page logic reaches the window through it
// (messages and questions, the shared password prompt, file choosers, the start page and the
// header strip, the selected-page and loading flags).
#include "pages/common/page_host.h"

class Form1;

class WindowPageHost final : public PageHost {
public:
    explicit WindowPageHost(Form1& window) : w_(window) {}

    void showMessage(const QString& text, const QString& title, MsgIcon icon) override;
    bool askYesNo(const QString& text, const QString& title) override;
    bool askOkCancel(const QString& text, const QString& title) override;
    std::optional<PasswordAnswer> askPassword(const PasswordPrompt& prompt) override;
    void openPasswordPrompt(const PasswordPrompt& prompt,
                            std::function<void(std::optional<PasswordAnswer>)> onAnswer) override;
    QString chooseOpenFile(const QString& filter) override;
    QString chooseSaveFile(const QString& filter) override;

    bool isDevicePageShown() const override;
    int selectedDevicePage() const override;
    void setSelectedDevicePage(int record) override;
    void CheckDevicePage(int record) override;
    void setIdle() override;
    bool loadingConfig() const override;
    void setLoadingConfig(bool on) override;
    void setValueChangeAuto(int value) override;

    void startPageStatus(const QString& text, MsgIcon icon, bool configAvailable) override;
    void startPageDevice(const QString& name, const QString& fwText, int connState) override;
    void headerFirmware(const QString& fwText) override;
    void showHeader(const QString& name, const QString& firmware, int connState, bool remote) override;
    void pageMenuItems(int deviceCode) override;
    void setLanguageMenusEnabled(bool on) override;

private:
    Form1& w_;
};
