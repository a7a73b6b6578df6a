/*
 * Separates a Telnet byte stream into plain data, option negotiation and COM-PORT subnegotiations,
 * and builds the escaped bytes for the other direction. Decode runs a state machine that returns
 * data at once, queues negotiation answers for TakeReplies and records the server's serial port
 * answers for the Last... getters. Parser state, option flags and queued replies are plain
 * members, so calls that touch them must not overlap, while recorded answers go through store()
 * and load(). Greeting marks its offers as pending, which keeps the peer's agreement from being
 * answered again.
 */
#include "platform/sys/CTelnetCodec.h"

namespace {

// Bounds the index in OnSubnegotiation and LastAnswer, so m_answers needs at least this many
// entries, 0 to 12.
constexpr std::size_t kCommandCount = 13;

// The SET-CONTROL value groups, each named by the value that asks for its state.
int ControlGroup(unsigned char value) {
    // Values 13 to 19 belong with 0 to 3 although 4 to 12 lie between them, so they must be tested
    // before the upper bounds below.
    if (value <= 3 || (value >= 13 && value <= 19)) {
        return 0; // flow control (outbound and inbound)
    }
    if (value <= 6) {
        return 1; // break
    }
    if (value <= 9) {
        return 2; // DTR
    }
    return 3; // RTS (10..12)
}

} // namespace

CTelnetCodec::CTelnetCodec() {
    // -1 means no answer yet; 0 cannot serve because it is a possible answer byte.
    for (auto& answer : m_answers) {
        answer.store(-1);
    }
    for (auto& answer : m_controlAnswers) {
        answer.store(-1);
    }
}

QByteArray CTelnetCodec::Greeting() {
    m_willSent[kBinary] = true;
    m_doSent[kBinary] = true;
    m_willSent[kComPort] = true;
    QByteArray out;
    const unsigned char bytes[] = {kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kComPort};
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return out;
}

// The state outlives the call, so a sequence may be split between two reads. Each input byte
// yields at most one output byte, so out needs room for n bytes.
std::size_t CTelnetCodec::Decode(const unsigned char* in, std::size_t n, unsigned char* out) {
    std::size_t put = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        switch (m_state) {
        case State::Data:
            if (c == kIac) {
                m_state = State::Iac;
            } else {
                out[put++] = c;
            }
            break;
        case State::Iac:
            if (c == kIac) {
                out[put++] = c;
                m_state = State::Data;
            } else if (c >= kWill && c <= kDont) {
                m_verb = c;
                m_state = State::Option;
            } else if (c == kSb) {
                m_sub.clear();
                m_subCut = false;
                m_state = State::Sub;
            } else {
                m_state = State::Data; // NOP, GA, AYT, a stray SE...: nothing to do
            }
            break;
        case State::Option:
            OnOption(m_verb, c);
            m_state = State::Data;
            break;
        case State::Sub:
            if (c == kIac) {
                m_state = State::SubIac;
            } else {
                StoreSub(c);
            }
            break;
        case State::SubIac:
            if (c == kIac) {
                StoreSub(c);
                if (m_state == State::SubIac) {
                    m_state = State::Sub; // else cut: back to data
                }
            } else if (c == kSe) {
                OnSubnegotiation();
                m_state = State::Data;
            } else {
                // An IAC command inside a subnegotiation ends it unfinished (RFC 855 leaves
                // it open); the command itself is taken as one.
                m_sub.clear();
                m_state = State::Iac;
                // The loop's ++i then delivers the same byte again, now in state Iac. At i == 0
                // the unsigned index wraps and ++i brings it back to 0.
                --i;
            }
            break;
        }
    }
    return put;
}

void CTelnetCodec::StoreSub(unsigned char byte) {
    if (m_sub.size() < static_cast<qsizetype>(kMaxSubnegotiation)) {
        m_sub.append(static_cast<char>(byte));
        return;
    }
    // Past any sane length: dropped, and the parser goes back to data so a server that never
    // ends it does not silence the line.
    m_subCut = true;
    m_sub.clear();
    m_cutSeen.store(true);
    m_state = State::Data;
}

QByteArray CTelnetCodec::TakeReplies() {
    QByteArray out;
    out.swap(m_replies);
    return out;
}

bool CTelnetCodec::TakeCutNotice() {
    // The order matters: m_cutTold is set only once a cut has been seen, so an early call does not
    // use up the single notice.
    if (!m_cutSeen.load() || m_cutTold.exchange(true)) {
        return false;
    }
    return true;
}

