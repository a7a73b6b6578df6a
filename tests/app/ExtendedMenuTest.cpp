/*
 * Renders the extended options menu as plain text lines and checks it against the state it was
 * built from. One test lists the whole menu of a default AppState. The other runs commands through
 * ApplyExtendedCommand on a single state, checks the effect each one returns, then rebuilds the
 * menu from that state. No widget is involved: the menu is a tree of MenuItem values, so a wrong
 * id, label, mark or position shows up as a differing string.
 */
#include "app/ExtendedMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/OptionTable.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the tree depth first and appends one line per item, so the output order is the order in
// the menu. Each level adds two spaces: an item inside a popup of the outermost popup starts with
// four.
void Describe(const MenuTree& tree, std::vector<std::string>& out, const std::string& indent) {
    for (const MenuItem& item : tree) {
        // A separator prints as a bare dash, and skipping the rest means that an id, text or flag
        // set on one goes unnoticed here.
        if (item.separator) {
            out.push_back(indent + "-");
            continue;
        }
        // A popup shows "> " in place of its id, so a changed popup id would not fail a
        // comparison. The marks have a fixed order: an item both checked and greyed ends in " [x]
        // [g]".
        std::string line = indent + (item.popup ? "> " : std::to_string(item.id) + " ") +
                           item.text.toStdString() + (item.checked ? " [x]" : "") +
                           (item.greyed ? " [g]" : "") + (item.disabled ? " [d]" : "");
        out.push_back(line);
        if (item.popup) {
            Describe(item.submenu, out, indent + "  ");
        }
    }
}

// Wraps the popup in a one-element tree so that its own title becomes the first, unindented line.
std::vector<std::string> Describe(const MenuItem& popup) {
    std::vector<std::string> out;
    Describe({popup}, out, "");
    return out;
}

// Converts to UTF-8, which is also what toStdString yields in Describe, so expected and actual
// strings compare byte for byte.
std::string S(const char16_t* text) {
    return QString::fromUtf16(text).toStdString();
}

} // namespace

TEST(ExtendedMenu, ShowsEveryOptionWithItsDefaultChecked) {
    AppState state;
    // The comparison covers length and order too, so adding, removing or moving an item means
    // updating this list. In the labels "\\n" is a literal backslash and n, while "\t" before a
    // shortcut is a real tab.
    EXPECT_EQ(Describe(BuildExtendedMenu(state)),
              (std::vector<std::string>{
                  S(u"> 扩展功能"),
                  S(u"  > 收发编码"),
                  S(u"    7001 GBK编码(默认) [x]"),
                  S(u"    7002 UTF-8编码"),
                  S(u"  > ANSI转义序列"),
                  S(u"    7011 原样显示(默认) [x]"),
                  S(u"    7012 去除"),
                  S(u"    7013 显示颜色和粗体"),
                  S(u"  7020 接收时间戳[时:分:秒.毫秒]"),
                  S(u"  > HEX显示格式"),
                  S(u"    7021 连续显示(默认) [x]"),
                  S(u"    7022 每行16字节(偏移+ASCII)"),
                  S(u"  > 文本发送行尾"),
                  S(u"    7031 LF(\\n,0x0a)(默认) [x]"),
                  S(u"    7032 CR(\\r,0x0d)"),
                  S(u"    7033 CR LF(\\r\\n,0x0d 0x0a)"),
                  S(u"  7040 保存为UTF-8"),
                  S(u"  7041 拔插后自动重新打开串口"),
                  S(u"  7400 显示波形"),
                  S(u"  > 波形位置"),
                  S(u"    7401 独立窗口(默认) [x]"),
                  S(u"    7402 接收框右侧"),
                  S(u"    7403 接收框下方"),
                  S(u"  7180 字符间隔: 0 ms..."),
                  S(u"  7181 状态栏显示收发字节数和速率"),
                  S(u"  7183 收发字节数清零 [g]"),
                  S(u"  > 接收CR处理"),
                  S(u"    7101 CR显示为空格(默认) [x]"),
                  S(u"    7102 单独的CR也换行"),
                  S(u"    7103 CR LF只换一行"),
                  S(u"  7182 控制字符显示为符号(␀ ␛ ␡)"),
                  S(u"  > 时间戳格式"),
                  S(u"    7184 [时:分:秒.毫秒](默认) [x]"),
                  S(u"    7185 日期和时间(ISO 8601)"),
                  S(u"    7186 距上一行的间隔[+秒.毫秒]"),
                  S(u"  7187 本地回显(发送的数据另用颜色显示在接收框)"),
                  S(u"  7188 记录文本发送历史(Ctrl+PageUp/PageDown调出)"),
                  S(u"  > 发送历史 [g]"),
                  S(u"    7500 清空发送历史 [g]"),
                  S(u"  7200 关注词…"),
                  S(u"  > 界面语言 / Language"),
                  S(u"    7590 跟随系统 [x]"),
                  S(u"    7591 中文"),
                  S(u"    7592 English"),
                  S(u"  > 连续记录到文件"),
                  S(u"    7051 记录原始数据(.bin)..."),
                  S(u"    7052 记录显示文本(.log)..."),
                  S(u"    -"),
                  S(u"    7053 停止记录 [g]"),
                  S(u"  7300 网络串口…"),
                  S(u"  -"),
                  S(u"  7061 DTR置位"),
                  S(u"  7062 RTS置位"),
                  S(u"  -"),
                  S(u"  7150 发送中断(Break 250毫秒)\tF8"),
                  S(u"  7151 DTR脉冲(100毫秒)\tShift+F8"),
                  S(u"  > 文件传输(lrzsz)"),
                  S(u"    7160 XMODEM 发送文件..."),
                  S(u"    7161 YMODEM 发送文件..."),
                  S(u"    7162 ZMODEM 发送文件..."),
                  S(u"    -"),
                  S(u"    7163 XMODEM 接收文件..."),
                  S(u"    7164 YMODEM 接收文件..."),
                  S(u"    7165 ZMODEM 接收文件..."),
                  S(u"    -"),
                  S(u"    7167 接收文件夹..."),
                  S(u"    -"),
                  S(u"    7166 取消传输 [g]"),
              }));
}

