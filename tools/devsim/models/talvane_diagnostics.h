#pragma once
// The diagnostic responder of a simulated Talvane: it opens the encrypted request lines under the
// device's password and a test key table, records each request, and answers the association
// tree, object reads and methods with sealed frames.
#include "devsim/sim_device.h"
#include "features/diagnostics/diag_cipher.h"
#include "features/diagnostics/diag_packet.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <map>
#include <vector>

namespace devsim {

class TalvaneDiagnostics {
public:
    // T[i] = 0x01020304 x (i + 1): the table the simulator and its tests share, never a real one.
    static diag::DiagKeyTable testKeyTable();
    // The same table as DiagnosticKeyWords text.
    static QByteArray testKeyWords();

    struct Request {
        diag::DiagReqType_e type;
        std::uint32_t code;
        std::vector<diag::DiagItem> args;
    };

    // A command line that opens as a request under the device's password: recorded and answered.
    bool handle(SimDevice& device, const QByteArray& command);

    // The object codes answered to the tree request, in order.
    std::vector<std::uint32_t> tree{0x101, 0x102, 0x103, 0x104, 0x201, 0x202, 0x402, 0x403, 0x401, 0xF01,
                                    0x504, 0x505, 0x501, 0x502, 0x601, 0x701, 0x702, 0x901};
    // The items answered to a read of each code (an unknown code gets answer type 4).
    std::map<std::uint32_t, std::vector<std::uint8_t>> values;
    // The PIN the device keys its cipher with when it has no configuration password set.
    QByteArray pin = "1234";
    bool silent = false;  // requests are recorded but never answered
    QList<Request> received;

    TalvaneDiagnostics();

private:
    void answer(SimDevice& device, std::uint32_t code, std::uint32_t type, const std::vector<std::uint8_t>& rest);
};

} // namespace devsim
