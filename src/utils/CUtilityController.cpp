#include "utils/CUtilityController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "platform/sys/CProcessLauncher.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "utils/CDriveWatch.h"
#include "utils/CToolLauncher.h"
#include "utils/ClipboardCleanup.h"
#include "utils/CodeTables.h"
#include "utils/DriveCommands.h"
#include "utils/DriveList.h"

#include <utility>

namespace {

// Reads the button at the moment of the call, so callers ask while the command is being handled.
bool MiddleButtonHeld() {
    return Input().IsButtonDown(InputButton::Middle);
}

// Appends a long text as formatted writes of whole lines, each below the formatter's cut.
void AppendLines(ITextBox& box, const QString& text) {
    // The line break stays with its line, and a last line without one is still written. A line of
    // 2500 characters goes out as pieces of 1000, 1000 and 500.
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

// A test text replaces a send box's whole text as one undoable step, caret at the start:
// Ctrl+Z in the box brings back what the user had there.
void ReplaceUndoably(ITextBox& box, const QString& text) {
    box.SetSel(0, -1);
    box.ReplaceSel(text, true);
    box.SetSel(0, 0);
}

} // namespace

CUtilityController::CUtilityController(IDialogHost& host, AppState& state)
    : m_host(host), m_state(state) {}

// Defined here because the header only forward-declares DriveList and CToolLauncher, and the
// unique_ptr members need the complete types to delete them.
CUtilityController::~CUtilityController() = default;

// Handlers not listed here are ignored. The tool and drive cases dereference m_tools and m_drives
// without a check, so they rely on InitUtilities having run.
void CUtilityController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using H = CommandHandler;
    switch (handler) {
    case H::AsciiTable:
        ShowAsciiTable();
        return;
    case H::GbkTable:
        ShowGbkTable();
        return;
    case H::FormatClipboard:
        FormatClipboardCommand();
        return;
    case H::OpenDesktop:
        m_tools->DesktopCommand(MiddleButtonHeld());
        return;
    case H::OpenComputer:
        m_tools->ComputerCommand();
        return;
    case H::StartTool:
        m_tools->StartTool(id);
        return;
    case H::OpenDrive:
        // Drive ids are consecutive from their base, so the difference is the index into the drive
        // list.
        OpenDrive(*m_drives, id - ids::kDriveOpenBase, CProcessLauncher::Instance());
        return;
    case H::EjectDrive:
        // The controller itself is passed as the object that receives the eject's result, and the
        // callback captures the same object.
        StartEjectWithMessages(*m_drives, id - ids::kDriveEjectBase, CProcessLauncher::Instance(),
                               *this, [this](const QString& text) { PrintToRecv(text); });
        return;
    default:
        return;
    }
}

// The list is created and filled before the watch, which is given a reference to it. The watch is
// a raw pointer because its parent, this object, owns it.
void CUtilityController::InitUtilities() {
    m_drives = std::make_unique<DriveList>();
    m_drives->Enumerate();
    m_tools = std::make_unique<CToolLauncher>(CProcessLauncher::Instance());
    m_driveWatch = new CDriveWatch(*m_drives, this);
    const auto print = [this](const QString& text) { PrintToRecv(text); };
    QObject::connect(m_driveWatch, &CDriveWatch::VolumeArrived, this, print);
    QObject::connect(m_driveWatch, &CDriveWatch::VolumeRemoved, this, print);
}

// May be called before InitUtilities and then gives 0, unlike EnumerateDrives, which needs the
// list to exist.
int CUtilityController::DriveCount() const {
    return m_drives ? m_drives->Count() : 0;
}

// Refreshes the one shared list in place, so the launcher and the reports see the new drives too,
// and indexes taken earlier may no longer fit.
const DriveList& CUtilityController::EnumerateDrives() {
    m_drives->Enumerate();
    return *m_drives;
}

// The id is tested before Box is asked for it. Null means the menu was opened elsewhere, and the
// table commands then do nothing.
ITextBox* CUtilityController::ContextBox() {
    const int id = m_state.ContextCtrlId;
    return ids::IsEditBoxId(id) ? &m_host.Box(id) : nullptr;
}

void CUtilityController::PrintToRecv(const QString& text) {
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), text);
}

