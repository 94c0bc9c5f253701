#pragma once
// What the remote connection manager needs from the window and from the reply parser, as
// interfaces: the Qt side lives in the main window, tests use recording fakes. UI thread only.
#include "core/msg_icon.h"

#include <QByteArray>
#include <QString>

namespace ConnectionManagement {

class RemoteHost {
public:
    virtual ~RemoteHost() = default;
    virtual void showMessage(MsgIcon icon, const QString& title, const QString& text) = 0;
    // Record 1's model waits for the device's "COFF" before the link closes.
    virtual bool CheckDisconnectionAckRequired() { return false; }
    // The device asks for another code: show the prompt with the code in use and the attempts
    // left (-1 unknown). "Continue" answers RemoteManager::codeRequestContinue(code), closing the
    // prompt RemoteManager::codeRequestClosed().
    virtual void openCodeRequest(const QString& currentCode, int attemptsLeft) = 0;
};

// The reader of deciphered replies.
class RemoteReplyParser {
public:
    virtual ~RemoteReplyParser() = default;
    // The id of the request being sent.
    virtual void RequestId(int id) { (void)id; }
    virtual void parse(const QByteArray& content) = 0;
};

} // namespace ConnectionManagement
