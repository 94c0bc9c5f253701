#include "ui/dialogs/device_info/device_info_window.h"

#include "core/error_log.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <exception>

namespace {
QPointer<DeviceInfoWindow> g_window;
} // namespace

QLabel* DeviceInfoWindow::label(const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    return l;
}

DeviceInfoWindow::DeviceInfoWindow(DeviceInfoProvider& provider, QWidget* owner)
    : QWidget(owner, Qt::Window), provider_(provider) {
    setObjectName("DeviceInfoWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    header_ = label("HeaderLabel");
    name_ = label("DeviceNameLabel");
    firmware_ = label("FirmwareLabel");
    state_ = label("StateLabel");
    remote_ = label("RemoteIcon");
    zonesCaption_ = label("ZonesCaption");
    zones_ = label("ZonesValue");
    outputsCaption_ = label("OutputsCaption");
    outputs_ = label("OutputsValue");
    wirelessCaption_ = label("WirelessModeCaption");
    wireless_ = label("WirelessModeValue");
    wirelessLink_ = label("WirelessViewLink");
    atzCaption_ = label("AtzModeCaption");
    atz_ = label("AtzModeValue");
    zonesLink_ = label("ZonesViewLink");
    peripheralsCaption_ = label("PeripheralsCaption");
    columnsCaption_ = label("ColumnsCaption");
    wirelessModule_ = label("WirelessModuleLabel");
    wirelessVersion_ = label("WirelessModuleVersion");
    expansionName_ = label("ExpansionLabel");
    expansion_ = label("ExpansionVersion");
    static const char* const kNames[4][3] = {{"Keypad1Label", "Keypad1Kind", "Keypad1Version"},
                                             {"Keypad2Label", "Keypad2Kind", "Keypad2Version"},
                                             {"Keypad3Label", "Keypad3Kind", "Keypad3Version"},
                                             {"Keypad4Label", "Keypad4Kind", "Keypad4Version"}};
    for (int k = 0; k < 4; ++k) {
        keypadLabel_[k] = label(kNames[k][0]);
        keypadKind_[k] = label(kNames[k][1]);
        keypadVersion_[k] = label(kNames[k][2]);
    }
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    remote_->setText(QString::fromUtf8("\u21C4")); // the remote connection mark

    auto* g = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(name_);
    top->addSpacing(5); // the firmware 5 pixels after the name
    top->addWidget(firmware_);
    top->addStretch();
    top->addWidget(state_);
    top->addWidget(remote_);
    int r = 0;
    g->addWidget(header_, r++, 0, 1, 3);
    g->addLayout(top, r++, 0, 1, 3);
    g->addWidget(zonesCaption_, r, 0), g->addWidget(zones_, r, 1), g->addWidget(zonesLink_, r++, 2);
    g->addWidget(outputsCaption_, r, 0), g->addWidget(outputs_, r++, 1);
    g->addWidget(wirelessCaption_, r, 0), g->addWidget(wireless_, r, 1), g->addWidget(wirelessLink_, r++, 2);
    g->addWidget(atzCaption_, r, 0), g->addWidget(atz_, r++, 1);
    g->addWidget(peripheralsCaption_, r++, 0, 1, 3);
    g->addWidget(columnsCaption_, r++, 0, 1, 3);
    g->addWidget(wirelessModule_, r, 0), g->addWidget(wirelessVersion_, r++, 2);
    g->addWidget(expansionName_, r, 0), g->addWidget(expansion_, r++, 2);
    for (int k = 0; k < 4; ++k)
        g->addWidget(keypadLabel_[k], r, 0), g->addWidget(keypadKind_[k], r, 1),
            g->addWidget(keypadVersion_[k], r++, 2);

    for (QLabel* link : {wirelessLink_, zonesLink_}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    connect(wirelessLink_, &QLabel::linkActivated, this, [this] { provider_.ShowRFwindow(); });
    connect(zonesLink_, &QLabel::linkActivated, this, [this] { provider_.ShowZoneswindow(); });
    RenewDevInfoWindowText();
}

DeviceInfoWindow* DeviceInfoWindow::current() {
    return g_window.data();
}

DeviceInfoWindow* DeviceInfoWindow::open(DeviceInfoProvider& provider, QWidget* owner) {
    if (!g_window) {
        g_window = new DeviceInfoWindow(provider, owner);
        g_window->show();
    } else {
        g_window->setWindowState(g_window->windowState() & ~Qt::WindowMinimized);
        g_window->show();
        g_window->raise();
    }
    return g_window.data();
}

void DeviceInfoWindow::RenewDeviceInfoWindow(const DevicePageRecord& record, int recordIndex) {
    if (g_window) g_window->RenewInfo(deviceInfoCode(record), recordIndex, record.ConnState);
}

void DeviceInfoWindow::RenewDevInfoWindowText() {
    words_ = DeviceInfoWords(provider_.UploadText());
    setWindowTitle(words_("Admin Panel"));
    header_->setText(words_("Device Information"));
    zonesCaption_->setText(words_("Active Zones:"));
    outputsCaption_->setText(words_("Active Outputs:"));
    wirelessCaption_->setText(words_("Wireless Mode:"));
    atzCaption_->setText(words_("ATZ Mode:"));
    peripheralsCaption_->setText(words_("Peripheral devices / modules"));
    columnsCaption_->setText(words_("devices / modules") + "    " + words_("version:"));
    wirelessModule_->setText(words_("Wireless module"));
    expansionName_->setText(words_("Belvun"));
    // The view's own words (states, "n/a") are built in the language of its time: build it again.
    if (shown_) RenewInfo(code_, record_, connState_);
    else display(view_);
}

void DeviceInfoWindow::RenewInfo(std::uint8_t code, int record, int state) {
    shown_ = true;
    code_ = code;
    record_ = record;
    connState_ = state;
    try {
        view_ = buildDeviceInfo(code, record, state, provider_, words_);
        display(view_);
    } catch (const std::exception& e) {
        ErrorToFile(QString("DeviceInfoWindow: ") + e.what());
    }
}

void DeviceInfoWindow::display(const DeviceInfoView& v) {
    name_->setText(v.name);
    firmware_->setText(v.firmware);
    state_->setText(v.state);
    remote_->setVisible(v.remoteIcon);
    zones_->setText(v.zones);
    outputs_->setText(v.outputs);
    wireless_->setText(v.wirelessMode);
    atz_->setText(v.atzMode);
    const QString link = "<a href=\"view\">" + words_("View...").toHtmlEscaped() + "</a>";
    wirelessLink_->setText(link);
    zonesLink_->setText(link);
    wirelessLink_->setEnabled(v.wirelessLink);
    zonesLink_->setEnabled(v.zonesLink);
    wirelessVersion_->setText(v.wirelessRevision);
    expansion_->setText(v.expansion);
    for (int k = 0; k < 4; ++k) {
        keypadLabel_[k]->setText(v.keypads[k].label);
        keypadKind_[k]->setText(v.keypads[k].kind);
        keypadVersion_[k]->setText(v.keypads[k].revision);
    }
}
