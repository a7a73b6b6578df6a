/*
 * Draws the stored rows as graphs and exports them as CSV or PNG. TakeFeed moves rows from the
 * feed to the store and arms a one-shot timer; the timer's Redraw picks the X range, finds the
 * rows in it and fills the graphs. View changes set flags such as m_paused and m_userY, then ask
 * for a frame too. The visible range is kept only in the plot's X axis, which Redraw overwrites
 * unless paused. Graph n must stay series n of the store.
 */
#include "plot/CPlotPane.h"

#include "plot/CPlotPaneQcp.h"
#include "plot/CPlotPaneSpill.h"
#include "plot/PlotCsv.h"
#include "res/Texts.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Far apart hues, then the same again darker: a series keeps its colour by its place.
QColor SeriesColour(int series) {
    static const QRgb kColours[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                    0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
    const QColor c(kColours[series % 8]);
    // Series 0 to 7 get the plain colours, 8 to 15 the darker ones, and 16 starts over.
    return series / 8 % 2 ? c.darker(150) : c;
}

} // namespace

CPlotPane::CPlotPane(QWidget* parent, CPlotFeed* feed)
    : QWidget(parent), m_spill(std::make_unique<CPlotPaneSpill>()), m_feed(feed) {
    // The store gets a plain pointer; m_spill is declared before m_store, so it is destroyed after
    // it.
    m_store.SetSpill(m_spill.get(), kResidentBudget);
    if (m_feed == nullptr) {
        m_ownFeed = std::make_unique<CPlotFeed>();
        m_feed = m_ownFeed.get();
    }
    setWindowTitle(QString::fromUtf16(texts::kPlotTitle));
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    QObject::connect(m_frameTimer, &QTimer::timeout, this, [this] { Redraw(); });
    m_plot = new QCustomPlot(this);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectLegend);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    m_plot->legend->setVisible(true);
    // An envelope is a column of vertical strokes: antialiasing them costs most of a frame
    // and shows nothing more.
    m_plot->setNotAntialiasedElements(QCP::aePlottables);
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_cross = new QCPItemStraightLine(m_plot);
    m_cross->setPen(QPen(Qt::gray, 0, Qt::DashLine));
    m_cross->setVisible(false);
    m_plot->xAxis->setLabel(QString::fromUtf16(texts::kPlotTimeAxis));
    QObject::connect(m_plot, &QCustomPlot::mouseWheel, this,
                     [this](QWheelEvent* e) { OnWheel(e); });
    QObject::connect(m_plot, &QCustomPlot::mouseMove, this,
                     [this](QMouseEvent* e) { OnMouseMove(e); });
    QObject::connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent*) {
        // A drag takes the view: it stays where the user puts it.
        SetPaused(true);
    });
    QObject::connect(m_plot, &QCustomPlot::legendClick, this,
                     [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                         auto* plottable = qobject_cast<QCPPlottableLegendItem*>(item);
                         // The place in m_graphs is the series number. A click that hits no series
                         // entry leaves plottable null, and the loop does not run.
                         for (std::size_t i = 0; plottable && i < m_graphs.size(); ++i) {
                             if (m_graphs[i] == plottable->plottable())
                                 SetSeriesShown(int(i), !SeriesShown(int(i)));
                         }
                     });

    auto* pause = new QPushButton(QString::fromUtf16(texts::kPlotPause), this);
    pause->setCheckable(true);
    QObject::connect(pause, &QPushButton::toggled, this, [this](bool on) { SetPaused(on); });
    auto* reset = new QPushButton(QString::fromUtf16(texts::kPlotReset), this);
    QObject::connect(reset, &QPushButton::clicked, this, [this] { ResetView(); });
    auto* csvAll = new QPushButton(QString::fromUtf16(texts::kPlotCsvAll), this);
    QObject::connect(csvAll, &QPushButton::clicked, this, [this] { ExportCsv(false); });
    auto* csvVisible = new QPushButton(QString::fromUtf16(texts::kPlotCsvVisible), this);
    QObject::connect(csvVisible, &QPushButton::clicked, this, [this] { ExportCsv(true); });
    auto* png = new QPushButton(QString::fromUtf16(texts::kPlotPng), this);
    QObject::connect(png, &QPushButton::clicked, this, [this] { ExportPng(); });
    m_windowBox = new QDoubleSpinBox(this);
    m_windowBox->setRange(0.01, 1e9);
    m_windowBox->setDecimals(2);
    m_windowBox->setValue(m_window);
    m_windowBox->setToolTip(QString::fromUtf16(texts::kPlotWindow));
    m_unitBox = new QComboBox(this);
    m_unitBox->addItem(QString::fromUtf16(texts::kPlotWindowSeconds));
    m_unitBox->addItem(QString::fromUtf16(texts::kPlotWindowPoints));
    m_axisBox = new QComboBox(this);
    m_axisBox->addItem(QString::fromUtf16(texts::kPlotAxisTime));
    m_axisBox->addItem(QString::fromUtf16(texts::kPlotAxisIndex));
    const auto windowChanged = [this] {
        SetWindow(m_windowBox->value(), m_unitBox->currentIndex() == 1 ? PlotWindowUnit::Points
                                                                       : PlotWindowUnit::Seconds);
    };
    // Connected after the boxes got their first values, so filling them does not call SetWindow.
    QObject::connect(m_windowBox, &QDoubleSpinBox::valueChanged, this, windowChanged);
    QObject::connect(m_unitBox, &QComboBox::currentIndexChanged, this, windowChanged);
    QObject::connect(m_axisBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        SetAxisX(index == 1 ? PlotAxisX::Index : PlotAxisX::Time);
    });
    auto* buttons = new QHBoxLayout;
    m_buttons = {pause, reset, csvAll, csvVisible, png};
    for (QPushButton* b : m_buttons)
        buttons->addWidget(b);
    m_windowLabel = new QLabel(QString::fromUtf16(texts::kPlotWindow), this);
    buttons->addWidget(m_windowLabel);
    buttons->addWidget(m_windowBox);
    buttons->addWidget(m_unitBox);
    buttons->addWidget(m_axisBox);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_plot, 1);
    resize(720, 360);
}

