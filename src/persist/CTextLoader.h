#pragma once

#include "persist/TextFile.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Reads and decodes one text file on a thread of its own, as LoadTextFile does for the
// whole file, and hands the text out in pieces of a few thousand characters. The thread
// never touches a box or a widget: the owner takes the pieces on its own thread. Nothing
// is handed out before the whole file was read, so a failed read leaves the box as it was.
class CTextLoader {
public:
    CTextLoader() = default;
    ~CTextLoader() { Stop(); }
    CTextLoader(const CTextLoader&) = delete;
    CTextLoader& operator=(const CTextLoader&) = delete;

    // Bytes decoded into one piece.
    static constexpr qsizetype kPieceBytes = 8 * 1024;
    // Pieces decoded ahead of the owner at most.
    static constexpr std::size_t kPiecesAhead = 128;
    // Bytes read at a time (a stop is noticed between reads).
    static constexpr std::size_t kReadBytes = 1024 * 1024;

    // Starts loading (stopping a load still running first); false when no thread could be
    // started.
    bool Start(const QString& path);

    enum class Poll {
        Piece, // piece holds the next part of the text
        Later, // nothing ready yet
        Ended, // everything was handed out, or the load failed: see Status
    };
    Poll Take(QString& piece);
    // The outcome once Take said Ended (a stopped load reads as OpenFailed).
    TextLoadStatus Status() const { return m_status.load(); }

    // Ends the thread and waits for it (at most one read or one piece of decoding).
    void Stop();

private:
    void Run(QString path) noexcept;
    bool Put(QString piece);
    void Finish(TextLoadStatus status);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<TextLoadStatus> m_status{TextLoadStatus::NotOpened};
    std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<QString> m_ready;
    bool m_ended = false;
};
