/*
 * Puts the sensor managers on screen and connects them to the rest of the program through the
 * callbacks in env_. One manager per device code and connection is kept in Lightlist and Templist,
 * made on first need and able to work without a widget. A manager reports a changed row,
 * showLightRow or showTempRow copies it into the widgets, and user edits go back through the
 * handlers set up in wireLight and wireTemp. Device lines and configuration records enter through
 * the Parse and Load methods, and a one-second timer moves the ageing of readings forward.
 */
#include "features/sensors/ui/sensor_managers.h"

#include "core/clock.h"
#include "core/error_log.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sensors {

namespace {

// Device codes. Both get a temperature window, but light sensors and the loading and saving of
// records here are for kTalvane alone.
constexpr int kTalvane = 14;
constexpr int kMorvik = 7;

struct StateLook {
    QString text;
    QColor colour, background;
};

StateLook stateLook(int state) {
    const QColor grey(247, 247, 247);
    // Falls back to the English word when the text table gives an empty string, so a status label
    // is not left blank.
    auto upper = [](const char* field, const char* fallback) {
        const QString t = texts::field(field);
        return (t.isEmpty() ? QString::fromLatin1(fallback) : t).toUpper();
    };
    switch (state) {
    case StateConnected: return {upper("connected_str", "Connected"), QColor(0, 100, 0), grey};
    case StateNotWorking:
        return {upper("disconnected_str", "Disconnected") + QStringLiteral(" / ") + upper("not_working_str", "Not Working"),
                QColor(178, 34, 34), QColor(255, 245, 238)};
    case StatePending: return {upper("pending_str", "Pending"), QColor(0, 0, 139), grey};
    // Covers StateNone and any value without a case of its own.
    default: return {upper("not_connected_str", "Not Connected"), QColor(178, 34, 34), grey};
    }
}

// Brings a box in line with a row without sending signals. The entries are replaced only when they
// differ, because this runs again with every new reading.
void setItems(QComboBox* box, const QStringList& items, const QString& current) {
    const QSignalBlocker block(box);
    QStringList now;
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now != items) {
        box->clear();
        box->addItems(items);
    }
    // A text that is not in the list gives -1, raised here to 0; in a sensor list that is the
    // "N/A" entry.
    box->setCurrentIndex(std::max<int>(0, int(items.indexOf(current))));
}

void setText(QLineEdit* e, const QString& t) {
    // Setting the same text again would still move the cursor to the end, which would disturb a
    // user typing while the row is refreshed.
    if (e->text() == t) return;
    const QSignalBlocker block(e);
    e->setText(t);
}

// "#n" -> n - 1, or -1.
int rowOf(const QString& text) {
    // "#3" gives 2. "#0" gives -1 just like an unreadable text, and limitText answers "0" for it.
    if (!text.startsWith(QLatin1Char('#'))) return -1;
    bool ok = false;
    const int n = text.mid(1).toInt(&ok);
    return ok ? n - 1 : -1;
}

} // namespace

// ---- the rows ----

