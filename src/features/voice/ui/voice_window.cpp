/*
 * Builds the voice-message rows as Qt widgets and connects them to the transfer logic, the USB or
 * remote link and the page tabs. A row control hands clicks to its window's AudioCenter, which
 * answers through the host calls; showRow then leads back to the control's showDisplay. Importing
 * a WAV file and finishing a recording both end in importFrom, which encodes the file for the
 * row's slot. An AudioWindow owns one center and its tab pages, and the VoiceWindows object keeps
 * one window per connection and device code, of which one at a time sits in the tabs. Link answers
 * are routed to a window by the device code in the record of their connection, so a window must
 * have been shown once before answers can reach it.
 */
#include "features/voice/ui/voice_window.h"

#include "core/device_page_record.h"
#include "core/error_log.h"
#include "core/pump/window_state.h"
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"
#include "link/usb/link_timer.h"
#include "pages/common/page_host.h"
#include "texts/text_tables.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSoundEffect>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace voice {

namespace {

constexpr int kRowWidth = 725;
constexpr int kRowHeight = 40;
constexpr int kFirstRowY = 30;
constexpr int kPictureSize = 30;
constexpr int kGap = 5;
// The two message counts size the pages; how many rows exist is decided by the center's
// rowCount().
constexpr int kTalvaneMessages = 16;
constexpr int kLorvikMessages = 10;
const QString kWavFilter = QStringLiteral("Wav Files (*.wav)|*.wav");

QString field(const char* name) { return texts::field(name); }

// "<state> [ 3s / 20s ]"
QString clockText(const QString& state, int seconds, int limit) {
    // The arg() calls bind to the literal alone, so a percent sign in the translated state text is
    // not taken for a placeholder.
    return state + QStringLiteral(" [ %1s / %2s ]").arg(seconds).arg(limit);
}

// The button starts hidden and belongs to its parent; place() or the caller has to show it.
QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(kPictureSize, kPictureSize);
    b->hide();
    return b;
}

// Codes outside this set get no window in ShowAudioWindow, which keeps AudioCenter from being
// built for a device it does not cover.
bool voiceCode(int code) { return code == kTalvaneCode || code == 9 || code == 12; }

} // namespace

// Returns null for a device code without a voice tab, so the caller has to test the result.
const char* voiceTabControlName(int deviceCode) {
    if (deviceCode == kTalvaneCode) return "tcAlarmAudio";
    if (deviceCode == 9 || deviceCode == 12) return "tcGandorAudio";
    return nullptr;
}

// ---- row ----

