#pragma once
// Tool-strip command buttons start their command however they are pressed: with the mouse, the
// keyboard (Space, Enter or Return while focused), an assistive tool's Press or Toggle action, click() or toggle(). A checkable command
// button shows a state of its own (the write button's change blink): a press runs the command and
// leaves that state as it was.
#include <QAbstractButton>

#include <functional>

// Runs `command` (while `context` lives) for every press of `button`.
void connectCommandButton(QAbstractButton* button, QObject* context, std::function<void()> command);

// Enter and Return press the focused button as Space does.
void pressOnEnter(QAbstractButton* button);

// Shows `checked` on a command button without running its command.
void setCommandButtonChecked(QAbstractButton* button, bool checked);
