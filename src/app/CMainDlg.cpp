#include "app/CMainDlg.h"

#include "app/AppState.h"
#include "app/CommandMap.h"
#include "app/ControlIds.h"
#include "app/DialogTemplate.h"
#include "app/InputGestures.h"
#include "display/AppendToBox.h"
#include "display/BoxNumber.h"
#include "display/Fonts.h"
#include "platform/sys/CPortWatch.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "send/WindowTitle.h"
#include "serial/CSerialPort.h"
#include "utils/CDriveWatch.h"
#include "utils/CRuntimeRandom.h"
#include "utils/CToolLauncher.h"
#include "utils/DriveList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QThread>

namespace {

// Advanced by the timer while the port is open; never reset, so the rotation continues
// where it stopped after a reopen.
int g_activityIndex = 0;
constexpr char16_t kActivityChars[] = u"-\\|/";

} // namespace

CMainDlg::CMainDlg(IPrompts& prompts)
    : CDialogFrame(MainDialogTemplate(),
                   [this](const ControlTemplate& control, QWidget* parent) {
                       return MakeBox(control, parent);
                   }),
      m_prompts(prompts) {
    // The icons are compiled into this static library; naming the resource keeps the
    // linker from dropping it.
    Q_INIT_RESOURCE(nivra);
    InitUtilities();
}

CMainDlg::~CMainDlg() = default;

CTextBox* CMainDlg::ContextBox() const {
    const int id = g_state.ContextCtrlId;
    if (id == ids::IDC_RECV || id == ids::IDC_TEXT_INPUT || id == ids::IDC_HEX_INPUT) {
        return TextBox(id);
    }
    return nullptr;
}

QWidget* CMainDlg::MakeBox(const ControlTemplate& control, QWidget* parent) {
    TextBoxOptions options;
    options.singleLine = control.kind == ControlKind::RichEditSingleLine;
    options.rightAligned = control.rightAligned;
    options.readOnly = control.readOnly;
    options.verticalScrollBar = control.vScroll;
    options.acceptFileDrops = control.acceptFiles;
    auto* box = new CTextBox(options, parent);
    // Rich edit boxes draw their text right at the border; the status strip needs that room
    // to show both of its lines.
    box->document()->setDocumentMargin(control.id == ids::IDC_STATUS ? 0 : 2);
    return box;
}

CTextBox* CMainDlg::TextBox(int controlId) const {
    switch (controlId) {
    case ids::IDC_STATUS:
    case ids::IDC_RECV:
    case ids::IDC_TEXT_INPUT:
    case ids::IDC_DELAY:
    case ids::IDC_HEX_INPUT:
        return static_cast<CTextBox*>(Item(controlId));
    default:
        return nullptr;
    }
}

ITextBox& CMainDlg::Box(int controlId) {
    // The id set is fixed by the template; an unknown id is a programming error caught here.
    CTextBox* box = TextBox(controlId);
    Q_ASSERT(box);
    return *box;
}

void CMainDlg::RunOnUiThread(const std::function<void()>& action) {
    if (QThread::currentThread() == thread()) {
        action();
        return;
    }
    QMetaObject::invokeMethod(this, action, Qt::BlockingQueuedConnection);
}

bool CMainDlg::OnInitDialog() {
    CentreWindow();
    SetStateIcon(false);
    // The random generator seeds from the clock, as the status colours and test texts expect
    // a different draw per start.
    SeedRandom(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFF));
    InitControls();
    m_loadedFile = RestoreLoadedFile(m_loadedFile.path, m_loadedFile.title);
    InitResize(MainResizeRules());
    if (m_loadedFile.loaded) {
        ShowLoadedFileInfo(Box(ids::IDC_RECV), m_loadedFile);
    }
    SetTimer(ids::kTimerTitle, 200);
    return true;
}