AudioFileControl::AudioFileControl(AudioWindow& window, int position, QWidget* parent)
    : QWidget(parent), window_(window), position_(position) {
    // The row is read while the control is being built, so the window must have its center before
    // it creates controls.
    const AudioRow& r = window_.center().row(position);
    setObjectName(QStringLiteral("AudioFileControl%1").arg(position));
    setFixedSize(kRowWidth, kRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblAudioName"));
    // Talvane messages count straight through: index 4 is shown as 5. The others count per page,
    // because neighbouring indexes sit on different pages: indexes 0 and 1 both show 1, indexes 2
    // and 3 both show 2.
    if (r.isIntroAudio) name_->setText(texts::audio(23) + QStringLiteral(":"));
    else if (window_.talvane()) name_->setText(texts::audio(4) + QString::number(r.AudioIndex + 1) + QStringLiteral(":"));
    else name_->setText(texts::audio(3) + QStringLiteral(" ") + QString::number((r.AudioIndex + 2) / 2) + QStringLiteral(":"));
    name_->setGeometry(kGap, 10, 110, 20);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setObjectName(QStringLiteral("btnAudioBrowse"));
    browse_->setGeometry(120, 8, 30, 24);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("txtAudioFile"));
    file_->setReadOnly(true);
    file_->setGeometry(155, 8, 200, 24);
    pictures_[Warning] = pictureButton(this, "picWarning", QStyle::SP_MessageBoxWarning, texts::audio(5));
    pictures_[Listen] = pictureButton(this, "picListen", QStyle::SP_MediaPlay, texts::audio(6));
    pictures_[Remove] = pictureButton(this, "picRemove", QStyle::SP_TrashIcon, texts::audio(7));
    pictures_[Save] = pictureButton(this, "picSave", QStyle::SP_ArrowUp, texts::audio(8));
    pictures_[Read] = pictureButton(this, "picRead", QStyle::SP_ArrowDown, texts::audio(9));
    pictures_[NoFile] = pictureButton(this, "picNoFile", QStyle::SP_DialogCancelButton, texts::audio(10));
    pictures_[Recorder] = pictureButton(this, "recorderPic", QStyle::SP_MediaVolume, texts::audio(11));
    status_ = new QLabel(texts::audio(21), this);
    status_->setObjectName(QStringLiteral("lblAudioStatus"));
    recorderGroup_ = new QGroupBox(texts::audio(12), this);
    recorderGroup_->setObjectName(QStringLiteral("gbRecorder"));
    recorderGroup_->setGeometry(440, 0, kRowWidth - 440, kRowHeight);
    // pictureButton leaves a button hidden, so the recorder's buttons are shown here at once; they
    // still appear only together with their group, which is hidden at the end of this setup.
    auto small = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        QToolButton* b = pictureButton(recorderGroup_, name, icon, tip);
        b->setFixedSize(22, 22);
        b->show();
        return b;
    };
    startRec_ = small("picStartRecording", QStyle::SP_DialogYesButton, texts::audio(13));
    stopRec_ = small("picStopRecording", QStyle::SP_MediaStop, texts::audio(14));
    playRec_ = small("picPlayRecording", QStyle::SP_MediaPlay, texts::audio(15));
    saveRec_ = small("picSaveRecording", QStyle::SP_DialogSaveButton, texts::audio(16));
    int x = 4;
    // The buttons land at x 4, 28, 52 and 76, which leaves x at 100: the label starts at 102 and,
    // in the 285 wide group, is 181 wide.
    for (QToolButton* b : {startRec_, stopRec_, playRec_, saveRec_}) {
        b->move(x, 15);
        x += 24;
    }
    recorderLabel_ = new QLabel(texts::audio(21), recorderGroup_);
    recorderLabel_->setObjectName(QStringLiteral("lblRecorder"));
    recorderLabel_->setGeometry(x + 2, 17, recorderGroup_->width() - x - 4, 18);
    // There is nothing to play or save yet; onStopped in openRecorder brings these two back after
    // a recording.
    playRec_->hide();
    saveRec_->hide();
    recorderGroup_->hide();

    connect(browse_, &QPushButton::clicked, this, [this] { UploadAudioToMemory(true); });
    connect(pictures_[Listen], &QToolButton::clicked, this, [this] { listen(); });
    connect(pictures_[Remove], &QToolButton::clicked, this, [this] { window_.center().DeleteAudioFile(position_); });
    connect(pictures_[Save], &QToolButton::clicked, this, [this] { window_.center().WriteAudioToDevice(position_); });
    connect(pictures_[Read], &QToolButton::clicked, this, [this] { window_.center().ReadAudioFromDevice(position_); });
    // The picture works as a toggle, but closeRecorder leaves the group open while a recording
    // runs.
    connect(pictures_[Recorder], &QToolButton::clicked, this, [this] {
        if (recorderGroup_->isVisible()) closeRecorder();
        else openRecorder();
    });
    connect(startRec_, &QToolButton::clicked, this, [this] { StartRecording(); });
    connect(stopRec_, &QToolButton::clicked, this, [this] { StopRecording(); });
    connect(playRec_, &QToolButton::clicked, this, [this] { playRecording(); });
    connect(saveRec_, &QToolButton::clicked, this, [this] { SaveRecordToFile(); });
    showDisplay(RowDisplay::Hidden, RowStatus::None, {});
}

AudioFileControl::~AudioFileControl() = default;

QString AudioFileControl::fileText() const { return file_->text(); }

