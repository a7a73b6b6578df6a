/*
 * Checks how received carriage returns turn into spaces or line breaks under each CrMapping mode.
 * One test feeds the receive pipeline directly and cuts each input in two at every position. The
 * other sends bytes over a pty to the whole dialog and switches modes by command, so it also
 * covers the global state and the stored setting.
 */
#include "display/CrMapping.h"

#include "display/ReceivePipeline.h"
#include "support/DialogRig.h"

namespace {

// What the pipeline shows for the bytes, read in two pieces cut at cut.
QString Shown(const QByteArray& bytes, CrMapping mapping, qsizetype cut) {
    // Both pieces go through one pipeline, since a CR or a GBK lead byte left open by the first
    // read is carried inside it to the second.
    CReceivePipeline pipeline;
    ReceiveOptions options;
    options.cr = mapping;
    const ReceiveClock now;
    QString text = pipeline.Format(bytes.left(cut), false, options, now).text;
    text += pipeline.Format(bytes.mid(cut), false, options, now).text;
    // Under CrLfOneBreak a final CR is held back in case an LF follows; without this call its
    // space would be missing.
    text += pipeline.Finish().text;
    return text;
}

} // namespace

TEST(CrMapping, EachModeShowsTheSameWhereverTheReadsAreCut) {
    struct Case {
        QByteArray bytes;
        CrMapping mapping;
        QString shown;
    };
    // Take "\r\r\n\n": the first CR is alone, the second pairs with the LF, and the last LF stands
    // by itself. LoneCrBreaks gives three breaks, CrLfOneBreak a space and two breaks.
    const Case cases[] = {
        {"a\rb\r\nc\n\r", CrMapping::Space, QStringLiteral("a b \nc\n ")},
        {"a\rb\r\nc\n\r", CrMapping::LoneCrBreaks, QStringLiteral("a\nb\nc\n\n")},
        {"a\rb\r\nc\n\r", CrMapping::CrLfOneBreak, QStringLiteral("a b\nc\n ")},
        {"\r\r\n\n", CrMapping::LoneCrBreaks, QStringLiteral("\n\n\n")},
        {"\r\r\n\n", CrMapping::CrLfOneBreak, QStringLiteral(" \n\n")},
        // GBK around the CRs stays whole.
        {"\xD6\xD0\r\xCE\xC4\r\n", CrMapping::LoneCrBreaks, QStringLiteral("中\n文\n")},
        {"\xD6\xD0\r\xCE\xC4\r\n", CrMapping::CrLfOneBreak, QStringLiteral("中 文\n")},
    };
    for (const Case& c : cases) {
        // The cuts at 0 and at the full size add an empty read, which must not change the text
        // either.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            EXPECT_EQ(Shown(c.bytes, c.mapping, cut), c.shown)
                << c.bytes.toHex().toStdString() << " cut at " << cut << " mode "
                << static_cast<int>(c.mapping);
        }
    }
    // A CR waiting for its next byte goes on as it came when the view turns to hex.
    CReceivePipeline pipeline;
    ReceiveOptions options;
    options.cr = CrMapping::CrLfOneBreak;
    EXPECT_EQ(pipeline.Format("ab\r", false, options, {}).text, QStringLiteral("ab"));
    EXPECT_EQ(pipeline.Format("\x01", true, options, {}).text, QStringLiteral("0D 01 "));
}

TEST(CrMapping, TheOptionOnTheDialogOverAPty) {
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    EXPECT_EQ(g_state.Extended.RecvCr.load(), CrMapping::Space); // today's default
    // The box stores a line break as CR, so both received CRs show as spaces and the final "\r" is
    // the LF.
    ASSERT_TRUE(rig.pair.WriteFar("one\rtwo\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("one two \r")); }));

    rig.dlg->SendCommand(0, ids::kExtCrBreak);
    EXPECT_EQ(g_state.Extended.RecvCr.load(), CrMapping::LoneCrBreaks);
    EXPECT_EQ(g_mainKey.ReadDword(u"RecvCrMapping"), std::optional<std::uint32_t>(1));
    ASSERT_TRUE(rig.pair.WriteFar("three\rfour\r\nfive\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("five")); }));
    EXPECT_TRUE(rig.Recv().endsWith(QStringLiteral("three\rfour\rfive\r")))
        << rig.Recv().toStdString();

    rig.dlg->SendCommand(0, ids::kExtCrLfOne);
    ASSERT_TRUE(rig.pair.WriteFar("six\rseven\r\neight\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("eight")); }));
    EXPECT_TRUE(rig.Recv().endsWith(QStringLiteral("six seven\reight\r")))
        << rig.Recv().toStdString();
    // The mapping lives in global state, and this test itself expects to start from Space.
    rig.dlg->SendCommand(0, ids::kExtCrSpace);
    rig.Shut();
}
