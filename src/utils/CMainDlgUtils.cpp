// The dialog's utility commands: code tables, the clipboard clean-up, test texts and help,
// drives and the tools launcher.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/AppendToBox.h"
#include "platform/sys/CProcessLauncher.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "utils/CDriveWatch.h"
#include "utils/CToolLauncher.h"
#include "utils/ClipboardCleanup.h"
#include "utils/CodeTables.h"
#include "utils/DriveCommands.h"
#include "utils/DriveList.h"
#include "utils/TestTexts.h"

namespace {

// Reads the button at the moment of the call; the commands below use it to choose their variant.
bool MiddleButtonHeld() {
    return Input().IsButtonDown(InputButton::Middle);
}

// Appends a long text as formatted writes of whole lines, each below the formatter's cut.
void AppendLines(ITextBox& box, const QString& text) {
    // Each line keeps its line feed, and a last line without one runs to the end of the text. A
    // line of 2500 characters goes out as pieces of 1000, 1000 and 500, with the line feed in the
    // last.
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        end = end < 0 ? text.size() : end + 1;
        QStringView line = QStringView(text).mid(from, end - from);
        while (!line.isEmpty()) {
            const qsizetype take = std::min<qsizetype>(line.size(), 1000);
            AppendFormatToBox(box, line.left(take).toString());
            line = line.mid(take);
        }
        from = end;
    }
}

} // namespace

// Must run before the commands below, which use m_drives and m_tools without a null check. The
// list is created and filled before the watch, which keeps a reference to it; replacing m_drives
// later would leave that reference dangling.
void CMainDlg::InitUtilities() {
    m_drives = std::make_unique<DriveList>();
    m_drives->Enumerate();
    m_tools = std::make_unique<CToolLauncher>(CProcessLauncher::Instance());
    m_driveWatch = new CDriveWatch(*m_drives, this);
    // The box is looked up again for each text. With this dialog as the connection's context, Qt
    // drops both connections when the dialog is destroyed.
    const auto print = [this](const QString& text) { AppendFormatToBox(Box(ids::IDC_RECV), text); };
    QObject::connect(m_driveWatch, &CDriveWatch::VolumeArrived, this, print);
    QObject::connect(m_driveWatch, &CDriveWatch::VolumeRemoved, this, print);
}

int CMainDlg::DriveCount() const {
    // Can be asked before InitUtilities has run, and then answers 0.
    return m_drives ? m_drives->Count() : 0;
}

// True means that the command belongs here, not that its action succeeded; false leaves any other
// handler to the caller.
bool CMainDlg::DispatchUtilityCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using enum CommandHandler;
    switch (handler) {
    case AsciiTable:
        ShowAsciiTable();
        return true;
    case GbkTable:
        ShowGbkTable();
        return true;
    case FormatClipboard:
        FormatClipboardCommand();
        return true;
    case OpenDesktop:
        m_tools->DesktopCommand(MiddleButtonHeld());
        return true;
    case OpenComputer:
        m_tools->ComputerCommand();
        return true;
    case StartTool:
        m_tools->StartTool(id);
        return true;
    // The id minus the base is the drive's zero-based index, so base + 2 opens the third one. The
    // leading :: is needed because the enumerator OpenDrive hides the function of that name here.
    case OpenDrive:
        ::OpenDrive(*m_drives, id - ids::kDriveOpenBase, CProcessLauncher::Instance());
        return true;
    case EjectDrive:
        EjectDriveWithMessages(
            *m_drives, id - ids::kDriveEjectBase, CProcessLauncher::Instance(),
            [this](const QString& text) { AppendFormatToBox(Box(ids::IDC_RECV), text); });
        return true;
    default:
        return false;
    }
}

void CMainDlg::ShowAsciiTable() {
    if (CTextBox* box = ContextBox()) {
        AppendLines(*box, BuildAsciiTable(MiddleButtonHeld()));
    }
}

// The table arrives in portions, each written before the next. Without a context box nothing is
// built.
void CMainDlg::ShowGbkTable() {
    if (CTextBox* box = ContextBox()) {
        for (const QString& portion : BuildGbkTable(MiddleButtonHeld())) {
            AppendLines(*box, portion);
        }
    }
}

void CMainDlg::FormatClipboardCommand() {
    // A clipboard without text counts as empty text. It is written back only after a real change,
    // since writing would replace whatever else the clipboard holds.
    const ClipboardCleanup result =
        CleanClipboardText(ReadClipboardText().value_or(QString()), MiddleButtonHeld());
    if (result.changed) {
        PutTextOnClipboard(result.text);
    }
}

void CMainDlg::ShowHelp() {
    AppendToBox(Box(ids::IDC_RECV), HelpText(g_state.AppName), boxflags::kReplaceAll);
}

void CMainDlg::ShowRandomTestText() {
    const RandomTestText pick = PickRandomTestText();
    AppendToBox(Box(ids::IDC_TEXT_INPUT), pick.text, boxflags::kReplaceAll);
    AppendToBox(Box(ids::IDC_HEX_INPUT), pick.hex, boxflags::kReplaceAll);
    AppendToBox(Box(ids::IDC_TEXT_INPUT), pick.text, boxflags::kReplaceAll);
}

void CMainDlg::ToggleTestTexts() {
    const TestTextPair pair = m_testTexts.Toggle();
    AppendToBox(Box(ids::IDC_HEX_INPUT), pair.hex, boxflags::kReplaceAll);
    AppendToBox(Box(ids::IDC_TEXT_INPUT), pair.text, boxflags::kReplaceAll);
}

void CMainDlg::ShowDriveReport() {
    ITextBox& recv = Box(ids::IDC_RECV);
    QString report = BuildDriveReport(*m_drives);
    // The closing rule is a plain (not undoable) append, which leaves nothing of the report
    // to undo.
    const QString end = QString::fromUtf16(texts::kDriveReportEnd);
    // Cut off here because it is appended separately below; otherwise the closing rule would
    // appear twice. A report without it still gets one.
    if (report.endsWith(end)) {
        report.chop(end.size());
    }
    AppendLines(recv, report);
    AppendToBox(recv, end, boxflags::kAppend);
    recv.Scroll(ScrollAction::Bottom);
}

bool CMainDlg::OnSystemCommand(unsigned code, bool alternate, bool middleButton) {
    // Hands over the same drive list that the watch refreshes, and a callback that prints messages
    // into the receive box. The result tells the caller whether the launcher took the command.
    return m_tools->SystemCommand(
        code, alternate, middleButton, *m_drives,
        [this](const QString& text) { AppendFormatToBox(Box(ids::IDC_RECV), text); });
}
