#include "texts/ui/caption_texts.h"

#include "texts/text_tables.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>

namespace texts {

namespace {

constexpr char kEnglish[] = "tarvikCaptionEnglish";
constexpr char kShown[] = "tarvikCaptionShown";
constexpr char kFollows[] = "tarvikCaptionFollows";
constexpr int kEnglishRole = Qt::UserRole + 0x7E6;  // a choice entry's English default

// The tab control w is a page of (shown or removed from it).
QTabWidget* tabControlOf(const QWidget* w) {
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The tab control showing w as one of its pages, and its index there.
QTabWidget* tabOf(const QWidget* w, int* index) {
    QTabWidget* tabs = tabControlOf(w);
    const int i = tabs ? tabs->indexOf(const_cast<QWidget*>(w)) : -1;
    if (index) *index = i;
    return i >= 0 ? tabs : nullptr;
}

void showCaption(QWidget* w, const QString& text) {
    int i = -1;
    if (QTabWidget* tabs = tabOf(w, &i)) tabs->setTabText(i, text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

} // namespace

QString captionText(const QWidget* w) {
    int i = -1;
    if (QTabWidget* tabs = tabOf(w, &i)) return tabs->tabText(i);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // A tab page outside its tab control keeps its caption.
    if (tabControlOf(w) && w->property(kTabCaptionProperty).isValid()) return w->property(kTabCaptionProperty).toString();
    return w ? w->property(kShown).toString() : QString();
}

void putCaption(QWidget* w, const QString& english, const QString& text, bool follows) {
    if (!w) return;
    showCaption(w, text);
    if (tabControlOf(w)) w->setProperty(kTabCaptionProperty, text);
    w->setProperty(kEnglish, english);
    w->setProperty(kShown, text);
    w->setProperty(kFollows, follows);
}

void setCaption(QWidget* w, const QString& english) { putCaption(w, english, translateCaption(english), true); }

QString captionEnglish(const QWidget* w) {
    if (!w) return {};
    const QString shown = captionText(w);
    const QVariant english = w->property(kEnglish);
    if (english.isValid() && shown == w->property(kShown).toString()) return english.toString();
    return shown;
}

void setChoiceItems(QComboBox* box, const QStringList& english) {
    if (!box) return;
    box->clear();
    for (const QString& e : english) {
        box->addItem(translateCaption(e));
        box->setItemData(box->count() - 1, e, kEnglishRole);
    }
}

QString choiceEnglish(const QComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count()) return {};
    const QVariant v = box->itemData(index, kEnglishRole);
    return v.isValid() ? v.toString() : box->itemText(index);
}

QStringList choiceEnglishItems(const QComboBox* box) {
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i) out << choiceEnglish(box, i);
    return out;
}

int findChoiceEnglish(const QComboBox* box, const QString& english) {
    for (int i = 0; box && i < box->count(); ++i)
        if (choiceEnglish(box, i) == english) return i;
    return -1;
}

void retranslateCaptions(QWidget* root) {
    if (!root) return;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (w->property(kFollows).toBool() && captionText(w) == w->property(kShown).toString())
            putCaption(w, w->property(kEnglish).toString(), translateCaption(w->property(kEnglish).toString()), true);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            const QSignalBlocker quiet(box);
            for (int i = 0; i < box->count(); ++i) {
                const QVariant english = box->itemData(i, kEnglishRole);
                if (english.isValid()) box->setItemText(i, translateCaption(english.toString()));
            }
        }
    }
}

} // namespace texts
