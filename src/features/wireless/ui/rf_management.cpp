/*
 * Shows the wireless devices as tile widgets and turns the user's input into calls on an RfManager
 * and on the owner's handlers. The manager holds the state: it reports one changed tile through
 * tileChanged and a changed list or view through rebuild, and both read the tiles back from it.
 * Widgets are kept by device id in tiles_, created and removed in rebuild and placed in
 * layoutTiles. An action locks the window with startBusy, goes out through a handler and is ended
 * by a result method, a refusal or a lost connection, each of which calls endBusy.
 */
#include "features/wireless/ui/rf_management.h"

#include "features/wireless/rf_radar.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString tr_(const char* english) { return texts::translate(english); }

constexpr int kTableTop = 35;
constexpr int kTableGap = 5;
constexpr int kTableHeight = 80;
constexpr int kWizardOrigin = 35;
constexpr int kWizardGap = 10;
constexpr int kProgressMs = 50;

// Colours of the kind pictures, by picture index.
QColor pictureColour(int picture) {
    static const QColor k[] = {QColor(120, 120, 120), QColor(70, 130, 180), QColor(95, 158, 160), QColor(72, 61, 139),
                               QColor(46, 139, 87),   QColor(85, 107, 47),  QColor(178, 34, 34),  QColor(205, 133, 63),
                               QColor(210, 105, 30),  QColor(199, 21, 133), QColor(139, 0, 139),  QColor(218, 112, 214),
                               QColor(0, 128, 128),   QColor(160, 82, 45),  QColor(106, 90, 205), QColor(30, 144, 255),
                               QColor(60, 179, 113),  QColor(128, 128, 0)};
    // There are 18 colours, so picture 18 takes the first one again. The unsigned cast keeps the
    // index from being negative.
    return k[std::size_t(picture) % std::size(k)];
}

QColor bandColour(rf::SignalBand b) {
    switch (b) {
    case rf::SignalBand::TooLow:
    case rf::SignalBand::Low: return QColor(200, 30, 30);
    case rf::SignalBand::MediumLow:
    case rf::SignalBand::Medium: return QColor(200, 130, 0);
    case rf::SignalBand::High: return QColor(0, 130, 0);
    case rf::SignalBand::NotKnown: break;
    }
    return QColor(90, 90, 90);
}

void colour(QLabel* l, const QColor& c) {
    // Changes a copy of the label's own palette, so its other colour roles stay.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

} // namespace

// ---- tile ----

RfTileWidget::RfTileWidget(const QString& id, QWidget* parent) : QFrame(parent), id_(id) {
    setObjectName(QStringLiteral("rfTile_") + id);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    // The left margin of 44 keeps the labels clear of the badge that paintEvent draws from x = 6
    // to 38.
    g->setContentsMargins(44, 3, 4, 3);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(0);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    name_ = label("lblRfTileName");
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    description_ = label("lblRfTileDescription");
    state_ = label("lblRfTileState");
    signal_ = label("lblRfTileSignal");
    values_ = label("lblRfTileValues");
    repeater_ = label("lblRfTileRepeater");
    updated_ = label("lblRfTileUpdated");
    warning_ = label("lblRfTileWarning");
    // This colour is fixed, whereas display sets those of the signal and, in compact form, of the
    // values each time.
    colour(warning_, QColor(200, 30, 30));
    g->addWidget(name_, 0, 0);
    g->addWidget(state_, 0, 1);
    g->addWidget(description_, 1, 0);
    g->addWidget(signal_, 1, 1);
    g->addWidget(values_, 2, 0);
    g->addWidget(repeater_, 2, 1);
    g->addWidget(updated_, 3, 0);
    g->addWidget(warning_, 3, 1);
}

