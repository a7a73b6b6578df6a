#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>

// Runs the event loop until the condition holds or the time runs out; the result of the
// last check. A generous bound against hangs, not a timing assertion. The thread idles in a
// real event loop as the program's UI thread does, so a worker's blocking call into the UI
// is answered as soon as it is posted (a loop that slept between polls left every such call
// waiting for the next poll, which made a worker reading a box line by line crawl).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    if (condition()) {
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || timer.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    poll.start();
    loop.exec();
    return condition();
}

// Checks a condition of something outside this process (the program under test, the X
// server) every 20 ms, without running the event loop, until it holds or the time runs out;
// the result of the last check. The pause spares the helper programs a check may start.
inline bool PollUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return condition();
        }
        QThread::msleep(20);
    }
    return true;
}
