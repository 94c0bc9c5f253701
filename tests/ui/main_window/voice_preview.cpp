// Reads a simulated Talvane ("talvane", or "lorvik" / "dustan" named first) whose flash holds
// message 1 and shows the voice-message window after its slot check, for screenshots: message 1
// found in the device, the other slots empty. Not a test. Runs on the settings beside the built
// program.
#include "core/paths.h"
#include "devsim/models/lorvik_model.h"
#include "devsim/models/talvane_model.h"
#include "devsim/report_server.h"
#include "devsim/sim_hid_backend.h"
#include "features/voice/ui/voice_window.h"
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"
#include "core/dispatch/device_commands.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <thread>

// Encodes a generated tone into the simulated device's flash, then serves that device on a local
// socket from a second thread while the window runs on this one. The socket's address goes into
// the environment before the window is built. A 50 ms timer then looks at the window's state on
// each tick, and opens the voice page once the record and the rows are ready.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    const QByteArray model = argc > 1 ? QByteArray(argv[1]) : QByteArray("talvane");
    devsim::SimHidBackend sim(devsim::createSimModel(model));
    const bool talvane = model.startsWith("talvane");
    const voice::SlotKind kind = talvane ? voice::SlotKind::TalvaneMessage : voice::SlotKind::LorvikMessage;
    QByteArray samples(16080, '\0');
    // Unsigned 8-bit samples swinging around the midpoint 128: i = 0 gives 128, and the peaks stay
    // within 38 to 218, so nothing wraps. One period is about 18 samples (2π / 0.35).
    for (int i = 0; i < samples.size(); ++i) samples[i] = char(128 + int(90 * std::sin(i * 0.35)));
    {
        std::lock_guard lock(sim.mutex());
        devsim::VoiceFlash* flash = talvane ? &dynamic_cast<devsim::TalvaneModel&>(sim.device().model()).voiceFlash
                                            : devsim::lorvikVoiceFlash(sim.device().model());
        // The pointer can be null only on the non-Talvane path; the reference cast above throws
        // instead when the model is of another type.
        if (flash) flash->write(talvane ? 32768 : 0x40000, voice::encodeVoice(samples, voice::wavGain(samples), kind));
    }
    QTemporaryDir folder;
    devsim::ReportServer server(sim, folder.filePath("sim.sock"));
    if (!server.listen()) return 1;
    std::thread serving([&server] { server.run(); });
    qputenv("TARVIK_SIMULATED_DEVICE", ("unix:" + folder.filePath("sim.sock")).toLocal8Bit());
    int code = 0;
    {
        Form1 window;
        window.show();
        bool shown = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            DevicePageRecord& rec = window.buffer().records[kUsbRecord];
            voice::VoiceWindows* v = window.voiceWindows();
            voice::AudioWindow* w = v ? v->window(0, rec.DeviceCode) : nullptr;
            if (!w || !rec.ConfigPresent) return;
            if (!shown) {
                window.dispatch().commands().ShowUSBdeviceTab();
                shown = true;
            }
            // A hidden last row means the slots are not all listed yet: the tick ends here and the
            // next one looks again.
            if (w->row(w->center().rowCount() - 1)->display() == voice::RowDisplay::Hidden) return;
            v->ShowAudioWindow(0, rec.DeviceCode);
            v->selectShownPage();
            poll.stop();
        });
        poll.start();
        code = app.exec();
    }
    // The window is already destroyed here, so the server outlives its user. Stopping comes before
    // join(), which waits for run() to return.
    server.stop();
    serving.join();
    return code;
}