void RfTileWidget::display(const rf::RfTile& t, std::int64_t nowMs, bool compact) {
    // paintEvent has no tile to read from, so what it needs is copied here; the update() at the
    // end makes it repaint with the new values.
    picture_ = t.picture;
    selected_ = t.selected;
    enrolled_ = t.connection == 1;
    name_->setText(t.model + QStringLiteral("  ") + t.id);
    // The temporary Latin-1 bytes live until the end of the full expression, which covers the call
    // that reads them.
    description_->setText(t.description.isEmpty() ? QString() : tr_(t.description.toLatin1().constData()));
    QString state = enrolled_ ? tr_("Enrolled") : tr_("Not enrolled");
    if (t.zoneAlarm) state += QStringLiteral(", ") + tr_("Alarm");
    if (t.tamperAlarm) state += QStringLiteral(", ") + tr_("Tamper");
    state_->setText(state);
    const rf::SignalBand band = rf::signalBand(t.signal);
    QString signal = tr_("Signal:") + QLatin1Char(' ') + rf::signalText(t.signal);
    // A negative signal is not known yet and gets no percent sign.
    if (t.signal >= 0) signal += QLatin1Char('%');
    QString warning;
    // One warning is shown at a time, and silence outranks a weak signal.
    if (t.warning > 0) warning = tr_("Device is not responding too long");
    else if (band == rf::SignalBand::TooLow) warning = tr_("Warning: Signal level is too low") + QLatin1Char('!');
    else if (band == rf::SignalBand::Low) warning = tr_("Signal level is low") + QLatin1Char('!');
    signal_->setText(signal);
    colour(signal_, bandColour(band));
    QStringList values;
    // A battery that does not apply is left out, while one not known yet is listed as "N/A".
    if (t.battery != rf::kBatteryNotApplicable)
        values << tr_("Battery:") + QLatin1Char(' ') + (t.battery < 0 ? tr_("N/A") : QString::number(t.battery) + QLatin1Char('%'));
    const bool noTemp = t.temperature == rf::kTemperatureNotKnown || t.temperature < 0;
    values << tr_("Temperature:") + QLatin1Char(' ') + (noTemp ? tr_("N/A") : QString::number(t.temperature) + QStringLiteral("°C"));
    if (!compact && t.version >= 0) values << tr_("Version:") + QLatin1Char(' ') + rf::versionText(t.kind(), t.version);
    // This value and the memory card's stay out while the tile still holds its defaults, "--" and
    // an empty status.
    if (t.kind() == 0x15 && t.coPpm != QLatin1String("--"))
        values << tr_("CO:") + QLatin1Char(' ') + t.coPpm + QStringLiteral(" PPM, ") + t.coLife;
    if (t.kind() == 0x16 && !t.cardStatus.isEmpty())
        values << tr_("Memory card:") + QLatin1Char(' ') + t.cardFree + QLatin1Char('/') + t.cardCapacity;
    values_->setText(values.join(QStringLiteral("  ")));
    // Both conditions are needed: applyNodeInfo can set state 9 on a tile whose repeater id is
    // still kNoRepeater.
    repeater_->setText(t.repeaterState != 0 && t.repeaterId != rf::kNoRepeater
                           ? tr_("Repeater:") + QLatin1Char(' ') + t.repeaterId
                           : QString());
    updated_->setText(t.lastUpdateMs < 0 ? QString() : tr_("Status updated:") + QLatin1Char(' ') + rf::sinceText(t, nowMs));
    warning_->setText(warning);
    // A radar or tiles view tile shows the name, the id and the signal only.
    // (one column: the name, the id, the signal in its colour; the warning as the tile's tip).
    if (compact) {
        // Reuses three labels filled above, so this has to come after them; the remaining labels
        // are hidden further down.
        name_->setText(t.model);
        description_->setText(t.id);
        values_->setText(signal);
        colour(values_, bandColour(band));
    } else {
        // The same widget serves all views, so the signal colour left by a compact view has to be
        // taken back.
        colour(values_, palette().color(QPalette::WindowText));
    }
    setToolTip(compact ? warning : QString());
    for (QLabel* l : {state_, signal_, repeater_, updated_, warning_}) l->setVisible(!compact);
    update();
}

