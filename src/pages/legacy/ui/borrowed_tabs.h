#pragma once
// What a model page changes on tab pages it borrows from another family, undone when the page is
// left: the tab pages of a tab control and of every tab control inside it (order and captions),
// and the widgets it hid or showed.
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <utility>
#include <vector>

class BorrowedTabs {
public:
    // Keeps the present tab pages of `tabs` and of the tab controls inside it; once until restore.
    void keep(QTabWidget* tabs);
    bool kept() const { return !sets_.empty(); }
    // Hides the widget, or shows it, until restore.
    void hide(QWidget* w);
    void show(QWidget* w);
    // The tab pages as kept, then the widgets as they were.
    void restore();

private:
    struct TabSet {
        QPointer<QTabWidget> tabs;
        std::vector<std::pair<QPointer<QWidget>, QString>> pages;
    };
    std::vector<TabSet> sets_;
    std::vector<std::pair<QPointer<QWidget>, bool>> visibility_;
};
