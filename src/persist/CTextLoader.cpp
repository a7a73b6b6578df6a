/*
 * Loads a text file on a worker thread and hands it over in decoded pieces. Run reads the whole
 * file, decodes it bit by bit and queues the pieces through Put, which blocks while the queue is
 * full. The caller polls with Take, which does not wait for a piece, and reads the status once
 * Take reports the end. The mutex guards the queue and the end mark, and Stop must join the thread
 * before that state is reset.
 */
#include "persist/CTextLoader.h"

#include "persist/TextFileDecoder.h"
#include "platform/sys/CReadOnlyFile.h"

#include <QByteArray>
#include <algorithm>
#include <system_error>

bool CTextLoader::Start(const QString& path) {
    Stop();
    m_stop = false;
    m_ready.clear();
    m_ended = false;
    m_status = TextLoadStatus::OpenFailed;
    // std::thread reports a failed creation only by throwing; it is caught here so the load
    // can end as a failure on the caller's side.
    try {
        m_thread = std::thread(&CTextLoader::Run, this, path);
    } catch (const std::system_error&) {
        m_ended = true;
        return false;
    }
    return true;
}

void CTextLoader::Stop() {
    m_stop = true;
    {
        // Taking the lock closes a gap: without it the notification could fall between Put's check
        // of m_stop and its sleep, and the join would hang.
        std::lock_guard lock(m_mutex);
        m_space.notify_all();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

CTextLoader::Poll CTextLoader::Take(QString& piece) {
    std::lock_guard lock(m_mutex);
    // The queue is looked at before the end mark, so pieces still waiting when the worker finishes
    // are delivered first.
    if (!m_ready.empty()) {
        piece = std::move(m_ready.front());
        m_ready.pop_front();
        m_space.notify_all();
        return Poll::Piece;
    }
    return m_ended ? Poll::Ended : Poll::Later;
}

bool CTextLoader::Put(QString piece) {
    std::unique_lock lock(m_mutex);
    m_space.wait(lock, [this] { return m_stop.load() || m_ready.size() < kPiecesAhead; });
    if (m_stop) {
        return false;
    }
    m_ready.push_back(std::move(piece));
    return true;
}

void CTextLoader::Finish(TextLoadStatus status) {
    // Set before m_ended goes up under the lock, so a caller that has seen Ended reads the final
    // status.
    m_status = status;
    std::lock_guard lock(m_mutex);
    m_ended = true;
}

void CTextLoader::Run(QString path) noexcept {
    CReadOnlyFile file;
    switch (file.Open(path)) {
    case FileOpenResult::Opened:
        break;
    case FileOpenResult::Failed:
        Finish(TextLoadStatus::NotOpened);
        return;
    case FileOpenResult::NotRegular:
        Finish(TextLoadStatus::OpenFailed);
        return;
    }
    const auto size = file.Size();
    // A file of exactly kTextLoadLimit bytes is still accepted.
    if (!size || *size == 0 || *size > kTextLoadLimit || !file.Seek(0)) {
        Finish(TextLoadStatus::OpenFailed);
        return;
    }
    // The whole file first, as LoadTextFile reads it: its encoding depends on every byte.
    QByteArray bytes(static_cast<qsizetype>(*size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        // Checked before each read, so Stop waits for one read at most, not for the whole file.
        if (m_stop) {
            Finish(TextLoadStatus::OpenFailed);
            return;
        }
        const std::size_t want =
            std::min<std::size_t>(kReadBytes, static_cast<std::size_t>(bytes.size() - got));
        const std::int64_t n = file.Read(bytes.data() + got, want);
        if (n < 0) {
            Finish(TextLoadStatus::OpenFailed);
            return;
        }
        got += static_cast<qsizetype>(n);
        if (static_cast<std::size_t>(n) < want) {
            break; // shrank since its size was taken: as far as it goes
        }
    }
    // Closed before decoding, so the file is not held open while Put waits for space.
    file.Close();
    if (got == 0) {
        Finish(TextLoadStatus::OpenFailed);
        return;
    }
    // The buffer was not initialized: if 600 of 1000 expected bytes came, the last 400 are garbage
    // and must go before decoding.
    bytes.truncate(got);
    CTextFileDecoder decoder(bytes);
    while (!decoder.AtEnd()) {
        if (m_stop || !Put(decoder.Next(kPieceBytes))) {
            Finish(TextLoadStatus::OpenFailed);
            return;
        }
    }
    Finish(TextLoadStatus::Loaded);
}
