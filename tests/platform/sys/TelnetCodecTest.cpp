/*
 * Drives the Telnet codec with byte strings, no socket needed: received bytes go in, plain data
 * comes out, and the answers to send and the server's state stay in the codec until asked for.
 * That state carries over between calls, so a command may be cut at a piece boundary. Where
 * options are negotiated, Greeting() comes first, so that the peer's agreement counts as the
 * answer to a request and not as a new offer.
 */
#include "platform/sys/CTelnetCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codec = CTelnetCodec;

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// Decodes input in pieces of the given size; the data that came out.
QByteArray Decode(Codec& codec, const QByteArray& input, qsizetype piece = 1 << 20) {
    QByteArray data;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        // mid() shortens the last piece to what is left, so a piece size past the end means one
        // call with the whole input.
        const QByteArray part = input.mid(at, piece);
        std::vector<unsigned char> out(static_cast<std::size_t>(part.size()) + 1);
        const std::size_t n = codec.Decode(reinterpret_cast<const unsigned char*>(part.constData()),
                                           static_cast<std::size_t>(part.size()), out.data());
        data.append(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(n));
    }
    return data;
}

} // namespace

TEST(TelnetCodec, DataKeepsEveryByteValueWhateverThePieces) {
    QByteArray all;
    for (int v = 0; v < 256; ++v) {
        all.append(static_cast<char>(v));
    }
    QByteArray wire;
    Codec::EncodeData(reinterpret_cast<const unsigned char*>(all.constData()), 256, wire);
    // 0xFF starts a Telnet command, so as data it goes out twice: 255 single bytes and one pair
    // make 257.
    EXPECT_EQ(wire.size(), 257) << "one 0xFF, doubled";
    EXPECT_TRUE(wire.endsWith(Bytes({0xFF, 0xFF})));
    // The pair sits at indexes 255 and 256, so a piece of 256 ends between its halves, as do
    // pieces of 1 and 2; the codec has to remember the first half across calls.
    for (qsizetype piece : {1, 2, 3, 7, 256, 1000}) {
        Codec codec;
        EXPECT_EQ(Decode(codec, wire, piece), all) << "pieces of " << piece;
        EXPECT_TRUE(codec.TakeReplies().isEmpty());
    }
}

TEST(TelnetCodec, RequestsAreTheRfc2217Bytes) {
    // The rate travels as four bytes, highest first: 9600 is 0x2580, hence 00 00 25 80.
    EXPECT_EQ(Codec::SetBaudRate(9600),
              Bytes({0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x00, 0x25, 0x80, 0xFF, 0xF0}));
    // A value byte 0xFF is doubled inside the subnegotiation too.
    EXPECT_EQ(Codec::SetBaudRate(0xFF),
              Bytes({0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF0}));
    EXPECT_EQ(Codec::SetByte(Codec::ComCommand::SetControl, Codec::kDtrOn),
              Bytes({0xFF, 0xFA, 0x2C, 0x05, 0x08, 0xFF, 0xF0}));
    EXPECT_EQ(Codec::SetByte(Codec::ComCommand::PurgeData, 3),
              Bytes({0xFF, 0xFA, 0x2C, 0x0C, 0x03, 0xFF, 0xF0}));
    Codec codec;
    // WILL BINARY, DO BINARY, then WILL COM-PORT-OPTION (0x2C).
    EXPECT_EQ(codec.Greeting(), Bytes({0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFB, 0x2C}));
}

