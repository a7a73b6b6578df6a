#pragma once

#include <QString>

// The plot's view as the user left it, kept in one stored text ("window=10;unit=s;x=time;
// share=0.5"): each part that is missing or does not read back takes its default, so a corrupt
// text loads as a fresh start.
struct PlotViewSetting {
    double window = 10;
    bool windowInPoints = false;
    bool indexAxis = false;
    // The docked plot's share of the receive area.
    double share = 0.5;

    bool operator==(const PlotViewSetting&) const = default;
};

PlotViewSetting ParsePlotViewSetting(const QString& text);
QString FormatPlotViewSetting(const PlotViewSetting& view);
