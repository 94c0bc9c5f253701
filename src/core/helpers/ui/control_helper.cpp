#include "core/helpers/ui/control_helper.h"

namespace ControlHelper {

void SuspendDrawing(QWidget* control) {
    if (control) control->setUpdatesEnabled(false);
}

void ResumeDrawing(QWidget* control, bool redraw) {
    if (!control) return;
    control->setUpdatesEnabled(true);
    if (redraw) control->repaint();
}

} // namespace ControlHelper
