#include "app/CMainDlg.h"

#include "app/InputGestures.h"
#include "app/MainDialogTemplate.h"
#include "app/PromptTexts.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/UiLanguage.h"
#include "core/UiThread.h"
#include "display/BoxNumber.h"
#include "display/CDisplayController.h"
#include "display/Fonts.h"
#include "persist/CPersistController.h"
#include "persist/SettingsTable.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "send/CSendController.h"
#include "send/WindowTitle.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "utils/CRuntimeRandom.h"
#include "utils/CUtilityController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QThread>

namespace {

// Advanced by the timer while the port is open; never reset, so the rotation continues
// where it stopped after a reopen.
int g_activityIndex = 0;
constexpr char16_t kActivityChars[] = u"-\\|/";

std::size_t OwnerIndex(CommandOwner owner) {
    return static_cast<std::size_t>(owner);
}

} // namespace

CMainDlg::CMainDlg(IPrompts& prompts)
    : CDialogFrame(MainDialogTemplate(),
                   [this](const ControlTemplate& control, QWidget* parent) {
                       return MakeBox(control, parent);
                   }),
      m_prompts(prompts),
      m_serial(std::make_unique<CSerialController>(*this, prompts, g_state, g_serialPort)),
      m_send(std::make_unique<CSendController>(*this, prompts, g_state, g_serialPort)),
      m_display(std::make_unique<CDisplayController>(*this, prompts, g_state)),
      m_persist(std::make_unique<CPersistController>(*this, prompts, g_state)),
      m_utilities(std::make_unique<CUtilityController>(*this, g_state)) {
    // The icons are compiled into this static library; naming the resource keeps the
    // linker from dropping it.
    Q_INIT_RESOURCE(nivra);
    m_commandTargets[OwnerIndex(CommandOwner::Frame)] = this;
    m_commandTargets[OwnerIndex(CommandOwner::Serial)] = m_serial.get();
    m_commandTargets[OwnerIndex(CommandOwner::Send)] = m_send.get();
    m_commandTargets[OwnerIndex(CommandOwner::Display)] = m_display.get();
    m_commandTargets[OwnerIndex(CommandOwner::Persist)] = m_persist.get();
    m_commandTargets[OwnerIndex(CommandOwner::Utilities)] = m_utilities.get();
    m_utilities->InitUtilities();
}

CMainDlg::~CMainDlg() = default;

QWidget* CMainDlg::MakeBox(const ControlTemplate& control, QWidget* parent) {
    TextBoxOptions options;
    options.singleLine = control.kind == ControlKind::RichEditSingleLine;
    options.rightAligned = control.rightAligned;
    options.readOnly = control.readOnly;
    options.verticalScrollBar = control.vScroll;
    options.acceptFileDrops = control.acceptFiles;
    // The status strip's two lines never wrap: a long port name would push the settings line
    // out of sight. What the edge cuts off is shown on hover.
    options.wrap = control.id != ids::IDC_STATUS;
    options.find = control.id != ids::IDC_STATUS;
    auto* box = new CTextBox(options, parent);
    // Rich edit boxes draw their text right at the border; the status strip needs that room
    // to show both of its lines.
    box->SetMargin(control.id == ids::IDC_STATUS ? 0 : 2);
    box->SetFindTexts(MainFindBarTexts());
    return box;
}

CTextBox* CMainDlg::TextBox(int controlId) const {
    return ids::IsTextBoxId(controlId) ? static_cast<CTextBox*>(Item(controlId)) : nullptr;
}

ITextBox& CMainDlg::Box(int controlId) {
    // The id set is fixed by the template; an unknown id is a programming error caught here.
    CTextBox* box = TextBox(controlId);
    Q_ASSERT(box);
    return *box;
}

void CMainDlg::OnOpenClose() {
    m_serial->OnOpenClose();
}

void CMainDlg::OnBoxEmptying(int controlId) {
    m_persist->StopTextLoad(controlId);
}

void CMainDlg::OnReceiveCleared() {
    m_serial->OnReceiveCleared();
    ClearPlot();
}

void CMainDlg::OnPortHangUp() {
    m_serial->OnPortHangUp();
}

