#pragma once
// The voice-message flash of a simulated Talvane, Lorvik or Dustan: erased bytes read 0xFF.
// "getflash:a,n" answers the n bytes from address a as "frd:" chunks and a last "fre:" chunk
// (offset ":" count ":" upper-case hex, each line ending in CR before the LF); "datawr:" lines
// ("datawr:size,address,offset,count,hex") store their bytes, and the line that completes its
// file is answered "datawr:<size>,OK" (a malformed line "datawr:<size>,ERROR").
// Over the remote link the same store answers "getfile" (every slot's header), "getflash:a:n"
// (raw chunks by file offset) and "flashwrite:a:L:" with L bytes (stored at a).
#include <QByteArray>
#include <QList>
#include <QMap>

namespace devsim {

class SimDevice;

class VoiceFlash {
public:
    // Bytes per "frd:" chunk.
    int chunkBytes = 64;
    // Largest address + count a request may reach (the flash's size).
    int flashSize = 0x80000;
    // Failure switches a test may set: no answer to "getflash:" at these addresses, or every
    // write refused.
    QList<int> silentAddresses;
    bool refuseWrites = false;

    // True when the command is the flash's.
    bool handle(SimDevice& device, const QByteArray& command);

    // The slots "getfile" lists, in order (the messages, then the intro), and their header size.
    QList<int> slotAddresses;
    int headerSize = 4;
    void useTalvaneSlots();  // 16 messages from 32,768 every 6,004 bytes, the intro at 128,832
    void useLorvikSlots();   // 10 messages from 0x40000 every 15,000 bytes, the intro at 92,788
    // A deciphered remote request; the reply contents, or nothing when it is not the flash's:
    // "getfile:" and the headers; "getflash:" offset ":" L ":" L bytes per chunk of `chunk`
    // bytes; "flashwrite:OK" ("flashwrite:ERROR" for a malformed or refused write).
    bool remote(const QByteArray& request, int chunk, QList<QByteArray>& replies);

    QByteArray read(int address, int count) const;
    void write(int address, const QByteArray& bytes);
    // The voice files written in full (address -> size), in the order they completed.
    QList<QPair<int, int>> completedWrites;

private:
    bool getflash(SimDevice& device, const QByteArray& args);
    bool datawr(SimDevice& device, const QByteArray& args);
    bool valid(int address, int count) const { return address >= 0 && count > 0 && address <= flashSize - count; }
    QMap<int, char> bytes_;  // written bytes only; the rest is erased
};

} // namespace devsim
