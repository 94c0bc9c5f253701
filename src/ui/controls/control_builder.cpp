#include "ui/controls/control_builder.h"

#include "core/dataset/data_table.h"
#include "core/dataset/grid_defs.h"
#include "core/error_log.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/data_grid_view.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
// A tab page's caption, kept while the page is out of its tab control.
const char* kCaptionProperty = texts::kTabCaptionProperty;

// Kinds whose text is a caption (not a value).
bool isCaption(ControlKind k) {
    switch (k) {
    case ControlKind::TabPage:
    case ControlKind::GroupBox:
    case ControlKind::Label:
    case ControlKind::LinkLabel:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Button:
        return true;
    default:
        return false;
    }
}

bool isContainer(ControlKind k) {
    return k == ControlKind::Panel || k == ControlKind::GroupBox || k == ControlKind::TabPage;
}

// Kinds a label before them names (their accessible name and mnemonic target).
bool isLabelled(ControlKind k) {
    return k == ControlKind::TextBox || k == ControlKind::ComboBox || k == ControlKind::NumericUpDown;
}

// A tab page scrolls its own content, so the tab bar above it stays in place while the page is
// larger than its tab control. The page is the scroll area; its controls live in the area's widget.
QWidget* newTabPage(QWidget* parent) {
    auto* page = new QScrollArea(parent);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setFocusPolicy(Qt::NoFocus);  // Tab goes to the page's controls, not to the page itself
    auto* content = new QWidget;
    page->setWidget(content);
    // The tab control's pane shows through, as it does behind a plain page.
    content->setAutoFillBackground(false);
    page->viewport()->setAutoFillBackground(false);
    return page;
}

// Space or Enter on a focused link label clicks it, so the label's click handlers serve the
// keyboard as well.
class LinkLabelKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* label = static_cast<QWidget*>(watched);
        const QPointF at = QRectF(label->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
        return true;
    }
};

void giveLayout(QWidget* w, ChildLayout layout) {
    switch (layout) {
    case ChildLayout::VBox: {
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        l->setSpacing(4);
        break;
    }
    case ChildLayout::HBox: {
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        l->setSpacing(6);
        break;
    }
    case ChildLayout::Form: {
        auto* l = new QFormLayout(w);
        l->setRowWrapPolicy(QFormLayout::WrapLongRows);
        l->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        l->setContentsMargins(8, 8, 8, 8);
        break;
    }
    case ChildLayout::Absolute:
        break;
    }
}
} // namespace

void setTabPageCaption(QWidget* page, const QString& text) {
    if (!page) return;
    page->setProperty(kCaptionProperty, text);
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            const int i = tabs->indexOf(page);
            if (i >= 0) tabs->setTabText(i, text);
            return;
        }
    }
}

QWidget* tabPageContent(QWidget* page) {
    auto* area = qobject_cast<QScrollArea*>(page);
    return area && area->widget() ? area->widget() : page;
}

QTabWidget* tabControlOf(QWidget* page) {
    // A page sits in its tab control's stack, present or removed.
    QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

bool tabPagePresent(QWidget* page) {
    QTabWidget* tabs = tabControlOf(page);
    return tabs && tabs->indexOf(page) >= 0;
}

void setTabPagePresent(QWidget* page, bool present) {
    QTabWidget* tabs = tabControlOf(page);
    if (!tabs) return;
    QWidget* stack = page->parentWidget();
    const int i = tabs->indexOf(page);
    if (present && i < 0) {
        tabs->addTab(page, page->property(kCaptionProperty).toString());
    } else if (!present && i >= 0) {
        tabs->removeTab(i);
        if (page->parentWidget() != stack) page->setParent(stack); // stays findable by objectName
        page->setVisible(false);
    }
}

QList<QWidget*> tabPagesOf(QTabWidget* tabs) {
    QList<QWidget*> pages;
    auto* stack = tabs ? tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!stack) return pages;
    for (QWidget* w : stack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property(kCaptionProperty).isValid()) pages << w;
    return pages;
}

QWidget* tabPageByCaption(QTabWidget* tabs, const QString& caption) {
    if (!tabs) return nullptr;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) return tabs->widget(i);
    for (QWidget* page : tabPagesOf(tabs))
        if (page->property(kCaptionProperty).toString() == caption) return page;
    return nullptr;
}

