#pragma once

#include "plot/PlotLineParser.h"

#include <QString>
#include <vector>

// Which series a parsed value belongs to: a named one by its name, an unnamed one by its place
// in the line. Series are numbered in first-seen order; at most `limit` of them.
class CPlotSeriesKeys {
public:
    struct Key {
        QString name;
        int position = -1; // the unnamed place it stands for; -1 when named
    };

    explicit CPlotSeriesKeys(int limit) : m_limit(limit) {}

    // The series of v, added when it is new; -1 past the limit.
    int Resolve(const PlotValue& v) {
        for (int i = 0; i < int(m_keys.size()); ++i) {
            const Key& k = m_keys[std::size_t(i)];
            if (v.name.isNull() ? k.position == v.position : (k.position < 0 && k.name == v.name))
                return i;
        }
        if (int(m_keys.size()) >= m_limit)
            return -1;
        Add(v.name.isNull() ? QString::number(v.position + 1) : v.name.toString(),
            v.name.isNull() ? v.position : -1);
        return int(m_keys.size()) - 1;
    }
    void Add(const QString& name, int position) { m_keys.push_back({name, position}); }
    void Clear() { m_keys.clear(); }
    int Count() const { return int(m_keys.size()); }
    const Key& At(int series) const { return m_keys[std::size_t(series)]; }

private:
    std::vector<Key> m_keys;
    int m_limit;
};
