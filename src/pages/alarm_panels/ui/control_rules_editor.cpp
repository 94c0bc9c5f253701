/*
 * Runs the editor for alarm control rules, their schedulers and extra conditions: three columns of
 * clickable tiles, each column with one detail panel that slides under the chosen tile, plus a
 * grid of system controls. load() builds the widgets on first use, copies the table rows into
 * rules_, schedulers_ and conditions_, and fills the controls from them. A user's edit goes
 * through handle(), changes the active slot's row, is stored back into the tables, and the
 * Show...Info methods then redraw what depends on it. LoadingControls is the shared flag that
 * keeps the editor's own writes from being taken for user edits, and the Active...Slot members say
 * which row each panel edits.
 */
#include "pages/alarm_panels/ui/control_rules_editor.h"

#include "core/error_log.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace control_rules {

namespace {

constexpr int kStepPx = 9;
constexpr int kOpenHeight = 180;
constexpr int kTickMs = 2;
const QColor kControlDark(160, 160, 160);
const QColor kControlDarkDark(105, 105, 105);

// Runs with LoadingControls set, restoring it after.
struct Loading {
    // Holds a reference to the caller's flag, so the flag must outlive the guard. Restoring the
    // earlier value instead of plain false lets guards nest: load() holds one while
    // ShowControlInfo() opens another, and the inner one ending leaves the flag set for the rest
    // of load().
    bool& flag;
    bool before;
    explicit Loading(bool& f) : flag(f), before(f) { flag = true; }
    ~Loading() { flag = before; }
};

// Compares the texts first and leaves an identical list alone, so the current selection survives a
// refresh that changes nothing. A rebuild drops the selection, silently because signals are
// blocked, and the caller has to set it again with choose().
void setItemsKeeping(QComboBox* box, const QStringList& items) {
    if (!box) return;
    QStringList now;
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now == items) return;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
}

// An index outside the list falls back to the first entry, or to -1 when the box is empty. Only
// the display changes: a row with sensor 0 asks for index -1 and shows the first sensor, while the
// row keeps its 0 until the user picks something.
void choose(QComboBox* box, int index) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : (box->count() ? 0 : -1));
}

QLabel* label(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QComboBox* combo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

QLineEdit* box(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(width);
    return e;
}

// The condition editor's rule choices as shown: "N/A" in the active language.
QStringList ruleChoiceTexts(const std::vector<RuleRow>& rules, const SummaryContext& c) {
    QStringList items = conditionRuleChoices(rules);
    // Needs at least one entry from conditionRuleChoices(). Only the shown text is replaced; what
    // gets stored in a row is read from the untranslated list at the same index.
    items[0] = c.text("n_a_str");
    return items;
}

QHBoxLayout* row(QVBoxLayout* into) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    into->addLayout(h);
    return h;
}

} // namespace

// ---- tile ----

ControlTile::ControlTile(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll_.setInterval(kTickMs);
    connect(&scroll_, &QTimer::timeout, this, &ControlTile::scrollStep);
}

// Going back to offset 0 shows the start of the new text, even if the old one was partly scrolled.
void ControlTile::setText(const QString& text) {
    text_ = text;
    offset_ = 0;
    update();
}

void ControlTile::setActive(bool active) {
    active_ = active;
    update();
}

QSize ControlTile::sizeHint() const { return {300, 22}; }

// Moves the text one pixel left per tick until its end is visible. The 8 is 4 pixels of margin on
// both sides: a text 392 wide counts as 400, so in a tile 300 wide the scroll stops at offset
// -100, with the text ending 4 pixels before the right edge.
void ControlTile::scrollStep() {
    const int width = fontMetrics().horizontalAdvance(text_) + 8;
    if (width + offset_ > this->width()) {
        --offset_;
        update();
    } else {
        scroll_.stop();
    }
}

void ControlTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), active_ ? kControlDarkDark : kControlDark);
    p.setPen(active_ ? Qt::white : Qt::black);
    // Only the left edge of the rectangle follows offset_, which is zero or negative; the right
    // edge stays at the tile's own border.
    p.drawText(rect().adjusted(4 + offset_, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// Reacts to the press of any mouse button, without waiting for the release.
void ControlTile::mousePressEvent(QMouseEvent*) { emit clicked(); }

// Uses the same width test as scrollStep(), so a text that fits does not start the timer at all.
void ControlTile::enterEvent(QEnterEvent*) {
    if (fontMetrics().horizontalAdvance(text_) + 8 > width()) scroll_.start();
}

void ControlTile::leaveEvent(QEvent*) {
    scroll_.stop();
    offset_ = 0;
    update();
}

// ---- editor ----

struct ControlRulesEditor::Column {
    // The widgets belong to their Qt parents under the page; these pointers only refer to them.
    // The Column itself is owned by columns_.
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    // The position in this list is the slot, which is also the index of the row the tile shows.
    std::vector<ControlTile*> tiles;
    QFrame* panel = nullptr;
    QLabel* header = nullptr;
    QWidget* content = nullptr;
    // The panel's present height, kept between ticks so that an animation can carry on from
    // wherever the panel stands.
    int height = 0;
};

struct ControlRulesEditor::RulePanel {
    QRadioButton *enabled = nullptr, *disabled = nullptr;
    QComboBox *action = nullptr, *output = nullptr, *event = nullptr, *partition = nullptr, *zone = nullptr,
              *fault = nullptr, *sensor = nullptr, *scheduler = nullptr;
    QLineEdit *pulse = nullptr, *sms = nullptr;
    QLabel *forLabel = nullptr, *secLabel = nullptr, *outputLabel = nullptr, *whenLabel = nullptr, *inLabel = nullptr,
           *schedulerLabel = nullptr, *smsLabel = nullptr, *condition = nullptr;
    QStringList outputs, zones;  // the choices' texts
    // Parallel to the entries of the action and fault boxes: entry i stands for code i of the
    // list. fillChoices() must therefore fill each list together with its box, or a user's choice
    // would store the wrong code.
    std::vector<int> actionCodes, faultCodes;
};

struct ControlRulesEditor::SchedulerPanel {
    QRadioButton *always = nullptr, *days = nullptr;
    std::array<QCheckBox*, 7> day{};
    // Start hour, minute, second, then end hour, minute, second. The object names, the edit
    // handler and fillSchedulerPanel() rely on this same order.
    std::array<QLineEdit*, 6> time{};
    QLabel* warning = nullptr;
    QLabel *start = nullptr, *end = nullptr;
};

struct ControlRulesEditor::ConditionPanel {
    QComboBox *rule = nullptr, *type = nullptr, *partition = nullptr, *zone = nullptr, *status = nullptr;
    QLabel *zoneLabel = nullptr, *partitionLabel = nullptr;
    // Unlike the rule panel's zones, this list has no "N/A" entry in front, so the same zone sits
    // one place earlier here.
    QStringList zones;
};

ControlRulesEditor::ControlRulesEditor(ControlEditorEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {
    // Reads env_, not the parameter, which has already been moved from. The data set pointer is
    // dereferenced here and must not be null.
    tables_ = std::make_unique<ControlTables>(*env_.dataSet);
    panelTimer_.setInterval(kTickMs);
    connect(&panelTimer_, &QTimer::timeout, this, [this] {
        if (!animationStep()) panelTimer_.stop();
    });
}

// Defined here because the panel structs are complete only in this file, and the unique_ptr
// members need complete types to delete them.
ControlRulesEditor::~ControlRulesEditor() = default;

// Requires that the page's column has been built, as it dereferences the pointer unchecked. tile()
// and panel() test it first and return null instead.
ControlRulesEditor::Column& ControlRulesEditor::column(Page page) const { return *columns_[int(page)]; }

ControlTile* ControlRulesEditor::tile(Page page, int slot) const {
    if (!columns_[int(page)]) return nullptr;
    const auto& tiles = column(page).tiles;
    return slot >= 0 && slot < int(tiles.size()) ? tiles[std::size_t(slot)] : nullptr;
}

QFrame* ControlRulesEditor::panel(Page page) const { return columns_[int(page)] ? column(page).panel : nullptr; }

int ControlRulesEditor::activeSlot(Page page) const {
    return page == Page::Rules ? ActiveControlSlot : page == Page::Schedulers ? ActiveSchedulersSlot : ActiveAddCondSlot;
}

// Works once and needs the window. built_ is set only at the very end, so if one of the pages is
// not found, load(), retranslate() and the Show...Info methods return without touching controls
// that do not exist.
void ControlRulesEditor::build() {
    if (built_ || !env_.window) return;
    // These three arrays follow the numeric order of Page, because Page(p) and columns_[int(page)]
    // turn one into the other by plain casts.
    static const char* const kPages[] = {"tpAlarmControlOptions", "tpAlarmControlScheduler", "tpAlarmControlAddConditions"};
    static const char* const kNames[] = {"Control", "Scheduler", "Condition"};
    static const int kCounts[] = {kRules, kSchedulers, kConditions};
    for (int p = 0; p < 3; ++p) {
        auto c = std::make_unique<Column>();
        c->page = env_.window->findChild<QWidget*>(QString::fromLatin1(kPages[p]));
        if (!c->page) return;
        auto* outer = qobject_cast<QVBoxLayout*>(c->page->layout());
        if (!outer) {
            // A widget can have only one layout, so one of another kind has to go before a
            // vertical one can be installed. Deleting a layout does not delete the widgets it
            // arranged.
            delete c->page->layout();
            outer = new QVBoxLayout(c->page);
        }
        auto* scroll = new QScrollArea(c->page);
        scroll->setObjectName(QStringLiteral("scroll%1Tiles").arg(QLatin1String(kNames[p])));
        scroll->setWidgetResizable(true);
        auto* body = new QWidget(scroll);
        c->layout = new QVBoxLayout(body);
        c->layout->setSpacing(2);
        c->layout->setContentsMargins(4, 4, 4, 4);
        for (int s = 0; s < kCounts[p]; ++s) {
            auto* t = new ControlTile(body);
            t->setObjectName(QStringLiteral("tile%1%2").arg(QLatin1String(kNames[p])).arg(s + 1));
            c->layout->addWidget(t);
            c->tiles.push_back(t);
            // p and s are captured by value, so every tile keeps its own page and slot after the
            // loop has moved on.
            connect(t, &ControlTile::clicked, this, [this, p, s] { selectTile(Page(p), s); });
        }
        c->panel = new QFrame(body);
        c->panel->setObjectName(QStringLiteral("pnl%1Detail").arg(QLatin1String(kNames[p])));
        c->panel->setFrameShape(QFrame::StyledPanel);
        auto* v = new QVBoxLayout(c->panel);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(2);
        c->header = label(c->panel, QStringLiteral("lbl%1Header").arg(QLatin1String(kNames[p])));
        QFont bold = c->header->font();
        bold.setBold(true);
        c->header->setFont(bold);
        // A long summary is cut at the panel's edge instead of widening the whole column (its
        // tile scrolls it while hovered).
        c->header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        v->addWidget(c->header);
        c->content = new QWidget(c->panel);
        v->addWidget(c->content);
        v->addStretch();
        // Position 1 is directly below the first tile. animationStep() moves the panel when
        // another tile is chosen.
        c->layout->insertWidget(1, c->panel);
        c->layout->addStretch();
        c->height = kOpenHeight;
        c->panel->setFixedHeight(c->height);
        scroll->setWidget(body);
        outer->addWidget(scroll);
        columns_[p] = std::move(c);
    }
    // The panels are placed inside the columns' content widgets, so the loop above must have
    // finished. The rule handlers also use condition_, which is created later; that works because
    // they run on user input, after everything is built.
    buildRulePanel();
    buildSchedulerPanel();
    buildConditionPanel();
    buildSystemControl();
    built_ = true;
}

// The common gate for user edits. While LoadingControls is set the change is dropped. Otherwise
// valueChanged is called after the change returns normally, also when the change found nothing to
// do. An exception is logged under the given name here, so it does not travel on into Qt's event
// handling.
void ControlRulesEditor::handle(const char* name, const std::function<void()>& change) {
    if (LoadingControls) return;
    try {
        change();
        if (env_.valueChanged) env_.valueChanged();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("%1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
    }
}

void ControlRulesEditor::buildRulePanel() {
    rule_ = std::make_unique<RulePanel>();
    RulePanel& p = *rule_;
    QWidget* w = column(Page::Rules).content;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QHBoxLayout* r1 = row(v);
    p.enabled = new QRadioButton(w);
    p.enabled->setObjectName(QStringLiteral("rbControlEnabled"));
    texts::setCaption(p.enabled, QStringLiteral("Enabled"));
    p.disabled = new QRadioButton(w);
    p.disabled->setObjectName(QStringLiteral("rbControlDisabled"));
    texts::setCaption(p.disabled, QStringLiteral("Disabled"));
    r1->addWidget(p.enabled);
    r1->addWidget(p.disabled);
    r1->addStretch();
    QHBoxLayout* r2 = row(v);
    p.action = combo(w, QStringLiteral("cmbControlAction"));
    p.forLabel = label(w, QStringLiteral("lblControlFor"));
    p.pulse = box(w, QStringLiteral("tbControlPulse"), 60);
    p.secLabel = label(w, QStringLiteral("lblControlSec"));
    p.outputLabel = label(w, QStringLiteral("lblControlOutput"));
    p.output = combo(w, QStringLiteral("cmbControlOutput"));
    for (QWidget* x : std::initializer_list<QWidget*>{p.action, p.forLabel, p.pulse, p.secLabel, p.outputLabel, p.output})
        r2->addWidget(x);
    r2->addStretch();
    QHBoxLayout* r3 = row(v);
    p.whenLabel = label(w, QStringLiteral("lblControlWhen"));
    p.event = combo(w, QStringLiteral("cmbControlEvent"));
    p.inLabel = label(w, QStringLiteral("lblControlIn"));
    p.partition = combo(w, QStringLiteral("cmbControlPartition"));
    p.zone = combo(w, QStringLiteral("cmbControlZone"));
    p.fault = combo(w, QStringLiteral("cmbControlFault"));
    p.sensor = combo(w, QStringLiteral("cmbControlSensor"));
    for (QWidget* x : std::initializer_list<QWidget*>{p.whenLabel, p.event, p.inLabel, p.partition, p.zone, p.fault, p.sensor})
        r3->addWidget(x);
    r3->addStretch();
    QHBoxLayout* r4 = row(v);
    p.schedulerLabel = label(w, QStringLiteral("lblControlScheduler"));
    texts::setCaption(p.schedulerLabel, QStringLiteral("Scheduler"));
    p.scheduler = combo(w, QStringLiteral("cmbControlScheduler"));
    // Its entries are whole scheduler summaries: the box takes the row's width, not the longest.
    p.scheduler->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    p.scheduler->setMinimumContentsLength(24);
    p.scheduler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    p.smsLabel = label(w, QStringLiteral("lblControlSms"));
    texts::setCaption(p.smsLabel, QStringLiteral("SMS Text"));
    p.sms = box(w, QStringLiteral("tbControlSms"), 220);
    // The limit applies to setText() too, so a longer stored text is shown cut. The row keeps its
    // full text until the user edits the box, since only textEdited writes back.
    p.sms->setMaxLength(23);
    for (QWidget* x : std::initializer_list<QWidget*>{p.schedulerLabel, p.scheduler}) r4->addWidget(x);
    QHBoxLayout* r5 = row(v);
    r5->addWidget(p.smsLabel);
    r5->addWidget(p.sms);
    r5->addStretch();
    p.condition = label(w, QStringLiteral("lblControlCondition"));
    v->addWidget(p.condition);

    // Edits one row in a fixed order: check the slot, change the row, store all rows, then redraw
    // tile and panel from the changed row. The connections below copy this lambda, because the
    // local one is gone once the function returns.
    auto rowEdit = [this](const char* name, const std::function<void(RuleRow&)>& edit) {
        handle(name, [this, edit] {
            if (ActiveControlSlot < 0 || ActiveControlSlot >= int(rules_.size())) return;
            edit(rules_[std::size_t(ActiveControlSlot)]);
            storeRules();
            ShowControlInfo(ActiveControlSlot);
        });
    };
    // activated is emitted only when the user picks an entry, not when choose() sets an index, so
    // filling the panel does not write back into the row.
    connect(p.action, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("ActionChanged", [this, i](RuleRow& r) {
            if (i < 0 || i >= int(rule_->actionCodes.size())) return;
            const int before = r.action;
            r.action = rule_->actionCodes[std::size_t(i)];
            const bool pulse = r.action == ActionPulse || r.action == ActionPulseOff;
            const bool wasPulse = before == ActionPulse || before == ActionPulseOff;
            // Only a change from a non-pulse action to a pulse one sets a new time: "--" in the
            // box becomes "2", other text is taken over. Switching between the two pulse actions
            // keeps the row's time, and leaving them replaces it with kNotApplicable.
            if (pulse && !wasPulse) r.pulse = rule_->pulse->text() == QLatin1String("--") ? QStringLiteral("2") : rule_->pulse->text();
            if (!pulse) r.pulse = morvik_tables::kNotApplicable;
        });
    });
    connect(p.output, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("OutputChanged", [this, i](RuleRow& r) { r.output = rule_->outputs.value(i, r.output); });
    });
    connect(p.event, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("EventChanged", [i](RuleRow& r) {
            r.event = i;
            // Sensors count from 1, so a row that had none gets the first one as soon as its event
            // needs a sensor. A sensor already chosen is kept.
            if ((temperatureEvent(i) || lightEvent(i)) && r.sensor == 0) r.sensor = 1;
        });
    });
    connect(p.partition, &QComboBox::activated, this, [rowEdit](int i) {
        rowEdit("PartitionChanged", [i](RuleRow& r) { r.partition = i; });
    });
    connect(p.zone, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("ZoneChanged", [this, i](RuleRow& r) {
            const QString z = rule_->zones.value(i);
            // "Z12" is stored as 12. The "N/A" entry does not start with Z and is stored as 0, as
            // is an index outside the list.
            r.zone = z.startsWith(QLatin1Char('Z')) ? z.mid(1).toInt() : 0;
        });
    });
    connect(p.fault, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("FaultChanged", [this, i](RuleRow& r) {
            if (i >= 0 && i < int(rule_->faultCodes.size())) r.fault = rule_->faultCodes[std::size_t(i)];
        });
    });
    connect(p.sensor, &QComboBox::activated, this, [rowEdit](int i) {
        // Box positions count from 0 and sensors from 1: the third entry, "#3", has index 2 and is
        // stored as 3. The scheduler handler below converts in the same way, and fillRulePanel()
        // subtracts the 1 again.
        rowEdit("SensorChanged", [i](RuleRow& r) { r.sensor = i + 1; });
    });
    connect(p.scheduler, &QComboBox::activated, this, [this](int i) {
        // The scheduler number only: the summary does not show it.
        handle("SchedulerChanged", [this, i] {
            if (ActiveControlSlot < 0 || ActiveControlSlot >= int(rules_.size())) return;
            rules_[std::size_t(ActiveControlSlot)].scheduler = i + 1;
            storeRules();
        });
    });
    connect(p.pulse, &QLineEdit::textEdited, this, [rowEdit](const QString& t) {
        rowEdit("PulseChanged", [t](RuleRow& r) { r.pulse = t; });
    });
    connect(p.sms, &QLineEdit::textEdited, this, [rowEdit](const QString& t) {
        rowEdit("SmsChanged", [t](RuleRow& r) { r.sms = t; });
    });
    auto enabledChanged = [this](bool on) {
        handle("ControlStatusChanged", [this, on] {
            if (ActiveControlSlot < 0 || ActiveControlSlot >= int(rules_.size())) return;
            RuleRow& r = rules_[std::size_t(ActiveControlSlot)];
            // Clicking a radio button that is already checked still emits clicked, so an unchanged
            // state must end here before the conditions are touched.
            if (r.enabled == on) return;
            r.enabled = on;
            storeRules();
            const SummaryContext c = env_.summary();
            // A disabled rule no longer drives the first condition that names it.
            if (!on && (c.talvane || c.layout >= 8)) {
                // releaseCondition() changes conditions_ in place and yields the slot it changed,
                // if there was one. The condition table is written and that tile redrawn only in
                // this case.
                if (auto changed = releaseCondition(conditions_, r.no)) {
                    storeConditions();
                    ShowAddConditionsInfo(*changed);
                }
            }
            // The choices are derived from rules_, which has just changed. If the list is rebuilt
            // the box loses its selection, and the call after this one sets it again from the
            // active condition's row.
            setItemsKeeping(condition_->rule, ruleChoiceTexts(rules_, c));
            ShowAddConditionsInfo(ActiveAddCondSlot);
            ShowControlInfo(ActiveControlSlot);
        });
    };
    connect(p.enabled, &QRadioButton::clicked, this, [enabledChanged] { enabledChanged(true); });
    connect(p.disabled, &QRadioButton::clicked, this, [enabledChanged] { enabledChanged(false); });
}