SensorRowsWidget::SensorRowsWidget(bool temperature, int count, QWidget* parent) : QWidget(parent) {
    // Both kinds of window share one grid: column 0 holds strip and number, 1 the sensor, 2 the
    // name, 3 and 4 the limits, 5 the value, 6 the status, and 7 to 9 the temperature buttons and
    // hint. Object names count rows from 1, the rows vector from 0.
    setObjectName(temperature ? QStringLiteral("TempSensorManager") : QStringLiteral("LightSensorManager"));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    v->addLayout(grid);
    const QString prefix = temperature ? QStringLiteral("Temp") : QStringLiteral("Light");
    auto head = [&](int column, const QString& english) {
        auto* l = new QLabel(this);
        texts::setCaption(l, english);
        grid->addWidget(l, 0, column);
    };
    head(1, QStringLiteral("Sensor"));
    head(2, QStringLiteral("Name"));
    if (temperature) {
        head(3, QStringLiteral("Min"));
        head(4, QStringLiteral("Max"));
    } else {
        head(3, QStringLiteral("Limit"));
    }
    head(5, QStringLiteral("Status"));
    for (int r = 0; r < count; ++r) {
        Row row;
        // Grid row 0 holds the headings.
        const int y = r + 1;
        const QString n = QString::number(r + 1);
        row.number = new QLabel(n + QLatin1Char('.'), this);
        row.sensor = new QComboBox(this);
        row.sensor->setObjectName(QStringLiteral("cmb%1Sensor%2").arg(prefix, n));
        row.sensor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        row.name = new QLineEdit(this);
        row.name->setObjectName(QStringLiteral("tb%1Name%2").arg(prefix, n));
        // In a light window this same field is the single limit; showLightRow fills it and
        // wireLight writes it back to limit.
        row.min = new QLineEdit(this);
        row.min->setObjectName(QStringLiteral("tb%1%2%3").arg(prefix, temperature ? QStringLiteral("Min") : QStringLiteral("Limit"), n));
        row.min->setMaximumWidth(50);
        row.value = new QLabel(this);
        row.value->setObjectName(QStringLiteral("lbl%1Value%2").arg(prefix, n));
        row.status = new QLabel(this);
        row.status->setObjectName(QStringLiteral("lbl%1State%2").arg(prefix, n));
        row.strip = new QWidget(this);
        row.strip->setFixedWidth(6);
        row.strip->setAutoFillBackground(true);
        grid->addWidget(row.strip, y, 0);
        // Shares its cell with the strip: the number is aligned right so that it does not cover
        // the narrow coloured bar.
        grid->addWidget(row.number, y, 0, Qt::AlignRight);
        grid->addWidget(row.sensor, y, 1);
        grid->addWidget(row.name, y, 2);
        grid->addWidget(row.min, y, 3);
        // Only temperature rows get a second limit, the two buttons and the hint, so code for
        // light rows must not touch these members.
        if (temperature) {
            row.max = new QLineEdit(this);
            row.max->setObjectName(QStringLiteral("tbTempMax%1").arg(n));
            row.max->setMaximumWidth(50);
            grid->addWidget(row.max, y, 4);
            row.remove = new QPushButton(this);
            row.remove->setObjectName(QStringLiteral("btnTempRemove%1").arg(n));
            texts::setCaption(row.remove, QStringLiteral("Remove"));
            row.replace = new QPushButton(this);
            row.replace->setObjectName(QStringLiteral("btnTempReplace%1").arg(n));
            texts::setCaption(row.replace, QStringLiteral("Replace"));
            row.hint = new QLabel(this);
            row.hint->setObjectName(QStringLiteral("lblTempHint%1").arg(n));
            row.hint->setWordWrap(true);
            texts::setCaption(row.hint, QStringLiteral(
                "To be able to remove/replace temperature sensor, it is necessary to remove it physically first"));
            grid->addWidget(row.remove, y, 7);
            grid->addWidget(row.replace, y, 8);
            grid->addWidget(row.hint, y, 9);
        }
        grid->addWidget(row.value, y, 5);
        grid->addWidget(row.status, y, 6);
        // The row holds plain pointers; the widgets themselves belong to this parent, so copying
        // the row is fine.
        rows.push_back(row);
    }
    // The two information-SMS boxes exist once per window, not per row. showTempRow tests
    // infoPrimary before it fills them.
    if (temperature) {
        auto* h = new QHBoxLayout;
        auto* l = new QLabel(this);
        texts::setCaption(l, QStringLiteral("Include selected Temperature Sensor values to INFO SMS message:"));
        infoPrimary = new QComboBox(this);
        infoPrimary->setObjectName(QStringLiteral("cmbTempInfo1"));
        infoSecondary = new QComboBox(this);
        infoSecondary->setObjectName(QStringLiteral("cmbTempInfo2"));
        h->addWidget(l);
        h->addWidget(infoPrimary);
        h->addWidget(infoSecondary);
        h->addStretch();
        v->addLayout(h);
    }
    v->addStretch();
}

// ---- the lists ----

