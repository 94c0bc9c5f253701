/*
 * Remembers tab pages and widget visibility before a model page changes them, and puts them back
 * in restore(), which also empties both lists for the next round.
 */
#include "pages/legacy/ui/borrowed_tabs.h"

#include "ui/controls/control_builder.h"

void BorrowedTabs::keep(QTabWidget* tabs) {
    if (!tabs || kept()) return;
    QList<QTabWidget*> all = tabs->findChildren<QTabWidget*>();
    all.prepend(tabs);
    for (QTabWidget* t : all) {
        TabSet set{t, {}};
        for (int i = 0; i < t->count(); ++i) set.pages.emplace_back(t->widget(i), t->tabText(i));
        sets_.push_back(std::move(set));
    }
}

void BorrowedTabs::hide(QWidget* w) {
    if (!w || w->isHidden()) return;
    visibility_.emplace_back(w, true);
    w->setVisible(false);
}

void BorrowedTabs::show(QWidget* w) {
    if (!w || !w->isHidden()) return;
    visibility_.emplace_back(w, false);
    w->setVisible(true);
}

void BorrowedTabs::restore() {
    for (const TabSet& set : sets_) {
        if (!set.tabs) continue;
        // Taking out the present pages first lets addTab rebuild the kept order from an empty
        // control.
        for (QWidget* page : tabPagesOf(set.tabs)) setTabPagePresent(page, false);
        for (const auto& [page, caption] : set.pages)
            if (page) set.tabs->addTab(page, caption);
    }
    sets_.clear();
    // Newest first, so a widget hidden and then shown ends in its earliest state.
    for (auto it = visibility_.rbegin(); it != visibility_.rend(); ++it)
        if (it->first) it->first->setVisible(it->second);
    visibility_.clear();
}