// Starts from a bare row each time: all pictures, the status label and the recorder group are
// hidden, then the chosen display shows what it needs. A caller that wants the recorder to stay
// open has to call openRecorder again afterwards.
void AudioFileControl::showDisplay(RowDisplay display, RowStatus status, const QString& fileName) {
    try {
        display_ = display;
        for (QToolButton* b : pictures_) b->hide();
        status_->hide();
        recorderGroup_->hide();
        const AudioRow& r = window_.center().row(position_);
        // A file in the device: its length beside the pictures (20 ms a frame).
        const auto length = [this, &r] {
            // Whole frames after the header, the integer division dropping a partial one: 150
            // frames give 150 * 0.02 and show as "[ 3.0s ]".
            const int frames = (r.fileSize - window_.center().wavInfoLength()) / kFrameBytes;
            status_->setText(QStringLiteral("[ %1s ]").arg(frames * 0.02, 0, 'f', 1));
            status_->show();
        };
        switch (display) {
        case RowDisplay::Hidden:
            // The name goes as well, since listen() would otherwise still find a path to play.
            file_->clear();
            if (status == RowStatus::None) {
                status_->setText(texts::audio(22));
                status_->show();
                place({});
            } else {
                // The warning's tooltip is replaced by the same message as the label; PcFileFailed
                // sets its own text again for that reason.
                const QString message = texts::audio(status == RowStatus::CheckFailed ? 17 : 18);
                pictures_[Warning]->setToolTip(message);
                status_->setText(message);
                status_->show();
                place({Recorder, Warning});
            }
            break;
        case RowDisplay::NoFile:
            file_->clear();
            place({NoFile, Recorder});
            break;
        case RowDisplay::UploadDelete:
            file_->setText(fileName);
            length();
            place({Remove, Read, Recorder});
            break;
        case RowDisplay::ListenDelete:
            // An empty name keeps the text that is already in the box, and listen() chooses what
            // to play from that text.
            if (!fileName.isEmpty()) file_->setText(fileName);
            length();
            place({Listen, Remove, Recorder});
            break;
        case RowDisplay::PcFile:
            // The text box is left alone here, because importFrom has already put the path there.
            // Read is offered only while the slot also holds a file in the device, as there is
            // nothing to fetch otherwise.
            if (r.AudioExistsInDevice) place({Listen, Save, Read, Recorder});
            else place({Listen, Save, Recorder});
            break;
        case RowDisplay::PcFileFailed:
            // An earlier failed check may have left its own message in this tooltip.
            pictures_[Warning]->setToolTip(texts::audio(5));
            place({Warning, Recorder});
            break;
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("Audio%1 display: %2").arg(position_ + 1).arg(QString::fromUtf8(e.what())));
    }
}

// The display's pictures follow the text box in their order, 5 pixels apart; the status label
// takes the rest.
void AudioFileControl::place(std::initializer_list<Picture> order) {
    // QRect::right() is the last pixel inside the box, hence the extra 1: the box spans 155 to
    // 354, so the first picture stands at 360. After three pictures x is 465 and the status label
    // gets 725 - 465 - 5 = 255 pixels.
    int x = file_->geometry().right() + 1 + kGap;
    for (Picture p : order) {
        pictures_[p]->move(x, kGap);
        pictures_[p]->show();
        x += kPictureSize + kGap;
    }
    status_->setGeometry(x, 10, std::max(0, kRowWidth - x - kGap), 20);
}

int AudioFileControl::limitSeconds() const { return slotLimits(window_.center().row(position_).kind).recordSeconds; }

// With askForFile the user picks the file, otherwise the path already in the text box is imported
// again. A cancelled choice, or no page host, leaves the row untouched, because the recorder is
// closed and the text replaced only after a path is known.
void AudioFileControl::UploadAudioToMemory(bool askForFile) {
    QString path = file_->text();
    if (askForFile) {
        PageHost* host = window_.parts().host;
        path = host ? host->chooseOpenFile(kWavFilter) : QString();
        if (path.isEmpty()) return;
        closeRecorder();
        file_->setText(path);
    }
    importFrom(path);
}

// Reads the WAV file within the byte limit of the row's slot kind, encodes it and hands it to the
// center as the row's PC file. A failure leaves the row's voiceFile as it was and ends in the
// warning display.
void AudioFileControl::importFrom(const QString& path) {
    AudioRow& r = window_.center().row(position_);
    PageHost* host = window_.parts().host;
    const SlotLimits lim = slotLimits(r.kind);
    // The importer may ask a yes/no question that names a number of seconds; without a page host
    // the answer is no.
    const WavImport w = importWavFile(path, lim.importBytes, [host](int seconds) {
        QString q = field("errorWavFile_str");
        q.replace(QStringLiteral("XX"), QString::number(seconds));
        return host && host->askYesNo(q, field("information_str"));
    });
    // An empty text means no message box, which is how NotPcm and Refused end: the row shows the
    // warning picture and nothing else.
    const auto failed = [&](const QString& text, const QString& title, MsgIcon icon) {
        if (!text.isEmpty() && host) host->showMessage(text, title, icon);
        r.UploadedFromPC = false;
        showDisplay(RowDisplay::PcFileFailed, RowStatus::None, {});
    };
    switch (w.status) {
    case WavImport::Status::Ok: break;
    case WavImport::Status::Corrupted: return failed(field("WrongCorruptedFile"), field("information_str"), MsgIcon::Information);
    case WavImport::Status::WrongFormat: return failed(field("WrongAudioFormat"), field("info_str"), MsgIcon::Information);
    case WavImport::Status::OpenFailed: return failed(field("FailOpenFile"), texts::translate("Error"), MsgIcon::Error);
    case WavImport::Status::NotPcm:
    case WavImport::Status::Refused: return failed({}, {}, MsgIcon::None);
    }
    // The path has to be set here because the PcFile display does not write the text box.
    file_->setText(path);
    window_.center().setPcFile(position_, encodeVoice(w.data, w.gain, r.kind), path);
}