void RfTileWidget::mousePressEvent(QMouseEvent* event) {
    // The tile only reports its id. Selection is decided by the window and comes back through
    // display.
    if (event->button() == Qt::LeftButton) emit clicked(id_);
    QFrame::mousePressEvent(event);
}

void RfTileWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked(id_);
    QFrame::mouseDoubleClickEvent(event);
}

void RfTileWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        p.setPen(QPen(QColor(30, 110, 220), 2));
        // Drawn one pixel inside the edge so that the two-pixel pen is not cut off.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    // The kind picture: a badge in the kind's colour, filled for an enrolled device.
    const QRect badge(6, (height() - 32) / 2, 32, 32);
    const QColor c = pictureColour(picture_);
    p.setPen(QPen(c, 2));
    p.setBrush(enrolled_ ? c : QColor(Qt::white));
    p.drawRoundedRect(badge, 6, 6);
    p.setPen(enrolled_ ? Qt::white : c);
    p.drawText(badge, Qt::AlignCenter, QString::number(picture_));
}

void RfTileArea::paintEvent(QPaintEvent*) {
    // layoutTiles sets this flag; the other views keep an empty background.
    if (!radar) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    p.setPen(QPen(QColor(160, 200, 160), 1));
    for (int r = 1; r <= 4; ++r) {
        // Radii grow in eighths of the size, so the fourth ellipse reaches the edges: at width 800
        // they are 100, 200, 300 and 400.
        const double rx = width() * r / 8.0, ry = height() * r / 8.0;
        p.drawEllipse(centre, rx, ry);
    }
    p.setBrush(QColor(60, 140, 60));
    p.drawEllipse(centre, 6, 6);
}

// ---- window ----

RFManagement::RFManagement(std::uint8_t owner, int connection, bool withReset, usb::TimerFactory& timers,
                           const Clock& clock, rf::RfManagerEvents events, QWidget* parent)
    : QWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("RFManagement"));
    // These two callbacks belong to the window and replace whatever the caller put there. They
    // must be set before `events` is moved into the manager.
    events.tileChanged = [this](const QString& id) { tileChanged(id); };
    events.viewChanged = [this] { rebuild(); };
    m_ = std::make_unique<rf::RfManager>(owner, connection, withReset, timers, clock, std::move(events));
    m_->unknownName = tr_("-unknown-");
    // Needs the manager, whose view mode it reads, and must itself come before rebuild, which
    // fills these controls.
    buildControls();
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    // Shows activity, not progress: the value climbs by 5 to 100, then 105 % 101 starts the next
    // round at 4.
    connect(progressTimer_, &QTimer::timeout, this, [this] { busy_->setValue((busy_->value() + 5) % 101); });
    // While the window is not visible this only notes that a rebuild is due; showEvent carries it
    // out.
    rebuild();
}

RFManagement::~RFManagement() = default;

