#pragma once
// The voice-message slots of one device (Talvane, Lorvik or Dustan) on one connection: which slots
// hold a message, and the transfers that check, read, write and delete them. The rows keep their
// transfer mode (0 idle, 1 checking, 2 reading, 3 deleting, 4 writing); answers go to the first row
// in window order whose mode fits. What the rows show and where lines go is the host's.
#include "features/voice/voice_slots.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace usb {
class LinkTimer;
class TimerFactory;
} // namespace usb

namespace voice {

struct SlotHeader;

// What a row shows after the text box (the row displays of the window).
enum class RowDisplay {
    Hidden,        // pictures hidden; the status label with the message (or the idle text)
    NoFile,        // no file, recorder
    UploadDelete,  // a file in the device, not read: remove, read, recorder
    ListenDelete,  // a file read or written: listen, remove, recorder
    PcFile,        // a PC file ready to write: listen, save, read when the slot holds a file, recorder
    PcFileFailed,  // the import failed: warning, recorder
};

// The messages the transfers show; the window words them from its text tables.
enum class VoiceNotice { UnreadData, FailedReadWriteData, UploadAtLeastOne, FailedToProceed };

// Texts a row shows as its status: the slot check failed (17) or the header is corrupt (18).
enum class RowStatus { None, CheckFailed, Corrupted };

class AudioCenterHost {
public:
    virtual ~AudioCenterHost() = default;
    virtual bool send(const QByteArray& line) = 0;        // USB; false when it cannot be sent
    virtual void postState(int state) = 0;                // a page state of the window's record
    virtual void progress(int maximum, int value) = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void notice(VoiceNotice n, const QString& detail) = 0;
    virtual void errorLog(const QString& text) = 0;
    virtual void showRow(int position, RowDisplay d, RowStatus status, const QString& fileName) = 0;
    // The track lists: message index present (1) or gone (0).
    virtual void renewAudioList(int present, int index) = 0;
    // Asked before a message slot is deleted: 0 stops it.
    virtual int letAudioToDelete(int index) = 0;
    // The remote link's requests; true when sent.
    virtual bool remoteCheckAudio() = 0;
    virtual bool remoteGetAudio(int address, int size) = 0;
    virtual bool remoteWriteAudio(const QByteArray& file, int address) = 0;
    virtual bool remoteDeleteAudio(int address) = 0;
};

struct AudioRow {
    int AudioIndex = 0;  // 0-based message number; the intro row has N
    bool isIntroAudio = false;
    SlotKind kind = SlotKind::TalvaneMessage;
    int fileAddress = 0;
    int fileSize = 0;
    bool AudioExistsInDevice = false;
    bool UploadedFromPC = false;
    int AudioIsActive = 0;
    QString fileName;        // the row's text box
    QByteArray voiceFile;    // header and frames
    QByteArray collected;    // a file being read
    std::vector<bool> covered;
    std::vector<QByteArray> writeBuffer;  // the write's lines still to send
    int writeLines = 0;                    // the write's line count
    std::unique_ptr<usb::LinkTimer> Request_timer, Write_timer;
};

class AudioCenter {
public:
    // deviceCode 14 (Talvane) or 9/12 (Lorvik, Dustan); connection 0 (USB) or 1 (remote).
    AudioCenter(int deviceCode, int connection, AudioCenterHost& host, usb::TimerFactory& timers);
    ~AudioCenter();

    int deviceType() const { return deviceType_; }
    int connectionId() const { return connectionId_; }
    int wavInfoLength() const { return headerSize_; }
    bool introAudioVisible() const { return introVisible_; }
    void setIntroVisible(bool shown) { introVisible_ = shown; }
    int SaveAll() const { return saveAll_; }

    // Rows in window order: the intro row first, then messages 1..N.
    int rowCount() const { return int(rows_.size()); }
    AudioRow& row(int position) { return *rows_[std::size_t(position)]; }
    // The position of message k (0-based), and of the intro row.
    static int messagePosition(int k) { return k + 1; }
    static constexpr int kIntroPosition = 0;
    // The name a file read from the slot gets: "Audio_No<k+1>.wav" or "Audio_Intro.wav".
    static QString deviceFileName(const AudioRow& r);

    // An encoded PC file for the row (import or recording): ready to write.
    void setPcFile(int position, const QByteArray& voiceFile, const QString& fileName);

    void RequestExistingFilesList(int position);
    // Drops a running slot check: its rows stop waiting and a late answer finds none active.
    void stopCheck();
    QString RequestIfFileExists(int position, int mode);
    // A header read back: bytes (remote link) or hex text (USB).
    void RenewAudioExistance(int position, const QByteArray& header);
    void RenewAudioExistanceHex(int position, const QByteArray& hexText);
    void ReadAudioFromDevice(int position);
    void WriteAudioToDevice(int position);
    void DeleteAudioFile(int position);
    void SaveAllToDevice();
    void PrepareForUpdating();

    // USB answers from their prefix on ("datawr:", "frd:", "fre:").
    void AudioParser(const QByteArray& text);
    // Remote replies.
    void RemoteUpdateAudioList(const QByteArray& headers);
    void RemoteUploadAudioData(bool complete, int offset, const QByteArray& bytes);
    void RemoteUpdateAudioWriteState(bool ok);

private:
    bool shown(int position) const;
    void evaluate(int position, const SlotHeader& h);
    int firstActive(std::initializer_list<int> modes) const;
    int nextShown(int position) const;
    void chunk(bool last, int offset, int count, const QByteArray& hex);
    void readFailed(AudioRow& r);
    void sendNextLine(AudioRow& r);
    void writeFailed(AudioRow& r, const QString& why);
    void FileWriteOK(int position);
    void FileDeleteOK(int position);
    void timeout(int position);
    bool needsSaving(int position) const;
    void continueSaveAll();

    int deviceType_;
    int connectionId_;
    int headerSize_;
    bool introVisible_ = true;
    int saveAll_ = 0;
    AudioCenterHost& host_;
    std::vector<std::unique_ptr<AudioRow>> rows_;
};

} // namespace voice
