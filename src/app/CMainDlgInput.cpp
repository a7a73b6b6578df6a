// The dialog's keyboard and mouse shortcuts: the application-wide filter that sees every key,
// typed character, wheel turn and mouse button aimed at the dialog before the control does.
// The decisions are CInputGestures'; this file measures the boxes and carries them out.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/AppendToBox.h"
#include "display/CDisplayController.h"
#include "persist/CPersistController.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/InputState.h"
#include "send/CSendController.h"
#include "send/SendCommands.h"
#include "send/TerminalParagraph.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "utils/CUtilityController.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Client units kept between the receive splitter and the status splitter. Each time the receive
// splitter is moved in this code, the status splitter is set to its position plus 36, so a receive
// edge at 300 puts the strip's edge at 336.
constexpr int kStatusStripOffset = 36;

bool Held(InputKey key) {
    return Input().IsKeyDown(key);
}

bool LastLineEmpty(ITextBox& box, int lineCount) {
    return box.LineLength(box.LineIndex(lineCount - 1)) == 0;
}

// Caret to the end of the text, or a line break appended there when the last line is not
// empty (so the caret lands on a fresh line).
void CaretToFreshLastLine(ITextBox& box, bool lastLineEmpty) {
    if (lastLineEmpty) {
        box.SetSel(-1, -1);
    } else {
        AppendFormatToBox(box, QStringLiteral("\n"));
    }
}

} // namespace

// geometry() is in the parent's coordinates, so the point must be in client coordinates; the mouse
// handlers convert the global position first. A control that does not exist counts as not hit.
bool CMainDlg::CursorInControl(int id, const QPoint& clientPos) const {
    const QWidget* w = Item(id);
    return w && w->geometry().contains(clientPos);
}

// Answers from the flags OnMouseMove left behind and measures nothing itself, so the result is as
// fresh as the last mouse move.
bool CMainDlg::OnSetCursor() {
    return m_overRecvBand || m_overInputBand;
}

// Sorts events by type; true means the event was dealt with here and the control must not get it.
// Key releases and mouse moves are only watched, so they go on to the control whatever was done
// with them.
bool CMainDlg::PreTranslate(QObject* target, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return OnKeyPress(static_cast<QKeyEvent*>(event), IdOf(target));
    case QEvent::KeyRelease:
        OnKeyRelease(static_cast<const QKeyEvent*>(event), IdOf(target));
        return false;
    case QEvent::InputMethod:
        return OnInputMethod(static_cast<QInputMethodEvent*>(event), IdOf(target));
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // The event's own position is relative to whichever control received it; going through the
        // global position gives one client coordinate system for all of them.
        OnMouseMove(ScreenToClient(mouse->globalPosition().toPoint()),
                    mouse->buttons().testFlag(Qt::LeftButton));
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return OnMouseButton(static_cast<const QMouseEvent*>(event));
    case QEvent::Wheel:
        return OnWheel(static_cast<const QWheelEvent*>(event));
    default:
        return false;
    }
}

// ---- keys ----

