/*
 * Checks the context menus as plain data, without showing a window. The fixture makes a
 * ContextMenuInput and an AppState, the builders turn them into a MenuTree, and Describe or
 * TopLevel flattens the tree into strings that can be compared in one step. AppState works in both
 * directions: its flags decide marks and items, and building a menu writes the clicked control and
 * the selection back into it. Text widths come from a function passed in, so cut-off points do not
 * depend on a font.
 */
#include "app/ContextMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "send/DelayModes.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using ids::IDC_DELAY;
using ids::IDC_HEX_INPUT;
using ids::IDC_RECV;
using ids::IDC_TEXT_INPUT;

// Turns a UTF-16 literal into a QString, which keeps the Chinese captions independent of the
// narrow character set.
QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Every character is 10 pixels wide, 'W' 20.
int TenPixels(const QString& text) {
    int width = 0;
    for (QChar c : text) {
        // The wide 'W' allows a text whose last character alone jumps over a limit: "ab" is 20
        // pixels, "abW" is 40.
        width += c == u'W' ? 20 : 10;
    }
    return width;
}

// One line per item, "id text" with marks: [x] checked, [g] greyed, [d] disabled, {bmp};
// separators "-", popups "> text" followed by their indented items.
void Describe(const MenuTree& tree, std::vector<std::string>& out, const std::string& indent) {
    for (const MenuItem& item : tree) {
        if (item.separator) {
            out.push_back(indent + "-");
            continue;
        }
        std::string line = indent;
        if (item.popup) {
            line += "> ";
        } else {
            line += std::to_string(item.id) + " ";
        }
        line += item.text.toStdString();
        if (item.checked) {
            line += " [x]";
        }
        if (item.greyed) {
            line += " [g]";
        }
        if (item.disabled) {
            line += " [d]";
        }
        // An image id of 0 means no image, and no braces are written.
        if (item.bitmapId) {
            line += " {" + std::to_string(item.bitmapId) + "}";
        }
        out.push_back(line);
        if (item.popup) {
            Describe(item.submenu, out, indent + "  ");
        }
    }
}

std::vector<std::string> Describe(const MenuTree& tree) {
    std::vector<std::string> out;
    Describe(tree, out, "");
    return out;
}

// The top-level entries (popups by their text, commands by id).
std::vector<std::string> TopLevel(const MenuTree& tree) {
    // Leaves out marks and submenus, so a test of the order does not break when a check mark or a
    // nested item changes.
    std::vector<std::string> out;
    for (const MenuItem& item : tree) {
        out.push_back(item.separator ? "-"
                      : item.popup   ? item.text.toStdString()
                                     : std::to_string(item.id));
    }
    return out;
}

// Looks at the given level only, so a nested popup takes one call per level. The result refers
// into the tree, which must outlive it.
const MenuItem& Popup(const MenuTree& tree, const char16_t* text) {
    for (const MenuItem& item : tree) {
        if (item.popup && item.text == U(text)) {
            return item;
        }
    }
    // Static, so that the reference stays valid after the return. The failure recorded next is not
    // fatal: the caller goes on with an empty popup and its own checks fail too.
    static const MenuItem none;
    ADD_FAILURE() << "no popup " << U(text).toStdString();
    return none;
}

class ContextMenuTest : public ::testing::Test {
protected:
    // Gives the defaults the tests vary: three ports with the second one selected (index 1), no
    // loaded file, and an empty selection unless one is passed.
    ContextMenuInput Input(int ctrlId, TextRange selection = {}) {
        ContextMenuInput in;
        in.ctrlId = ctrlId;
        in.selection = selection;
        in.ports = {"Bluetooth (rfcomm0)", "USB-SERIAL (ttyUSB0)", "Virtual (ttyT0)"};
        in.selectedPort = 1;
        in.textWidth = TenPixels;
        return in;
    }
    // The builder receives the fixture's state itself and changes it, so a second call in a test
    // sees what the first one left.
    std::optional<MenuTree> Build(const ContextMenuInput& in) {
        return BuildContextMenu(in, state);
    }
    // Google Test makes a new fixture object for each test, so the flags set in one do not reach
    // the next.
    AppState state;
};