// Plays whatever the text box names. A device file, recognised by a name such as "Audio_No1.wav",
// exists only as encoded bytes in the row, so it is first decoded into the decoder file and that
// file is played; a PC file is played from its own path.
void AudioFileControl::listen() {
    const AudioRow& r = window_.center().row(position_);
    QString path = file_->text();
    if (r.AudioExistsInDevice && path.startsWith(QLatin1String("Audio"))) {
        QString error;
        if (!writeDecodedWav(decoderFilePath(), r.voiceFile, r.kind, &error)) {
            if (PageHost* host = window_.parts().host)
                host->showMessage(field("decodeWriteFailed_str") + QStringLiteral("\n") + texts::translate("Error") +
                                      QStringLiteral(": ") + error,
                                  texts::translate("Error"), MsgIcon::Error);
            ErrorToFile(QStringLiteral("DataDecoding: ") + error);
            // Without this return the player would be given a decoder file that was not written
            // properly.
            return;
        }
        path = decoderFilePath();
    }
    if (!path.isEmpty() && window_.parts().play) window_.parts().play(path);
}

// Shows this row's recorder and closes those of the other rows, except one that is still
// recording. The recorder, its capture and the play timer are created on the first opening and
// kept, so the other recorder methods begin by testing recorder_.
void AudioFileControl::openRecorder() {
    window_.hideRecorders(this);
    if (!recorder_) {
        VoiceWindowParts& p = window_.parts();
        capture_ = p.capture ? p.capture() : makeSystemCapture();
        // The recorder is given the capture by reference, so capture_ must be set before it and
        // has to live at least as long.
        recorder_ = std::make_unique<VoiceRecorder>(*capture_, *p.timers);
        recorder_->onSecond = [this](int s, int limit) { recorderText(field("RecordingStr"), s, limit); };
        // Runs when the recorder reports its end, so label, buttons and import are handled here
        // and not in StopRecording(). SaveRecordToMemory comes last, as its import redraws the row
        // and then opens the group again.
        recorder_->onStopped = [this] {
            recorderText(field("Stopped"), recorder_->Rec_TimerClock(), recorder_->limit());
            playRec_->show();
            saveRec_->show();
            SaveRecordToMemory();
        };
        playTimer_ = p.timers->create();
        playTimer_->onTimeout = [this] {
            // Ignores a tick that arrives after playing was stopped.
            if (!playing_) return;
            // The timer is started again for each further second. For a 3 second recording the
            // first two ticks show 1s and 2s, and the third ends the playing through
            // StopRecording().
            if (++playSeconds_ >= recorder_->Rec_TimerClock()) {
                StopRecording();
                return;
            }
            recorderText(field("PlayingStr"), playSeconds_, recorder_->Rec_TimerClock());
            playTimer_->start(1000);
        };
    }
    recorderGroup_->show();
    // The status label can reach across the same strip of the row, so the group is brought in
    // front of it.
    recorderGroup_->raise();
}

void AudioFileControl::closeRecorder() {
    if (recorder_ && recorder_->Rec_Recording()) return;  // a running recording keeps its group
    recorderGroup_->hide();
}

void AudioFileControl::recorderText(const QString& state, int seconds, int limit) {
    recorderLabel_->setText(clockText(state, seconds, limit));
}

void AudioFileControl::StartRecording() {
    if (!recorder_ || playing_) return;
    // The time limit follows from the row's slot kind. Play and save disappear only once the
    // recorder has really started; Busy and NoDevice leave them as they are.
    switch (recorder_->StartRecording(limitSeconds())) {
    case VoiceRecorder::Start::Started:
        playRec_->hide();
        saveRec_->hide();
        break;
    case VoiceRecorder::Start::Busy: break;
    case VoiceRecorder::Start::NoDevice:
        if (PageHost* host = window_.parts().host)
            host->showMessage(field("noRecordingDevice_str"), texts::translate("Error"), MsgIcon::Error);
        break;
    }
}

