#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// What one batch of received bytes does to the receive box: optionally clear it, then append
// the text (which may be empty: the box is still scrolled to its bottom).
struct ReceiveOutput {
    bool clearBox = false;
    QString text;
};

// Turns the reads of one receive thread into box text. Text mode decodes GBK, keeping a lead
// byte whose trail byte has not arrived yet for the next batch; number mode writes each byte
// as "%02X ", a held lead byte first. A new receive thread starts with a new formatter.
class CReceiveFormatter {
public:
    ReceiveOutput Format(QByteArrayView bytes, bool numberMode);
    ReceiveOutput FormatText(QByteArrayView bytes, bool keepControls = false);
    std::optional<std::uint8_t> HeldLeadByte() const { return m_heldLeadByte; }

private:
    std::optional<std::uint8_t> m_heldLeadByte;
};

// The text-mode rules after decoding, in every view and encoding: NULs are dropped (what is
// shown never depends on where a read was cut), CR is shown as a space, and the earliest form
// feed clears the box wherever it stands, so only what follows it is appended; later ones are
// shown as they are. With keepControls (the control characters are to be made visible) NULs
// and form feeds stay in the text as characters.
ReceiveOutput FinishReceivedText(QString text, bool keepControls = false);

// Each byte as two upper-case hexadecimal digits and a space, zero bytes included.
QString FormatNumbers(QByteArrayView bytes);
