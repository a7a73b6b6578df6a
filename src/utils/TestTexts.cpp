/*
 * Supplies the sample texts for the send boxes, paired with bytes written as hex digits, and the
 * help text. The paragraph functions encode their text to get the hex, whereas the two halves of a
 * toggle pair are independent and need not match.
 */
#include "utils/TestTexts.h"

#include "platform/sys/CCodePage.h"
#include "res/Texts.h"
#include "utils/CRuntimeRandom.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

QString HexBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        // Without the unsigned step a byte such as 0xC4 could be negative and index before the
        // digit table; as 196 it gives "C4 ".
        const auto v = static_cast<unsigned char>(b);
        text += QLatin1Char(kHexDigits[v >> 4]);
        text += QLatin1Char(kHexDigits[v & 0xF]);
        text += u' ';
    }
    return text;
}

QString ByteRange(int first, int last) {
    QByteArray bytes;
    // An int counter can pass 0xFF and end the loop; a byte-sized one would wrap to 0.
    for (int b = first; b <= last; ++b) {
        bytes.append(static_cast<char>(b));
    }
    return HexBytes(bytes);
}

} // namespace

QString GbkHexText(const QString& text) {
    return HexBytes(CCodePage::UnicodeToGbk(text));
}

RandomTestText TestParagraph(int index) {
    RandomTestText result;
    // The second modulo lifts negative remainders into range: -1 stays -1 at first, then becomes
    // 74.
    result.index = ((index % kTestParagraphCount) + kTestParagraphCount) % kTestParagraphCount;
    result.text = QString::fromUtf16(texts::kChineseTestParagraphs[result.index]);
    result.hex = GbkHexText(result.text);
    return result;
}

RandomTestText PickRandomTestText() {
    return TestParagraph(Rand() % kTestParagraphCount);
}

TestTextPair CTestTextToggle::Toggle() {
    // Flipped before use, so the initial true makes the first call return the Chinese pair.
    m_showEnglish = !m_showEnglish;
    if (!m_showEnglish) {
        return {ByteRange(0x00, 0xFF), QString::fromUtf16(texts::kChineseTestLines)};
    }
    return {ByteRange(0x20, 0x7D) + QString::fromUtf16(texts::kHexTestPattern),
            QString::fromUtf16(texts::kEnglishTestText)};
}

QString HelpText(const QString& programName) {
    return QString::fromUtf16(texts::kHelpText).arg(programName);
}
