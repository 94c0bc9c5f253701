/*
 * Draws the diagnostic objects held by a DiagnosticCenter and keeps the list of such windows, one
 * tab page each. Answers enter through handOver, which passes the frame to the center of each
 * matching window; the center calls back through its ports, and redraw then copies its tree,
 * titles, section geometry and view rows into Qt widgets. Clicks travel the other way, from tree
 * items and row buttons to the center by index. Widgets are created when first needed and reused
 * by position, so a changed tree version has to discard the panels before they are drawn again.
 */
#include "features/diagnostics/ui/diag_window.h"

#include "core/error_log.h"
#include "texts/text_tables.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace diag {

namespace {

constexpr int kTreeWidth = 200;
constexpr int kLabelHeight = 17;

QString colourSheet(DColour c) {
    switch (c) {
    case DColour::Green: return QStringLiteral("color: green;");
    case DColour::IndianRed: return QStringLiteral("color: indianred;");
    case DColour::Blue: return QStringLiteral("color: blue;");
    case DColour::Neutral: break;
    }
    return QStringLiteral("color: #696969;");
}

// The vertical centring is added to whatever alignment is passed, so a caller that wants text at
// the top has to set the alignment again afterwards.
void showCell(QLabel* label, const DCell& cell, const QRect& at, Qt::Alignment align) {
    label->setText(cell.text);
    label->setStyleSheet(colourSheet(cell.colour));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(at);
    label->show();
}

// Plain text format keeps Qt from guessing at rich text, so a text containing angle brackets is
// shown literally.
QLabel* label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// The three ports that concern the window itself are overwritten here, whatever the caller put in
// them; the others reach the center as given.
DiagnosticWindow::DiagnosticWindow(int deviceType, int connection, QTabWidget* tabs, usb::TimerFactory& timers,
                                   DiagnosticCenter::Ports ports)
    : tabs_(tabs) {
    setObjectName(QStringLiteral("DiagnosticCenter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeList"));
    tree_->setFixedWidth(kTreeWidth);
    tree_->header()->hide();
    layout->addWidget(tree_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::Box);
    auto* holder = new QWidget;
    sec1_ = new QWidget(holder);
    sec1_->setObjectName(QStringLiteral("Sec1"));
    sec1_->hide();
    welcome_ = label(holder);
    welcome_->setObjectName(QStringLiteral("welcome"));
    welcome_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(holder);
    layout->addWidget(scroll_, 1);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { onSelect(item); });

    ports.changed = [this] { redraw(); };
    ports.tabSelected = [this] { return tabSelected(); };
    ports.selectTab = [this] { selectTab(); };
    center_ = std::make_unique<DiagnosticCenter>(deviceType, connection, timers, std::move(ports));
    // Installed last because eventFilter dereferences center_, which has to exist before a resize
    // can arrive.
    scroll_->viewport()->installEventFilter(this);
}

DiagnosticWindow::~DiagnosticWindow() {
    center_.reset();  // its timers stop before the widgets go
}

// Does nothing when the page is already in the wanted state, so repeated calls add no second tab.
// Removing a tab does not delete its page: the window keeps its center and widgets and can be
// added again.
void DiagnosticWindow::setShown(bool shown) {
    if (!tabs_) return;
    const int at = tabs_->indexOf(this);
    if (shown && at < 0) tabs_->addTab(this, texts::translate("Diagnostic Management"));
    if (!shown && at >= 0) tabs_->removeTab(at);
}

// Being the current page is not enough: isVisible also rules out a tab widget that is itself
// hidden or minimised away with a hidden parent.
bool DiagnosticWindow::tabSelected() const { return tabs_ && tabs_->currentWidget() == this && isVisible(); }

void DiagnosticWindow::selectTab() {
    setShown(true);
    if (tabs_) tabs_->setCurrentWidget(this);
}

