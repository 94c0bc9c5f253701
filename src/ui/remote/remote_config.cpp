/*
 * Builds a panel of four stacked pages and starts a remote link from them through the shared
 * RemoteManager. The constructor builds the pages once; after that the chosen model and mode
 * decide the notice and whether Next works, and next() turns to the page of the ticked mode. That
 * page checks its own input and calls finish(), which refuses while a link is up and otherwise
 * starts the mode. The panel keeps no running flag: renewState() asks the manager, on its
 * ConnectionStateUpdated signal and after local changes. Messages, the manager window and closing
 * go out through callbacks, and an unset one is skipped.
 */
#include "ui/remote/remote_config.h"

#include "link/remote/remote_manager.h"
#include "texts/text_tables.h"
#include "ui/remote/remote_imei_history.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString tr_(const char* english) { return texts::translate(english); }
QString tool(int n) { return texts::tool(n); }

// Matches by case-sensitive substring, so a longer name containing one of these words counts too.
// modelChanged() uses the answer to show or hide the module choice and the SMS hint on the relay
// page.
bool hasModule(const QString& model) {
    return model.contains(QLatin1String("Talvane")) || model.contains(QLatin1String("Yarlo")) ||
           model.contains(QLatin1String("Zerkin"));
}
// A match makes modelChanged() turn Next off, so the mode pages can not be reached for that model,
// unless fromVersion() has matched first.
bool noRemote(const QString& model) {
    for (const char* m : {"Korvin", "Mavlet", "Wendar", "Ubrel", "Holmira", "Gandor", "Kemora"})
        if (model.contains(QLatin1String(m))) return true;
    return false;
}
bool fromVersion(const QString& model) {
    return model.contains(QLatin1String("Vitrol")) || model.contains(QLatin1String("Sarnet"));
}

// The object name is set only where one is given, so plain captions stay unnamed. Word wrap lets
// long translations fit the fixed width of the panel.
QLabel* text(const QString& s, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(s, parent);
    l->setWordWrap(true);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Gates the Run button. toUInt() reports a failed parse through ok, so "12a" and an empty field
// give false while "5000" gives true.
bool isNumber(const QString& s) {
    bool ok = false;
    s.toUInt(&ok);
    return ok && !s.isEmpty();
}
} // namespace

RemoteConfig::RemoteConfig(ConnectionManagement::RemoteManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    setObjectName(QStringLiteral("RemoteConfig"));
    setFixedSize(765, 545);
    setAutoFillBackground(true);
    auto* title = text(tool(172), this, "wizardTitle");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    title->setFont(f);
    pages_ = new QStackedWidget(this);
    // The order of these four calls must match enum Page, because the pages are later chosen by
    // index: ServerPage is 2, so buildServer() has to be added third.
    pages_->addWidget(buildStart());
    pages_->addWidget(buildRelay());
    pages_->addWidget(buildServer());
    pages_->addWidget(buildModule());
    auto* close = button(tr_("Close"), this, "wizardClose");
    // The callback is tested at the click and not here, so the owner can set it after
    // construction. Calling an empty std::function would throw.
    connect(close, &QPushButton::clicked, this, [this] {
        if (closed) closed();
    });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);
    // Passing this as the context ends the connection when the panel is destroyed, so a later
    // signal can not reach a dead panel. The manager is held by reference and must outlive the
    // panel.
    connect(&manager_, &ConnectionManagement::RemoteManager::ConnectionStateUpdated, this, [this] { renewState(); });
    renewState();
}

QWidget* RemoteConfig::buildStart() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("wizardStart"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text("1) " + tool(173) + ":", page));
    model_ = new QComboBox(page);
    model_->setObjectName(QStringLiteral("wizardModel"));
    layout->addWidget(model_);
    layout->addWidget(text("2) " + tool(174) + ":", page));
    modes_ = new QButtonGroup(page);
    // Both arrays follow enum Mode, since the loop index becomes the button id: i = 1 gives
    // tool(188), "modeServer" and the id of OwnServer. next() switches on that id, so a new mode
    // needs the same place in all three.
    const QString choices[] = {tool(186), tool(188), tool(148)};
    const char* names[] = {"modeRelay", "modeServer", "modeModule"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(choices[i], page);
        r->setObjectName(QLatin1String(names[i]));
        modes_->addButton(r, i);
        layout->addWidget(r);
    }
    moduleChoice_ = qobject_cast<QRadioButton*>(modes_->button(Module));
    // One mode is ticked from the start, so checkedId() already names a page if Next is the first
    // thing clicked.
    modes_->button(Relay)->setChecked(true);
    notice_ = text({}, page, "wizardNotice");
    notice_->setStyleSheet(QStringLiteral("color: firebrick;"));
    layout->addWidget(notice_);
    steps_ = text("3) " + tool(175) + ":\n1. " + tool(176) + "\n2. " + tool(177) + "\n3. " + tool(178) + "\n\n" + tool(179) +
                      ":\n1. " + tool(180) + "\n2. " + tool(181),
                  page, "wizardSteps");
    layout->addWidget(steps_);
    layout->addStretch();
    next_ = button(tr_("Next"), page, "wizardNext");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(next_);
    layout->addLayout(row);
    connect(model_, &QComboBox::currentIndexChanged, this, [this] { modelChanged(); });
    // idClicked is raised by clicks and not by setChecked(), so modelChanged() can move the tick
    // back to Relay without calling itself again.
    connect(modes_, &QButtonGroup::idClicked, this, [this] { modelChanged(); });
    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    return page;
}

