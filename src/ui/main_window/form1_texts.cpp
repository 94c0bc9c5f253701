/*
 * Hands every translated caption to the control builder and puts those of the main section on the
 * menu, tool-strip and status-strip items as well. The strip items are indexed by English default
 * caption. Between beginLoad and endLoad that index is built once, at the first main-section
 * caption; outside a load each such caption rebuilds it.
 */
#include "ui/main_window/form1_texts.h"

#include "ui/main_window/form1_build.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// applyCaption casts one enum to the other by number, so a section inserted in just one of them
// must stop the build.
static_assert(static_cast<int>(texts::Section::Voice) == static_cast<int>(CaptionSection::Voice) &&
                  static_cast<int>(texts::Section::Control) == static_cast<int>(CaptionSection::Control) &&
                  static_cast<int>(texts::Section::Zerkin) == static_cast<int>(CaptionSection::Zerkin) &&
                  static_cast<int>(texts::Section::Korvin) == static_cast<int>(CaptionSection::Korvin) &&
                  static_cast<int>(texts::Section::Quenta) == static_cast<int>(CaptionSection::Quenta),
              "caption sections follow the text sections");

namespace {
constexpr const char* kLastCaption = "appliedCaption";

// Replaces the text when the item still shows its default or the last text put there.
template <class T>
void recaption(T* item, const QString& english, const QString& text) {
    if (item->property(kDefaultTextProperty).toString() != english) return;
    const QVariant last = item->property(kLastCaption);
    // With default "Help" and last applied "Aide", only an item still reading "Aide" is changed;
    // before any caption was applied it must read "Help".
    if (item->text() != (last.isValid() ? last.toString() : english)) return;
    item->setText(text);
    item->setProperty(kLastCaption, text);
}
} // namespace

void OutlineTextSink::findItems() {
    items_.clear();
    itemsFound_ = true;
    auto keep = [this](QObject* item) {
        // Items without a default caption never enter the index. Several items may share one
        // caption, hence a list per key.
        const QVariant english = item->property(kDefaultTextProperty);
        if (english.isValid()) items_[english.toString()].append(item);
    };
    for (QObject* root : {static_cast<QObject*>(ui_.menuStrip1), static_cast<QObject*>(ui_.toolStrip1)}) {
        if (!root) continue;
        for (QAction* a : root->findChildren<QAction*>()) keep(a);
    }
    if (ui_.toolStrip1)
        for (QToolButton* b : ui_.toolStrip1->findChildren<QToolButton*>()) keep(b);
    if (ui_.statusStrip1) {
        for (QLabel* l : ui_.statusStrip1->findChildren<QLabel*>()) keep(l);
        for (QAction* a : ui_.statusStrip1->findChildren<QAction*>()) keep(a);
    }
}

void OutlineTextSink::beginLoad() {
    itemsFound_ = false;
    loading_ = true;
    if (ui_.builder) ui_.builder->beginCaptionLoad();
}

void OutlineTextSink::endLoad() {
    itemsFound_ = false;
    loading_ = false;
    // Dropping the index here keeps no entries for items that change before the next load.
    items_.clear();
    if (ui_.builder) ui_.builder->endCaptionLoad();
}

void OutlineTextSink::applyCaption(texts::Section section, const QString& english, const QString& text) {
    if (ui_.builder) ui_.builder->applyCaption(static_cast<CaptionSection>(section), english, text);
    if (section != texts::Section::Main) return;
    if (!itemsFound_ || !loading_) findItems();
    const auto found = items_.constFind(english);
    if (found == items_.cend()) return;
    // An item deleted since indexing reads as null; every cast then fails and it is passed over.
    for (const QPointer<QObject>& item : *found) {
        if (auto* a = qobject_cast<QAction*>(item.data())) recaption(a, english, text);
        else if (auto* b = qobject_cast<QToolButton*>(item.data())) recaption(b, english, text);
        else if (auto* l = qobject_cast<QLabel*>(item.data())) recaption(l, english, text);
    }
}