void CPlotPane::LabelControls() {
    setWindowTitle(QString::fromUtf16(texts::kPlotTitle));
    m_plot->xAxis->setLabel(QString::fromUtf16(m_axisX == PlotAxisX::Index ? texts::kPlotIndexAxis
                                                                           : texts::kPlotTimeAxis));
    // Paired with m_buttons by position: both lists must keep the same order.
    const char16_t* names[] = {texts::kPlotPause, texts::kPlotReset, texts::kPlotCsvAll,
                               texts::kPlotCsvVisible, texts::kPlotPng};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setText(QString::fromUtf16(names[i]));
    }
    m_windowLabel->setText(QString::fromUtf16(texts::kPlotWindow));
    m_windowBox->setToolTip(QString::fromUtf16(texts::kPlotWindow));
    // Changing the item's text in place keeps the selected index, which refilling the box would
    // lose.
    m_unitBox->setItemText(0, QString::fromUtf16(texts::kPlotWindowSeconds));
    m_unitBox->setItemText(1, QString::fromUtf16(texts::kPlotWindowPoints));
    m_axisBox->setItemText(0, QString::fromUtf16(texts::kPlotAxisTime));
    m_axisBox->setItemText(1, QString::fromUtf16(texts::kPlotAxisIndex));
    ScheduleRedraw();
}

// Defined here because the unique_ptr needs the complete CPlotPaneSpill to delete it.
CPlotPane::~CPlotPane() = default;

void CPlotPane::Append(QStringView text, std::int64_t steadyMs) {
    // The answer of Feed is not needed: the rows are taken right away in the same call.
    m_feed->Feed(text, steadyMs);
    TakeFeed();
}

void CPlotPane::TakeFeed() {
    const CPlotFeed::Taken taken = m_feed->TakeInto(m_store);
    m_store.CollectSpilled();
    if (taken.rows == 0)
        return;
    if (m_paused) {
        // Rows after the view's end are stored but change nothing on screen.
        const double x =
            m_axisX == PlotAxisX::Time ? taken.firstTime : double(m_store.RowCount() - taken.rows);
        // x is the place of the first new row. RowCount already includes the batch: with 120 rows,
        // 20 of them new, it is 100.
        if (x > ViewEnd())
            return;
    }
    // Frames while following come kFollowFrameMs apart at most, counted from the last one.
    const qint64 since = m_lastFrame.isValid() ? m_lastFrame.elapsed() : kFollowFrameMs;
    // 15 ms after the last frame this waits 25 ms; after 40 ms or more, or before the first frame,
    // it waits 0.
    ScheduleRedraw(int(std::max<qint64>(0, kFollowFrameMs - since)));
}

