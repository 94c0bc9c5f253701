/*
 * Builds three modal dialogs on the stack, runs them through one shared function and turns the
 * closing code into the caller's answer. Button codes above 0 are choices and -1 is a refusal, and
 * dismissing the window by other means counts as a refusal too. A hook held in one static variable
 * can take the place of the modal loop, and the callers then read the result in the same way. No
 * record is changed here: the answers go back as return values.
 */
#include "features/users_db/ui/users_db_dialogs.h"

#include "texts/text_tables.h"

#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace users_db {

namespace {

// The static lives inside the function, so it is built on first use and does not depend on the
// order in which other statics are set up. An empty hook means the dialogs wait for a user.
UsersDbDialogHook& hook() {
    static UsersDbDialogHook h;
    return h;
}

QString tr_(const char* english) { return texts::translate(english); }

constexpr int kClosed = -1;

// The result is preset to kClosed because a hook may return without closing the dialog, whose
// result would otherwise read 0. In the modal path Escape and the title bar give Rejected (0),
// which becomes -1; the button codes 1 and 2 pass unchanged.
int run(QDialog& d) {
    if (hook()) {
        d.setResult(kClosed);
        hook()(d);
        return d.result();
    }
    const int r = d.exec();
    return r == QDialog::Rejected ? kClosed : r;
}

// The click handler may hold `d` by reference because the button is its child and goes with it.
// Auto-default is off so that Enter in a text box does not press such a button, "Cancel" for one.
QPushButton* button(QDialog& d, const char* name, const char* caption, int code) {
    auto* b = new QPushButton(tr_(caption), &d);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, &d, [&d, code] { d.done(code); });
    return b;
}

} // namespace

void setUsersDbDialogHookForTests(UsersDbDialogHook h) { hook() = std::move(h); }

std::optional<NewRecordTyped> RequestDBentryInfo(
    QWidget* parent, const std::function<bool(const NewRecordTyped& typed, bool& clearNumber)>& check) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("RequestDBentryInfo"));
    d.setWindowTitle(tr_("Database Management"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(tr_("Please enter following information to create new database record") + QStringLiteral(":"), &d));
    auto* grid = new QGridLayout;
    auto* name = new QLineEdit(&d);
    name->setObjectName(QStringLiteral("tbUserName"));
    name->setMaxLength(15);
    auto* number = new QLineEdit(&d);
    number->setObjectName(QStringLiteral("tbTelNumber"));
    number->setMaxLength(15);
    grid->addWidget(new QLabel(tr_("User Name"), &d), 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(new QLabel(tr_("Tel. Number"), &d), 1, 0);
    grid->addWidget(number, 1, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    // Not made with button(), since a click must pass check() before the dialog may close. It
    // keeps the auto-default a push button has inside a QDialog, so Enter in either box presses
    // it.
    auto* ok = new QPushButton(tr_("Continue"), &d);
    ok->setObjectName(QStringLiteral("btnContinue"));
    buttons->addWidget(ok);
    buttons->addWidget(button(d, "btnCancel", "Cancel", kClosed));
    layout->addLayout(buttons);
    NewRecordTyped typed;
    // Capturing the locals by reference works because run() returns before they go out of scope.
    // `typed` is taken anew at each click, so after a refusal the user corrects the text and the
    // pair returned is the one check() accepted.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        typed = {name->text(), number->text()};
        bool clear = false;
        if (check(typed, clear)) {
            d.done(1);
            return;
        }
        if (clear) number->clear();
    });
    // After a refused entry and "Cancel", `typed` still holds the refused text, so the code
    // decides and not the content.
    if (run(d) != 1) return std::nullopt;
    return typed;
}