void ControlRulesEditor::buildSchedulerPanel() {
    scheduler_ = std::make_unique<SchedulerPanel>();
    SchedulerPanel& p = *scheduler_;
    QWidget* w = column(Page::Schedulers).content;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QHBoxLayout* r1 = row(v);
    p.always = new QRadioButton(w);
    p.always->setObjectName(QStringLiteral("rbSchedulerAlways"));
    p.days = new QRadioButton(w);
    p.days->setObjectName(QStringLiteral("rbSchedulerDays"));
    texts::setCaption(p.days, QStringLiteral("Certain Days"));
    r1->addWidget(p.always);
    r1->addWidget(p.days);
    r1->addStretch();
    QHBoxLayout* r2 = row(v);
    for (int d = 0; d < 7; ++d) {
        p.day[std::size_t(d)] = new QCheckBox(w);
        p.day[std::size_t(d)]->setObjectName(QStringLiteral("chkSchedulerDay%1").arg(d + 1));
        r2->addWidget(p.day[std::size_t(d)]);
    }
    r2->addStretch();
    QHBoxLayout* r3 = row(v);
    static const char* const kTimes[] = {"StartHour", "StartMin", "StartSec", "EndHour", "EndMin", "EndSec"};
    p.start = label(w, QStringLiteral("lblSchedulerStart"));
    texts::setCaption(p.start, QStringLiteral("Start"));
    p.end = label(w, QStringLiteral("lblSchedulerEnd"));
    texts::setCaption(p.end, QStringLiteral("End"));
    r3->addWidget(p.start);
    for (int i = 0; i < 6; ++i) {
        if (i == 3) r3->addWidget(p.end);
        p.time[std::size_t(i)] = box(w, QStringLiteral("tbScheduler%1").arg(QLatin1String(kTimes[i])), 32);
        p.time[std::size_t(i)]->setMaxLength(2);
        r3->addWidget(p.time[std::size_t(i)]);
    }
    p.warning = label(w, QStringLiteral("picSchedulerWarning"));
    p.warning->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    p.warning->hide();
    r3->addWidget(p.warning);
    r3->addStretch();

    // Works like the rule panel's rowEdit, but reaches further: storeSchedulers() also renews the
    // system control descriptions, and ShowSchedulersInfo() rebuilds the scheduler choices offered
    // in the rule panel.
    auto rowEdit = [this](const char* name, const std::function<void(SchedulerRow&)>& edit) {
        handle(name, [this, edit] {
            if (ActiveSchedulersSlot < 0 || ActiveSchedulersSlot >= int(schedulers_.size())) return;
            edit(schedulers_[std::size_t(ActiveSchedulersSlot)]);
            storeSchedulers();
            ShowSchedulersInfo(ActiveSchedulersSlot);
        });
    };
    connect(p.always, &QRadioButton::clicked, this, [rowEdit] { rowEdit("SchedulerAlways", [](SchedulerRow& s) { s.everyDay = true; }); });
    connect(p.days, &QRadioButton::clicked, this, [rowEdit] { rowEdit("SchedulerDays", [](SchedulerRow& s) { s.everyDay = false; }); });
    for (int d = 0; d < 7; ++d)
        connect(p.day[std::size_t(d)], &QCheckBox::clicked, this, [rowEdit, d](bool on) {
            rowEdit("SchedulerDay", [d, on](SchedulerRow& s) { s.days[std::size_t(d)] = on; });
        });
    for (int i = 0; i < 6; ++i)
        connect(p.time[std::size_t(i)], &QLineEdit::textEdited, this, [rowEdit, i](const QString& t) {
            rowEdit("SchedulerTime", [i, t](SchedulerRow& s) {
                // Same order as the time boxes, so i picks the matching member: box 4 is the end
                // minute. The pointers refer to the row being edited and are used only within this
                // call.
                QString* fields[6] = {&s.startHour, &s.startMinute, &s.startSecond, &s.endHour, &s.endMinute, &s.endSecond};
                *fields[i] = t;
            });
        });
}

