#pragma once

#include "core/OptionValues.h"

#include <QByteArray>
#include <QByteArrayView>

// How received CRs reach the text view. It works on the bytes before decoding: a CR is one
// byte in GBK and in UTF-8 and never part of another character. What it shows never depends
// on where the reads were cut.
class CCrMapper {
public:
    // The bytes with their CRs mapped. LoneCrBreaks: every CR is a line break (LF) and an LF
    // right after a CR adds none, also across reads. CrLfOneBreak: a CR right before an LF is
    // dropped; a CR that ends a read waits for the next one. Space: as they are (what waits
    // goes first).
    QByteArray Map(QByteArrayView bytes, CrMapping mapping);
    // A CR waiting for its next byte, given up as it came (the thread leaves, the view turns
    // to hex).
    QByteArray TakeHeld();
    // Something from earlier reads changes what the next read gives.
    bool HasState() const { return m_heldCr || m_afterCr; }

private:
    bool m_heldCr = false;  // CrLfOneBreak: the last read ended in a CR
    bool m_afterCr = false; // LoneCrBreaks: the last byte was a CR
};