QString conflictSideText(const UserRecord& r) {
    QString schedulers;
    // Bit 0 stands for scheduler 1: a mask of 0x05 gives "1;3;", and 0 leaves the text empty.
    for (int s = 0; s < 8; ++s)
        if ((r.schedulers >> s) & 1u) schedulers += QString::number(s + 1) + QStringLiteral(";");
    QString until = QStringLiteral("N/A");
    // A negative time means no limit; 0 is a real time and is shown as a date. The time is
    // converted to the PC's zone and padded to two digits, as in "2024/03/05 07:09 ".
    if (r.validUntil >= 0) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(r.validUntil).toLocalTime();
        until = QStringLiteral("%1/%2/%3 %4:%5 ")
                    .arg(t.date().year())
                    .arg(t.date().month(), 2, 10, QLatin1Char('0'))
                    .arg(t.date().day(), 2, 10, QLatin1Char('0'))
                    .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
                    .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
    }
    // All bits set marks a counter without a value, so it must not be printed as 4294967295; 0 is
    // an ordinary count.
    const auto counter = [](std::uint32_t v) { return v == 0xFFFFFFFFu ? QStringLiteral("N/A") : QString::number(v); };
    const QString relay = r.relay == 3 ? tr_("BOTH") : QString::number(r.relay);
    return tr_("User Name") + QStringLiteral(": ") + QString::fromUtf8(r.name) + QStringLiteral("\n") + tr_("Tel. Number") +
           QStringLiteral(": ") + QString::fromUtf8(r.phone) + QStringLiteral("\n") + tr_("Schedulers No.") + QStringLiteral(": ") +
           schedulers + QStringLiteral("\n") + tr_("Valid Until") + QStringLiteral(": ") + until + QStringLiteral("\n") +
           tr_("Ring Counter") + QStringLiteral(": ") + counter(r.ringCounter) + QStringLiteral("\n") + tr_("Ring Counter Status") +
           QStringLiteral(": ") + counter(r.ringStatus) + QStringLiteral("\n") + tr_("Output No.") + QStringLiteral(": ") + relay;
}

ConflictChoice database_crc_msg(QWidget* parent, int index, const UserRecord& device, const UserRecord& tool, bool writing) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("database_crc_msg"));
    d.setWindowTitle(tr_("Database Management"));
    auto* layout = new QVBoxLayout(&d);
    QString heading = tr_("[Device Database Record: XX] The specified record has already been modified by other person. "
                          "Please choose appropriate action");
    // The index counts from 0 and the text from 1, so index 4 reads 5. The number goes in after
    // translation, so a translated heading has to keep the letters XX.
    heading.replace(QStringLiteral("XX"), QString::number(index + 1));
    auto* head = new QLabel(heading + QStringLiteral(":"), &d);
    head->setObjectName(QStringLiteral("lblConflictHeading"));
    head->setWordWrap(true);
    layout->addWidget(head);
    auto* sides = new QHBoxLayout;
    auto* left = new QLabel(conflictSideText(device), &d);
    left->setObjectName(QStringLiteral("lblDeviceRecord"));
    auto* right = new QLabel(conflictSideText(tool), &d);
    right->setObjectName(QStringLiteral("lblToolRecord"));
    sides->addWidget(left);
    sides->addWidget(right);
    layout->addLayout(sides);
    auto* buttons = new QHBoxLayout;
    // `writing` changes the captions only: code 1 is the overwrite choice and code 2 the keep
    // choice in both cases.
    buttons->addWidget(button(d, "btnOverwriteDevice", writing ? "Overwrite Device record" : "Delete Device record also", 1));
    buttons->addWidget(button(d, "btnKeepDevice", writing ? "Overwrite Tarvik record" : "Load Device record", 2));
    layout->addLayout(buttons);
    return run(d) == 1 ? ConflictChoice::Overwrite : ConflictChoice::KeepDevice;
}

int DatabaseLoadFromFile(QWidget* parent, int recordsInFile, int recordsInGrid) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("DatabaseLoadFromFile"));
    d.setWindowTitle(tr_("Database Management"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(tr_("Records in File") + QStringLiteral(": ") + QString::number(recordsInFile), &d));
    layout->addWidget(new QLabel(tr_("Database Records") + QStringLiteral(": ") + QString::number(recordsInGrid), &d));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(d, "btnOverwriteDatabase", "Overwrite Database", 1));
    buttons->addWidget(button(d, "btnAddAsNew", "Add As New Records", 2));
    layout->addLayout(buttons);
    const int r = run(d);
    // The button codes start at 1 because 0 is QDialog::Rejected; here they are shifted to the
    // caller's values, 1 to 0 and 2 to 1.
    return r == 1 ? 0 : r == 2 ? 1 : -1;
}

} // namespace users_db
