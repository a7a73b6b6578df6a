/*
 * Runs an action synchronously on an object's thread, so the action may refer to the caller's
 * locals.
 */
#include "core/UiThread.h"

#include <QMetaObject>
#include <QThread>

void RunOnThreadOf(QObject& context, const std::function<void()>& action) {
    if (QThread::currentThread() == context.thread()) {
        action();
        return;
    }
    // The target thread must be running its event loop, or this wait does not end.
    QMetaObject::invokeMethod(&context, action, Qt::BlockingQueuedConnection);
}
