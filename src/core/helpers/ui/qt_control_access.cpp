#include "core/helpers/ui/qt_control_access.h"

#include "texts/ui/caption_texts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

QWidget* QtControlAccess::widget(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    if (lookup_) return lookup_(name);
    if (!root_) return nullptr;
    if (root_->objectName() == name) return root_;
    return root_->findChild<QWidget*>(name);
}

bool QtControlAccess::has(const QString& name) const { return widget(name) != nullptr; }

QString QtControlAccess::text(const QString& name) const {
    QWidget* w = widget(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    // Choice entries and captions are given and read by their English defaults; the widgets
    // show them in the active language.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex())
                                                          ? texts::choiceEnglish(c, c->currentIndex())
                                                          : c->currentText();
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) return texts::captionEnglish(w);
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    if (qobject_cast<QGroupBox*>(w)) return texts::captionEnglish(w);
    return w ? w->windowTitle() : QString();
}

void QtControlAccess::setText(const QString& name, const QString& value) {
    QWidget* w = widget(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = texts::findChoiceEnglish(c, value);
        if (i >= 0) c->setCurrentIndex(i);
        else c->setCurrentText(value);
    } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) texts::setCaption(w, value);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(value);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(value);
    else if (qobject_cast<QGroupBox*>(w)) texts::setCaption(w, value);
    else if (w) w->setWindowTitle(value);
}

bool QtControlAccess::checked(const QString& name) const {
    QWidget* w = widget(name);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->isChecked();
    return false;
}

void QtControlAccess::setChecked(const QString& name, bool value) {
    QWidget* w = widget(name);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setChecked(value);
}

int QtControlAccess::index(const QString& name) const {
    QWidget* w = widget(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
    if (auto* t = qobject_cast<QTabWidget*>(w)) return t->currentIndex();
    if (auto* s = qobject_cast<QStackedWidget*>(w)) return s->currentIndex();
    return -1;
}

void QtControlAccess::setIndex(const QString& name, int value) {
    QWidget* w = widget(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(value);
    else if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(value);
    else if (auto* t = qobject_cast<QTabWidget*>(w)) t->setCurrentIndex(value);
    else if (auto* s = qobject_cast<QStackedWidget*>(w)) s->setCurrentIndex(value);
}

QStringList QtControlAccess::items(const QString& name) const {
    QStringList out;
    QWidget* w = widget(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        out = texts::choiceEnglishItems(c);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    }
    return out;
}

void QtControlAccess::setItems(const QString& name, const QStringList& values) {
    QWidget* w = widget(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        texts::setChoiceItems(c, values);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        l->addItems(values);
        if (!values.isEmpty()) l->setCurrentRow(0);
    }
}

bool QtControlAccess::enabled(const QString& name) const {
    QWidget* w = widget(name);
    return w && w->isEnabled();
}

void QtControlAccess::setEnabled(const QString& name, bool value) {
    if (QWidget* w = widget(name)) w->setEnabled(value);
}

bool QtControlAccess::visible(const QString& name) const {
    // The control's own visibility setting, not whether its page is on screen now.
    QWidget* w = widget(name);
    return w && !w->isHidden();
}

void QtControlAccess::setVisible(const QString& name, bool value) {
    if (QWidget* w = widget(name)) w->setVisible(value);
}
