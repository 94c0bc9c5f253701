#include "outline_dump.h"

#include "core/dataset/data_table.h"
#include "ui/controls/data_grid_view.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QStatusBar>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

namespace {

QString indent(int depth) { return QString(depth * 2, ' '); }

// The nearest named container of a control: a tab page's scroll viewport and content are skipped.
QString containerName(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) return p->objectName();
    return QString();
}

void dumpWidget(QWidget* w, int depth, QTextStream& out);

void dumpTabs(QTabWidget* tabs, int depth, QTextStream& out) {
    out << indent(depth) << "[" << tabs->objectName() << "]" << (tabs->isHidden() ? " hidden" : "") << "\n";
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        out << indent(depth + 1) << "\"" << tabs->tabText(i) << "\" (" << page->objectName() << ")\n";
        dumpWidget(page, depth + 2, out);
    }
}

void dumpWidget(QWidget* w, int depth, QTextStream& out) {
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            dumpTabs(tabs, depth, out);
        } else if (auto* grid = qobject_cast<DataGridView*>(child)) {
            out << indent(depth) << "grid " << grid->objectName() << " -> " << grid->def().table
                << (grid->isHidden() ? " hidden" : "") << "\n";
        } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
            out << indent(depth) << "group \"" << group->title() << "\" (" << group->objectName() << ")\n";
            dumpWidget(group, depth + 1, out);
        } else {
            dumpWidget(child, depth, out);
        }
    }
}

void dumpMenu(const QList<QAction*>& actions, int depth, QTextStream& out) {
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            out << indent(depth) << "-" << (a->isVisible() ? "" : " hidden") << "\n";
            continue;
        }
        out << indent(depth) << "\"" << a->text() << "\" (" << a->objectName() << ")" << (a->isVisible() ? "" : " hidden")
            << (a->isCheckable() ? " checkable" : "") << (a->isChecked() ? " checked" : "") << "\n";
        if (a->menu()) dumpMenu(a->menu()->actions(), depth + 1, out);
    }
}

const char* kindName(GridColumnKind k) {
    switch (k) {
    case GridColumnKind::Text: return "text";
    case GridColumnKind::Choice: return "choice";
    case GridColumnKind::Check: return "check";
    case GridColumnKind::Button: return "button";
    }
    return "?";
}

const char* typeName(ColumnType t) {
    switch (t) {
    case ColumnType::Text: return "text";
    case ColumnType::YesNo: return "yes/no";
    case ColumnType::Integer: return "integer";
    }
    return "?";
}

} // namespace

QString dumpOutline(QMainWindow& window, const Form1Ui& ui) {
    QString text;
    QTextStream out(&text);
    out << "window " << window.size().width() << "x" << window.size().height() << "\n";
    out << "tab controls\n";
    dumpWidget(window.centralWidget(), 1, out);
    out << "menu strip (" << ui.menuStrip1->objectName() << ")\n";
    dumpMenu(ui.menuStrip1->actions(), 1, out);
    out << "tool strip (" << ui.toolStrip1->objectName() << ")" << (ui.toolStrip1->isHidden() ? " hidden" : "") << "\n";
    for (QAction* a : ui.toolStrip1->actions()) {
        QWidget* w = ui.toolStrip1->widgetForAction(a);
        const QString name = a->objectName().isEmpty() && w ? w->objectName() : a->objectName();
        const QString caption = w && qobject_cast<QToolButton*>(w) ? static_cast<QToolButton*>(w)->text() : a->text();
        out << indent(1) << (a->isSeparator() ? QString("-") : "\"" + caption + "\"") << " (" << name << ")"
            << (a->isVisible() ? "" : " hidden") << "\n";
    }
    dumpMenu(ui.toolDropDown->menu()->actions(), 2, out);
    out << "status strip (" << ui.statusStrip1->objectName() << ")\n";
    for (QObject* o : ui.statusStrip1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* w = static_cast<QWidget*>(o);
        if (w->objectName().isEmpty()) continue;
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
        if (auto* b = qobject_cast<QToolButton*>(w)) caption = b->text();
        out << indent(1) << "\"" << caption << "\" (" << w->objectName() << ")\n";
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu()) dumpMenu(b->menu()->actions(), 2, out);
    }
    out << "timers\n";
    for (QTimer* t : ui.timers())
        out << indent(1) << t->objectName() << " " << t->interval() << " ms" << (t->isSingleShot() ? " one-shot" : "")
            << (t->isActive() ? " running" : "") << "\n";
    return text;
}

QString dumpDataSet(const Form1Ui& ui) {
    QString text;
    QTextStream out(&text);
    out << "data set " << ui.NewDataSet->dataSetName() << ", " << ui.NewDataSet->tables().size() << " tables\n";
    for (const DataTable* t : ui.NewDataSet->tables()) {
        out << "table " << t->tableName() << " (" << t->columnCount() << " columns)\n";
        for (int c = 0; c < t->columnCount(); ++c)
            out << indent(1) << c << " \"" << t->columns()[c].name << "\" " << typeName(t->columns()[c].type) << "\n";
    }
    out << ui.grids.size() << " grids\n";
    for (const DataGridView* g : ui.grids) {
        const GridColumnModel* m = g->columns();
        out << "grid " << g->objectName() << " -> " << g->table()->tableName() << " on " << containerName(g)
            << " (" << m->columnCount() << " columns)" << (g->isHidden() ? " hidden" : "")
            << (g->def().tracked ? " tracked" : "") << (g->def().enter ? " enter" : "") << "\n";
        for (int c = 0; c < m->columnCount(); ++c) {
            const int tc = m->tableColumn(c);
            out << indent(1) << c << " \"" << m->headerText(c) << "\" = "
                << (tc < 0 ? QString("(unbound)") : "\"" + g->table()->columns()[tc].name + "\"") << " "
                << kindName(m->kind(c)) << (m->columnReadOnly(c) ? " read-only" : "")
                << (g->isColumnHidden(c) ? " hidden" : "") << "\n";
        }
    }
    return text;
}

bool matchesGolden(const QString& text, const QString& goldenName) {
    QFile golden(QString(TARVIK_SOURCE_DIR) + "/tests/ui/main_window/" + goldenName);
    QString expected;
    if (golden.open(QIODevice::ReadOnly | QIODevice::Text)) expected = QString::fromUtf8(golden.readAll());
    if (expected == text) return true;
    QFile actual(goldenName + ".actual");
    if (actual.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) actual.write(text.toUtf8());
    return false;
}
