#pragma once
// The Zerkin page on the shared communicator tabs: the Yarlo page's controls (those of Yarlo
// layout 19) over a Yarlo-form copy of the Zerkin MAIN, with the Zerkin differences applied
// around them: the 12-byte rule records, signed microphone gains, the voice message mode kept.
#include "pages/communicators/ui/yarlo_page.h"
#include "pages/communicators/zerkin_main.h"

#include <QObject>

#include <memory>

class ZerkinPage final : public QObject, public WendarSections {
    Q_OBJECT
public:
    ZerkinPage(CIDMsgObjZerkin_MAIN& main, WendarPageWindow w, WendarPage& shared, QObject* parent = nullptr);
    ~ZerkinPage() override;

    // Shows the page (device code 22).
    void zerkin_page();
    // The one-time arrangement of the controls.
    void zerkin_pradzia();

    void loadAll(int layoutIndex) override;
    void saveAll(int layoutIndex) override;
    bool validate() { return page_->validate(); }
    bool lanChanged() const { return page_->lanChanged(); }
    YarloPage& page() { return *page_; }

    std::function<bool()> notFromDevice;
    std::function<void(const QString& password)> rememberPassword;

private:
    // The Zerkin's own captions on the shared controls.
    void showOwnCaptions();
    CIDMsgObjZerkin_MAIN& main_;
    WendarPageWindow w_;
    std::unique_ptr<CIDMsgObjYarlo_MAIN> view_;
    std::unique_ptr<YarloPage> page_;
};

// The fields the Yarlo form holds as well, both ways (the rules, the voice message mode and the
// byte Yarlo uses for its PSTN tone check are Zerkin's own).
void zerkinToYarloView(const CIDMsgObjZerkin_MAIN& z, CIDMsgObjYarlo_MAIN& y);
void yarloViewToZerkin(const CIDMsgObjYarlo_MAIN& y, CIDMsgObjZerkin_MAIN& z);