void RFManagement::buildControls() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    v->addLayout(row1);
    v->addLayout(row2);
    // Captions and choices keep their English defaults: a language switch captions them again.
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        texts::setCaption(b, QString::fromLatin1(text));
        return b;
    };
    const auto combo = [this](const char* name, std::initializer_list<const char*> items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        QStringList english;
        for (const char* i : items) english << QString::fromLatin1(i);
        texts::setChoiceItems(c, english);
        c->setCurrentIndex(0);
        return c;
    };
    auto* idLabel = new QLabel(this);
    idLabel->setObjectName(QStringLiteral("lblRfId"));
    texts::setCaption(idLabel, QStringLiteral("Wireless ID:"));
    idBox_ = new QLineEdit(this);
    idBox_->setObjectName(QStringLiteral("tbRfId"));
    idBox_->setMaxLength(8);
    idBox_->setFixedWidth(90);
    custom_ = new QCheckBox(this);
    custom_->setObjectName(QStringLiteral("chkRfCustom"));
    texts::setCaption(custom_, QStringLiteral("Custom"));
    addRemove_ = button("btnRfAddRemove", "Add / Remove");
    test_ = button("btnRfTest", "Test");
    reset_ = button("btnRfReset", "Reset");
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("tbRfSearch"));
    searchBox_->setFixedWidth(90);
    auto* search = button("btnRfSearch", "Search");
    row1->addWidget(idLabel);
    row1->addWidget(idBox_);
    row1->addWidget(custom_);
    row1->addWidget(addRemove_);
    row1->addWidget(test_);
    row1->addWidget(reset_);
    mode_ = new QCheckBox(this);
    mode_->setObjectName(QStringLiteral("chkRfWirelessMode"));
    texts::setCaption(mode_, QStringLiteral("Wireless Mode"));
    // Stays hidden until setWirelessMode is given a value.
    mode_->hide();
    row1->addWidget(mode_);
    row1->addStretch(1);
    row1->addWidget(searchBox_);
    row1->addWidget(search);

    view_ = combo("cmbRfView", {"Radar View", "Tiles View", "Table View"});
    filter_ = combo("cmbRfFilter", {"All Devices", "Enrolled Devices", "Not Enrolled Devices"});
    model_ = combo("cmbRfModel", {"All Models"});
    prev_ = button("btnRfPrev", "<");
    next_ = button("btnRfNext", ">");
    for (QPushButton* b : {prev_, next_}) b->setFixedWidth(28);
    page_ = new QLabel(this);
    page_->setObjectName(QStringLiteral("lblRfPage"));
    refresh_ = button("btnRfRefreshRadar", "Refresh");
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("pbRfBusy"));
    busy_->setTextVisible(false);
    busy_->setFixedWidth(80);
    busy_->hide();
    row2->addWidget(view_);
    row2->addWidget(filter_);
    row2->addWidget(model_);
    row2->addStretch(1);
    row2->addWidget(busy_);
    row2->addWidget(prev_);
    row2->addWidget(page_);
    row2->addWidget(next_);
    row2->addWidget(refresh_);

    apNotice_ = new QLabel(this);
    apNotice_->setObjectName(QStringLiteral("lblRfAccessPoint"));
    apNotice_->setWordWrap(true);
    texts::setCaption(apNotice_, QStringLiteral("System Quenta only with installed 868MHz radio trasmitter-receiver module "
                                                "Selkur can work as an access point for wireless devices."));
    apNotice_->hide();
    v->addWidget(apNotice_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pnlRfTiles"));
    scroll_->setWidgetResizable(true);
    area_ = new RfTileArea;
    area_->setObjectName(QStringLiteral("pnlRfTileArea"));
    // The scroll area takes ownership, which is why area_ is created without a parent.
    scroll_->setWidget(area_);
    v->addWidget(scroll_, 1);
    // Setting the index from code does not emit activated, so this does not run setViewMode.
    view_->setCurrentIndex(int(m_->viewMode));

    // textEdited comes from typing only, so the setText calls in this class do not lead back into
    // setTypedId.
    connect(idBox_, &QLineEdit::textEdited, this, &RFManagement::setTypedId);
    connect(addRemove_, &QPushButton::clicked, this, &RFManagement::onAddRemove);
    connect(test_, &QPushButton::clicked, this, &RFManagement::onTest);
    connect(reset_, &QPushButton::clicked, this, &RFManagement::onReset);
    connect(search, &QPushButton::clicked, this, &RFManagement::onSearch);
    connect(searchBox_, &QLineEdit::returnPressed, this, &RFManagement::onSearch);
    connect(refresh_, &QPushButton::clicked, this, &RFManagement::onRefreshRadar);
    // A user's switch: the panel takes it in a write of that one setting; refused, the box goes back.
    connect(mode_, &QCheckBox::clicked, this, [this](bool on) {
        // The click has already changed the box by now, so each refusal has to set it back;
        // setChecked does not emit clicked and cannot start this again.
        if (m_->busy() || !handlers.EnableOrDisableRF || !requireConnection()) {
            mode_->setChecked(!on);
            return;
        }
        // The window is locked before the handler runs, so the action is already in progress
        // during that call.
        startBusy(rf::Action::WirelessMode);
        if (!handlers.EnableOrDisableRF(on)) {
            endBusy();
            m_->RFmodeResult();
            mode_->setChecked(!on);
        }
    });
    connect(prev_, &QPushButton::clicked, this, [this] { m_->previousPage(); });
    connect(next_, &QPushButton::clicked, this, [this] { m_->nextPage(); });
    connect(view_, &QComboBox::activated, this, [this](int i) { setViewMode(rf::ViewMode(i)); });
    connect(filter_, &QComboBox::activated, this, [this](int i) {
        m_->sortId = rf::SortFilter(i);
        m_->GenerateRFwindow(true);
    });
    connect(model_, &QComboBox::activated, this, [this](int i) {
        // Entry 0 is "All Models" and is stored as an empty filter, whatever its text is in the
        // active language.
        m_->modelFilter = i <= 0 ? QString() : model_->itemText(i);
        m_->GenerateRFwindow(true);
    });
}

