#include "core/helpers/control_access.h"

void MapControlAccess::add(const QString& name) { controls_.insert(name, Control{}); }

void MapControlAccess::addChoice(const QString& name, const QStringList& items, int index) {
    Control c;
    c.isChoice = true;
    c.items = items;
    controls_.insert(name, c);
    setIndex(name, index);
}

const MapControlAccess::Control* MapControlAccess::control(const QString& name) const {
    auto it = controls_.constFind(name);
    return it == controls_.constEnd() ? nullptr : &it.value();
}

MapControlAccess::Control* MapControlAccess::find(const QString& name) {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : &it.value();
}

bool MapControlAccess::has(const QString& name) const { return controls_.contains(name); }

QString MapControlAccess::text(const QString& name) const {
    const Control* c = control(name);
    return c ? c->text : QString();
}

void MapControlAccess::setText(const QString& name, const QString& value) {
    Control* c = find(name);
    if (!c) return;
    if (!c->isChoice) {
        c->text = value;
        return;
    }
    const int i = c->items.indexOf(value);
    if (i >= 0) {
        c->index = i;
        c->text = value;
    }
}

bool MapControlAccess::checked(const QString& name) const {
    const Control* c = control(name);
    return c && c->checked;
}

void MapControlAccess::setChecked(const QString& name, bool value) {
    if (Control* c = find(name)) c->checked = value;
}

int MapControlAccess::index(const QString& name) const {
    const Control* c = control(name);
    return c ? c->index : -1;
}

void MapControlAccess::setIndex(const QString& name, int value) {
    Control* c = find(name);
    if (!c) return;
    if (!c->isChoice) {
        c->index = value;
        return;
    }
    if (value < 0 || value >= c->items.size()) {
        c->index = -1;
        c->text.clear();
    } else {
        c->index = value;
        c->text = c->items.at(value);
    }
}

QStringList MapControlAccess::items(const QString& name) const {
    const Control* c = control(name);
    return c ? c->items : QStringList();
}

void MapControlAccess::setItems(const QString& name, const QStringList& values) {
    Control* c = find(name);
    if (!c) return;
    c->isChoice = true;
    c->items = values;
    setIndex(name, values.isEmpty() ? -1 : 0);
}

bool MapControlAccess::enabled(const QString& name) const {
    const Control* c = control(name);
    return c && c->enabled;
}

void MapControlAccess::setEnabled(const QString& name, bool value) {
    if (Control* c = find(name)) c->enabled = value;
}

bool MapControlAccess::visible(const QString& name) const {
    const Control* c = control(name);
    return c && c->visible;
}

void MapControlAccess::setVisible(const QString& name, bool value) {
    if (Control* c = find(name)) c->visible = value;
}