TEST_F(ContextMenuTest, NoMenuOffTheBoxesOrWhileATextOrHexSendRuns) {
    // Values that none of the inputs below contain, so an unwanted refresh of the selection would
    // show.
    state.ContextSelStart = 3;
    state.ContextSelEnd = 7;
    state.ContextSelEmpty = false;
    EXPECT_FALSE(Build(Input(0, {0, 5})));
    // The control is recorded even when no menu results, here 0 for a place off the boxes,
    // although the selection stays as it was.
    EXPECT_EQ(state.ContextCtrlId, 0);

    state.TextSendBusy = true;
    EXPECT_FALSE(Build(Input(IDC_RECV, {0, 0})));
    EXPECT_EQ(state.ContextCtrlId, IDC_RECV);
    state.TextSendBusy = false;
    state.HexSendBusy = true;
    EXPECT_FALSE(Build(Input(IDC_HEX_INPUT, {0, 0})));
    // The selection of the last full menu is kept.
    EXPECT_EQ(state.ContextSelStart, 3);
    EXPECT_EQ(state.ContextSelEnd, 7);
    EXPECT_FALSE(state.ContextSelEmpty);
    // The delay box keeps its menu.
    EXPECT_TRUE(Build(Input(IDC_DELAY)));
}

TEST_F(ContextMenuTest, DelayBoxShowsTheFourModesWithTheCurrentOneChecked) {
    // This constant is the mode with id 2102, as the check mark below shows.
    state.Selected_DelayType = kDelayLoopLines;
    state.ContextSelStart = 4;
    const std::optional<MenuTree> menu = Build(Input(IDC_DELAY, {0, 9}));
    ASSERT_TRUE(menu);
    EXPECT_EQ(Describe(*menu), (std::vector<std::string>{
                                   U(u"2100 禁用定时(白)").toStdString(),
                                   U(u"2101 循环全部(红)").toStdString(),
                                   U(u"2102 循环行间(蓝) [x]").toStdString(),
                                   U(u"2103 单次行间(绿)").toStdString(),
                               }));
    EXPECT_EQ(state.ContextCtrlId, IDC_DELAY);
    EXPECT_EQ(state.ContextSelStart, 4); // not refreshed for the delay box

    // 2099 lies just below the first mode, 2100, so no row matches and nothing is checked.
    state.Selected_DelayType = 2099;
    for (const MenuItem& item : BuildDelayMenu(state.Selected_DelayType)) {
        EXPECT_FALSE(item.checked);
    }
}

