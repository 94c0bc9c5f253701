/*
 * Builds two like panels and a header strip, and turns states, texts and flags set from outside
 * into label text, colour and visibility. The per-connection setters pick the USB or remote panel
 * and hand over to a shared helper or widget. Device states, server type and state, and the setup
 * flag are kept as well as shown, so RenewTexts can word them again. The constructor builds the
 * controls under this widget; BackGroundReference and HeaderReference later move them to other
 * parents while this object goes on driving them. Button clicks leave as signals.
 */
#include "ui/start_page/indication_management.h"

#include "core/pump/pump_texts.h"

#include <QFontMetrics>
#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>

namespace {

constexpr int kValueX = 117;       // labels of the start page sit here
constexpr int kWarningShift = 18;  // the message moves right while the icon shows
constexpr int kPanelWidth = 360;
const QColor kFirebrick(178, 34, 34);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhiteSmoke(245, 245, 245);

QString t(const char* english) { return pumpText(english); }

void setColour(QLabel* l, const QColor& c) {
    // Replaces the label's whole style sheet; the name has the form #rrggbb, so 178, 34, 34
    // becomes #b22222.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

QLabel* label(QWidget* parent, const QString& name, int x, int y, int w = 220) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 20);
    return l;
}

// Shrinks a caption's font until its text fits the label (captions end where the values start;
// the substituted window font and translations can run wider than the design font).
void fitToWidth(QLabel* l) {
    // Starts from the label's present font and goes down in half points, 9 to 8.5 to 8, until the
    // text fits or the size is down to about 6, where a text still too wide is cut.
    QFont f = l->font();
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
}

// Gives the English key, which callers translate; 0 and unknown values read NOT CONNECTED.
const char* stateText(int state) {
    switch (state) {
    case 1: return "CONNECTED";
    case 2: return "DISCONNECTED";
    case 3: return "PENDING";
    default: return "NOT CONNECTED";
    }
}

QColor stateColour(int state) {
    switch (state) {
    case 1: return kGreen;
    case 3: return kBlue;
    default: return kFirebrick;
    }
}

} // namespace

IndicationManagement::IndicationManagement(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IndicationManagement"));
    usb_ = buildPanel(QStringLiteral("usb"));
    remote_ = buildPanel(QStringLiteral("remote"));
    remote_.frame->move(kPanelWidth + 20, 0);
    serverCaption_ = label(remote_.frame, QStringLiteral("remoteServerCaption"), 10, 140, 105);
    server_ = label(remote_.frame, QStringLiteral("remoteServer"), kValueX, 140, 235);
    // This caption is made outside buildPanel, so it copies the reduced font that the other
    // captions got there.
    serverCaption_->setFont(remote_.statusCaption->font());
    connect(usb_.openConfig, &QPushButton::clicked, this, &IndicationManagement::OpenUsbConfig);
    connect(remote_.openConfig, &QPushButton::clicked, this, &IndicationManagement::OpenRemoteConfig);
    // Link and button of a panel raise the same event, because only one of them shows at a time.
    connect(usb_.link, &QPushButton::clicked, this, &IndicationManagement::OpenUsbComManagement);
    connect(usb_.altButton, &QPushButton::clicked, this, &IndicationManagement::OpenUsbComManagement);
    connect(remote_.link, &QPushButton::clicked, this, &IndicationManagement::OpenRemoteManagement);
    connect(remote_.altButton, &QPushButton::clicked, this, &IndicationManagement::OpenRemoteManagement);

    // The second warning icon takes the first one's picture.
    usb_.warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    remote_.warning->setPixmap(usb_.warning->pixmap());

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("headerLabels"));
    header_->setGeometry(0, 280, 440, 60);
    headerName_ = label(header_, QStringLiteral("headerDevName"), 0, 0, 10);
    headerFw_ = label(header_, QStringLiteral("headerDevFw"), 0, 0, 10);
    headerState_ = label(header_, QStringLiteral("headerDevState"), 0, 22, 10);
    headerRemote_ = label(header_, QStringLiteral("headerRemoteConfig"), 0, 22, 16);
    headerTime_ = label(header_, QStringLiteral("headerDeviceTime"), 0, 44, 220);
    headerRemote_->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));
    headerRemote_->hide();
    headerTime_->hide();
    for (QLabel* l : {headerName_, headerFw_, headerState_, headerTime_}) setColour(l, kWhiteSmoke);
    QFont bold = headerName_->font();
    bold.setBold(true);
    headerName_->setFont(bold);

    // Until a device offers a configuration the panels show "Connect" / the setup button.
    for (Panel* p : {&usb_, &remote_}) {
        p->openConfig->hide();
        p->link->hide();
    }
    // Must come after both panels and the server labels exist, since it writes to them; it also
    // sets the first states, their colours and "Not Running".
    RenewTexts();
    // 2 x 360 + 20 = 740 wide; 340 is the header's top of 280 plus its height of 60.
    resize(2 * kPanelWidth + 20, 340);
}

