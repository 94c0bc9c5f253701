#pragma once
// The voice-message flash of a simulated Talvane, Lorvik or Dustan: erased bytes read 0xFF.
// "getflash:a,n" answers the n bytes from address a as "frd:" chunks and a last "fre:" chunk
// (offset ":" count ":" upper-case hex, each line ending in CR before the LF); "datawr:" lines
// ("datawr:size,address,offset,count,hex") store their bytes, and the line that completes its
// file is answered "datawr:<size>,OK" (a malformed line "datawr:<size>,ERROR").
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

    QByteArray read(int address, int count) const;
    void write(int address, const QByteArray& bytes);
    // The voice files written in full (address -> size), in the order they completed.
    QList<QPair<int, int>> completedWrites;

private:
    bool getflash(SimDevice& device, const QByteArray& args);
    bool datawr(SimDevice& device, const QByteArray& args);
    QMap<int, char> bytes_;  // written bytes only; the rest is erased
};

} // namespace devsim