void CMainDlg::InitControls() {
    UpdateTitle();
    m_recvSplitter.Init(this, ids::IDC_RECV, ids::IDC_STATUS, 36, -1);
    m_statusSplitter.Init(this, ids::IDC_STATUS, ids::IDC_HEX_INPUT, -1, -1);
    m_inputSplitter.Init(this, ids::IDC_HEX_INPUT, ids::IDC_TEXT_INPUT, 14, 21);
    m_clientHeightOffset = ClientRect().bottom - m_recvSplitter.Position();
    LoadStoredSettings();

    SetupBoxColours();
    SetBoxNumber(Box(ids::IDC_DELAY), g_state.DelayTime);
    m_statusColours = DrawStatusColours();
    RefreshDialog();
    ShowPortList();
    m_portCount = g_serialPort.GetPortCount();
    SetupBoxFonts();

    m_portWatch = new CPortWatch(this);
    QObject::connect(m_portWatch, &CPortWatch::PortArrived, this,
                     [this](const QString& name) { OnPortArrival(name); });
    QObject::connect(m_portWatch, &CPortWatch::PortRemoved, this,
                     [this](const QString& name) { OnPortRemoval(name); });
}

void CMainDlg::SetupBoxColours() {
    CharFormat format;
    format.faces = MonospaceFaces();
    format.heightTwips = 190;
    const struct {
        int id;
        COLORREF text;
        COLORREF back;
    } boxes[] = {{ids::IDC_RECV, g_state.recv_txt, g_state.recv_back},
                 {ids::IDC_HEX_INPUT, g_state.hex_txt, g_state.hex_back},
                 {ids::IDC_TEXT_INPUT, g_state.ascii_txt, g_state.ascii_back}};
    for (const auto& b : boxes) {
        ITextBox& box = Box(b.id);
        format.textColour = b.text;
        box.SetSel(0, -1);
        box.SetCharFormat(format, FormatScope::Selection);
        box.SetSel(-1, -1);
        box.SetCharFormat(format, FormatScope::Default);
    }
    Box(ids::IDC_HEX_INPUT).SetBackground(g_state.hex_back);
    Box(ids::IDC_RECV).SetBackground(g_state.recv_back);
    Box(ids::IDC_TEXT_INPUT).SetBackground(g_state.ascii_back);
}

void CMainDlg::SetupBoxFonts() {
    CharFormat format;
    format.faces = MonospaceFaces();
    format.heightTwips = 190;
    Box(ids::IDC_RECV).SetCharFormat(format, FormatScope::Default);
    Box(ids::IDC_TEXT_INPUT).SetCharFormat(format, FormatScope::Default);
    format.bold = true;
    Box(ids::IDC_HEX_INPUT).SetCharFormat(format, FormatScope::Default);
    TextBox(ids::IDC_RECV)->SetLinkDetection(true);

    // Drops on the three boxes, link clicks in the receive box, and the delay box's text
    // changes as its update notification.
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
        CTextBox* box = TextBox(id);
        QObject::connect(box, &CTextBox::FilesDropped, this,
                         [this](const QStringList& paths) { OnFilesDropped(paths); });
        box->SetUndoLimit(-1);
    }
    // Paste, drop and input-method text obey the typing rules of the number boxes.
    for (int id : {ids::IDC_HEX_INPUT, ids::IDC_DELAY}) {
        TextBox(id)->SetInputFilter(
            [id](const QString& text) { return FilterInsertedText(id, text); });
    }
    QObject::connect(TextBox(ids::IDC_RECV), &CTextBox::LinkClicked, this,
                     [this](const QString& url, int, int) { OnLinkClicked(url); });
    QObject::connect(TextBox(ids::IDC_DELAY), &CTextBox::TextUpdated, this,
                     [this] { SendCommand(kNotifyUpdate, ids::IDC_DELAY); });
}

void CMainDlg::OnTimer(int id) {
    if (id == ids::kTimerTitle && g_state.PortOpen) {
        g_activityIndex = g_activityIndex < 3 ? g_activityIndex + 1 : 0;
        g_state.ActivityChar = kActivityChars[g_activityIndex];
    }
    UpdateTitle();
}

void CMainDlg::OnPaint() {
    // The boundary under the mouse is kept within its limits whenever the dialog repaints.
    PaneSplitter& splitter = m_overInputBand ? m_inputSplitter : m_recvSplitter;
    splitter.Refresh();
    splitter.Clamp();
    splitter.Apply();
}