void RFManagement::retranslate() {
    // The captions follow by themselves; the tiles compose their texts when shown.
    m_->unknownName = tr_("-unknown-");
    // display translates each time it runs, so laying out the tiles again is enough to change
    // their language.
    rebuild();
}

void RFManagement::setViewMode(rf::ViewMode mode) {
    m_->viewMode = mode;
    // Keeps the box in step when the mode is set from code. It emits no activated, so there is no
    // loop.
    view_->setCurrentIndex(int(mode));
    m_->GenerateRFwindow(true);
}

QString RFManagement::actionId() const {
    // A complete typed id outranks the selection; a partly typed one falls back to it. Add /
    // Remove follows this id, whereas Test and Reset always use the selected tile.
    if (const auto typed = rf::normalizeRfId(idBox_->text())) return *typed;
    return m_->selectedId();
}

void RFManagement::setTypedId(const QString& text) {
    // Written only when different, because setText moves the cursor to the end, which would
    // disturb someone typing in the middle.
    if (idBox_->text() != text) idBox_->setText(text);
    // Typing selects a tile only once the id is complete, approved and listed. Until then the
    // selection stays.
    if (const auto id = rf::normalizeRfId(text); id && rf::IsRFIDApproved(*id) && m_->tile(*id)) {
        m_->select(*id);
        // The device is listed but has no visible tile, for example because of a filter, so both
        // filters are opened. isHidden() asks about the tile itself, not about the window around
        // it.
        if (!tiles_.value(*id) || tiles_.value(*id)->isHidden()) {
            m_->sortId = rf::SortFilter::All;
            m_->modelFilter.clear();
            m_->GenerateRFwindow(true);
        }
        // Looked up again, since the tile's widget may have been missing before the list was
        // generated.
        if (RfTileWidget* w = tiles_.value(*id)) scroll_->ensureWidgetVisible(w);
    }
    updateButtons();
}

