#pragma once

#include "core/OptionValues.h"
#include "platform/sys/TextEncoding.h"

#include <QString>
#include <atomic>
#include <mutex>

// The options of the extended-options menu. Each has a row in the option table
// (core/OptionTable.cpp), which gives its default (the program's plain behaviour), its stored
// name and its menu item; the constructor takes the defaults from there. The receive and
// send workers read them (atomics); the UI thread writes them.
struct ExtendedOptions {
    ExtendedOptions();
    ExtendedOptions(const ExtendedOptions&) = delete;
    ExtendedOptions& operator=(const ExtendedOptions&) = delete;

    // Receive, text send, selection send, terminal.
    std::atomic<TextEncoding> Encoding;
    std::atomic<AnsiMode> Ansi;
    std::atomic<bool> Timestamps;
    std::atomic<::HexLayout> HexLayout;
    std::atomic<::SendLineEnding> SendLineEnding;
    std::atomic<bool> SaveTextUtf8;
    std::atomic<bool> Reconnect;
    // The modem lines asked for while flow control leaves them free.
    std::atomic<bool> DtrOn;
    std::atomic<bool> RtsOn;
    // The plot window; off, the receive thread does not even cut lines for it.
    std::atomic<bool> ShowPlot;
    std::atomic<::PlotPlacement> PlotPlacement;
    // The pause after every character of a text send and every byte of a file send (ms).
    std::atomic<int> CharDelayMs;
    // Byte counters and rates on the status line.
    std::atomic<bool> ShowCounters;
    std::atomic<CrMapping> RecvCr;
    // Received control characters drawn as their pictures (U+2400 block).
    std::atomic<bool> ShowControls;
    // What the receive timestamps show while they are on.
    std::atomic<::TimestampFormat> TimestampFormat;
    // What the text, hex, selection and file sends write is shown in the receive box too.
    std::atomic<bool> LocalEcho;
    // Texts sent from the text box are kept (and stored) for recall.
    std::atomic<bool> KeepSendHistory;
    // The receive box marks and counts watch words: on while their list holds any.
    std::atomic<bool> WatchWords;
    std::atomic<LanguageChoice> Language;
    // The continuous log: whether it should run, and into which file (LogKind from the name).
    // Not a row of the option table: its menu starts and stops a log.
    std::atomic<bool> LogOn{false};

    QString LogPath() const {
        std::lock_guard lock(m_mutex);
        return m_logPath;
    }
    void SetLogPath(const QString& path) {
        std::lock_guard lock(m_mutex);
        m_logPath = path;
    }

    // The folder file transfers receive into (empty: not chosen yet).
    QString TransferFolder() const {
        std::lock_guard lock(m_mutex);
        return m_transferFolder;
    }
    void SetTransferFolder(const QString& path) {
        std::lock_guard lock(m_mutex);
        m_transferFolder = path;
    }

    // The plot's window, X axis and docked share (plot/PlotViewSetting's text).
    QString PlotView() const {
        std::lock_guard lock(m_mutex);
        return m_plotView;
    }
    void SetPlotView(const QString& text) {
        std::lock_guard lock(m_mutex);
        m_plotView = text;
    }

private:
    mutable std::mutex m_mutex;
    QString m_logPath;
    QString m_transferFolder;
    QString m_plotView;
};