TEST_F(ContextMenuTest, FullMenuInOrderWithTextsIdsImagesAndDefaultStates) {
    // An empty selection, so the menu starts with the clear item 4004 and has no item for sending
    // a selection.
    const std::optional<MenuTree> menu = Build(Input(IDC_TEXT_INPUT, {2, 2}));
    ASSERT_TRUE(menu);
    EXPECT_EQ(TopLevel(*menu),
              (std::vector<std::string>{"4004", "4006", "4005", "4002", "4007", "-",
                                        U(u"附加").toStdString(), U(u"色彩").toStdString(),
                                        U(u"记忆").toStdString(), U(u"串口设定").toStdString(),
                                        U(u"扩展功能").toStdString()}));
    std::vector<std::string> lines = Describe(*menu);
    // Keeps the five commands, the separator and the title of the first popup. The lines after
    // that belong to its submenu, which is compared separately below.
    lines.resize(7);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         U(u"4004 清空 {101}").toStdString(),
                         U(u"4006 剪切 {100}").toStdString(),
                         U(u"4005 复制 {102}").toStdString(),
                         U(u"4002 粘贴 {103}").toStdString(),
                         U(u"4007 全选 {104}").toStdString(),
                         "-",
                         U(u"> 附加").toStdString(),
                     }));

    // Defaults: terminal off, AT CR and auto-open on; everything under it greyed.
    MenuTree extras = Popup(*menu, u"附加").submenu;
    // The result is not needed: Popup itself records a failure when the entry is missing.
    Popup(extras, u"常用工具"); // present
    Popup(extras, u"常用路径");
    std::vector<std::string> extrasTop = TopLevel(extras);
    EXPECT_EQ(extrasTop, (std::vector<std::string>{
                             "6010", "6018", "-", "4009", "4008", "-", U(u"常用工具").toStdString(),
                             U(u"常用路径").toStdString(), "-", "6008", "6022", "6023", "-",
                             U(u"接收框模式设定").toStdString()}));
    // Check and grey are independent marks. Items 6006 and 6001 carry both, because their flags
    // stay on while the terminal is off; 6009, the switch for the whole group, stays available.
    EXPECT_EQ(Describe(Popup(extras, u"接收框模式设定").submenu),
              (std::vector<std::string>{
                  U(u"6009 [X]禁用所有(Ctrl+Shift+Q) [x]").toStdString(),
                  U(u"6007 [~]输入光标自动到最后行(Ctrl+Shift+W) [g]").toStdString(),
                  U(u"6003 [K]按键输入立即发送[Tab] [g]").toStdString(),
                  U(u"6002 ()输入回显(Shift+Tab) [g]").toStdString(),
                  U(u"6006 首次发送自动打开串口 [x] [g]").toStdString(),
                  U(u"6001 AT指令未尾发送CR(\\r,0x0d) [x] [g]").toStdString(),
                  U(u"6004 回车键发送CR(\\r,0x0d) [g]").toStdString(),
                  U(u"6005 回车键发送LF(\\n,0x0a) [g]").toStdString(),
              }));
    // No file loaded: "发送文件" greyed.
    EXPECT_TRUE(FindMenuItem(*menu, 4009)->greyed);
    // The search goes into submenus, as 4008 and 4009 sit inside a popup.
    EXPECT_EQ(FindMenuItem(*menu, 4008)->text, U(u"载入文件"));
    EXPECT_FALSE(FindMenuItem(*menu, 4008)->greyed);
    EXPECT_EQ(Describe(Popup(extras, u"常用工具").submenu),
              (std::vector<std::string>{
                  U(u"6101 设备管理器").toStdString(), U(u"6102 计算器").toStdString(),
                  U(u"6103 记事本").toStdString(), U(u"6104 画图").toStdString(),
                  U(u"6105 进程管理器").toStdString(), U(u"6106 计算机管理").toStdString(),
                  U(u"6107 网络连接").toStdString(), U(u"6108 控制面板").toStdString(),
                  U(u"6109 文件夹选项").toStdString(), U(u"6110 系统属性").toStdString()}));
}

