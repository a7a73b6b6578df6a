#include "plot/CPlotPane.h"

#include "plot/CPlotPaneQcp.h"
#include "plot/PlotCsv.h"
#include "res/Texts.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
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
    return series / 8 % 2 ? c.darker(150) : c;
}

constexpr int kFrameMs = 16;

} // namespace

CPlotPane::CPlotPane(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf16(texts::kPlotTitle));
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
    auto* buttons = new QHBoxLayout;
    m_buttons = {pause, reset, csvAll, csvVisible, png};
    for (QPushButton* b : m_buttons)
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_plot, 1);
    resize(720, 360);
}

void CPlotPane::LabelControls() {
    setWindowTitle(QString::fromUtf16(texts::kPlotTitle));
    m_plot->xAxis->setLabel(QString::fromUtf16(texts::kPlotTimeAxis));
    const char16_t* names[] = {texts::kPlotPause, texts::kPlotReset, texts::kPlotCsvAll,
                               texts::kPlotCsvVisible, texts::kPlotPng};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setText(QString::fromUtf16(names[i]));
    }
    ScheduleRedraw();
}

CPlotPane::~CPlotPane() = default;

void CPlotPane::Append(QStringView text, std::int64_t steadyMs) {
    if (m_originMs < 0)
        m_originMs = steadyMs;
    const double time = double(steadyMs - m_originMs) / 1000;
    m_splitter.Feed(text, [&](QStringView line) {
        if (ParsePlotLine(line, m_values))
            m_store.AddLine(time, m_values);
    });
    ScheduleRedraw();
}

void CPlotPane::Clear() {
    m_store.Clear();
    m_splitter.TakeHeld();
    m_originMs = -1;
    m_plot->clearGraphs();
    m_graphs.clear();
    ScheduleRedraw();
}

void CPlotPane::SetPaused(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    ScheduleRedraw();
}

void CPlotPane::ResetView() {
    m_userY = false;
    m_paused = false;
    Redraw();
}

void CPlotPane::SetWindowSeconds(double seconds) {
    m_windowSeconds = std::max(seconds, 0.001);
    ScheduleRedraw();
}

void CPlotPane::ZoomTime(double factor) {
    SetPaused(true);
    m_plot->xAxis->scaleRange(factor);
    Redraw();
}

double CPlotPane::ViewBegin() const {
    return m_plot->xAxis->range().lower;
}

double CPlotPane::ViewEnd() const {
    return m_plot->xAxis->range().upper;
}

CPlotPane::Crosshair CPlotPane::CrosshairAt(double time) const {
    Crosshair c;
    const std::int64_t next = m_store.LowerBound(std::nextafter(time, HUGE_VAL));
    if (next == 0)
        return c;
    c.time = m_store.Time(next - 1);
    for (int s = 0; s < m_store.SeriesCount(); ++s)
        c.values.push_back(m_store.Value(s, next - 1));
    return c;
}

bool CPlotPane::SeriesShown(int series) const {
    return series < int(m_graphs.size()) && m_graphs[std::size_t(series)]->visible();
}

void CPlotPane::SetSeriesShown(int series, bool shown) {
    SyncGraphs();
    if (series >= int(m_graphs.size()))
        return;
    QCPGraph* g = m_graphs[std::size_t(series)];
    g->setVisible(shown);
    if (QCPAbstractLegendItem* item = m_plot->legend->itemWithPlottable(g))
        item->setTextColor(shown ? Qt::black : Qt::gray);
    ScheduleRedraw();
}

QByteArray CPlotPane::CsvAll() const {
    return PlotCsv(m_store, 0, m_store.RowCount());
}

QByteArray CPlotPane::CsvVisible() const {
    return PlotCsv(m_store, m_store.LowerBound(ViewBegin()),
                   m_store.LowerBound(std::nextafter(ViewEnd(), HUGE_VAL)));
}

bool CPlotPane::SavePng(const QString& path) {
    Redraw();
    return m_plot->savePng(path);
}

void CPlotPane::ScheduleRedraw() {
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    QTimer::singleShot(kFrameMs, this, [this] { Redraw(); });
}

