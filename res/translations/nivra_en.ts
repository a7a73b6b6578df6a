<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>texts</name>
    <message>
        <source>远帆的声音</source>
        <comment>kTemplateCaption</comment>
        <translation>Nivra</translation>
    </message>
    <message>
        <source>HEX发送</source>
        <comment>kCaptionSendHex</comment>
        <translation>Send hex</translation>
    </message>
    <message>
        <source>文本发送</source>
        <comment>kCaptionSendText</comment>
        <translation>Send text</translation>
    </message>
    <message>
        <source>清</source>
        <comment>kCaptionClear</comment>
        <translation>Clr</translation>
    </message>
    <message>
        <source>开</source>
        <comment>kCaptionOpen</comment>
        <translation>On</translation>
    </message>
    <message>
        <source>最前端</source>
        <comment>kCaptionTopMost</comment>
        <translation>On top</translation>
    </message>
    <message>
        <source>文</source>
        <comment>kCaptionViewMode</comment>
        <translation>Txt</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <comment>kButtonYes</comment>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <comment>kButtonNo</comment>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <comment>kButtonOk</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>kButtonCancel</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>打开</source>
        <comment>kOpenFileTitle</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>另存为</source>
        <comment>kSaveFileTitle</comment>
        <translation>Save As</translation>
    </message>
    <message>
        <source>颜色</source>
        <comment>kColourDialogTitle</comment>
        <translation>Colour</translation>
    </message>
    <message>
        <source>清空</source>
        <comment>kMenuClear</comment>
        <translation>Clear</translation>
    </message>
    <message>
        <source>剪切</source>
        <comment>kMenuCut</comment>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <comment>kMenuCopy</comment>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <comment>kMenuPaste</comment>
        <translation>Paste</translation>
    </message>
    <message>
        <source>全选</source>
        <comment>kMenuSelectAll</comment>
        <translation>Select all</translation>
    </message>
    <message>
        <source>附加</source>
        <comment>kMenuExtras</comment>
        <translation>Extras</translation>
    </message>
    <message>
        <source>保存文本...</source>
        <comment>kMenuSaveText</comment>
        <translation>Save text...</translation>
    </message>
    <message>
        <source>载入文本...</source>
        <comment>kMenuLoadText</comment>
        <translation>Load text...</translation>
    </message>
    <message>
        <source>发送文件</source>
        <comment>kMenuSendFile</comment>
        <translation>Send file</translation>
    </message>
    <message>
        <source>载入文件</source>
        <comment>kMenuLoadFile</comment>
        <translation>Load file</translation>
    </message>
    <message>
        <source>常用工具</source>
        <comment>kMenuTools</comment>
        <translation>Tools</translation>
    </message>
    <message>
        <source>常用路径</source>
        <comment>kMenuPaths</comment>
        <translation>Places</translation>
    </message>
    <message>
        <source>桌面</source>
        <comment>kMenuDesktop</comment>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>我的电脑</source>
        <comment>kMenuComputer</comment>
        <translation>Computer</translation>
    </message>
    <message>
        <source>※格式化剪切板</source>
        <comment>kMenuFormatClipboard</comment>
        <translation>※Tidy clipboard text</translation>
    </message>
    <message>
        <source>※ASCII码表</source>
        <comment>kMenuAsciiTable</comment>
        <translation>※ASCII table</translation>
    </message>
    <message>
        <source>※GBK汉字码表</source>
        <comment>kMenuGbkTable</comment>
        <translation>※GBK code table</translation>
    </message>
    <message>
        <source>接收框模式设定</source>
        <comment>kMenuRecvMode</comment>
        <translation>Receive box terminal</translation>
    </message>
    <message>
        <source>[X]禁用所有(Ctrl+Shift+Q)</source>
        <comment>kOptDisableTerminalAll</comment>
        <translation>[X]Disable all (Ctrl+Shift+Q)</translation>
    </message>
    <message>
        <source>[~]输入光标自动到最后行(Ctrl+Shift+W)</source>
        <comment>kOptCursorAuto2LastLine</comment>
        <translation>[~]Caret jumps to the last line (Ctrl+Shift+W)</translation>
    </message>
    <message>
        <source>色彩</source>
        <comment>kMenuColours</comment>
        <translation>Colours</translation>
    </message>
    <message>
        <source>[文本色]</source>
        <comment>kMenuTextColour</comment>
        <translation>[Text colour]</translation>
    </message>
    <message>
        <source>(背景色)</source>
        <comment>kMenuBackColour</comment>
        <translation>(Background colour)</translation>
    </message>
    <message>
        <source>默认</source>
        <comment>kMenuDefaultColours</comment>
        <translation>Default</translation>
    </message>
    <message>
        <source>记忆</source>
        <comment>kMenuArchive</comment>
        <translation>Memory</translation>
    </message>
    <message>
        <source>导入存档...</source>
        <comment>kMenuArchiveImport</comment>
        <translation>Import archive...</translation>
    </message>
    <message>
        <source>导出存档...</source>
        <comment>kMenuArchiveExport</comment>
        <translation>Export archive...</translation>
    </message>
    <message>
        <source>清空存档</source>
        <comment>kMenuArchiveClear</comment>
        <translation>Clear archive</translation>
    </message>
    <message>
        <source>串口设定</source>
        <comment>kMenuPortSettings</comment>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>通讯口</source>
        <comment>kMenuPorts</comment>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <comment>kMenuBaudRate</comment>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <comment>kMenuDataBits</comment>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>停止位</source>
        <comment>kMenuStopBits</comment>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>奇偶位</source>
        <comment>kMenuParity</comment>
        <translation>Parity</translation>
    </message>
    <message>
        <source>※可用:</source>
        <comment>kDriveMenuFree</comment>
        <translation>※Free:</translation>
    </message>
    <message>
        <source>    ※已用:</source>
        <comment>kDriveMenuUsed</comment>
        <translation>    ※Used:</translation>
    </message>
    <message>
        <source>※[移除</source>
        <comment>kDriveMenuEject</comment>
        <translation>※[Eject</translation>
    </message>
    <message>
        <source>◆可用空间: </source>
        <comment>kSysMenuDriveFree</comment>
        <translation>◆Free space: </translation>
    </message>
    <message>
        <source>还原(&amp;R)</source>
        <comment>kSysMenuRestore</comment>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <comment>kSysMenuMinimize</comment>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>最大化(&amp;X)</source>
        <comment>kSysMenuMaximize</comment>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>关闭(&amp;C)	Alt+F4</source>
        <comment>kSysMenuClose</comment>
        <translation>&amp;Close	Alt+F4</translation>
    </message>
    <message>
        <source>你打算卸载软件?</source>
        <comment>kUninstallCaption</comment>
        <translation>Uninstall the program?</translation>
    </message>
    <message>
        <source>按[是] 卸载软件  在本次软件退出前,任何改变将不再保存到注册表

按[否] 放弃卸载</source>
        <comment>kUninstallQuestion</comment>
        <translation>[Yes] uninstalls the program: until it exits, no change is saved to the settings any more

[No] keeps it installed</translation>
    </message>
    <message>
        <source>USB 串行设备</source>
        <comment>kPortDescUsbAcm</comment>
        <translation>USB serial device</translation>
    </message>
    <message>
        <source>通信端口</source>
        <comment>kPortDescCommPort</comment>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>蓝牙串口</source>
        <comment>kPortDescBluetooth</comment>
        <translation>Bluetooth serial port</translation>
    </message>
    <message>
        <source>虚拟串口</source>
        <comment>kPortDescVirtual</comment>
        <translation>Virtual serial port</translation>
    </message>
    <message>
        <source>网络串口</source>
        <comment>kPortDescRemote</comment>
        <translation>Network serial port</translation>
    </message>
    <message>
        <source>%1[%2/%3]%4 
◇波特率:%5%6%7 ◇数据位: %8 ◇停止位: %9 ◇校验: %10</source>
        <comment>kStatusFormat</comment>
        <translation>%1[%2/%3]%4 
◇Baud rate:%5%6%7 ◇Data bits: %8 ◇Stop bits: %9 ◇Parity: %10</translation>
    </message>
    <message>
        <source>端口%1已神秘消失!</source>
        <comment>kPortVanished</comment>
        <translation>Port %1 has vanished!</translation>
    </message>
    <message>
        <source>...............串口列表..............
</source>
        <comment>kPortListHeader</comment>
        <translation>...............Serial ports..............
</translation>
    </message>
    <message>
        <source>未发现串口!
</source>
        <comment>kPortListNone</comment>
        <translation>No serial port found!
</translation>
    </message>
    <message>
        <source>...........按F1查看更多帮助...........
</source>
        <comment>kPortListFooter</comment>
        <translation>...........Press F1 for more help...........
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;发现[%1]&lt;&lt;&lt;
</source>
        <comment>kPortArrived</comment>
        <translation>&gt;&gt;&gt;Found [%1]&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;[%1]消失&lt;&lt;&lt;
</source>
        <comment>kPortRemoved</comment>
        <translation>&gt;&gt;&gt;[%1] removed&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>打开串口失败: 权限不足 — 把用户加入 dialout 组后重新登录
</source>
        <comment>kOpenFailedDenied</comment>
        <translation>Opening the port failed: permission denied — add the user to the dialout group and log in again
</translation>
    </message>
    <message>
        <source>打开串口失败: 被其他程序占用
</source>
        <comment>kOpenFailedBusy</comment>
        <translation>Opening the port failed: in use by another program
</translation>
    </message>
    <message>
        <source>打开串口失败: 被其他程序占用 (%1, PID %2)
</source>
        <comment>kOpenFailedBusyBy</comment>
        <translation>Opening the port failed: in use by another program (%1, PID %2)
</translation>
    </message>
    <message>
        <source>打开串口失败: 设备不存在
</source>
        <comment>kOpenFailedMissing</comment>
        <translation>Opening the port failed: no such device
</translation>
    </message>
    <message>
        <source>打开串口失败: 设备不接受这些设置
</source>
        <comment>kOpenFailedRefused</comment>
        <translation>Opening the port failed: the device does not accept these settings
</translation>
    </message>
    <message>
        <source>打开串口失败: 设备出错
</source>
        <comment>kOpenFailedOther</comment>
        <translation>Opening the port failed: device error
</translation>
    </message>
    <message>
        <source>尚未选择串口, 请按Alt+C或在右键菜单“串口设定→通讯口”中选择</source>
        <comment>kNoPortChosen</comment>
        <translation>No port chosen yet: press Alt+C or choose one in the context menu &quot;Port settings→Port&quot;</translation>
    </message>
    <message>
        <source>打开串口失败: 尚未选择串口 (按Alt+C或在右键菜单“串口设定→通讯口”中选择)
</source>
        <comment>kOpenFailedNoPort</comment>
        <translation>Opening the port failed: no port chosen yet (press Alt+C or choose one in the context menu &quot;Port settings→Port&quot;)
</translation>
    </message>
    <message>
        <source>打开串口失败: 端口%1不存在
</source>
        <comment>kOpenFailedNotPresent</comment>
        <translation>Opening the port failed: port %1 does not exist
</translation>
    </message>
    <message>
        <source>不支持的设置: %1 位数据位不能用 1.5 位停止位
</source>
        <comment>kUnsupportedStopBits</comment>
        <translation>Unsupported setting: %1 data bits cannot use 1.5 stop bits
</translation>
    </message>
    <message>
        <source>不支持的设置: 串口没有 %1 位数据位
</source>
        <comment>kUnsupportedDataBits</comment>
        <translation>Unsupported setting: serial ports have no %1 data bits
</translation>
    </message>
    <message>
        <source>不支持的设置: DSR 流控
</source>
        <comment>kUnsupportedDsrFlow</comment>
        <translation>Unsupported setting: DSR flow control
</translation>
    </message>
    <message>
        <source>不支持的设置: 自定义波特率为 0 — 选中一个数字, 按住 Ctrl 在右键菜单的波特率中选 [0]
</source>
        <comment>kUnsupportedRateZero</comment>
        <translation>Unsupported setting: the custom baud rate is 0 — select a number, hold Ctrl and choose [0] in the context menu&apos;s baud rates
</translation>
    </message>
    <message>
        <source>开</source>
        <comment>kOpenButtonOpen</comment>
        <translation>On</translation>
    </message>
    <message>
        <source>关</source>
        <comment>kOpenButtonClose</comment>
        <translation>Off</translation>
    </message>
    <message>
        <source>按[是]更新 波特率为: %1 bps
按[否]放弃

[注]:使用非常规波特率,结果不可预测
请谨慎使用!
</source>
        <comment>kCustomBaudPrompt</comment>
        <translation>[Yes] sets the baud rate to: %1 bps
[No] cancels

[Note]: a non-standard baud rate may give unpredictable results
Use with care!
</translation>
    </message>
    <message>
        <source>☆更新[自定义]波特率?</source>
        <comment>kCustomBaudCaption</comment>
        <translation>☆Set a [custom] baud rate?</translation>
    </message>
    <message>
        <source>文</source>
        <comment>kViewModeText</comment>
        <translation>Txt</translation>
    </message>
    <message>
        <source>数</source>
        <comment>kViewModeNumber</comment>
        <translation>Hex</translation>
    </message>
    <message>
        <source>按[是] 恢复默认色彩
按[否] 放弃恢复</source>
        <comment>kRestoreColoursPrompt</comment>
        <translation>[Yes] restores the default colours
[No] keeps them</translation>
    </message>
    <message>
        <source>恢复色彩?</source>
        <comment>kRestoreColoursCaption</comment>
        <translation>Restore colours?</translation>
    </message>
    <message>
        <source>自定义</source>
        <comment>kColourCustom</comment>
        <translation>Custom</translation>
    </message>
    <message>
        <source>黑色</source>
        <comment>kColourBlack</comment>
        <translation>Black</translation>
    </message>
    <message>
        <source>白色</source>
        <comment>kColourWhite</comment>
        <translation>White</translation>
    </message>
    <message>
        <source>棕色</source>
        <comment>kColourBrown</comment>
        <translation>Brown</translation>
    </message>
    <message>
        <source>橙色</source>
        <comment>kColourOrange</comment>
        <translation>Orange</translation>
    </message>
    <message>
        <source>粉色</source>
        <comment>kColourPink</comment>
        <translation>Pink</translation>
    </message>
    <message>
        <source>深紫</source>
        <comment>kColourDarkPurple</comment>
        <translation>Dark purple</translation>
    </message>
    <message>
        <source>紫色</source>
        <comment>kColourPurple</comment>
        <translation>Purple</translation>
    </message>
    <message>
        <source>浅紫</source>
        <comment>kColourLightPurple</comment>
        <translation>Light purple</translation>
    </message>
    <message>
        <source>深红</source>
        <comment>kColourDarkRed</comment>
        <translation>Dark red</translation>
    </message>
    <message>
        <source>纯红</source>
        <comment>kColourRed</comment>
        <translation>Red</translation>
    </message>
    <message>
        <source>浅红</source>
        <comment>kColourLightRed</comment>
        <translation>Light red</translation>
    </message>
    <message>
        <source>深绿</source>
        <comment>kColourDarkGreen</comment>
        <translation>Dark green</translation>
    </message>
    <message>
        <source>纯绿</source>
        <comment>kColourGreen</comment>
        <translation>Green</translation>
    </message>
    <message>
        <source>浅绿</source>
        <comment>kColourLightGreen</comment>
        <translation>Light green</translation>
    </message>
    <message>
        <source>深蓝</source>
        <comment>kColourDarkBlue</comment>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>纯蓝</source>
        <comment>kColourBlue</comment>
        <translation>Blue</translation>
    </message>
    <message>
        <source>浅蓝</source>
        <comment>kColourLightBlue</comment>
        <translation>Light blue</translation>
    </message>
    <message>
        <source>深灰</source>
        <comment>kColourDarkGrey</comment>
        <translation>Dark grey</translation>
    </message>
    <message>
        <source>灰色</source>
        <comment>kColourGrey</comment>
        <translation>Grey</translation>
    </message>
    <message>
        <source>浅灰</source>
        <comment>kColourLightGrey</comment>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>深黄</source>
        <comment>kColourDarkYellow</comment>
        <translation>Dark yellow</translation>
    </message>
    <message>
        <source>黄色</source>
        <comment>kColourYellow</comment>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>浅黄</source>
        <comment>kColourLightYellow</comment>
        <translation>Light yellow</translation>
    </message>
    <message>
        <source>文本发送</source>
        <comment>kSendTextCaption</comment>
        <translation>Send text</translation>
    </message>
    <message>
        <source>HEX发送</source>
        <comment>kSendHexCaption</comment>
        <translation>Send hex</translation>
    </message>
    <message>
        <source>取消发送</source>
        <comment>kCancelSendCaption</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送选定</source>
        <comment>kSendSelectionItem</comment>
        <translation>Send selection</translation>
    </message>
    <message>
        <source>AT指令未尾发送CR(\r,0x0d)</source>
        <comment>kOptAtCmdAddCr</comment>
        <translation>Add CR(\r,0x0d) after AT commands</translation>
    </message>
    <message>
        <source>()输入回显(Shift+Tab)</source>
        <comment>kOptDirectSendKeyShow</comment>
        <translation>()Echo typed keys (Shift+Tab)</translation>
    </message>
    <message>
        <source>[K]按键输入立即发送[Tab]</source>
        <comment>kOptDirectSendKeyEnable</comment>
        <translation>[K]Send each key at once [Tab]</translation>
    </message>
    <message>
        <source>回车键发送CR(\r,0x0d)</source>
        <comment>kOptSendReturnKeyCr</comment>
        <translation>Enter sends CR(\r,0x0d)</translation>
    </message>
    <message>
        <source>回车键发送LF(\n,0x0a)</source>
        <comment>kOptSendReturnKeyLf</comment>
        <translation>Enter sends LF(\n,0x0a)</translation>
    </message>
    <message>
        <source>首次发送自动打开串口</source>
        <comment>kOptAutoOpenPort1stSend</comment>
        <translation>Open the port on the first send</translation>
    </message>
    <message>
        <source>禁用定时(白)</source>
        <comment>kDelayOffCaption</comment>
        <translation>No timer (white)</translation>
    </message>
    <message>
        <source>循环全部(红)</source>
        <comment>kDelayLoopAllCaption</comment>
        <translation>Repeat all (red)</translation>
    </message>
    <message>
        <source>循环行间(蓝)</source>
        <comment>kDelayLoopLinesCaption</comment>
        <translation>Repeat by line (blue)</translation>
    </message>
    <message>
        <source>单次行间(绿)</source>
        <comment>kDelayOnceLinesCaption</comment>
        <translation>Once by line (green)</translation>
    </message>
    <message>
        <source>[全部]</source>
        <comment>kDelayLoopAllLabel</comment>
        <translation>[all]</translation>
    </message>
    <message>
        <source>[行间]</source>
        <comment>kDelayLoopLinesLabel</comment>
        <translation>[lines]</translation>
    </message>
    <message>
        <source>[单次]</source>
        <comment>kDelayOnceLinesLabel</comment>
        <translation>[once]</translation>
    </message>
    <message>
        <source>远帆记忆</source>
        <comment>kArchiveTitlePrefix</comment>
        <translation>Memory</translation>
    </message>
    <message>
        <source>已加载:</source>
        <comment>kFileLoadedPrefix</comment>
        <translation>Loaded:</translation>
    </message>
    <message>
        <source>编码:</source>
        <comment>kFileEncodingPrefix</comment>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>拢共:</source>
        <comment>kFileSizePrefix</comment>
        <translation>Total:</translation>
    </message>
    <message>
        <source>正在发送:</source>
        <comment>kFileSendingPrefix</comment>
        <translation>Sending:</translation>
    </message>
    <message>
        <source>发送完成:</source>
        <comment>kFileSendDonePrefix</comment>
        <translation>Sent:</translation>
    </message>
    <message>
        <source>发送取消:</source>
        <comment>kFileSendCancelledPrefix</comment>
        <translation>Send cancelled:</translation>
    </message>
    <message>
        <source>发送失败:</source>
        <comment>kFileSendFailedPrefix</comment>
        <translation>Send failed:</translation>
    </message>
    <message>
        <source>ANSI文本文件 (*.txt)</source>
        <comment>kAnsiTextFileFilter</comment>
        <translation>ANSI text files (*.txt)</translation>
    </message>
    <message>
        <source>按[是]更新 存档标题
按[否]放弃</source>
        <comment>kArchiveTitleQuestion</comment>
        <translation>[Yes] updates the slot title
[No] cancels</translation>
    </message>
    <message>
        <source>改变存档标题?</source>
        <comment>kArchiveTitleCaption</comment>
        <translation>Change the slot title?</translation>
    </message>
    <message>
        <source>按[是]更新 存档内容
成功存入的内容以高亮选中表示
按[否]放弃</source>
        <comment>kArchiveContentQuestion</comment>
        <translation>[Yes] updates the slot content
What was stored is shown selected
[No] cancels</translation>
    </message>
    <message>
        <source>改变存档内容?</source>
        <comment>kArchiveContentCaption</comment>
        <translation>Change the slot content?</translation>
    </message>
    <message>
        <source>按[是]清空存档
按[否]放弃</source>
        <comment>kArchiveClearQuestion</comment>
        <translation>[Yes] clears the archive
[No] cancels</translation>
    </message>
    <message>
        <source>清除存档?</source>
        <comment>kArchiveClearCaption</comment>
        <translation>Clear the archive?</translation>
    </message>
    <message>
        <source>存档文件 (*.mosk)</source>
        <comment>kArchiveFileFilter</comment>
        <translation>Archive files (*.mosk)</translation>
    </message>
    <message>
        <source>所有文件 (*.*)</source>
        <comment>kAllFilesFilter</comment>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>保存文本( Unicode-LE编码 )</source>
        <comment>kSaveTextDialogTitle</comment>
        <translation>Save text ( Unicode-LE encoding )</translation>
    </message>
    <message>
        <source>打开文本 ( 仅支持 UNICODE-LE或者ANSI编码 )</source>
        <comment>kOpenTextDialogTitle</comment>
        <translation>Open text ( UNICODE-LE or ANSI encoding only )</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <comment>kTextFileFilter</comment>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>写入出错</source>
        <comment>kWriteErrorText</comment>
        <translation>Write error</translation>
    </message>
    <message>
        <source>出错</source>
        <comment>kWriteErrorCaption</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>打开出错</source>
        <comment>kOpenErrorText</comment>
        <translation>Open error</translation>
    </message>
    <message>
        <source>→→提示←←</source>
        <comment>kOpenErrorCaption</comment>
        <translation>→→Note←←</translation>
    </message>
    <message>
        <source>设置文件 %1 里没有一行能读作设置,不改动它;设置的更改不会保存
</source>
        <comment>kSettingsNotSettings</comment>
        <translation>Settings file %1 has no line that reads as a setting; it is left alone and changes to the settings will not be saved
</translation>
    </message>
    <message>
        <source>设置文件 %1 链接到的文件不属于当前用户,不改动它;设置的更改不会保存
</source>
        <comment>kSettingsLinkNotOwned</comment>
        <translation>Settings file %1 links to a file that does not belong to the current user; it is left alone and changes to the settings will not be saved
</translation>
    </message>
    <message>
        <source>设置文件 %1 写入后将超过 32 MiB,不写入;这次的更改没有保存
</source>
        <comment>kSettingsTooLarge</comment>
        <translation>Settings file %1 would grow past 32 MiB; not written, this change was not saved
</translation>
    </message>
    <message>
        <source>设置文件 %1 里有读不出的行,改写前已把原文件存为 %2
</source>
        <comment>kSettingsBadCopyKept</comment>
        <translation>Settings file %1 has unreadable lines; before rewriting it, the original was kept as %2
</translation>
    </message>
    <message>
        <source>设置文件 %1 里有读不出的行,无法先存下副本 %2,不改写它;这次的更改没有保存
</source>
        <comment>kSettingsBadCopyFailed</comment>
        <translation>Settings file %1 has unreadable lines and no copy %2 could be made first; it is not rewritten and this change was not saved
</translation>
    </message>
    <message>
        <source>无卷标</source>
        <comment>kNoVolumeLabel</comment>
        <translation>No label</translation>
    </message>
    <message>
        <source>§未知分区§</source>
        <comment>kDriveTypeUnknown</comment>
        <translation>§Unknown partition§</translation>
    </message>
    <message>
        <source>*未知路径*</source>
        <comment>kDriveTypeNoRoot</comment>
        <translation>*Unknown path*</translation>
    </message>
    <message>
        <source>#软盘#</source>
        <comment>kDriveTypeFloppy</comment>
        <translation>#Floppy#</translation>
    </message>
    <message>
        <source>■移动硬盘■</source>
        <comment>kDriveTypeRemovable</comment>
        <translation>■Removable disk■</translation>
    </message>
    <message>
        <source>□本地硬盘□</source>
        <comment>kDriveTypeFixed</comment>
        <translation>□Local disk□</translation>
    </message>
    <message>
        <source>△网盘△</source>
        <comment>kDriveTypeRemote</comment>
        <translation>△Network drive△</translation>
    </message>
    <message>
        <source>◇光驱◇</source>
        <comment>kDriveTypeCdRom</comment>
        <translation>◇CD/DVD drive◇</translation>
    </message>
    <message>
        <source>&amp;内存盘&amp;</source>
        <comment>kDriveTypeRamDisk</comment>
        <translation>&amp;RAM disk&amp;</translation>
    </message>
    <message>
        <source>...................硬盘列表................
</source>
        <comment>kDiskListHeading</comment>
        <translation>...................Disks................
</translation>
    </message>
    <message>
        <source>磁盘驱动器</source>
        <comment>kDiskDriveClass</comment>
        <translation>Disk drive</translation>
    </message>
    <message>
        <source>...................分区列表................
</source>
        <comment>kPartitionListHeading</comment>
        <translation>...................Partitions................
</translation>
    </message>
    <message>
        <source>※(%1)[%2]　%3
可用空间%4
已使用%5
</source>
        <comment>kPartitionEntry</comment>
        <translation>※(%1)[%2] %3
Free space %4
Used %5
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;◆发现新硬盘 (%1)[%2]&lt;&lt;&lt;
※可用空间: %3
※已使用: %4
</source>
        <comment>kVolumeArrived</comment>
        <translation>&gt;&gt;&gt;◆New disk found (%1)[%2]&lt;&lt;&lt;
※Free space: %3
※Used: %4
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;已移除 (%1)[%2]&lt;&lt;&lt; 
</source>
        <comment>kVolumeRemoved</comment>
        <translation>&gt;&gt;&gt;Removed (%1)[%2]&lt;&lt;&lt; 
</translation>
    </message>
    <message>
        <source>...正在移除(%1)[%2]...
</source>
        <comment>kEjectStarted</comment>
        <translation>...Ejecting (%1)[%2]...
</translation>
    </message>
    <message>
        <source>...(%1)[%2]移除失败!...
...你确定它可以&quot;移动&quot;?...
</source>
        <comment>kEjectFailed</comment>
        <translation>...Ejecting (%1)[%2] failed!...
...Are you sure it is &quot;removable&quot;?...
</translation>
    </message>
    <message>
        <source>设备管理器</source>
        <comment>kToolDeviceManager</comment>
        <translation>Device manager</translation>
    </message>
    <message>
        <source>计算器</source>
        <comment>kToolCalculator</comment>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>记事本</source>
        <comment>kToolEditor</comment>
        <translation>Text editor</translation>
    </message>
    <message>
        <source>画图</source>
        <comment>kToolPaint</comment>
        <translation>Paint</translation>
    </message>
    <message>
        <source>进程管理器</source>
        <comment>kToolTaskManager</comment>
        <translation>Task manager</translation>
    </message>
    <message>
        <source>计算机管理</source>
        <comment>kToolComputerManagement</comment>
        <translation>Computer management</translation>
    </message>
    <message>
        <source>网络连接</source>
        <comment>kToolNetwork</comment>
        <translation>Network connections</translation>
    </message>
    <message>
        <source>控制面板</source>
        <comment>kToolControlPanel</comment>
        <translation>Control panel</translation>
    </message>
    <message>
        <source>文件夹选项</source>
        <comment>kToolFolderOptions</comment>
        <translation>Folder options</translation>
    </message>
    <message>
        <source>系统属性</source>
        <comment>kToolSystemProperties</comment>
        <translation>System properties</translation>
    </message>
    <message>
        <source>计算器/记事本</source>
        <comment>kSysMenuCalculator</comment>
        <translation>Calculator/Text editor</translation>
    </message>
    <message>
        <source>命令行/画图</source>
        <comment>kSysMenuConsole</comment>
        <translation>Terminal/Paint</translation>
    </message>
    <message>
        <source>显示桌面/文件夹</source>
        <comment>kSysMenuDesktop</comment>
        <translation>Show desktop/Folders</translation>
    </message>
    <message>
        <source>我的电脑/设备管理器</source>
        <comment>kSysMenuComputer</comment>
        <translation>Computer/Device manager</translation>
    </message>
    <message>
        <source>屏幕键盘/系统信息</source>
        <comment>kSysMenuKeyboard</comment>
        <translation>On-screen keyboard/System info</translation>
    </message>
    <message>
        <source>关闭显示器/蓝牙传送</source>
        <comment>kSysMenuMonitor</comment>
        <translation>Screen off/Bluetooth transfer</translation>
    </message>
    <message>
        <source>访问主页</source>
        <comment>kSysMenuHomepage</comment>
        <translation>Visit homepage</translation>
    </message>
    <message>
        <source>命令行</source>
        <comment>kConsoleTitle</comment>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>★计算机名: </source>
        <comment>kConsoleComputerName</comment>
        <translation>★Computer name: </translation>
    </message>
    <message>
        <source>★用户名: </source>
        <comment>kConsoleUserName</comment>
        <translation>★User name: </translation>
    </message>
    <message>
        <source>★本地IP地址: </source>
        <comment>kConsoleAddresses</comment>
        <translation>★Local IP addresses: </translation>
    </message>
    <message>
        <source>    %1串口调试助手帮助说明    
++++++++++++++++++++++++++++++++++++++++++++++
%1是为嵌入式开发人员准备的串口调试工具,界面小巧,功能齐全,不需要任何配置,打开即可使用,主要特点如下:
1.自动列出系统中的串口及其设备描述(包括虚拟串口);
2.运行中插入或拔出串口设备时自动发现,正在使用的串口被拔出时自动关闭;
3.支持中文收发,文本按GBK编码发送和显示;
4.HEX发送框与文本发送框相互独立,可分别发送;
5.串口参数在右键菜单中设定,还可以用快捷键和鼠标滚轮快速切换串口与波特率;
6.常用数据可在右键菜单&quot;记忆&quot;中保存(21条),并可导出、导入存档;
7.串口未打开时,首次发送可自动打开串口,发送完毕自动关闭;
8.串口参数和各项选项随时保存,下次启动时自动恢复;
9.多种发送方式:整框、选定内容、按键即发、终端行发送,可定时或循环发送;
10.窗口可以置顶,方便与其它程序对照;
11.附带ASCII码表、GBK码表、测试文本、剪切板整理、磁盘列表和常用工具。

..................快捷键列表..................
F1:显示本帮助说明
F2:随机中文测试文本填入文本框,HEX框同时显示它的GBK编码
F3:在中文和英文两组固定测试文本之间切换
F4:在接收框中列出系统中的串口
F5:清空接收框
F6:清空文本框、接收框和HEX框
F7:在接收框中列出磁盘和分区
F9:卸载软件(删除保存的设置)
Alt+A:发送文本框或停止发送;Alt+S:发送HEX框或停止发送
Alt+D:选择要发送的文件;Alt+F:发送已加载的文件或取消发送
Alt+X:打开或关闭串口
Alt+C / Alt+Shift+C:切换到下一个 / 上一个串口
Alt+B / Alt+Shift+B:切换到更快 / 更慢的波特率(经过自定义波特率)
Alt+V:窗口置顶开关;Alt+Z:接收框文本 / HEX显示切换
Alt+↑/↓:移动接收框与状态栏的分界;Ctrl+↑/↓:移动HEX框与文本框的分界
用左键拖动接收框与状态栏之间、HEX框与文本框之间的分界:调整各框大小
Ctrl+Shift+Q:禁用 / 启用接收框终端;Ctrl+Shift+W或Alt+`:输入光标自动到最后行
接收框终端:Tab切换按键立即发送,Shift+Tab切换输入回显
接收框终端:回车发送光标所在行,Ctrl+回车只换行不发送,Shift+回车插入换行
终端发送以AT或at开头的行时自动加CR(可在右键菜单中关闭)
HEX框:只接受0-9、A-F和空格,小写自动转大写,+号输入空格,每两位自动加空格
延时框:只接受数字;Esc键不会关闭窗口
按住右键滚动滚轮:对接收框、文本框或HEX框翻页(松开右键不弹出菜单)
在状态栏上按住右键滚动滚轮:切换波特率
在状态栏上按住左键滚动滚轮:切换串口
在状态栏上按鼠标中键:打开或关闭串口
在接收框、文本框、HEX框或延时框上双击中键:清空该框
在状态栏上单击右键:打开系统菜单(代替标题栏图标),接收框交替滚到底部 / 顶部;窗口管理器放行时Alt+空格也可打开

...................更新说明...................
1.串口列表显示设备描述,按名称排序;
2.串口插拔时自动刷新列表并提示;
3.增加HEX显示模式,接收框可在文本与HEX之间切换;
4.增加独立的HEX发送框;
5.增加自定义波特率;
6.增加定时发送和循环发送;
7.增加按行延时发送;
8.增加发送选定内容;
9.增加接收框终端功能;
10.增加AT指令自动加CR;
11.增加文件发送,并显示文件的编码标记和大小;
12.增加21条数据记忆,可导出、导入存档;
13.增加文本保存和载入,支持拖放文件;
14.接收框中的网址可以直接点击打开;
15.增加文字和背景颜色设定;
16.增加窗口置顶;
17.增加状态栏上的滚轮和中键操作;
18.增加ASCII码表和GBK码表;
19.增加中英文测试文本;
20.增加剪切板整理;
21.增加磁盘列表和移动硬盘插拔提示;
22.增加常用工具和常用路径菜单;
23.修正若干问题,改进大量数据接收时的显示速度。
............................................
最低配置:装有Qt 6.4的Linux系统
问题反馈:使用中遇到任何问题或者有好的建议,请通过系统菜单中的&quot;访问主页&quot;留言;
软件更新:新版本会发布在主页上,更新说明中会列出每个版本的变化;
使用声明:本软件可以免费使用、复制和分发,但请保持软件的完整,不要修改其中的说明文字;
使用本软件造成的任何损失,作者不承担责任;
请勿将本软件用于违法用途。
祝调试顺利!
</source>
        <comment>kHelpText</comment>
        <translation>    %1 serial terminal help    
++++++++++++++++++++++++++++++++++++++++++++++
%1 is a serial port tool for embedded developers: a small window with everything at hand, no configuration needed, ready when it opens. Its main features:
1.Lists the serial ports of the system with their device descriptions (virtual ports included);
2.Notices ports plugged in or unplugged while it runs, and closes the port in use when it is unplugged;
3.Sends and receives Chinese: text is sent and shown in GBK;
4.The hex box and the text box are separate and send separately;
5.Port settings are in the context menu; shortcut keys and the mouse wheel switch port and baud rate quickly;
6.Frequently used data can be kept in the context menu &quot;Memory&quot; (21 slots), and exported and imported as an archive;
7.While the port is closed, the first send can open it and close it again when done;
8.Port settings and every option are saved at once and restored at the next start;
9.Many ways to send: the whole box, the selection, each key at once, terminal lines; timed or repeated;
10.The window can stay on top, to compare with other programs;
11.Comes with an ASCII table, a GBK code table, test texts, clipboard tidying, a disk list and common tools.

..................Shortcut keys..................
F1: show this help
F2: a random Chinese test text into the text box, its GBK bytes into the hex box
F3: switch between the fixed Chinese and English test texts
F4: list the serial ports of the system in the receive box
F5: clear the receive box
F6: clear the text box, the receive box and the hex box
F7: list the disks and partitions in the receive box
F9: uninstall (delete the saved settings)
Alt+A: send the text box or stop sending; Alt+S: send the hex box or stop sending
Alt+D: choose a file to send; Alt+F: send the loaded file or cancel the send
Alt+X: open or close the port
Alt+C / Alt+Shift+C: switch to the next / previous port
Alt+B / Alt+Shift+B: switch to a higher / lower baud rate (the custom rate included)
Alt+V: stay on top on or off; Alt+Z: receive box text / hex view
Alt+↑/↓: move the border between receive box and status bar; Ctrl+↑/↓: move the border between hex box and text box
Drag the border between receive box and status bar, or between hex box and text box, with the left button: resize the boxes
Ctrl+Shift+Q: disable / enable the receive box terminal; Ctrl+Shift+W or Alt+`: caret jumps to the last line
Receive box terminal: Tab toggles sending each key at once, Shift+Tab toggles the echo of typed keys
Receive box terminal: Enter sends the caret&apos;s line, Ctrl+Enter only breaks the line, Shift+Enter inserts a line break
Terminal lines starting with AT or at get a CR added (can be turned off in the context menu)
Hex box: takes only 0-9, A-F and spaces; lower case becomes upper case, + types a space, a space is added after every two digits
Delay box: takes only digits; Esc never closes the window
Hold the right button and turn the wheel: page through the receive box, text box or hex box (no menu when the button is released)
On the status bar, hold the right button and turn the wheel: switch the baud rate
On the status bar, hold the left button and turn the wheel: switch the port
On the status bar, press the middle button: open or close the port
Double middle click on the receive box, text box, hex box or delay box: clear that box
Right click on the status bar: open the system menu (instead of the title bar icon); the receive box scrolls to the bottom / top in turn; Alt+Space opens it too when the window manager lets it through

...................Changes...................
1.The port list shows device descriptions, sorted by name;
2.The list refreshes itself and reports ports plugged in and out;
3.Added the hex view: the receive box switches between text and hex;
4.Added a separate hex send box;
5.Added a custom baud rate;
6.Added timed and repeated sending;
7.Added sending line by line with a delay;
8.Added sending the selection;
9.Added the receive box terminal;
10.Added CR after AT commands;
11.Added sending files, showing the file&apos;s encoding mark and size;
12.Added 21 memory slots, exported and imported as an archive;
13.Added saving and loading text, and dropping files;
14.Links in the receive box open with a click;
15.Added text and background colours;
16.Added stay on top;
17.Added the wheel and middle button on the status bar;
18.Added the ASCII table and the GBK code table;
19.Added Chinese and English test texts;
20.Added clipboard tidying;
21.Added the disk list and notes on removable disks plugged in and out;
22.Added the tools and places menus;
23.Fixed several problems; received data in bulk is shown faster.
............................................
Requirements: a Linux system with Qt 6.4
Feedback: for any problem or suggestion, leave a message through &quot;Visit homepage&quot; in the system menu;
Updates: new versions are published on the homepage, with the changes of each version;
Terms: this program may be used, copied and distributed free of charge; please keep it complete and do not change its texts;
The author accepts no liability for any loss caused by using this program;
Do not use this program for unlawful purposes.
Happy debugging!
</translation>
    </message>
    <message>
        <source>扩展功能</source>
        <comment>kMenuExtended</comment>
        <translation>Extended options</translation>
    </message>
    <message>
        <source>收发编码</source>
        <comment>kExtEncoding</comment>
        <translation>Text encoding</translation>
    </message>
    <message>
        <source>GBK编码(默认)</source>
        <comment>kExtEncodingGbk</comment>
        <translation>GBK (default)</translation>
    </message>
    <message>
        <source>UTF-8编码</source>
        <comment>kExtEncodingUtf8</comment>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>ANSI转义序列</source>
        <comment>kExtAnsi</comment>
        <translation>ANSI escape sequences</translation>
    </message>
    <message>
        <source>原样显示(默认)</source>
        <comment>kExtAnsiShow</comment>
        <translation>Show as received (default)</translation>
    </message>
    <message>
        <source>去除</source>
        <comment>kExtAnsiRemove</comment>
        <translation>Remove</translation>
    </message>
    <message>
        <source>显示颜色和粗体</source>
        <comment>kExtAnsiApply</comment>
        <translation>Show colours and bold</translation>
    </message>
    <message>
        <source>接收时间戳[时:分:秒.毫秒]</source>
        <comment>kExtTimestamps</comment>
        <translation>Receive timestamps [hh:mm:ss.ms]</translation>
    </message>
    <message>
        <source>HEX显示格式</source>
        <comment>kExtHexLayout</comment>
        <translation>Hex view layout</translation>
    </message>
    <message>
        <source>连续显示(默认)</source>
        <comment>kExtHexStream</comment>
        <translation>Continuous (default)</translation>
    </message>
    <message>
        <source>每行16字节(偏移+ASCII)</source>
        <comment>kExtHexLines</comment>
        <translation>16 bytes a line (offset+ASCII)</translation>
    </message>
    <message>
        <source>文本发送行尾</source>
        <comment>kExtLineEnding</comment>
        <translation>Text send line ending</translation>
    </message>
    <message>
        <source>LF(\n,0x0a)(默认)</source>
        <comment>kExtLineLf</comment>
        <translation>LF(\n,0x0a)(default)</translation>
    </message>
    <message>
        <source>保存为UTF-8</source>
        <comment>kExtSaveUtf8</comment>
        <translation>Save as UTF-8</translation>
    </message>
    <message>
        <source>保存文本( UTF-8编码 )</source>
        <comment>kExtSaveTextUtf8Title</comment>
        <translation>Save text ( UTF-8 encoding )</translation>
    </message>
    <message>
        <source>拔插后自动重新打开串口</source>
        <comment>kExtReconnect</comment>
        <translation>Reopen the port after a replug</translation>
    </message>
    <message>
        <source>连续记录到文件</source>
        <comment>kExtLog</comment>
        <translation>Log to file</translation>
    </message>
    <message>
        <source>记录原始数据(.bin)...</source>
        <comment>kExtLogRaw</comment>
        <translation>Log raw data (.bin)...</translation>
    </message>
    <message>
        <source>记录显示文本(.log)...</source>
        <comment>kExtLogText</comment>
        <translation>Log shown text (.log)...</translation>
    </message>
    <message>
        <source>停止记录</source>
        <comment>kExtLogStop</comment>
        <translation>Stop logging</translation>
    </message>
    <message>
        <source>正在记录:%1</source>
        <comment>kExtLogRunning</comment>
        <translation>Logging:%1</translation>
    </message>
    <message>
        <source>DTR置位</source>
        <comment>kExtDtr</comment>
        <translation>DTR on</translation>
    </message>
    <message>
        <source>RTS置位</source>
        <comment>kExtRts</comment>
        <translation>RTS on</translation>
    </message>
    <message>
        <source>连续记录原始数据到文件(追加)</source>
        <comment>kExtLogRawTitle</comment>
        <translation>Log raw data to file (append)</translation>
    </message>
    <message>
        <source>连续记录显示文本到文件(追加, UTF-8编码)</source>
        <comment>kExtLogTextTitle</comment>
        <translation>Log shown text to file (append, UTF-8 encoding)</translation>
    </message>
    <message>
        <source>原始数据 (*.bin)</source>
        <comment>kExtLogRawFilter</comment>
        <translation>Raw data (*.bin)</translation>
    </message>
    <message>
        <source>记录文件 (*.log)</source>
        <comment>kExtLogTextFilter</comment>
        <translation>Log files (*.log)</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;开始记录到[%1]&lt;&lt;&lt;
</source>
        <comment>kExtLogStarted</comment>
        <translation>&gt;&gt;&gt;Logging to [%1]&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;停止记录[%1]&lt;&lt;&lt;
</source>
        <comment>kExtLogStopped</comment>
        <translation>&gt;&gt;&gt;Stopped logging [%1]&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;无法打开记录文件[%1]: %2&lt;&lt;&lt;
</source>
        <comment>kExtLogOpenFailed</comment>
        <translation>&gt;&gt;&gt;Cannot open the log file [%1]: %2&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;记录文件[%1]写入出错,已停止记录: %2&lt;&lt;&lt;
</source>
        <comment>kExtLogWriteFailed</comment>
        <translation>&gt;&gt;&gt;Write error on the log file [%1], logging stopped: %2&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>磁盘写入跟不上接收</source>
        <comment>kExtLogTooSlow</comment>
        <translation>the disk cannot keep up with the received data</translation>
    </message>
    <message>
        <source>不是普通文件(管道、设备或目录)</source>
        <comment>kExtLogNotRegular</comment>
        <translation>not a regular file (pipe, device or folder)</translation>
    </message>
    <message>
        <source>是指向其他用户文件的链接,不写入</source>
        <comment>kExtLogLinkNotOurs</comment>
        <translation>a link to another user&apos;s file, not written</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;[%1]重新插入,已按原设置打开&lt;&lt;&lt;
</source>
        <comment>kExtReopened</comment>
        <translation>&gt;&gt;&gt;[%1] plugged in again, reopened with its settings&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>[记录中]</source>
        <comment>kExtTitleLogging</comment>
        <translation>[logging]</translation>
    </message>
    <message>
        <source>............................................
扩展功能(右键菜单最后一项,默认均为原来的行为):
1.收发编码:GBK或UTF-8,接收、文本发送、选定发送和终端都按所选编码;
2.ANSI转义序列:原样显示、去除,或显示颜色和粗体;
3.接收时间戳:每行前加[时:分:秒.毫秒],HEX显示时停顿20毫秒后另起一行;时间戳格式也可选
  日期和时间(ISO 8601)或距上一行的间隔[+秒.毫秒];
4.HEX显示格式:连续显示,或每行16字节带偏移和ASCII,停顿20毫秒后另起一行;
5.文本发送行尾:LF、CR或CR LF,选CR或CR LF时最后一行后也加(LF不加);文件发送不变;
6.保存为UTF-8:保存文本时用UTF-8编码和LF换行;载入文本时自动识别UTF-8;
7.拔插后自动重新打开串口:打开的串口拔掉再插上时,按原设置重新打开;
8.连续记录到文件:原始数据(.bin)或显示文本(.log),追加写入,标题显示[记录中];
9.DTR/RTS置位:未被流控占用时手动控制,状态栏显示CTS/DSR/DCD/RI;
10.命令行: nivra [--port 端口] [--baud 波特率] [--data-bits 5..8]
  [--parity none|odd|even|mark|space] [--stop-bits 1|1.5|2]
  [--flow none|rtscts|xonxoff] [--open] [--lang zh|en];端口也可以是设备路径或其链接
  (如/dev/ttyUSB0、/dev/serial/by-id/下的名称);未知选项或错误的值:退出码64,不保存;
11.发送中断(F8):Break 250毫秒;DTR脉冲(Shift+F8):DTR反转100毫秒后恢复;
12.文件传输(lrzsz):XMODEM/YMODEM/ZMODEM发送和接收,进度在标题栏,
  接收的文件存入所选文件夹(已有同名文件时另加编号);需要安装lrzsz软件包;
13.接收CR处理:CR显示为空格,或单独的CR也换行,或CR LF只换一行;
14.控制字符显示为符号:接收的控制字符(CR、LF、Tab除外,含NUL和换页)和DEL显示为
  ␀ ␛ ␡等符号,另用颜色;保存和复制得到符号,记录文件保留原字符;
15.字符间隔:文本发送每个字符后、文件发送每个字节后等待0-1000毫秒;
16.状态栏显示收发字节数和速率:清空接收框或选收发字节数清零时从0开始;
17.本地回显:文本、HEX、选定和文件发送的数据按发送顺序另用蓝色显示在接收框,
  不写入记录文件;终端模式的按键用它自己的回显(Shift+Tab);
18.关注词…:每行一个词或正则表达式(最多16个),接收框中出现时以各自的颜色标出,
  状态栏显示各词出现的次数,清空接收区时归零;不设关注词时一切照旧;
19.记录文本发送历史:文本框发送过的最近50条(不重复,4096字以内)保存在设置中,
  在文本框中按Ctrl+PageUp/Ctrl+PageDown调出上一条/下一条(Ctrl+上/下仍调整分隔条),
  或从&quot;发送历史&quot;子菜单选取;&quot;清空发送历史&quot;删除全部;
20.显示波形:把接收的每行中的数字(逗号、空格、Tab、分号分隔,或name:value)画成曲线,
  波形位置可选独立窗口、接收框右侧或下方(拖动中间的分隔条);窗口按秒或按点,
  X轴为接收时间或序号;按F5清空接收框时波形一并清空。
</source>
        <comment>kExtHelpText</comment>
        <translation>............................................
Extended options (the last item of the context menu; by default everything behaves as before):
1.Text encoding: GBK or UTF-8, for receiving, text sends, selection sends and the terminal;
2.ANSI escape sequences: shown as received, removed, or shown as colours and bold;
3.Receive timestamps: [hh:mm:ss.ms] before each line; in the hex view a new line after a 20 ms pause; the timestamp format can also be
  date and time (ISO 8601) or the time since the previous line [+s.ms];
4.Hex view layout: continuous, or 16 bytes a line with offset and ASCII, a new line after a 20 ms pause;
5.Text send line ending: LF, CR or CR LF; with CR or CR LF also after the last line (not with LF); file sends unchanged;
6.Save as UTF-8: text is saved in UTF-8 with LF line ends; loading text detects UTF-8;
7.Reopen the port after a replug: an open port that is unplugged and plugged in again reopens with its settings;
8.Log to file: raw data (.bin) or shown text (.log), appended; the title shows [logging];
9.DTR/RTS on: set by hand while flow control does not use them; the status bar shows CTS/DSR/DCD/RI;
10.Command line: nivra [--port PORT] [--baud RATE] [--data-bits 5..8]
  [--parity none|odd|even|mark|space] [--stop-bits 1|1.5|2]
  [--flow none|rtscts|xonxoff] [--open] [--lang zh|en]; the port may also be a device path or a link to it
  (such as /dev/ttyUSB0 or a name under /dev/serial/by-id/); an unknown option or a bad value: exit code 64, nothing saved;
11.Send break (F8): break for 250 ms; DTR pulse (Shift+F8): DTR inverted for 100 ms, then restored;
12.File transfer (lrzsz): XMODEM/YMODEM/ZMODEM send and receive, progress in the title bar,
  received files go into the chosen folder (numbered when the name exists); needs the lrzsz package;
13.Received CR: shown as a space, or a lone CR breaks the line too, or CR LF breaks the line once;
14.Control characters as symbols: received control characters (but CR, LF and Tab; NUL and form feed included) and DEL are shown as
  symbols such as ␀ ␛ ␡, in a colour of their own; saving and copying give the symbols, the log file keeps the original characters;
15.Character delay: a text send waits 0-1000 ms after each character, a file send after each byte;
16.Byte counts and rates on the status bar: they start from 0 when the receive box is cleared or the counters are reset;
17.Local echo: the data of text, hex, selection and file sends is shown in the receive box in blue, in send order,
  and not written to the log file; keys in terminal mode use their own echo (Shift+Tab);
18.Watch words…: one word or regular expression a line (up to 16), marked in their own colours where they appear in the receive box,
  the status bar counts each word&apos;s hits, clearing the receive box resets them; without watch words nothing changes;
19.Text send history: the last 50 texts sent from the text box (no repeats, up to 4096 characters each) are kept in the settings;
  Ctrl+PageUp/Ctrl+PageDown in the text box bring back the previous/next one (Ctrl+Up/Down still move the border),
  or pick one from the &quot;Send history&quot; submenu; &quot;Clear send history&quot; deletes them all;
20.Show plot: the numbers of each received line (separated by commas, spaces, Tab or semicolons, or name:value) drawn as curves;
  plot placement: its own window, right of or below the receive box (drag the bar between them); the window in seconds or points,
  the X axis the receive time or the sample index; F5 clears the plot with the receive box.
</translation>
    </message>
    <message>
        <source>连接网络串口失败: 对方拒绝连接
</source>
        <comment>kConnectRefused</comment>
        <translation>Connecting to the network port failed: connection refused
</translation>
    </message>
    <message>
        <source>连接网络串口失败: 网络或主机不可达
</source>
        <comment>kConnectUnreachable</comment>
        <translation>Connecting to the network port failed: network or host unreachable
</translation>
    </message>
    <message>
        <source>连接网络串口失败: 找不到主机
</source>
        <comment>kConnectUnknownHost</comment>
        <translation>Connecting to the network port failed: host not found
</translation>
    </message>
    <message>
        <source>连接网络串口失败: 连接超时
</source>
        <comment>kConnectTimedOut</comment>
        <translation>Connecting to the network port failed: connection timed out
</translation>
    </message>
    <message>
        <source>连接网络串口失败: 地址无效
</source>
        <comment>kConnectBadAddress</comment>
        <translation>Connecting to the network port failed: invalid address
</translation>
    </message>
    <message>
        <source>打开网络串口失败: 无法在此地址监听
</source>
        <comment>kListenFailed</comment>
        <translation>Opening the network port failed: cannot listen on this address
</translation>
    </message>
    <message>
        <source>网络串口…</source>
        <comment>kExtRemotePorts</comment>
        <translation>Network ports…</translation>
    </message>
    <message>
        <source>网络串口</source>
        <comment>kRemotePortsTitle</comment>
        <translation>Network ports</translation>
    </message>
    <message>
        <source>每行一个地址, 与本机串口一起列出:
rfc2217://主机:端口  串口服务器(如 ser2net), 波特率等设置和 DTR/RTS 一并传送
tcp://主机:端口  原始 TCP 数据流, 线路设置由对端决定
tcp-listen://[地址]:端口  等待设备连入, 不写地址时只在本机 127.0.0.1 监听</source>
        <comment>kRemotePortsHint</comment>
        <translation>One address a line, listed with the local serial ports:
rfc2217://host:port  serial port server (such as ser2net); baud rate and the other settings and DTR/RTS go with it
tcp://host:port  raw TCP stream; the far end decides the line settings
tcp-listen://[address]:port  waits for a device to connect; without an address it listens on 127.0.0.1 only</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;无效的网络串口地址: %1&lt;&lt;&lt;
</source>
        <comment>kRemotePortRefused</comment>
        <translation>&gt;&gt;&gt;Invalid network port address: %1&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source> ◇正在连接…</source>
        <comment>kRemoteConnecting</comment>
        <translation> ◇Connecting…</translation>
    </message>
    <message>
        <source> ◇在 %1 等待连接</source>
        <comment>kRemoteListening</comment>
        <translation> ◇Waiting for a connection on %1</translation>
    </message>
    <message>
        <source> ◇线路设置由对端决定</source>
        <comment>kRemoteRawLine</comment>
        <translation> ◇Line settings set by the far end</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;[%1]已重新连接,按原设置打开&lt;&lt;&lt;
</source>
        <comment>kRemoteReconnected</comment>
        <translation>&gt;&gt;&gt;[%1] reconnected, opened with its settings&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;[%1]服务器发来的协商数据超长,已截断&lt;&lt;&lt;
</source>
        <comment>kRemoteOverrun</comment>
        <translation>&gt;&gt;&gt;[%1] the server&apos;s negotiation data was too long and was cut&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>已暂停跟随 ↓</source>
        <comment>kFollowPaused</comment>
        <translation>Following paused ↓</translation>
    </message>
    <message>
        <source>接收框</source>
        <comment>kNameRecvBox</comment>
        <translation>Receive box</translation>
    </message>
    <message>
        <source>HEX框</source>
        <comment>kNameHexBox</comment>
        <translation>Hex box</translation>
    </message>
    <message>
        <source>文本框</source>
        <comment>kNameTextBox</comment>
        <translation>Text box</translation>
    </message>
    <message>
        <source>延时框</source>
        <comment>kNameDelayBox</comment>
        <translation>Delay box</translation>
    </message>
    <message>
        <source>状态栏</source>
        <comment>kNameStatusBox</comment>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>复制失败: 选中的文本太大 (%1 个字符), 请用“保存文本...”保存
</source>
        <comment>kCopyTooLarge</comment>
        <translation>Copy failed: the selection is too large (%1 characters); save it with &quot;Save text...&quot;
</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <comment>kFindMatchCase</comment>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <comment>kFindWholeWord</comment>
        <translation>Whole word</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <comment>kFindRegex</comment>
        <translation>Regex</translation>
    </message>
    <message>
        <source>十六进制</source>
        <comment>kFindHexBytes</comment>
        <translation>Hex</translation>
    </message>
    <message>
        <source>关闭(Esc)</source>
        <comment>kFindClose</comment>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>正在查找…已找到 %1 个</source>
        <comment>kFindCounting</comment>
        <translation>Searching… %1 found</translation>
    </message>
    <message>
        <source>共 %1 个</source>
        <comment>kFindTotal</comment>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>第 %1 个，共 %2 个</source>
        <comment>kFindCurrent</comment>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>找不到</source>
        <comment>kFindNone</comment>
        <translation>Not found</translation>
    </message>
    <message>
        <source>已从头开始</source>
        <comment>kFindWrappedTop</comment>
        <translation>Wrapped to the start</translation>
    </message>
    <message>
        <source>已从末尾开始</source>
        <comment>kFindWrappedEnd</comment>
        <translation>Wrapped to the end</translation>
    </message>
    <message>
        <source>表达式无效: %1</source>
        <comment>kFindBadRegex</comment>
        <translation>Invalid expression: %1</translation>
    </message>
    <message>
        <source>不是十六进制字节(如 0D 0A)</source>
        <comment>kFindBadHex</comment>
        <translation>Not hex bytes (such as 0D 0A)</translation>
    </message>
    <message>
        <source>显示波形</source>
        <comment>kExtPlot</comment>
        <translation>Show plot</translation>
    </message>
    <message>
        <source>波形</source>
        <comment>kPlotTitle</comment>
        <translation>Plot</translation>
    </message>
    <message>
        <source>时间 (秒)</source>
        <comment>kPlotTimeAxis</comment>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>暂停</source>
        <comment>kPlotPause</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>复位视图</source>
        <comment>kPlotReset</comment>
        <translation>Reset view</translation>
    </message>
    <message>
        <source>导出CSV(全部)</source>
        <comment>kPlotCsvAll</comment>
        <translation>Export CSV (all)</translation>
    </message>
    <message>
        <source>导出CSV(可见部分)</source>
        <comment>kPlotCsvVisible</comment>
        <translation>Export CSV (visible)</translation>
    </message>
    <message>
        <source>导出PNG</source>
        <comment>kPlotPng</comment>
        <translation>Export PNG</translation>
    </message>
    <message>
        <source>窗口</source>
        <comment>kPlotWindow</comment>
        <translation>Window</translation>
    </message>
    <message>
        <source>秒</source>
        <comment>kPlotWindowSeconds</comment>
        <translation>s</translation>
    </message>
    <message>
        <source>点</source>
        <comment>kPlotWindowPoints</comment>
        <translation>points</translation>
    </message>
    <message>
        <source>X轴: 接收时间</source>
        <comment>kPlotAxisTime</comment>
        <translation>X axis: receive time</translation>
    </message>
    <message>
        <source>X轴: 序号</source>
        <comment>kPlotAxisIndex</comment>
        <translation>X axis: sample</translation>
    </message>
    <message>
        <source>序号</source>
        <comment>kPlotIndexAxis</comment>
        <translation>Sample</translation>
    </message>
    <message>
        <source>波形位置</source>
        <comment>kExtPlotPlacement</comment>
        <translation>Plot placement</translation>
    </message>
    <message>
        <source>独立窗口(默认)</source>
        <comment>kExtPlotWindowed</comment>
        <translation>Own window (default)</translation>
    </message>
    <message>
        <source>接收框右侧</source>
        <comment>kExtPlotRight</comment>
        <translation>Right of the receive box</translation>
    </message>
    <message>
        <source>接收框下方</source>
        <comment>kExtPlotBelow</comment>
        <translation>Below the receive box</translation>
    </message>
    <message>
        <source>字符间隔: %1 ms...</source>
        <comment>kExtCharDelay</comment>
        <translation>Character delay: %1 ms...</translation>
    </message>
    <message>
        <source>状态栏显示收发字节数和速率</source>
        <comment>kExtCounters</comment>
        <translation>Byte counts and rates on the status bar</translation>
    </message>
    <message>
        <source> ◇收:%1 发:%2 字节 速率:%3/%4 字节/秒</source>
        <comment>kCountersStatus</comment>
        <translation> ◇RX:%1 TX:%2 bytes Rate:%3/%4 bytes/s</translation>
    </message>
    <message>
        <source>发送扩展(扩展功能中,默认均为原来的行为):
·字符间隔:文本发送每个字符、文件发送每个字节之后等待0~1000毫秒(0为不等待),
  与行间隔和循环间隔一起起作用;
·收发字节数:状态栏显示接收和发送的字节数及当前速率,清空接收区时归零。
</source>
        <comment>kSendExtrasHelpText</comment>
        <translation>Send extras (in the extended options; by default everything behaves as before):
·Character delay: a text send waits 0~1000 ms after each character, a file send after each byte (0: no wait),
  together with the line and loop delays;
·Byte counts: the status bar shows the bytes received and sent and the current rates; clearing the receive box resets them.
</translation>
    </message>
    <message>
        <source>发送</source>
        <comment>kTransferSendWord</comment>
        <translation> send</translation>
    </message>
    <message>
        <source>接收</source>
        <comment>kTransferReceiveWord</comment>
        <translation> receive</translation>
    </message>
    <message>
        <source>文件传输(lrzsz)</source>
        <comment>kMenuTransfer</comment>
        <translation>File transfer (lrzsz)</translation>
    </message>
    <message>
        <source>%1 发送文件...</source>
        <comment>kTransferSendItem</comment>
        <translation>%1 send file...</translation>
    </message>
    <message>
        <source>%1 接收文件...</source>
        <comment>kTransferReceiveItem</comment>
        <translation>%1 receive file...</translation>
    </message>
    <message>
        <source>取消传输</source>
        <comment>kTransferCancelItem</comment>
        <translation>Cancel transfer</translation>
    </message>
    <message>
        <source>接收文件夹...</source>
        <comment>kTransferFolderItem</comment>
        <translation>Receive folder...</translation>
    </message>
    <message>
        <source>接收到: %1</source>
        <comment>kTransferFolderNow</comment>
        <translation>Receiving into: %1</translation>
    </message>
    <message>
        <source>选择要用%1发送的文件</source>
        <comment>kTransferSendTitle</comment>
        <translation>Choose the file to send with %1</translation>
    </message>
    <message>
        <source>选择接收文件夹</source>
        <comment>kTransferFolderTitle</comment>
        <translation>Choose the receive folder</translation>
    </message>
    <message>
        <source>XMODEM接收保存为</source>
        <comment>kTransferSaveTitle</comment>
        <translation>Save the XMODEM download as</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;找不到%1,无法传输文件:请安装lrzsz软件包(sudo apt-get install lrzsz)&lt;&lt;&lt;
</source>
        <comment>kTransferNotInstalled</comment>
        <translation>&gt;&gt;&gt;%1 not found, cannot transfer files: install the lrzsz package (sudo apt-get install lrzsz)&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;串口未打开,无法传输文件&lt;&lt;&lt;
</source>
        <comment>kTransferPortClosed</comment>
        <translation>&gt;&gt;&gt;The port is not open, cannot transfer files&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>
&gt;&gt;&gt;%1发送: %2&lt;&lt;&lt;
</source>
        <comment>kTransferSending</comment>
        <translation>
&gt;&gt;&gt;%1 sending: %2&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>
&gt;&gt;&gt;%1接收到: %2&lt;&lt;&lt;
</source>
        <comment>kTransferReceiving</comment>
        <translation>
&gt;&gt;&gt;%1 receiving into: %2&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;收到文件: %1 (%2B)&lt;&lt;&lt;
</source>
        <comment>kTransferGotFile</comment>
        <translation>&gt;&gt;&gt;Received file: %1 (%2B)&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;%1传输完成&lt;&lt;&lt;
</source>
        <comment>kTransferDone</comment>
        <translation>&gt;&gt;&gt;%1 transfer complete&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;%1传输已取消&lt;&lt;&lt;
</source>
        <comment>kTransferCancelled</comment>
        <translation>&gt;&gt;&gt;%1 transfer cancelled&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;%1对方%2秒无应答,传输已取消&lt;&lt;&lt;
</source>
        <comment>kTransferNoAnswer</comment>
        <translation>&gt;&gt;&gt;%1 no answer from the far end for %2 s, transfer cancelled&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;%1传输失败%2&lt;&lt;&lt;
</source>
        <comment>kTransferFailed</comment>
        <translation>&gt;&gt;&gt;%1 transfer failed%2&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>发送中断(Break 250毫秒)	F8</source>
        <comment>kLineBreakItem</comment>
        <translation>Send break (250 ms)	F8</translation>
    </message>
    <message>
        <source>DTR脉冲(100毫秒)	Shift+F8</source>
        <comment>kLineDtrPulseItem</comment>
        <translation>DTR pulse (100 ms)	Shift+F8</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;已发送中断(Break 250毫秒)&lt;&lt;&lt;
</source>
        <comment>kLineBreakSent</comment>
        <translation>&gt;&gt;&gt;Break sent (250 ms)&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;此端口不能发送中断&lt;&lt;&lt;
</source>
        <comment>kLineBreakNone</comment>
        <translation>&gt;&gt;&gt;This port cannot send a break&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;DTR脉冲(100毫秒)&lt;&lt;&lt;
</source>
        <comment>kLineDtrPulsed</comment>
        <translation>&gt;&gt;&gt;DTR pulse (100 ms)&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;此端口没有可控制的DTR线&lt;&lt;&lt;
</source>
        <comment>kLineDtrNone</comment>
        <translation>&gt;&gt;&gt;This port has no DTR line to control&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt;串口未打开&lt;&lt;&lt;
</source>
        <comment>kLinePortClosed</comment>
        <translation>&gt;&gt;&gt;The port is not open&lt;&lt;&lt;
</translation>
    </message>
    <message>
        <source>接收CR处理</source>
        <comment>kExtCrMapping</comment>
        <translation>Received CR</translation>
    </message>
    <message>
        <source>CR显示为空格(默认)</source>
        <comment>kExtCrSpace</comment>
        <translation>CR shown as a space (default)</translation>
    </message>
    <message>
        <source>单独的CR也换行</source>
        <comment>kExtCrBreak</comment>
        <translation>A lone CR breaks the line too</translation>
    </message>
    <message>
        <source>CR LF只换一行</source>
        <comment>kExtCrLfOne</comment>
        <translation>CR LF breaks the line once</translation>
    </message>
    <message>
        <source>控制字符显示为符号(␀ ␛ ␡)</source>
        <comment>kExtControlPictures</comment>
        <translation>Show control characters as symbols (␀ ␛ ␡)</translation>
    </message>
    <message>
        <source>时间戳格式</source>
        <comment>kExtStampFormat</comment>
        <translation>Timestamp format</translation>
    </message>
    <message>
        <source>[时:分:秒.毫秒](默认)</source>
        <comment>kExtStampClock</comment>
        <translation>[hh:mm:ss.ms] (default)</translation>
    </message>
    <message>
        <source>日期和时间(ISO 8601)</source>
        <comment>kExtStampIso</comment>
        <translation>Date and time (ISO 8601)</translation>
    </message>
    <message>
        <source>距上一行的间隔[+秒.毫秒]</source>
        <comment>kExtStampDelta</comment>
        <translation>Time since the previous line [+s.ms]</translation>
    </message>
    <message>
        <source>收发字节数清零</source>
        <comment>kCountersReset</comment>
        <translation>Reset byte counts</translation>
    </message>
    <message>
        <source>本地回显(发送的数据另用颜色显示在接收框)</source>
        <comment>kExtLocalEcho</comment>
        <translation>Local echo (sent data shown in the receive box in a colour of its own)</translation>
    </message>
    <message>
        <source>记录文本发送历史(Ctrl+PageUp/PageDown调出)</source>
        <comment>kExtSendHistory</comment>
        <translation>Keep a text send history (Ctrl+PageUp/PageDown)</translation>
    </message>
    <message>
        <source>发送历史</source>
        <comment>kHistoryMenu</comment>
        <translation>Send history</translation>
    </message>
    <message>
        <source>清空发送历史</source>
        <comment>kHistoryClear</comment>
        <translation>Clear send history</translation>
    </message>
    <message>
        <source>关注词…</source>
        <comment>kExtWatchWords</comment>
        <translation>Watch words…</translation>
    </message>
    <message>
        <source>关注词</source>
        <comment>kWatchWordsTitle</comment>
        <translation>Watch words</translation>
    </message>
    <message>
        <source>每行一个词(勾选“正则表达式”时每行一个表达式),最多16个。
接收框中出现的每一处都以该行的颜色标出,状态栏显示每个词出现的次数。</source>
        <comment>kWatchWordsHint</comment>
        <translation>One word a line (one expression a line with &quot;Regex&quot; ticked), up to 16.
Every place it appears in the receive box is marked in the line&apos;s colour; the status bar shows how often each word appeared.</translation>
    </message>
    <message>
        <source>第%1行的表达式无效: %2</source>
        <comment>kWatchBadRegex</comment>
        <translation>Invalid expression on line %1: %2</translation>
    </message>
    <message>
        <source>最多%1个关注词</source>
        <comment>kWatchTooMany</comment>
        <translation>At most %1 watch words</translation>
    </message>
    <message>
        <source>第%1行太长(最多%2个字符)</source>
        <comment>kWatchTooLong</comment>
        <translation>Line %1 is too long (at most %2 characters)</translation>
    </message>
    <message>
        <source> ◇关注词 %1</source>
        <comment>kWatchStatus</comment>
        <translation> ◇Watch %1</translation>
    </message>
    <message>
        <source>颜色(&amp;C)…</source>
        <comment>kWatchColourButton</comment>
        <translation>&amp;Colour…</translation>
    </message>
    <message>
        <source>界面语言 / Language</source>
        <comment>kExtLanguage</comment>
        <translation>界面语言 / Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <comment>kExtLanguageSystem</comment>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>中文</source>
        <comment>kExtLanguageChinese</comment>
        <translation>中文</translation>
    </message>
</context>
</TS>
