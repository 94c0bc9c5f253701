#pragma once
// Suspends a control's drawing around bulk changes (page switches), so it repaints once.
#include <QWidget>

namespace ControlHelper {

void SuspendDrawing(QWidget* control);
// Drawing on again; with redraw the control is repainted at once.
void ResumeDrawing(QWidget* control, bool redraw = true);

} // namespace ControlHelper

// Suspends drawing for a scope.
class DrawingSuspension {
public:
    explicit DrawingSuspension(QWidget* control) : control_(control) { ControlHelper::SuspendDrawing(control_); }
    ~DrawingSuspension() { ControlHelper::ResumeDrawing(control_); }
    DrawingSuspension(const DrawingSuspension&) = delete;
    DrawingSuspension& operator=(const DrawingSuspension&) = delete;

private:
    QWidget* control_;
};