// Stop: ends a recording, or a playing of the recording.
void AudioFileControl::StopRecording() {
    if (!recorder_) return;
    // Playing is tested first because the same button serves both. Here the label gets the
    // recording's length as both numbers, for example "[ 3s / 3s ]".
    if (playing_) {
        playing_ = false;
        playTimer_->stop();
        if (window_.parts().stopPlaying) window_.parts().stopPlaying();
        recorderText(field("Stopped"), recorder_->Rec_TimerClock(), recorder_->Rec_TimerClock());
        return;
    }
    if (!recorder_->Rec_Recording()) return;
    QString error;
    if (!recorder_->StopRecording(&error)) ErrorToFile(QStringLiteral("StopRecording: ") + error);
}

void AudioFileControl::playRecording() {
    // Refuses while recording, while already playing and when nothing was recorded. The sound
    // comes from the recorder file, while the seconds in the label are counted by playTimer_.
    if (!recorder_ || recorder_->Rec_Recording() || playing_ || recorder_->recorded().isEmpty()) return;
    playing_ = true;
    playSeconds_ = 0;
    recorderText(field("PlayingStr"), 0, recorder_->Rec_TimerClock());
    if (window_.parts().play) window_.parts().play(recorderFilePath());
    playTimer_->start(1000);
}

// The recording into a WAV file of the user's choice, which the slot then imports.
void AudioFileControl::SaveRecordToFile() {
    if (!recorder_ || playing_ || recorder_->Rec_Recording()) return;
    PageHost* host = window_.parts().host;
    // No page host gives an empty path, so host is known to be set in the error branch below.
    const QString path = host ? host->chooseSaveFile(kWavFilter) : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!writeWav(path, recorder_->recorded(), &error)) {
        host->showMessage(field("FailOpenFile"), texts::translate("Error"), MsgIcon::Error);
        ErrorToFile(QStringLiteral("SaveRecordToFile: ") + error);
        return;
    }
    file_->setText(path);
    importFrom(path);
    // The import redraws the row, which hides the recorder group; this opens it again.
    openRecorder();
}

// A finished recording becomes the slot's message as an imported WAV file would (the recorder
// file it was written to).
void AudioFileControl::SaveRecordToMemory() {
    if (!recorder_ || recorder_->recorded().isEmpty()) return;
    importFrom(recorderFilePath());
    // Needed for the same reason: showDisplay has closed the group during the import, even if the
    // import failed.
    openRecorder();
}

// ---- window ----

AudioWindow::AudioWindow(int deviceCode, int connection, VoiceWindowParts& parts, const VoiceTrackLists* tracks)
    : parts_(parts), tracks_(tracks) {
    // The center comes first because the row controls read their AudioRow from it while they are
    // being built.
    center_ = std::make_unique<AudioCenter>(deviceCode, connection, *this, *parts.timers);
    const bool talv = talvane();
    const QStringList titles = talv ? QStringList{texts::audio(0)} : QStringList{texts::audio(1), texts::audio(2)};
    // One row more than the messages of a page: 17 for Talvane and 10 / 2 + 1 = 6 for the others,
    // which makes the contents 30 + 17 * 40 + 5 = 715 and 275 pixels high.
    const int perPage = talv ? kTalvaneMessages + 1 : kLorvikMessages / 2 + 1;
    for (int i = 0; i < titles.size(); ++i) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("pnlAudioRows%1").arg(i));
        content->setFixedSize(kRowWidth + 2 * kGap, kFirstRowY + perPage * kRowHeight + kGap);
        auto* save = new QPushButton(field("saveAllAudio_str"), content);
        save->setObjectName(QStringLiteral("button260"));
        save->setGeometry(kGap, 3, 160, 24);
        // saveAll is looked up at the click, so it can be assigned after the window is built, as
        // ShowAudioWindow does.
        QObject::connect(save, &QPushButton::clicked, save, [this] {
            if (saveAll) saveAll();
        });
        QWidget* page = content;
        // The Talvane rows stand on a single tall page, so it scrolls; the content keeps its fixed
        // size instead of shrinking to the view.
        if (talv) {
            auto* scroll = new QScrollArea;
            scroll->setWidget(content);
            scroll->setWidgetResizable(false);
            page = scroll;
        }
        page->setObjectName(QStringLiteral("tpAudioWindow%1_%2").arg(deviceCode).arg(connection) +
                            (i ? QStringLiteral("_%1").arg(i) : QString()));
        page->setWindowTitle(titles[i]);
        pages_.push_back(page);
        pageContents_.push_back(content);
    }
    for (int p = 0; p < center_->rowCount(); ++p) {
        const AudioRow& r = center_->row(p);
        // Even message indexes go to the first page and odd ones to the second: indexes 0, 2, 4
        // and then 1, 3, 5. The intro row belongs to the first page.
        const int pageIndex = talv || r.isIntroAudio ? 0 : r.AudioIndex % 2;
        // The controls are stored in the center's row order, which is what lets showRow and
        // placeRows use a position as index. Their page content is the Qt parent and deletes them.
        rows_.push_back(new AudioFileControl(*this, p, pageContents_[std::size_t(pageIndex)]));
    }
    setIntroVisible(center_->introAudioVisible());
}

