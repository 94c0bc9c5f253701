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
    // Record 1's device code (the repeat rule of request 7).
    virtual int GetActiveDevType() { return 0; }
    // The remote page is the visible page and shows record 1's model (polling runs only then).
    virtual bool CheckActivePage() { return false; }
    // The active wireless id of record 1's wireless window ("" when none).
    virtual QString GetActiveRfid() { return {}; }
};

// The reader of deciphered replies.
class RemoteReplyParser {
public:
    virtual ~RemoteReplyParser() = default;
    // The id of the request being sent.
    virtual void RequestId(int id) { (void)id; }
    virtual void parse(const QByteArray& content) = 0;
    // The chunk a "next n" request names: the lowest not yet received, or for a write the lowest
    // not yet acknowledged.
    virtual int nextChunk() const { return 0; }
    // The bytes of write chunk n (empty when none is held).
    virtual QByteArray writeChunk(int n) const { (void)n; return {}; }
    // The voice upload's next chunk (the lowest not yet acknowledged) and the flash address it
    // goes to; empty when none is left.
    virtual QByteArray audioChunk(int* address) const { (void)address; return {}; }
};

} // namespace ConnectionManagement
