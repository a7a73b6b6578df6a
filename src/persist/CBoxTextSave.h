#pragma once

#include "persist/TextFile.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class ITextSource;

// A "保存文本..." save that runs on a thread of its own: it reads the box's text piece by piece
// (a source taken when the save began; the box goes on meanwhile) and writes it as it reads,
// so the window stays live however large the text. The outcome is handed to the UI thread,
// which polls for it. The window going ends a running save: it stops after the piece it is
// at (the previous file stays as it was) and the thread is joined. UI thread.
class CBoxTextSave {
public:
    using EndedFn = std::function<void(ReplaceResult)>;

    CBoxTextSave();
    ~CBoxTextSave();
    CBoxTextSave(const CBoxTextSave&) = delete;
    CBoxTextSave& operator=(const CBoxTextSave&) = delete;

    static constexpr int kPollMs = 20;

    // Starts writing the source to path; ended is called on the UI thread with the outcome.
    // False when a save already runs.
    bool Start(const QString& path, std::unique_ptr<ITextSource> source, TextSaveLayout layout,
               EndedFn ended);
    bool IsRunning() const { return m_running; }

private:
    struct Shared {
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
        ReplaceResult result = ReplaceResult::WriteFailed; // read once done is set
    };
    void Poll();
    void Join();

    QTimer m_timer;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    EndedFn m_ended;
    bool m_running = false;
};
