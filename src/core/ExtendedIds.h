/*
 * Gives the extended-options command ids on their own. Names and values equal that block in
 * ControlIds.h, so a source file includes one of the two headers, not both, and a changed number
 * has to change in both.
 */
#pragma once

namespace ids {
// Commands of the extended-options menu.
inline constexpr int kExtEncodingGbk = 7001;
inline constexpr int kExtEncodingUtf8 = 7002;
inline constexpr int kExtAnsiShow = 7011;
inline constexpr int kExtAnsiRemove = 7012;
inline constexpr int kExtAnsiApply = 7013;
inline constexpr int kExtTimestamps = 7020;
inline constexpr int kExtHexStream = 7021;
inline constexpr int kExtHexLines = 7022;
inline constexpr int kExtLineLf = 7031;
inline constexpr int kExtLineCr = 7032;
inline constexpr int kExtLineCrLf = 7033;
inline constexpr int kExtSaveUtf8 = 7040;
inline constexpr int kExtReconnect = 7041;
inline constexpr int kExtLogRaw = 7051;
inline constexpr int kExtLogText = 7052;
inline constexpr int kExtLogStop = 7053;
inline constexpr int kExtLogFile = 7054; // the running log's file, shown disabled
inline constexpr int kExtDtr = 7061;
inline constexpr int kExtRts = 7062;
// First and last enclose the whole block, gaps included, so an id inside them need not be a
// command.
inline constexpr int kExtFirst = 7001;
inline constexpr int kExtLast = 7062;
} // namespace ids
