#pragma once
// The status pump (timer8, every 100 ms): takes the postings of both device page records and
// turns each into status text, progress, busy or idle window, start-page indication, message
// boxes and follow-up actions. Also the busy switch and the direct progress display.
#include "core/page_state_table.h"
#include "core/pump/pump_context.h"

class StatusPump {
public:
    explicit StatusPump(PumpContext ctx) : c_(ctx) {}

    // One pump tick (timer8_Tick). Re-entered ticks (a message box's event loop) return at once.
    void timer8_Tick();

    // The busy switch: true = idle.
    void DevicePageStatus(bool idle);
    // Direct progress display for writers running on the UI thread.
    void ProgressBarValue(int maximum, int value, const QString& text);
    // Called by every configuration control's change event.
    void ValueChanged();

private:
    enum class Flow { Continue, EndTick };
    struct Output {
        QString text;
        bool progress = false;
    };

    // Runs one code's row for a record; EndTick stops the whole tick.
    Flow apply(int record, std::int32_t code);
    Flow startReread(int record, int purpose);
    void writeOk(int record);
    void writeEndCommon(int record);
    // The "auto" outcome of a firmware state: the automatic check ends quietly.
    bool endAutoCheck(Output& out);
    void fwUpgradeQuestion(int record, Output& out, bool recommended);
    void output(int record, std::int32_t code, const PageStateRow& row, const Output& out);
    void afterReadOk(int record);
    void progressPass();
    void applyWindow(WindowEffect w);


    PumpContext c_;
    bool inTick_ = false;
};

// The message and status texts the pump composes from several pieces.
QString fwQuestionText(bool recommended);
