#include "serial/ReconnectWatch.h"
#include "serial/ModemLinesText.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

using Action = CReconnectWatch::Action;

namespace {

const QString kPort = QStringLiteral("/tmp/p/ttyT0");
const QStringList kWith{kPort, QStringLiteral("/tmp/p/other")};
const QStringList kWithout{QStringLiteral("/tmp/p/other")};

} // namespace

TEST(ReconnectWatch, ReopensTheVanishedPortOnceWhenItComesBack) {
    CReconnectWatch watch;
    // Off (the default): nothing is ever reopened.
    watch.OnVanished(kPort, false);
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);

    watch.SetEnabled(true);
    watch.OnVanished(kPort, false);
    EXPECT_EQ(watch.Awaited(), std::optional(kPort));
    EXPECT_EQ(watch.OnPortsChanged(kWithout), Action::None);
    // A second report of the same removal is the same event.
    watch.OnVanished(kPort, false);
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::Reopen);
    // Until the outcome is known nothing more is asked for.
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);
    watch.OnOpened();
    EXPECT_FALSE(watch.Awaited());
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);
}

TEST(ReconnectWatch, AHangUpWaitsUntilTheNodeWentAndCame) {
    CReconnectWatch watch;
    watch.SetEnabled(true);
    watch.OnVanished(kPort, true);
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);
    // Its removal follows: the same event, now seen gone.
    watch.OnVanished(kPort, false);
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::Reopen);
    // A failed reopen keeps waiting and tries again at the next change.
    watch.OnReopenFailed();
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::Reopen);
}

TEST(ReconnectWatch, WhatTheUserDoesEndsTheWait) {
    CReconnectWatch watch;
    watch.SetEnabled(true);
    watch.OnVanished(kPort, false);
    watch.OnUserChange();
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);

    watch.OnVanished(kPort, false);
    watch.SetEnabled(false);
    watch.SetEnabled(true);
    EXPECT_EQ(watch.OnPortsChanged(kWith), Action::None);
}

TEST(ModemLinesText, ShownOnlyWhenTheDriverReportsThem) {
    EXPECT_EQ(ModemLinesText(std::nullopt), QString());
    CTermiosPort::ModemLines lines;
    lines.Cts = true;
    lines.Ri = true;
    lines.Dtr = true;
    EXPECT_EQ(ModemLinesText(lines), QString::fromUtf16(u" ◇CTS:1 DSR:0 DCD:0 RI:1"));
}
