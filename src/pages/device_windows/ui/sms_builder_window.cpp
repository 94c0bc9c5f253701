/*
 * Lets the user pick device settings, builds SMS texts from them and from an output command, and
 * draws a chosen text as a QR code. Data comes through the callbacks of source_ and is kept in
 * params_, command_ and smsPassword. Callers announce changes with renew(), which just sets flags;
 * a timer then reads the data again and updates the views. selected_ and the tree items refer to
 * settings by their index in params_, so the source has to deliver them in the same order each
 * time.
 */
#include "pages/device_windows/ui/sms_builder_window.h"

#include "core/error_log.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding the index into params_. Section headings do not carry it, which is how
// they are told apart from settings.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

// Builds both halves of the dialog, then reads the source once and fills the views. The list view
// has to be filled before RenewSMSmessages, which marks the items in it, and the timer starts when
// everything it updates exists.
SmsBuilderWindow::SmsBuilderWindow(SmsBuilderSource source, QWidget* parent) : QDialog(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("ConfigureSMS"));
    setWindowTitle(text("QR Code Generator"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lstSmsParameters"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({text("Name"), text("Value")});
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->setMinimumWidth(330);
    left->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(text("Select All"), this);
    auto* none = new QPushButton(text("Remove All"), this);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    left->addLayout(buttons);
    root->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    tabs_ = new QTabWidget(this);
    auto* paramsPage = new QWidget;
    messagesBox_ = new QVBoxLayout(paramsPage);
    auto* commandsPage = new QWidget;
    auto* commandsBox = new QVBoxLayout(commandsPage);
    commandsBox->addWidget(new QLabel(text("Output C1 Control") + QStringLiteral(":"), commandsPage));
    commandBox_ = new QPlainTextEdit(commandsPage);
    commandBox_->setObjectName(QStringLiteral("txtSmsCommand"));
    commandBox_->setReadOnly(true);
    commandBox_->setMaximumHeight(60);
    commandsBox->addWidget(commandBox_);
    auto* commandQr = new QPushButton(text("Generate QR Code"), commandsPage);
    commandsBox->addWidget(commandQr, 0, Qt::AlignLeft);
    commandsBox->addStretch();
    tabs_->addTab(paramsPage, text("Parameters"));
    tabs_->addTab(commandsPage, text("Commands"));
    right->addWidget(tabs_, 1);
    qrCaption_ = new QLabel(this);
    qrPicture_ = new QLabel(this);
    qrPicture_->setObjectName(QStringLiteral("picQrCode"));
    // The picture area has a fixed size for a code 49 modules wide with a quiet margin on both
    // sides. With a margin of 4 modules and 4 pixels per module, that would be (49 + 8) * 4 = 228
    // pixels.
    qrPicture_->setFixedSize((49 + 2 * kQrQuietModules) * kQrModulePixels, (49 + 2 * kQrQuietModules) * kQrModulePixels);
    qrInfo_ = new QLabel(text("No QR Code is generated."), this);
    right->addWidget(qrCaption_);
    right->addWidget(qrPicture_, 0, Qt::AlignHCenter);
    right->addWidget(qrInfo_);
    root->addLayout(right, 1);
    qrPicture_->hide();

    connect(all, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(none, &QPushButton::clicked, this, [this] { removeAll(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A heading has no stored index, and toInt on its empty value would give 0. Without the
        // isValid test, a double click on a heading would toggle the first setting.
        if (item && item->data(0, kRowRole).isValid()) toggleRow(item->data(0, kRowRole).toInt());
    });
    connect(commandQr, &QPushButton::clicked, this,
            [this] { GenerateQrCode(commandBox_->toPlainText(), text("Output C1 Control") + QStringLiteral(":")); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        // The picture belongs to a text on the page just left, so it is taken away when the page
        // changes.
        qrPicture_->hide();
        qrCaption_->clear();
        qrInfo_->setText(text("No QR Code is generated."));
        qrInfo_->show();
    });

    // Opening: the password, both lists, the list view, the messages and the command.
    smsPassword = source_.password ? source_.password() : QString();
    params_ = source_.parameters ? source_.parameters() : QList<SmsParameter>{};
    command_ = source_.command ? source_.command() : SmsCommand{};
    GenerateListView();
    RenewSMSmessages();
    RenewCommandView();
    timer_ = new QTimer(this);
    // The interval is in milliseconds, so several requests arriving within a tenth of a second
    // lead to one update.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { refreshTick(); });
    timer_->start();
    resize(820, 560);
}

SmsBuilderWindow::~SmsBuilderWindow() = default;

QString SmsBuilderWindow::text(const char* english) const {
    return source_.tr ? source_.tr(english) : QString::fromUtf8(english);
}

void SmsBuilderWindow::warn(const QString& t) {
    if (source_.message) source_.message(t, text("Warning"), false);
}

// Requests 1 and 2 share one field, and the larger wins: 2 followed by 1 stays 2, so the password
// is still read again. The command has its own flag and can be pending at the same time.
void SmsBuilderWindow::renew(int what) {
    if (what == 3) renewCommands_ = true;
    else renewList_ = std::max(renewList_, what);
}

// Carries out the pending requests. Exceptions are caught here because they must not pass through
// Qt's event loop; they are logged and shown as an error.
void SmsBuilderWindow::refreshTick() {
    try {
        if (renewList_ != 0) {
            const int what = renewList_;
            // Cleared before the work starts, so a request made meanwhile is kept for the next
            // tick and a failing update is not repeated ten times a second.
            renewList_ = 0;
            // The password is replaced before the messages are rebuilt, since they are composed
            // with it.
            if (what == 2 && source_.password) smsPassword = source_.password();
            params_ = source_.parameters ? source_.parameters() : QList<SmsParameter>{};
            RenewListView();
            RenewSMSmessages();
        }
        if (renewCommands_) {
            renewCommands_ = false;
            if (source_.command) command_ = source_.command();
            RenewCommandView();
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ConfigureSMS timer: ") + QString::fromUtf8(e.what()));
        if (source_.message) source_.message(QString::fromUtf8(e.what()), text("Error"), true);
    }
}

// Starts a new heading whenever the section differs from that of the previous listed row, so the
// source has to keep a section together: A, A, B gives two headings, but A, B, A gives three.
void SmsBuilderWindow::GenerateListView() {
    list_->clear();
    QTreeWidgetItem* group = nullptr;
    QString section;
    for (int row = 0; row < params_.size(); ++row) {
        const SmsParameter& p = params_[row];
        // Rows without a section are not listed, but the counter still advances, so the stored
        // indexes continue to match params_.
        if (p.section.isEmpty()) continue;
        if (!group || p.section != section) {
            group = new QTreeWidgetItem(list_, {p.section});
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
            section = p.section;
        }
        auto* item = new QTreeWidgetItem(group, {p.name, p.value});
        item->setData(0, kRowRole, row);
    }
    list_->expandAll();
}

void SmsBuilderWindow::RenewListView() {
    // The rows keep their places; their values follow the window.
    for (int g = 0; g < list_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            const int row = item->data(0, kRowRole).toInt();
            // The new list may be shorter than the tree; items beyond its end keep their old
            // value.
            if (row < params_.size()) item->setText(1, params_[row].value);
        }
    }
}

// Removing a row from the selection needs no check, while adding one can be refused with a warning
// that depends on the factory and current passwords. An index outside the list is ignored.
void SmsBuilderWindow::toggleRow(int row) {
    try {
        if (row < 0 || row >= params_.size()) return;
        if (selected_.contains(row)) {
            selected_.removeAll(row);
        } else if (const auto refusal = selectionRefusal(params_[row], source_.factorySms ? source_.factorySms() : QString(),
                                                         smsPassword)) {
            warn(text(*refusal));
            return;
        } else {
            selected_ << row;
        }
        RenewSMSmessages();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ConfigureSMS select: ") + QString::fromUtf8(e.what()));
        warn(text("Failed: ") + QString::fromUtf8(e.what()));
    }
}

// Rows that would be refused are left out without a warning. Clearing first prevents an index from
// appearing twice.
void SmsBuilderWindow::selectAll() {
    selected_.clear();
    const QString factory = source_.factorySms ? source_.factorySms() : QString();
    for (int row = 0; row < params_.size(); ++row)
        if (!selectionRefusal(params_[row], factory, smsPassword)) selected_ << row;
    RenewSMSmessages();
}

void SmsBuilderWindow::removeAll() {
    selected_.clear();
    RenewSMSmessages();
}

void SmsBuilderWindow::RenewSMSmessages() {
    // The leading :: is needed, because inside the class the plain name would mean this method and
    // not the free function that composes the texts.
    const QStringList built = ::RenewSMSmessages(smsPassword, params_, selected_);
    const QStringList shown = shownMessages(smsPassword, built, source_.tr);
    // The marks of the list follow the selection.
    for (int g = 0; g < list_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            const bool on = selected_.contains(item->data(0, kRowRole).toInt());
            QFont f = item->font(0);
            f.setBold(on);
            item->setFont(0, f);
            item->setFont(1, f);
            item->setIcon(0, QIcon());
            // The text is made from the setting's name and not from the item's present text, so
            // tick marks do not pile up. value() gives an empty name if the index is past the end.
            item->setText(0, (on ? QStringLiteral("\u2714 ") : QString()) + params_.value(item->data(0, kRowRole).toInt()).name);
        }
    }
    // After these deletes, messages_ still holds pointers to the boxes of the extra rows. Nothing
    // may use them until the resize below cuts the list back to the first box.
    for (QWidget* w : extraRows_) delete w;
    extraRows_.clear();
    // The first message row is made on the first call and then kept, so it is there even when
    // there is no message. The stretch added after it keeps the rows at the top.
    while (messages_.size() < 1) {
        auto* row = new QWidget;
        auto* l = new QVBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(text("SMS No. 1") + QStringLiteral(":"), row);
        auto* box = new QPlainTextEdit(row);
        box->setReadOnly(true);
        box->setMaximumHeight(70);
        auto* qr = new QPushButton(text("Generate QR Code"), row);
        l->addWidget(label);
        l->addWidget(box);
        l->addWidget(qr, 0, Qt::AlignLeft);
        messagesBox_->addWidget(row);
        messagesBox_->addStretch();
        connect(qr, &QPushButton::clicked, this, [this, box, label] { GenerateQrCode(box->toPlainText(), label->text()); });
        messages_ << box;
    }
    messages_.resize(1);
    // value(0) yields an empty string when there are no messages, which clears the box.
    messages_[0]->setPlainText(shown.value(0));
    const QString first = text("SMS No. 1") + QStringLiteral(":");
    for (int i = 1; i < shown.size(); ++i) {
        auto* row = new QWidget;
        auto* l = new QVBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        // Each digit 1 in the caption is replaced, so a translation has to contain it just once,
        // as the number. i = 1 turns "SMS No. 1:" into "SMS No. 2:". A copy is edited because
        // replace() changes the string in place.
        auto* label = new QLabel(QString(first).replace(QLatin1Char('1'), QString::number(i + 1)), row);
        auto* box = new QPlainTextEdit(shown[i], row);
        box->setReadOnly(true);
        box->setMaximumHeight(70);
        auto* qr = new QPushButton(text("Generate QR Code"), row);
        l->addWidget(label);
        l->addWidget(box);
        l->addWidget(qr, 0, Qt::AlignLeft);
        // The last layout entry is the stretch, so new rows go in just before it: with one row and
        // the stretch, count() is 2 and the row is inserted at index 1.
        messagesBox_->insertWidget(messagesBox_->count() - 1, row);
        // The captured box and label share a parent row with the button and are deleted together
        // with it, so a click cannot reach a box that is gone.
        connect(qr, &QPushButton::clicked, this, [this, box, label] { GenerateQrCode(box->toPlainText(), label->text()); });
        extraRows_ << row;
        messages_ << box;
    }
}

void SmsBuilderWindow::RenewCommandView() { commandBox_->setPlainText(commandText(smsPassword, command_)); }

// Returns 1 when a code is shown and 0 on failure. An empty error text means success; otherwise
// the reason is reported and the old image dropped, so that no code for another text stays
// visible.
int SmsBuilderWindow::GenerateQrCode(const QString& message, const QString& caption) {
    const QrResult r = ::GenerateQrCode(message);
    if (!r.error.isEmpty()) {
        if (source_.message)
            source_.message(text("Unable to generate QR Code.") + QStringLiteral(" Reason: ") + r.error, text("Error"), true);
        qr_ = QImage();
        qrPicture_->hide();
        qrInfo_->setText(text("No QR Code is generated."));
        qrInfo_->show();
        return 0;
    }
    qr_ = r.image;
    qrPicture_->setPixmap(QPixmap::fromImage(qr_));
    qrPicture_->show();
    qrInfo_->hide();
    qrCaption_->setText(caption);
    return 1;
}

// Returns the texts as the boxes show them, in message order. There is at least one entry, which
// is empty when there is no message.
QStringList SmsBuilderWindow::messageTexts() const {
    QStringList out;
    for (const QPlainTextEdit* m : messages_) out << m->toPlainText();
    return out;
}

QString SmsBuilderWindow::commandShown() const { return commandBox_->toPlainText(); }