QWidget* RemoteConfig::buildRelay() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("wizardRelay"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text("4) " + tool(182) + ":", page));
    moduleHint_ = text(tool(187) + "\nXXXX stconfig:crovan  (XXXX - " + tool(185) + ")", page, "relayModuleSms");
    layout->addWidget(moduleHint_);
    layout->addWidget(text("5) " + tool(183) + ":", page));
    imei_ = new QComboBox(page);
    imei_->setObjectName(QStringLiteral("wizardImei"));
    imei_->setEditable(true);
    // Pressing Enter does not add the typed text to the list; the entries come from the history
    // file through restart().
    imei_->setInsertPolicy(QComboBox::NoInsert);
    imei_->lineEdit()->setMaxLength(15);
    layout->addWidget(imei_);
    layout->addWidget(text("6) " + tool(184), page));
    layout->addStretch();
    auto* back = button(tr_("Back"), page, "relayBack");
    auto* connectButton = button(tr_("Connect"), page, "relayConnect");
    auto* row = new QHBoxLayout;
    row->addWidget(back);
    row->addStretch();
    row->addWidget(connectButton);
    layout->addLayout(row);
    connect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(StartPage); });
    // The checks run from cheap to costly: empty, then not 15 digits, then the network. The IMEI
    // is remembered before finish(), so it is in the history even when the link does not start and
    // need not be typed again. The panel closes only after a successful start.
    connect(connectButton, &QPushButton::clicked, this, [this] {
        const QString imei = imei_->currentText().trimmed();
        if (imei.isEmpty()) return info(tool(199));
        if (!remoteImeiUsable(imei)) return info(tr_("IMEI must be 15 digits."));
        if (!manager_.networkAvailable(manager_.relayServerText())) return warning(tool(212));
        remote_imei::remember(imei);
        if (finish(Relay) && closed) closed();
    });
    return page;
}

QWidget* RemoteConfig::buildServer() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("wizardServer"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text("4) " + tool(188) + ":", page));
    auto* form = new QFormLayout;
    port_ = new QLineEdit(QStringLiteral("5000"), page);
    port_->setObjectName(QStringLiteral("wizardPort"));
    port_->setMaxLength(5);
    run_ = button(tool(198), page, "wizardRun");
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_);
    portRow->addWidget(run_);
    form->addRow(tool(192) + ":", portRow);
    serverState_ = text({}, page, "wizardServerState");
    form->addRow(tool(193) + ":", serverState_);
    layout->addLayout(form);
    layout->addWidget(text("5) " + tool(189), page));
    layout->addWidget(text("6) " + tool(190) + ":", page));
    layout->addWidget(text(tool(194), page));
    layout->addWidget(text("7) " + tool(191), page));
    layout->addStretch();
    serverBack_ = button(tr_("Back"), page, "serverBack");
    auto* next = button(tr_("Continue"), page, "serverContinue");
    auto* row = new QHBoxLayout;
    row->addWidget(serverBack_);
    row->addStretch();
    row->addWidget(next);
    layout->addLayout(row);
    // Each edit of the port re-evaluates whether Run may be clicked.
    connect(port_, &QLineEdit::textChanged, this, [this] { renewState(); });
    connect(serverBack_, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(StartPage); });
    // One button both starts and stops, and the manager's state at the click decides which.
    // Starting leaves the panel open on purpose of the flow: the page then shows the running
    // state, and Continue is what closes it.
    connect(run_, &QPushButton::clicked, this, [this] {
        if (manager_.ServerState() == 2) {
            manager_.StopRemoteConnection(false);
            return;
        }
        if (!manager_.networkAvailable(QString())) return warning(tool(213));
        finish(OwnServer);
    });
    // State 2 is the own server running. Continue starts nothing itself; until Run has succeeded
    // it only shows a message and stays on the page.
    connect(next, &QPushButton::clicked, this, [this] {
        if (manager_.ServerState() != 2) return info(tool(200));
        if (closed) closed();
    });
    return page;
}

QWidget* RemoteConfig::buildModule() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("wizardModule"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text("4) " + tool(196) + ":", page));
    address_ = new QLineEdit(page);
    address_->setObjectName(QStringLiteral("wizardAddress"));
    layout->addWidget(address_);
    layout->addWidget(text(tool(202), page));
    layout->addWidget(text("5) " + tool(197), page));
    layout->addStretch();
    auto* back = button(tr_("Back"), page, "moduleBack");
    auto* connectButton = button(tr_("Connect"), page, "moduleConnect");
    auto* row = new QHBoxLayout;
    row->addWidget(back);
    row->addStretch();
    row->addWidget(connectButton);
    layout->addLayout(row);
    connect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(StartPage); });
    // The address is only required to be non-empty after trimming; the same trimmed text goes to
    // the network check, and finish() reads the field again for the connection.
    connect(connectButton, &QPushButton::clicked, this, [this] {
        const QString address = address_->text().trimmed();
        if (address.isEmpty()) return info(tool(201));
        if (!manager_.networkAvailable(address)) return warning(tool(214));
        if (finish(Module) && closed) closed();
    });
    return page;
}

