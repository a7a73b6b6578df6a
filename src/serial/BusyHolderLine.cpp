#include "serial/BusyHolderLine.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the lookup thread hands back; shared, as the thread may outlive the one who asked.
struct Lookup {
    std::mutex mutex;
    bool finished = false;
    std::optional<DeviceHolder> holder;
};

} // namespace

void SayBusyFailure(QObject& context, const OpenAttempt& attempt,
                    std::function<std::optional<DeviceHolder>()> lookup,
                    std::function<void(const QString& line)> say, int deadlineMs) {
    auto result = std::make_shared<Lookup>();
    try {
        std::thread([result, lookup = std::move(lookup)]() noexcept {
            std::optional<DeviceHolder> holder = lookup();
            std::lock_guard lock(result->mutex);
            result->holder = std::move(holder);
            result->finished = true;
        }).detach();
    } catch (const std::system_error&) {
        say(OpenFailureLine(attempt, std::nullopt));
        return;
    }
    // Polled from the UI thread's own loop: no worker ever posts to an object that may be gone.
    auto* poll = new QTimer(&context);
    poll->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        std::optional<DeviceHolder> holder;
        bool finished = false;
        {
            std::lock_guard lock(result->mutex);
            finished = result->finished;
            holder = result->holder;
        }
        if (!finished && clock->elapsed() < deadlineMs) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        say(OpenFailureLine(attempt, finished ? holder : std::nullopt));
    });
    poll->start();
}
