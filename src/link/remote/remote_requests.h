#pragma once
// The request ids of the remote link: what each sends, whether a reply keeps it pending (streams
// of chunks), whether it arms the request timer, and what its time-out sends instead of a repeat.
#include <QByteArray>

namespace ConnectionManagement {

enum class RequestKind {
    None,          // a wait state or no command: nothing is sent
    Text,          // the command
    TextNext,      // the command + the lowest missing chunk number
    TextArg,       // the command + the argument
    TextArgUpper,  // the command + the argument in upper case
    ArgText,       // the argument alone
    BinaryArg,     // binary: the command + the argument, with the binary argument as data
    BinaryFixed,   // binary: the command + the argument, with the row's fixed data
    BinaryChunk,   // binary: the command + n + ":" + length + ":", with write chunk n as data
    BinaryArgOnly, // binary: no command, the binary argument as data
    BinaryAudio,   // binary: the command + address ":" length ":", with the next voice-upload chunk
};

// What the request timer does when a try runs out.
enum class TimeoutKind {
    Repeat,        // the last frame again
    Send,          // request `timeoutSends`
    SendByDevice,  // request 7: request 9 for device codes 6 and 16, else a repeat
    Close,         // request 79: the link closes
};

struct RemoteRequest {
    int id = 0;
    RequestKind kind = RequestKind::None;
    const char* command = "";
    TimeoutKind timeout = TimeoutKind::Repeat;
    int timeoutSends = 0;
    bool stream = false;   // a reply keeps it pending with seven more tries
    bool untimed = false;  // no request timer, the pending request stays
    const char* data = ""; // BinaryFixed data
    int dataLength = 0;
};

// The row of an id; nullptr for an id that names no request.
const RemoteRequest* remoteRequest(int id);

// The request timer's interval for an id: two minutes for request 50, else 40 s.
inline int requestIntervalMs(int id) { return id == 50 ? 120000 : 40000; }

} // namespace ConnectionManagement
