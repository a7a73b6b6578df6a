// The dialog's two menus: the context menu of the edit boxes and the system menu, each
// rebuilt from the state at every opening and shown with the platform's menu view.
#include "app/CMainDlg.h"
#include "app/ContextMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/ArchiveSlots.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CMenuView.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/InputState.h"
#include "send/CSendController.h"
#include "serial/CSerialPort.h"
#include "utils/CUtilityController.h"
#include "utils/DriveList.h"

#include <QApplication>
#include <QIcon>

namespace {

constexpr int kSnippetSlots = 21;

QIcon MenuIcon(int bitmapId) {
    return QIcon(QStringLiteral(":/icons/%1.png").arg(bitmapId));
}

} // namespace

QPoint CMainDlg::KeyboardMenuPoint() const {
    const int id = IdOf(QApplication::focusWidget());
    CTextBox* box = id == ids::IDC_RECV || id == ids::IDC_TEXT_INPUT || id == ids::IDC_HEX_INPUT ||
                            id == ids::IDC_DELAY
                        ? TextBox(id)
                        : nullptr;
    if (!box) {
        return QPoint(-1, -1);
    }
    // At the caret while it is in view, else in the middle of the box.
    const QRect caret = box->cursorRect();
    const QPoint inView = box->viewport()->rect().contains(caret.bottomLeft())
                              ? caret.bottomLeft()
                              : box->viewport()->rect().center();
    return box->viewport()->mapToGlobal(inView);
}

void CMainDlg::OnContextMenu(QPoint screenPos) {
    // From the keyboard (no point): the focused box's menu, at its caret.
    if (screenPos == QPoint(-1, -1)) {
        screenPos = KeyboardMenuPoint();
    }
    ContextMenuInput in;
    // No point (no box had the focus for the menu key): no box, so no menu.
    if (screenPos != QPoint(-1, -1)) {
        const QPoint p = ScreenToClient(screenPos);
        in.ctrlId = ContextBoxAt(p.x(), p.y(), [this](int id) { return GetRect(id); });
    }
    if (ContextMenuKindFor(in.ctrlId, g_state) == ContextMenuKind::Full) {
        in.selection = Box(in.ctrlId).GetSel();
        for (int i = 0; i < g_serialPort.GetPortCount(); ++i) {
            in.ports.push_back(g_serialPort.GetFriendlyName(i));
        }
        in.selectedPort = g_serialPort.FindPort(g_state.SelectedPortFileName);
        in.drives = m_utilities->EnumerateDrives().Drives();
        in.fileLoaded = m_send->Loaded().loaded;
        in.loadedFileTitle = m_send->Loaded().title;
        for (int nn = 0; nn < kSnippetSlots; ++nn) {
            in.snippets.push_back(ReadArchiveSlot(g_mainKey, nn));
        }
        in.textWidth = [this](const QString& text) { return TextWidth(text); };
    }
    const std::optional<MenuTree> menu = BuildContextMenu(in, g_state);
    if (!menu) {
        return;
    }
    const QPoint at(CMenuView::ClampToScreens(screenPos.x(), screenPos.y()), screenPos.y());
    const int id = CMenuView::Track(*menu, at, this, MenuIcon);
    if (id != 0) {
        // As a posted command: it runs after the menu has gone, reading the modifiers and
        // buttons held as the item was chosen.
        PostCommand(kClicked, id);
    }
}

void CMainDlg::ShowSystemMenu(QPoint screenPos) {
    const MenuTree menu = BuildSystemMenu(m_utilities->EnumerateDrives().Drives(), isMaximized());
    const QPoint at(CMenuView::ClampToScreens(screenPos.x(), screenPos.y()), screenPos.y());
    const int code = CMenuView::Track(menu, at, this);
    if (code != 0) {
        QMetaObject::invokeMethod(
            this, [this, code] { SysCommand(static_cast<unsigned>(code)); }, Qt::QueuedConnection);
    }
}

void CMainDlg::SysCommand(unsigned code) {
    const bool middle = Input().IsButtonDown(InputButton::Middle);
    const bool alternate = middle || Input().IsKeyDown(InputKey::Ctrl);
    if (m_utilities->OnSystemCommand(code, alternate, middle)) {
        return; // an eject: the window's own handling does not follow
    }
    switch (code) {
    case syscmd::kMinimize:
        showMinimized();
        break;
    case syscmd::kMaximize:
        showMaximized();
        break;
    case syscmd::kRestore:
        showNormal();
        break;
    case syscmd::kClose:
        SendCommand(kClicked, ids::IDCANCEL);
        break;
    default:
        break;
    }
}
