#include "texts/ui/widget_text_sink.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

namespace texts {

namespace {

constexpr int kEnglishRole = Qt::UserRole + 0x7E5;  // combo items keep their English here

QByteArray englishProperty(int kind, int index) {
    return "tarvikEnglish_" + QByteArray::number(kind) + "_" + QByteArray::number(index);
}


} // namespace

WidgetTextSink::WidgetTextSink(QWidget* root) : m_root(root) {}

void WidgetTextSink::add(QObject* object, Kind kind, int index, const QString& current) {
    const QByteArray prop = englishProperty(static_cast<int>(kind), index);
    QString english;
    if (kind == Kind::ComboItem) {
        auto* combo = static_cast<QComboBox*>(object);
        const QVariant v = combo->itemData(index, kEnglishRole);
        english = v.isValid() ? v.toString() : current;
        if (!v.isValid()) combo->setItemData(index, current, kEnglishRole);
    } else {
        const QVariant v = object->property(prop.constData());
        english = v.isValid() ? v.toString() : current;
        if (!v.isValid()) object->setProperty(prop.constData(), current);
    }
    if (!english.isEmpty()) m_places[english].push_back({object, kind, index});
}

void WidgetTextSink::rescan() {
    m_places.clear();
    m_scanned = true;
    if (!m_root) return;
    QList<QObject*> all = m_root->findChildren<QObject*>();
    all.prepend(m_root);
    for (QObject* o : all) {
        if (auto* a = qobject_cast<QAction*>(o)) {
            add(a, Kind::Text, 0, a->text());
            add(a, Kind::ToolTip, 0, a->toolTip() == a->text() ? QString() : a->toolTip());
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b, Kind::Text, 0, b->text());
        else if (auto* l = qobject_cast<QLabel*>(w)) add(l, Kind::Text, 0, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g, Kind::Title, 0, g->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) add(t->widget(i), Kind::Tab, 0, t->tabText(i));
        if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            for (int i = 0; i < c->count(); ++i) add(c, Kind::ComboItem, i, c->itemText(i));
        if (auto* tw = qobject_cast<QTableWidget*>(w))
            for (int i = 0; i < tw->columnCount(); ++i)
                if (QTableWidgetItem* h = tw->horizontalHeaderItem(i)) add(tw, Kind::HeaderItem, i, h->text());
        if (!w->toolTip().isEmpty()) add(w, Kind::ToolTip, 0, w->toolTip());
        if (w->isWindow() && !w->windowTitle().isEmpty()) add(w, Kind::WindowTitle, 0, w->windowTitle());
    }
}

void WidgetTextSink::sectionApplied(Section section, const TextTables& tables) {
    if (m_hook) m_hook(section, tables);
}

void WidgetTextSink::applyCaption(Section, const QString& english, const QString& text) {
    if (!m_scanned) rescan();
    const auto it = m_places.constFind(english);
    if (it == m_places.cend()) return;
    for (const Place& p : it.value()) {
        QObject* o = p.object.data();
        if (!o) continue;
        switch (p.kind) {
        case Kind::Text:
            if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
            else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
            else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
            break;
        case Kind::Title:
            if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
            break;
        case Kind::ToolTip:
            if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(text);
            else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
            break;
        case Kind::WindowTitle:
            if (auto* w = qobject_cast<QWidget*>(o)) w->setWindowTitle(text);
            break;
        case Kind::Tab:
            if (auto* page = qobject_cast<QWidget*>(o)) {
                // The page may have moved between tab widgets; find its current one.
                for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
                    if (auto* t = qobject_cast<QTabWidget*>(p)) {
                        const int i = t->indexOf(page);
                        if (i >= 0) t->setTabText(i, text);
                        break;
                    }
            }
            break;
        case Kind::ComboItem:
            // A page may have refilled the list since the scan: only the same item changes.
            if (auto* c = qobject_cast<QComboBox*>(o); c && p.index < c->count() && c->itemData(p.index, kEnglishRole).toString() == english)
                c->setItemText(p.index, text);
            break;
        case Kind::HeaderItem:
            if (auto* tw = qobject_cast<QTableWidget*>(o); tw && p.index < tw->columnCount())
                if (QTableWidgetItem* h = tw->horizontalHeaderItem(p.index)) h->setText(text);
            break;
        }
    }
}

} // namespace texts
