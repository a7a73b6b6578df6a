#pragma once

#include <QString>

// The bytes of a text in the code page as "%02X " each (two upper-case digits and a space,
// also after the last byte).
QString GbkHexText(const QString& text);

// What F2 and F3 put into the two send boxes.
struct TestTextPair {
    QString hex;  // for the HEX box, written first
    QString text; // for the text box
};

struct RandomTestText {
    int index = 0; // 0 to 74
    QString text;  // the paragraph
    QString hex;   // its GBK bytes
};

inline constexpr int kTestParagraphCount = 75;

// Paragraph index (taken modulo the count).
RandomTestText TestParagraph(int index);
// A paragraph chosen by the runtime generator: rand() mod 75, repetitions allowed.
RandomTestText PickRandomTestText();

// The two fixed test-text pairs, alternating. The first call after start gives all 256 byte
// values with the Chinese one-liners; the next gives 0x20 to 0x7D and the fixed pattern with
// the English text; and so on. UI thread.
class CTestTextToggle {
public:
    TestTextPair Toggle();
    bool ShowsEnglish() const { return m_showEnglish; }

private:
    bool m_showEnglish = true;
};

// The help text for F1, titled with the program name.
QString HelpText(const QString& programName);