void CPlotPane::SyncGraphs() {
    while (int(m_graphs.size()) < m_store.SeriesCount()) {
        const int s = int(m_graphs.size());
        QCPGraph* g = m_plot->addGraph();
        g->setName(m_store.SeriesName(s));
        g->setPen(QPen(SeriesColour(s)));
        g->setAdaptiveSampling(false);
        m_graphs.push_back(g);
    }
}

void CPlotPane::Redraw() {
    m_redrawQueued = false;
    SyncGraphs();
    const std::int64_t rows = m_store.RowCount();
    double t0 = m_plot->xAxis->range().lower;
    double t1 = m_plot->xAxis->range().upper;
    if (!m_paused) {
        t1 = rows > 0 ? std::max(m_store.Time(rows - 1), m_windowSeconds * 0.01) : m_windowSeconds;
        t0 = t1 - m_windowSeconds;
        m_plot->xAxis->setRange(t0, t1);
    }
    const int pixels = std::max(1, m_plot->axisRect()->width());
    const std::int64_t first = m_store.LowerBound(t0);
    const std::int64_t last = m_store.LowerBound(std::nextafter(t1, HUGE_VAL));
    const bool raw = last - first <= 2 * pixels;
    PlotRange shownRange;
    for (int s = 0; s < int(m_graphs.size()); ++s) {
        QVector<QCPGraphData> points;
        if (raw) {
            // Few rows: each point itself, one before and after so the line leaves the edges.
            for (std::int64_t r = std::max<std::int64_t>(first - 1, 0);
                 r < std::min(last + 1, rows); ++r) {
                const float v = m_store.Value(s, r);
                points.push_back({m_store.Time(r), std::isnan(v) ? qQNaN() : double(v)});
                if (r >= first && r < last && m_graphs[std::size_t(s)]->visible())
                    shownRange.Add(v);
            }
        } else {
            m_store.Envelope(s, t0, t1, pixels, m_envelope);
            const double width = (t1 - t0) / pixels;
            for (int p = 0; p < pixels; ++p) {
                const PlotRange& e = m_envelope[std::size_t(p)];
                const double x = t0 + width * (p + 0.5);
                if (e.IsEmpty())
                    continue;
                points.push_back({x, double(e.min)});
                points.push_back({x, double(e.max)});
                if (m_graphs[std::size_t(s)]->visible())
                    shownRange.Add(e);
            }
        }
        m_graphs[std::size_t(s)]->data()->set(points, true);
    }
    if (!m_userY && !shownRange.IsEmpty()) {
        const double margin = std::max(1e-6, double(shownRange.max - shownRange.min) * 0.05);
        m_plot->yAxis->setRange(double(shownRange.min) - margin, double(shownRange.max) + margin);
    }
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void CPlotPane::OnWheel(QWheelEvent* event) {
    const bool y = event->modifiers().testFlag(Qt::ControlModifier);
    m_plot->axisRect()->setRangeZoom(y ? Qt::Vertical : Qt::Horizontal);
    if (y)
        m_userY = true;
    else
        SetPaused(true);
    ScheduleRedraw();
}

void CPlotPane::OnMouseMove(QMouseEvent* event) {
    const double time = m_plot->xAxis->pixelToCoord(event->position().x());
    const Crosshair c = CrosshairAt(time);
    QString text = QString::number(c.time, 'f', 3);
    for (std::size_t s = 0; s < c.values.size(); ++s)
        text += QStringLiteral("  ") + m_store.SeriesName(int(s)) + u'=' +
                QString::number(double(c.values[s]));
    m_crosshairText = text;
    m_plot->setToolTip(text);
    m_cross->point1->setCoords(c.time, 0);
    m_cross->point2->setCoords(c.time, 1);
    m_cross->setVisible(true);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    if (event->buttons() != Qt::NoButton)
        ScheduleRedraw();
}

void CPlotPane::ExportCsv(bool visibleOnly) {
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf16(texts::kPlotCsvAll),
                                                      QString(), u"CSV (*.csv)"_qs);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(visibleOnly ? CsvVisible() : CsvAll());
}

void CPlotPane::ExportPng() {
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf16(texts::kPlotPng),
                                                      QString(), u"PNG (*.png)"_qs);
    if (!path.isEmpty())
        SavePng(path);
}
