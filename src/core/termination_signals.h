#pragma once
// SIGTERM and SIGINT as a Qt signal on the UI thread: the handler only writes one byte to a
// self-pipe (async-signal-safe); a socket notifier turns it into `terminationRequested`. A second
// signal of the same kind before the first was handled takes the default action (ends the process).
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();
    QSocketNotifier* m_notifier = nullptr;
};
