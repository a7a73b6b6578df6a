#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/SettingsTable.h"
#include "plot/CPlotPane.h"
#include "plot/PlotViewSetting.h"

#include <QMetaObject>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

namespace {

constexpr int kDividerWidth = 6;
constexpr int kMinPart = 40;

// The bar between the receive box and the docked plot: dragging it moves the boundary.
class CPlotDivider final : public QWidget {
public:
    CPlotDivider(QWidget* parent, std::function<void(QPoint)> moved, std::function<void()> released)
        : QWidget(parent), m_moved(std::move(moved)), m_released(std::move(released)) {}
    void SetVertical(bool vertical) { setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            m_moved(mapToParent(event->position().toPoint()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_released();
        }
    }

private:
    std::function<void(QPoint)> m_moved;
    std::function<void()> m_released;
};

} // namespace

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

Rect CMainDlg::GetRect(int id) {
    if (id == ids::IDC_RECV && m_plotPlace != PlotPlacement::Window) {
        return m_recvArea;
    }
    return CDialogFrame::GetRect(id);
}

void CMainDlg::MoveRect(int id, const Rect& rect) {
    if (id == ids::IDC_RECV && m_plotPlace != PlotPlacement::Window) {
        m_recvArea = rect;
        PlaceDockedPlot();
        return;
    }
    CDialogFrame::MoveRect(id, rect);
}

void CMainDlg::PlaceDockedPlot() {
    const Rect& a = m_recvArea;
    const bool right = m_plotPlace == PlotPlacement::Right;
    const int span = (right ? a.Width() : a.Height()) - kDividerWidth;
    const int plot = std::clamp(static_cast<int>(span * m_plotShare), std::min(kMinPart, span / 2),
                                std::max(span - kMinPart, span / 2));
    const int box = span - plot;
    Rect boxRect = a;
    Rect divider = a;
    Rect plotRect = a;
    if (right) {
        boxRect.right = a.left + box;
        divider.left = boxRect.right;
        divider.right = divider.left + kDividerWidth;
        plotRect.left = divider.right;
    } else {
        boxRect.bottom = a.top + box;
        divider.top = boxRect.bottom;
        divider.bottom = divider.top + kDividerWidth;
        plotRect.top = divider.bottom;
    }
    CDialogFrame::MoveRect(ids::IDC_RECV, boxRect);
    const auto toQRect = [](const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
    m_plotDivider->setGeometry(toQRect(divider));
    m_plot->setGeometry(toQRect(plotRect));
}

void CMainDlg::SyncPlotPane() {
    const bool on = g_state.Extended.ShowPlot.load();
    if (on && m_plot == nullptr) {
        m_plot = new CPlotPane(this, &m_plotFeed);
        m_plot->setWindowFlag(Qt::Window);
        // The view the user left at the last start (each part that reads back).
        const PlotViewSetting view = ParsePlotViewSetting(g_state.Extended.PlotView());
        m_plot->SetWindow(view.window,
                          view.windowInPoints ? PlotWindowUnit::Points : PlotWindowUnit::Seconds);
        m_plot->SetAxisX(view.indexAxis ? PlotAxisX::Index : PlotAxisX::Time);
        m_plotShare = view.share;
        m_plot->SetViewChanged([this] { StorePlotView(); });
        m_plotDivider = new CPlotDivider(
            this,
            [this](QPoint at) {
                const Rect& a = m_recvArea;
                m_plotShare = m_plotPlace == PlotPlacement::Right
                                  ? double(a.right - at.x()) / std::max(a.Width(), 1)
                                  : double(a.bottom - at.y()) / std::max(a.Height(), 1);
                PlaceDockedPlot();
            },
            [this] { StorePlotView(); });
        m_plotDivider->hide();
    }
    if (m_plot == nullptr) {
        return;
    }
    // Off, the receive box has its area back whatever the placement.
    const PlotPlacement place = on ? g_state.Extended.PlotPlacement.load() : PlotPlacement::Window;
    if (place != m_plotPlace) {
        const Rect area = GetRect(ids::IDC_RECV);
        const bool docked = place != PlotPlacement::Window;
        m_plotPlace = place;
        m_plot->setWindowFlag(Qt::Window, !docked);
        // Docked, the pane takes the share it is given (its buttons may be cut); as a window,
        // its layout's minimum again.
        m_plot->setMinimumSize(docked ? QSize(1, 1) : QSize(0, 0));
        if (docked) {
            m_recvArea = area;
            static_cast<CPlotDivider*>(m_plotDivider)->SetVertical(place == PlotPlacement::Right);
            PlaceDockedPlot();
        } else {
            CDialogFrame::MoveRect(ids::IDC_RECV, area);
        }
        m_plotDivider->setVisible(docked);
    }
    m_plot->setVisible(on);
}

void CMainDlg::StorePlotView() {
    PlotViewSetting view;
    view.window = m_plot->Window();
    view.windowInPoints = m_plot->WindowUnit() == PlotWindowUnit::Points;
    view.indexAxis = m_plot->AxisX() == PlotAxisX::Index;
    view.share = m_plotShare;
    const QString text = FormatPlotViewSetting(view);
    if (text != g_state.Extended.PlotView()) {
        g_state.Extended.SetPlotView(text);
        SaveField(OutsideState::PlotView, g_state);
    }
}

void CMainDlg::OnSize() {
    // The frame's resize rules gave the receive box the whole area: share it again.
    if (m_plotPlace != PlotPlacement::Window) {
        m_recvArea = CDialogFrame::GetRect(ids::IDC_RECV);
        PlaceDockedPlot();
    }
}
