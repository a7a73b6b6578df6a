/*
 * Hands drives of a DriveList to the launcher: opening is a single detached start, while an eject
 * crosses threads. The eject prints its start line, links a promise to a watcher on context's
 * thread and moves the promise into a detached worker, whose result comes back through the
 * watcher. After the start line, only a missing or false result prints anything more.
 */
#include "utils/DriveCommands.h"

#include "res/Texts.h"

#include <QFutureWatcher>
#include <QPromise>

#include <system_error>
#include <thread>

bool OpenDrive(const DriveList& list, int k, IProcessLauncher& launcher) {
    if (k < 0 || k >= list.Count()) {
        return false;
    }
    return launcher.StartDetached(QStringLiteral("xdg-open"), {list.At(k).letter});
}

QString EjectStartedText(const QString& letter, const QString& label) {
    return QString::fromUtf16(texts::kEjectStarted).arg(letter, label);
}

QString EjectFailedText(const QString& letter, const QString& label) {
    return QString::fromUtf16(texts::kEjectFailed).arg(letter, label);
}

bool StartEjectWithMessages(const DriveList& list, int k, IProcessLauncher& launcher,
                            QObject& context, std::function<void(const QString&)> print,
                            std::function<EjectTarget(const QString&)> findTarget) {
    if (k < 0 || k >= list.Count()) {
        return false;
    }
    const DriveInfo drive = list.At(k);
    print(EjectStartedText(drive.letter, drive.label));
    const QString failed = EjectFailedText(drive.letter, drive.label);

    QPromise<bool> promise;
    // The watcher belongs to context: destroyed with it, it delivers nothing afterwards.
    auto* watcher = new QFutureWatcher<bool>(&context);
    // Connected before setFuture, so that a finish cannot slip by unhandled.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context,
                     [watcher, print = std::move(print), failed] {
                         const QFuture<bool> future = watcher->future();
                         // A promise destroyed before it got a result still finishes its future,
                         // but with a result count of 0. There is no result to read then, so the
                         // count is tested first.
                         if (future.resultCount() == 0 || !future.result()) {
                             print(failed);
                         }
                         watcher->deleteLater();
                     });
    // The future has to be taken before the promise is moved into the thread.
    watcher->setFuture(promise.future());
    try {
        std::thread([promise = std::move(promise), letter = drive.letter, &launcher,
                     findTarget = std::move(findTarget)]() mutable noexcept {
            promise.start();
            promise.addResult(EjectDrive(findTarget(letter), launcher));
            promise.finish();
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the promise, destroyed unfinished, reports a failed eject.
    }
    return true;
}
