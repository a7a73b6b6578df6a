#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "plot/CPlotPane.h"

#include <QMetaObject>

void CMainDlg::OnPlotText(const QString& text, std::int64_t steadyMs) {
    // From the receive thread: queued, never waited for, and dropped with the dialog.
    QMetaObject::invokeMethod(
        this,
        [this, text, steadyMs] {
            if (m_plot != nullptr) {
                m_plot->Append(text, steadyMs);
            }
        },
        Qt::QueuedConnection);
}

void CMainDlg::SyncPlotPane() {
    const bool on = g_state.Extended.ShowPlot.load();
    if (on && m_plot == nullptr) {
        m_plot = new CPlotPane(this);
        m_plot->setWindowFlag(Qt::Window);
    }
    if (m_plot != nullptr) {
        m_plot->setVisible(on);
    }
}
