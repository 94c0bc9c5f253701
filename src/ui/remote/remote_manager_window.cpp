/*
 * Turns the window's inputs into calls on the connection manager and mirrors its state back into
 * the widgets. The main button stops whatever runs, or has startMode check the input of the chosen
 * server type and start it. Manager signals lead to renewState, which reads the state again rather
 * than keeping a copy. Log lines pass through the log box, whose text feeds both the view and the
 * RTF save. The constructor loads the history and the first state last, once the widgets they
 * touch exist.
 */
#include "ui/remote/remote_manager_window.h"

#include "core/error_log.h"
#include "core/helpers/ui/file_dialogs.h"
#include "link/remote/remote_manager.h"
#include "link/usb_log/rtf_writer.h"
#include "texts/text_tables.h"
#include "ui/remote/remote_imei_history.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QString tr_(const char* english) { return texts::translate(english); }
} // namespace

QString localIpText() {
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    // No address at all gives the host name; a list without an IPv4 entry falls through to the
    // dashes below.
    if (all.isEmpty()) return QHostInfo::localHostName();
    for (const QHostAddress& a : all)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.isLoopback() ? QStringLiteral(" -- ") : a.toString();
    return QStringLiteral(" -- ");
}

RemoteManagerWindow::RemoteManagerWindow(ConnectionManagement::RemoteManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Window), manager_(manager) {
    setObjectName(QStringLiteral("RemoteManagerWindow"));
    setWindowTitle(tr_("Admin Panel"));
    auto* header = new QLabel(tr_("Remote Connection Management"), this);
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    header->setFont(f);

    auto* group = new QGroupBox(tr_("Remote Connection Settings"), this);
    auto* form = new QFormLayout(group);
    type_ = new QComboBox(group);
    type_->setObjectName(QStringLiteral("serverType"));
    // The order must match the Type enum, since the combo index is compared with its values and
    // set from them.
    type_->addItems({tr_("Remote Server"), tr_("Local TCP/IP Server"), tr_("LAN Server")});
    form->addRow(tr_("Server Type:"), type_);
    state_ = new QLabel(group);
    state_->setObjectName(QStringLiteral("serverState"));
    form->addRow(tr_("Server Status:"), state_);
    device_ = new QLabel(group);
    device_->setObjectName(QStringLiteral("deviceState"));
    form->addRow(tr_("Device Status:"), device_);
    localIp_ = new QLabel(localIpText(), group);
    localIp_->setObjectName(QStringLiteral("localIp"));
    form->addRow(tr_("Local IP:"), localIp_);
    imeiCaption_ = new QLabel(QStringLiteral("IMEI:"), group);
    imei_ = new QComboBox(group);
    imei_->setObjectName(QStringLiteral("imei"));
    imei_->setEditable(true);
    imei_->setInsertPolicy(QComboBox::NoInsert);
    imei_->lineEdit()->setMaxLength(15);
    form->addRow(imeiCaption_, imei_);
    portCaption_ = new QLabel(tr_("Local Port:"), group);
    port_ = new QLineEdit(QStringLiteral("5000"), group);
    port_->setObjectName(QStringLiteral("port"));
    // Five characters fit 65535, the highest port, but also 99999, so startMode still checks the
    // range.
    port_->setMaxLength(5);
    form->addRow(portCaption_, port_);
    addressCaption_ = new QLabel(tr_("IP Address:"), group);
    address_ = new QLineEdit(group);
    address_->setObjectName(QStringLiteral("address"));
    form->addRow(addressCaption_, address_);
    main_ = new QPushButton(group);
    main_->setObjectName(QStringLiteral("mainButton"));
    setup_ = new QPushButton(tr_("Remote Connection Setup..."), group);
    setup_->setObjectName(QStringLiteral("setupButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(setup_);
    row->addStretch();
    row->addWidget(main_);
    form->addRow(row);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("remoteLog"));
    log_->setReadOnly(true);
    log_->setMinimumSize(520, 260);
    auto* clear = new QPushButton(tr_("Clear Log"), this);
    clear->setObjectName(QStringLiteral("clearLog"));
    auto* save = new QPushButton(tr_("Save Log As..."), this);
    save->setObjectName(QStringLiteral("saveLog"));
    advanced_ = new QPushButton(tr_("Advanced Log"), this);
    advanced_->setObjectName(QStringLiteral("advancedLog"));
    enabled_ = new QPushButton(tr_("Log Enabled"), this);
    enabled_->setObjectName(QStringLiteral("logEnabled"));
    auto* logButtons = new QHBoxLayout;
    for (QPushButton* b : {clear, save, advanced_, enabled_}) logButtons->addWidget(b);
    logButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addWidget(log_, 1);
    layout->addLayout(logButtons);

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(main_, &QPushButton::clicked, this, [this] { mainButton(); });
    connect(setup_, &QPushButton::clicked, this, [this] {
        // The same test as in renewState: an active link counts as running even while the mode is
        // 0.
        if (manager_.ServerState() != 0 || manager_.linkActive()) {
            error(tr_("Remote connection is already established."));
            return;
        }
        if (openWizard) openWizard();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        box_.clear();
        showBox();
    });
    connect(save, &QPushButton::clicked, this, [this] { saveLogAs(); });
    // "Advanced Log" switches the advanced lines on, "Simplified Log" off.
    connect(advanced_, &QPushButton::clicked, this, [this] {
        // The flag acts on lines still to come: advanced lines dropped while it was off do not
        // return, and those already stored stay.
        box_.advanced = !box_.advanced;
        advanced_->setText(tr_(box_.advanced ? "Simplified Log" : "Advanced Log"));
        manager_.LogEntrie(tr_(box_.advanced ? "Advanced Log Enabled." : "Advanced Log Disabled."), false);
    });
    // Switching the log off also locks the advanced switch.
    connect(enabled_, &QPushButton::clicked, this, [this] {
        // Lines already in the box stay. The advanced flag is kept too, so it applies as before
        // once the log is back on.
        box_.enabled = !box_.enabled;
        enabled_->setText(tr_(box_.enabled ? "Log Enabled" : "Log Disabled"));
        advanced_->setEnabled(box_.enabled);
    });
    connect(&manager_, &ConnectionManagement::RemoteManager::ConnectionStateUpdated, this, [this] { renewState(); });
    connect(&manager_, &ConnectionManagement::RemoteManager::DeviceStateChanged, this, [this] { renewState(); });
    connect(&manager_, &ConnectionManagement::RemoteManager::logLine, this,
            [this](const QString& line, bool) { addLogLine(line); });
    reloadHistory();
    // The first item was selected before the signal was connected, so this call is needed to show
    // only the chosen type's input.
    typeChanged();
}

void RemoteManagerWindow::reloadHistory() {
    // Clearing the combo also empties its edit field, so the typed text is saved first and put
    // back below; only with nothing typed does the first history entry fill the field.
    const QString typed = imei_->currentText();
    imei_->clear();
    imei_->addItems(remote_imei::load());
    imei_->setCurrentText(typed.isEmpty() && imei_->count() > 0 ? imei_->itemText(0) : typed);
}

void RemoteManagerWindow::addLogLine(const QString& line) {
    if (box_.add(line)) showBox();
}

void RemoteManagerWindow::showBox() {
    log_->setPlainText(box_.text());
    // Replacing the whole text puts the view back at the top, so it is scrolled to the newest line
    // each time.
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void RemoteManagerWindow::typeChanged() {
    const int t = type_->currentIndex();
    imeiCaption_->setVisible(t == RelayServer);
    imei_->setVisible(t == RelayServer);
    portCaption_->setVisible(t == LocalServer);
    port_->setVisible(t == LocalServer);
    addressCaption_->setVisible(t == LanServer);
    address_->setVisible(t == LanServer);
    renewState();
}

void RemoteManagerWindow::renewState() {
    const int mode = manager_.ServerState();
    // With mode 0 and an active link the inputs lock and the button offers to disconnect, while
    // the status still reads OFFLINE.
    const bool running = mode != 0 || manager_.linkActive();
    if (mode != 0) {
        // A changed index fires typeChanged, which calls renewState again. That inner call finds
        // the index already set and fires nothing more, so the nesting ends there. Mode 1 gives
        // the relay, 2 the local server, other values the LAN type.
        type_->setCurrentIndex(mode == 1 ? RelayServer : mode == 2 ? LocalServer : LanServer);
        if (mode == 1) imei_->setCurrentText(manager_.deviceImeiText());
        if (mode == 2) port_->setText(QString::number(manager_.listeningPort()));
    }
    for (QWidget* w : {static_cast<QWidget*>(type_), static_cast<QWidget*>(imei_), static_cast<QWidget*>(port_),
                       static_cast<QWidget*>(address_), static_cast<QWidget*>(setup_)})
        w->setEnabled(!running);
    // Read after the index was set above, so the caption follows the running mode: mode 2 gives
    // Stop, mode 1 Disconnect.
    const bool server = type_->currentIndex() == LocalServer;
    main_->setText(running ? tr_(server ? "Stop" : "Disconnect") : tr_(server ? "Run" : "Connect"));
    state_->setText(tr_(mode == 0 ? "OFFLINE" : "ONLINE"));
    state_->setStyleSheet(mode == 0 ? QStringLiteral("color: firebrick;") : QStringLiteral("color: green;"));
    const int d = manager_.DeviceState();
    device_->setText(tr_(d == 1 ? "CONNECTED" : d == 2 ? "DISCONNECTED" : "NOT CONNECTED"));
    device_->setStyleSheet(d == 1 ? QStringLiteral("color: green;") : QStringLiteral("color: firebrick;"));
}

void RemoteManagerWindow::error(const QString& text) {
    if (showError) showError(tr_("Error"), text);
    else QMessageBox::critical(this, tr_("Error"), text);
}

void RemoteManagerWindow::mainButton() {
    if (manager_.ServerState() != 0 || manager_.linkActive()) {
        manager_.LogEntrie(tr_("Disconnecting..."), false);
        manager_.StopRemoteConnection(true);
        renewState();
        return;
    }
    if (startMode()) renewState();
}

// Returns false after showing an error for a refused input; otherwise the result is whatever the
// manager's start call returns.
bool RemoteManagerWindow::startMode() {
    switch (type_->currentIndex()) {
    case RelayServer: {
        const QString imei = imei_->currentText().trimmed();
        if (imei.isEmpty()) {
            error(tr_("IMEI is not provided."));
            return false;
        }
        if (!remoteImeiUsable(imei)) {
            error(tr_("IMEI must be 15 digits."));
            return false;
        }
        // Stored before the connection attempt, so a number that passed the checks is remembered
        // even if connecting fails.
        remote_imei::remember(imei);
        reloadHistory();
        // reloadHistory puts back the text as typed; this replaces it with the trimmed number that
        // is passed on.
        imei_->setCurrentText(imei);
        return manager_.ConnectToRemoteServer(imei);
    }
    case LocalServer: {
        const QString port = port_->text().trimmed();
        if (port.isEmpty()) {
            error(tr_("Can not run local TCP/IP Server: Port is not provided."));
            return false;
        }
        bool ok = false;
        const uint p = port.toUInt(&ok);
        // Letters or a minus sign clear ok; 0 and 99999 convert but lie outside 1 to 65535.
        if (!ok || p == 0 || p > 65535) {
            error(tr_("Can not run local TCP/IP Server: Provided port is corrupted."));
            return false;
        }
        return manager_.RunServer(port);
    }
    default: {
        const QString address = address_->text().trimmed();
        if (address.isEmpty()) {
            error(tr_("IP address is not provided."));
            return false;
        }
        return manager_.ConnectToCrovanServer(address);
    }
    }
}

void RemoteManagerWindow::saveLogAs() {
    const QString name = askSaveFileName ? askSaveFileName() : chooseSaveFile(this, QStringLiteral("RTF Files(*.rtf)|*.rtf"));
    if (name.isEmpty()) return;
    QSaveFile f(name);
    const QByteArray rtf = plainTextToRtf(box_.text());
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure in
    // an earlier step leaves an existing file as it was. The chain stops at the first failure, and
    // a short write counts as one.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !f.flush() || !f.commit()) {
        ErrorToFile("Save Log As: " + name + ": " + f.errorString());
        error(tr_("Failed to save log to file"));
        return;
    }
    manager_.LogEntrie(tr_("Log saved to file."), false);
}
