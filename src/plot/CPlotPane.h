#pragma once

#include "platform/sys/FileReplace.h"
#include "plot/CPlotFeed.h"
#include "plot/CPlotStore.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPlotPaneSpill;
class QCPGraph;
class QComboBox;
class QDoubleSpinBox;
class QCPItemStraightLine;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QTimer;
class QPushButton;
class QWheelEvent;

// What the X axis counts: the receive time in seconds, or the row (sample) index.
enum class PlotAxisX { Time, Index };
// What the followed window is measured in.
enum class PlotWindowUnit { Seconds, Points };

// The plot: every series of the received numbers over the receive time (or the sample
// index), drawn from the store's min/max envelope so a frame costs the pixels, not the points.
// It follows the newest data over a window of seconds or points; Pause holds the view while
// data is still stored. Wheel zooms X (Ctrl: Y), drag pans, the crosshair shows the time and
// each series' value, a legend click shows or hides a series. While following, frames come at
// most kFollowFrameMs apart; paused, new rows outside the view draw nothing; hidden, nothing is
// drawn. UI thread only: the receive thread parses into the feed, TakeFeed moves the rows in.
class CPlotPane : public QWidget {
public:
    static constexpr int kFollowFrameMs = 40;
    // Rows kept in memory before the oldest chunks move to the private scratch file.
    static constexpr std::int64_t kResidentBudget = std::int64_t(32) << 20;

    // feed: the receive thread's hand-over (the dialog's); nullptr gives the pane its own, for
    // Append.
    explicit CPlotPane(QWidget* parent = nullptr, CPlotFeed* feed = nullptr);
    ~CPlotPane() override;

    // Received text (decoded, as shown) at steady milliseconds, through the feed.
    void Append(QStringView text, std::int64_t steadyMs);
    // Moves what the feed parsed into the store and schedules a frame if it shows.
    void TakeFeed();
    // Forgets every row and series (and what the feed holds): F5.
    void Clear();
    // The title, the axis and the buttons in the interface language.
    void LabelControls();

    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void ResetView();
    void SetWindowSeconds(double seconds);
    // The followed window: a span of seconds or a number of points.
    void SetWindow(double span, PlotWindowUnit unit);
    void SetAxisX(PlotAxisX axis);
    PlotAxisX AxisX() const { return m_axisX; }
    double Window() const { return m_window; }
    PlotWindowUnit WindowUnit() const { return m_windowUnit; }
    // Called after the window or the X axis changed (to store them).
    void SetViewChanged(std::function<void()> changed) { m_viewChanged = std::move(changed); }
    // Zooms the time axis by factor (< 1 narrows) about its centre; pauses the follow.
    void ZoomTime(double factor);

    const CPlotStore& Store() const { return m_store; }
    // The X range on screen: seconds since the first line, or row indices.
    double ViewBegin() const;
    double ViewEnd() const;
    // The crosshair at x: the row at or nearest before it (time), or nearest to it (index),
    // and each series' value there.
    struct Crosshair {
        std::int64_t row = -1;
        double time = 0;
        std::vector<float> values;
    };
    Crosshair CrosshairAt(double x) const;
    bool SeriesShown(int series) const;
    void SetSeriesShown(int series, bool shown);

    QByteArray CsvAll() const;
    QByteArray CsvVisible() const;
    // The CSV written through a temporary file renamed over path: a failure leaves the previous
    // file as it was.
    ReplaceResult SaveCsv(const QString& path, bool visibleOnly);
    // The pane's picture, written the same way; true when written.
    bool SavePng(const QString& path);
    // What the export buttons do once a path is chosen: a failure says "写入出错".
    bool ExportCsvTo(const QString& path, bool visibleOnly);
    bool ExportPngTo(const QString& path);
    // The crosshair's text after the mouse last moved over the plot.
    const QString& CrosshairText() const { return m_crosshairText; }
    QCustomPlot* Plot() const { return m_plot; }
    // Draws now instead of at the next frame.
    void Redraw();
    // Frames drawn so far (a bench's count).
    std::int64_t FramesDrawn() const { return m_frames; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScheduleRedraw(int delayMs = 16);
    void FollowRange(double& x0, double& x1) const;
    void RowsInView(double x0, double x1, std::int64_t& first, std::int64_t& last) const;
    double XOf(std::int64_t row) const;
    void SyncGraphs();
    void OnWheel(QWheelEvent* event);
    void OnMouseMove(QMouseEvent* event);
    void ExportCsv(bool visibleOnly);
    void ExportPng();
    // Says "写入出错" beside the pane, without waiting for the user.
    void ReportWriteError();

    std::unique_ptr<CPlotPaneSpill> m_spill;
    CPlotStore m_store;
    std::unique_ptr<CPlotFeed> m_ownFeed;
    CPlotFeed* m_feed = nullptr;
    QCustomPlot* m_plot = nullptr;
    QDoubleSpinBox* m_windowBox = nullptr;
    QComboBox* m_unitBox = nullptr;
    QComboBox* m_axisBox = nullptr;
    QLabel* m_windowLabel = nullptr;
    QTimer* m_frameTimer = nullptr;
    QCPItemStraightLine* m_cross = nullptr;
    std::vector<QCPGraph*> m_graphs;
    std::vector<PlotRange> m_envelope;
    double m_window = 10;
    PlotWindowUnit m_windowUnit = PlotWindowUnit::Seconds;
    PlotAxisX m_axisX = PlotAxisX::Time;
    bool m_paused = false;
    bool m_userY = false;
    std::int64_t m_frames = 0;
    QElapsedTimer m_lastFrame;
    QString m_crosshairText;
    // Pause, reset, CSV of all, CSV of the visible part, PNG.
    std::vector<QPushButton*> m_buttons;
    std::function<void()> m_viewChanged;
};
