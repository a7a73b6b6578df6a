#pragma once

#include "plot/CPlotStore.h"
#include "plot/PlotLineParser.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QCPGraph;
class QCPItemStraightLine;
class QCustomPlot;
class QMouseEvent;
class QPushButton;
class QWheelEvent;

// The plot window: every series of the received numbers over the receive time, drawn from the
// store's min/max envelope so a frame costs the pixels, not the points. It follows the newest
// data over a window of seconds; Pause holds the view while data is still stored. Wheel zooms
// X (Ctrl: Y), drag pans, the crosshair shows the time and each series' value, a legend click
// shows or hides a series. UI thread only: the receive thread's text reaches Append through the
// dialog's event queue.
class CPlotPane : public QWidget {
public:
    explicit CPlotPane(QWidget* parent = nullptr);
    ~CPlotPane() override;

    // Received text (decoded, as shown) at steady milliseconds.
    void Append(QStringView text, std::int64_t steadyMs);
    void Clear();
    // The title, the axis and the buttons in the interface language.
    void LabelControls();

    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void ResetView();
    void SetWindowSeconds(double seconds);
    // Zooms the time axis by factor (< 1 narrows) about its centre; pauses the follow.
    void ZoomTime(double factor);

    const CPlotStore& Store() const { return m_store; }
    // The time range on screen, in seconds since the first line.
    double ViewBegin() const;
    double ViewEnd() const;
    // The crosshair at time t: the row nearest before it, and each series' value there.
    struct Crosshair {
        double time = 0;
        std::vector<float> values;
    };
    Crosshair CrosshairAt(double time) const;
    bool SeriesShown(int series) const;
    void SetSeriesShown(int series, bool shown);

    QByteArray CsvAll() const;
    QByteArray CsvVisible() const;
    bool SavePng(const QString& path);
    // The crosshair's text after the mouse last moved over the plot.
    const QString& CrosshairText() const { return m_crosshairText; }
    QCustomPlot* Plot() const { return m_plot; }
    // Draws now instead of at the next frame.
    void Redraw();

private:
    void ScheduleRedraw();
    void SyncGraphs();
    void OnWheel(QWheelEvent* event);
    void OnMouseMove(QMouseEvent* event);
    void ExportCsv(bool visibleOnly);
    void ExportPng();

    CPlotStore m_store;
    CPlotLineSplitter m_splitter;
    std::vector<PlotValue> m_values;
    QCustomPlot* m_plot = nullptr;
    QCPItemStraightLine* m_cross = nullptr;
    std::vector<QCPGraph*> m_graphs;
    std::vector<PlotRange> m_envelope;
    std::int64_t m_originMs = -1;
    double m_windowSeconds = 10;
    bool m_paused = false;
    bool m_userY = false;
    bool m_redrawQueued = false;
    QString m_crosshairText;
    // Pause, reset, CSV of all, CSV of the visible part, PNG.
    std::vector<QPushButton*> m_buttons;
};
