#include "ui/dialogs/form4.h"

#include "core/paths.h"
#include "core/pump/pump_texts.h"
#include "ui/dialogs/prompt_icon.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr int kWidth = 480;
// Password mode: the request line beside the first box takes two lines when it is long.
constexpr int kLabelWidth = 250;
constexpr int kBoxX = 70 + kLabelWidth + 5;
constexpr int kBoxWidth = kWidth - kBoxX - 10;

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); }
QString kb(qint64 bytes) { return QString::number(std::max<qint64>(0, bytes) / 1024); }
} // namespace

Form4::Form4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setModal(true);
    showError = [this](const QString& title, const QString& text) { QMessageBox::critical(this, title, text); };
    now = [] { return QDateTime::currentDateTime(); };
}

void Form4::setVisible(bool visible) {
    if (visible && !loaded_) Form4_Load();
    QDialog::setVisible(visible);
}

void Form4::Form4_Load() {
    loaded_ = true;
    setWindowTitle(LangoPav);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setGeometry(10, 12, 48, 48);
    icon_->setPixmap(promptIcon(IconPlace, style(), 48));
    info_ = new QLabel(InfoMsg, this);
    info_->setObjectName(QStringLiteral("InfoMsg"));
    button1_ = new QPushButton(Button1_Str, this);
    button1_->setObjectName(QStringLiteral("button1"));
    button2_ = new QPushButton(Button2_Str, this);
    button2_->setObjectName(QStringLiteral("button2"));
    connect(button2_, &QPushButton::clicked, this, &QDialog::reject);
    switch (RodomasPranesimas) {
    case DateTimeMode: buildDateTime(); break;
    case DownloadMode: buildDownload(); break;
    default: buildPassword(); break;
    }
}

void Form4::buildPassword() {
    const int height = ShowPass2 ? 185 : 165;
    setFixedSize(kWidth, height);
    info_->setGeometry(70, 9, kLabelWidth, 42);
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pass1_ = new QLineEdit(Pass_Value, this);
    pass1_->setObjectName(QStringLiteral("pass1"));
    pass1_->setEchoMode(QLineEdit::Password);
    pass1_->setGeometry(kBoxX, 18, kBoxWidth, 24);
    info2_ = new QLabel(InfoMsg2, this);
    info2_->setObjectName(QStringLiteral("InfoMsg2"));
    info2_->setGeometry(70, 60, kLabelWidth, 22);
    pass2_ = new QLineEdit(Pass_Value2, this);
    pass2_->setObjectName(QStringLiteral("pass2"));
    pass2_->setEchoMode(QLineEdit::Password);
    pass2_->setGeometry(kBoxX, 60, kBoxWidth, 24);
    info2_->setVisible(ShowPass2);
    pass2_->setVisible(ShowPass2);
    tries_ = new QLabel(LeftTryCount2, this);
    tries_->setObjectName(QStringLiteral("LeftTryCount2"));
    tries_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tries_->setGeometry(kWidth - 230, height - 62, 220, 20);
    tries_->setVisible(!LeftTryCount2.isEmpty());
    button1_->setGeometry(kWidth - 230, height - 36, 105, 28);
    button2_->setGeometry(kWidth - 115, height - 36, 105, 28);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &Form4::accept1);
    pass1_->setFocus();
}

void Form4::accept1() {
    EnteredPass = pass1_->text();
    EnteredPass2 = ShowPass2 ? pass2_->text() : QString();
    sent_ = true;
    emit SendPass(EnteredPass, EnteredPass2);
    ContinueOrClose = true;
    accept();
}