bool CMainDlg::OnInitDialog() {
    CentreWindow();
    SetStateIcon(false);
    // The random generator seeds from the clock, as the status colours and test texts expect
    // a different draw per start.
    SeedRandom(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFF));
    InitControls();
    InitResize(MainResizeRules());
    m_send->RestoreStoredFile();
    SetTimer(ids::kTimerTitle, 200);
    SyncPlotPane();
    return true;
}

void CMainDlg::InitControls() {
    UpdateTitle();
    m_recvSplitter.Init(this, ids::IDC_RECV, ids::IDC_STATUS, 36, -1);
    m_statusSplitter.Init(this, ids::IDC_STATUS, ids::IDC_HEX_INPUT, -1, -1);
    m_inputSplitter.Init(this, ids::IDC_HEX_INPUT, ids::IDC_TEXT_INPUT, 14, 21);
    LoadedFile& stored = m_send->StoredFile();
    m_persist->LoadStoredSettings(stored.path, stored.title);
    // The stored language choice; the captions and the menus follow it from here on.
    const UiLanguage language = LanguageFor(m_startLanguage.value_or(g_state.Extended.Language));
    if (language != CurrentUiLanguage() && SetUiLanguage(language)) {
        OnLanguageChanged();
    }

    m_display->ApplyStoredColours();
    SetBoxNumber(Box(ids::IDC_DELAY), g_state.DelayTime);
    m_serial->SetStatusExtra([this] { return m_display->WatchWords().StatusText(); });
    m_serial->SetStatusHeld([this] { return TextBox(ids::IDC_STATUS)->UserHolds(); });
    m_serial->Init();
    SetupBoxFonts();
    m_display->WatchWords().LoadStored();
    m_send->LoadStoredHistory();
    m_serial->StartPortWatch();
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
    LabelBoxes();
    TextBox(ids::IDC_RECV)->SetShowsReceived(true);

    // Drops on the three boxes, link clicks in the receive box, and the delay box's text
    // changes as its update notification.
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
        CTextBox* box = TextBox(id);
        QObject::connect(box, &CTextBox::FilesDropped, this,
                         [this](const QStringList& paths) { m_send->OnFilesDropped(paths); });
        QObject::connect(box, &CTextBox::CopyRefused, this,
                         [this](qint64 characters) { m_display->ReportCopyRefused(characters); });
        box->SetUndoLimit(-1);
    }
    // Paste, drop and input-method text obey the typing rules of the number boxes.
    for (int id : {ids::IDC_HEX_INPUT, ids::IDC_DELAY}) {
        TextBox(id)->SetInputFilter(
            [id](const QString& text) { return FilterInsertedText(id, text); });
    }
    QObject::connect(TextBox(ids::IDC_RECV), &CTextBox::WatchCountsChanged, this,
                     [this] { m_serial->RefreshStatusCounts(); });
    QObject::connect(TextBox(ids::IDC_RECV), &CTextBox::LinkClicked, this,
                     [this](const QString& url, int, int) { m_persist->OnLinkClicked(url); });
    QObject::connect(TextBox(ids::IDC_DELAY), &CTextBox::TextUpdated, this,
                     [this] { SendCommand(kNotifyUpdate, ids::IDC_DELAY); });
}