bool DiagnosticWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // Widths under 200 are laid out as 200 and scroll instead. Comparing with the stored width
        // skips the work for resizes that change only the height; a real change goes through the
        // center when something is selected, else straight to redraw.
        const int width = std::max(200, scroll_->viewport()->width());
        if (width != center_->sectionPanelWidth()) {
            center_->setSectionPanelWidth(width);
            if (center_->selected) center_->RefreshDiagnosticView();
            else redraw();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the items from TreeList and drops the panels. Clearing, filling and resetting the
// current item can emit currentItemChanged, so drawing_ is held meanwhile to keep onSelect from
// taking these for a user's choice.
void DiagnosticWindow::rebuildTree() {
    drawing_ = true;
    tree_->clear();
    for (std::size_t r = 0; r < center_->TreeList.size(); ++r) {
        const DiagTreeRoot& root = center_->TreeList[r];
        auto* item = new QTreeWidgetItem(tree_, QStringList(root.text));
        item->setData(0, Qt::UserRole, int(r));
        // Each item carries its root index in UserRole and its child index in the next role; -1
        // marks the root itself. The second child of the first root thus holds 0 and 1.
        item->setData(0, Qt::UserRole + 1, -1);
        for (std::size_t c = 0; c < root.children.size(); ++c) {
            auto* child = new QTreeWidgetItem(item, QStringList(root.children[c]));
            child->setData(0, Qt::UserRole, int(r));
            child->setData(0, Qt::UserRole + 1, int(c));
        }
    }
    tree_->expandAll();
    tree_->setCurrentItem(nullptr);
    drawing_ = false;
    for (PanelWidgets& p : panels_) {
        if (!p.panel) continue;
        p.panel->hide();
        p.panel->deleteLater();  // a button of it may be the one being clicked
    }
    // Panels are matched to sections by index alone, so keeping them would put the old objects'
    // widgets under the new ones. The labels and buttons are children of their panel and go with
    // it.
    panels_.clear();
    shownTree_ = center_->treeVersion;
}

void DiagnosticWindow::onSelect(QTreeWidgetItem* item) {
    if (drawing_ || !item) return;
    // Qt does not support exceptions passing through its signal delivery, so they are logged here
    // and stop.
    try {
        center_->TreeList_BeforeSelect();
        center_->TreeList_AfterSelect(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("TreeList_AfterSelect: ") + e.what());
    }
}

// The tree comes first because rebuildTree empties panels_, which the end of this method resizes
// and fills again.
void DiagnosticWindow::redraw() {
    if (shownTree_ != center_->treeVersion) rebuildTree();
    const int width = center_->sectionPanelWidth();
    QWidget* holder = scroll_->widget();
    welcome_->setText(center_->welcomeText);
    welcome_->setVisible(center_->welcomeVisible);
    sec1_->setVisible(!center_->welcomeVisible);
    sec1_->setGeometry(0, 0, width, std::max(1, center_->sectionPanelHeight));
    const int viewportHeight = scroll_->viewport()->height();
    welcome_->setGeometry(0, 0, width, std::max(200, viewportHeight));
    // The scroll area does not resize its widget by itself, so the holder's size decides how far
    // it scrolls. The lower bounds keep an empty section panel from having zero height.
    holder->resize(width, center_->welcomeVisible ? std::max(200, viewportHeight)
                                                  : std::max(1, center_->sectionPanelHeight));

    // Title labels are only ever added; when the list gets shorter, the loop below hides the
    // surplus for later reuse.
    while (titles_.size() < center_->TitlesArray.size()) {
        QLabel* t = label(sec1_);
        QFont f(QStringLiteral("Arial"), 14);
        f.setUnderline(true);
        t->setFont(f);
        titles_.push_back(t);
    }
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const bool has = i < center_->TitlesArray.size() && center_->TitlesArray[i].geometry.Visible;
        titles_[i]->setVisible(has);
        if (!has) continue;
        const PanelGeometry& g = center_->TitlesArray[i].geometry;
        titles_[i]->setText(center_->TitlesArray[i].text);
        titles_[i]->setGeometry(g.X, g.Y, g.Width, g.Height);
    }
    panels_.resize(center_->SectionsArray.size());
    for (std::size_t i = 0; i < panels_.size(); ++i) drawPanel(i);
}

