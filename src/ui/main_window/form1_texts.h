#pragma once
// Puts the texts of each loaded section on the outline: the captions of the controls built from
// the descriptor tables (by section and English default) and, for the main section, the menu,
// tool-strip and status-strip items. An item whose text something else has changed since (a
// state label showing "CONNECTED", a renamed tab) keeps that text.
#include "texts/language_loader.h"

#include <QHash>
#include <QList>
#include <QPointer>

struct Form1Ui;

class OutlineTextSink : public texts::TextSink {
public:
    explicit OutlineTextSink(Form1Ui& ui) : ui_(ui) {}
    void applyCaption(texts::Section section, const QString& english, const QString& text) override;
    // The strip items are looked up by their default caption once per language load: a load
    // starts by forgetting them, so items added since are found again.
    void forgetItems() { itemsFound_ = false; }

private:
    void findItems();
    Form1Ui& ui_;
    // The menu, tool-strip and status-strip items (actions, tool buttons, labels) by default caption.
    QHash<QString, QList<QPointer<QObject>>> items_;
    bool itemsFound_ = false;
};