void ControlRulesEditor::buildConditionPanel() {
    condition_ = std::make_unique<ConditionPanel>();
    ConditionPanel& p = *condition_;
    QWidget* w = column(Page::Conditions).content;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* r1 = row(v);
    auto* ruleLabel = label(w, QStringLiteral("lblConditionRule"));
    texts::setCaption(ruleLabel, QStringLiteral("Rule"));
    p.rule = combo(w, QStringLiteral("cmbConditionRule"));
    auto* typeLabel = label(w, QStringLiteral("lblConditionType"));
    texts::setCaption(typeLabel, QStringLiteral("Type"));
    p.type = combo(w, QStringLiteral("cmbConditionType"));
    for (QWidget* x : std::initializer_list<QWidget*>{ruleLabel, p.rule, typeLabel, p.type}) r1->addWidget(x);
    r1->addStretch();
    QHBoxLayout* r2 = row(v);
    p.partitionLabel = label(w, QStringLiteral("lblConditionPartition"));
    texts::setCaption(p.partitionLabel, QStringLiteral("Partition"));
    p.partition = combo(w, QStringLiteral("cmbConditionPartition"));
    p.zoneLabel = label(w, QStringLiteral("lblConditionZone"));
    texts::setCaption(p.zoneLabel, QStringLiteral("Zone"));
    p.zone = combo(w, QStringLiteral("cmbConditionZone"));
    auto* statusLabel = label(w, QStringLiteral("lblConditionStatus"));
    texts::setCaption(statusLabel, QStringLiteral("Status"));
    p.status = combo(w, QStringLiteral("cmbConditionStatus"));
    for (QWidget* x : std::initializer_list<QWidget*>{p.partitionLabel, p.partition, p.zoneLabel, p.zone, statusLabel, p.status})
        r2->addWidget(x);
    r2->addStretch();

    auto rowEdit = [this](const char* name, const std::function<void(ConditionRow&)>& edit) {
        handle(name, [this, edit] {
            if (ActiveAddCondSlot < 0 || ActiveAddCondSlot >= int(conditions_.size())) return;
            edit(conditions_[std::size_t(ActiveAddCondSlot)]);
            storeConditions();
            ShowAddConditionsInfo(ActiveAddCondSlot);
            // The rules' panels show the conditions that name them.
            ShowControlInfo(ActiveControlSlot);
        });
    };
    connect(p.rule, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("ConditionRuleChanged", [this, i](ConditionRow& c) {
            // Takes the entry from the untranslated list, not from the box. The first entry's
            // shown text depends on the language, and storing that would break the comparison with
            // "N/A" in fillConditionPanel().
            c.rule = conditionRuleChoices(rules_).value(i, QStringLiteral("N/A"));
        });
    });
    connect(p.type, &QComboBox::activated, this, [rowEdit](int i) {
        // The first entry, arm status, is stored as type 1 and the second, zone status, as type 2.
        rowEdit("ConditionTypeChanged", [i](ConditionRow& c) { c.type = i == 1 ? 2 : 1; });
    });
    connect(p.partition, &QComboBox::activated, this, [rowEdit](int i) {
        rowEdit("ConditionPartitionChanged", [i](ConditionRow& c) { c.partition = i; });
    });
    connect(p.zone, &QComboBox::activated, this, [this, rowEdit](int i) {
        rowEdit("ConditionZoneChanged", [this, i](ConditionRow& c) {
            const QString z = condition_->zones.value(i);
            // A condition keeps its zone as text without the letter: "Z5" becomes "5".
            // fillConditionPanel() puts the Z back before it looks the zone up.
            c.zone = z.startsWith(QLatin1Char('Z')) ? z.mid(1) : z;
        });
    });
    connect(p.status, &QComboBox::activated, this, [rowEdit](int i) {
        // The first status entry is the "on" state for both types: armed for a partition, violated
        // for a zone.
        rowEdit("ConditionStatusChanged", [i](ConditionRow& c) { c.on = i == 0; });
    });
}