void RFManagement::updateButtons() {
    const QString id = actionId();
    const rf::RfTile* t = m_->tile(id);
    const auto kind = rf::rfKindByte(id);
    // `kind` is tested first because the last test dereferences it.
    const bool valid = kind && rf::IsRFIDApproved(id) && !rf::isFixedEnrolmentKind(*kind);
    const bool enrolled = t && t->connection == 1;
    // The caption is passed in English and setCaption handles the language. An id that cannot be
    // used gets the neutral caption and a disabled button.
    texts::setCaption(addRemove_, !valid ? QStringLiteral("Add / Remove") : enrolled ? QStringLiteral("Remove") : QStringLiteral("Add"));
    addRemove_->setEnabled(valid && !m_->busy());
    const rf::RfTile* selected = m_->tile(m_->selectedId());
    // Depends on the selected tile, not on `id`, which may be a typed one without a tile.
    test_->setVisible(selected && selected->testOption);
    reset_->setVisible(selected && selected->resetOption);
    test_->setEnabled(!m_->busy());
    reset_->setEnabled(!m_->busy());
    const bool radar = m_->viewMode == rf::ViewMode::Radar;
    for (QWidget* w : std::initializer_list<QWidget*>{prev_, next_, page_}) w->setVisible(radar);
    // Offered in the radar view and only for a device connected by USB.
    refresh_->setVisible(radar && m_->deviceOwnerConnectionType == 0);
    page_->setText(m_->pageText());
}

// Without a handler the connection counts as present.
bool RFManagement::requireConnection() { return !handlers.connected || handlers.connected(); }

void RFManagement::startBusy(rf::Action action) {
    m_->startAction(action);
    // Only direct children are touched: the tiles sit inside scroll_ and are disabled along with
    // it. The progress bar is left out so that it stays active.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != busy_) w->setEnabled(false);
    busy_->setValue(0);
    busy_->show();
    progressTimer_->start();
}

void RFManagement::endBusy() {
    progressTimer_->stop();
    busy_->hide();
    // Enables everything without distinction, so updateButtons has to follow to disable again what
    // the current id or a running action does not allow.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(true);
    updateButtons();
}

void RFManagement::onAddRemove() {
    const QString id = actionId();
    if (id.isEmpty() || m_->busy() || !requireConnection()) return;
    const rf::RfTile* t = m_->tile(id);
    // The direction comes from the tile's state at the click: an enrolled device is removed, while
    // one not enrolled or not listed is added.
    const bool remove = t && t->connection == 1;
    startBusy(remove ? rf::Action::Remove : rf::Action::Add);
    // A missing handler counts as a refusal. Once accepted, the window stays locked until
    // AddResult, RemoveResult or ConnectionLostEventRF.
    if (!handlers.AddOrRemove || !handlers.AddOrRemove(id, remove, custom_->isChecked())) {
        // Cleared before endBusy, whose updateButtons would otherwise still find the manager busy
        // and leave the button disabled.
        m_->CurrentActionId = rf::Action::None;  // refused: the page stays idle
        endBusy();
    }
}

void RFManagement::onTest() {
    const QString id = m_->selectedId();
    const rf::RfTile* t = m_->tile(id);
    // The option is checked again here although the button is hidden without it. A test does not
    // lock the window, and neither does a reset.
    if (!t || !t->testOption || !requireConnection()) return;
    if (handlers.TestClicked) handlers.TestClicked(id, m_->deviceOwnerConnectionType);
}

void RFManagement::onReset() {
    const QString id = m_->selectedId();
    const rf::RfTile* t = m_->tile(id);
    if (!t || !t->resetOption || !requireConnection()) return;
    if (handlers.ResetClicked) handlers.ResetClicked(id, m_->deviceOwnerConnectionType);
}

void RFManagement::onSearch() {
    // Ids are kept in upper case, so the search text is raised to match.
    const QString wanted = searchBox_->text().trimmed().toUpper();
    if (wanted.isEmpty()) return;
    for (const rf::RfTile& t : m_->tiles()) {
        // Part of an id is enough: "1B2" finds "0A1B2C3D". The first match in list order wins, and
        // searching again gives the same one.
        if (!t.id.contains(wanted)) continue;
        // Does the rest as if the id had been typed: fills the box, selects the tile, opens the
        // filters if needed and scrolls to it.
        setTypedId(t.id);
        return;
    }
    if (handlers.message)
        handlers.message(tr_("Information"), tr_("Can not find any wireless object with specified search value."));
}

