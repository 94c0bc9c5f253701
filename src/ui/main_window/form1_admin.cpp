// The manager tool, opened from the start page: it edits the window's distribution settings and
// previews translations on the window's pages.
#include "ui/main_window/form1.h"

#include "core/dispatch/device_commands.h"
#include "features/admin/ui/admin_panel.h"
#include "ui/dispatch/window_dispatch.h"

void Form1::openManagerTool() {
    if (adminPanel_ && adminPanel_->isVisible()) {
        adminPanel_->raise();
        adminPanel_->activateWindow();
        return;
    }
    delete adminPanel_.data(); // one that was closed and not yet deleted
    AdminPanelHost host;
    host.settings = &tarvikSettings;
    host.adminPanelOpened = &AdminPanelOpened;
    host.showTarvikSettings = [this] { ShowTarvikSettings(); };
    host.runUpdateCheck = [this] { RunUpdateCheck(); };
    host.reloadActiveTexts = [this] { loadLanguageTexts(); };
    host.applySectionTexts = [this](texts::Section s, const QStringList& t) { applySectionTexts(s, t); };
    host.showPreview = [this](const admin::EditorSection& e) {
        if (!dispatch_) return;
        // A page whose model is not built yet says so through its dispatch row.
        if (e.previewCode == 0) dispatch_->commands().select_page();
        else dispatch_->commands().selectDeviceOffline(e.previewCode);
    };
    host.message = [](const QString& title, const QString& text, MsgIcon icon) {
        showWindowMessage(title, text,
                          icon == MsgIcon::Error     ? WindowMessageIcon::Error
                          : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                     : WindowMessageIcon::Information);
    };
    host.openFile = [this](const QString& path) { return openFile(path); };
    adminPanel_ = new AdminPanel(std::move(host), this);
    adminPanel_->show();
}

AdminPanel* Form1::adminPanel() const { return adminPanel_.data(); }

void Form1::restoreManagerToolFolder() {
    if (adminPanel_ && AdminPanelOpened) tarvikSettings.remoteFTPaddress = adminPanel_->oldremoteFTPaddress;
}