// Both the grid and the page are looked up by object name. If either is missing, no button is
// created and nothing is connected, which is why other methods test addSystem_ and systemGrid_
// before using them.
void ControlRulesEditor::buildSystemControl() {
    systemGrid_ = env_.window->findChild<DataGridView*>(QStringLiteral("gridAlarmSystemControl"));
    QWidget* page = env_.window->findChild<QWidget*>(QStringLiteral("tpAlarmControlSystem"));
    if (!systemGrid_ || !page) return;
    addSystem_ = new QPushButton(page);
    addSystem_->setObjectName(QStringLiteral("btnAlarmSystemControlAdd"));
    texts::setCaption(addSystem_, QStringLiteral("Add New..."));
    // Above the grid, in the layout of the page's content (a tab page scrolls its content).
    if (auto* l = qobject_cast<QBoxLayout*>(tabPageContent(page)->layout())) l->insertWidget(0, addSystem_, 0, Qt::AlignLeft);
    // The description takes the room the other columns leave.
    if (DataTable* t = systemGrid_->table()) {
        const int description = systemGrid_->columns()->gridColumn(t->columnIndex(QStringLiteral("DescriptionT30")));
        if (description >= 0) systemGrid_->horizontalHeader()->setSectionResizeMode(description, QHeaderView::Stretch);
    }
    systemGrid_->columns()->setButtonText(texts::translate(QStringLiteral("Remove")));
    connect(addSystem_, &QPushButton::clicked, this, [this] { handle("AddSystemControl", [this] { addSystemControl(); }); });
    connect(systemGrid_, &DataGridView::buttonClicked, this, [this](int r, int) {
        handle("RemoveSystemControl", [this, r] {
            std::vector<SystemControlRow> rows = tables_->systemControl();
            if (r < 0 || r >= int(rows.size())) return;
            rows.erase(rows.begin() + r);
            // Numbers must stay equal to position plus one. Removing the second of three rows
            // leaves 1 and 3, which become 1 and 2; without this, the number given to the next
            // added row could already be in use.
            for (std::size_t k = 0; k < rows.size(); ++k) rows[k].no = int(k) + 1;
            tables_->setSystemControl(rows, env_.summary());
            if (addSystem_) addSystem_->setEnabled(rows.size() < std::size_t(kSystemControls));
        });
    });
    connect(systemGrid_, &DataGridView::cellValueChanged, this, [this](int, int column) {
        // A user's choice of action, partition or scheduler: the description follows.
        if (LoadingControls || !systemGrid_) return;
        const int t = systemGrid_->columns()->tableColumn(column);
        // A grid column without a table column behind it is ignored, and so is the description,
        // which is the result of this handler and not an input to it.
        if (t < 0 || systemGrid_->table()->columns()[std::size_t(t)].name == QLatin1String("DescriptionT30")) return;
        // Renewing the descriptions writes into the same grid and would call this handler again;
        // with the flag set, such a call returns at its first test.
        Loading loading(LoadingControls);
        tables_->renewSystemControlTexts(env_.summary());
        if (env_.valueChanged) env_.valueChanged();
    });
}

// Appends a row that has only its number set, up to kSystemControls rows. The guard keeps the
// grid's reaction to the new rows from counting as edits; handle(), which wraps this call, reports
// the change once, after the guard has ended.
void ControlRulesEditor::addSystemControl() {
    std::vector<SystemControlRow> rows = tables_->systemControl();
    if (rows.size() >= std::size_t(kSystemControls)) return;
    SystemControlRow r;
    r.no = int(rows.size()) + 1;
    rows.push_back(r);
    Loading loading(LoadingControls);
    tables_->setSystemControl(rows, env_.summary());
    if (addSystem_) addSystem_->setEnabled(rows.size() < std::size_t(kSystemControls));
}

