/*
 * Shows output rules as tiles that are edited in place. Each tile keeps its accepted rule in
 * values_ and a separate set of editors: upload fills the rule, beginEdit copies it to the
 * editors, and accept writes it back and emits changed, while cancel just closes the editors. The
 * entries of choices_ run parallel to the condition list, so an index in one is valid in the
 * other. The surrounding window lays the tiles out in two columns and passes their changed signals
 * on as ValueChanged.
 */
#include "pages/communicators/ui/out_controls_window.h"

#include "pages/communicators/yarlo_conversions.h"
#include "texts/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString tr(const char* english) { return texts::translate(english); }

} // namespace

// The number counts from 1 and goes into both the title and the object name. The tile starts in
// view mode with its editors hidden, and editing stays shut until upload has delivered a rule.
ControlRecord::ControlRecord(int number, QWidget* parent) : QFrame(parent), number_(number) {
    setObjectName(QStringLiteral("ruleTile%1").arg(number));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("%1.").arg(number), this);
    header_ = new QLabel(this);
    header_->setWordWrap(true);
    header_->setTextFormat(Qt::RichText);
    edit_ = new QToolButton(this);
    edit_->setText(QStringLiteral("..."));
    edit_->setToolTip(tr("Edit"));
    top->addWidget(title);
    top->addWidget(header_, 1);
    top->addWidget(edit_);
    v->addLayout(top);

    // The editors share one child widget, so showEditors can show or hide them in a single call.
    editor_ = new QWidget(this);
    auto* g = new QGridLayout(editor_);
    g->setContentsMargins(0, 0, 0, 0);
    enabled_ = new QCheckBox(tr("Enabled"), editor_);
    condition_ = new QComboBox(editor_);
    zone_ = new QComboBox(editor_);
    zone_->addItems({QStringLiteral("Z1"), QStringLiteral("Z2"), QStringLiteral("Z3")});
    action_ = new QComboBox(editor_);
    output_ = new QComboBox(editor_);
    output_->addItems({QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")});
    pulse_ = new QLineEdit(editor_);
    // The upper limit is the largest 32-bit int, so a complete entry still fits toInt in accept.
    pulse_->setValidator(new QIntValidator(1, 2147483647, pulse_));
    code_ = new QLineEdit(editor_);
    code_->setMaxLength(3);
    code_->setValidator(new QIntValidator(0, 999, code_));
    ok_ = new QPushButton(tr("OK"), editor_);
    cancel_ = new QPushButton(tr("Cancel"), editor_);
    delete_ = new QPushButton(tr("Delete"), editor_);
    g->addWidget(enabled_, 0, 0, 1, 2);
    g->addWidget(new QLabel(tr("If"), editor_), 1, 0);
    g->addWidget(condition_, 1, 1);
    g->addWidget(zone_, 1, 2);
    g->addWidget(code_, 1, 3);
    g->addWidget(action_, 2, 1);
    g->addWidget(new QLabel(tr("Output"), editor_), 2, 2);
    g->addWidget(output_, 2, 3);
    g->addWidget(new QLabel(tr("for"), editor_), 3, 0);
    g->addWidget(pulse_, 3, 1);
    g->addWidget(new QLabel(tr("sec."), editor_), 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(delete_);
    g->addLayout(buttons, 4, 0, 1, 4);
    v->addWidget(editor_);
    editor_->setVisible(false);

    connect(edit_, &QToolButton::clicked, this, &ControlRecord::beginEdit);
    connect(ok_, &QPushButton::clicked, this, &ControlRecord::accept);
    connect(cancel_, &QPushButton::clicked, this, &ControlRecord::cancel);
    connect(delete_, &QPushButton::clicked, this, &ControlRecord::remove);
    // The chosen condition decides which actions are offered, so the action list is rebuilt with
    // it.
    connect(condition_, &QComboBox::currentIndexChanged, this, [this] { fillActions(); });
    // A change of action affects just the pulse time. fillActions blocks this signal while it
    // refills the list, and therefore sets the pulse visibility itself.
    connect(action_, &QComboBox::currentIndexChanged, this, [this] {
        const int a = action_->currentData().toInt();
        pulse_->setVisible(editing_ && out_rules::pulseAction(a));
    });
    showHeader();
}

// Zone conditions share the entry 6, and 3 to 5 are stored without a state, so the state is
// ignored for them. Any nonzero state counts as 1: condition 8 with state 2 finds the entry {6,
// 1}.
int ControlRecord::choiceOf(int condition, int inputState) const {
    const int base = out_rules::zoneCondition(condition) ? 6 : condition;
    const bool noState = base >= 3 && base <= 5;
    for (int i = 0; i < choices_.size(); ++i)
        if (choices_[i].condition == base && (noState || choices_[i].inputState == (inputState ? 1 : 0))) return i;
    return -1;
}

// Replaces the rule and ends an edit in progress without emitting changed. The condition list is
// rebuilt each time because the device code and layout decide what it offers.
void ControlRecord::upload(const out_rules::ControlRecordValues& v) {
    values_ = v;
    loaded_ = true;
    editing_ = false;
    choices_.clear();
    // Conditions with a state give two entries, state 1 first. Offered conditions 1, 3 and 6
    // become {1,1}, {1,0}, {3,0}, {6,1}, {6,0}.
    for (int c : out_rules::offeredConditions(v.deviceCode, v.layoutIndex)) {
        if (c == 7 || c == 8) continue;  // one zone entry per state; the zone list picks Z1..Z3
        if (c >= 3 && c <= 5) choices_.push_back({c, 0});
        else choices_ << Choice{c, 1} << Choice{c, 0};
    }
    // Clearing and refilling move the current index, which would run fillActions against a
    // half-filled list.
    condition_->blockSignals(true);
    condition_->clear();
    for (const Choice& ch : choices_) condition_->addItem(out_rules::conditionText(ch.condition, ch.inputState, v.deviceCode));
    condition_->blockSignals(false);
    showEditors(false);
    showHeader();
}

// Rebuilds the action list for the current condition and sets which extra fields show. With no
// valid condition selected it falls back to condition 1.
void ControlRecord::fillActions() {
    const int i = condition_->currentIndex();
    const int condition = i >= 0 && i < choices_.size() ? choices_[i].condition : 1;
    // The action is remembered by its stored value, not its position, since the position can
    // differ between conditions. If the new list lacks it, the first action is selected.
    const int was = action_->currentData().isValid() ? action_->currentData().toInt() : 0;
    action_->blockSignals(true);
    action_->clear();
    for (int a : out_rules::offeredActions(condition)) action_->addItem(out_rules::actionText(a), a);
    const int at = action_->findData(was);
    action_->setCurrentIndex(at >= 0 ? at : 0);
    action_->blockSignals(false);
    zone_->setVisible(editing_ && condition == 6);
    code_->setVisible(editing_ && condition == 11);
    pulse_->setVisible(editing_ && out_rules::pulseAction(action_->currentData().toInt()));
}

// Reached from the edit button and from a double click. It does nothing before the first upload or
// while an edit is open, so a second double click can't overwrite what has been entered.
void ControlRecord::beginEdit() {
    if (!loaded_ || editing_) return;
    editing_ = true;
    const out_rules::ControlRecordValues& v = values_;
    // A new rule starts enabled with the first condition, "Turn ON" and "C1".
    enabled_->setChecked(v.used ? v.enabled : true);
    // A condition that the list lacks gives -1 from choiceOf, and the first entry is shown
    // instead.
    condition_->setCurrentIndex(v.used ? std::max(0, choiceOf(v.condition, v.inputState)) : 0);
    // Called directly because setting the condition to the index it already has emits no signal.
    // The action list must match the condition before the action is looked up below.
    fillActions();
    action_->setCurrentIndex(v.used ? std::max(0, action_->findData(v.action)) : 0);
    output_->setCurrentIndex(v.used ? std::clamp(v.output, 0, 2) : 0);
    // The zone is held in the condition number: 7 gives index 1, which is "Z2".
    zone_->setCurrentIndex(out_rules::zoneCondition(v.condition) ? v.condition - 6 : 0);
    pulse_->setText(v.used && v.pulse > 0 ? QString::number(v.pulse) : QStringLiteral("1"));
    code_->setText(v.code);
    showEditors(true);
    // Keeps the action just set, as it is found again by value, and settles whether the zone, code
    // and pulse fields show.
    fillActions();
}

// Copies the editors into the stored rule, leaves edit mode and then emits changed, so a receiver
// already sees the new values and a tile out of edit mode.
void ControlRecord::accept() {
    if (!editing_) return;
    const int i = condition_->currentIndex();
    // Without a valid condition the tile stays in edit mode and the stored rule is untouched.
    if (i < 0 || i >= choices_.size()) return;
    const Choice ch = choices_[i];
    values_.used = true;
    values_.enabled = enabled_->isChecked();
    // Undoes the folding of the zone entries: entry 6 with "Z3", index 2, is stored as 8.
    values_.condition = ch.condition == 6 ? 6 + std::max(0, zone_->currentIndex()) : ch.condition;
    values_.inputState = ch.inputState;
    values_.action = action_->currentData().toInt();
    values_.output = output_->currentIndex();
    // An empty field converts to 0 and is stored as 1. For an action without a pulse the earlier
    // pulse time is kept, and the code below is likewise replaced just for condition 11.
    if (out_rules::pulseAction(values_.action)) values_.pulse = std::max(1, pulse_->text().toInt());
    if (ch.condition == 11) values_.code = yarlo_conv::padCode(code_->text());
    editing_ = false;
    showEditors(false);
    showHeader();
    emit changed();
}

// The editors are not copied back, so the header shows the last accepted rule and no changed
// signal goes out.
void ControlRecord::cancel() {
    editing_ = false;
    showEditors(false);
    showHeader();
}

// Takes effect at once, with no OK needed. Action, output, pulse and code remain in values_, but
// the header ignores them while used is false. A later edit starts from the defaults, apart from
// the code, which is filled in again.
void ControlRecord::remove() {
    values_.used = false;
    values_.enabled = false;
    values_.condition = 0;
    editing_ = false;
    showEditors(false);
    showHeader();
    emit changed();
}

void ControlRecord::showEditors(bool on) {
    editor_->setVisible(on);
    edit_->setEnabled(!on);
}

// The plain-text form of what showHeader puts into the label; the two build the same wording
// separately and must be kept in step.
QString ControlRecord::headerText() const {
    if (!loaded_) return "-" + tr("data not uploaded yet") + "-";
    return out_rules::stateText(values_) + (values_.used ? " " + out_rules::sentence(values_) : QString());
}

void ControlRecord::showHeader() {
    QString colour = QStringLiteral("grey");
    if (loaded_ && values_.used) colour = values_.enabled ? QStringLiteral("green") : QStringLiteral("red");
    const QString state = loaded_ ? out_rules::stateText(values_) : "-" + tr("data not uploaded yet") + "-";
    // The label takes rich text, so characters such as "<" in the sentence must be escaped or they
    // would be read as markup.
    const QString rest = loaded_ && values_.used ? " " + out_rules::sentence(values_).toHtmlEscaped() : QString();
    // The three-argument arg fills the places in one pass, so a "%1" inside a text is not replaced
    // again.
    header_->setText(QStringLiteral("<span style=\"color:%1\">%2</span>%3").arg(colour, state.toHtmlEscaped(), rest));
}

void ControlRecord::mouseDoubleClickEvent(QMouseEvent* e) {
    QFrame::mouseDoubleClickEvent(e);
    beginEdit();
}

void ControlRecord::enterEvent(QEnterEvent* e) {
    QFrame::enterEvent(e);
    QPalette p = palette();
    // The tint is taken from the parent's colour, so entering the tile repeatedly doesn't darken
    // it further.
    p.setColor(QPalette::Window, parentWidget() ? parentWidget()->palette().color(QPalette::Window).darker(106)
                                                : p.color(QPalette::Window).darker(106));
    setPalette(p);
}

void ControlRecord::leaveEvent(QEvent* e) {
    QFrame::leaveEvent(e);
    setPalette(parentWidget() ? parentWidget()->palette() : QPalette());
}

YarloOutControls::YarloOutControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("yarloOutControls"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    for (int i = 0; i < out_rules::kTiles; ++i) {
        tiles_[std::size_t(i)] = new ControlRecord(i + 1, inner);
        // Tiles run left to right, then down: index 5, titled "6.", lands in row 2, column 1.
        grid->addWidget(tiles_[std::size_t(i)], i / 2, i % 2);
        connect(tiles_[std::size_t(i)], &ControlRecord::changed, this, &YarloOutControls::ValueChanged);
    }
    // The empty row below the last tiles takes the spare height, so the tiles stay together at the
    // top.
    grid->setRowStretch(out_rules::kTiles / 2, 1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

bool YarloOutControls::IsAllSaved() const {
    for (const ControlRecord* t : tiles_)
        if (t->inEditMode()) return false;
    return true;
}

// An index outside the tiles is ignored.
void YarloOutControls::UploadRecord(int i, const out_rules::ControlRecordValues& v) {
    if (i >= 0 && i < out_rules::kTiles) tiles_[std::size_t(i)]->upload(v);
}

// An index outside the tiles gives a default record. A tile in edit mode returns its last accepted
// rule, not the text in its editors, so IsAllSaved tells whether something is still pending.
out_rules::ControlRecordValues YarloOutControls::GetRecord(int i) const {
    return i >= 0 && i < out_rules::kTiles ? tiles_[std::size_t(i)]->values() : out_rules::ControlRecordValues{};
}
