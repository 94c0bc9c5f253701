#pragma once
// The look of the menu strip and the status strip: style sheets with the window's colours.
// Menu: top-level titles white smoke on the header (black while hovered or open), drop-down
// items dark blue (31, 54, 90) unless selected. Status strip: drop-down buttons light grey on the
// strip, split buttons white smoke, both dark blue on a light face while hovered.
#include <QColor>
#include <QString>

class QMenuBar;
class QToolButton;

namespace CustomToolStripRenderer {

inline const QColor kItemText{31, 54, 90};  // drop-down item text, status-strip colour
inline const QColor kSeparatorLine{53, 100, 154};

QString menuStripSheet();
QString dropDownButtonSheet();
QString splitButtonSheet();

// Applies the menu look to a menu bar and every menu below it.
void apply(QMenuBar* menu);
// Applies the status-strip look to one drop-down or split button.
void applyDropDown(QToolButton* button);
void applySplit(QToolButton* button);

} // namespace CustomToolStripRenderer
