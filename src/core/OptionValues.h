#pragma once

// The values of the extended options that are more than on and off. They live below every
// subsystem, so the options record, the table and the code that acts on them share them.

// How escape sequences in received text reach the box.
enum class AnsiMode {
    Show,   // as received, escape character and all
    Remove, // every well-formed sequence left out
    Apply,  // colours, bold and reset of SGR become format runs; other sequences left out
};

// How the hex view lays out the received bytes.
enum class HexLayout {
    Stream,  // the stream of "XX "
    Lines16, // lines of 16 with offset and ASCII
};

// What a received CR does in the text view.
enum class CrMapping {
    Space,        // shown as a space
    LoneCrBreaks, // a line break; CR LF is one break
    CrLfOneBreak, // CR LF is one break; a lone CR is shown as a space
};

// What a receive timestamp shows.
enum class TimestampFormat {
    Clock,   // [HH:MM:SS.mmm], local time
    Iso8601, // [YYYY-MM-DDTHH:MM:SS.mmm+HH:MM], local time with its offset
    Delta,   // [+S.mmm], since the previous stamped line
};

// Where the plot stands.
enum class PlotPlacement {
    Window, // a window of its own
    Right,  // beside the receive box, a divider between them
    Below,  // under the receive box, a divider between them
};

// What the text and selection sends put at each line break.
enum class SendLineEnding {
    Lf,   // LF between lines, nothing after the last one
    Cr,   // CR in place of each break and after the last line
    CrLf, // CR LF in place of each break and after the last line
};

// The interface language the user chose.
enum class LanguageChoice {
    System, // the desktop's, when there is a translation for it; Chinese otherwise
    Chinese,
    English,
};