TEST_F(ContextMenuTest, TerminalOptionsChecksAndGreysFollowTheState) {
    // Ungreys the whole group. The flags behind 6006 and 6001, on by default, are then turned off
    // and those behind 6007, 6003 and 6005 turned on, while 6002 and 6004 keep their defaults.
    state.DisableTerminalAll = false;
    state.CursorAuto2LastLine = true;
    state.ATCmdAddCR = false;
    state.DirectSendKeyEnable = true;
    state.SendReturnKeyLF = true;
    state.AutoOpenPort1stSend = false;
    // Copied out of the optional, since the pointers from FindMenuItem refer into the tree and the
    // temporary is gone after this line.
    const MenuTree menu = *Build(Input(IDC_RECV));
    const std::map<int, bool> checked = {{6009, false}, {6007, true},  {6003, true},  {6002, false},
                                         {6006, false}, {6001, false}, {6004, false}, {6005, true}};
    for (const auto& [id, on] : checked) {
        const MenuItem* item = FindMenuItem(menu, id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(item->checked, on) << id;
        EXPECT_FALSE(item->greyed) << id;
    }
}

// The first item depends on what runs: 4010 sends the selection, 4011 cancels a selection send,
// and 4004 comes first when neither applies. Either kind of send also removes the port settings.
TEST_F(ContextMenuTest, SelectionItemsAndPortSettingsPerSendState) {
    struct Case {
        const char* name;
        TextRange selection;
        bool fileBusy;
        bool selBusy;
        int first; // id of the first item
        bool portSettings;
    };
    const Case cases[] = {
        {"selection", {2, 6}, false, false, 4010, true},
        {"no selection", {4, 4}, false, false, 4004, true},
        {"file send runs", {2, 6}, true, false, 4004, false},
        {"selection send runs", {2, 6}, false, true, 4011, false},
        {"selection send runs, no selection", {3, 3}, false, true, 4011, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A state of its own for each row, so that busy flags and recorded selections do not carry
        // over.
        AppState s;
        s.FileSendBusy = c.fileBusy;
        s.SelSendBusy = c.selBusy;
        ContextMenuInput in = Input(IDC_HEX_INPUT, c.selection);
        // The row in which a file is being sent also needs a loaded file; in the other rows the
        // send item is greyed for lack of one.
        in.fileLoaded = c.fileBusy;
        const std::optional<MenuTree> menu = BuildContextMenu(in, s);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->front().id, c.first);
        if (c.first == 4010) {
            EXPECT_EQ(menu->front().text, U(u"发送选定"));
        }
        if (c.first == 4011) {
            EXPECT_EQ(menu->front().text, U(u"取消发送"));
        }
        // FindMenuPopup takes a tree it may change, hence the cast; here only the presence of the
        // popup is asked for.
        EXPECT_EQ(FindMenuPopup(const_cast<MenuTree&>(*menu), U(u"串口设定")) != nullptr,
                  c.portSettings);
        // Unlike the delay menu, a full menu records the selection, also while a file or selection
        // send runs.
        EXPECT_EQ(s.ContextCtrlId, IDC_HEX_INPUT);
        EXPECT_EQ(s.ContextSelStart, c.selection.start);
        EXPECT_EQ(s.ContextSelEnd, c.selection.end);
        EXPECT_EQ(s.ContextSelEmpty, c.selection.start == c.selection.end);
        // While a file is being sent the item stays available, because it then cancels the send.
        EXPECT_EQ(FindMenuItem(*menu, 4009)->greyed, c.selBusy || !in.fileLoaded);
    }
}

TEST_F(ContextMenuTest, LoadedFileItems) {
    ContextMenuInput in = Input(IDC_RECV);
    in.fileLoaded = true;
    in.loadedFileTitle = "fw.bin";
    MenuTree menu = *Build(in);
    EXPECT_EQ(FindMenuItem(menu, 4008)->text, U(u"已加载:fw.bin"));
    EXPECT_FALSE(FindMenuItem(menu, 4008)->greyed);
    EXPECT_EQ(FindMenuItem(menu, 4009)->text, U(u"发送文件"));
    EXPECT_FALSE(FindMenuItem(menu, 4009)->greyed);

    state.FileSendBusy = true;
    // A menu is a snapshot, so the changed flag shows only after building again.
    menu = *Build(in);
    // During the send the file cannot be replaced, but the send item turns into a cancel item
    // under the same id.
    EXPECT_TRUE(FindMenuItem(menu, 4008)->greyed);
    EXPECT_EQ(FindMenuItem(menu, 4009)->text, U(u"取消发送"));
    EXPECT_FALSE(FindMenuItem(menu, 4009)->greyed);
}

TEST_F(ContextMenuTest, PortSettingsWithTheCustomRateAndThePortList) {
    state.Selected_BaudRate = 2007;
    state.Selected_DataBits = 2021;
    state.Selected_StopBits = 2032;
    state.Selected_Parity = 2042;
    MenuTree menu = *Build(Input(IDC_RECV));
    // A reference into menu. It must not be used after menu is assigned again below, which is why
    // the popup is looked up a second time there.
    const MenuTree& settings = Popup(menu, u"串口设定").submenu;
    EXPECT_EQ(TopLevel(settings),
              (std::vector<std::string>{U(u"通讯口").toStdString(), U(u"波特率").toStdString(),
                                        U(u"数据位").toStdString(), U(u"停止位").toStdString(),
                                        U(u"奇偶位").toStdString()}));
    // Port ids are 3000 plus the position in the list, so selected position 1 is 3001.
    EXPECT_EQ(Describe(settings[0].submenu),
              (std::vector<std::string>{"3000 Bluetooth (rfcomm0)", "3001 USB-SERIAL (ttyUSB0) [x]",
                                        "3002 Virtual (ttyT0)"}));
    const MenuTree& baud = settings[1].submenu;
    // One row for each id from 1997 to 2019. The check is fatal because the rows are indexed up to
    // 22 below.
    ASSERT_EQ(baud.size(), 23u);
    // The custom rate has the highest id but stands first. Its brackets show the user's own rate,
    // 0 until one is set.
    EXPECT_EQ(baud[0].id, 2019);
    EXPECT_EQ(baud[0].text, "[0]");
    EXPECT_EQ(baud[1].id, 1997);
    EXPECT_EQ(baud[1].text, "921600");
    EXPECT_EQ(baud[22].text, "75");
    EXPECT_TRUE(FindMenuItem(baud, 2007)->checked);
    EXPECT_EQ(Describe(settings[2].submenu),
              (std::vector<std::string>{"2020 8", "2021 7 [x]", "2022 6", "2023 5", "2024 4"}));
    EXPECT_EQ(Describe(settings[3].submenu),
              (std::vector<std::string>{"2030 1", "2031 1.5", "2032 2 [x]"}));
    EXPECT_EQ(Describe(settings[4].submenu),
              (std::vector<std::string>{"2040 None", "2041 Odd", "2042 Even [x]", "2043 Mark",
                                        "2044 Space"}));

    state.UserDefineBaudrate = 250000;
    state.Selected_BaudRate = 2019;
    ContextMenuInput none = Input(IDC_RECV);
    none.ports.clear();
    // -1 stands for no selected port, to go with the empty list.
    none.selectedPort = -1;
    menu = *Build(none);
    const MenuTree& again = Popup(menu, u"串口设定").submenu;
    EXPECT_EQ(again[1].submenu[0].text, "[250000]");
    EXPECT_TRUE(again[1].submenu[0].checked);
    EXPECT_TRUE(again[0].popup); // the port list is shown even when empty
    EXPECT_TRUE(again[0].submenu.empty());
}

TEST_F(ContextMenuTest, PathsListTheDrivesWithSpaceLinesAndEjectItems) {
    DriveInfo stick;
    // The type decides on the eject item: the drive with type 2 gets one below, the one with type
    // 3 does not.
    stick.driveType = 2;
    stick.letter = "/media/usb";
    stick.label = "STICK";
    stick.fileSystem = "vfat";
    stick.typeName = U(u"■移动硬盘■");
    stick.freeTotal = "1.00GB/2.00GB";
    stick.usedTotal = "1.00GB/2.00GB";
    DriveInfo root;
    root.driveType = 3;
    root.letter = "/";
    root.label = U(u"无卷标");
    root.fileSystem = "ext4";
    root.typeName = U(u"□本地硬盘□");
    root.freeTotal = "10.00GB/20.00GB";
    root.usedTotal = "10.00GB/20.00GB";
    // A drive's open item is 5000 plus its position and its eject item 5100 plus the same
    // position. The space line repeats the open id but is disabled, so it cannot be chosen.
    EXPECT_EQ(Describe(BuildPathsMenu({stick, root})),
              (std::vector<std::string>{
                  U(u"6024 桌面").toStdString(),
                  U(u"6025 我的电脑").toStdString(),
                  "-",
                  U(u"5000 (/media/usb)[STICK]   ■移动硬盘■[vfat]").toStdString(),
                  U(u"5000 ※可用:1.00GB/2.00GB    ※已用:1.00GB/2.00GB [d]").toStdString(),
                  U(u"5100 ※[移除](/media/usb)[STICK]").toStdString(),
                  "-",
                  U(u"5001 (/)[无卷标]   □本地硬盘□[ext4]").toStdString(),
                  U(u"5001 ※可用:10.00GB/20.00GB    ※已用:10.00GB/20.00GB [d]").toStdString(),
              }));

    // The system menu lists the removable drive only, by its index in the whole list.
    const std::vector<std::string> sys = Describe(BuildSystemMenu({root, stick}, false));
    const std::vector<std::string> expected = {
        U(u"61728 还原(&R) [g]").toStdString(),
        U(u"61472 最小化(&N)").toStdString(),
        U(u"61488 最大化(&X)").toStdString(),
        "-",
        U(u"61536 关闭(&C)\tAlt+F4").toStdString(),
        "-",
        U(u"32869 (/media/usb)[vfat]【STICK】◆可用空间: 1.00GB/2.00GB").toStdString(),
        "-",
        U(u"32771 计算器/记事本").toStdString(),
        U(u"32772 命令行/画图").toStdString(),
        U(u"32769 显示桌面/文件夹").toStdString(),
        U(u"32770 我的电脑/设备管理器").toStdString(),
        U(u"32774 屏幕键盘/系统信息").toStdString(),
        U(u"32775 关闭显示器/蓝牙传送").toStdString(),
        U(u"32768 访问主页(Ver:0.227)").toStdString(),
    };
    EXPECT_EQ(sys, expected);
    // Without removable drives there is no drive block.
    EXPECT_EQ(Describe(BuildSystemMenu({root}, true)).size(), expected.size() - 2);
    // With the second argument true, restore (position 0) becomes available and maximise (position
    // 2) is greyed, the reverse of the menu above.
    EXPECT_FALSE(BuildSystemMenu({root}, true)[0].greyed);
    EXPECT_TRUE(BuildSystemMenu({root}, true)[2].greyed);
}

TEST_F(ContextMenuTest, ColourMenuGroupsAndCaptions) {
    const MenuTree colours = BuildColourMenu();
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[2].id, 200);
    EXPECT_EQ(colours[2].text, U(u"默认"));
    std::vector<int> textIds;
    for (const MenuItem& item : colours[0].submenu) {
        // Separators are written as 0, so one comparison covers both the order of the ids and the
        // grouping.
        textIds.push_back(item.separator ? 0 : item.id);
    }
    // The ids do not rise through the menu: 181 to 198 come first in threes, and 175 to 180 follow
    // as one group of six.
    EXPECT_EQ(textIds, (std::vector<int>{181, 182, 183, 0,   184, 185, 186, 0,   187, 188,
                                         189, 0,   190, 191, 192, 0,   193, 194, 195, 0,
                                         196, 197, 198, 0,   175, 176, 177, 178, 179, 180}));
    EXPECT_EQ(colours[0].text, U(u"[文本色]"));
    EXPECT_EQ(colours[0].submenu.front().text, U(u"[深紫]"));
    // Six groups of three with a separator each fill positions 0 to 23, so 24 is the first entry
    // of the last group, id 175.
    EXPECT_EQ(colours[0].submenu[24].text, U(u"[自定义]"));
    EXPECT_EQ(colours[1].text, U(u"(背景色)"));
    // Background captions use round brackets and text colours square ones, so the same colour name
    // can be told apart.
    EXPECT_EQ(colours[1].submenu.front().id, 156);
    EXPECT_EQ(colours[1].submenu.front().text, U(u"(深紫)"));
    EXPECT_EQ(colours[1].submenu.back().id, 155);
    EXPECT_EQ(colours[1].submenu.back().text, U(u"(粉色)"));
}