bool CMainDlg::OnKeyPress(QKeyEvent* event, int focusId) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    KeyInput in;
    in.key = event->key();
    in.keypad = mods.testFlag(Qt::KeypadModifier);
    in.ctrl = mods.testFlag(Qt::ControlModifier) || Held(InputKey::Ctrl);
    in.shift = mods.testFlag(Qt::ShiftModifier) || Held(InputKey::Shift);
    in.alt = mods.testFlag(Qt::AltModifier) || Held(InputKey::Alt);
    in.focusId = focusId;

    // Shift+F10 opens the focused box's menu, as the menu key does (the window system sends
    // that one as a context-menu request of its own).
    if (in.key == Qt::Key_F10 && in.shift && !in.ctrl && !in.alt) {
        QMetaObject::invokeMethod(
            this, [this] { OnContextMenu(QPoint(-1, -1)); }, Qt::QueuedConnection);
        return true;
    }
    const KeyDownPlan plan = m_gestures.KeyDown(in, g_state, m_serial->PortCount());
    if (plan.recvSplitterStep != 0) {
        LeadStatusStripDown(GetRect(ids::IDC_RECV).bottom + plan.recvSplitterStep);
        m_recvSplitter.MoveBy(plan.recvSplitterStep);
        m_statusSplitter.MoveTo(m_recvSplitter.Position() + kStatusStripOffset);
    }
    if (plan.inputSplitterStep != 0) {
        m_inputSplitter.MoveBy(plan.inputSplitterStep);
    }
    if (plan.historyStep != 0) {
        m_send->RecallHistory(plan.historyStep > 0);
    }
    if (plan.updateTitle) {
        UpdateTitle();
    }
    if (plan.hexAutoSpace) {
        HexAutoSpace();
    }
    if (plan.terminal != TerminalKey::None) {
        RunTerminalKey(plan.terminal, in.alt);
    }
    RunAltAction(plan.alt);
    if (plan.consumed) {
        return true;
    }
    if (in.alt && in.key == Qt::Key_Space) {
        // The window manager did not take Alt+Space for its own window menu: show ours.
        const QPoint at = mapToGlobal(QPoint(0, 0));
        QMetaObject::invokeMethod(
            this, [this, at] { ShowSystemMenu(at); }, Qt::QueuedConnection);
        return true;
    }

    // The key's text is the character a separate character message would carry.
    const QString text = event->text();
    if (text.isEmpty()) {
        return false;
    }
    // In the delay box a Ctrl combination that got this far (Ctrl+A) is an editing key: it
    // types nothing, whatever text it carries.
    if (in.focusId == ids::IDC_DELAY && in.ctrl && !in.alt) {
        return false;
    }
    QString accepted;
    if (FilterTyped(text, in.key, in.focusId, accepted)) {
        // Typed into the terminal, Ctrl+F went to the port as it always did: no find bar.
        const bool toPort = !g_state.DisableTerminalAll && in.focusId == ids::IDC_RECV &&
                            g_state.DirectSendKeyEnable;
        return toPort && in.ctrl && !in.alt && in.key == Qt::Key_F;
    }
    if (!accepted.isEmpty()) {
        if (CTextBox* box = TextBox(in.focusId)) {
            box->ReplaceSel(accepted, true);
        }
    }
    return true;
}

bool CMainDlg::OnInputMethod(QInputMethodEvent* event, int focusId) {
    if (CTextBox* box = TextBox(focusId)) {
        box->SetPreeditHidden(TypedTextHidden(g_state, focusId));
    }
    const QString text = event->commitString();
    if (text.isEmpty()) {
        return false;
    }
    QString accepted;
    if (FilterTyped(text, 0, focusId, accepted)) {
        return false;
    }
    event->setCommitString(accepted, event->replacementStart(), event->replacementLength());
    return false;
}