void CMainDlg::UpdateTitle() {
    if (QThread::currentThread() != thread()) {
        // A worker's progress steps are coalesced: the UI thread shows the newest state once
        // per turn of its loop, and the worker never waits for it.
        if (!m_titlePending.exchange(true)) {
            QMetaObject::invokeMethod(
                this, [this] { ApplyTitle(); }, Qt::QueuedConnection);
        }
        return;
    }
    ApplyTitle();
}

void CMainDlg::ApplyTitle() {
    m_titlePending = false;
    const bool capsLock = Input().CapsLockOn();
    const QString title = ApplyTitleState(g_state, Box(ids::IDC_DELAY), capsLock);
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    SetStateIcon(g_state.PortOpen);
}

bool CMainDlg::WorkersIdle() const {
    return g_state.RecvEnded && g_state.AllSendersReady();
}

bool CMainDlg::WaitForWorkers(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!WorkersIdle()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        g_serialPort.CancelWaits();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void CMainDlg::CloseDialog(int id) {
    if (m_closing) {
        return;
    }
    m_closing = true;
    KillTimer(ids::kTimerTitle);
    // The workers use this object and its boxes: stop them and let them leave while
    // their calls into the UI thread are still served.
    StopWorkers();
    WaitForWorkers(15000);
    DestroyWindow();
    QCoreApplication::exit(id);
}

bool CMainDlg::OnCommand(int notifyCode, int id) {
    const RouteResult route = RouteCommand(id, notifyCode, m_portCount, DriveCount());
    if (!route.handled) {
        return false;
    }
    if (!route.run) {
        return true;
    }
    using enum CommandHandler;
    switch (*route.run) {
    case CloseDialog:
        this->CloseDialog(id);
        break;
    case ToggleTopMost:
        this->ToggleTopMost();
        break;
    case OpenClose:
        OnOpenClose();
        break;
    case ToggleRecvView:
        this->ToggleRecvView();
        break;
    case BaudRate:
    case DataBits:
    case StopBits:
    case Parity:
        OnPortSetting(id);
        break;
    case SelectPort:
        OnSelectPort(id);
        break;
    default:
        return DispatchSubsystemCommand(*route.run, notifyCode, id);
    }
    return true;
}

bool CMainDlg::DispatchSubsystemCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using enum CommandHandler;
    switch (handler) {
    case ClearBox:
        ClearBoxCommand();
        return true;
    case ClearAllBoxes:
        ClearAllBoxesCommand();
        return true;
    case ClearRecv:
        ClearRecvCommand();
        return true;
    case Copy:
        CopyOrCut(false);
        return true;
    case Cut:
        CopyOrCut(true);
        return true;
    case Paste:
        PasteCommand();
        return true;
    case SelectAll:
        SelectAllCommand();
        return true;
    case Colour:
        ColourCommand(id);
        return true;
    case ToggleDisableTerminalAll:
        ToggleOptionCommand(OptionFlag::DisableTerminalAll, true);
        return true;
    case ToggleCursorAuto2LastLine:
        ToggleOptionCommand(OptionFlag::CursorAuto2LastLine, true);
        return true;
    case ToggleAtCmdAddCr:
        ToggleOptionCommand(OptionFlag::ATCmdAddCR, true);
        return true;
    case ToggleAutoOpenPort1stSend:
        ToggleOptionCommand(OptionFlag::AutoOpenPort1stSend, false);
        return true;
    case ToggleDirectSendKeyEnable:
        ToggleOptionCommand(OptionFlag::DirectSendKeyEnable, true);
        return true;
    case ToggleDirectSendKeyShow:
        ToggleOptionCommand(OptionFlag::DirectSendKeyShow, true);
        return true;
    case ToggleSendReturnKeyCr:
        ToggleOptionCommand(OptionFlag::SendReturnKeyCR, true);
        return true;
    case ToggleSendReturnKeyLf:
        ToggleOptionCommand(OptionFlag::SendReturnKeyLF, true);
        return true;
    default:
        return DispatchSendCommand(handler, notifyCode, id);
    }
}