void RFManagement::onRefreshRadar() {
    if (m_->busy() || !requireConnection()) return;
    if (handlers.RefreshRadar) handlers.RefreshRadar();
}

void RFManagement::AddResult(bool ok) {
    // The manager goes first here and in the two methods below, so that endBusy sets the buttons
    // from the state after the result.
    m_->AddResult(ok);
    endBusy();
}

void RFManagement::RemoveResult(bool ok, const QString& removedId) {
    m_->RemoveResult(ok, removedId);
    endBusy();
}

void RFManagement::RFmodeResult() {
    m_->RFmodeResult();
    endBusy();
}

void RFManagement::setWirelessMode(std::optional<bool> on) {
    // No value means that the setting is not offered, and the box disappears.
    mode_->setVisible(on.has_value());
    // Showing the panel's state must not look like a change by the user, so the box's signals are
    // held back.
    const QSignalBlocker blocker(mode_);
    mode_->setChecked(on.value_or(false));
}

void RFManagement::showAccessPointNotice(bool shown) { apNotice_->setVisible(shown); }

void RFManagement::ConnectionLostEventRF() {
    m_->ConnectionLostEventRF();
    // Unlocks the window even when no action was running; in that case it only refreshes the
    // buttons.
    endBusy();
}

void RFManagement::tileChanged(const QString& id) {
    RfTileWidget* w = tiles_.value(id);
    const rf::RfTile* t = m_->tile(id);
    // A tile without a widget is normal before the next rebuild, for instance while the window is
    // hidden; the rebuild then shows its current state.
    if (!w || !t) return;
    w->display(*t, clock_.nowMs(), m_->viewMode != rf::ViewMode::Table);
    // The buttons depend only on the selected tile and the one Add / Remove would act on, so
    // changes to other tiles skip this.
    if (t->selected || id == actionId()) updateButtons();
}

void RFManagement::refillModelFilter() {
    const QString current = m_->modelFilter;
    // Refilling moves the current index, which must not be reported as a choice.
    QSignalBlocker quiet(model_);
    texts::setChoiceItems(model_, QStringList{QStringLiteral("All Models")} + m_->modelNames());
    // findText gives -1 for a model that is no longer listed; the line below turns that into entry
    // 0.
    const int i = current.isEmpty() ? 0 : model_->findText(current);
    model_->setCurrentIndex(std::max(0, i));
}

void RFManagement::rebuild() {
    // A viewChanged that arrives during a rebuild is dropped, so the loops below never run nested
    // over tiles_.
    if (rebuilding_) return;
    // Nobody sees the tiles of a hidden window: they are built when it is shown.
    if (!isVisible()) {
        // Several requests while hidden add up to one rebuild in showEvent.
        rebuildWhenShown_ = true;
        return;
    }
    rebuildWhenShown_ = false;
    rebuilding_ = true;
    // Tiles of devices no longer listed go; new devices get theirs.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (m_->tile(it.key())) {
            ++it;
            continue;
        }
        // Deleting the widget also takes it out of area_. erase returns the next entry, so the
        // loop advances only in the other branch.
        delete it.value();
        it = tiles_.erase(it);
    }
    for (const rf::RfTile& t : m_->tiles()) {
        // Existing widgets are kept, so the signals below are connected once per widget.
        if (tiles_.contains(t.id)) continue;
        auto* w = new RfTileWidget(t.id, area_);
        // The handlers work with the id and look the tile up each time. A captured RfTile pointer
        // could dangle, because the manager keeps its tiles in a vector that moves them as it
        // grows.
        connect(w, &RfTileWidget::clicked, this, [this](const QString& id) {
            m_->select(id);
            idBox_->setText(id);
            updateButtons();
        });
        connect(w, &RfTileWidget::doubleClicked, this, [this](const QString& id) {
            const rf::RfTile* t = m_->tile(id);
            // Settings open only from the tiles view and only for an enrolled device.
            if (m_->viewMode == rf::ViewMode::Wizard && t && t->connection == 1 && handlers.SettingsAsked)
                handlers.SettingsAsked(id);
        });
        tiles_.insert(t.id, w);
    }
    refillModelFilter();
    // Has to come after the loop above: layoutTiles uses the widget of each shown tile without
    // testing for null.
    layoutTiles();
    updateButtons();
    rebuilding_ = false;
}

