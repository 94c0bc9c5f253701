#include "ui/controls/command_button.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace {
// The check state the button is meant to show; any other change is a press.
constexpr char kShownChecked[] = "commandShownChecked";

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!key->isAutoRepeat()) static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};
} // namespace

void pressOnEnter(QAbstractButton* button) {
    if (button && !button->findChild<EnterPresses*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new EnterPresses(button));
}

void connectCommandButton(QAbstractButton* button, QObject* context, std::function<void()> command) {
    if (!button) return;
    pressOnEnter(button);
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