TEST(ExtendedMenu, ChoicesFollowTheStateAndFlowControlHoldsItsLine) {
    AppState state;
    // GBK is already the default choice, so picking it again changes nothing and returns None
    // rather than Stored.
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtEncodingGbk, state), ExtendedEffect::None);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtLineCr, state), ExtendedEffect::Stored);
    // Toggled on and off again: both presses count as changes, and the flag ends where it began.
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtTimestamps, state), ExtendedEffect::Stored);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtTimestamps, state), ExtendedEffect::Stored);
    EXPECT_FALSE(state.Extended.Timestamps);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtReconnect, state), ExtendedEffect::Reconnect);
    // LogStart only requests a log. LogOn stays false, which is why the stop command right after
    // it has nothing to do and the test sets LogOn by hand.
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtLogRaw, state), ExtendedEffect::LogStart);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtLogStop, state), ExtendedEffect::None);
    state.Extended.LogOn = true;
    state.Extended.SetLogPath(QStringLiteral("/data/run.bin"));
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtLogStop, state), ExtendedEffect::LogStop);

    // RTS/CTS flow drives RTS: its item is greyed and the command does nothing.
    state.Selected_FlowControl = 2051;
    // LogOn is still true here although LogStop was returned above, so the rebuilt menu shows a
    // running log, including the 7054 line that the default menu lacks.
    const std::vector<std::string> lines = Describe(BuildExtendedMenu(state));
    EXPECT_NE(std::find(lines.begin(), lines.end(), S(u"    7032 CR(\\r,0x0d) [x]")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), S(u"    7051 记录原始数据(.bin)... [x]")),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), S(u"    7054 正在记录:/data/run.bin [d]")),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), S(u"  7062 RTS置位 [g]")), lines.end());
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtRts, state), ExtendedEffect::None);
    EXPECT_FALSE(state.Extended.RtsOn);
    // DTR is not held by this flow control setting, so its command still works while the RTS one
    // is refused.
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtDtr, state), ExtendedEffect::ModemLine);
    EXPECT_TRUE(state.Extended.DtrOn);
}
