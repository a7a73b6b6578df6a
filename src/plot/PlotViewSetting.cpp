/*
 * Turns the plot's view into one line of key=value parts and back. Parsing begins with a default
 * view and lets each valid part replace one field, so the parts may come in any order and unknown
 * keys are ignored. Formatting checks no ranges: a window of 0 would be written, yet read back as
 * 10.
 */
#include "plot/PlotViewSetting.h"

#include <QStringList>
#include <cmath>

namespace {

// The spin box's range: a stored window outside it is not one the user could have set.
constexpr double kMinWindow = 0.01;
constexpr double kMaxWindow = 1e9;

} // namespace

PlotViewSetting ParsePlotViewSetting(const QString& text) {
    PlotViewSetting view;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = part.left(eq);
        const QString value = part.mid(eq + 1);
        bool ok = false;
        if (key == u"window") {
            const double w = value.toDouble(&ok);
            if (ok && std::isfinite(w) && w >= kMinWindow && w <= kMaxWindow)
                view.window = w;
        } else if (key == u"unit") {
            // Another word, such as "unit=ms", leaves the field alone instead of counting as
            // seconds.
            if (value == u"s" || value == u"points")
                view.windowInPoints = value == u"points";
        } else if (key == u"x") {
            if (value == u"time" || value == u"index")
                view.indexAxis = value == u"index";
        } else if (key == u"share") {
            const double s = value.toDouble(&ok);
            if (ok && s > 0 && s < 1)
                view.share = s;
        }
    }
    return view;
}

QString FormatPlotViewSetting(const PlotViewSetting& view) {
    // Seventeen significant digits bring a double back exactly, so 0.1 compares equal after a
    // reload.
    return QStringLiteral("window=%1;unit=%2;x=%3;share=%4")
        .arg(QString::number(view.window, 'g', 17),
             view.windowInPoints ? QStringLiteral("points") : QStringLiteral("s"),
             view.indexAxis ? QStringLiteral("index") : QStringLiteral("time"),
             QString::number(view.share, 'g', 17));
}