// Runs the text through the gesture rules one UTF-16 unit at a time and returns whether it came
// out unaltered. It appends to accepted, so callers pass an empty string. It also acts on the way,
// sending characters to the port and moving the caret, so it must run just once per input.
bool CMainDlg::FilterTyped(const QString& text, int key, int focusId, QString& accepted) {
    bool unchanged = true;
    for (QChar c : text) {
        CharInput in;
        in.ch = c.unicode();
        in.key = key;
        in.focusId = focusId;
        in.ctrl = Held(InputKey::Ctrl);
        in.shift = Held(InputKey::Shift);
        in.backspace = Held(InputKey::Backspace);
        const bool terminal = !g_state.DisableTerminalAll && focusId == ids::IDC_RECV;
        ITextBox* recv = terminal ? TextBox(ids::IDC_RECV) : nullptr;
        int lineCount = 0;
        // Measured anew for each character, since handling the one before may have moved the caret
        // or added a line. LineFromChar(-1) gives the caret's line.
        if (recv && g_state.CursorAuto2LastLine) {
            lineCount = recv->GetLineCount();
            in.caretOnLastLine = recv->LineFromChar(-1) == lineCount - 1;
            in.lastLineEmpty = LastLineEmpty(*recv, lineCount);
        }
        const CharPlan plan = CInputGestures::Char(in, g_state);
        // Sending does not depend on the consumed flag below: a character can go out to the port
        // without being shown in the box.
        if (plan.sendTerminalChar) {
            SendTerminalChar(plan.ch, *this, g_serialPort, g_state);
        }
        // Done before the caller inserts the accepted text, so that text lands at the end of the
        // box and not where the caret was.
        if (plan.moveCaretToEnd && recv) {
            recv->SetSel(-1, -1);
            if (plan.appendLineBreak) {
                AppendFormatToBox(*recv, QStringLiteral("\n"));
            }
        }
        // 190 twips are 9.5 points, at 20 twips to the point.
        if (plan.setHexFormat) {
            CharFormat format;
            format.bold = true;
            format.heightTwips = 190;
            Box(ids::IDC_HEX_INPUT).SetCharFormat(format, FormatScope::Default);
        }
        if (plan.consumed) {
            unchanged = false;
            continue;
        }
        // A replaced character also counts as a change, though nothing was dropped; otherwise the
        // control would insert the one originally typed.
        if (plan.ch != in.ch) {
            unchanged = false;
        }
        accepted += QChar(plan.ch);
    }
    return unchanged;
}

// Looks at the two characters before the caret and adds a space when HexNeedsSpace asks for one.
// In "41 42" with the caret at 5, the range 3 to 5 gives "42". With fewer than two characters
// before the caret there is nothing to test.
void CMainDlg::HexAutoSpace() {
    ITextBox& hex = Box(ids::IDC_HEX_INPUT);
    const int p = hex.GetSel().start;
    if (p >= 2 && HexNeedsSpace(hex.GetTextRange(p - 2, p))) {
        // Collapses the selection to its start, so the space is inserted there and replaces
        // nothing.
        hex.SetSel(p, p);
        hex.ReplaceSel(QStringLiteral(" "), false);
    }
}

void CMainDlg::RunTerminalKey(TerminalKey key, bool alt) {
    switch (key) {
    case TerminalKey::None:
        return;
    case TerminalKey::ToggleDirectSend:
        m_display->ToggleOptionCommand(OptionFlag::DirectSendKeyEnable, true);
        return;
    case TerminalKey::ToggleEcho:
        m_display->ToggleOptionCommand(OptionFlag::DirectSendKeyShow, true);
        return;
    case TerminalKey::ToggleCursorAuto:
        m_display->ToggleOptionCommand(OptionFlag::CursorAuto2LastLine, true);
        return;
    case TerminalKey::CtrlEnter:
    case TerminalKey::SendLine:
        break;
    }
    ITextBox& recv = Box(ids::IDC_RECV);
    const int lineCount = recv.GetLineCount();
    const bool lastEmpty = LastLineEmpty(recv, lineCount);
    if (key == TerminalKey::CtrlEnter) {
        CaretToFreshLastLine(recv, lastEmpty);
        return;
    }
    // The whole paragraph the user typed, not the display line the window's width made.
    const TerminalParagraph paragraph = CaretParagraph(recv);
    if (!paragraph.text) {
        // Nothing goes out and the caret stays: the text is where it was.
        if (paragraph.end - paragraph.start > kClipboardCopyLimit) {
            m_display->ReportCopyRefused(paragraph.end - paragraph.start);
        }
        return;
    }
    const bool last = paragraph.end >= recv.GetTextLength64();
    SendTerminalLine(*paragraph.text, *this, g_serialPort, g_state);
    if (alt) {
        return;
    }
    CaretToFreshLastLine(recv, lastEmpty);
    if (!last) {
        const int next = static_cast<int>(std::min<std::int64_t>(paragraph.end + 1, INT_MAX));
        recv.SetSel(next, next);
    }
}