TEST(FitMenuText, CutsToTheWidth) {
    struct Case {
        QString text;
        int width;
        QString fitted;
    };
    // Leading white space goes first. A text narrower than the limit then stays whole; otherwise
    // the shortest prefix that reaches the limit is kept and "..." added. The alphabet at 200
    // pixels keeps 20 letters, 230 pixels with the dots, so the result may exceed the limit. If
    // that prefix is the whole text, the last character is dropped and no dots are added.
    const Case cases[] = {
        {"short", 200, "short"},
        {"  \t\n lead", 200, "lead"},
        // Exactly the width: not narrower, yet no shorter prefix reaches it.
        {QString(20, u'x'), 200, QString(19, u'x')},
        {QString(19, u'x'), 200, QString(19, u'x')},
        {"abcdefghijklmnopqrstuvwxyz", 200, "abcdefghijklmnopqrst..."},
        {"abW", 35, "ab"}, // only the whole text reaches the width
        {"", 200, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitMenuText(c.text, c.width, TenPixels), c.fitted) << c.text.toStdString();
    }
    // A long snippet is measured a bounded number of times.
    int calls = 0;
    // The count is taken through the width function. Shortening 60000 characters one by one from
    // the end would need tens of thousands of calls, while halving needs about 16.
    const QString fitted = FitMenuText(QString(60000, u'y'), 300, [&](const QString& t) {
        ++calls;
        return TenPixels(t);
    });
    EXPECT_EQ(fitted, QString(30, u'y') + "...");
    EXPECT_LT(calls, 40);
}

