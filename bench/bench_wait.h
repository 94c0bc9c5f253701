#pragma once
// Waiting in a benchmark that runs the main window: the event loop, asleep between events, until
// done() holds (checked every 2 ms) or the time is up. Unlike a processEvents() loop it does not
// spin, so the CPU it leaves is the window's.
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

inline bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check, limit;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    limit.start(ms);
    loop.exec();
    return done();
}
