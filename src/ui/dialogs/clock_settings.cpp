#include "ui/dialogs/clock_settings.h"

#include "core/device_code.h"
#include "core/pump/pump_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); }
} // namespace

ClockRoute clockRoute(std::uint8_t code) {
    namespace d = devcode;
    switch (code) {
    case d::Quenta: case d::Kemora: case d::Gandor: case d::Holmira:
        return ClockRoute::Legacy;
    case d::Mavlet: case d::Korvin:
        return ClockRoute::DeviceWindow;
    case d::Velmora: case d::Morvik: case d::Lorvik: case d::Vitrol: case d::Dustan: case d::SarnetPemalo:
    case d::Talvane: case d::Yarlo: case d::Sokira: case d::Tundel: case d::Jastel: case d::Zerkin:
        return ClockRoute::Hid;
    default:  // Ubrel, Wendar and the codes without a model
        return ClockRoute::None;
    }
}

bool clockHasTimeZone(std::uint8_t code, int layoutIndex) { return code == devcode::Talvane && layoutIndex >= 14; }

ClockSettings::ClockSettings(const DevicePageRecord& shown, ClockSetter& setter, QWidget* parent)
    : QDialog(parent), rec_(shown), setter_(setter) {
    setObjectName(QStringLiteral("ClockSettings"));
    setModal(true);
    showError = [this](const QString& title, const QString& text) { QMessageBox::critical(this, title, text); };
}

void ClockSettings::setVisible(bool visible) {
    if (visible && !loaded_) load();
    QDialog::setVisible(visible);
}

void ClockSettings::load() {
    loaded_ = true;
    const bool zone = clockHasTimeZone(rec_.DeviceCode, rec_.LayoutIndex);
    setWindowTitle(pumpText("Date / Time Settings"));
    setFixedSize(360, zone ? 275 : 225);
    auto addLabel = [this](const char* text, int x, int y, int w) {
        auto* l = new QLabel(pumpText(text), this);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    addLabel("Date", 10, 10, 100);
    addLabel("Year / Month / Day", 130, 10, 220);
    addLabel("Time", 10, 70, 100);
    addLabel("Hour : Minutes", 130, 70, 220);
    const char* names[5] = {"year", "month", "day", "hour", "minute"};
    const int xs[5] = {10, 80, 130, 10, 60};
    const int ys[5] = {35, 35, 35, 95, 95};
    for (int i = 0; i < 5; ++i) {
        box_[i] = new QLineEdit(this);
        box_[i]->setObjectName(QString::fromLatin1(names[i]));
        box_[i]->setMaxLength(i == 0 ? 4 : 2);
        box_[i]->setValidator(new QIntValidator(0, i == 0 ? 9999 : 99, box_[i]));
        box_[i]->setGeometry(xs[i], ys[i], i == 0 ? 60 : 40, 24);
    }
    int y = 130;
    if (zone) {
        zone_ = new QComboBox(this);
        zone_->setObjectName(QStringLiteral("timeZone"));
        for (int h = -12; h <= 12; ++h)
            zone_->addItem(QStringLiteral("GMT%1%2:00").arg(h < 0 ? '-' : '+').arg(two(std::abs(h))));
        zone_->setGeometry(10, y, 150, 24);
        daylight_ = new QCheckBox(pumpText("Daylight Saving Time"), this);
        daylight_->setObjectName(QStringLiteral("daylight"));
        daylight_->setGeometry(170, y, 180, 24);
        y += 35;
    }
    auto* warn = addLabel("After each Device Restart, Date/Time is resetting to default", 10, y, 340);
    warn->setObjectName(QStringLiteral("clockWarning"));
    warn->setStyleSheet(QStringLiteral("color: rgb(178, 34, 34);"));
    warn->setWordWrap(true);  // two lines where the font is wide
    warn->setFixedHeight(40);
    y += 50;
    auto* pc = new QPushButton(pumpText("Get PC Time"), this);
    pc->setObjectName(QStringLiteral("getPcTime"));
    pc->setGeometry(10, y, 105, 28);
    auto* set = new QPushButton(pumpText("Set Clock"), this);
    set->setObjectName(QStringLiteral("setClock"));
    set->setGeometry(130, y, 105, 28);
    set->setDefault(true);
    auto* close = new QPushButton(pumpText("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setGeometry(245, y, 105, 28);
    connect(pc, &QPushButton::clicked, this, &ClockSettings::GetPcTime);
    connect(set, &QPushButton::clicked, this, &ClockSettings::SetClock);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    GetPcTime();
}

void ClockSettings::GetPcTime() {
    const QDateTime t = now();
    box_[0]->setText(QString::number(t.date().year()));
    box_[1]->setText(two(t.date().month()));
    box_[2]->setText(two(t.date().day()));
    box_[3]->setText(two(t.time().hour()));
    box_[4]->setText(two(t.time().minute()));
    if (zone_) {
        // Offset of the current time in hours; in summer time one hour less and the box checked.
        const bool dst = t.isDaylightTime();
        const int offset = std::clamp(t.offsetFromUtc() / 3600 - (dst ? 1 : 0), -12, 12);
        zone_->setCurrentIndex(offset + 12);
        daylight_->setChecked(dst);
    }
}

void ClockSettings::SetClock() {
    for (QLineEdit* b : box_) {
        if (b->text().isEmpty()) {
            showError(pumpText("Error"), pumpText("Can not proceed - missing specified values."));
            return;
        }
    }
    int timeZone = 0;
    bool daylight = false;
    if (zone_) {
        daylight = daylight_->isChecked();
        timeZone = zone_->currentIndex() - 12 + (daylight ? 1 : 0);
    }
    const ClockTexts texts{box_[0]->text(), box_[1]->text(), box_[2]->text(), box_[3]->text(), box_[4]->text()};
    accept();
    switch (clockRoute(rec_.DeviceCode)) {
    case ClockRoute::Legacy: setter_.legacyClock(rec_.DeviceCode, texts); break;
    case ClockRoute::DeviceWindow: setter_.deviceWindowClock(rec_.DeviceCode, texts); break;
    case ClockRoute::Hid: setter_.SetClockHID(texts, timeZone, daylight); break;
    case ClockRoute::None: break;
    }
}