SensorManagers::SensorManagers(SensorManagersEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {
    // The interval sets only how often timerTick looks at the clock; how many ticks have passed is
    // worked out in advanceTo.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &SensorManagers::timerTick);
    timer_.start();
}

SensorManagers::~SensorManagers() = default;

void SensorManagers::log(const QString& text) const { ErrorToFile(text); }

// Only looks up and gives null for an unknown pair, whereas lightEntry creates the manager. The
// lists are keyed code first, although many methods here take the connection first.
LightSensorManager* SensorManagers::light(int code, int connection) const {
    const auto it = Lightlist.find({code, connection});
    return it == Lightlist.end() ? nullptr : it->second.manager.get();
}

TempSensorManager* SensorManagers::temperature(int code, int connection) const {
    const auto it = Templist.find({code, connection});
    return it == Templist.end() ? nullptr : it->second.manager.get();
}

SensorRowsWidget* SensorManagers::lightWidget(int code, int connection) const {
    const auto it = Lightlist.find({code, connection});
    // Null also for a manager that has no window yet.
    return it == Lightlist.end() ? nullptr : it->second.widget.data();
}

SensorRowsWidget* SensorManagers::temperatureWidget(int code, int connection) const {
    const auto it = Templist.find({code, connection});
    return it == Templist.end() ? nullptr : it->second.widget.data();
}

// Finds the entry or makes it. The callbacks are set once, together with the manager, so a later
// call returns the entry unchanged.
SensorManagers::LightEntry& SensorManagers::lightEntry(int code, int connection) {
    LightEntry& e = Lightlist[{code, connection}];
    if (!e.manager) {
        e.manager = std::make_unique<LightSensorManager>(code, connection);
        e.manager->log = [this](const QString& s) { log(s); };
        // The callback keeps this address, so the entry has to stay in place in the list for as
        // long as its manager lives.
        LightEntry* self = &e;
        e.manager->rowChanged = [this, self](int row) { showLightRow(*self, row); };
    }
    return e;
}

SensorManagers::TempEntry& SensorManagers::tempEntry(int code, int connection) {
    TempEntry& e = Templist[{code, connection}];
    if (!e.manager) {
        e.manager = std::make_unique<TempSensorManager>(code, connection);
        TempSensorManager& m = *e.manager;
        // Set right after construction because the keys of the sensors are built with these words;
        // an empty table entry leaves the English one.
        m.on_board_str = texts::tool(299).isEmpty() ? QStringLiteral("On Board") : texts::tool(299);
        m.slot_str = texts::tool(300).isEmpty() ? QStringLiteral("Slot") : texts::tool(300);
        m.log = [this](const QString& s) { log(s); };
        TempEntry* self = &e;
        m.rowChanged = [this, self](int row) { showTempRow(*self, row); };
        m.provideInfo = [this, code, connection](const TempSensorQuery& q) {
            // env_ is asked at each call, and without a provider the empty list makes the manager
            // use keys without names.
            return env_.provideInfo ? env_.provideInfo(code, connection, q) : QStringList{};
        };
        // The -1 asks for a re-read without naming a working row, since a newly found sensor
        // belongs to no removal or replacement.
        m.requestReread = [this, code, connection] { ReadTempSensorByIndex(connection, code, -1); };
    }
    return e;
}

void SensorManagers::showLightRow(LightEntry& e, int row) {
    SensorRowsWidget* w = e.widget;
    // Both sizes are checked because widget and manager are filled independently, and a manager
    // can report rows while no window exists.
    if (!w || row < 0 || row >= int(w->rows.size()) || row >= int(e.manager->objectsList.size())) return;
    const LightSensorRow& r = e.manager->objectsList[std::size_t(row)];
    SensorRowsWidget::Row& x = w->rows[std::size_t(row)];
    // Raised while the widgets are filled so that the selection handlers take no notice; every
    // path after this point has to lower it again.
    w->filling = true;
    setItems(x.sensor, r.choices, r.sensor);
    setText(x.name, r.name);
    setText(x.min, r.limit);
    // Until a first reading arrives a dash pair stands in place of the level.
    x.value->setText(r.state == StatePending ? QStringLiteral("--") : r.level);
    const StateLook look = stateLook(r.state);
    x.status->setText(look.text);
    x.status->setStyleSheet(QStringLiteral("color: %1; background: %2").arg(look.colour.name(), look.background.name()));
    // Green marks a sensor that is part of the loaded configuration, red one that is not; whether
    // it answers is shown by the status.
    x.strip->setStyleSheet(QStringLiteral("background: %1").arg(r.connection ? QStringLiteral("yellowgreen") : QStringLiteral("salmon")));
    w->filling = false;
}

// Copies one row into its widgets and decides which controls the user may use. It also refreshes
// the information-SMS boxes, so a change to any row brings them up to date.
void SensorManagers::showTempRow(TempEntry& e, int row) {
    SensorRowsWidget* w = e.widget;
    const TempSensorManager& m = *e.manager;
    if (!w || row < 0 || row >= int(w->rows.size()) || row >= int(m.rows.size())) return;
    const TempSensorRow& r = m.rows[std::size_t(row)];
    SensorRowsWidget::Row& x = w->rows[std::size_t(row)];
    w->filling = true;
    setItems(x.sensor, r.choices, r.sensor);
    // Before layout 13 the panel's own sensors keep their places.
    x.sensor->setEnabled(m.selectionAnyEnabled || r.kind != KindBus);
    setText(x.name, r.name);
    setText(x.min, r.min);
    setText(x.max, r.max);
    x.value->setText(r.value);
    const StateLook look = stateLook(r.state);
    x.status->setText(look.text);
    x.status->setStyleSheet(QStringLiteral("color: %1; background: %2").arg(look.colour.name(), look.background.name()));
    x.strip->setStyleSheet(QStringLiteral("background: %1").arg(r.connection ? QStringLiteral("yellowgreen") : QStringLiteral("salmon")));
    // With fixed places a sensor must be unplugged before it can be removed or replaced. While it
    // still answers the hint says so, and once it stops the two buttons take the hint's place.
    const bool fixedBus = r.kind == KindBus && !m.selectionAnyEnabled;
    x.hint->setVisible(fixedBus && r.state == StateConnected);
    x.remove->setVisible(fixedBus && r.state == StateNotWorking);
    x.replace->setVisible(fixedBus && r.state == StateNotWorking);
    if (w->infoPrimary) {
        setItems(w->infoPrimary, m.infoChoices, m.infoChoices.value(m.primary));
        setItems(w->infoSecondary, m.infoChoices, m.infoChoices.value(m.secondary));
    }
    w->filling = false;
}

// Called once for a new widget; a second call would connect each handler twice. The row number is
// captured by value, and the handlers index the manager's list directly, so it needs at least as
// many rows as the widget.
void SensorManagers::wireLight(LightEntry& e) {
    SensorRowsWidget* w = e.widget;
    LightSensorManager* m = e.manager.get();
    for (int r = 0; r < int(w->rows.size()); ++r) {
        SensorRowsWidget::Row& x = w->rows[std::size_t(r)];
        // activated comes from a choice by the user and not from setCurrentIndex, so refreshing a
        // row does not count as an edit.
        connect(x.sensor, &QComboBox::activated, this, [this, w, m, r](int i) {
            if (w->filling) return;
            m->SensorSelectionChanged(r, w->rows[std::size_t(r)].sensor->itemText(i));
            if (env_.valueChanged) env_.valueChanged();
        });
        // textEdited likewise reports typing only, not a setText from the program.
        connect(x.name, &QLineEdit::textEdited, this, [this, m, r](const QString& t) {
            m->objectsList[std::size_t(r)].name = t;
            if (env_.valueChanged) env_.valueChanged();
        });
        connect(x.min, &QLineEdit::textEdited, this, [this, m, r](const QString& t) {
            m->objectsList[std::size_t(r)].limit = t;
            if (env_.valueChanged) env_.valueChanged();
        });
    }
}

// Links a new temperature widget to its manager, once per widget. Code and connection are captured
// for the buttons, which go through the public methods so that their checks apply.
void SensorManagers::wireTemp(TempEntry& e, int code, int connection) {
    SensorRowsWidget* w = e.widget;
    TempSensorManager* m = e.manager.get();
    for (int r = 0; r < int(w->rows.size()); ++r) {
        SensorRowsWidget::Row& x = w->rows[std::size_t(r)];
        connect(x.sensor, &QComboBox::activated, this, [this, w, m, r](int i) {
            if (w->filling) return;
            m->SensorSelectionChanged(r, w->rows[std::size_t(r)].sensor->itemText(i));
            if (env_.valueChanged) env_.valueChanged();
        });
        // The pointer to member lets name, min and max share one handler. The text is stored as
        // typed; numbers are checked and clamped when SaveSettings runs.
        auto edit = [this, m, r](QString TempSensorRow::*field) {
            return [this, m, r, field](const QString& t) {
                m->rows[std::size_t(r)].*field = t;
                if (env_.valueChanged) env_.valueChanged();
            };
        };
        connect(x.name, &QLineEdit::textEdited, this, edit(&TempSensorRow::name));
        connect(x.min, &QLineEdit::textEdited, this, edit(&TempSensorRow::min));
        connect(x.max, &QLineEdit::textEdited, this, edit(&TempSensorRow::max));
        connect(x.remove, &QPushButton::clicked, this, [this, code, connection, r] { RemoveTempSensorByIndex(connection, code, r); });
        connect(x.replace, &QPushButton::clicked, this, [this, code, connection, r] { ReplaceTempSensorByIndex(connection, code, r); });
    }
    // Makes the handler for either information-SMS box; first tells which choice the user changed.
    auto info = [this, w, m](bool first) {
        return [this, w, m, first](int i) {
            if (w->filling) return;
            (first ? m->primary : m->secondary) = i;
            m->separateInfoChoices(first);
            // Both boxes are filled again because separateInfoChoices may have moved the one the
            // user did not touch.
            w->filling = true;
            setItems(w->infoPrimary, m->infoChoices, m->infoChoices.value(m->primary));
            setItems(w->infoSecondary, m->infoChoices, m->infoChoices.value(m->secondary));
            w->filling = false;
            if (env_.valueChanged) env_.valueChanged();
        };
    };
    connect(w->infoPrimary, &QComboBox::activated, this, info(true));
    connect(w->infoSecondary, &QComboBox::activated, this, info(false));
}

void SensorManagers::PrepareAndShowLightSensorManagement(int connection, int code, QWidget* page) {
    try {
        // Runs before the device code is tested, so changing to a device without light sensors
        // still hides the window of the former one.
        for (auto& [key, e] : Lightlist)
            if (e.widget) e.widget->setVisible(key.code == code && key.connection == connection);
        if (code != kTalvane) return;
        LightEntry& e = lightEntry(code, connection);
        // The widget is built once and kept. Without a page only the manager is made, which is
        // enough to take in lines and records.
        if (!e.widget && page) {
            e.widget = new SensorRowsWidget(false, 4, page);
            if (page->layout()) page->layout()->addWidget(e.widget);
            wireLight(e);
            // The manager may have been loaded before its window existed, when its reports had
            // nowhere to go, so each row is copied now.
            for (int r = 0; r < 4; ++r) showLightRow(e, r);
        }
        if (e.widget) e.widget->show();
    } catch (const std::exception& ex) {
        log(QStringLiteral("PrepareAndShowLightSensorManagement: %1").arg(QString::fromUtf8(ex.what())));
    }
}

void SensorManagers::PrepareAndShowTempSensorManagement(int connection, int code, QWidget* page) {
    try {
        for (auto& [key, e] : Templist)
            if (e.widget) e.widget->setVisible(key.code == code && key.connection == connection);
        // Leaves after the hiding loop above, so other devices see no temperature window.
        if (code != kTalvane && code != kMorvik) return;
        TempEntry& e = tempEntry(code, connection);
        if (!e.widget && page) {
            e.widget = new SensorRowsWidget(true, 8, page);
            if (page->layout()) page->layout()->addWidget(e.widget);
            // Wired before the first fill; the signals used here do not fire for changes made by
            // the program, so this causes no false edits.
            wireTemp(e, code, connection);
            for (int r = 0; r < 8; ++r) showTempRow(e, r);
        }
        if (e.widget) e.widget->show();
    } catch (const std::exception& ex) {
        log(QStringLiteral("PrepareAndShowTempSensorManagement: %1").arg(QString::fromUtf8(ex.what())));
    }
}

void SensorManagers::ShowHideTempSensorsManager(bool visible) {
    const int code = env_.shownDeviceCode ? env_.shownDeviceCode() : 0;
    const int connection = env_.shownConnection ? env_.shownConnection() : 0;
    // Shows at most the window of the shown device and hides the others. No window is created
    // here, unlike in PrepareAndShowTempSensorManagement.
    for (auto& [key, e] : Templist)
        if (e.widget) e.widget->setVisible(visible && key.code == code && key.connection == connection);
}

void SensorManagers::ParseLightPacket(const QByteArray& line, int connection) {
    // Other lines leave before lightEntry is reached, so they do not create a manager.
    if (!line.contains("LIGHTM:")) return;
    try {
        // The panel's light sensors: the Talvane's window of that connection.
        lightEntry(kTalvane, connection).manager->ParseMsg(line);
    } catch (const std::exception& e) {
        log(QStringLiteral("ParseLightPacket: %1").arg(QString::fromUtf8(e.what())));
    }
}

void SensorManagers::ParseTempSpacket(const QByteArray& line, int connection) {
    const bool thm = line.contains("THM:"), temps = line.contains("temp_s"), replace = line.contains("replacetemp:");
    // A line with none of the markers is not for this method, and one with two cannot be assigned
    // clearly, so both are dropped.
    if (int(thm) + int(temps) + int(replace) != 1) return;
    try {
        const int code = env_.shownDeviceCode ? env_.shownDeviceCode() : kTalvane;
        // Any shown code other than kMorvik goes to the kTalvane manager, which is made if needed,
        // so a reading may arrive before its window is opened.
        TempSensorManager& m = *tempEntry(code == kMorvik ? kMorvik : kTalvane, connection).manager;
        if (thm) m.parseThm(line);
        else if (temps) m.parseTempS(line);
        else {
            // Stands in when there is no shared state; what the answer changes in it is then lost.
            int dummy = 0;
            int& state = env_.addingState ? env_.addingState() : dummy;
            // Passes the working row by reference: a failed replacement sets it to 255.
            const TempReplaceAnswer a = replaceTempAnswer(line, state, m.workingTempSensorId);
            if (!a.message.isEmpty() && env_.message) env_.message(a.message, texts::field("information_str"));
            // Once per replacement: the configuration with the new sensor.
            if (a.reread && !replyReread_) {
                // Set before the re-read so that a repeated "ok" does not start another one. A
                // full load or a new replacement clears it.
                replyReread_ = true;
                ReadTempSensorByIndex(connection, m.DeviceOwner, m.workingTempSensorId);
            }
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("ParseTempSpacket: %1").arg(QString::fromUtf8(e.what())));
    }
}

QString SensorManagers::GetLightValueByIndex(const QString& text) const {
    const int connection = env_.shownConnection ? env_.shownConnection() : 0;
    const int code = env_.shownDeviceCode ? env_.shownDeviceCode() : kTalvane;
    const LightSensorManager* m = light(code, connection);
    // "#3" asks for row 2. A device without a manager gives "0", in the same form as a value.
    return m ? m->GetLightByIndex(rowOf(text)) : QStringLiteral("0");
}

QString SensorManagers::GetTempMinMaxValueByIndex(const QString& text, int mode) const {
    const int connection = env_.shownConnection ? env_.shownConnection() : 0;
    const int code = env_.shownDeviceCode ? env_.shownDeviceCode() : kTalvane;
    const TempSensorManager* m = temperature(code, connection);
    // Gives the limit as it stands in the row, including an edit that is not saved yet.
    return m ? m->limitText(rowOf(text), mode) : QStringLiteral("0");
}

void SensorManagers::RemoveTempSensorByRfid(int connection, int code, const QString& deviceId) {
    // Nothing to do without a manager: rows loaded later are built from records and ids given
    // then.
    if (TempSensorManager* m = temperature(code, connection)) m->RemoveTempSensorByRfid(deviceId);
}

void SensorManagers::RFzoneNameChanged(int connection, int code, const QString& deviceId) {
    if (TempSensorManager* m = temperature(code, connection)) m->RFzoneNameChanged(deviceId);
}

void SensorManagers::LoadTempSensorSettings(int connection, int code, sTempSensorCfg_full* records, const QStringList& ids,
                                            std::uint8_t* info, int mode, int layout, int unicodeBase) {
    if (code != kTalvane || !records) return;
    try {
        TempSensorManager& m = *tempEntry(code, connection).manager;
        // A complete load ends the former replacement, so the next "ok" answer may ask for a
        // re-read again.
        if (mode == 0) replyReread_ = false;
        // From layout 13 on any sensor may be chosen on any row, so the layout also decides
        // anyEnabled. Without info bytes the choices start as 0 and 1.
        m.LoadSettings(8, records, ids, info ? info[0] : 0, info ? info[1] : 1, mode, layout >= 13, layout, unicodeBase);
        // Reset only after LoadSettings, which takes the row to refresh from it.
        if (mode == 1) m.workingTempSensorId = 255;
    } catch (const std::exception& e) {
        log(QStringLiteral("LoadTempSensorSettings: %1").arg(QString::fromUtf8(e.what())));
    }
}

void SensorManagers::SaveTempSensorSettings(int connection, int code, sTempSensorCfg_full* records, const QStringList& ids,
                                            std::uint8_t* info, int mode, int layout, int unicodeBase) {
    if (code != kTalvane || !records) return;
    TempSensorManager* m = temperature(code, connection);
    if (!m) return;  // never shown: the records stay as read
    try {
        const auto choices = m->SaveSettings(8, records, ids, mode, layout, unicodeBase);
        // Written only when SaveSettings returns choices. An unedited configuration and a mode 1
        // removal return none, so the two bytes stay as they are.
        if (info && choices) {
            info[0] = std::uint8_t(choices->first);
            info[1] = std::uint8_t(choices->second);
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("SaveTempSensorSettings: %1").arg(QString::fromUtf8(e.what())));
    }
}

void SensorManagers::LoadLightSensorSettings(int connection, int code, LightSensorCfg_t* records, const QStringList& ids,
                                             int unicodeBase) {
    if (code != kTalvane || !records) return;
    // Creates the manager if needed, so settings can be loaded before the window is shown.
    lightEntry(code, connection).manager->LoadSettings(4, records, ids, unicodeBase);
}

void SensorManagers::SaveLightSensorSettings(int connection, int code, LightSensorCfg_t* records, const QStringList& ids,
                                             int unicodeBase) {
    if (code != kTalvane || !records) return;
    // A device without a manager has nothing loaded or edited, so its records are left alone.
    if (LightSensorManager* m = light(code, connection)) m->SaveSettings(4, records, ids, unicodeBase);
}

// Checks shared by removal and replacement. On failure the user has already been told when null
// comes back, so callers just return. A bad row is reported before the connection is looked at.
TempSensorManager* SensorManagers::rowToChange(int connection, int code, int row, const char* failure) {
    TempSensorManager* m = temperature(code, connection);
    if (!m || row < 0 || row >= int(m->rows.size())) {
        if (env_.message) env_.message(texts::translate(QString::fromLatin1(failure)), texts::translate(QStringLiteral("Error")));
        return nullptr;
    }
    // Both actions need connection 0; on any other the user gets a notice and nothing is sent.
    if (connection != 0) {
        if (env_.message) env_.message(texts::field("notAvailableForGPRS_str"), texts::field("information_str"));
        return nullptr;
    }
    return m;
}

void SensorManagers::RemoveTempSensorByIndex(int connection, int code, int row) {
    TempSensorManager* m = rowToChange(connection, code, row, "Error: Failed to start removement.");
    if (!m) return;
    // Has to be set before the write starts, because a mode 1 save clears the record that
    // workingTempSensorId names.
    m->workingTempSensorId = row;
    if (env_.writeRemoval) env_.writeRemoval(connection);
}

void SensorManagers::ReplaceTempSensorByIndex(int connection, int code, int row) {
    TempSensorManager* m = rowToChange(connection, code, row, "Error: Failed to start replacement.");
    if (!m) return;
    // The row goes out counted from 0, so the third row sends "replacetemp:2" and a carriage
    // return. Sending comes first: if it fails, working row and state keep their values and no
    // dialog opens.
    if (!env_.sendUsb || !env_.sendUsb(QByteArrayLiteral("replacetemp:") + QByteArray::number(row) + '\r')) {
        if (env_.message) env_.message(texts::field("failedToProceed_str"), texts::translate(QStringLiteral("Error")));
        return;
    }
    m->workingTempSensorId = row;
    // Lets the answer to this replacement start one re-read, even if an earlier one already used
    // its own.
    replyReread_ = false;
    int dummy = 0;
    int& state = env_.addingState ? env_.addingState() : dummy;
    // The state reads "command sent" before the dialog gets it, so a result left from an earlier
    // replacement is not shown.
    state = 1;
    TempReplaceDialog::open(
        dialog_, state, env_.dialogParent,
        [this] {
            // Asks for the state again instead of capturing the reference above, which may point
            // to a local variable that is gone once the function returns.
            int dummyState = 0;
            (env_.addingState ? env_.addingState() : dummyState) = 4;
            if (env_.awaitReplacement) env_.awaitReplacement();
        },
        [this] {
            // 255 names no row, the same value that workingTempSensorId has when no row is being
            // worked on.
            if (!env_.sendUsb || !env_.sendUsb(QByteArrayLiteral("replacetemp:255\r")))
                if (env_.message)
                    env_.message(texts::translate(QStringLiteral("Failed to proceed command: Check connection with board.")),
                                 texts::translate(QStringLiteral("Error")));
        });
}

// Starts a re-read on connection 0 and does nothing on others. A row of 0 or more is noted first,
// so that a mode 1 load refreshes just that row; a negative one leaves the working row as it is.
void SensorManagers::ReadTempSensorByIndex(int connection, int code, int row) {
    if (connection != 0) return;
    if (TempSensorManager* m = temperature(code, connection); m && row >= 0) m->workingTempSensorId = row;
    if (env_.reread) env_.reread(connection);
}

// Takes the new words for keys built from now on and keeps the old ones when the table has none.
// Entries already in the rows stay in the former language, which is why saving relies on the row's
// kind. Showing each row again renews the status texts.
void SensorManagers::retranslate() {
    for (auto& [key, e] : Templist) {
        e.manager->on_board_str = texts::tool(299).isEmpty() ? e.manager->on_board_str : texts::tool(299);
        e.manager->slot_str = texts::tool(300).isEmpty() ? e.manager->slot_str : texts::tool(300);
        for (int r = 0; r < int(e.manager->rows.size()); ++r) showTempRow(e, r);
    }
    for (auto& [key, e] : Lightlist)
        for (int r = 0; r < int(e.manager->objectsList.size()); ++r) showLightRow(e, r);
}

void SensorManagers::timerTick() {
    // The clock can be supplied through env_, which lets time be set from outside. It is read
    // once, so all managers advance to the same moment.
    const std::int64_t now = env_.clock ? env_.clock->nowMs() : SteadyClock::instance().nowMs();
    for (auto& [key, e] : Lightlist) e.manager->advanceTo(now);
    for (auto& [key, e] : Templist) e.manager->advanceTo(now);
}

} // namespace sensors