TEST_F(ContextMenuTest, SnippetPopupWithFittedAndDefaultTitles) {
    ContextMenuInput in = Input(IDC_TEXT_INPUT);
    // One entry for each slot id from 4200 to 4220, all with default titles at first; slots 0 and
    // 3 are then given their own text.
    in.snippets.resize(21);
    for (int nn = 0; nn < 21; ++nn) {
        in.snippets[nn].defaultTitle = true;
        in.snippets[nn].title = ArchiveDefaultTitle(nn);
    }
    in.snippets[0].defaultTitle = false;
    // The two spaces are trimmed, and then title and content are cut separately: 20 of 25
    // characters at 200 pixels and 30 of 40 at 300.
    in.snippets[0].title = "  " + QString(25, u't');
    in.snippets[0].content = QString(40, u'c');
    in.snippets[3].defaultTitle = false;
    in.snippets[3].title = "AT";
    in.snippets[3].content = "AT+RST";
    const MenuTree menu = *Build(in);
    const MenuTree& slots = Popup(menu, u"记忆").submenu;
    // Three commands, a separator and 21 slots. Slot nn therefore stands at position nn + 4 with
    // id 4200 + nn, so position 7 below is slot 3.
    ASSERT_EQ(slots.size(), 25u);
    EXPECT_EQ(slots[0].id, 4199);
    EXPECT_EQ(slots[0].text, U(u"导入存档..."));
    EXPECT_EQ(slots[1].id, 4198);
    EXPECT_EQ(slots[1].text, U(u"导出存档..."));
    EXPECT_EQ(slots[2].id, 4195);
    EXPECT_EQ(slots[2].text, U(u"清空存档"));
    EXPECT_TRUE(slots[3].separator);
    EXPECT_EQ(slots[4].id, 4200);
    EXPECT_EQ(slots[4].text,
              U(u"【") + QString(20, u't') + "..." + U(u"】 ") + '"' + QString(30, u'c') + "...\"");
    EXPECT_EQ(slots[7].text, U(u"【AT】 \"AT+RST\""));
    // The default title is shown whole (it is 12 characters: 120 pixels here, fine either way;
    // a narrow font must not cut it) with the empty content.
    EXPECT_EQ(slots[11].id, 4207);
    EXPECT_EQ(slots[11].text, U(u"【远帆记忆[07]】 \"\""));
    EXPECT_EQ(slots[24].id, 4220);

    // Slots the store did not report show their defaults.
    ContextMenuInput bare = Input(IDC_TEXT_INPUT);
    const MenuTree bareMenu = *Build(bare);
    EXPECT_EQ(Popup(bareMenu, u"记忆").submenu[24].text, U(u"【远帆记忆[20]】 \"\""));
    // A default title is never cut, even when wider than the limit.
    ArchiveSlotView wide;
    wide.defaultTitle = true;
    // At 100 pixels a character this title is far beyond 200 pixels and would be cut if it were
    // the user's own. Its text is made from the slot number 7, as the view has no title set.
    EXPECT_EQ(SnippetLabel(wide, 7, [](const QString& t) { return int(t.size()) * 100; }),
              U(u"【远帆记忆[07]】 \"\""));
}