// Refills the lists and captions that depend on the language, the outputs, the zones or the rules.
// rules_ must be loaded first, since the condition panel's rule choices come from it. Rebuilt
// boxes lose their selection, so the callers run the Show...Info methods afterwards.
void ControlRulesEditor::fillChoices() {
    const SummaryContext c = env_.summary();
    RulePanel& p = *rule_;
    p.actionCodes.clear();
    QStringList actions;
    for (const ActionChoice& a : actionChoices(c)) {
        actions << a.text;
        p.actionCodes.push_back(a.code);
    }
    setItemsKeeping(p.action, actions);
    p.outputs.clear();
    // A callback that is not set counts as an empty list. Of the names delivered, only those
    // beginning with C become outputs.
    for (const QString& o : env_.outputs ? env_.outputs() : QStringList{})
        if (o.startsWith(QLatin1Char('C'))) p.outputs << o;
    // Keeps the box from being empty when there is no output to offer.
    if (p.outputs.isEmpty()) p.outputs << QStringLiteral("C1");
    setItemsKeeping(p.output, p.outputs);
    setItemsKeeping(p.event, eventTexts(c));
    setItemsKeeping(p.partition, partitionChoices(c));
    // "N/A" always takes index 0, so real zones start at 1; fillRulePanel() depends on that when
    // it falls back to the first zone.
    p.zones = {QStringLiteral("N/A")};
    for (const QString& z : env_.zones ? env_.zones() : QStringList{})
        if (z.startsWith(QLatin1Char('Z'))) p.zones << z;
    setItemsKeeping(p.zone, p.zones);
    p.faultCodes = faultCodes(c.krastel);
    QStringList faults;
    for (int code : p.faultCodes) faults << faultText(code, c);
    setItemsKeeping(p.fault, faults);
    p.forLabel->setText(c.text("for_str"));
    p.secLabel->setText(c.text("sec_str"));
    p.outputLabel->setText(c.text("pgmOutput_str"));
    p.whenLabel->setText(c.text("when_str"));
    p.inLabel->setText(c.text("in_str"));

    SchedulerPanel& s = *scheduler_;
    s.always->setText(c.text("always_str"));
    for (int d = 0; d < 7; ++d) s.day[std::size_t(d)]->setText(dayText(d, c));

    ConditionPanel& k = *condition_;
    setItemsKeeping(k.type, {c.text("arm_status"), c.text("zone_status")});
    setItemsKeeping(k.partition, c.partitions);
    // Drops the leading "N/A": rule zones N/A, Z1, Z2 give Z1, Z2 here. If nothing remains, Z1
    // stands in so that the box has an entry.
    k.zones = p.zones.mid(1);
    if (k.zones.isEmpty()) k.zones << QStringLiteral("Z1");
    setItemsKeeping(k.zone, k.zones);
    setItemsKeeping(k.rule, ruleChoiceTexts(rules_, c));

    if (systemGrid_) {
        GridColumnModel* m = systemGrid_->columns();
        DataTable* t = m->table();
        auto items = [m, t](const char* column, const QStringList& list) {
            // Goes from the table's column name to its index and then to the grid's column. With
            // no table, or a column the grid does not have, the result is negative and the list is
            // skipped.
            const int g = t ? m->gridColumn(t->columnIndex(QString::fromLatin1(column))) : -1;
            if (g >= 0) m->setItems(g, list);
        };
        items("ActionT30", ControlTables::systemActionTexts(c));
        items("PartitionT30", ControlTables::systemPartitionTexts(c));
        items("SchedulerT30", ControlTables::systemSchedulerTexts());
        const QString remove = texts::translate(QStringLiteral("Remove"));
        m->setButtonText(remove);
        // The button column is as wide as its caption.
        const int width = systemGrid_->fontMetrics().horizontalAdvance(remove) + 24;
        // Only ever widens the column: with a caption needing 80 pixels a column of 60 grows to
        // 80, while one of 120 stays as it is.
        for (int g = 0; g < m->columnCount(); ++g)
            if (m->kind(g) == GridColumnKind::Button) systemGrid_->setColumnWidth(g, std::max(systemGrid_->columnWidth(g), width));
    }
}

// May be called repeatedly; each call reads the rows anew and overwrites the three row lists. The
// guard spans the whole method, so none of the filling is reported as a user's change.
void ControlRulesEditor::load() {
    build();
    if (!built_) return;
    Loading loading(LoadingControls);
    rules_ = tables_->rules();
    schedulers_ = tables_->schedulers();
    conditions_ = tables_->conditions();
    fillChoices();
    for (int s = 0; s < kConditions; ++s) ShowAddConditionsInfo(s);
    // Schedulers have to come before rules. ShowSchedulersInfo() fills the rule panel's scheduler
    // box, and ShowControlInfo() then selects in it. The other way round, on the first load, a
    // rule with scheduler 3 would find the box empty and its selection would be lost.
    for (int s = 0; s < kSchedulers; ++s) ShowSchedulersInfo(s);
    for (int s = 0; s < kRules; ++s) ShowControlInfo(s);
    tables_->renewSystemControlTexts(env_.summary());
    if (addSystem_) addSystem_->setEnabled(tables_->systemControl().size() < std::size_t(kSystemControls));
    for (int p = 0; p < 3; ++p) {
        Column& c = column(Page(p));
        for (int s = 0; s < int(c.tiles.size()); ++s) c.tiles[std::size_t(s)]->setActive(s == activeSlot(Page(p)));
        // The clamp guards only the tile lookup: an active slot of -1 takes the header text of the
        // first tile.
        c.header->setText(c.tiles[std::size_t(std::clamp(activeSlot(Page(p)), 0, int(c.tiles.size()) - 1))]->text());
    }
}

// Renews texts from the rows already held, without reading the rule, scheduler and condition
// tables again. The order of the calls matters here for the same reason as in load().
void ControlRulesEditor::retranslate() {
    if (!built_) return;
    Loading loading(LoadingControls);
    fillChoices();
    for (int s = 0; s < kConditions; ++s) ShowAddConditionsInfo(s);
    for (int s = 0; s < kSchedulers; ++s) ShowSchedulersInfo(s);
    for (int s = 0; s < kRules; ++s) ShowControlInfo(s);
    tables_->renewSystemControlTexts(env_.summary());
}

// Writes the whole list, not just the edited row. The flag is set meanwhile, so a control that
// reacts to the table change cannot start another edit.
void ControlRulesEditor::storeRules() {
    Loading loading(LoadingControls);
    tables_->setRules(rules_);
}

