/*
 * Starts and stops one remote link from a single dialog, using the manager's state as the only
 * record of what runs. Choosing a type shows the field that type needs, and the main button either
 * stops the running link or passes the checked input to the manager through startMode().
 * renewState() then locks or frees the inputs and sets the captions; it also runs on the manager's
 * ConnectionStateUpdated signal, so a change made elsewhere shows here too.
 */
#include "ui/remote/remote_connect_dialog.h"

#include "link/remote/remote_manager.h"
#include "texts/text_tables.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
QString tr_(const char* english) { return texts::translate(english); }

// Compares with '0' to '9' directly, so digits of other scripts are refused. Empty text passes
// here; the callers below rule it out by checking the length.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
} // namespace

// "1234" and "123456" pass, "12345" does not.
bool remoteCodeUsable(const QString& code) { return (code.size() == 4 || code.size() == 6) && allDigits(code); }

bool remoteImeiUsable(const QString& imei) { return imei.size() == 15 && allDigits(imei); }

RemoteConnectDialog::RemoteConnectDialog(ConnectionManagement::RemoteManager& manager, QWidget* parent)
    : QDialog(parent), manager_(manager) {
    setObjectName(QStringLiteral("RemoteConnectDialog"));
    setWindowTitle(tr_("Remote Connection Management"));
    auto* form = new QFormLayout;
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("serverType"));
    type_->addItems({tr_("Remote Server"), tr_("Local TCP/IP Server"), tr_("LAN Server")});
    form->addRow(tr_("Server Type:"), type_);
    imeiCaption_ = new QLabel(tr_("IMEI") + ':', this);
    imei_ = new QLineEdit(this);
    imei_->setObjectName(QStringLiteral("imei"));
    imei_->setMaxLength(15);
    form->addRow(imeiCaption_, imei_);
    portCaption_ = new QLabel(tr_("Local Port:"), this);
    port_ = new QLineEdit(QStringLiteral("5000"), this);
    port_->setObjectName(QStringLiteral("port"));
    port_->setMaxLength(5);
    form->addRow(portCaption_, port_);
    addressCaption_ = new QLabel(tr_("IP Address:"), this);
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    form->addRow(addressCaption_, address_);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setEchoMode(QLineEdit::Password);
    code_->setMaxLength(6);
    form->addRow(tr_("Code/Password"), code_);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("serverState"));
    form->addRow(tr_("Server Status:"), state_);

    main_ = new QPushButton(this);
    main_->setObjectName(QStringLiteral("mainButton"));
    close_ = new QPushButton(tr_("Close"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(main_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(tr_("Remote Connection Management"), this);
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(main_, &QPushButton::clicked, this, [this] { mainButton(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(&manager_, &ConnectionManagement::RemoteManager::ConnectionStateUpdated, this, [this] { renewState(); });
    // Comes last because it reaches renewState(), which touches the main button, the status label
    // and each input field, so these must exist.
    typeChanged();
}

void RemoteConnectDialog::setCode(const QString& code) {
    // The field is left alone while a mode runs, so it keeps showing the code that mode was
    // started with.
    if (manager_.ServerState() == 0) code_->setText(code);
}

void RemoteConnectDialog::typeChanged() {
    const int t = type_->currentIndex();
    imeiCaption_->setVisible(t == RelayServer);
    imei_->setVisible(t == RelayServer);
    portCaption_->setVisible(t == LocalServer);
    port_->setVisible(t == LocalServer);
    addressCaption_->setVisible(t == LanServer);
    address_->setVisible(t == LanServer);
    renewState();
}

void RemoteConnectDialog::renewState() {
    // The manager counts its modes from 1 while the type box counts from 0: state 1 is
    // RelayServer, 2 is LocalServer, other non-zero states are LanServer.
    const int mode = manager_.ServerState();
    // A link can be active with state 0, and the inputs are locked then too. The status text
    // further down goes by the state alone.
    const bool running = mode != 0 || manager_.linkActive();
    // Changing the index calls typeChanged(), which calls back into this method. The nested call
    // sets the same index, which raises no signal, so it ends there. In state 0 the user's own
    // choice is kept.
    if (mode != 0) type_->setCurrentIndex(mode == 1 ? RelayServer : mode == 2 ? LocalServer : LanServer);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(type_), static_cast<QWidget*>(imei_), static_cast<QWidget*>(port_),
                       static_cast<QWidget*>(address_), static_cast<QWidget*>(code_)})
        w->setEnabled(!running);
    const bool server = type_->currentIndex() == LocalServer;
    main_->setText(running ? tr_(server ? "Stop" : "Disconnect") : tr_(server ? "Run" : "Connect"));
    state_->setText(tr_(mode == 0 ? "OFFLINE" : "ONLINE"));
    state_->setStyleSheet(mode == 0 ? QStringLiteral("color: firebrick;") : QStringLiteral("color: green;"));
}

void RemoteConnectDialog::error(const QString& text) {
    // Without a showError callback the message still reaches the user, in a modal box over this
    // dialog.
    if (showError) showError(tr_("Error"), text);
    else QMessageBox::critical(this, tr_("Error"), text);
}

void RemoteConnectDialog::mainButton() {
    // The same test as in renewState(), so the click does what the caption says: anything running
    // is stopped, otherwise the chosen type is started. A refused start skips the renewal and
    // leaves the typed input as it is.
    if (manager_.ServerState() != 0 || manager_.linkActive()) {
        manager_.LogEntrie(QStringLiteral("Disconnecting..."), false);
        manager_.StopRemoteConnection(true);
        renewState();
        return;
    }
    if (startMode()) renewState();
}

bool RemoteConnectDialog::startMode() {
    const QString code = code_->text();
    // The code is checked first because it applies to all three types. An empty code is allowed
    // and passed on as it is.
    if (!code.isEmpty() && !remoteCodeUsable(code)) {
        error(tr_("Code/Password must be 4 or 6 digits."));
        return false;
    }
    switch (type_->currentIndex()) {
    case RelayServer: {
        const QString imei = imei_->text().trimmed();
        if (imei.isEmpty()) {
            error(tr_("IMEI is not provided."));
            return false;
        }
        if (!remoteImeiUsable(imei)) {
            error(tr_("IMEI must be 15 digits."));
            return false;
        }
        // The code is handed over before connecting, so it is in place when the link starts.
        // codeChosen is also called first and so reports the code even if the manager then returns
        // false; the other two types keep this order.
        manager_.Password(code);
        if (codeChosen) codeChosen(code);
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
        // Five characters still allow values such as 70000, so the range is checked here: 1 to
        // 65535 pass, 0 and text that does not parse are refused.
        if (!ok || p == 0 || p > 65535) {
            error(tr_("Can not run local TCP/IP Server: Provided port is corrupted."));
            return false;
        }
        manager_.Password(code);
        if (codeChosen) codeChosen(code);
        return manager_.RunServer(port);
    }
    // LanServer is handled here, which also gives the function a return for any other index.
    default: {
        const QString address = address_->text().trimmed();
        if (address.isEmpty()) {
            error(tr_("IP address is not provided."));
            return false;
        }
        manager_.Password(code);
        if (codeChosen) codeChosen(code);
        return manager_.ConnectToCrovanServer(address);
    }
    }
}