void CMainDlg::OnTimer(int id) {
    if (id == ids::kTimerTitle && g_state.PortOpen) {
        g_activityIndex = g_activityIndex < 3 ? g_activityIndex + 1 : 0;
        g_state.ActivityChar = kActivityChars[g_activityIndex];
    }
    if (id == ids::kTimerTitle) {
        m_serial->OnTimerTick();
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

void CMainDlg::SetStateIcon(bool open) {
    if (m_iconShowsOpen == open && m_iconSet) {
        return;
    }
    m_iconSet = true;
    m_iconShowsOpen = open;
    setWindowIcon(
        QIcon(open ? QStringLiteral(":/icons/109.png") : QStringLiteral(":/icons/2.png")));
}

void CMainDlg::RefreshDialog() {
    RunOnThreadOf(*this, [this] {
        m_serial->RefreshStatusLine();
        Item(ids::IDC_STATUS)->setToolTip(Box(ids::IDC_STATUS).GetText().replace(u'\r', u'\n'));
        if (g_state.PortOpen) {
            SetDlgItemText(ids::IDC_OPEN, QString::fromUtf16(texts::kOpenButtonClose));
        } else {
            SetDlgItemText(ids::IDC_OPEN, QString::fromUtf16(texts::kOpenButtonOpen));
            g_state.ActivityChar = u' ';
            UpdateTitle();
        }
        SetDlgItemText(ids::IDC_VIEW_MODE,
                       QString::fromUtf16(g_state.RecvHexView ? texts::kViewModeNumber
                                                              : texts::kViewModeText));
        ApplySendControlStates();
        // Raising a window that does not stay on top would put it over the user's other
        // windows at every hot-plug or send end.
        if (g_state.TopMost) {
            BringWindowToTop();
        }
        CheckDlgButton(ids::IDC_TOPMOST, g_state.TopMost);
        SetTopMost(g_state.TopMost);
    });
}

void CMainDlg::ApplySendControlStates() {
    const bool hexBusy = g_state.HexSendBusy;
    const bool textBusy = g_state.TextSendBusy;
    const bool fileBusy = g_state.FileSendBusy;
    const bool selBusy = g_state.SelSendBusy;
    const bool openedForSend = g_state.PortOpenedForSend;
    SetDlgItemText(ids::IDC_SEND_HEX, QString::fromUtf16(hexBusy ? texts::kCancelSendCaption
                                                                 : texts::kSendHexCaption));
    SetDlgItemText(ids::IDC_SEND_TEXT, QString::fromUtf16(textBusy ? texts::kCancelSendCaption
                                                                   : texts::kSendTextCaption));
    EnableDlgItem(ids::IDC_HEX_INPUT, !hexBusy);
    EnableDlgItem(ids::IDC_TEXT_INPUT, !textBusy);
    EnableDlgItem(ids::IDC_SEND_HEX, !(textBusy || fileBusy || selBusy));
    EnableDlgItem(ids::IDC_SEND_TEXT, !(hexBusy || fileBusy || selBusy));
    EnableDlgItem(ids::IDC_OPEN, !(hexBusy || textBusy || fileBusy || selBusy) && !openedForSend);
    EnableDlgItem(ids::IDC_CLEAR, !(openedForSend || hexBusy || textBusy));
    for (int id : {ids::IDC_HEX_INPUT, ids::IDC_RECV, ids::IDC_TEXT_INPUT}) {
        TextBox(id)->SetAcceptFileDrops(!fileBusy);
    }
}

void CMainDlg::ToggleTopMost() {
    g_state.TopMost = !g_state.TopMost;
    SaveSetting(SaveItem::TopMost, g_state, QString(), QString());
    RefreshDialog();
    setFocus();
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

void CMainDlg::CloseDialog() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    KillTimer(ids::kTimerTitle);
    // A text load ends with the window; what the receive thread kept for after it is shown.
    m_persist->StopTextLoad(0);
    // The workers use this object and its boxes: stop them and let them leave while
    // their calls into the UI thread are still served.
    m_serial->StopWorkers();
    WaitForWorkers(15000);
    // The port goes back at once, whatever a log still writes.
    m_serial->ReleasePort();
    DestroyWindow();
    QCoreApplication::exit(kExitCodeClosed);
}

bool CMainDlg::OnCommand(int notifyCode, int id) {
    const RouteResult route =
        RouteCommand(id, notifyCode, m_serial->PortCount(), m_utilities->DriveCount());
    if (route.handled && route.run) {
        m_commandTargets[OwnerIndex(route.owner)]->RunCommand(*route.run, notifyCode, id);
    }
    if (id == ids::kExtPlot || (id >= ids::kExtPlotWindow && id <= ids::kExtPlotBelow)) {
        SyncPlotPane();
    }
    return route.handled;
}

void CMainDlg::RunCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    (void)id;
    switch (handler) {
    case CommandHandler::CloseDialog:
        CloseDialog();
        return;
    case CommandHandler::ToggleTopMost:
        ToggleTopMost();
        return;
    default:
        return;
    }
}
