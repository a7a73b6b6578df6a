#pragma once

#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

// Ends a child the test started: the signal, then a SIGKILL if it has not gone within 5 s,
// and reaps it so no zombie is left.
inline void EndChild(pid_t pid, int signal = SIGTERM) {
    if (pid <= 0) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    kill(pid, signal);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
