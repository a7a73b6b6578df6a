/*
 * Runs SaveTextSource on a worker thread and brings its outcome back through a Shared block that
 * both sides own. The worker stores result before it sets done, and Poll reads result only after
 * seeing done, so that plain field needs no lock.
 */
#include "persist/CBoxTextSave.h"

#include "platform/model/ITextSource.h"

CBoxTextSave::CBoxTextSave() {
    m_timer.setInterval(kPollMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
}

CBoxTextSave::~CBoxTextSave() {
    if (m_shared) {
        m_shared->cancel = true;
    }
    Join();
}

bool CBoxTextSave::Start(const QString& path, std::unique_ptr<ITextSource> source,
                         TextSaveLayout layout, EndedFn ended) {
    if (m_running || !source) {
        return false;
    }
    Join();
    m_shared = std::make_shared<Shared>();
    m_ended = std::move(ended);
    m_running = true;
    m_thread = std::thread([shared = m_shared, path, layout,
                            source = std::shared_ptr<ITextSource>(std::move(source))]() noexcept {
        shared->result = SaveTextSource(path, *source, layout, &shared->cancel);
        shared->done = true;
    });
    m_timer.start();
    return true;
}

void CBoxTextSave::Poll() {
    if (!m_shared || !m_shared->done) {
        return;
    }
    m_timer.stop();
    Join();
    const ReplaceResult result = m_shared->result;
    m_shared.reset();
    m_running = false;
    if (m_ended) {
        // Moved to a local with m_running already false, so the handler may call Start again
        // without its new handler overwriting the one being run.
        EndedFn ended = std::move(m_ended);
        ended(result);
    }
}

void CBoxTextSave::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
