#pragma once
// The voice-message windows of the main window (`AudioList`): one per (device code, connection),
// created the first time it is shown and kept until shut-down. A window puts its tab pages on its
// model's voice tab control and holds one row (`AudioFileControl`) per flash slot: import or
// record a message on the PC, write it into its slot, read it back and listen to it, delete it.
// The transfers are AudioCenter's; the rows show them.
#include "features/voice/audio_center.h"
#include "features/voice/voice_recorder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class PageHost;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSoundEffect;
class QTabWidget;
class QToolButton;
struct MainWindowState;
struct SharedBuffer;

namespace voice {

struct VoiceWindowParts {
    QWidget* window = nullptr;           // the dialogs' parent
    PageHost* host = nullptr;            // message boxes, questions, file dialogs
    usb::TimerFactory* timers = nullptr; // the rows' time-outs, write pacing and recorder clocks
    SharedBuffer* buffer = nullptr;      // records 0 (USB) and 1 (remote): codes, states, layout
    MainWindowState* state = nullptr;    // the page shown (SelectedDevicePage)
    // The model's voice tab control (the model's outline built first); nullptr for a code
    // without voice messages.
    std::function<QTabWidget*(int deviceCode)> tabControl;
    std::function<bool(const QByteArray& line)> sendUsb;  // false when not sent
    std::function<void(bool idle)> pageStatus;            // the window's busy (false) / idle (true)
    // The remote link's requests (record 1); false when not sent.
    std::function<bool()> remoteCheckAudio;
    std::function<bool(int address, int size)> remoteGetAudio;
    std::function<bool(const QByteArray& file, int address)> remoteWriteAudio;
    std::function<bool(int address)> remoteDeleteAudio;
    // The sound input of a recorder (the system's when unset) and the player (QSoundEffect when unset).
    std::function<std::unique_ptr<AudioCapture>()> capture;
    std::function<void(const QString& path)> play;
    std::function<void()> stopPlaying;
};

// A model's voice-track lists: message index present (1) or gone (0) on a connection; asked
// before a message is deleted (0 stops it).
struct VoiceTrackLists {
    std::function<void(int present, int index, int connection)> renewAudioList;
    std::function<int(int index)> letAudioToDelete;
};

class AudioWindow;

// One slot row: its name, "...", the file name and the pictures of its display, and the recorder
// group that the recorder picture opens.
class AudioFileControl final : public QWidget {
    Q_OBJECT
public:
    AudioFileControl(AudioWindow& window, int position, QWidget* parent);
    ~AudioFileControl() override;

    // The row displays of the window (what shows after the text box).
    void showDisplay(RowDisplay display, RowStatus status, const QString& fileName);
    RowDisplay display() const { return display_; }
    QString fileText() const;

    // The row's buttons.
    void UploadAudioToMemory(bool askForFile);  // the WAV import ("..." asks for the file)
    void listen();
    void openRecorder();
    void closeRecorder();
    void StartRecording();
    void StopRecording();
    void playRecording();
    void SaveRecordToFile();
    void SaveRecordToMemory();

    QLabel* nameLabel() const { return name_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* recorderLabel() const { return recorderLabel_; }
    QGroupBox* recorderGroup() const { return recorderGroup_; }
    VoiceRecorder* recorder() const { return recorder_.get(); }

private:
    enum Picture { Warning, Listen, Remove, Save, Read, NoFile, Recorder, kPictures };
    QToolButton* picture(Picture p) const { return pictures_[p]; }
    void place(std::initializer_list<Picture> order);
    void importFrom(const QString& path);
    void recorderText(const QString& state, int seconds, int limit);
    int limitSeconds() const;

    AudioWindow& window_;
    int position_;
    RowDisplay display_ = RowDisplay::Hidden;
    QLabel* name_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* file_ = nullptr;
    QToolButton* pictures_[kPictures] = {};
    QLabel* status_ = nullptr;
    QGroupBox* recorderGroup_ = nullptr;
    QToolButton* startRec_ = nullptr;
    QToolButton* stopRec_ = nullptr;
    QToolButton* playRec_ = nullptr;
    QToolButton* saveRec_ = nullptr;
    QLabel* recorderLabel_ = nullptr;
    std::unique_ptr<AudioCapture> capture_;
    std::unique_ptr<VoiceRecorder> recorder_;
    std::unique_ptr<usb::LinkTimer> playTimer_;
    bool playing_ = false;
    int playSeconds_ = 0;
};

// One window: its slots' transfers, its rows and its tab pages.
class AudioWindow final : public AudioCenterHost {
public:
    AudioWindow(int deviceCode, int connection, VoiceWindowParts& parts, const VoiceTrackLists* tracks);
    ~AudioWindow() override;

