#pragma once
// Every text a page shows to the user: the titles of its visible tabs, the captions of its visible
// labels, buttons, check and radio boxes and group boxes, the entries of its choice lists and the
// headers and choice entries of the visible columns of its grids. The walk selects each visible
// tab in turn (nested tab controls too), so texts on pages behind other tabs are seen as well.
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace form1test {

struct ShownText {
    QString control;  // objectName of the control (or of its nearest named parent)
    QString kind;     // "tab", "label", "button", "group", "choice", "header", "cell choice"
    QString text;
};

namespace detail {

inline QString nameOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
    return QStringLiteral("?");
}

// The nearest tab control above w (w itself excluded).
inline QTabWidget* tabsAbove(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
}

inline void collect(QWidget* root, std::vector<ShownText>& out) {
    auto add = [&](const QWidget* w, const char* kind, const QString& text) {
        if (!text.trimmed().isEmpty()) out.push_back({nameOf(w), QString::fromLatin1(kind), text});
    };
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        if (qobject_cast<QTabBar*>(w->parentWidget())) continue;  // the tab bar's scroll arrows
        if (qobject_cast<QToolBar*>(w->parentWidget()) || qobject_cast<QMenuBar*>(w->parentWidget())) continue;
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) add(t->widget(i), "tab", t->tabText(i));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(g, "group", g->title());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(b, "button", b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A link label shows the text of its link.
            const QString text = l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
                                     ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                     : l->text();
            if (l->pixmap().isNull()) add(l, "label", text);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) add(c, "choice", c->itemText(i));
        } else if (auto* grid = qobject_cast<DataGridView*>(w)) {
            GridColumnModel* m = grid->columns();
            for (int col = 0; col < m->columnCount(); ++col) {
                if (grid->isColumnHidden(col)) continue;
                add(grid, "header", m->headerText(col));
                for (const QString& item : m->items(col)) add(grid, "cell choice", item);
            }
        }
    }
}

inline void walk(QTabWidget* tabs, std::vector<ShownText>& out) {
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        collect(page, out);
        for (QTabWidget* inner : page->findChildren<QTabWidget*>())
            if (tabsAbove(inner) == tabs && inner->isVisible()) walk(inner, out);
    }
    tabs->setCurrentIndex(current);
}

// The visible items of a menu, its sub-menus' items too.
inline void collectMenu(const QWidget* owner, const QList<QAction*>& actions, std::vector<ShownText>& out) {
    for (QAction* a : actions) {
        if (!a->isVisible() || a->isSeparator()) continue;
        if (!a->text().trimmed().isEmpty())
            out.push_back({a->objectName().isEmpty() ? nameOf(owner) : a->objectName(), QStringLiteral("menu"), a->text()});
        if (a->menu()) collectMenu(a->menu(), a->menu()->actions(), out);
    }
}

} // namespace detail

// Everything a window shows: its title, the texts of its visible controls, the items of its menu
// bar and of the menus of its tool buttons, and the pages behind each visible tab.
inline std::vector<ShownText> shownWindowTexts(QWidget* window) {
    std::vector<ShownText> out;
    if (!window) return out;
    if (window->isWindow() && !window->windowTitle().isEmpty())
        out.push_back({detail::nameOf(window), QStringLiteral("title"), window->windowTitle()});
    detail::collect(window, out);
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        if (auto* bar = qobject_cast<QMenuBar*>(w)) detail::collectMenu(bar, bar->actions(), out);
        // A tool bar's items, those moved into its overflow menu too.
        if (auto* bar = qobject_cast<QToolBar*>(w)) {
            for (QAction* a : bar->actions()) {
                QWidget* item = bar->widgetForAction(a);
                if (!a->isVisible() || a->isSeparator() || !item) continue;
                if (auto* b = qobject_cast<QAbstractButton*>(item)) {
                    if (!b->text().trimmed().isEmpty()) out.push_back({detail::nameOf(b), QStringLiteral("button"), b->text()});
                    if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu()) detail::collectMenu(t, t->menu()->actions(), out);
                }
            }
        }
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu() && !qobject_cast<QToolBar*>(b->parentWidget()) &&
                                                     !qobject_cast<QMenuBar*>(b->parentWidget()))
            detail::collectMenu(b, b->menu()->actions(), out);
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (tabs && (w == window || !detail::tabsAbove(tabs) || !window->isAncestorOf(detail::tabsAbove(tabs))))
            detail::walk(tabs, out);
    }
    return out;
}

// The texts shown on the pages of a tab control (its own tab titles included).
inline std::vector<ShownText> shownTexts(QTabWidget* tabs) {
    std::vector<ShownText> out;
    if (!tabs) return out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) out.push_back({detail::nameOf(tabs->widget(i)), QStringLiteral("tab"), tabs->tabText(i)});
    detail::walk(tabs, out);
    return out;
}

} // namespace form1test