TEST(TelnetCodec, AnswersOptionsOnceAndRefusesTheRest) {
    struct Case {
        const char* what;
        QByteArray input;
        QByteArray replies;
    };
    const Case cases[] = {
        // ser2net's opening, after our greeting: it offers SGA and ECHO (refused), agrees
        // to BINARY both ways and to COM-PORT-OPTION (our requests: no second answer).
        {"ser2net opening", Bytes({0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x01, 0xFF, 0xFE,
                                   0x01, 0xFF, 0xFD, 0x00, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x2C}),
         Bytes({0xFF, 0xFE, 0x03, 0xFF, 0xFC, 0x03, 0xFF, 0xFE, 0x01})},
        {"asked again while on: no answer", Bytes({0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x00}), {}},
        {"an unknown option refused each time it is asked",
         Bytes({0xFF, 0xFD, 0x18, 0xFF, 0xFD, 0x18}), Bytes({0xFF, 0xFC, 0x18, 0xFF, 0xFC, 0x18})},
        {"switching BINARY off is acknowledged", Bytes({0xFF, 0xFE, 0x00}),
         Bytes({0xFF, 0xFC, 0x00})},
        {"commands without options pass silently", Bytes({0xFF, 0xF1, 0xFF, 0xF9, 0xFF, 0xF0}), {}},
    };
    // One codec runs through the rows in order, so they cannot be shuffled: BINARY agreed in the
    // first row makes the second a mere repeat, and switching it off later a real change that
    // needs an answer.
    Codec codec;
    codec.Greeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pieces of two bytes cut every three-byte option command somewhere inside.
        EXPECT_TRUE(Decode(codec, c.input, 2).isEmpty());
        EXPECT_EQ(codec.TakeReplies(), c.replies);
    }
    EXPECT_TRUE(codec.ComPortAccepted());
}

TEST(TelnetCodec, ServerAnswersAndNotificationsAreKept) {
    Codec codec;
    codec.Greeting();
    // Server codes are the client's plus 100: 101 answers SetBaudRate (1) and 105 SetControl (5).
    // 107 reports the modem state, 108 suspends and 109 resumes. The letters between them must
    // come out joined.
    const QByteArray input =
        QByteArray("ab") + Bytes({0xFF, 0xFA, 0x2C, 107, 0xB0, 0xFF, 0xF0}) + "c" +
        Bytes({0xFF, 0xFA, 0x2C, 101, 0x00, 0x01, 0xC2, 0xFF, 0xFF, 0xFF, 0xF0}) +
        Bytes({0xFF, 0xFA, 0x2C, 105, 0x08, 0xFF, 0xF0}) +
        Bytes({0xFF, 0xFA, 0x2C, 108, 0xFF, 0xF0}) + "d";
    EXPECT_EQ(Decode(codec, input, 3), QByteArray("abcd"));
    EXPECT_EQ(codec.ModemState(), 0xB0) << "DCD, DSR and CTS on";
    // The doubled 0xFF is folded before the value is put together: 00 01 C2 FF FF on the wire is
    // the four bytes 00 01 C2 FF.
    EXPECT_EQ(codec.LastAnswer(Codec::ComCommand::SetBaudRate), 0x0001C2FF);
    // Control answers are kept by group and asked for with the group's query value: 7 finds the 8
    // (DTR on) received above.
    EXPECT_EQ(codec.LastControlAnswer(7), 8) << "the DTR group";
    EXPECT_EQ(codec.LastControlAnswer(10), -1) << "nothing about RTS yet";
    EXPECT_TRUE(codec.Suspended());
    Decode(codec, Bytes({0xFF, 0xFA, 0x2C, 109, 0xFF, 0xF0}));
    EXPECT_FALSE(codec.Suspended());
}

TEST(TelnetCodec, AnEndlessSubnegotiationIsCutAndToldOnce) {
    Codec codec;
    QByteArray hostile = Bytes({0xFF, 0xFA, 0x2C, 107});
    hostile += QByteArray(static_cast<qsizetype>(Codec::kMaxSubnegotiation) + 10, 'x');
    const QByteArray data = Decode(codec, hostile + "after", 100);
    EXPECT_TRUE(data.endsWith("after")) << "the line goes on once the cut is made";
    // Leaves room for the five bytes of "after" and for filler behind the cut that comes out as
    // data.
    EXPECT_LE(data.size(), 20);
    EXPECT_EQ(codec.ModemState(), -1) << "nothing is taken from a cut subnegotiation";
    EXPECT_TRUE(codec.TakeCutNotice());
    Decode(codec, hostile);
    EXPECT_FALSE(codec.TakeCutNotice()) << "said once";
}
