#pragma once

#include <QByteArray>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The client side of Telnet with the COM-PORT-OPTION: takes the data bytes out of what a
// server sends, answers its option requests, and builds the requests that set the line.
// BINARY is asked for in both directions and COM-PORT-OPTION offered; every other option is
// refused (WONT / DONT), once per request, so no exchange loops. What a server sends is
// bounded: a subnegotiation longer than kMaxSubnegotiation is cut off (the parser goes back
// to data) and reported once per codec.
//
// Threads: Decode and TakeReplies on one thread (the reader); the encoders are pure; the
// reported state (modem lines, the server's answers, the cut flag) may be read from any.
class CTelnetCodec {
public:
    static constexpr unsigned char kIac = 255;
    static constexpr unsigned char kDont = 254;
    static constexpr unsigned char kDo = 253;
    static constexpr unsigned char kWont = 252;
    static constexpr unsigned char kWill = 251;
    static constexpr unsigned char kSb = 250;
    static constexpr unsigned char kSe = 240;
    static constexpr unsigned char kBinary = 0;
    static constexpr unsigned char kComPort = 44;
    static constexpr std::size_t kMaxSubnegotiation = 1024;

    // COM-PORT-OPTION commands of the client; the server answers with command + 100.
    enum class ComCommand : unsigned char {
        SetBaudRate = 1,
        SetDataSize = 2,
        SetParity = 3,
        SetStopSize = 4,
        SetControl = 5,
        NotifyLineState = 6,
        NotifyModemState = 7,
        FlowControlSuspend = 8,
        FlowControlResume = 9,
        SetLineStateMask = 10,
        SetModemStateMask = 11,
        PurgeData = 12,
    };
    // SET-CONTROL values this program sends.
    enum Control : unsigned char {
        kNoFlow = 1,
        kXonXoff = 2,
        kHardwareFlow = 3,
        kBreakOn = 5,
        kBreakOff = 6,
        kDtrOn = 8,
        kDtrOff = 9,
        kRtsOn = 11,
        kRtsOff = 12,
        kDsrFlow = 19,
    };

    CTelnetCodec();

    // What the client says first: WILL BINARY, DO BINARY, WILL COM-PORT-OPTION.
    QByteArray Greeting();

    // Takes the data bytes out of n bytes from the server into out (room for n bytes; the
    // data is never longer than its input) and returns their count. Answers go to the
    // replies. Commands, subnegotiations and an IAC split across calls carry over.
    std::size_t Decode(const unsigned char* in, std::size_t n, unsigned char* out);
    // The answers owed to the server since the last call, to be sent in order.
    QByteArray TakeReplies();

    // Appends data bytes with every 0xFF doubled.
    static void EncodeData(const unsigned char* in, std::size_t n, QByteArray& out);
    // IAC SB COM-PORT-OPTION command value... IAC SE, with 0xFF in the value doubled.
    static QByteArray ComPortRequest(ComCommand command, const QByteArray& value);
    static QByteArray SetBaudRate(std::uint32_t baud);
    static QByteArray SetByte(ComCommand command, unsigned char value);

    // The modem state of the server's last NOTIFY-MODEMSTATE; -1 before the first.
    int ModemState() const { return m_modemState.load(); }
    // The server accepted COM-PORT-OPTION (DO COM-PORT-OPTION).
    bool ComPortAccepted() const { return m_local[kComPort]; }
    // The value of the server's last answer to a command (SET-BAUDRATE: the rate), -1 before
    // one; a SET-CONTROL answer is kept per group (flow, break, DTR, RTS) under the value
    // that asks for the group's state (0, 4, 7, 10).
    std::int64_t LastAnswer(ComCommand command) const;
    std::int64_t LastControlAnswer(unsigned char groupRequest) const;
    // The server asked to hold (FLOWCONTROL-SUSPEND) and has not resumed yet.
    bool Suspended() const { return m_suspended.load(); }
    // True once when a subnegotiation was cut (later cuts say nothing).
    bool TakeCutNotice();

private:
    enum class State { Data, Iac, Option, Sub, SubIac };

    void OnOption(unsigned char verb, unsigned char option);
    void OnSubnegotiation();
    void Reply(unsigned char verb, unsigned char option);
    void StoreSub(unsigned char byte);

    State m_state = State::Data;
    unsigned char m_verb = 0;
    QByteArray m_sub;
    bool m_subCut = false;
    QByteArray m_replies;
    // Per option: enabled on our side / on the server's side, and requests we sent.
    std::array<bool, 256> m_local{};
    std::array<bool, 256> m_remote{};
    std::array<bool, 256> m_willSent{};
    std::array<bool, 256> m_doSent{};
    std::atomic<int> m_modemState{-1};
    std::atomic<bool> m_suspended{false};
    std::array<std::atomic<std::int64_t>, 13> m_answers{};
    std::array<std::atomic<std::int64_t>, 4> m_controlAnswers{}; // flow, break, DTR, RTS
    std::atomic<bool> m_cutSeen{false};
    std::atomic<bool> m_cutTold{false};
};