void CPlotPane::Clear() {
    m_feed->Clear();
    m_store.Clear();
    // This deletes the graph objects, so the pointers in m_graphs must go with them. SyncGraphs
    // makes new ones when series appear again.
    m_plot->clearGraphs();
    m_graphs.clear();
    m_cross->setVisible(false);
    ScheduleRedraw();
}

void CPlotPane::SetPaused(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    // On resuming, the next Redraw replaces the held range with the followed one.
    ScheduleRedraw();
}

void CPlotPane::ResetView() {
    // Both flags are cleared before Redraw, which reads them to decide whether to set each axis
    // anew.
    m_userY = false;
    m_paused = false;
    Redraw();
}

void CPlotPane::SetWindowSeconds(double seconds) {
    SetWindow(seconds, PlotWindowUnit::Seconds);
}

void CPlotPane::SetWindow(double span, PlotWindowUnit unit) {
    // Points become a whole number of at least 2, seconds at least 0.001: 2.6 points gives 3, and
    // 0 seconds gives 0.001.
    m_window =
        unit == PlotWindowUnit::Points ? std::max(std::round(span), 2.0) : std::max(span, 0.001);
    m_windowUnit = unit;
    // Without the blockers the boxes would call SetWindow again with their own limited value: a
    // span of 0.001 would come back as 0.01, the box's minimum.
    const QSignalBlocker blockWindow(m_windowBox);
    const QSignalBlocker blockUnit(m_unitBox);
    m_windowBox->setValue(m_window);
    m_unitBox->setCurrentIndex(unit == PlotWindowUnit::Points ? 1 : 0);
    ScheduleRedraw();
    if (m_viewChanged)
        m_viewChanged();
}

void CPlotPane::SetAxisX(PlotAxisX axis) {
    if (axis == m_axisX)
        return;
    m_axisX = axis;
    const QSignalBlocker block(m_axisBox);
    m_axisBox->setCurrentIndex(axis == PlotAxisX::Index ? 1 : 0);
    m_plot->xAxis->setLabel(QString::fromUtf16(axis == PlotAxisX::Index ? texts::kPlotIndexAxis
                                                                        : texts::kPlotTimeAxis));
    // Its coordinates are in the old unit; the next mouse move places it again.
    m_cross->setVisible(false);
    // A paused view in the other unit means nothing: follow again.
    m_paused = false;
    // Drawn at once, not at the next frame, so ViewBegin and ViewEnd are in the new unit before
    // the callback runs.
    Redraw();
    if (m_viewChanged)
        m_viewChanged();
}

void CPlotPane::ZoomTime(double factor) {
    // Pausing comes first, or Redraw would put the followed range over the scaled one. A factor of
    // 0.5 turns a 10 s view into 5 s.
    SetPaused(true);
    m_plot->xAxis->scaleRange(factor);
    Redraw();
}

double CPlotPane::ViewBegin() const {
    // Read from the axis itself, so a drag or zoom made by the plot counts at once, before any
    // frame.
    return m_plot->xAxis->range().lower;
}

double CPlotPane::ViewEnd() const {
    return m_plot->xAxis->range().upper;
}

CPlotPane::Crosshair CPlotPane::CrosshairAt(double x) const {
    Crosshair c;
    const std::int64_t rows = m_store.RowCount();
    if (m_axisX == PlotAxisX::Index) {
        // The negated comparison also turns away NaN. The row stays -1, which callers read as no
        // row.
        if (rows == 0 || !(x > -0.5))
            return c;
        // Rounds to the nearest row, halves upward: 4.5 gives row 5. Past the end it is the last
        // row.
        c.row = std::min<std::int64_t>(std::int64_t(std::floor(x + 0.5)), rows - 1);
    } else {
        // Stepping just above x finds the first row later than x, and the one before it is the
        // answer. With times 1, 2, 2, 3 and x = 2, next is 3 and the row is 2, the last of the
        // equal times.
        const std::int64_t next = m_store.LowerBound(std::nextafter(x, HUGE_VAL));
        // Either the store is empty or x lies before the first row.
        if (next == 0)
            return c;
        c.row = next - 1;
    }
    c.time = m_store.Time(c.row);
    for (int s = 0; s < m_store.SeriesCount(); ++s)
        c.values.push_back(m_store.Value(s, c.row));
    return c;
}