// Brings one section's widgets in line with its view. A hidden panel or a section without a view
// returns early, leaving the inner widgets as they were.
void DiagnosticWindow::drawPanel(std::size_t index) {
    DCodeManagement& o = *center_->SectionsArray[index];
    PanelWidgets& pw = panels_[index];
    if (!pw.panel) {
        pw.panel = new QWidget(sec1_);
        pw.panel->setObjectName(QStringLiteral("ParameterWindow_panel_%1").arg(o.Code, 0, 16));
    }
    const PanelGeometry& g = o.ParameterWindow_panel;
    pw.panel->setVisible(g.Visible);
    if (!g.Visible) return;
    pw.panel->setGeometry(g.X, g.Y, g.Width, g.Height);
    DParamView* v = o.ParamArray.get();
    if (!v) return;
    const int w = g.Width;

    auto rowWidgets = [&](std::size_t r) -> RowWidgets& {
        while (pw.rows.size() <= r) pw.rows.emplace_back();
        return pw.rows[r];
    };
    // Returns the row's button, creating and connecting it once. The handler captures indexes, not
    // the section or its view, and looks them up at the click, since the center may have replaced
    // them by then.
    auto button = [&](RowWidgets& rw, std::size_t r) {
        if (rw.button) return rw.button;
        rw.button = new QPushButton(pw.panel);
        rw.button->setFont(QFont(QStringLiteral("Arial"), 9));
        const int row = int(r);
        connect(rw.button, &QPushButton::clicked, this, [this, index, row] {
            try {
                if (center_->SectionsArray.size() <= index) return;
                // The view's type decides the action: an output state list needs the row to know
                // which output was clicked, while other views act on the section as a whole.
                if (dynamic_cast<DOutputStateListObj*>(center_->SectionsArray[index]->ParamArray.get()))
                    center_->outputButton_Click(int(index), row);
                else center_->methodButton_Click(int(index));
            } catch (const std::exception& e) {
                ErrorToFile(QStringLiteral("Diagnostic - button_Click: ") + e.what());
            }
        });
        return rw.button;
    };

    if (v->oneRow()) {
        RowWidgets& rw = rowWidgets(0);
        const DRow& row = v->rows[0];
        if (!rw.name) rw.name = label(pw.panel);
        if (rw.cells.empty()) rw.cells.push_back(label(pw.panel));
        // The row is split by thirds: with w = 300 the name takes 0 to 100, the value starts at
        // 106 and is 100 wide, and the button starts at 206 and is 60 wide.
        showCell(rw.name, {row.name, DColour::Neutral}, {0, 3, w / 3, kLabelHeight}, Qt::AlignRight);
        showCell(rw.cells[0], row.cells[0], {w / 3 + 6, 3, w / 3, kLabelHeight}, Qt::AlignLeft);
        // The second condition matters once a button exists: it must still be updated in order to
        // be hidden.
        if (row.button.visible || rw.button) {
            QPushButton* b = button(rw, 0);
            b->setText(row.button.text);
            b->setEnabled(row.button.enabled);
            b->setVisible(row.button.visible);
            b->setGeometry(2 * w / 3 + 6, 1, w / 5, 20);
        }
        return;
    }

    int y = 0;
    if (!pw.title) pw.title = label(pw.panel);
    pw.title->setVisible(!v->title.text.isEmpty());
    if (!v->title.text.isEmpty()) {
        showCell(pw.title, v->title, {0, y, w, kLabelHeight}, Qt::AlignLeft);
        QFont f = pw.title->font();
        f.setBold(true);
        pw.title->setFont(f);
        y += kListRowPitch;
    }
    // Names and buttons are looked for in hidden rows too, so columns do not shift when a row's
    // visibility changes.
    const bool named = std::any_of(v->rows.begin(), v->rows.end(), [](const DRow& r) { return !r.name.isEmpty(); });
    const bool buttons = std::any_of(v->rows.begin(), v->rows.end(), [](const DRow& r) { return r.button.visible; });
    std::size_t cellCount = v->headers.size();
    for (const DRow& r : v->rows) cellCount = std::max(cellCount, r.cells.size());
    // With w = 400, named rows, two cells and a button there are 4 columns of 100: name at 0,
    // cells at 100 and 200, button at 300. The minimum of 1 avoids dividing by zero for a view
    // with no rows or headers.
    const int columns = std::max(1, int(cellCount) + (named ? 1 : 0) + (buttons ? 1 : 0));
    const int colW = w / columns;
    const int first = named ? colW : 0;
    while (pw.headers.size() < v->headers.size()) pw.headers.push_back(label(pw.panel));
    for (std::size_t i = 0; i < pw.headers.size(); ++i) {
        const bool has = i < v->headers.size();
        pw.headers[i]->setVisible(has);
        if (!has) continue;
        showCell(pw.headers[i], {v->headers[i], DColour::Neutral}, {first + int(i) * colW, y, colW, kLabelHeight}, Qt::AlignLeft);
        QFont f = pw.headers[i]->font();
        f.setBold(true);
        pw.headers[i]->setFont(f);
    }
    if (!v->headers.empty()) y += kListRowPitch;
    const bool troubles = dynamic_cast<DParamTroublesList*>(v) != nullptr;
    // Runs over the longer of the two lists, so widgets left from an earlier, longer answer are
    // visited and hidden.
    for (std::size_t r = 0; r < std::max(v->rows.size(), pw.rows.size()); ++r) {
        RowWidgets& rw = rowWidgets(r);
        const bool has = r < v->rows.size() && v->rows[r].visible;
        if (rw.name) rw.name->setVisible(has && named);
        for (QLabel* c : rw.cells) c->setVisible(has);
        if (rw.button) rw.button->setVisible(has && r < v->rows.size() && v->rows[r].button.visible);
        // A hidden row leaves y unchanged, so the rows below close up.
        if (!has) continue;
        const DRow& row = v->rows[r];
        // A trouble row has one line pitch of space beyond its text: 3 lines give 14 * 3 + 14 = 56
        // pixels.
        const int h = troubles ? kTroubleLinePitch * row.lines + kTroubleLinePitch : kLabelHeight;
        if (named) {
            if (!rw.name) rw.name = label(pw.panel);
            showCell(rw.name, {row.name, DColour::Neutral}, {0, y, colW, kLabelHeight}, Qt::AlignLeft);
            rw.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        while (rw.cells.size() < row.cells.size()) rw.cells.push_back(label(pw.panel));
        for (std::size_t c = 0; c < rw.cells.size(); ++c) {
            rw.cells[c]->setVisible(c < row.cells.size());
            if (c >= row.cells.size()) continue;
            const int cellW = troubles ? w - first : colW;
            showCell(rw.cells[c], row.cells[c], {first + int(c) * colW, y, cellW, h}, Qt::AlignLeft);
            if (troubles) rw.cells[c]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        if (row.button.visible) {
            QPushButton* b = button(rw, r);
            b->setText(row.button.text);
            b->setEnabled(row.button.enabled);
            // Placed by the widest row's cell count rather than this row's, so the buttons line up
            // in one column.
            b->setGeometry(first + int(cellCount) * colW, y - 2, colW - 4, 20);
            b->show();
        }
        y += troubles ? h : kListRowPitch;
    }
}

// ---- the list of windows

DiagnosticWindows::DiagnosticWindows(Parts parts) : parts_(std::move(parts)) {}

DiagnosticWindows::~DiagnosticWindows() {
    // The list holds QPointers, so a window already deleted by its Qt parent reads as null, and
    // deleting null does nothing.
    for (QPointer<DiagnosticWindow>& w : DiagnosticList) delete w.data();
}

DiagnosticWindow* DiagnosticWindows::find(int deviceCode, int connection) const {
    for (const auto& w : DiagnosticList)
        if (w && w->center().DeviceTipas() == deviceCode && w->center().ConnectionId() == connection) return w.data();
    return nullptr;
}

// Gives the frame to each window of this device and connection. If there is none, a window is
// opened for device code 14 alone, provided tabs and timers exist; otherwise the result is false
// and the frame is left to the caller.
bool DiagnosticWindows::handOver(std::span<const std::uint8_t> frame, int connection, std::uint8_t deviceCode) {
    bool taken = false;
    for (const auto& w : DiagnosticList) {
        if (!w || w->center().DeviceTipas() != deviceCode || w->center().ConnectionId() != connection) continue;
        w->center().DiagnosticParser(frame);
        taken = true;
    }
    if (taken || deviceCode != 14 || !parts_.tabs || !parts_.timers) return taken;
    DiagnosticCenter::Ports p;
    // The callables are copied with the connection bound, so the center need not know about
    // parts_. An unset one yields a fixed fallback: Failed here, 1 and 1040 below.
    p.send = [send = parts_.send, connection](DiagReqType_e t, std::uint32_t c, std::span<const RequestArg> a) {
        return send ? send(connection, t, c, a) : SendResult::Failed;
    };
    p.connState = [f = parts_.connState, connection] { return f ? f(connection) : 1; };
    p.unicodeBase = [f = parts_.unicodeBase, connection] { return f ? f(connection) : 1040; };
    p.openFlag = parts_.openFlag;
    p.failure = parts_.failure;
    auto* w = new DiagnosticWindow(deviceCode, connection, parts_.tabs, *parts_.timers, p);
    DiagnosticList.push_back(w);
    // Adds the tab without making it current, then the frame that caused the window to open is
    // parsed like a later one.
    w->setShown(true);
    w->center().DiagnosticParser(frame);
    return true;
}

// Leaves only the matching windows in the tab bar and takes the others out without deleting them.
// It opens nothing when no window matches.
void DiagnosticWindows::ShowDiagnosticWindow(int deviceCode, int connection) {
    for (const auto& w : DiagnosticList)
        if (w) w->setShown(w->center().DeviceTipas() == deviceCode && w->center().ConnectionId() == connection);
}

} // namespace diag