void ControlRulesEditor::storeSchedulers() {
    Loading loading(LoadingControls);
    tables_->setSchedulers(schedulers_);
    tables_->renewSystemControlTexts(env_.summary());
}

void ControlRulesEditor::storeConditions() {
    Loading loading(LoadingControls);
    tables_->setConditions(conditions_);
}

void ControlRulesEditor::showRuleParts(const RuleRow& r) {
    const SummaryContext c = env_.summary();
    RulePanel& p = *rule_;
    const bool pulse = r.action == ActionPulse || r.action == ActionPulseOff;
    p.forLabel->setVisible(pulse);
    p.pulse->setVisible(pulse);
    p.secLabel->setVisible(pulse);
    // The partition box needs either talvane or layout 8 and up, whereas the sensor box below
    // needs talvane together with a minimum layout. With talvane and layout 10, a temperature
    // event shows the sensor box and a light event does not.
    const bool partitions = partitionEvent(r.event) && (c.talvane || c.layout >= 8);
    p.inLabel->setVisible(partitions);
    p.partition->setVisible(partitions);
    p.zone->setVisible(zoneEvent(r.event));
    p.fault->setVisible(faultEvent(r.event));
    const bool temperature = c.talvane && c.layout >= 2 && temperatureEvent(r.event);
    const bool light = c.talvane && c.layout >= 15 && lightEvent(r.event);
    p.sensor->setVisible(temperature || light);
    // Light events offer #1 to #4, the others #1 to #8. Changing between them rebuilds the list
    // and loses the selection.
    QStringList sensors;
    for (int n = 1; n <= (light ? 4 : 8); ++n) sensors << QStringLiteral("#%1").arg(n);
    setItemsKeeping(p.sensor, sensors);
    // Every detail control works only while the rule is enabled.
    for (QWidget* x : std::initializer_list<QWidget*>{p.action, p.pulse, p.output, p.event, p.partition, p.zone, p.fault,
                                                       p.sensor, p.scheduler, p.sms})
        x->setEnabled(r.enabled);
}

void ControlRulesEditor::fillRulePanel(const RuleRow& r) {
    RulePanel& p = *rule_;
    const SummaryContext c = env_.summary();
    {
        const QSignalBlocker b1(p.enabled), b2(p.disabled);
        // Both buttons are set because the checked one of an exclusive pair cannot be unchecked
        // directly: for a disabled rule, it is the second call that moves the mark.
        p.enabled->setChecked(r.enabled);
        p.disabled->setChecked(!r.enabled);
    }
    const auto action = std::find(p.actionCodes.begin(), p.actionCodes.end(), r.action);
    // An action not offered in this configuration gives -1, and choose() then shows the first
    // entry. The row still holds its own code until the user picks another.
    choose(p.action, action == p.actionCodes.end() ? -1 : int(action - p.actionCodes.begin()));
    {
        const QSignalBlocker b(p.pulse);
        p.pulse->setText(r.pulse);
    }
    choose(p.output, int(p.outputs.indexOf(r.output)));
    choose(p.event, r.event);
    choose(p.partition, r.partition);
    // A zone not in the zone list shows the first zone.
    const int zone = int(p.zones.indexOf(QStringLiteral("Z%1").arg(r.zone)));
    // With the list N/A, Z1, Z4, zone 4 gives index 2, and an unlisted zone 9 gives index 1, which
    // is Z1. Index 0 is used only when the list holds nothing but "N/A".
    choose(p.zone, zone >= 0 ? zone : (p.zones.size() > 1 ? 1 : 0));
    const auto fault = std::find(p.faultCodes.begin(), p.faultCodes.end(), r.fault);
    choose(p.fault, fault == p.faultCodes.end() ? 0 : int(fault - p.faultCodes.begin()));
    // Must run before the sensor is chosen, because it may rebuild the sensor list and so discard
    // a selection made earlier.
    showRuleParts(r);
    choose(p.sensor, r.sensor - 1);
    choose(p.scheduler, r.scheduler - 1);
    {
        const QSignalBlocker b(p.sms);
        p.sms->setText(r.sms);
    }
    p.condition->setText(ruleConditionLine(r.no, conditions_, c));
}

