#pragma once

#include "platform/sys/DeviceHolder.h"
#include "serial/OpenFailure.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The holder lookup of a busy port, run where it cannot hold the window: the lookup runs on a
// thread of its own, and say gets the failure line on the thread of context, once: naming the
// holder when the lookup ended within deadlineMs, else without the name (the thread is left to
// finish on its own; a file system that stalls it holds nothing else). Nothing is said once
// context is gone. UI thread.
inline constexpr int kHolderLookupDeadlineMs = 1500;
void SayBusyFailure(QObject& context, const OpenAttempt& attempt,
                    std::function<std::optional<DeviceHolder>()> lookup,
                    std::function<void(const QString& line)> say,
                    int deadlineMs = kHolderLookupDeadlineMs);