void RemoteConfig::setModels(const QStringList& names) {
    // Clearing and filling the box would raise currentIndexChanged for half-built lists. With
    // signals blocked, modelChanged() runs once below, on the final list, and also when the list
    // is empty, where index -1 gives an empty model and Next is turned off.
    const QSignalBlocker block(model_);
    model_->clear();
    model_->addItems(names);
    model_->setCurrentIndex(names.isEmpty() ? -1 : 0);
    modelChanged();
}

void RemoteConfig::restart() {
    pages_->setCurrentIndex(StartPage);
    // clear() on an editable box also wipes the text being typed, so it is saved first and put
    // back after the reload. With nothing typed, the newest history entry stays selected.
    const QString typed = imei_->currentText();
    imei_->clear();
    imei_->addItems(remote_imei::load());
    if (!typed.isEmpty()) imei_->setCurrentText(typed);
    renewState();
}

QString RemoteConfig::notice() const { return notice_->text(); }
bool RemoteConfig::nextEnabled() const { return next_->isEnabled(); }

// The notice and the steps of the chosen model and mode; the module choice only for the models
// that have one.
void RemoteConfig::modelChanged() {
    const QString model = model_->currentText();
    const bool module = hasModule(model);
    moduleChoice_->setVisible(module);
    moduleHint_->setVisible(module);
    // Hiding a ticked button would leave Module chosen invisibly. Going from a "Yarlo" model with
    // Module ticked to one without a module therefore falls back to Relay.
    if (!module && moduleChoice_->isChecked()) modes_->button(Relay)->setChecked(true);
    next_->setEnabled(true);
    steps_->setVisible(false);
    // The order of the cases matters. A fromVersion() model gets its version notice with Next
    // still enabled, even if noRemote() would match too. An unsupported or empty model turns Next
    // off, undoing the setEnabled(true) above. The module text comes only after both, and the
    // steps show only in the last case.
    if (fromVersion(model)) {
        notice_->setText(tool(205).replace("[0]", model).replace("[1]", "11.08.xx"));
    } else if (noRemote(model) || model.isEmpty()) {
        notice_->setText(tool(204).replace("[0]", model));
        next_->setEnabled(false);
    } else if (module && moduleChoice_->isChecked()) {
        notice_->setText(tool(203) + "\n" + tool(202));
    } else {
        notice_->clear();
        steps_->setVisible(true);
    }
}

void RemoteConfig::next() {
    switch (modes_->checkedId()) {
    case OwnServer: pages_->setCurrentIndex(ServerPage); break;
    case Module: pages_->setCurrentIndex(ModulePage); break;
    // Relay is the default, so an unexpected id still leads to a real page.
    default: pages_->setCurrentIndex(RelayPage); break;
    }
    renewState();
}

// Starts the chosen mode while none runs, then the manager window.
bool RemoteConfig::finish(Mode mode) {
    // The state is read once so that both refusals judge the same value. State 2 has its own
    // message; another running mode, or a link still active with state 0, gets the general one.
    // Returning false keeps the wizard open.
    const int running = manager_.ServerState();
    if (running == 2) {
        info(tool(206));
        return false;
    }
    if (running != 0 || manager_.linkActive()) {
        info(tool(207));
        return false;
    }
    bool started = false;
    if (mode == Relay) started = manager_.ConnectToRemoteServer(imei_->currentText().trimmed());
    else if (mode == OwnServer) started = manager_.RunServer(port_->text().trimmed());
    else started = manager_.ConnectToCrovanServer(address_->text().trimmed());
    // The manager window opens only after a successful start, and before the caller closes the
    // wizard. The state is renewed either way, since a failed start may also have to be shown.
    if (started && openManagerWindow) openManagerWindow();
    renewState();
    return started;
}

void RemoteConfig::renewState() {
    // run_ is created in buildServer(), and a call before that has nothing to update.
    if (!run_) return;
    const bool running = manager_.ServerState() == 2;
    run_->setText(running ? tr_("Stop") : tool(198));
    // While the server runs the button means Stop and must stay usable whatever the port field
    // holds; otherwise it needs a number. The port and Back are locked meanwhile, so the port
    // shown can not be edited under a running server.
    run_->setEnabled(running || isNumber(port_->text().trimmed()));
    port_->setEnabled(!running);
    serverBack_->setEnabled(!running);
    serverState_->setText(tool(running ? 127 : 128));
    serverState_->setStyleSheet(running ? QStringLiteral("color: green;") : QStringLiteral("color: firebrick;"));
}

void RemoteConfig::info(const QString& s) {
    if (showMessage) showMessage(tr_("Information"), s, false);
}

void RemoteConfig::warning(const QString& s) {
    if (showMessage) showMessage(tr_("Warning"), s, true);
}