    AudioCenter& center() { return *center_; }
    int deviceType() const { return center_->deviceType(); }
    int connectionId() const { return center_->connectionId(); }
    AudioFileControl* row(int position) const { return rows_[std::size_t(position)]; }
    int pageCount() const { return int(pages_.size()); }
    QWidget* page(int i) const { return pages_[std::size_t(i)]; }
    VoiceWindowParts& parts() { return parts_; }
    bool talvane() const { return deviceType() == kTalvaneCode; }

    // Adds the tab pages to the tab control / removes them.
    void attach();
    void detach();
    // The intro row shown or hidden, the message rows placed after it.
    void setIntroVisible(bool shown);
    void placeRows();
    void hideRecorders(const AudioFileControl* except = nullptr);

    // AudioCenterHost.
    bool send(const QByteArray& line) override;
    void postState(int state) override;
    void progress(int maximum, int value) override;
    void setBusy(bool busy) override;
    void notice(VoiceNotice n, const QString& detail) override;
    void errorLog(const QString& text) override;
    void showRow(int position, RowDisplay d, RowStatus status, const QString& fileName) override;
    void renewAudioList(int present, int index) override;
    int letAudioToDelete(int index) override;
    bool remoteCheckAudio() override;
    bool remoteGetAudio(int address, int size) override;
    bool remoteWriteAudio(const QByteArray& file, int address) override;
    bool remoteDeleteAudio(int address) override;

    std::function<void()> saveAll;  // the pages' "Save All New Audio" buttons

private:
    VoiceWindowParts& parts_;
    const VoiceTrackLists* tracks_;
    std::unique_ptr<AudioCenter> center_;
    // Owned while detached; on a tab control, the control's (it may go first at shut-down).
    std::vector<QPointer<QWidget>> pages_;
    std::vector<QWidget*> pageContents_;     // the rows' parent on each page
    std::vector<AudioFileControl*> rows_;
    QPointer<QTabWidget> tabs_;
};

class VoiceWindows final : public QObject {
    Q_OBJECT
public:
    explicit VoiceWindows(VoiceWindowParts parts, QObject* parent = nullptr);
    ~VoiceWindows() override;

    // Shows the window of the pair (creating it) and hides every other one; a code without
    // voice messages hides them all.
    void ShowAudioWindow(int connection, int deviceCode);
    void LoadedConfigToAudioWindow(int connection, int deviceCode, bool introAudio);
    // The slot check of the USB window of record 0's device.
    void CheckWAVinFlash();
    // The USB device's slot check stops (a new read begins; its own check follows it).
    void StopWAVCheck();
    // "Save All New Audio".
    void button260_Click();
    // Every row waits for the check (after a full configuration read).
    void PrepareForUpdating(int connection, int deviceCode);
    void HideSoundRecorderControl();
    void ReleaseData();

    // USB answers "datawr:", "frd:", "fre:" (from the prefix on) for record 0's device.
    void AudioParser(const QByteArray& text);
    // Remote replies for record 1's device.
    void RemoteUpdateAudioList(const QByteArray& headers);
    void RemoteUploadAudioData(bool complete, int offset, const QByteArray& bytes);
    void RemoteUpdateAudioWriteState(bool ok);

    AudioWindow* window(int connection, int deviceCode) const;
    AudioWindow* shown() const { return shown_; }
    // The shown window's first page becomes the current page of its tab controls.
    void selectShownPage();

    // The track lists a family keeps for its device code (the Talvane's).
    void registerTrackLists(int deviceCode, VoiceTrackLists lists);

private:
    VoiceWindowParts parts_;
    std::vector<std::pair<int, std::unique_ptr<VoiceTrackLists>>> tracks_;
    std::vector<std::unique_ptr<AudioWindow>> AudioList;
    AudioWindow* shown_ = nullptr;
    std::unique_ptr<QSoundEffect> player_;
};

// The tab control that receives a model's voice pages: "tcAlarmAudio" (Talvane) or
// "tcGandorAudio" (Lorvik, Dustan).
const char* voiceTabControlName(int deviceCode);

} // namespace voice