// Carries out the Alt shortcut of a key plan. The id in the result is read only for the port and
// baud rate actions.
void CMainDlg::RunAltAction(const AltKeyResult& result) {
    switch (result.action) {
    case AltAction::None:
        return;
    case AltAction::SendText:
        SendCommand(kClicked, ids::IDC_SEND_TEXT);
        return;
    case AltAction::SendHex:
        SendCommand(kClicked, ids::IDC_SEND_HEX);
        return;
    case AltAction::LoadFile:
        SendCommand(kClicked, ids::kCmdLoadFile);
        return;
    case AltAction::SendFile:
        SendCommand(kClicked, ids::kCmdSendFile);
        return;
    case AltAction::OpenClose:
        OnOpenClose();
        return;
    case AltAction::SelectPort:
        m_serial->SelectAdjacentPort(result.id);
        return;
    case AltAction::BaudRate:
        m_serial->OnPortSetting(result.id);
        return;
    case AltAction::TopMost:
        ToggleTopMost();
        return;
    case AltAction::RecvView:
        m_display->ToggleRecvView();
        return;
    }
}

void CMainDlg::OnKeyRelease(const QKeyEvent* event, int focusId) {
    // Held keys repeat as press and release pairs here; a release with Alt held is a system
    // key release, which the key-up table does not see.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->isAutoRepeat() || mods.testFlag(Qt::AltModifier)) {
        return;
    }
    KeyInput in;
    in.key = event->key();
    in.ctrl = mods.testFlag(Qt::ControlModifier) || Held(InputKey::Ctrl);
    in.shift = mods.testFlag(Qt::ShiftModifier) || Held(InputKey::Shift);
    in.focusId = focusId;
    // The key-up table is a static function, so its answer depends on this key and the program
    // state, not on gestures remembered from earlier events.
    RunKeyUpAction(CInputGestures::HandleKeyUp(in, g_state));
}

void CMainDlg::RunKeyUpAction(KeyUpAction action) {
    switch (action) {
    case KeyUpAction::None:
        return;
    case KeyUpAction::ShowHelp:
        m_utilities->ShowHelp();
        return;
    case KeyUpAction::RestoreReceivedText:
        m_utilities->RestoreReceivedText();
        return;
    case KeyUpAction::RandomTestText:
        m_utilities->ShowRandomTestText();
        return;
    case KeyUpAction::ToggleTestTexts:
        m_utilities->ToggleTestTexts();
        return;
    case KeyUpAction::ShowPortList:
        m_serial->ShowPortList();
        return;
    case KeyUpAction::ClearRecv:
        m_display->ClearRecvCommand();
        return;
    case KeyUpAction::ClearAllBoxes:
        m_display->ClearAllBoxesCommand();
        return;
    case KeyUpAction::DriveReport:
        m_utilities->ShowDriveReport();
        return;
    case KeyUpAction::Uninstall:
        m_persist->UninstallCommand();
        return;
    case KeyUpAction::ToggleDisableTerminalAll:
        m_display->ToggleOptionCommand(OptionFlag::DisableTerminalAll, true);
        return;
    case KeyUpAction::ToggleCursorAuto2LastLine:
        m_display->ToggleOptionCommand(OptionFlag::CursorAuto2LastLine, true);
        return;
    case KeyUpAction::SendBreak:
        m_serial->RunCommand(CommandHandler::LineCommand, 0, ids::kCmdSendBreak);
        return;
    case KeyUpAction::PulseDtr:
        m_serial->RunCommand(CommandHandler::LineCommand, 0, ids::kCmdPulseDtr);
        return;
    }
}

void CMainDlg::LeadStatusStripDown(int recvBottom) {
    // Moving down, the strip's lower edge goes first: moved after the receive box's edge,
    // the strip would be squeezed against its own minimum height and hardly move. The hex
    // box's minimum still holds it.
    if (recvBottom > GetRect(ids::IDC_RECV).bottom) {
        m_statusSplitter.MoveTo(recvBottom + kStatusStripOffset);
    }
}

// ---- mouse ----

