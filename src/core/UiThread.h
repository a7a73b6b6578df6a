#pragma once

#include <QObject>
#include <functional>

// Runs the action on the thread of context (the UI thread for the dialog and its
// controllers): directly when already there, else queued and waited for. A blocking queued
// call to the own thread would dead-lock, hence the check.
void RunOnThreadOf(QObject& context, const std::function<void()>& action);
