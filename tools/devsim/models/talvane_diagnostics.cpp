/*
 * Plays the device's end of an encrypted diagnostics protocol carried in single lines. A line is
 * opened with a key made from the password, its request is recorded, and the reply is looked up by
 * code among prepared item lists, then framed, checksummed and sealed with the same key. The
 * prepared lists are already in wire form, so most answers copy them unchanged, while switching an
 * output edits its list in place and later reads show the new state.
 */
#include "devsim/models/talvane_diagnostics.h"

namespace devsim {

namespace {

std::vector<std::uint8_t> intItems(std::initializer_list<std::uint32_t> ints) {
    // Two bytes of item count, then five per integer: its tag and four value bytes. The buffer has
    // its full size first because the values are written through raw pointers.
    std::vector<std::uint8_t> out(2 + 5 * ints.size());
    diag::ConstructLen(out.data(), std::uint16_t(ints.size()));
    std::size_t at = 2;
    for (std::uint32_t v : ints) at += std::size_t(diag::ConstructInt32(out.data() + at, v));
    return out;
}

std::vector<std::uint8_t> boolItems(std::initializer_list<bool> values) {
    std::vector<std::uint8_t> out(2);
    diag::ConstructLen(out.data(), std::uint16_t(values.size()));
    // Each boolean takes two bytes, tag and value; the output switching in handle computes its
    // offset from this.
    for (bool v : values) out.insert(out.end(), {diag::TagBoolean, std::uint8_t(v ? 0xFF : 0x00)});
    return out;
}

std::vector<std::uint8_t> octetItem(std::initializer_list<std::uint8_t> bytes) {
    // A single item whose length has a fixed zero high byte, so it can hold at most 255 bytes.
    std::vector<std::uint8_t> out{0x00, 0x01, diag::TagOctetString, 0x00, std::uint8_t(bytes.size())};
    out.insert(out.end(), bytes);
    return out;
}

} // namespace

diag::DiagKeyTable TalvaneDiagnostics::testKeyTable() {
    diag::DiagKeyTable t;
    for (std::uint32_t i = 0; i < 10; ++i) t.words[i] = 0x01020304u * (i + 1);
    return t;
}

QByteArray TalvaneDiagnostics::testKeyWords() {
    QList<QByteArray> words;
    // Plain hex without prefix or leading zeros: the first word reads "1020304".
    for (std::uint32_t w : testKeyTable().words) words << QByteArray::number(w, 16);
    return words.join(',');
}

TalvaneDiagnostics::TalvaneDiagnostics() {
    values[0x101] = boolItems({true});
    // The float 0x42480000, stored low byte first.
    values[0x102] = {0x00, 0x01, diag::TagReal, 0x00, 0x00, 0x48, 0x42};  // 50.0
    values[0x104] = intItems({12345});
    values[0x201] = boolItems({false});
    values[0x202] = intItems({13800});
    values[0x401] = boolItems({true, false, false, false});  // output states
    values[0x402] = boolItems({true, true, true, true});     // outputs present
    values[0x403] = octetItem({1, 1, 34, 34});               // output types
    values[0xF01] = intItems({12, 0});                       // voltages of the type-34 outputs
    values[0x501] = boolItems({false, true, false, false});  // zone alarms
    values[0x502] = intItems({12100, 0, 11900});             // voltages of the type-1 zones
    values[0x504] = boolItems({true, true, true, false});    // zones present
    values[0x505] = octetItem({1, 1, 1, 0});                 // zone types
    // The cast wraps -850 to 0xFFFFFCAE, its two's complement form.
    values[0x601] = intItems({235, std::uint32_t(-850)});
    values[0x701] = intItems({80});
    values[0x702] = {0x00, 0x01, diag::TagOctetString, 0x00, 0x04, 'N', 'e', 't', '1'};
    values[0x901] = intItems({0, 3});
}

// False means the line did not open as a diagnostics frame and may be some other command. A
// request that did open returns true, answered or not.
bool TalvaneDiagnostics::handle(SimDevice& device, const QByteArray& command) {
    // answer picks the password by the same rule; if the two differed, replies would be sealed
    // with another key than the request.
    const QByteArray pass = device.configPassword.isEmpty() ? pin : device.configPassword;
    const std::optional<diag::DiagKey> key = diag::CreateEncryptionKey(QString::fromLatin1(pass), testKeyTable());
    if (!key) return false;
    const std::optional<std::vector<std::uint8_t>> frame =
        diag::openUsbLine(std::span(reinterpret_cast<const std::uint8_t*>(command.constData()), std::size_t(command.size())), *key);
    // The fixed fields at offsets 5 and 10 are read through raw pointers, so the length is checked
    // first.
    if (!frame || frame->size() < 16) return false;
    Request r{diag::DiagReqType_e(diag::ParseInt(frame->data() + 5)), diag::ParseInt(frame->data() + 10), {}};
    // The argument items start 14 bytes in, where an answer's items do.
    diag::DiagItemReader reader(*frame);
    r.args = reader.take(8);
    // Recorded before the silent test, so requests left without an answer can still be examined.
    received.append(r);
    if (silent) return true;

    if (r.code == 0) {
        std::vector<std::uint8_t> items(2);
        diag::ConstructLen(items.data(), std::uint16_t(tree.size()));
        for (std::uint32_t c : tree) {
            // An offset is kept, not a pointer, because resize may move the buffer.
            const std::size_t at = items.size();
            items.resize(at + 5);
            diag::ConstructInt32(items.data() + at, c);
        }
        answer(device, 0, 0, items);
    } else if (r.type == diag::DiagReqType_e::Read && values.count(r.code)) {
        answer(device, r.code, r.code == 0x102 ? 2 : 0, values[r.code]);
    } else if (r.type != diag::DiagReqType_e::Read && r.code == 0x103) {
        answer(device, 0x103, 2, values[0x102]);
    } else if (r.type == diag::DiagReqType_e::MethodWithArgs && r.code == 0x401 && r.args.size() == 2) {
        // Switches the output: the list answers with the new state.
        std::vector<std::uint8_t>& states = values[0x401];
        // Skips the count, the earlier items and this item's tag: output 2, counted from 0, has
        // its value at 2 + 4 + 1 = 7.
        const std::size_t at = 2 + 2 * std::size_t(r.args[0].integer) + 1;
        // An output number beyond the list changes nothing, yet the current states are still
        // answered.
        if (at < states.size()) states[at] = r.args[1].boolean ? 0xFF : 0x00;
        answer(device, r.code, 0, states);
    } else {
        // Any other request gets type 4 and one integer item of value 1, with no item count before
        // it.
        answer(device, r.code, 4, {diag::TagInteger, 0, 0, 0, 1});
    }
    return true;
}

void TalvaneDiagnostics::answer(SimDevice& device, std::uint32_t code, std::uint32_t type,
                                const std::vector<std::uint8_t>& rest) {
    // Two bytes for the length, then code and type as five-byte items at offsets 2 and 7; the rest
    // follows at 12.
    std::vector<std::uint8_t> frame(12);
    diag::ConstructInt32(frame.data() + 2, code);
    diag::ConstructInt32(frame.data() + 7, type);
    frame.insert(frame.end(), rest.begin(), rest.end());
    // The length leaves out its own two bytes. One boolean makes a 16-byte frame with content
    // length 14, and 18 bytes once the CRC is added.
    const int contentLength = int(frame.size()) - 2;
    if (contentLength > diag::kMaxContent) return;
    // The length goes in before the CRC, which is computed with those two bytes included.
    diag::AddLenTobuffer(frame.data(), contentLength);
    frame.resize(frame.size() + 2);
    diag::AddCRC16(frame.data(), contentLength + 2);
    const QByteArray pass = device.configPassword.isEmpty() ? pin : device.configPassword;
    // The key is used without a test because handle has already made one from the same password
    // and table before calling here.
    std::vector<std::uint8_t> sealed = diag::sealUsbFrame(frame, *diag::CreateEncryptionKey(QString::fromLatin1(pass), testKeyTable()));
    sealed.pop_back();  // the device ends its lines with LF, not the tool's CR
    device.answer(QByteArray(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size())));
}

} // namespace devsim