// Redraws one rule from its row: the tile for any valid slot, the detail controls only if the slot
// is the active one. A slot out of range, or a call before build() has finished, is ignored, so
// callers may pass the active slot unchecked.
void ControlRulesEditor::ShowControlInfo(int slot) {
    if (!built_ || slot < 0 || slot >= int(rules_.size()) || slot >= kRules) return;
    try {
        const RuleRow& r = rules_[std::size_t(slot)];
        if (slot == ActiveControlSlot) {
            Loading loading(LoadingControls);
            fillRulePanel(r);
        }
        const QString summary = ruleSummary(r, env_.summary());
        column(Page::Rules).tiles[std::size_t(slot)]->setText(summary);
        // The open panel's header follows its row.
        if (slot == ActiveControlSlot && !FlClosing) column(Page::Rules).header->setText(summary);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ShowControlInfo: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ControlRulesEditor::showSchedulerWarning(const SchedulerRow& s) {
    const auto warning = schedulerTimeWarning(s, env_.summary());
    // With everyDay set the time boxes are disabled, so a warning about the times stays hidden
    // even if there is one.
    scheduler_->warning->setVisible(warning.has_value() && !s.everyDay);
    scheduler_->warning->setToolTip(warning.value_or(QString()));
}

void ControlRulesEditor::fillSchedulerPanel(const SchedulerRow& s) {
    SchedulerPanel& p = *scheduler_;
    {
        const QSignalBlocker b1(p.always), b2(p.days);
        p.always->setChecked(s.everyDay);
        p.days->setChecked(!s.everyDay);
    }
    const QString values[6] = {s.startHour, s.startMinute, s.startSecond, s.endHour, s.endMinute, s.endSecond};
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = p.time[std::size_t(i)];
        // Typing in a time box leads back here through the edit handler. By then the text already
        // matches the row, and leaving it alone keeps the cursor in place, as setText() would move
        // it to the end.
        if (e->text() != values[i]) {
            const QSignalBlocker b(e);
            e->setText(values[i]);
        }
        // The times and days are only disabled, not cleared, so they are still there when the user
        // goes back to certain days.
        e->setEnabled(!s.everyDay);
    }
    for (int d = 0; d < 7; ++d) {
        const QSignalBlocker b(p.day[std::size_t(d)]);
        p.day[std::size_t(d)]->setChecked(s.days[std::size_t(d)]);
        p.day[std::size_t(d)]->setEnabled(!s.everyDay);
    }
    showSchedulerWarning(s);
}

void ControlRulesEditor::refreshSchedulerChoices() {
    QStringList items;
    const SummaryContext c = env_.summary();
    for (const SchedulerRow& s : schedulers_) items << schedulerSummary(s, c);
    // The selection is remembered by position, since editing a scheduler changes its text: if
    // entry 2 was selected, entry 2 is selected again under its new summary.
    const int current = rule_->scheduler->currentIndex();
    setItemsKeeping(rule_->scheduler, items);
    choose(rule_->scheduler, current);
}

void ControlRulesEditor::ShowSchedulersInfo(int slot) {
    if (!built_ || slot < 0 || slot >= int(schedulers_.size()) || slot >= kSchedulers) return;
    try {
        const SchedulerRow& s = schedulers_[std::size_t(slot)];
        if (slot == ActiveSchedulersSlot) {
            Loading loading(LoadingControls);
            fillSchedulerPanel(s);
        }
        const QString summary = schedulerSummary(s, env_.summary());
        column(Page::Schedulers).tiles[std::size_t(slot)]->setText(summary);
        // selectTile() changes the active slot at once, while the panel still closes under the old
        // tile. During that phase the header is left alone; animationStep() sets it when the panel
        // has moved.
        if (slot == ActiveSchedulersSlot && !FlClosing) column(Page::Schedulers).header->setText(summary);
        refreshSchedulerChoices();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ShowSchedulersInfo: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ControlRulesEditor::fillConditionPanel(const ConditionRow& k) {
    ConditionPanel& p = *condition_;
    const SummaryContext c = env_.summary();
    setItemsKeeping(p.rule, ruleChoiceTexts(rules_, c));
    // A rule that is no longer among the choices gives -1, raised to 0, so the box shows the "N/A"
    // entry.
    choose(p.rule, std::max<int>(0, int(conditionRuleChoices(rules_).indexOf(k.rule))));
    choose(p.type, k.type == 2 ? 1 : 0);
    choose(p.partition, k.partition);
    choose(p.zone, std::max<int>(0, int(p.zones.indexOf(QStringLiteral("Z") + k.zone))));
    // The status texts depend on the type, so they must be in the box before the status is
    // selected below; a rebuild after that would reset it.
    if (k.type == 2) setItemsKeeping(p.status, {c.text("violated264_str"), c.text("restored264_str")});
    else setItemsKeeping(p.status, {c.text("armed_str"), c.text("disarmed_str")});
    choose(p.status, k.on ? 0 : 1);
    const bool zone = k.type == 2;
    p.zone->setVisible(zone);
    p.zoneLabel->setVisible(zone);
    p.partition->setVisible(!zone);
    p.partitionLabel->setVisible(!zone);
    // Until a rule is chosen only the rule box can be used; the other fields have no effect on a
    // condition without a rule.
    const bool used = k.rule != QLatin1String("N/A");
    for (QWidget* x : std::initializer_list<QWidget*>{p.type, p.partition, p.zone, p.status}) x->setEnabled(used);
}

void ControlRulesEditor::ShowAddConditionsInfo(int slot) {
    if (!built_ || slot < 0 || slot >= int(conditions_.size()) || slot >= kConditions) return;
    try {
        const ConditionRow& k = conditions_[std::size_t(slot)];
        const QString summary = conditionSummary(slot + 1, k, env_.summary());
        if (slot == ActiveAddCondSlot) {
            Loading loading(LoadingControls);
            fillConditionPanel(k);
            column(Page::Conditions).header->setText(summary);
        }
        column(Page::Conditions).tiles[std::size_t(slot)]->setText(summary);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ShowAddConditionsInfo: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Switches the active slot and tile colours immediately, but leaves the panel to the timer, which
// first closes it and then reopens it under the new tile. Another click on the same page during
// the movement starts closing again from the present height.
void ControlRulesEditor::selectTile(Page page, int slot) {
    if (!built_ || !tile(page, slot)) return;
    Column& c = column(page);
    for (int s = 0; s < int(c.tiles.size()); ++s) c.tiles[std::size_t(s)]->setActive(s == slot);
    if (page == Page::Rules) ActiveControlSlot = slot;
    else if (page == Page::Schedulers) ActiveSchedulersSlot = slot;
    else ActiveAddCondSlot = slot;
    // Kept for the moment the panel has moved, when it becomes the header even if no configuration
    // is present and the row is not shown.
    MainLabel = c.tiles[std::size_t(slot)]->text();
    animated_ = page;
    FlClosing = true;
    FlOpening = false;
    panelTimer_.start();
}

// Does one tick of the movement and tells the timer whether to go on. The phases are closing, a
// single tick that moves the panel and loads its new slot, and opening.
bool ControlRulesEditor::animationStep() {
    if (!built_ || (!FlClosing && !FlOpening)) return false;
    Column& c = column(animated_);
    if (FlClosing) {
        // Closed means that the header line is still visible, with 10 pixels to spare.
        const int floor = c.header->sizeHint().height() + 10;
        if (c.height > floor) {
            // The last step is cut to fit. With a floor of 26, 17 steps of 9 bring 180 down to 27,
            // and the eighteenth stops at 26 instead of 18.
            c.height = std::max(floor, c.height - kStepPx);
            c.panel->setFixedHeight(c.height);
            return true;
        }
        // Cleared before the slot is shown below, because ShowControlInfo() and
        // ShowSchedulersInfo() do not write the header while FlClosing is set.
        FlClosing = false;
        FlOpening = true;
        // The panel moves under the chosen tile and shows its slot.
        const int slot = activeSlot(animated_);
        c.layout->removeWidget(c.panel);
        // The tile's index is read after the panel has been taken out. With T0, panel, T1, T2, T3,
        // tile T2 is at 3 before the removal and at 2 after it; the old index would put the panel
        // below T3.
        c.layout->insertWidget(c.layout->indexOf(c.tiles[std::size_t(slot)]) + 1, c.panel);
        c.header->setText(MainLabel);
        // If no callback is set, a configuration counts as present.
        if (!env_.configPresent || env_.configPresent()) {
            if (animated_ == Page::Rules) ShowControlInfo(slot);
            else if (animated_ == Page::Schedulers) ShowSchedulersInfo(slot);
            else ShowAddConditionsInfo(slot);
        }
        return true;
    }
    if (c.height < kOpenHeight) {
        c.height = std::min(kOpenHeight, c.height + kStepPx);
        c.panel->setFixedHeight(c.height);
        // False on the tick that reaches full height, which makes the timer's handler stop it.
        return c.height < kOpenHeight;
    }
    FlOpening = false;
    return false;
}

} // namespace control_rules