void Form4::buildDateTime() {
    setFixedSize(kWidth, 185);
    info_->setGeometry(70, 12, 320, 22);
    info2_ = new QLabel(InfoMsgNext, this);
    info2_->setObjectName(QStringLiteral("InfoMsgNext"));
    info2_->setGeometry(70, 36, 320, 22);
    const QDateTime t = now();
    const QString values[5] = {QString::number(t.date().year()), two(t.date().month()), two(t.date().day()),
                               two(t.time().hour()), two(t.time().minute())};
    const char* names[5] = {"TimeYear", "TimeMonth", "TimeDay", "TimeHour", "TimeMinute"};
    int x = 70;
    for (int i = 0; i < 5; ++i) {
        dt_[i] = new QLineEdit(values[i], this);
        dt_[i]->setObjectName(QString::fromLatin1(names[i]));
        dt_[i]->setMaxLength(i == 0 ? 4 : 2);
        const int w = i == 0 ? 60 : 40;
        dt_[i]->setGeometry(x, 70, w, 24);
        x += w + (i == 2 ? 30 : 8);
    }
    button1_->setGeometry(kWidth - 230, 185 - 36, 105, 28);
    button2_->setGeometry(kWidth - 115, 185 - 36, 105, 28);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &Form4::accept2);
}

void Form4::accept2() {
    for (QLineEdit* e : dt_) {
        if (e->text().isEmpty()) {
            showError(pumpText("Error"), pumpText("Corrupted date and time settings."));
            return;  // the window stays
        }
    }
    TimeYear = dt_[0]->text();
    TimeMonth = dt_[1]->text();
    TimeDay = dt_[2]->text();
    TimeHour = dt_[3]->text();
    TimeMinute = dt_[4]->text();
    ContinueOrClose = true;
    accept();
}

void Form4::buildDownload() {
    setFixedSize(kWidth, 165);
    info_->setGeometry(70, 18, 320, 22);
    info_->setText(InfoMsg + QStringLiteral("[ 0 KB / 0 KB ]"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("downloadBar"));
    bar_->setGeometry(70, 56, 270, 18);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    percent_ = new QLabel(QStringLiteral("0%"), this);
    percent_->setObjectName(QStringLiteral("downloadPercent"));
    percent_->setGeometry(346, 56, 44, 18);
    button1_->hide();
    button2_->setText(pumpText("Stop") + QStringLiteral(" / ") + pumpText("Close"));
    button2_->setGeometry(kWidth - 160, 165 - 36, 150, 28);
    button2_->setDefault(true);
}

void Form4::DownloadProgress(qint64 received, qint64 total) {
    if (!bar_) return;
    info_->setText(downloadingSetupExe_str + QStringLiteral(" [ ") + kb(received) + QStringLiteral(" KB / ") + kb(total) +
                   QStringLiteral(" KB ]"));
    const int percent = total > 0 ? static_cast<int>(std::clamp<qint64>(received * 100 / total, 0, 100)) : 0;
    bar_->setValue(percent);
    percent_->setText(QStringLiteral("%1%").arg(percent));
}

void Form4::DownloadCompleted() {
    if (!bar_) return;
    downloadDone_ = true;
    bar_->hide();
    percent_->hide();
    info_->setText(pumpText("Downloaded. Ready to install..."));
    ContinueOrClose = true;
    accept();
}

void Form4::CloseDownload() {
    downloadDone_ = true;  // no stop request: the download has already ended
    reject();
}

void Form4::done(int result) {
    if (RodomasPranesimas == PasswordMode && !sent_) {
        sent_ = true;
        emit SendPass(QString(), QString());
    }
    if (RodomasPranesimas == DownloadMode && !downloadDone_) {
        downloadDone_ = true;
        emit DownloadStopped();
    }
    QDialog::done(result);
}

Form4* newPasswordForm4(QWidget* parent, const Form4Password& p) {
    auto* prompt = new Form4(parent);
    prompt->RodomasPranesimas = Form4::PasswordMode;
    prompt->LangoPav = p.title;
    prompt->InfoMsg = p.request;
    prompt->Pass_Value = p.first;
    prompt->ShowPass2 = p.showSecond;
    prompt->InfoMsg2 = p.secondCaption;
    prompt->Pass_Value2 = p.second;
    prompt->LeftTryCount2 = p.tries;
    if (!p.iconPath.isEmpty()) prompt->IconPlace = paths::programFolder() + "/" + p.iconPath;
    prompt->Button1_Str = p.continueText;
    prompt->Button2_Str = p.closeText;
    return prompt;
}
