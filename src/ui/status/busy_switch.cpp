#include "ui/status/busy_switch.h"

#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The tab controls whose shown page is walked: the control itself and every tab control on
// its shown page that no page left out lies between. Their pages not shown go to `unshown`.
void collectUnshown(QTabWidget* tabs, QSet<QWidget*>& unshown, std::vector<QTabWidget*>& walked) {
    auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!stack) return;
    walked.push_back(tabs);
    QWidget* current = stack->currentWidget();
    // Every page the stack holds, present in the tab row or removed from it.
    for (QObject* child : stack->children()) {
        auto* page = qobject_cast<QWidget*>(child);
        if (page && page != current && !page->testAttribute(Qt::WA_Disabled)) unshown.insert(page);
    }
    if (!current) return;
    // Outer tab controls come before the ones inside them.
    for (QTabWidget* inner : current->findChildren<QTabWidget*>()) {
        bool reached = true;
        for (QWidget* p = inner->parentWidget(); p && p != current; p = p->parentWidget())
            if (unshown.contains(p)) {
                reached = false;
                break;
            }
        if (reached) collectUnshown(inner, unshown, walked);
    }
}

} // namespace

BusySwitch::~BusySwitch() { release(); }

void BusySwitch::set(const std::vector<QPointer<QWidget>>& widgets, bool idle) {
    if (!idle) {
        for (const auto& w : widgets) {
            if (!w) continue;
            if (auto* tabs = qobject_cast<QTabWidget*>(w.data())) disableTabs(tabs);
            else w->setEnabled(false);
        }
        return;
    }
    // A page disabled when it came to be shown drops its own flag first (its tab control is still
    // disabled, so nothing changes yet); enabling the tab control then reaches it like any other.
    for (const auto& page : shownWhileBusy_)
        if (page) page->setEnabled(true);
    release();
    for (const auto& w : widgets)
        if (w) w->setEnabled(true);
}

void BusySwitch::disableTabs(QTabWidget* tabs) {
    if (tabs->testAttribute(Qt::WA_Disabled)) {
        tabs->setEnabled(false);  // already disabled (busy already, or by a parent)
        return;
    }
    QSet<QWidget*> unshown;
    std::vector<QTabWidget*> walked;
    collectUnshown(tabs, unshown, walked);
    // setEnabled(false) passes over children that are disabled already: the pages not shown are
    // marked so for the walk only, and keep their own state.
    for (QWidget* page : unshown) page->setAttribute(Qt::WA_Disabled, true);
    tabs->setEnabled(false);
    for (QWidget* page : unshown) page->setAttribute(Qt::WA_Disabled, false);
    for (QTabWidget* t : walked) watchTabs(t);
}

void BusySwitch::watchTabs(QTabWidget* tabs) {
    watches_.push_back(QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, tabs] { pageShown(tabs); }));
}

void BusySwitch::pageShown(QTabWidget* tabs) {
    // A page left out of the walk comes to be shown: it is disabled now, as its tab control is.
    QWidget* page = tabs->currentWidget();
    if (!page || page->testAttribute(Qt::WA_Disabled) || !page->parentWidget() || page->parentWidget()->isEnabled())
        return;
    page->setEnabled(false);
    shownWhileBusy_.emplace_back(page);
}

void BusySwitch::release() {
    for (const auto& c : watches_) QObject::disconnect(c);
    watches_.clear();
    shownWhileBusy_.clear();
}