void CTelnetCodec::Reply(unsigned char verb, unsigned char option) {
    const unsigned char bytes[] = {kIac, verb, option};
    m_replies.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Replies are sent only for a change of state or a refusal, which keeps two peers from
// acknowledging each other forever. After Greeting, DO BINARY finds m_willSent set and turns the
// option on silently; a later DONT is answered with WONT, and another DO with WILL.
void CTelnetCodec::OnOption(unsigned char verb, unsigned char option) {
    const bool weOffer = option == kBinary || option == kComPort;
    const bool weWant = option == kBinary;
    switch (verb) {
    case kDo:
        if (m_local[option]) {
            break; // already so: not acknowledged again
        }
        if (weOffer) {
            m_local[option] = true;
            if (!m_willSent[option]) {
                Reply(kWill, option);
            }
        } else {
            Reply(kWont, option);
        }
        // The peer has now answered the pending offer, so the next request counts as its own and
        // gets a reply.
        m_willSent[option] = false;
        break;
    case kDont:
        if (m_local[option]) {
            m_local[option] = false;
            if (!m_willSent[option]) {
                Reply(kWont, option);
            }
        }
        m_willSent[option] = false;
        break;
    case kWill:
        if (m_remote[option]) {
            break;
        }
        if (weWant) {
            m_remote[option] = true;
            if (!m_doSent[option]) {
                Reply(kDo, option);
            }
        } else {
            Reply(kDont, option);
        }
        m_doSent[option] = false;
        break;
    case kWont:
        if (m_remote[option]) {
            m_remote[option] = false;
            if (!m_doSent[option]) {
                Reply(kDont, option);
            }
        }
        m_doSent[option] = false;
        break;
    default:
        break;
    }
}

void CTelnetCodec::OnSubnegotiation() {
    if (m_subCut || m_sub.size() < 2 || static_cast<unsigned char>(m_sub[0]) != kComPort) {
        return; // not ours, or cut: nothing to take from it
    }
    const auto command = static_cast<unsigned char>(m_sub[1]);
    const QByteArray value = m_sub.mid(2);
    // Server answers carry the request code plus 100: 112 gives slot 12, the last one accepted,
    // and 113 is dropped.
    if (command <= 100 || command - 100 >= static_cast<int>(kCommandCount)) {
        return; // a client's command from the server, or one we do not know
    }
    const auto base = static_cast<ComCommand>(command - 100);
    std::int64_t number = -1;
    if (base == ComCommand::SetBaudRate && value.size() == 4) {
        number = 0;
        for (char byte : value) {
            // Most significant byte first: 00 01 C2 00 becomes 1, then 450, then 115200. Without
            // the cast, a byte such as C2 could be sign-extended and spoil the sum.
            number = (number << 8) | static_cast<unsigned char>(byte);
        }
    } else if (!value.isEmpty()) {
        number = static_cast<unsigned char>(value[0]);
    }
    switch (base) {
    case ComCommand::NotifyModemState:
        if (number >= 0) {
            m_modemState.store(static_cast<int>(number));
        }
        break;
    case ComCommand::FlowControlSuspend:
        m_suspended.store(true);
        break;
    case ComCommand::FlowControlResume:
        m_suspended.store(false);
        break;
    case ComCommand::SetControl:
        // One command serves four groups, so each keeps its own slot. After answers 8 and 11,
        // m_answers holds just 11, while LastControlAnswer(7) still returns 8.
        if (number >= 0) {
            m_controlAnswers[static_cast<std::size_t>(
                                 ControlGroup(static_cast<unsigned char>(number)))]
                .store(number);
        }
        break;
    default:
        break;
    }
    // An answer without a payload stores -1 and reads like none received; suspend and resume
    // therefore act through m_suspended.
    m_answers[static_cast<std::size_t>(base)].store(number);
}

std::int64_t CTelnetCodec::LastAnswer(ComCommand command) const {
    const auto index = static_cast<std::size_t>(command);
    return index < kCommandCount ? m_answers[index].load() : -1;
}

// Any value of a group selects the same slot: 7, 8 and 9 all read slot 2.
std::int64_t CTelnetCodec::LastControlAnswer(unsigned char groupRequest) const {
    return m_controlAnswers[static_cast<std::size_t>(ControlGroup(groupRequest))].load();
}

// Appends to out, doubling each IAC so that the peer does not take it for a command. Runs are
// copied up to and including the IAC, then a second is added: 41 FF 42 becomes 41 FF FF 42.
void CTelnetCodec::EncodeData(const unsigned char* in, std::size_t n, QByteArray& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (in[i] == kIac) {
            out.append(reinterpret_cast<const char*>(in + start),
                       static_cast<qsizetype>(i + 1 - start));
            out.append(static_cast<char>(kIac));
            start = i + 1;
        }
    }
    out.append(reinterpret_cast<const char*>(in + start), static_cast<qsizetype>(n - start));
}

QByteArray CTelnetCodec::ComPortRequest(ComCommand command, const QByteArray& value) {
    QByteArray out;
    const unsigned char head[] = {kIac, kSb, kComPort, static_cast<unsigned char>(command)};
    out.append(reinterpret_cast<const char*>(head), sizeof head);
    // Only the value is escaped; the framing IAC bytes must stay single to be read as commands.
    EncodeData(reinterpret_cast<const unsigned char*>(value.constData()),
               static_cast<std::size_t>(value.size()), out);
    out.append(static_cast<char>(kIac));
    out.append(static_cast<char>(kSe));
    return out;
}

QByteArray CTelnetCodec::SetBaudRate(std::uint32_t baud) {
    QByteArray value;
    // Sends the high byte first, as OnSubnegotiation reads it: 9600 gives 00 00 25 80.
    for (int shift = 24; shift >= 0; shift -= 8) {
        value.append(static_cast<char>((baud >> shift) & 0xFF));
    }
    return ComPortRequest(ComCommand::SetBaudRate, value);
}

QByteArray CTelnetCodec::SetByte(ComCommand command, unsigned char value) {
    return ComPortRequest(command, QByteArray(1, static_cast<char>(value)));
}
