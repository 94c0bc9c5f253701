/*
 * Stands in for the windows of the program so that page code can run without a screen. Messages,
 * questions and prompts are recorded, and answers come from queues that a test fills beforehand,
 * taken from the front one at a time. An empty queue means refusal, so a test that expects consent
 * has to queue it before it triggers the action. The second class only counts the calls made to
 * the page sections.
 */
#pragma once
// A recording PageHost and MorvikSections for headless tests.
#include "pages/alarm_panels/morvik_config.h"
#include "pages/common/page_host.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// The text comes before the title, in the order in which showMessage fills it.
struct Shown {
    QString text, title;
    MsgIcon icon;
};

class FakePageHost : public PageHost {
public:
    std::vector<Shown> messages;
    // Yes/No and OK/Cancel questions share this list in the order asked, though their answers come
    // from separate queues.
    std::vector<QString> questions;
    std::deque<bool> yesNoAnswers;      // default No when empty
    std::deque<bool> okCancelAnswers;   // default Cancel when empty
    std::vector<PasswordPrompt> prompts;
    // An entry without a value is a cancelled prompt, and so is an empty queue.
    std::deque<std::optional<PasswordAnswer>> passwordAnswers;
    // Holds the callback of the latest prompt that does not wait. Nothing calls it here: a test
    // runs it to play the user's answer, and a second prompt replaces it.
    std::function<void(std::optional<PasswordAnswer>)> pendingPrompt;
    QString openFile, saveFile;
    bool pageShown = true;
    int selectedPage = 0;
    int checkDevicePageCalls = 0;
    int idleCalls = 0;
    bool loading = false;
    int valueChangeAuto = 0;
    // Grows with each status, so back() is the text now on the page.
    std::vector<QString> startPage;
    QString startPageName, startPageFw, header, headerName;
    bool languageMenus = true;

    void showMessage(const QString& text, const QString& title, MsgIcon icon) override {
        messages.push_back({text, title, icon});
    }
    bool askYesNo(const QString& text, const QString&) override {
        // Recorded before the queue is looked at, so a question counts even when the default
        // answers it.
        questions.push_back(text);
        if (yesNoAnswers.empty()) return false;
        bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    bool askOkCancel(const QString& text, const QString&) override {
        questions.push_back(text);
        if (okCancelAnswers.empty()) return false;
        bool a = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        return a;
    }
    std::optional<PasswordAnswer> askPassword(const PasswordPrompt& p) override {
        prompts.push_back(p);
        if (passwordAnswers.empty()) return std::nullopt;
        auto a = passwordAnswers.front();
        passwordAnswers.pop_front();
        return a;
    }
    void openPasswordPrompt(const PasswordPrompt& p,
                            std::function<void(std::optional<PasswordAnswer>)> onAnswer) override {
        prompts.push_back(p);
        pendingPrompt = std::move(onAnswer);
    }
    QString chooseOpenFile(const QString&) override { return openFile; }
    QString chooseSaveFile(const QString&) override { return saveFile; }
    bool isDevicePageShown() const override { return pageShown; }
    int selectedDevicePage() const override { return selectedPage; }
    void setSelectedDevicePage(int r) override { selectedPage = r; }
    void CheckDevicePage(int) override { ++checkDevicePageCalls; }
    void setIdle() override { ++idleCalls; }
    bool loadingConfig() const override { return loading; }
    void setLoadingConfig(bool on) override { loading = on; }
    void setValueChangeAuto(int v) override { valueChangeAuto = v; }
    void startPageStatus(const QString& text, MsgIcon, bool) override { startPage.push_back(text); }
    void startPageDevice(const QString& name, const QString& fw, int) override {
        startPageName = name;
        startPageFw = fw;
    }
    void headerFirmware(const QString& fw) override { header = fw; }
    void showHeader(const QString& name, const QString&, int, bool) override { headerName = name; }
    int pageMenus = 0; // the device code of the last page that set the file menu
    void pageMenuItems(int deviceCode) override { pageMenus = deviceCode; }
    void setLanguageMenusEnabled(bool on) override { languageMenus = on; }

    // Finds part of a text, with matching case, among the message boxes only. Questions and start
    // page texts are not searched.
    bool shownText(const QString& part) const {
        for (const auto& m : messages)
            if (m.text.contains(part)) return true;
        return false;
    }
};

class FakeSections : public MorvikSections {
public:
    // loads counts each load and loadsWithoutWireless a part of them: one call with true and one
    // with false give 2 and 1.
    int saves = 0, loads = 0, loadsWithoutWireless = 0, wirelessRefreshes = 0, displays = 0, moduleOptions = 0;
    void saveAll() override { ++saves; }
    void loadAll(bool withWireless) override {
        ++loads;
        if (!withWireless) ++loadsWithoutWireless;
    }
    void refreshWirelessList() override { ++wirelessRefreshes; }
    void refreshSectionDisplay() override { ++displays; }
    void enableModuleOptions() override { ++moduleOptions; }
};