bool CPlotPane::SeriesShown(int series) const {
    // A series without a graph yet counts as not shown. The number must not be negative.
    return series < int(m_graphs.size()) && m_graphs[std::size_t(series)]->visible();
}

void CPlotPane::SetSeriesShown(int series, bool shown) {
    // A series may be in the store before a frame has made its graph; this lets it be hidden
    // already.
    SyncGraphs();
    if (series >= int(m_graphs.size()))
        return;
    QCPGraph* g = m_graphs[std::size_t(series)];
    g->setVisible(shown);
    // A hidden series keeps its legend entry, only greyed, so another click can bring it back.
    if (QCPAbstractLegendItem* item = m_plot->legend->itemWithPlottable(g))
        item->setTextColor(shown ? Qt::black : Qt::gray);
    // The Y range is fitted to visible series only, so it may change as well.
    ScheduleRedraw();
}

QByteArray CPlotPane::CsvAll() const {
    return PlotCsv(m_store, 0, m_store.RowCount());
}

QByteArray CPlotPane::CsvVisible() const {
    std::int64_t first = 0;
    std::int64_t last = 0;
    // last is one past the final row, as PlotCsv takes it. The range on screen counts, even while
    // rows wait for a frame.
    RowsInView(ViewBegin(), ViewEnd(), first, last);
    return PlotCsv(m_store, first, last);
}

ReplaceResult CPlotPane::SaveCsv(const QString& path, bool visibleOnly) {
    std::int64_t first = 0;
    std::int64_t last = m_store.RowCount();
    if (visibleOnly)
        RowsInView(ViewBegin(), ViewEnd(), first, last);
    return ReplaceFileContents(path, [&](const ReplaceWriter& write) {
        return WritePlotCsv(m_store, first, last, write);
    });
}

bool CPlotPane::SavePng(const QString& path) {
    // A hidden pane draws no frames, so its graphs may lag behind the store; this fills them
    // before the picture is taken.
    Redraw();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory first, so a failure here leaves the file at path untouched.
    if (!m_plot->toPixmap().save(&buffer, "PNG"))
        return false;
    return ReplaceFileContents(path, bytes) == ReplaceResult::Written;
}

void CPlotPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Nothing was drawn while hidden.
    ScheduleRedraw();
}

void CPlotPane::ScheduleRedraw(int delayMs) {
    // No timer runs for a hidden pane; showEvent asks for the frame it missed.
    if (!isVisible())
        return;
    // A pending frame can only be moved earlier: with 10 ms left, a call for 16 changes nothing
    // and a call for 0 restarts it. Otherwise steady calls would put the frame off again and
    // again.
    if (m_frameTimer->isActive() && m_frameTimer->remainingTime() <= delayMs)
        return;
    m_frameTimer->start(delayMs);
}

// Works out the view that ends at the newest row, for each pairing of axis and window unit. The
// result must have a width above zero, even with no rows.
void CPlotPane::FollowRange(double& x0, double& x1) const {
    const std::int64_t rows = m_store.RowCount();
    const bool points = m_windowUnit == PlotWindowUnit::Points;
    if (m_axisX == PlotAxisX::Index) {
        // For 500 points and 2000 rows x1 is 1999 and x0 is 1500, which spans 500 rows. A window
        // in seconds is turned into the index of the first row within that time of the last one.
        x1 = std::max(double(rows - 1), points ? m_window * 0.01 : 1.0);
        x0 = points
                 ? x1 - (m_window - 1)
                 : (rows > 0 ? double(m_store.LowerBound(m_store.Time(rows - 1) - m_window)) : 0.0);
        // When the last row is alone in its window, both ends are its index: 49 and 49 become 48
        // and 49.
        if (!(x1 > x0))
            x0 = x1 - 1;
        return;
    }
    if (!points) {
        // The newest row sits at the right edge from the start: with a 10 s window and the last
        // row at 3 s the view is -7 to 3. An empty store shows 0 to the window's length.
        x1 = rows > 0 ? std::max(m_store.Time(rows - 1), m_window * 0.01) : m_window;
        x0 = x1 - m_window;
        return;
    }
    x1 = rows > 0 ? m_store.Time(rows - 1) : 1.0;
    // 2000 rows and a window of 500 start at row 1500; with fewer rows than the window it is row
    // 0.
    const std::int64_t first = std::max<std::int64_t>(rows - std::int64_t(m_window), 0);
    x0 = rows > 0 ? m_store.Time(first) : 0.0;
    // Lines fed in one pass share one time, so many points may span no time at all.
    if (!(x1 - x0 >= 0.001))
        x0 = x1 - 0.001;
}