void CMainDlg::OnMouseMove(const QPoint& clientPos, bool leftDown) {
    // The drag uses the band flags from the previous move, since the pointer may already have left
    // the band by the time this move arrives.
    if (leftDown || Input().IsButtonDown(InputButton::Left)) {
        if (m_overInputBand) {
            m_inputSplitter.MoveTo(clientPos.y());
        }
        if (m_overRecvBand) {
            LeadStatusStripDown(clientPos.y());
            m_recvSplitter.MoveTo(clientPos.y());
            m_statusSplitter.MoveTo(m_recvSplitter.Position() + kStatusStripOffset);
        }
    }
    // Measured after the splitters have moved, so the flags fit the new layout. A pointer that is
    // outside the band at this point ends the drag, as the next move finds the flag cleared.
    m_overRecvBand = CursorInBand(GetRect(ids::IDC_RECV), GetRect(ids::IDC_STATUS), clientPos.x(),
                                  clientPos.y());
    m_overInputBand = CursorInBand(GetRect(ids::IDC_HEX_INPUT), GetRect(ids::IDC_TEXT_INPUT),
                                   clientPos.x(), clientPos.y());
}

bool CMainDlg::OnMouseButton(const QMouseEvent* event) {
    const QPoint p = ScreenToClient(event->globalPosition().toPoint());
    const bool overStatus = CursorInControl(ids::IDC_STATUS, p);
    const Qt::MouseButton button = event->button();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (button == Qt::RightButton) {
            m_gestures.RightButtonDown();
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (button == Qt::RightButton) {
            if (CInputGestures::RightButtonUp(g_state)) {
                return true;
            }
            // The status strip is the caption icon of this window: its right click scrolls
            // the receive box and opens the system menu.
            if (m_gestures.RightClickOpensSystemMenu(overStatus)) {
                Box(ids::IDC_RECV).Scroll(m_gestures.NextCaptionScroll());
                const QPoint at = event->globalPosition().toPoint();
                QMetaObject::invokeMethod(
                    this, [this, at] { ShowSystemMenu(at); }, Qt::QueuedConnection);
                return true;
            }
        } else if (button == Qt::MiddleButton && overStatus) {
            OnOpenClose();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (button == Qt::MiddleButton) {
            const int id = ControlAt(p);
            if (EmptiedByMiddleDoubleClick(id)) {
                OnBoxEmptying(id);
                Box(id).Empty(true);
            }
        }
        return false;
    default:
        return false;
    }
}

bool CMainDlg::OnWheel(const QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely sideways wheel turn has no vertical part and is left to the control.
    if (delta == 0) {
        return false;
    }
    const QPoint p = ScreenToClient(event->globalPosition().toPoint());
    const Qt::MouseButtons buttons = event->buttons();
    const bool noKeys = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    WheelInput in;
    in.delta = delta;
    in.rightHeld = buttons.testFlag(Qt::RightButton);
    // Exact comparison, unlike the flag test above: with both left and right held, rightHeld is
    // true but rightOnly and leftOnly are false. Ctrl or Shift also rules out the two "only"
    // cases; Alt does not.
    in.rightOnly = buttons == Qt::RightButton && noKeys;
    in.leftOnly = buttons == Qt::LeftButton && noKeys;
    in.overStatus = CursorInControl(ids::IDC_STATUS, p);
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
        if (CursorInControl(id, p)) {
            in.boxUnderCursor = id;
            break;
        }
    }
    const WheelPlan plan = m_gestures.Wheel(in, g_state, m_serial->PortCount());
    // Paging a box and stepping the rate or port are separate parts of the plan, and neither
    // decides whether the event is consumed.
    if (plan.pageBox != 0) {
        Box(plan.pageBox).Scroll(plan.scroll);
    }
    switch (plan.step) {
    case WheelStep::None:
        break;
    case WheelStep::BaudRate:
        m_serial->OnPortSetting(plan.id);
        break;
    case WheelStep::Port:
        m_serial->SelectAdjacentPort(plan.id);
        break;
    }
    return plan.consumed;
}