// Children are placed in frame coordinates, so moving the frame moves the panel as one. The
// returned copy holds only pointers and plain values; the widgets belong to the frame.
IndicationManagement::Panel IndicationManagement::buildPanel(const QString& n) {
    Panel p;
    p.frame = new QWidget(this);
    p.frame->setObjectName(n + QStringLiteral("Panel"));
    p.frame->setGeometry(0, 0, kPanelWidth, 270);
    p.title = label(p.frame, n + QStringLiteral("Title"), 10, 8, 300);
    QFont f = p.title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    p.title->setFont(f);
    p.statusCaption = label(p.frame, n + QStringLiteral("StatusCaption"), 10, 40, 105);
    p.typeCaption = label(p.frame, n + QStringLiteral("TypeCaption"), 10, 65, 105);
    p.fwCaption = label(p.frame, n + QStringLiteral("FwCaption"), 10, 90, 105);
    p.stateCaption = label(p.frame, n + QStringLiteral("StateCaption"), 10, 115, 105);
    // Captions end before the values at 117 pixels.
    for (QLabel* c : {p.statusCaption, p.typeCaption, p.fwCaption, p.stateCaption}) {
        QFont cf = c->font();
        cf.setPointSizeF(cf.pointSizeF() * 0.9);
        c->setFont(cf);
    }
    p.status = label(p.frame, n + QStringLiteral("DevState"), kValueX, 40, 235);
    QFont sf = p.status->font();
    sf.setBold(true);
    p.status->setFont(sf);
    p.type = label(p.frame, n + QStringLiteral("DevName"), kValueX, 65, 235);
    p.fw = label(p.frame, n + QStringLiteral("DevFw"), kValueX, 90, 235);
    p.warning = label(p.frame, n + QStringLiteral("Warning"), kValueX, 117, 16);
    p.warning->setFixedHeight(16);
    p.warning->hide();
    p.message = label(p.frame, n + QStringLiteral("StateMsg"), kValueX, 115, 235);
    p.progress = new QProgressBar(p.frame);
    p.progress->setObjectName(n + QStringLiteral("ProgressBar"));
    p.progress->setGeometry(10, 168, kPanelWidth - 20, 16);
    p.progress->setTextVisible(false);
    p.progress->hide();
    p.openConfig = new QPushButton(p.frame);
    p.openConfig->setObjectName(n + QStringLiteral("OpenConfig"));
    p.openConfig->setGeometry(10, 195, 220, 28);
    p.altButton = new QPushButton(p.frame);
    p.altButton->setObjectName(n + QStringLiteral("ConnectButton"));
    p.altButton->setGeometry(p.openConfig->geometry());  // takes Open Configuration's place
    p.link = new QPushButton(p.frame);
    p.link->setObjectName(n + QStringLiteral("Link"));
    p.link->setFlat(true);
    p.link->setStyleSheet(QStringLiteral("text-decoration: underline; color: rgb(0, 102, 204); text-align: left;"));
    p.link->setGeometry(10, 232, 300, 22);
    return p;
}

// Sets the fixed captions, then runs the stored states through their usual setters to word them
// again. Device names and firmware texts set from outside are not touched.
void IndicationManagement::RenewTexts() {
    const QString colon = QStringLiteral(":");
    usb_.title->setText(t("USB CONNECTION"));
    remote_.title->setText(t("REMOTE CONNECTION"));
    for (Panel* p : {&usb_, &remote_}) {
        p->statusCaption->setText(t("Device Status") + colon);
        p->typeCaption->setText(t("Device Type") + colon);
        p->fwCaption->setText(t("Firmware Version") + colon);
        p->stateCaption->setText(t("Current State") + colon);
        for (QLabel* c : {p->statusCaption, p->typeCaption, p->fwCaption, p->stateCaption}) fitToWidth(c);
        setOpenConfigCaption(*p);
    }
    serverCaption_->setText(t("Server Type") + colon);
    usb_.link->setText(t("Force connection via USB") + QStringLiteral("..."));
    usb_.altButton->setText(t("Connect"));
    SetupAvailability(setup_);
    setState(usb_, usb_.state, false);
    setState(remote_, remote_.state, true);
    // The setter marks the server line as shown, so it may run only if a state was set before;
    // otherwise the "Not Running" text would be lost.
    if (serverShown_) {
        StarPageRemoteServerState(serverState_);
    } else {
        serverLine_ = t("Not Running");
        server_->setText(serverLine_);
    }
}