void CPlotPane::RowsInView(double x0, double x1, std::int64_t& first, std::int64_t& last) const {
    const std::int64_t rows = m_store.RowCount();
    if (m_axisX == PlotAxisX::Index) {
        // A view from 2.3 to 7.8 gives first 3 and last 8, which is rows 3 to 7. Clamping last to
        // at least first leaves an empty range when the view lies outside the data.
        first = std::clamp<std::int64_t>(std::int64_t(std::ceil(x0)), 0, rows);
        last = std::clamp<std::int64_t>(std::int64_t(std::floor(x1)) + 1, first, rows);
        return;
    }
    first = m_store.LowerBound(x0);
    // Stepping just above x1 takes in rows that lie exactly on the right edge.
    last = m_store.LowerBound(std::nextafter(x1, HUGE_VAL));
}

double CPlotPane::XOf(std::int64_t row) const {
    return m_axisX == PlotAxisX::Index ? double(row) : m_store.Time(row);
}

void CPlotPane::SyncGraphs() {
    // Graphs are only added at the end, so graph n is series n. Calling this again with nothing
    // new does nothing.
    while (int(m_graphs.size()) < m_store.SeriesCount()) {
        const int s = int(m_graphs.size());
        QCPGraph* g = m_plot->addGraph();
        g->setName(m_store.SeriesName(s));
        g->setPen(QPen(SeriesColour(s)));
        // Redraw already cuts the points down to the pixels, so the plot need not do it again.
        g->setAdaptiveSampling(false);
        m_graphs.push_back(g);
    }
}

void CPlotPane::Redraw() {
    // This frame also serves a request still waiting. The clock starts before the work, so the gap
    // between frames includes the drawing time.
    m_frameTimer->stop();
    m_lastFrame.start();
    SyncGraphs();
    const std::int64_t rows = m_store.RowCount();
    double t0 = m_plot->xAxis->range().lower;
    double t1 = m_plot->xAxis->range().upper;
    if (!m_paused) {
        FollowRange(t0, t1);
        m_plot->xAxis->setRange(t0, t1);
    }
    // The width can be 0 before the layout is done; at least one column avoids a division by zero
    // below.
    const int pixels = std::max(1, m_plot->axisRect()->width());
    std::int64_t first = 0;
    std::int64_t last = 0;
    RowsInView(t0, t1, first, last);
    // On 700 pixels up to 1400 rows are drawn as they are. Above that a series gives two points
    // per column at most, so both ways cost about the same.
    const bool raw = last - first <= 2 * pixels;
    PlotRange shownRange;
    for (int s = 0; s < int(m_graphs.size()); ++s) {
        QVector<QCPGraphData> points;
        if (raw) {
            // Few rows: each point itself, one before and after so the line leaves the edges.
            for (std::int64_t r = std::max<std::int64_t>(first - 1, 0);
                 r < std::min(last + 1, rows); ++r) {
                const float v = m_store.Value(s, r);
                // NaN stays in as a point because QCustomPlot breaks the line there; leaving it
                // out would join its neighbours.
                points.push_back({XOf(r), std::isnan(v) ? qQNaN() : double(v)});
                // The extra row at each side is off screen and must not stretch the Y range.
                if (r >= first && r < last && m_graphs[std::size_t(s)]->visible())
                    shownRange.Add(v);
            }
        } else {
            if (m_axisX == PlotAxisX::Index)
                m_store.EnvelopeOfRows(s, t0, t1, pixels, m_envelope);
            else
                m_store.Envelope(s, t0, t1, pixels, m_envelope);
            const double width = (t1 - t0) / pixels;
            // Each column's stroke runs the other way from the last one's, so the line joining
            // them goes max to max or min to min: short on a smooth curve, and never a second
            // full-height stroke per column on a noisy one.
            bool up = true;
            for (int p = 0; p < pixels; ++p) {
                const PlotRange& e = m_envelope[std::size_t(p)];
                // The stroke stands in the middle of its column: for 10 s over 500 pixels a column
                // is 0.02 s wide and the first one is at t0 + 0.01.
                const double x = t0 + width * (p + 0.5);
                // up is not flipped here, so the strokes on both sides of a gap still alternate.
                if (e.IsEmpty())
                    continue;
                points.push_back({x, double(up ? e.min : e.max)});
                points.push_back({x, double(up ? e.max : e.min)});
                up = !up;
                if (m_graphs[std::size_t(s)]->visible())
                    shownRange.Add(e);
            }
        }
        // true tells the plot that the points are already in X order, which saves a sort.
        m_graphs[std::size_t(s)]->data()->set(points, true);
    }
    if (!m_userY && !shownRange.IsEmpty()) {
        // Five percent on each side: values from 0 to 10 give -0.5 to 10.5. The minimum keeps a
        // flat line from giving a range of no height.
        const double margin = std::max(1e-6, double(shownRange.max - shownRange.min) * 0.05);
        m_plot->yAxis->setRange(double(shownRange.min) - margin, double(shownRange.max) + margin);
    }
    ++m_frames;
    // Queued, so several requests in one turn of the event loop paint once.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void CPlotPane::OnWheel(QWheelEvent* event) {
    const bool y = event->modifiers().testFlag(Qt::ControlModifier);
    // The plot emits mouseWheel before it zooms, so the direction set here holds for this very
    // turn of the wheel.
    m_plot->axisRect()->setRangeZoom(y ? Qt::Vertical : Qt::Horizontal);
    // A Y zoom ends the automatic fit until ResetView but does not stop the follow; an X zoom
    // pauses it.
    if (y)
        m_userY = true;
    else
        SetPaused(true);
    ScheduleRedraw();
}