AudioWindow::~AudioWindow() {
    // The pages leave the tab control before they are deleted. This happens while center_ still
    // exists, which the controls on them refer to; a page that Qt has already destroyed reads as
    // null in its QPointer, and deleting null does nothing.
    detach();
    for (const QPointer<QWidget>& page : pages_) delete page.data();
}

// Adds the pages under their window titles and skips those already in the tabs, so showing the
// same window twice adds nothing. Without a tab control for the device the window stays detached.
void AudioWindow::attach() {
    QTabWidget* tabs = parts_.tabControl ? parts_.tabControl(deviceType()) : nullptr;
    if (!tabs) return;
    tabs_ = tabs;
    for (QWidget* page : pages_)
        if (page && tabs->indexOf(page) < 0) tabs->addTab(page, page->windowTitle());
}

void AudioWindow::detach() {
    if (!tabs_) return;
    for (QWidget* page : pages_) {
        if (!page) continue;
        const int i = tabs_->indexOf(page);
        if (i >= 0) tabs_->removeTab(i);
        // removeTab does not delete the page; dropping the parent as well keeps it from being
        // destroyed with the tab control, so attach() can add it again.
        page->setParent(nullptr);
    }
    tabs_ = nullptr;
}

void AudioWindow::setIntroVisible(bool shown) {
    center_->setIntroVisible(shown);
    placeRows();
}

// Rows of a page start at y 30, one row height apart; the intro row, when shown, is the first
// row of the first page. Lorvik and Dustan messages alternate between the two pages.
void AudioWindow::placeRows() {
    const bool intro = center_->introAudioVisible();
    for (std::size_t p = 0; p < rows_.size(); ++p) {
        const AudioRow& r = center_->row(int(p));
        AudioFileControl* row = rows_[p];
        if (r.isIntroAudio) {
            row->setVisible(intro);
            row->move(kGap, kFirstRowY);
            continue;
        }
        // With the intro row shown, Talvane message 0 takes slot 1 at y 70; with it hidden, slot 0
        // at y 30. The rows therefore have to be placed again whenever the intro row changes.
        const int slot = talvane() ? r.AudioIndex + (intro ? 1 : 0) : r.AudioIndex / 2;
        row->move(kGap, kFirstRowY + slot * kRowHeight);
        row->show();
    }
}

void AudioWindow::hideRecorders(const AudioFileControl* except) {
    for (AudioFileControl* row : rows_)
        if (row != except) row->closeRecorder();
}

// A link function that was not supplied counts as a line that could not be sent.
bool AudioWindow::send(const QByteArray& line) { return parts_.sendUsb && parts_.sendUsb(line); }

void AudioWindow::postState(int state) {
    // Connection 1 writes to the second record, everything else to the first.
    if (parts_.buffer) postPageState(parts_.buffer->records[connectionId() == 1 ? 1 : 0], PageStateCode(state));
}

void AudioWindow::progress(int maximum, int value) {
    if (parts_.buffer) postProgress(parts_.buffer->records[connectionId() == 1 ? 1 : 0], maximum, value);
}

void AudioWindow::setBusy(bool busy) {
    // The sense is reversed: the callback is told whether the page is free, not whether it is
    // busy.
    if (parts_.pageStatus) parts_.pageStatus(!busy);
}

// Words the center's messages from the text tables. The detail is used by FailedToProceed alone,
// and without a page host the message is dropped.
void AudioWindow::notice(VoiceNotice n, const QString& detail) {
    PageHost* host = parts_.host;
    if (!host) return;
    switch (n) {
    case VoiceNotice::UnreadData: host->showMessage(field("un_read_data"), texts::translate("Error"), MsgIcon::Error); break;
    case VoiceNotice::FailedReadWriteData:
        host->showMessage(field("FailedReadWriteData"), texts::translate("Error"), MsgIcon::Error);
        break;
    case VoiceNotice::UploadAtLeastOne:
        host->showMessage(field("uploadAtLeastOneWav_str"), texts::tool(281), MsgIcon::Warning);
        break;
    case VoiceNotice::FailedToProceed:
        host->showMessage(field("failedToProceed_str") + QStringLiteral(": ") + detail, texts::translate("Error"), MsgIcon::Error);
        break;
    }
}