ControlBuilder::ControlBuilder(QWidget* root, DataSet* dataSet) : root_(root), dataSet_(dataSet) {}

ControlBuilder::~ControlBuilder() = default;

void ControlBuilder::registerWidget(QWidget* widget) {
    if (widget && !widget->objectName().isEmpty()) remember(widget->objectName(), widget);
}

void ControlBuilder::remember(const QString& name, QWidget* widget) {
    widgets_.insert(name, widget);
    ++generation_;
    // A control that goes leaves the map (the guard ends the connection with the builder).
    QObject::connect(widget, &QObject::destroyed, &guard_, [this, name, widget] {
        auto it = widgets_.find(name);
        if (it != widgets_.end() && it.value() == widget) widgets_.erase(it);
        ++generation_;
    });
}

bool ControlBuilder::build(const ControlTable& table) {
    bool ok = true;
    const std::size_t first = built_.size();
    for (const ControlDesc& d : table.rows) {
        QWidget* parent = *d.parent ? widgets_.value(d.parent) : root_;
        if (parent && pages_.contains(parent)) parent = tabPageContent(parent);
        if (!parent) {
            ErrorToFile(QString("ControlBuilder: unknown parent \"%1\" of \"%2\"").arg(d.parent, d.name));
            ok = false;
            continue;
        }
        QWidget* w = create(d, parent);
        if (!w) {
            ok = false;
            continue;
        }
        w->setObjectName(d.name);
        remember(QString::fromUtf8(d.name), w);
        setCaption(w, d.kind, QString::fromUtf8(d.text));
        place(w, d, parent);
        // The caption remembers its English default, so the language files find it again.
        if (isCaption(d.kind) && *d.text) texts::putCaption(w, QString::fromUtf8(d.text), QString::fromUtf8(d.text));
        if (d.flags & StartHidden) w->setVisible(false);
        if (d.flags & StartDisabled) w->setEnabled(false);
        built_.push_back({w, table.section, &d});
    }
    applyKeptCaptions(first);
    captionIndexed_ = false;
    return ok;
}

QWidget* ControlBuilder::create(const ControlDesc& d, QWidget* parent) {
    QWidget* w = nullptr;
    switch (d.kind) {
    case ControlKind::Panel:
        w = new QFrame(parent);
        break;
    case ControlKind::GroupBox:
        w = new QGroupBox(parent);
        break;
    case ControlKind::TabPage:
        w = newTabPage(parent);
        pages_.insert(w);
        break;
    case ControlKind::Label:
        w = new QLabel(parent);
        break;
    case ControlKind::LinkLabel: {
        auto* l = new QLabel(parent);
        l->setCursor(Qt::PointingHandCursor);
        l->setFocusPolicy(Qt::StrongFocus);
        l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);  // clicked and focused on its text
        l->installEventFilter(new LinkLabelKeys(l));
        l->setStyleSheet("QLabel { color: rgb(0, 0, 255); text-decoration: underline; border: 1px solid transparent; }"
                         "QLabel:focus { border: 1px dotted rgb(0, 0, 255); }");
        w = l;
        break;
    }
    case ControlKind::TextBox: {
        auto* e = new QLineEdit(parent);
        if (d.flags & Password) e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    case ControlKind::ComboBox:
        w = new QComboBox(parent);
        break;
    case ControlKind::CheckBox:
        w = new QCheckBox(parent);
        break;
    case ControlKind::RadioButton:
        w = new QRadioButton(parent);
        break;
    case ControlKind::Button:
        w = new QPushButton(parent);
        break;
    case ControlKind::PictureBox: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        w = l;
        break;
    }
    case ControlKind::TabControl:
        w = new QTabWidget(parent);
        break;
    case ControlKind::Grid: {
        const GridDef* def = findGridDef(d.name);
        DataTable* table = def && dataSet_ ? dataSet_->table(def->table) : nullptr;
        if (!def || !table) {
            ErrorToFile(QString("ControlBuilder: no grid definition or table for \"%1\"").arg(d.name));
            return nullptr;
        }
        w = new DataGridView(*def, table, parent);
        break;
    }
    case ControlKind::TreeView: {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
        w = t;
        break;
    }
    case ControlKind::NumericUpDown:
        w = new QSpinBox(parent);
        break;
    case ControlKind::ProgressBar:
        w = new QProgressBar(parent);
        break;
    }
    if (isContainer(d.kind)) {
        giveLayout(tabPageContent(w), d.layout);
        if (QLayout* l = tabPageContent(w)->layout(); l && (d.flags & Top)) l->setAlignment(Qt::AlignTop);
    }
    return w;
}

