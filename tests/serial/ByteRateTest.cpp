/*
 * Checks how CByteRate turns running byte totals and their times into bytes per second, and how
 * the counters are shown as text. Each case feeds its steps in order to one new CByteRate, because
 * a rate depends on the samples before it.
 */
#include "serial/ByteRate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

struct Step {
    // The running total at that time, not the bytes since the last step.
    std::uint64_t total;
    std::chrono::milliseconds at;
    double rate;
};

} // namespace

TEST(ByteRate, RateOfAboutTheLastSecondStartingAfreshAfterAReset) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"one sample has no rate", {{500, 0ms, 0}}},
        {"two samples", {{0, 0ms, 0}, {200, 200ms, 1000}}},
        {"an idle line", {{7, 0ms, 0}, {7, 200ms, 0}, {7, 400ms, 0}}},
        // Six samples span a second; later ones let the oldest go.
        {"the window slides",
         {{0, 0ms, 0},
          {1000, 200ms, 5000},
          {1000, 400ms, 2500},
          {1000, 600ms, 1000 / 0.6},
          {1000, 800ms, 1250},
          {1000, 1000ms, 1000},
          {1000, 1200ms, 0}}},
        {"a reset starts afresh",
         {{0, 0ms, 0}, {900, 200ms, 4500}, {0, 400ms, 0}, {100, 600ms, 500}}},
    };
    for (const auto& c : cases) {
        CByteRate rate;
        for (const Step& step : c.steps) {
            // The rate is measured from the oldest sample kept: at 1200ms that is the one at
            // 200ms, already at 1000 bytes, so the rate is 0. A falling total drops the history.
            EXPECT_DOUBLE_EQ(rate.Sample(step.total, CByteRate::Clock::time_point(step.at)),
                             step.rate)
                << c.name << " at " << step.at.count();
        }
    }
}

TEST(ByteRate, TextShowsBothTotalsAndRoundedRates) {
    const QString text = ByteCountersText(123456789012ULL, 0, 1499.5, 0.4);
    EXPECT_TRUE(text.contains(QStringLiteral("123456789012"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1500"))) << text.toStdString();
    // A % left in the text would mean a placeholder that was not filled.
    EXPECT_FALSE(text.contains(QStringLiteral("%"))) << text.toStdString();
}
