#pragma once
// Puts the texts of each loaded section on the outline: the captions of the controls built from
// the descriptor tables (by section and English default) and, for the main section, the menu,
// tool-strip and status-strip items. An item whose text something else has changed since (a
// state label showing "CONNECTED", a renamed tab) keeps that text.
#include "texts/language_loader.h"

struct Form1Ui;

class OutlineTextSink : public texts::TextSink {
public:
    explicit OutlineTextSink(Form1Ui& ui) : ui_(ui) {}
    void applyCaption(texts::Section section, const QString& english, const QString& text) override;

private:
    Form1Ui& ui_;
};