void RFManagement::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (rebuildWhenShown_) rebuild();
}

void RFManagement::layoutTiles() {
    // These pointers lead into the manager's list and hold only while it does not change, so they
    // are not kept beyond this call.
    const auto shown = m_->shown();
    // All are hidden first and the shown ones made visible again, so tiles dropped by the filter
    // or on another radar page stay hidden. setTypedId relies on that through isHidden().
    for (RfTileWidget* w : tiles_) w->hide();
    const rf::ViewMode mode = m_->viewMode;
    area_->radar = mode == rf::ViewMode::Radar;
    // The lower bound keeps the layout usable while the viewport is still very narrow.
    const int width = std::max(scroll_->viewport()->width(), 300);
    const std::int64_t now = clock_.nowMs();
    const QSize compact = RfTileWidget::compactSize();
    if (mode == rf::ViewMode::Table) {
        int y = kTableTop;
        for (const rf::RfTile* t : shown) {
            RfTileWidget* w = tiles_.value(t->id);
            w->display(*t, now, false);
            w->setGeometry(5, y, width - 10, kTableHeight);
            w->setVisible(true);
            // Rows begin 85 apart: 35, 120, 205. After the last one y is the height needed.
            y += kTableHeight + kTableGap;
        }
        // The minimum width of 0 lets the area follow the viewport, and the height is what makes
        // it scroll.
        area_->setMinimumSize(0, y);
    } else if (mode == rf::ViewMode::Wizard) {
        int x = kWizardOrigin, y = kWizardOrigin;
        for (const rf::RfTile* t : shown) {
            // Wraps only when the row already holds a tile, so a tile wider than the area is still
            // placed and leaves no empty row.
            if (x + compact.width() > width && x > kWizardOrigin) {
                x = kWizardOrigin;
                y += compact.height() + kWizardGap;
            }
            RfTileWidget* w = tiles_.value(t->id);
            w->display(*t, now, true);
            w->setGeometry(QRect(QPoint(x, y), compact));
            w->setVisible(true);
            x += compact.width() + kWizardGap;
        }
        // y is the top of the last row, so one more tile height is added.
        area_->setMinimumSize(0, y + compact.height() + kWizardGap);
    } else {
        // Room for a page of tiles at random places: twice the rows a grid of them needs.
        const int columns = std::max(1, (width - 4) / (compact.width() + 4));
        // Rounded up: 10 tiles in 4 columns give (10 + 3) / 4 = 3 rows. The full page size is used
        // even when fewer tiles are shown, so the height does not change from page to page.
        const int rows = (rf::kRadarPage + columns - 1) / columns;
        const int height = std::max(scroll_->viewport()->height(), 2 * rows * (compact.height() + 4));
        area_->setMinimumSize(0, height);
        // The generator starts from the page number, so a page keeps its places while it is shown.
        QRandomGenerator rng(quint32(m_->bottomRFid + 1));
        // Gives one place per shown tile in the same order, so places[i] belongs to shown[i]. The
        // area is 4 smaller each way to leave a margin at the right and bottom.
        const auto places = rf::placeRadarTiles(int(shown.size()), QRect(0, 0, width - 4, height - 4), compact, 4, rng);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            RfTileWidget* w = tiles_.value(shown[i]->id);
            w->display(*shown[i], now, true);
            w->setGeometry(QRect(places[i], compact));
            w->setVisible(true);
        }
    }
    // The radar flag may have changed without a change of size, so the background is repainted
    // explicitly.
    area_->update();
}
