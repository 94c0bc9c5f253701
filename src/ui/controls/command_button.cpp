#include "ui/controls/command_button.h"

#include <QSignalBlocker>

namespace {
// The check state the button is meant to show; any other change is a press.
constexpr char kShownChecked[] = "commandShownChecked";
} // namespace

void connectCommandButton(QAbstractButton* button, QObject* context, std::function<void()> command) {
    if (!button) return;
    QObject::connect(button, &QAbstractButton::clicked, context, [button, command] {
        if (!button->isCheckable()) command();  // a checkable button's press arrives as a toggle
    });
    QObject::connect(button, &QAbstractButton::toggled, context, [button, command](bool on) {
        if (on == button->property(kShownChecked).toBool()) return;
        {
            const QSignalBlocker quiet(button);
            button->setChecked(!on);
        }
        command();
    });
}

void setCommandButtonChecked(QAbstractButton* button, bool checked) {
    if (!button) return;
    button->setProperty(kShownChecked, checked);
    button->setCheckable(true);
    button->setChecked(checked);
}
