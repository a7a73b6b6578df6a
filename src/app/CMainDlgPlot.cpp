#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "plot/CPlotPane.h"

#include <QMetaObject>

void CMainDlg::OnPlotText(const QString& text, std::int64_t steadyMs) {
    // From the receive thread: parsed here, and the UI thread told only when nothing was
    // waiting yet, so one post at most is queued however fast lines come. Never waited for.
    if (!m_plotFeed.Feed(text, steadyMs)) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_plot != nullptr) {
                m_plot->TakeFeed();
            }
        },
        Qt::QueuedConnection);
}

void CMainDlg::ClearPlot() {
    if (m_plot != nullptr) {
        m_plot->Clear();
    } else {
        m_plotFeed.Clear();
    }
}

void CMainDlg::SyncPlotPane() {
    const bool on = g_state.Extended.ShowPlot.load();
    if (on && m_plot == nullptr) {
        m_plot = new CPlotPane(this, &m_plotFeed);
        m_plot->setWindowFlag(Qt::Window);
    }
    if (m_plot != nullptr) {
        m_plot->setVisible(on);
    }
}
