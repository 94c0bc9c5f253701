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
    // One language load: the strip items and the outline's controls are looked up by their
    // English caption once per load (a load starts afresh, so items added or re-captioned since
    // are found again).
    void beginLoad();
    void endLoad();

private:
    void findItems();
    Form1Ui& ui_;
    // The menu, tool-strip and status-strip items (actions, tool buttons, labels) by default caption.
    QHash<QString, QList<QPointer<QObject>>> items_;
    bool itemsFound_ = false;
    bool loading_ = false;
};
