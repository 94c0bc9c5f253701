#include "core/dispatch/hook_dispatch_host.h"

#include "core/error_log.h"

void HookDispatchHost::showMessage(const QString& text, const QString& title, MsgIcon icon) {
    if (message) return message(text, title, icon);
    ErrorToFile(title + ": " + text);
}
