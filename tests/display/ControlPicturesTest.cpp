#include "display/ControlPictures.h"

#include "display/ReceivePipeline.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

TextStyle Picture(std::optional<COLORREF> background = {}, bool bold = false) {
    TextStyle style;
    style.foreground = kControlPictureColour;
    style.background = background;
    style.bold = bold;
    return style;
}

// The text of a read in the text view, with the pictures shown.
StyledText Shown(QByteArrayView bytes, ReceiveOptions options) {
    options.keepControls = true;
    CReceivePipeline pipeline;
    ReceiveChunk chunk = pipeline.Format(bytes, false, options, {});
    ShowControlPictures(chunk.text, chunk.runs);
    return {chunk.text, chunk.runs};
}

} // namespace

TEST(ControlPictures, EachControlBecomesItsPictureInItsOwnColour) {
    StyledText styled{QStringLiteral("a\x01\x1b"
                                     "b\tc\nd\x7f"),
                      {}};
    ShowControlPictures(styled.text, styled.runs);
    EXPECT_EQ(styled.text, U(u"a␁␛b\tc\nd␡"));
    EXPECT_EQ(styled.runs, (std::vector<StyleRun>{{1, 2, Picture()}, {8, 1, Picture()}}));

    StyledText plain{QStringLiteral("no controls\there\n"), {{0, 2, Picture(Rgb(1, 2, 3))}}};
    const StyledText before = plain;
    ShowControlPictures(plain.text, plain.runs);
    EXPECT_EQ(plain.text, before.text);
    EXPECT_EQ(plain.runs, before.runs);
}

TEST(ControlPictures, APictureInsideARunKeepsItsBackgroundAndTheRunGoesOnAroundIt) {
    TextStyle red;
    red.foreground = Rgb(205, 0, 0);
    red.background = Rgb(0, 0, 238);
    red.bold = true;
    // "x" plain, then "r\x07s" red, then "\x00" plain, then "t" red.
    StyledText styled{QString::fromUtf16(u"xr\u0007s\u0000t", 6), {{1, 3, red}, {5, 1, red}}};
    ShowControlPictures(styled.text, styled.runs);
    EXPECT_EQ(styled.text, U(u"xr␇s␀t"));
    EXPECT_EQ(styled.runs, (std::vector<StyleRun>{{1, 1, red},
                                                  {2, 1, Picture(Rgb(0, 0, 238), true)},
                                                  {3, 1, red},
                                                  {4, 1, Picture()},
                                                  {5, 1, red}}));
}

TEST(ControlPictures, WhatTheReceiveOptionsLeaveIsWhatIsPictured) {
    ReceiveOptions show;
    ReceiveOptions removed;
    removed.ansi = AnsiMode::Remove;
    ReceiveOptions crBreaks;
    crBreaks.cr = CrMapping::LoneCrBreaks;
    ReceiveOptions utf8;
    utf8.encoding = TextEncoding::Utf8;
    const struct {
        const char* what;
        QByteArray bytes;
        ReceiveOptions options;
        const char16_t* shown;
    } cases[] = {
        // A NUL and a form feed are shown, not dropped or clearing the box.
        {"nul and form feed", QByteArray("a\0b\fc", 5), show, u"a␀b␌c"},
        {"escape shown", "\x1b[1mB\x1b[0m", show, u"␛[1mB␛[0m"},
        // An escape the filter takes with its sequence is not there to be shown.
        {"escape removed", "\x1b[1mB\x1b[0m\x07", removed, u"B␇"},
        // CR stays what the CR mapping makes of it.
        {"cr as space", "a\r\nb\r", show, u"a \nb "},
        {"cr as break", "a\rb", crBreaks, u"a\nb"},
        {"utf-8", QByteArray("\xe4\xb8\xad\x1b\x00", 5), utf8, u"中␛␀"},
    };
    for (const auto& c : cases) {
        const StyledText got = Shown(c.bytes, c.options);
        EXPECT_EQ(got.text, U(c.shown)) << c.what;
    }
}