void ControlBuilder::place(QWidget* w, const ControlDesc& d, QWidget* parent) {
    // A label names the input that follows it in the same container (assistive tools read the
    // label's text, also after a language change).
    QWidget* before = lastChild_.value(parent);
    lastChild_.insert(parent, w);
    if (auto* label = qobject_cast<QLabel*>(before); label && isLabelled(d.kind) && !label->buddy()) label->setBuddy(w);
    if (d.kind == ControlKind::TabPage) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            tabs->addTab(w, QString::fromUtf8(d.text));
            return;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(parent)) {
        // A button inside a text box (a password box's "Show") sits at the box's right end and
        // the text stops before it, so the button never covers what the box holds.
        auto* row = qobject_cast<QHBoxLayout*>(edit->layout());
        if (!row) {
            row = new QHBoxLayout(edit);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            row->addStretch(1);
        }
        row->addWidget(w);
        QMargins margins = edit->textMargins();
        margins.setRight(margins.right() + w->sizeHint().width());
        edit->setTextMargins(margins);
        return;
    }
    auto* layout = parent->layout();
    if (!layout) { // an Absolute container (or a widget without layout): the row's geometry
        if (!d.geometry.isNull()) w->setGeometry(d.geometry);
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        // Labels pair with the field that follows them; anything else spans the row.
        if (d.kind == ControlKind::Label && !pendingFormLabel_.contains(parent)) {
            pendingFormLabel_.insert(parent, w);
            return;
        }
        if (QWidget* label = pendingFormLabel_.take(parent)) {
            // Long captions wrap instead of pushing their field out of the window.
            if (auto* l = qobject_cast<QLabel*>(label)) l->setWordWrap(l->text().size() > 40);
            form->addRow(label, w);
        } else {
            form->addRow(w);
        }
        return;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box) return;
    box->addWidget(w, (d.flags & Stretch) ? 1 : 0);
    if (d.flags & Tail) box->addStretch(1);
}

void ControlBuilder::setCaption(QWidget* w, ControlKind kind, const QString& text) {
    switch (kind) {
    case ControlKind::TabPage:
        setTabPageCaption(w, text);
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case ControlKind::Label:
    case ControlKind::LinkLabel:
        if (!text.isEmpty() || !static_cast<QLabel*>(w)->pixmap().isNull()) static_cast<QLabel*>(w)->setText(text);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Button:
        static_cast<QAbstractButton*>(w)->setText(text);
        break;
    case ControlKind::TextBox:
        if (!text.isEmpty()) static_cast<QLineEdit*>(w)->setText(text);
        break;
    case ControlKind::ComboBox:
        if (!text.isEmpty()) {
            auto* c = static_cast<QComboBox*>(w);
            const int i = c->findText(text);
            if (i >= 0) c->setCurrentIndex(i);
        }
        break;
    default:
        break;
    }
}

void ControlBuilder::putCaptionOn(const Built& b, const QString& english, const QString& text) {
    if (auto* grid = qobject_cast<DataGridView*>(b.widget.data())) {
        for (int c = 0; c < grid->columns()->columnCount(); ++c)
            if (grid->def().columns[c].header == english) grid->columns()->setHeaderText(c, text);
        return;
    }
    // A control showing this English caption, as built or as a page captioned it since; one
    // whose text was set otherwise (a state, a device value) keeps it.
    if (!isCaption(b.desc->kind) || texts::captionEnglish(b.widget) != english) return;
    texts::putCaption(b.widget, english, text);
}

