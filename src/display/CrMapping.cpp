/*
 * Rewrites the CRs of each read byte by byte, carrying across reads the little that one read
 * cannot settle. A CR held from the last read is settled first, against the new first byte, then
 * the loop maps the rest. TakeHeld ends both kinds of waiting.
 */
#include "display/CrMapping.h"

QByteArray CCrMapper::Map(QByteArrayView bytes, CrMapping mapping) {
    QByteArray out;
    out.reserve(bytes.size() + 1);
    if (m_heldCr) {
        m_heldCr = false;
        if (!(mapping == CrMapping::CrLfOneBreak && !bytes.isEmpty() && bytes[0] == '\n')) {
            out += '\r';
        }
    }
    bool afterCr = m_afterCr;
    m_afterCr = false;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        switch (mapping) {
        case CrMapping::Space:
            out += c;
            break;
        case CrMapping::LoneCrBreaks:
            if (c == '\r') {
                out += '\n';
                afterCr = true;
                continue;
            }
            if (c != '\n' || !afterCr) {
                out += c;
            }
            afterCr = false;
            break;
        case CrMapping::CrLfOneBreak:
            if (c != '\r') {
                out += c;
            } else if (i + 1 == size) {
                m_heldCr = true;
            } else if (bytes[i + 1] != '\n') {
                out += c;
            }
            break;
        }
    }
    // Stored for this mapping alone, so that an LF is swallowed only as the second half of a pair:
    // the reads "a CR" and "LF b" give "a LF" and "b".
    m_afterCr = mapping == CrMapping::LoneCrBreaks && afterCr;
    return out;
}

QByteArray CCrMapper::TakeHeld() {
    m_afterCr = false;
    if (!m_heldCr) {
        return QByteArray();
    }
    m_heldCr = false;
    return QByteArray(1, '\r');
}