void CUtilityController::ShowAsciiTable() {
    if (ITextBox* box = ContextBox()) {
        AppendLines(*box, BuildAsciiTable(MiddleButtonHeld()));
    }
}

void CUtilityController::ShowGbkTable() {
    if (ITextBox* box = ContextBox()) {
        // The table arrives in portions, which are appended in order and need no separator, as the
        // line breaks are already inside them.
        for (const QString& portion : BuildGbkTable(MiddleButtonHeld())) {
            AppendLines(*box, portion);
        }
    }
}

void CUtilityController::FormatClipboardCommand() {
    // A clipboard without text is treated as an empty string. Cleaning that reports no change, so
    // the clipboard is left untouched.
    const ClipboardCleanup result =
        CleanClipboardText(ReadClipboardText().value_or(QString()), MiddleButtonHeld());
    if (result.changed) {
        PutTextOnClipboard(result.text);
    }
}

void CUtilityController::ShowHelp() {
    if (RestoreReceivedText()) {
        return;
    }
    // A help key must never destroy received data: the box sets its text aside whole (hours
    // of capture stay where they are, spilled chunks on disk) until the help goes, and what
    // arrives meanwhile goes on below the help.
    m_host.OnBoxEmptying(ids::IDC_RECV);
    // The extended options' paragraph follows the help as the program always had it.
    m_host.Box(ids::IDC_RECV)
        .SetTextAside(HelpText(m_state.AppName) + QString::fromUtf16(texts::kExtHelpText) +
                      QString::fromUtf16(texts::kSendExtrasHelpText));
    m_helpShown = true;
}

bool CUtilityController::RestoreReceivedText() {
    if (!std::exchange(m_helpShown, false)) {
        return false;
    }
    ITextBox& recv = m_host.Box(ids::IDC_RECV);
    m_host.OnBoxEmptying(ids::IDC_RECV);
    // False when the box was emptied meanwhile (F5, a form feed): the kept text went with it.
    if (!recv.BringBackAside()) {
        return false;
    }
    recv.Scroll(ScrollAction::Bottom);
    return true;
}

void CUtilityController::ShowRandomTestText() {
    const RandomTestText pick = PickRandomTestText();
    m_host.OnBoxEmptying(ids::IDC_TEXT_INPUT);
    m_host.OnBoxEmptying(ids::IDC_HEX_INPUT);
    // Each box once: a second identical write would be a second step to undo.
    ReplaceUndoably(m_host.Box(ids::IDC_TEXT_INPUT), pick.text);
    ReplaceUndoably(m_host.Box(ids::IDC_HEX_INPUT), pick.hex);
}

void CUtilityController::ToggleTestTexts() {
    const TestTextPair pair = m_testTexts.Toggle();
    m_host.OnBoxEmptying(ids::IDC_TEXT_INPUT);
    m_host.OnBoxEmptying(ids::IDC_HEX_INPUT);
    ReplaceUndoably(m_host.Box(ids::IDC_HEX_INPUT), pair.hex);
    ReplaceUndoably(m_host.Box(ids::IDC_TEXT_INPUT), pair.text);
}

void CUtilityController::ShowDriveReport() {
    ITextBox& recv = m_host.Box(ids::IDC_RECV);
    QString report = BuildDriveReport(*m_drives);
    // The closing rule is a plain (not undoable) append, which leaves nothing of the report
    // to undo.
    const QString end = QString::fromUtf16(texts::kDriveReportEnd);
    // The closing rule is cut off here so that it can be added separately below; otherwise it
    // would appear twice.
    if (report.endsWith(end)) {
        report.chop(end.size());
    }
    AppendLines(recv, report);
    AppendToBox(recv, end, boxflags::kAppend);
    // Comes last, so that the view ends at the closing rule.
    recv.Scroll(ScrollAction::Bottom);
}

// The launcher's result is passed on unchanged; the callback puts any eject messages in the
// receive box.
bool CUtilityController::OnSystemCommand(unsigned code, bool alternate, bool middleButton) {
    return m_tools->SystemCommand(code, alternate, middleButton, *m_drives,
                                  [this](const QString& text) { PrintToRecv(text); });
}
