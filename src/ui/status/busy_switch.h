#pragma once
// The busy switch over a set of widgets: disabled while a transfer runs, enabled again after.
// A tab control is disabled as setEnabled(false) disables it (greyed, no input, isEnabled()
// false for it and for every widget that can be seen or reached), but its pages not shown
// (and those of the tab controls on its shown page) are left out of the walk: a switch then
// costs the widgets shown, not every page's. A page that comes to be shown while busy is
// disabled at that moment; enabling restores every widget as setEnabled(true) would.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QTabWidget;

class BusySwitch {
public:
    BusySwitch() = default;
    BusySwitch(const BusySwitch&) = delete;
    BusySwitch& operator=(const BusySwitch&) = delete;
    ~BusySwitch();

    // idle = false disables every widget of the set, idle = true enables them again.
    void set(const std::vector<QPointer<QWidget>>& widgets, bool idle);

private:
    void disableTabs(QTabWidget* tabs);
    void watchTabs(QTabWidget* tabs);
    void pageShown(QTabWidget* tabs);
    void release();

    std::vector<QMetaObject::Connection> watches_;
    std::vector<QPointer<QWidget>> shownWhileBusy_;  // pages disabled when they came to be shown
};