void CPlotPane::OnMouseMove(QMouseEvent* event) {
    const double x = m_plot->xAxis->pixelToCoord(event->position().x());
    const Crosshair c = CrosshairAt(x);
    // With no row at the mouse, the last crosshair and its text stay.
    if (c.row < 0)
        return;
    QString text = QString::number(c.time, 'f', 3);
    if (m_axisX == PlotAxisX::Index)
        text = QStringLiteral("#%1  ").arg(c.row) + text;
    for (std::size_t s = 0; s < c.values.size(); ++s)
        text += QStringLiteral("  ") + m_store.SeriesName(int(s)) + u'=' +
                QString::number(double(c.values[s]));
    m_crosshairText = text;
    m_plot->setToolTip(text);
    // The line goes to the row found, not to the mouse. Two points with the same X make it
    // vertical; their Y values only give the direction.
    m_cross->point1->setCoords(XOf(c.row), 0);
    m_cross->point2->setCoords(XOf(c.row), 1);
    m_cross->setVisible(true);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    // With a button held the view may be moving, so the graphs must be filled again for the new
    // range; otherwise the repaint above is enough.
    if (event->buttons() != Qt::NoButton)
        ScheduleRedraw();
}

void CPlotPane::ExportCsv(bool visibleOnly) {
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf16(texts::kPlotCsvAll),
                                                      QString(), u"CSV (*.csv)"_qs);
    // An empty path means the dialog was cancelled, which is not an error.
    if (path.isEmpty())
        return;
    ExportCsvTo(path, visibleOnly);
}

bool CPlotPane::ExportCsvTo(const QString& path, bool visibleOnly) {
    if (SaveCsv(path, visibleOnly) == ReplaceResult::Written)
        return true;
    ReportWriteError();
    return false;
}

bool CPlotPane::ExportPngTo(const QString& path) {
    if (SavePng(path))
        return true;
    ReportWriteError();
    return false;
}

void CPlotPane::ExportPng() {
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf16(texts::kPlotPng),
                                                      QString(), u"PNG (*.png)"_qs);
    if (!path.isEmpty())
        ExportPngTo(path);
}

void CPlotPane::ReportWriteError() {
    auto* box =
        new QMessageBox(QMessageBox::Information, QString::fromUtf16(texts::kWriteErrorCaption),
                        QString::fromUtf16(texts::kWriteErrorText), QMessageBox::Ok, this);
    // open returns at once, so the box has to outlive this call and delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
