#include "ui/main_window/form1_texts.h"

#include "ui/main_window/form1_build.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

static_assert(static_cast<int>(texts::Section::Korvin) == static_cast<int>(CaptionSection::Korvin) &&
                  static_cast<int>(texts::Section::Quenta) == static_cast<int>(CaptionSection::Quenta),
              "caption sections follow the text sections");

namespace {
constexpr const char* kLastCaption = "appliedCaption";

// Replaces the text when the item still shows its default or the last text put there.
template <class T>
void recaption(T* item, const QString& english, const QString& text) {
    if (item->property(kDefaultTextProperty).toString() != english) return;
    const QVariant last = item->property(kLastCaption);
    if (item->text() != (last.isValid() ? last.toString() : english)) return;
    item->setText(text);
    item->setProperty(kLastCaption, text);
}
} // namespace

void OutlineTextSink::applyCaption(texts::Section section, const QString& english, const QString& text) {
    if (ui_.builder) ui_.builder->applyCaption(static_cast<CaptionSection>(section), english, text);
    if (section != texts::Section::Main) return;
    for (QObject* root : {static_cast<QObject*>(ui_.menuStrip1), static_cast<QObject*>(ui_.toolStrip1)}) {
        if (!root) continue;
        for (QAction* a : root->findChildren<QAction*>()) recaption(a, english, text);
    }
    if (ui_.toolStrip1)
        for (QToolButton* b : ui_.toolStrip1->findChildren<QToolButton*>()) recaption(b, english, text);
    if (ui_.statusStrip1) {
        for (QLabel* l : ui_.statusStrip1->findChildren<QLabel*>()) recaption(l, english, text);
        for (QAction* a : ui_.statusStrip1->findChildren<QAction*>()) recaption(a, english, text);
    }
}