void IndicationManagement::BackGroundReference(QWidget* startPagePanel) {
    if (startPagePanel == nullptr) return;
    // Reparenting hides a widget, hence the show calls below. The frames then belong to the given
    // panel and die with it, so the panel setters here must not be used after that.
    usb_.frame->setParent(startPagePanel);
    remote_.frame->setParent(startPagePanel);
    usb_.frame->move(20, 20);
    remote_.frame->move(40 + kPanelWidth, 20);
    usb_.frame->show();
    remote_.frame->setVisible(remoteShown_);
}

void IndicationManagement::HeaderReference(QWidget* headerPanel) {
    if (headerPanel == nullptr) return;
    headerPanel_ = headerPanel;
    header_->setParent(headerPanel);
    header_->move(0, 0);
    header_->show();
}

void IndicationManagement::HeaderVisible(bool on) {
    // Once HeaderReference has run, the whole panel it was given is switched, otherwise only the
    // labels' holder.
    QWidget* w = headerPanel_ ? headerPanel_ : header_;
    w->setVisible(on);
    if (on) w->raise();
}

void IndicationManagement::layoutHeader() {
    // Widths first, then positions: a name 80 wide at x 0 puts the firmware label at 85. It must
    // run after each text change, or the labels would overlap or leave gaps.
    headerName_->adjustSize();
    headerFw_->adjustSize();
    headerState_->adjustSize();
    headerFw_->move(headerName_->x() + headerName_->width() + 5, headerName_->y());
    headerRemote_->move(headerState_->x() + headerState_->width() + 2, headerState_->y() + 2);
}

void IndicationManagement::HeaderDevName(const QString& name) {
    headerName_->setText(name);
    layoutHeader();
}
QString IndicationManagement::HeaderDevName() const { return headerName_->text(); }

void IndicationManagement::HeaderDevFw(const QString& fw) {
    headerFw_->setText(fw);
    layoutHeader();
}
QString IndicationManagement::HeaderDevFw() const { return headerFw_->text(); }

QString IndicationManagement::headerFirmwareText(const QString& version) {
    return t("Firmware Version") + QStringLiteral(": ") + version;
}

void IndicationManagement::HeaderDevState(int state) {
    headerState_i_ = state;
    headerState_->setText(t(stateText(state)).toLower());
    layoutHeader();
}

void IndicationManagement::HeaderRemoteConfig(int on) { headerRemote_->setVisible(on != 0); }

void IndicationManagement::DeviceTime(const QString& text) {
    headerTime_->setText(text);
    headerTime_->setVisible(!text.isEmpty());
}

void IndicationManagement::StartPageUsbDevName(const QString& s) { usb_.type->setText(s); }
void IndicationManagement::StartPageRemoteDevName(const QString& s) { remote_.type->setText(s); }
void IndicationManagement::StartPageUsbDevFw(const QString& s) { usb_.fw->setText(s); }
void IndicationManagement::StartPageRemoteDevFw(const QString& s) { remote_.fw->setText(s); }
void IndicationManagement::StartPageUsbDevState(int state) { setState(usb_, state, false); }
void IndicationManagement::StartPageRemoteDevState(int state) { setState(remote_, state, true); }
void IndicationManagement::StartPageUsbStateMsg(const QString& s) { usb_.message->setText(s); }
void IndicationManagement::StartPageRemoteStateMsg(const QString& s) { remote_.message->setText(s); }
void IndicationManagement::IsUsbWarning(bool on) { setWarning(usb_, on); }
void IndicationManagement::IsRemoteWarning(bool on) { setWarning(remote_, on); }
void IndicationManagement::IsUsbProgressBar(bool on) { usb_.progress->setVisible(on); }
void IndicationManagement::IsRemoteProgressBar(bool on) { remote_.progress->setVisible(on); }
void IndicationManagement::IsUsbConfigAvailable(bool on) { setConfigAvailable(usb_, on); }
void IndicationManagement::IsRemoteConfigAvailable(bool on) { setConfigAvailable(remote_, on); }
void IndicationManagement::ShowRemoteConfig(bool on) {
    // Remembered because BackGroundReference has to restore it after reparenting.
    remoteShown_ = on;
    remote_.frame->setVisible(on);
}

