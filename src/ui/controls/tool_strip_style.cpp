#include "ui/controls/tool_strip_style.h"

#include <QMenuBar>
#include <QToolButton>

namespace CustomToolStripRenderer {

// The selected face of the base look: light blue with a darker frame, black text.
static const char* kSelectedFace = "background-color: rgb(193, 210, 238); border: 1px solid rgb(49, 106, 197);";

QString menuStripSheet() {
    return QString("QMenuBar { background: transparent; }"
                   "QMenuBar::item { background: transparent; color: rgb(245, 245, 245); padding: 3px 8px; }"
                   "QMenuBar::item:selected, QMenuBar::item:pressed { %1 color: black; }"
                   "QMenu { background-color: rgb(250, 250, 250); border: 1px solid rgb(160, 160, 160); }"
                   "QMenu::item { color: rgb(31, 54, 90); padding: 3px 24px 3px 24px; border: 1px solid transparent; }"
                   "QMenu::item:selected { %1 color: black; }"
                   "QMenu::item:disabled { color: rgb(150, 150, 150); }"
                   "QMenu::separator { height: 1px; background: rgb(197, 197, 197); margin: 3px 4px; }")
        .arg(kSelectedFace);
}

QString dropDownButtonSheet() {
    return QString("QToolButton { background: transparent; color: rgb(211, 211, 211); border: 1px solid transparent;"
                   " padding: 1px 16px 1px 4px; }"
                   "QToolButton:hover, QToolButton:pressed { %1 color: rgb(31, 54, 90); }"
                   "QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center;"
                   " right: 3px; }")
        .arg(kSelectedFace);
}

QString splitButtonSheet() {
    return "QToolButton { background: transparent; color: rgb(245, 245, 245); border: none; padding: 1px 16px 1px 4px; }"
           "QToolButton:hover, QToolButton:pressed { background-color: rgb(220, 220, 220); color: rgb(31, 54, 90); }"
           "QToolButton::menu-button { background: transparent; border: none; width: 12px; }"
           "QToolButton::menu-button:hover { background-color: rgb(220, 220, 220); }";
}

void apply(QMenuBar* menu) {
    if (menu) menu->setStyleSheet(menuStripSheet()); // cascades to the menus that are its children
}

void applyDropDown(QToolButton* button) {
    if (button) button->setStyleSheet(dropDownButtonSheet());
}

void applySplit(QToolButton* button) {
    if (button) button->setStyleSheet(splitButtonSheet());
}

} // namespace CustomToolStripRenderer