TEST(ContextBoxAt, LaterBoxesWinAndOtherPlacesGiveNone) {
    const std::map<int, Rect> rects = {
        {IDC_RECV, {0, 0, 100, 50}},      {IDC_TEXT_INPUT, {0, 60, 80, 90}},
        {IDC_HEX_INPUT, {0, 40, 80, 60}}, // overlaps the receive box at y 40..49
        {IDC_DELAY, {85, 80, 100, 90}},   {ids::IDC_STATUS, {0, 50, 100, 60}},
    };
    // A control without an entry gets an empty rectangle, which contains no point.
    auto rectOf = [&](int id) { return rects.count(id) ? rects.at(id) : Rect{}; };
    EXPECT_EQ(ContextBoxAt(10, 10, rectOf), IDC_RECV);
    // At y 45 the point is inside both the receive box (0 to 49) and the hex box (40 to 59); the
    // hex box wins.
    EXPECT_EQ(ContextBoxAt(10, 45, rectOf), IDC_HEX_INPUT);
    EXPECT_EQ(ContextBoxAt(10, 70, rectOf), IDC_TEXT_INPUT);
    EXPECT_EQ(ContextBoxAt(90, 85, rectOf), IDC_DELAY);
    EXPECT_EQ(ContextBoxAt(90, 55, rectOf), 0);  // the status box
    EXPECT_EQ(ContextBoxAt(100, 10, rectOf), 0); // right edge exclusive
}

} // namespace