void IndicationManagement::SetupAvailability(bool setup) {
    setup_ = setup;
    const QString caption = t(setup ? "Remote Connection Setup" : "Remote Connection Management") + QStringLiteral("...");
    remote_.link->setText(caption);
    remote_.altButton->setText(caption);
}

void IndicationManagement::StarPageRemoteServerType(int type) {
    serverType_ = type;
    // Rebuilds the line with the last state. If none was set yet, this still ends "Not Running"
    // and shows the type as Offline, since the stored state starts at 0.
    StarPageRemoteServerState(serverState_);
}

void IndicationManagement::StarPageRemoteServerState(int state) {
    serverState_ = state;
    serverShown_ = true;
    // Type 3 with state 1 gives "LAN Server (Online)" in English; type 0 with state 3 gives
    // "Server (pending)". States other than 1 and 3 read Offline.
    const char* type = serverType_ == 1   ? "Local TCP/IP Server"
                       : serverType_ == 2 ? "Remote TCP/IP Server"
                       : serverType_ == 3 ? "LAN Server"
                                          : "Server";
    const QString st = state == 1 ? t("Online") : state == 3 ? t("pending") : t("Offline");
    serverLine_ = t(type) + QStringLiteral(" (") + st + QStringLiteral(")");
    server_->setText(serverLine_);
}

void IndicationManagement::RenewRemoteServerState() {
    // Widgets may be touched only in their own thread, so a call from another one queues itself
    // there and returns at once. The line is read when the queued call runs, so it shows the text
    // stored by then.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { RenewRemoteServerState(); }, Qt::QueuedConnection);
        return;
    }
    server_->setText(serverLine_);
    server_->setStyleSheet(serverCaption_->styleSheet());
    server_->setPalette(serverCaption_->palette());
}

void IndicationManagement::SetProgressBar(int maximum, int value, int connection) {
    QProgressBar* bar = panel(connection).progress;
    // Set before the value, because QProgressBar ignores a value outside its present range. A
    // negative maximum becomes 0, and the test below then lets no value through. Maximum 0 turns
    // the bar into a busy indicator.
    bar->setMaximum(std::max(0, maximum));
    // The bar shows the maximum too, as the status strip's bar does.
    if (value >= 0 && value <= maximum) bar->setValue(value);
}

void IndicationManagement::setState(Panel& p, int state, bool remote) {
    p.state = state;
    p.status->setText(t(stateText(state)));
    setColour(p.status, stateColour(state));
    // A disconnect clears the message, icon and bar along with the status. The pending reset holds
    // for the remote panel only; state 3 on the USB panel, and states 0 and 1 on either, change
    // just the status line and keep the rest.
    if (state == 2) {
        p.message->setText(QStringLiteral("--"));
        setWarning(p, false);
        p.progress->hide();
    } else if (state == 3 && remote) {
        p.message->setText(t("pending"));
        setWarning(p, false);
        p.progress->hide();
    }
}

void IndicationManagement::setWarning(Panel& p, bool on) {
    p.warning->setVisible(on);
    // The icon covers x 117 to 133, so with it the message starts at 117 + 18 = 135; without it,
    // the message returns to 117.
    p.message->move(kValueX + (on ? kWarningShift : 0), p.message->y());
}

void IndicationManagement::setConfigAvailable(Panel& p, bool on) {
    p.configAvailable = on;
    // Either value brings up Open Configuration and hides the other button, as both have the same
    // geometry; false only greys it out and adds " (N/A)".
    p.openConfig->setEnabled(on);
    setOpenConfigCaption(p);
    p.openConfig->show();
    p.link->show();
    p.altButton->hide();
}

void IndicationManagement::setOpenConfigCaption(Panel& p) {
    p.openConfig->setText(t("Open Configuration") + (p.configAvailable ? QString() : QStringLiteral(" (N/A)")));
}