void ControlBuilder::applyCaption(CaptionSection section, const QString& english, const QString& text) {
    keptCaptions_[int(section)].insert(english, text);
    if (!captionLoad_) {
        for (const Built& b : built_)
            if (b.widget && b.section == section) putCaptionOn(b, english, text);
        return;
    }
    if (!captionIndexed_) {
        captionIndexed_ = true;
        captionIndex_.clear();
        for (std::size_t i = 0; i < built_.size(); ++i) {
            const Built& b = built_[i];
            if (!b.widget) continue;
            QHash<QString, QList<std::size_t>>& bySection = captionIndex_[int(b.section)];
            if (auto* grid = qobject_cast<DataGridView*>(b.widget.data())) {
                for (int c = 0; c < grid->columns()->columnCount(); ++c) {
                    QList<std::size_t>& at = bySection[grid->def().columns[c].header];
                    if (at.isEmpty() || at.last() != i) at.append(i);
                }
            } else if (isCaption(b.desc->kind)) {
                bySection[texts::captionEnglish(b.widget)].append(i);
            }
        }
    }
    const auto bySection = captionIndex_.constFind(int(section));
    if (bySection == captionIndex_.cend()) return;
    const auto at = bySection->constFind(english);
    if (at == bySection->cend()) return;
    for (std::size_t i : *at)
        if (built_[i].widget) putCaptionOn(built_[i], english, text);
}

void ControlBuilder::beginCaptionLoad() {
    captionLoad_ = true;
    captionIndexed_ = false;
}

void ControlBuilder::endCaptionLoad() {
    captionLoad_ = false;
    captionIndexed_ = false;
    captionIndex_.clear();
}

void ControlBuilder::applyKeptCaptions(std::size_t first) {
    if (keptCaptions_.isEmpty()) return;
    for (std::size_t i = first; i < built_.size(); ++i) {
        const Built& b = built_[i];
        const auto section = keptCaptions_.constFind(int(b.section));
        if (!b.widget || section == keptCaptions_.cend()) continue;
        if (auto* grid = qobject_cast<DataGridView*>(b.widget.data())) {
            for (int c = 0; c < grid->columns()->columnCount(); ++c) {
                const auto text = section->constFind(grid->def().columns[c].header);
                if (text != section->cend()) grid->columns()->setHeaderText(c, *text);
            }
            continue;
        }
        if (!isCaption(b.desc->kind)) continue;
        const QString english = texts::captionEnglish(b.widget);
        if (const auto text = section->constFind(english); text != section->cend()) texts::putCaption(b.widget, english, *text);
    }
}

void ControlBuilder::applyCaptions(const CaptionLookup& lookup) {
    for (const Built& b : built_) {
        if (!b.widget || b.desc->textIndex < 0) continue;
        const ControlKind k = b.desc->kind;
        if (k == ControlKind::TextBox || k == ControlKind::ComboBox) continue; // values, not captions
        QString text = lookup ? lookup(b.section, b.desc->textIndex) : QString();
        if (text.isEmpty()) text = QString::fromUtf8(b.desc->text);
        setCaption(b.widget, k, text);
    }
}

void ControlBuilder::wireChangeTracking(ChangeSink& sink) {
    for (const Built& b : built_) {
        QWidget* w = b.widget;
        if (!w || wired_.contains(w)) continue;
        wired_.insert(w);
        if (auto* grid = qobject_cast<DataGridView*>(w)) {
            if (!grid->def().tracked) continue;
            QObject::connect(grid, &DataGridView::cellValueChanged, grid,
                             [&sink, grid](int row, int column) { sink.CellValue_Changed(grid, row, column); });
            continue;
        }
        if (!(b.desc->flags & Tracked)) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QObject::connect(e, &QLineEdit::textChanged, e, [&sink, e] { sink.TextValue_Changed(e); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            QObject::connect(c, &QComboBox::currentTextChanged, c, [&sink, c] { sink.TextValue_Changed(c); });
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            QObject::connect(s, &QSpinBox::textChanged, s, [&sink, s] { sink.TextValue_Changed(s); });
        else if (auto* x = qobject_cast<QAbstractButton*>(w); x && x->isCheckable())
            QObject::connect(x, &QAbstractButton::toggled, x, [&sink, x] { sink.CheckValue_Changed(x); });
    }
}
