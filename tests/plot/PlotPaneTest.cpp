#include "plot/CPlotPane.h"

#include "persist/CRegSettingsKey.h"
#include "plot/CPlotPaneQcp.h"
#include "res/Texts.h"

#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "platform/ui/CTextBox.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "support/DialogRig.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Lines at known times: a sine and a ramp, ten lines a second for 100 s.
void FeedKnown(CPlotPane& pane, int lines = 1000) {
    for (int i = 0; i < lines; ++i) {
        const QString line = QStringLiteral("s:%1 r:%2\n").arg(std::sin(i / 10.0)).arg(i);
        pane.Append(line, 5000 + std::int64_t(i) * 100);
    }
}

TEST(PlotPane, FollowsPausesZoomsAndReadsBackTheCrosshair) {
    CPlotPane pane;
    pane.resize(800, 400);
    pane.show();
    pane.SetWindowSeconds(10);
    FeedKnown(pane);
    pane.Redraw();
    ASSERT_EQ(pane.Store().SeriesCount(), 2);
    EXPECT_EQ(pane.Store().SeriesName(1), QStringLiteral("r"));
    // Following: the window ends at the newest line.
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 99.9);
    EXPECT_DOUBLE_EQ(pane.ViewBegin(), 89.9);

    // Paused: more lines are stored, the view stays.
    pane.SetPaused(true);
    for (int i = 1000; i < 1100; ++i)
        pane.Append(QStringLiteral("s:0 r:%1\n").arg(i), 5000 + std::int64_t(i) * 100);
    pane.Redraw();
    EXPECT_EQ(pane.Store().RowCount(), 1100);
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 99.9);

    // Zoom: half the span about the centre.
    pane.ZoomTime(0.5);
    EXPECT_NEAR(pane.ViewEnd() - pane.ViewBegin(), 5.0, 1e-9);
    EXPECT_NEAR((pane.ViewEnd() + pane.ViewBegin()) / 2, 94.9, 1e-9);

    // The crosshair: the line at or before the time, every series' value there.
    const CPlotPane::Crosshair c = pane.CrosshairAt(42.05);
    EXPECT_DOUBLE_EQ(c.time, 42.0);
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_NEAR(c.values[0], std::sin(42.0), 1e-5);
    EXPECT_EQ(c.values[1], 420.0f);
    EXPECT_TRUE(pane.CrosshairAt(-1).values.empty());

    // The visible range's CSV holds the rows on screen only.
    const QByteArray visible = pane.CsvVisible();
    EXPECT_TRUE(visible.startsWith("time,s,r\n92.400,")) << visible.left(40).toStdString();
    EXPECT_EQ(visible.count('\n'), 1 + 51);
    EXPECT_EQ(pane.CsvAll().count('\n'), 1 + 1100);

    // Reset follows the newest data again.
    pane.ResetView();
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 109.9);

    // The legend hides a series.
    EXPECT_TRUE(pane.SeriesShown(0));
    pane.SetSeriesShown(0, false);
    EXPECT_FALSE(pane.SeriesShown(0));
}

// A window of points follows the last N rows; the sample index as X puts row r at r, and the
// crosshair and the visible CSV go by rows.
TEST(PlotPane, AWindowOfPointsAndTheSampleIndexAsX) {
    CPlotPane pane;
    pane.resize(800, 400);
    pane.show();
    FeedKnown(pane);
    pane.SetWindow(50, PlotWindowUnit::Points);
    pane.Redraw();
    // Rows 950..999 are at 95.0 s .. 99.9 s.
    EXPECT_DOUBLE_EQ(pane.ViewBegin(), 95.0);
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 99.9);
    EXPECT_EQ(pane.CsvVisible().count('\n'), 1 + 50);

    pane.SetAxisX(PlotAxisX::Index);
    EXPECT_DOUBLE_EQ(pane.ViewBegin(), 950);
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 999);
    EXPECT_EQ(pane.CsvVisible().count('\n'), 1 + 50);
    const CPlotPane::Crosshair c = pane.CrosshairAt(420.4);
    EXPECT_EQ(c.row, 420);
    EXPECT_DOUBLE_EQ(c.time, 42.0);
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_EQ(c.values[1], 420.0f);
    EXPECT_EQ(pane.CrosshairAt(5000).row, 999);
    EXPECT_EQ(pane.CrosshairAt(-3).row, -1);

    // Seconds with the index as X: the rows of the last 10 s.
    pane.SetWindow(10, PlotWindowUnit::Seconds);
    pane.Redraw();
    EXPECT_DOUBLE_EQ(pane.ViewBegin(), 899);
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 999);

    // Past the 2-per-pixel threshold the envelope draws; the axis still ends at the last row.
    for (int i = 1000; i < 20000; ++i)
        pane.Append(QStringLiteral("%1,%2\n").arg(std::sin(i / 10.0)).arg(i), 5000 + i * 100);
    pane.SetWindow(15000, PlotWindowUnit::Points);
    pane.Redraw();
    EXPECT_DOUBLE_EQ(pane.ViewEnd(), 19999);
    EXPECT_DOUBLE_EQ(pane.ViewBegin(), 5000);
}