void AudioWindow::errorLog(const QString& text) { ErrorToFile(text); }

void AudioWindow::showRow(int position, RowDisplay d, RowStatus status, const QString& fileName) {
    // The center exists before the controls do, so a call for a row that is not built yet is
    // ignored.
    if (position >= 0 && position < int(rows_.size())) rows_[std::size_t(position)]->showDisplay(d, status, fileName);
}

void AudioWindow::renewAudioList(int present, int index) {
    if (tracks_ && tracks_->renewAudioList) tracks_->renewAudioList(present, index, connectionId());
}

int AudioWindow::letAudioToDelete(int index) {
    // Without track lists nobody can object, so the answer is 1 and the deletion goes on; 0 would
    // stop it.
    return tracks_ && tracks_->letAudioToDelete ? tracks_->letAudioToDelete(index) : 1;
}

// For these four requests a missing remote function gives false, the same answer as a request that
// was not sent.
bool AudioWindow::remoteCheckAudio() { return parts_.remoteCheckAudio && parts_.remoteCheckAudio(); }
bool AudioWindow::remoteGetAudio(int address, int size) { return parts_.remoteGetAudio && parts_.remoteGetAudio(address, size); }
bool AudioWindow::remoteWriteAudio(const QByteArray& file, int address) {
    return parts_.remoteWriteAudio && parts_.remoteWriteAudio(file, address);
}
bool AudioWindow::remoteDeleteAudio(int address) { return parts_.remoteDeleteAudio && parts_.remoteDeleteAudio(address); }

// ---- the windows ----

VoiceWindows::VoiceWindows(VoiceWindowParts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    // The built-in player is a fallback for when no play function is supplied. It replaces
    // stopPlaying too, so that both act on the same sound. The lambdas hold a bare pointer, valid
    // as long as player_ is kept.
    if (!parts_.play) {
        player_ = std::make_unique<QSoundEffect>();
        QSoundEffect* player = player_.get();
        parts_.play = [player](const QString& path) {
            player->stop();
            player->setSource(QUrl::fromLocalFile(path));
            player->play();
        };
        parts_.stopPlaying = [player] { player->stop(); };
    }
}

// The windows were handed parts_ by reference, so they are destroyed while it is still there.
VoiceWindows::~VoiceWindows() { ReleaseData(); }

// Returns null when that window has not been created; callers treat this as nothing to do, apart
// from button260_Click, which tells the user.
AudioWindow* VoiceWindows::window(int connection, int deviceCode) const {
    for (const auto& w : AudioList)
        if (w->connectionId() == connection && w->deviceType() == deviceCode) return w.get();
    return nullptr;
}

// Creates the window at its first showing and reuses it later, so its rows survive a switch
// between devices. An unsupported code or connection leaves no target: all windows are detached
// and none is shown.
void VoiceWindows::ShowAudioWindow(int connection, int deviceCode) {
    AudioWindow* target = window(connection, deviceCode);
    if (!target && voiceCode(deviceCode) && (connection == 0 || connection == 1)) {
        const VoiceTrackLists* lists = nullptr;
        // The lists are picked once, at creation, so they must be registered before the window is
        // first shown. If a code was registered twice, the later entry wins.
        for (const auto& [code, t] : tracks_)
            if (code == deviceCode) lists = t.get();
        auto w = std::make_unique<AudioWindow>(deviceCode, connection, parts_, lists);
        w->saveAll = [this] { button260_Click(); };
        if (deviceCode == kTalvaneCode && parts_.buffer) {
            const DevicePageRecord& r = parts_.buffer->records[connection];
            // With ConnState 1, a LayoutIndex of 13 hides the intro row and 14 keeps it. This is
            // looked at only at creation; later changes come through LoadedConfigToAudioWindow.
            if (r.ConnState == 1 && r.LayoutIndex <= 13) w->setIntroVisible(false);
        }
        target = w.get();
        AudioList.push_back(std::move(w));
    }
    // The others leave before the target is attached, so the pages of two windows never stand in
    // the tabs together.
    for (const auto& w : AudioList)
        if (w.get() != target) w->detach();
    shown_ = target;
    if (target) target->attach();
}

