#pragma once

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// One value of a received line: named by a "name:value" or "name=value" pair, or by its place
// among the line's unnamed values (0 for the first). A value that cannot be plotted (nan, inf,
// a number too large for a float, a malformed number) is NaN: it keeps its place, so the values
// after it stay in their series.
struct PlotValue {
    QStringView name;
    int position = -1;
    float value = 0;
};

// Splits one line into its values. Separators are commas, spaces, tabs and semicolons.
// Numbers: integers, decimals (always a dot, whatever the locale), exponents, hex "0x1F", an
// optional sign; a unit right after the number ("12ms", "25%") is allowed. A word is a label
// and gives no value; so does a clock time such as a receive time stamp "[12:30:05.250]".
// Returns false when the line holds no value. The names point into line.
bool ParsePlotLine(QStringView line, std::vector<PlotValue>& values);

// Cuts received text into lines and hands each complete one on. A line cut by a read is held
// until its end arrives; a line longer than kMaxLineChars is kept to that length (the rest of
// it is dropped), so a stream without line ends cannot grow the held part without bound.
class CPlotLineSplitter {
public:
    static constexpr qsizetype kMaxLineChars = 64 * 1024;

    // Calls onLine(QStringView) for each line the text completes ("\n", "\r" or "\r\n").
    template <typename OnLine> void Feed(QStringView text, OnLine&& onLine) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != u'\n' && c != u'\r')
                continue;
            QStringView piece = text.mid(start, i - start);
            if (m_held.isEmpty()) {
                onLine(piece.left(kMaxLineChars));
            } else {
                Hold(piece);
                onLine(QStringView(m_held));
                m_held.clear();
            }
            start = i + 1;
        }
        Hold(text.mid(start));
    }
    // The held part as a last line (the stream ended); empty when nothing is held.
    QString TakeHeld() { return std::exchange(m_held, QString()); }
    bool HoldsPart() const { return !m_held.isEmpty(); }

private:
    void Hold(QStringView piece) {
        const qsizetype room = kMaxLineChars - m_held.size();
        if (room > 0)
            m_held.append(piece.left(room));
    }

    QString m_held;
};