// Paused, rows after the view's end draw nothing; rows inside it do (a frame follows).
TEST(PlotPane, PausedRowsOutsideTheViewDrawNoFrame) {
    CPlotPane pane;
    pane.resize(600, 300);
    pane.show();
    FeedKnown(pane, 100);
    pane.Redraw();
    pane.SetPaused(true);
    pane.Redraw();
    ASSERT_DOUBLE_EQ(pane.ViewEnd(), 9.9);
    const std::int64_t frames = pane.FramesDrawn();
    pane.Append(u"s:1 r:1\n", 5000 + 200 * 100);
    QTest::qWait(200);
    EXPECT_EQ(pane.FramesDrawn(), frames);
    pane.ZoomTime(4); // now the view reaches past the new row
    ASSERT_GT(pane.ViewEnd(), 20.1);
    const std::int64_t zoomed = pane.FramesDrawn();
    pane.Append(u"s:1 r:1\n", 5000 + 201 * 100);
    EXPECT_TRUE(WaitUntil([&] { return pane.FramesDrawn() > zoomed; }));
}

// The curve's pixels lie where the values say: a flat line at 1 over a ramp's range puts
// its colour on one row of the picture, at the height the axis gives for 1.
TEST(PlotPane, APngShowsTheCurveWhereItsValuesAre) {
    CPlotPane pane;
    pane.resize(600, 300);
    pane.show();
    for (int i = 0; i < 100; ++i)
        pane.Append(QStringLiteral("flat:1 low:0 high:2\n"), std::int64_t(i) * 100);
    pane.SetSeriesShown(1, false);
    pane.SetSeriesShown(2, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    ASSERT_TRUE(pane.SavePng(path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    QCustomPlot* plot = pane.Plot();
    const int y = int(std::lround(plot->yAxis->coordToPixel(1.0)));
    const int x = int(std::lround(plot->xAxis->coordToPixel(5.0)));
    // The column's pixel nearest the series' colour (antialiasing blends its edges).
    const QColor wanted = plot->graph(0)->pen().color();
    int best = -1;
    int bestDistance = 1 << 30;
    for (int row = 0; row < image.height(); ++row) {
        const QColor c = image.pixelColor(x, row);
        const int d = std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                      std::abs(c.blue() - wanted.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = row;
        }
    }
    EXPECT_NEAR(best, y, 3) << x;
    EXPECT_LT(bestDistance, 300); // white is 435 away
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The "写入出错" boxes the pane has shown (and closes them).
int WriteErrorsShown(CPlotPane& pane) {
    int shown = 0;
    for (QMessageBox* box : pane.findChildren<QMessageBox*>()) {
        if (box->isVisible() && box->text() == QString::fromUtf16(texts::kWriteErrorText))
            ++shown;
        box->close();
    }
    return shown;
}

TEST(PlotPane, AFailedExportSaysSoAndKeepsThePreviousFile) {
    CPlotPane pane;
    pane.resize(400, 200);
    pane.show();
    FeedKnown(pane, 100);
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    // Targets that fail for root too: under a regular file, and a kernel file.
    for (const QString& path :
         {kept + QStringLiteral("/under.csv"), QStringLiteral("/proc/version")}) {
        EXPECT_FALSE(pane.ExportCsvTo(path, false)) << qPrintable(path);
        EXPECT_EQ(WriteErrorsShown(pane), 1) << qPrintable(path);
        EXPECT_FALSE(pane.ExportPngTo(path)) << qPrintable(path);
        EXPECT_EQ(WriteErrorsShown(pane), 1) << qPrintable(path);
    }
    // A full disk: writes past a file size limit fail (SIGXFSZ ignored) and the previous file
    // stays whole, with no temporary file beside it.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = before;
    low.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool csv = pane.ExportCsvTo(kept, false);
    const bool png = pane.ExportPngTo(kept);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(csv);
    EXPECT_FALSE(png);
    EXPECT_EQ(WriteErrorsShown(pane), 2);
    EXPECT_EQ(ReadFile(kept), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Written, nothing is said.
    EXPECT_TRUE(pane.ExportCsvTo(kept, false));
    EXPECT_EQ(ReadFile(kept), pane.CsvAll());
    EXPECT_TRUE(pane.ExportPngTo(dir.filePath(QStringLiteral("p.png"))));
    EXPECT_EQ(WriteErrorsShown(pane), 0);
}

// On the real dialog: off, no window and the receive thread hands nothing on; on, the
// received lines reach the window's store.
TEST(PlotPane, TheOptionFeedsTheWindowFromTheReceiveThread) {
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    ASSERT_TRUE(rig.pair.WriteFar("1,2\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(u"1,2"); }));
    EXPECT_EQ(rig.dlg->PlotPane(), nullptr);

    rig.dlg->SendCommand(0, ids::kExtPlot);
    ASSERT_NE(rig.dlg->PlotPane(), nullptr);
    EXPECT_TRUE(rig.dlg->PlotPane()->isVisible());
    ASSERT_TRUE(rig.pair.WriteFar("temp:25.5 hum:60\n3,"));
    ASSERT_TRUE(rig.pair.WriteFar("4\n"));
    const CPlotStore& store = rig.dlg->PlotPane()->Store();
    ASSERT_TRUE(WaitUntil([&] { return store.RowCount() == 2; }));
    ASSERT_EQ(store.SeriesCount(), 4);
    EXPECT_EQ(store.Value(0, 0), 25.5f);
    EXPECT_EQ(store.Value(3, 1), 4.0f);

    // Clearing the receive box (F5) clears the plot: the next line starts at time 0.
    rig.dlg->SendCommand(0, ids::IDC_CLEAR);
    EXPECT_EQ(store.RowCount(), 0);
    EXPECT_EQ(store.SeriesCount(), 0);
    ASSERT_TRUE(rig.pair.WriteFar("9\n"));
    ASSERT_TRUE(WaitUntil([&] { return store.RowCount() == 1; }));
    EXPECT_DOUBLE_EQ(store.Time(0), 0);
    EXPECT_EQ(store.SeriesName(0), u"1"_qs);

    rig.dlg->SendCommand(0, ids::kExtPlot);
    EXPECT_FALSE(rig.dlg->PlotPane()->isVisible());
    EXPECT_FALSE(g_state.Extended.ShowPlot.load());
}

// The window, the X axis and the docked share come back at the next start from the settings
// file; a corrupt stored view starts as a fresh one.
TEST(PlotPane, TheViewComesBackAtTheNextStart) {
    ResetStateAndStore();
    const auto plotOn = [](CMainDlg& dlg) {
        if (!g_state.Extended.ShowPlot.load())
            dlg.SendCommand(0, ids::kExtPlot);
        return dlg.PlotPane();
    };
    double share = 0;
    {
        rig::CDialogRig rig;
        ASSERT_TRUE(rig.Start());
        CPlotPane* pane = plotOn(*rig.dlg);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Window(), 10);
        EXPECT_EQ(pane->AxisX(), PlotAxisX::Time);
        pane->SetWindow(500, PlotWindowUnit::Points);
        pane->SetAxisX(PlotAxisX::Index);
        rig.dlg->SendCommand(0, ids::kExtPlotRight);
        // Drag the divider a quarter of the area to the left.
        QWidget* divider = nullptr;
        for (QWidget* w : rig.dlg->findChildren<QWidget*>()) {
            if (w->parentWidget() == rig.dlg.get() && w->isVisible() &&
                w->cursor().shape() == Qt::SplitHCursor)
                divider = w;
        }
        ASSERT_NE(divider, nullptr);
        const Rect area = rig.dlg->GetRect(ids::IDC_RECV);
        const QPoint from = divider->rect().center();
        QTest::mousePress(divider, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(area.Width() / 4, 0)),
                         divider->mapToGlobal(QPointF(from - QPoint(area.Width() / 4, 0))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(divider, &move);
        QTest::mouseRelease(divider, Qt::LeftButton, {}, from - QPoint(area.Width() / 4, 0));
        share = double(pane->width()) / area.Width();
        EXPECT_GT(share, 0.6);
    }
    {
        rig::CDialogRig rig;
        ASSERT_TRUE(rig.Start());
        CPlotPane* pane = plotOn(*rig.dlg);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Window(), 500);
        EXPECT_EQ(pane->WindowUnit(), PlotWindowUnit::Points);
        EXPECT_EQ(pane->AxisX(), PlotAxisX::Index);
        EXPECT_EQ(g_state.Extended.PlotPlacement.load(), PlotPlacement::Right);
        const Rect area = rig.dlg->GetRect(ids::IDC_RECV);
        EXPECT_NEAR(double(pane->width()) / area.Width(), share, 0.02);
    }
    ASSERT_TRUE(g_mainKey.WriteString(u"PlotView", QStringLiteral("window=-1;unit=?;x=;share=9")));
    {
        rig::CDialogRig rig;
        ASSERT_TRUE(rig.Start());
        CPlotPane* pane = plotOn(*rig.dlg);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Window(), 10);
        EXPECT_EQ(pane->WindowUnit(), PlotWindowUnit::Seconds);
        EXPECT_EQ(pane->AxisX(), PlotAxisX::Time);
        const Rect area = rig.dlg->GetRect(ids::IDC_RECV);
        EXPECT_NEAR(double(pane->width()) / area.Width(), 0.5, 0.05);
    }
    ResetStateAndStore();
}

// Beside or below the receive box the two share the box's area and the plot is no window of
// its own; back in its own window, or with the plot off, the box has its whole area again.
TEST(PlotPane, BesideOrBelowTheReceiveBoxTheyShareItsArea) {
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    CMainDlg& dlg = *rig.dlg;
    QWidget* box = dlg.TextBox(ids::IDC_RECV);
    const QRect area = box->geometry();
    dlg.SendCommand(0, ids::kExtPlot);
    CPlotPane* pane = dlg.PlotPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isWindow());
    EXPECT_EQ(box->geometry(), area);

    dlg.SendCommand(0, ids::kExtPlotRight);
    EXPECT_EQ(g_state.Extended.PlotPlacement.load(), PlotPlacement::Right);
    EXPECT_FALSE(pane->isWindow());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(box->geometry().topLeft(), area.topLeft());
    EXPECT_EQ(box->geometry().height(), area.height());
    EXPECT_GT(pane->geometry().left(), box->geometry().right());
    EXPECT_EQ(pane->geometry().right(), area.right());
    EXPECT_EQ(pane->geometry().top(), area.top());
    EXPECT_EQ(pane->geometry().bottom(), area.bottom());

    // The dialog grows: the shared area grows by its rules, both parts within it.
    dlg.resize(dlg.width() + 120, dlg.height() + 80);
    const Rect grown = dlg.GetRect(ids::IDC_RECV);
    EXPECT_GT(grown.Width(), area.width());
    EXPECT_EQ(box->geometry().left(), grown.left);
    EXPECT_EQ(pane->geometry().right() + 1, grown.right);
    EXPECT_EQ(pane->geometry().bottom() + 1, grown.bottom);

    dlg.SendCommand(0, ids::kExtPlotBelow);
    EXPECT_EQ(box->geometry().width(), grown.Width());
    EXPECT_GT(pane->geometry().top(), box->geometry().bottom());
    EXPECT_EQ(pane->geometry().bottom() + 1, grown.bottom);

    // Off while below: the box has the whole area; on again, it is shared again.
    dlg.SendCommand(0, ids::kExtPlot);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(box->geometry(), QRect(grown.left, grown.top, grown.Width(), grown.Height()));
    dlg.SendCommand(0, ids::kExtPlot);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_LT(box->geometry().height(), grown.Height());

    dlg.SendCommand(0, ids::kExtPlotWindow);
    EXPECT_TRUE(pane->isWindow());
    EXPECT_EQ(box->geometry(), QRect(grown.left, grown.top, grown.Width(), grown.Height()));
    dlg.SendCommand(0, ids::kExtPlot);
}

} // namespace