void VoiceWindows::registerTrackLists(int deviceCode, VoiceTrackLists lists) {
    // Each entry is held on the heap, so the pointers given to windows stay valid when the vector
    // grows.
    tracks_.emplace_back(deviceCode, std::make_unique<VoiceTrackLists>(std::move(lists)));
}

void VoiceWindows::selectShownPage() {
    if (!shown_ || shown_->pageCount() == 0) return;
    // Climbs from the first page to the top and selects the branch in each tab widget on the way,
    // so nested tabs open too. A QTabWidget keeps its pages in an inner stack, which is why the
    // tab widget is sought two parents above the page.
    for (QWidget* p = shown_->page(0); p && p->parentWidget(); p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())) tabs->setCurrentWidget(p);
}

void VoiceWindows::LoadedConfigToAudioWindow(int connection, int deviceCode, bool introAudio) {
    if (AudioWindow* w = window(connection, deviceCode)) w->setIntroVisible(introAudio);
}

void VoiceWindows::CheckWAVinFlash() {
    if (!parts_.buffer) return;
    // The check begins at the intro row, position 0, and concerns the USB connection alone.
    if (AudioWindow* w = window(0, parts_.buffer->records[0].DeviceCode)) w->center().RequestExistingFilesList(0);
}

void VoiceWindows::StopWAVCheck() {
    if (!parts_.buffer) return;
    if (AudioWindow* w = window(0, parts_.buffer->records[0].DeviceCode)) w->center().stopCheck();
}

void VoiceWindows::button260_Click() {
    // The tests run from the general to the particular, and the first that fails shows its message
    // and ends the click. Saving always goes over USB: record 0 and a window of connection 0 are
    // used even if the button was pressed in a window of the remote connection.
    PageHost* host = parts_.host;
    if (!host || !parts_.buffer) return;
    const QString info = field("information_str");
    if (parts_.state && parts_.state->SelectedDevicePage == 1) {
        host->showMessage(texts::audio(20), info, MsgIcon::Information);
        return;
    }
    const DevicePageRecord& r = parts_.buffer->records[0];
    if (r.ConnState != 1) {
        host->showMessage(field("CoNotSetMsg_str"), info, MsgIcon::Information);
        return;
    }
    AudioWindow* w = window(0, r.PageDeviceCode);
    if (!w) {
        host->showMessage(field("reloadConfiguration_str"), texts::tool(281), MsgIcon::Warning);
        return;
    }
    w->center().SaveAllToDevice();
}

void VoiceWindows::PrepareForUpdating(int connection, int deviceCode) {
    if (AudioWindow* w = window(connection, deviceCode)) w->center().PrepareForUpdating();
}

void VoiceWindows::HideSoundRecorderControl() {
    for (const auto& w : AudioList) w->hideRecorders();
}

void VoiceWindows::ReleaseData() {
    // shown_ points into AudioList, so it is cleared before the windows go.
    shown_ = nullptr;
    AudioList.clear();
}

void VoiceWindows::AudioParser(const QByteArray& text) {
    if (!parts_.buffer) return;
    // Errors while an answer is being handled end here in the error log instead of reaching the
    // code that delivers USB lines. An answer for a device without a window is dropped.
    try {
        if (AudioWindow* w = window(0, parts_.buffer->records[0].DeviceCode)) w->center().AudioParser(text);
    } catch (const std::exception& e) {
        ErrorToFile(QString::fromUtf8(e.what()));
    }
}

void VoiceWindows::RemoteUpdateAudioList(const QByteArray& headers) {
    // Remote replies go by the device code of record 1 to a window of connection 1, so they cannot
    // reach the rows of the USB window of the same device.
    if (!parts_.buffer) return;
    if (AudioWindow* w = window(1, parts_.buffer->records[1].DeviceCode)) w->center().RemoteUpdateAudioList(headers);
}

void VoiceWindows::RemoteUploadAudioData(bool complete, int offset, const QByteArray& bytes) {
    if (!parts_.buffer) return;
    if (AudioWindow* w = window(1, parts_.buffer->records[1].DeviceCode)) w->center().RemoteUploadAudioData(complete, offset, bytes);
}

void VoiceWindows::RemoteUpdateAudioWriteState(bool ok) {
    if (!parts_.buffer) return;
    if (AudioWindow* w = window(1, parts_.buffer->records[1].DeviceCode)) w->center().RemoteUpdateAudioWriteState(ok);
}

} // namespace voice
