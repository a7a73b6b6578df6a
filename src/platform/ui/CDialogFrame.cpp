/*
 * Builds a top-level window from a dialog template and turns toolkit signals and events into
 * virtual calls that a derived dialog overrides. Create must run first: it sets the font that
 * fixes the base units, makes the controls, installs an application-wide event filter and then
 * calls OnInitDialog. Input passes through eventFilter, which drops repeated copies, offers the
 * event to PreTranslate and then handles the cursor and the context menu. Button clicks and the
 * close box meet in SendCommand and so in OnCommand. After InitResize, each resize places the
 * anchored controls, then the grip, then calls OnSize. DestroyWindow sets m_destroyed, which turns
 * the filter off and lets the window close.
 */
#include "platform/ui/CDialogFrame.h"
#include "platform/ui/CFindBar.h"

#include "platform/ui/InputState.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {

// An auto radio button: a click always checks it (the command handler then sets the state
// it wants), and a double-click reports itself instead of acting as a second press.
class CAutoRadioButton final : public QRadioButton {
public:
    CAutoRadioButton(const QString& text, QWidget* parent, std::function<void()> onDoubleClick)
        : QRadioButton(text, parent), m_onDoubleClick(std::move(onDoubleClick)) {
        // In an exclusive group the toolkit unchecks the siblings itself and refuses to uncheck
        // the checked button, so CheckDlgButton(id, false) would have no effect on it.
        setAutoExclusive(false);
    }

protected:
    // The toolkit calls this on each click before it emits clicked. Checking instead of toggling
    // means a second click leaves the button checked, and the command is still sent.
    void nextCheckState() override { setChecked(true); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The toolkit sends press, double-click, release for the second click; the press
        // armed the button, and that release must not count as another click.
        if (event->button() == Qt::LeftButton && m_onDoubleClick) {
            event->accept();
            // Clearing the down state makes the coming release find no pressed button, so
            // kDoubleClicked is not followed by another kClicked.
            setDown(false);
            m_onDoubleClick();
            return;
        }
        QRadioButton::mouseDoubleClickEvent(event);
    }

private:
    std::function<void()> m_onDoubleClick;
};

QWidget* MakeDefaultTextBox(const ControlTemplate& control, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(control.readOnly);
    box->setVerticalScrollBarPolicy(control.vScroll ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    // A single-line box neither wraps nor shows a horizontal bar; longer text scrolls with the
    // caret.
    if (control.kind == ControlKind::RichEditSingleLine) {
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (!control.border && control.kind == ControlKind::RichEditSingleLine) {
        box->setFrameShape(QFrame::NoFrame);
    }
    return box;
}

// The property may sit on any ancestor, so marking a container covers every widget inside it. The
// walk starts at w itself, and a null w gives false.
bool KeepsOwnInput(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->property(CFindBar::kOwnKeysProperty).toBool()) {
            return true;
        }
    }
    return false;
}

// Events of other types, such as paint or focus, leave eventFilter right after this test and never
// reach PreTranslate.
bool IsFilteredInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// Right and bottom lie one past the last pixel: x 10 with width 5 gives right 15, where
// QRect::right() would give 14.
Rect ToRect(const QRect& r) {
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QRect ToQRect(const Rect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

} // namespace

// What identifies one input event while the toolkit hands it (or a translated copy) on to
// parent widgets, so that the filter offers it only once.
// A grip thinner than this could not be taken with the mouse.
constexpr int kMinGripHeight = 3;

// The last input event taken as new, with the widget that had it. The receiver is a QPointer, so
// it turns null when that widget is deleted, and the next event then counts as new. The event
// pointer is only compared, never dereferenced, because the event object may be gone by then.
struct CDialogFrame::SeenInput {
    bool valid = false;
    QPointer<QWidget> receiver;
    const QEvent* event = nullptr; // key events travel as the same object
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    int key = 0;
    int modifiers = 0;
    QString text;
    QPointF globalPos;
    int buttons = 0;
    int button = 0;
    QPoint angle;

    void Take(QWidget* target, const QEvent* e) {
        valid = true;
        receiver = target;
        event = e;
        type = e->type();
        // Every field is reset first, so that a key left from an earlier key event cannot spoil
        // the comparison of two mouse events. Input-method events are not QInputEvents and keep
        // these defaults.
        timestamp = 0;
        key = 0;
        modifiers = 0;
        text.clear();
        globalPos = {};
        buttons = 0;
        button = 0;
        angle = {};
        if (const auto* input = dynamic_cast<const QInputEvent*>(e)) {
            timestamp = input->timestamp();
            modifiers = static_cast<int>(input->modifiers());
        }
        if (const auto* k = dynamic_cast<const QKeyEvent*>(e)) {
            key = k->key();
            text = k->text();
        } else if (const auto* m = dynamic_cast<const QMouseEvent*>(e)) {
            globalPos = m->globalPosition();
            buttons = static_cast<int>(m->buttons());
            button = static_cast<int>(m->button());
        } else if (const auto* w = dynamic_cast<const QWheelEvent*>(e)) {
            globalPos = w->globalPosition();
            buttons = static_cast<int>(w->buttons());
            angle = w->angleDelta();
        }
    }

    // Reads the event into a second record and compares the values, since mouse and wheel events
    // reach a parent as new objects with translated local positions. The receiver is left out
    // here; IsPropagatedCopy judges it.
    bool Matches(const QEvent* e) const {
        SeenInput other;
        other.Take(nullptr, e);
        if (!valid || other.type != type || other.timestamp != timestamp ||
            other.modifiers != modifiers || other.key != key || other.text != text ||
            other.globalPos != globalPos || other.buttons != buttons || other.button != button ||
            other.angle != angle) {
            return false;
        }
        // Two separate key events can carry equal values, and input-method events have no recorded
        // values beyond their type, so for these the object itself must be the same.
        const bool isKey =
            type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
        return !isKey || e == event;
    }
};

// Keeps a reference to the template, not a copy, so the template must outlive the dialog. No
// control exists until Create runs.
CDialogFrame::CDialogFrame(const DialogTemplate& dialogTemplate, ControlFactory factory,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_template(dialogTemplate), m_factory(std::move(factory)),
      m_seen(std::make_unique<SeenInput>()) {}

CDialogFrame::~CDialogFrame() {
    // DestroyWindow clears the flag when it has already removed the filter. The override cursor
    // belongs to the whole application, so it must be given back here or it would outlast the
    // dialog.
    if (m_filterInstalled && qApp) {
        qApp->removeEventFilter(this);
    }
    ApplySizeCursor(false);
}

bool CDialogFrame::Create() {
    if (!m_controls.empty()) {
        return false;
    }
    // CustomizeWindowHint turns off the default title-bar hints, so the window gets just those
    // that the template's styles add below.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (m_template.styles & dlgstyle::kCaption) {
        flags |= Qt::WindowTitleHint;
    }
    if (m_template.styles & dlgstyle::kSysMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (m_template.styles & dlgstyle::kMinimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (m_template.styles & dlgstyle::kMaximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    // Setting the flags afresh would lose a SetTopMost(true) made before Create, so that one bit
    // is carried over.
    setWindowFlags(flags | (windowFlags() & Qt::WindowStaysOnTopHint));

    // Families tried in order; the first installed one sets the base units.
    QFont dialogFont;
    dialogFont.setFamilies({QString::fromUtf16(m_template.fontFace), QStringLiteral("Tahoma"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    dialogFont.setPointSize(m_template.fontPoints > 0 ? m_template.fontPoints : 8);
    setFont(dialogFont);
    const QFontMetrics metrics(font());
    // The base units must be set before the first MapDialogRect call below, as they scale both the
    // client size and every control's rectangle.
    m_baseUnits.x = AverageCharWidth(metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
    m_baseUnits.y = metrics.height();

    setWindowTitle(QString::fromUtf16(m_template.caption));
    const Rect client = MapDialogRect({0, 0, m_template.width, m_template.height});
    resize(client.Width(), client.Height());

    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* w = MakeControl(control);
        // One failed control undoes the whole set. Clearing the list also matters: its pointers
        // would dangle, and Create refuses to run while the list is not empty.
        if (!w) {
            for (auto& [id, made] : m_controls) {
                delete made;
            }
            m_controls.clear();
            return false;
        }
        w->setObjectName(QStringLiteral("ctrl%1").arg(control.id));
        w->setGeometry(ToQRect(MapDialogRect(control.DluRect())));
        // Without a tab stop a control can still take the focus by a click, but the Tab key passes
        // it by.
        w->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (control.tabStop) {
            if (previousTabStop) {
                QWidget::setTabOrder(previousTabStop, w);
            }
            previousTabStop = w;
        }
        m_controls.emplace_back(control.id, w);
    }
    // Hover over the boundaries between boxes needs moves without a button held.
    setMouseTracking(true);
    // Covers nested widgets too, such as the viewport of a text box, but only those that exist
    // now. A widget made later must turn tracking on itself, as InitResize does for the grip.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
    }
    // Installed on the application, because a filter on the dialog alone would not see events sent
    // to its children. It is in place before OnInitDialog, so DestroyWindow can remove it if that
    // fails.
    qApp->installEventFilter(this);
    m_filterInstalled = true;
    if (!OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    return true;
}

// Connects each button so that its signals arrive as SendCommand with the control's id. A null
// result, from the factory or for a kind not listed, makes Create fail.
QWidget* CDialogFrame::MakeControl(const ControlTemplate& control) {
    const QString caption = QString::fromUtf16(control.caption);
    const int id = control.id;
    switch (control.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(kClicked, id); });
        return button;
    }
    case ControlKind::AutoRadioButton: {
        auto* radio =
            new CAutoRadioButton(caption, this, [this, id] { SendCommand(kDoubleClicked, id); });
        connect(radio, &QRadioButton::clicked, this, [this, id] { SendCommand(kClicked, id); });
        return radio;
    }
    case ControlKind::RichEditSingleLine:
    case ControlKind::RichEditMultiLine: {
        QWidget* box = m_factory ? m_factory(control, this) : MakeDefaultTextBox(control, this);
        // Create sets geometry in client coordinates and ControlAt compares against them, so the
        // box must be a direct child of the dialog even if the factory chose another parent.
        if (box && box->parentWidget() != this) {
            box->setParent(this);
        }
        return box;
    }
    }
    return nullptr;
}

QWidget* CDialogFrame::Item(int id) const {
    for (const auto& [controlId, w] : m_controls) {
        if (controlId == id) {
            return w;
        }
    }
    return nullptr;
}

// Climbs from the object towards the dialog, so the viewport inside a text box yields the id of
// the box. The dialog itself, an object outside it and null all yield 0.
int CDialogFrame::IdOf(const QObject* object) const {
    for (const QObject* o = object; o && o != this; o = o->parent()) {
        for (const auto& [controlId, w] : m_controls) {
            if (w == o) {
                return controlId;
            }
        }
    }
    return 0;
}

int CDialogFrame::ControlAt(QPoint clientPos) const {
    for (const auto& [controlId, w] : m_controls) {
        if (w->isVisible() && w->isEnabled() && w->geometry().contains(clientPos)) {
            return controlId;
        }
    }
    return 0;
}

int CDialogFrame::TextWidth(const QString& text) const {
    return QFontMetrics(QApplication::font()).horizontalAdvance(text);
}

// An unknown id gives a default Rect, which the caller cannot tell from a real rectangle of the
// same values; use Item to test whether the control exists.
Rect CDialogFrame::GetRect(int id) {
    QWidget* w = Item(id);
    return w ? ToRect(w->geometry()) : Rect{};
}

void CDialogFrame::MoveRect(int id, const Rect& rect) {
    QWidget* w = Item(id);
    // An unchanged place needs no repaint: repainting a child repaints the dialog under it,
    // and the dialog's paint handler places its panes again, so it would never rest.
    if (w && w->geometry() != ToQRect(rect)) {
        w->setGeometry(ToQRect(rect));
        w->update();
    }
}

void CDialogFrame::InitResize(std::span<const ResizeRule> rules) {
    m_anchored.clear();
    for (const ResizeRule& rule : rules) {
        // Rules for unknown ids are dropped here, which is why resizeEvent can use the result of
        // Item without a null check.
        if (Item(rule.id)) {
            m_anchored.push_back({rule.id, rule.flags, GetRect(rule.id)});
        }
    }
    m_startClient = size();
    // A second call replaces the anchors and the start size but keeps the one grip.
    if (!m_grip) {
        m_grip = new QSizeGrip(this);
        m_grip->setObjectName(QStringLiteral("sizeGrip"));
        m_grip->setMouseTracking(true);
    }
    PlaceSizeGrip();
    m_grip->show();
    m_grip->raise();
    setMinimumSize(size());
    // Until this is set resizeEvent leaves the controls alone, so the resize in Create moves
    // nothing.
    m_resizeInstalled = true;
}

void CDialogFrame::PlaceSizeGrip() {
    if (m_grip) {
        // The grip keeps to the corner's free margin: a control reaching into the corner
        // (the delay box) stays whole and clickable, the grip a thinner strip below it.
        QSize size = m_grip->sizeHint();
        QRect grip(width() - size.width(), height() - size.height(), size.width(), size.height());
        int lowestBottom = -1;
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Tests isHidden rather than isVisible because before the dialog is shown its children
            // are not yet visible, though they will be and must count.
            if (child != m_grip && !child->isHidden() && child->geometry().intersects(grip)) {
                lowestBottom = std::max(lowestBottom, child->geometry().bottom());
            }
        }
        if (lowestBottom >= 0) {
            // With a height of 300 and a control whose last row is 290, the free rows are 291 to
            // 299, and 300 - 1 - 290 gives 9. A control reaching the bottom edge would give 0, so
            // the minimum applies.
            size.setHeight(std::max(kMinGripHeight, height() - 1 - lowestBottom));
        }
        m_grip->resize(size);
        m_grip->move(width() - m_grip->width(), height() - m_grip->height());
    }
}

void CDialogFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_resizeInstalled) {
        return;
    }
    // Growth is measured from the size stored by InitResize, not from the previous resize: a start
    // of 400x300 and a present 460x320 give 60 and 20 whatever sizes lay between, so no error adds
    // up.
    const int growX = width() - m_startClient.width();
    const int growY = height() - m_startClient.height();
    for (const Anchored& a : m_anchored) {
        QWidget* w = Item(a.id);
        const Rect placed = ApplyResizeRule(a.flags, a.start, GetRect(a.id), growX, growY);
        w->setGeometry(ToQRect(placed));
        if (a.flags & resize::kRepaint) {
            w->update();
        }
    }
    // Comes after the loop because the grip's height depends on where the controls now end; OnSize
    // then sees the final layout.
    PlaceSizeGrip();
    OnSize();
}

void CDialogFrame::CentreWindow() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) {
        return;
    }
    const Rect work = ToRect(s->availableGeometry());
    // The frame geometry includes the title bar and borders, and move() also places the frame, so
    // the two agree.
    const Rect outer = ToRect(frameGeometry());
    const Rect centred = CentreInWorkArea(outer, work);
    move(centred.left, centred.top);
}

void CDialogFrame::SetTopMost(bool on) {
    if (IsTopMost() == on) {
        return;
    }
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* handle = windowHandle()) {
        // Changed in place: recreating the native window would hide it and lose its place.
        overrideWindowFlags(flags);
        // overrideWindowFlags changes only the widget's own record, so the native window has to be
        // told separately. Without a native window there is nothing to preserve and setWindowFlags
        // will do.
        handle->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

bool CDialogFrame::IsTopMost() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void CDialogFrame::BringWindowToTop() {
    if (isVisible()) {
        raise();
    }
}

bool CDialogFrame::SetTimer(int id, int ms) {
    if (ms < 0) {
        return false;
    }
    // The lookup inserts an empty entry for a new id, so a negative ms is turned away before it;
    // otherwise HasTimer would report a timer that never started. A known id reuses its timer with
    // the new interval.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(ms);
    return true;
}

bool CDialogFrame::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return false;
    }
    it->second->stop();
    // KillTimer may be called from OnTimer while this very timer is emitting, so it is deleted
    // later from the event loop. The stop before it prevents a further tick in the meantime.
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

bool CDialogFrame::HasTimer(int id) const {
    return m_timers.count(id) != 0;
}

bool CDialogFrame::CheckDlgButton(int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    if (!button) {
        return false;
    }
    // A push button is not checkable by default and would ignore setChecked. Setting the state
    // from code does not emit clicked, so no command is sent.
    button->setCheckable(true);
    button->setChecked(checked);
    return true;
}

bool CDialogFrame::IsDlgButtonChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    return button && button->isChecked();
}

bool CDialogFrame::SetDlgItemText(int id, const QString& text) {
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    if (!button) {
        return false;
    }
    button->setText(text);
    return true;
}

// Works on every control, text boxes included, while the three functions above need a button.
bool CDialogFrame::EnableDlgItem(int id, bool enabled) {
    QWidget* w = Item(id);
    if (!w) {
        return false;
    }
    w->setEnabled(enabled);
    return true;
}

bool CDialogFrame::SendCommand(int notifyCode, int id) {
    return OnCommand(notifyCode, id);
}

// The dialog is the context object of the queued call, so the call is dropped if the dialog is
// deleted first.
void CDialogFrame::PostCommand(int notifyCode, int id) {
    QMetaObject::invokeMethod(
        this, [this, notifyCode, id] { SendCommand(notifyCode, id); }, Qt::QueuedConnection);
}

void CDialogFrame::DestroyWindow() {
    if (m_destroyed) {
        return;
    }
    // Set before close(), because closeEvent refuses to close and sends kCloseCommand while this
    // is false. It also makes a repeated call return at once.
    m_destroyed = true;
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    for (auto& [id, timer] : m_timers) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.clear();
    ApplySizeCursor(false);
    // Must come before close(), or closing the last window could end the application's event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    close();
}

bool CDialogFrame::OnCommand(int, int) {
    return false;
}

bool CDialogFrame::PreTranslate(QObject*, QEvent*) {
    return false;
}

void CDialogFrame::OnTimer(int) {}

void CDialogFrame::OnContextMenu(QPoint) {}

// The filter sees every object in the application. Native window objects are not widgets and are
// rejected first, which also makes the cast valid; a menu or another dialog is its own window and
// fails the second test.
bool CDialogFrame::IsOwnTarget(QObject* watched) const {
    if (!watched->isWidgetType()) {
        return false;
    }
    auto* w = static_cast<QWidget*>(watched);
    return w->window() == this;
}

bool CDialogFrame::IsPropagatedCopy(QWidget* target, const QEvent* event) {
    // The same event travelling on: to the parents of the widget that had it, or from a
    // scroll area's viewport to its scroll bar. A new event starts at the widget under the
    // cursor or with the focus, never at an ancestor of where the last one went, so no reset
    // by the event loop is needed (a nested loop run during the event must not make its
    // later copies look new).
    if (m_seen->Matches(event) && m_seen->receiver && m_seen->receiver != target &&
        (target->isAncestorOf(m_seen->receiver) || IsScrollBarOfAncestor(target))) {
        if (target->isAncestorOf(m_seen->receiver)) {
            // The receiver climbs along with the event, so the next parent is compared with the
            // latest stop. A scroll bar is no ancestor of the receiver and leaves it unchanged, so
            // later copies to the parents are still recognised.
            m_seen->receiver = target;
        }
        return true;
    }
    // A matching event for the same widget also ends here and counts as new, as two equal wheel
    // steps would.
    m_seen->Take(target, event);
    return false;
}

// Looks for the nearest scroll area around the bar and asks whether it also holds the last
// receiver. A bar belonging to some other area gives false, so its event counts as new.
bool CDialogFrame::IsScrollBarOfAncestor(QWidget* target) const {
    if (!qobject_cast<QScrollBar*>(target)) {
        return false;
    }
    for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(w)) {
            return w->isAncestorOf(m_seen->receiver);
        }
    }
    return false;
}

bool CDialogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (m_destroyed || !IsOwnTarget(watched)) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        // Menus open on the right-button release (below) or on the menu key, never on the
        // press and never as a control's own menu.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            OnContextMenu(QPoint(-1, -1));
        }
        event->accept();
        return true;
    }
    if (!IsFilteredInput(type)) {
        return false;
    }
    auto* target = static_cast<QWidget*>(watched);
    // A copy goes on to its widget untouched, since PreTranslate has already had its say on the
    // first one.
    if (IsPropagatedCopy(target, event)) {
        return false;
    }
    // Runs before the two early returns below, so that it also gets the keys a find bar keeps and
    // those PreTranslate swallows.
    TrackKeyEvent(event);
    if (KeepsOwnInput(target)) {
        return false; // a find bar: its keys and clicks are its own
    }
    if (PreTranslate(watched, event)) {
        event->accept();
        return true;
    }
    if (type == QEvent::MouseMove) {
        ApplySizeCursor(OnSetCursor());
    } else if (type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Queued so that the control under the cursor gets its button release before a menu opens
        // and starts its own event loop.
        QMetaObject::invokeMethod(
            this, [this, at] { OnContextMenu(at); }, Qt::QueuedConnection);
    }
    return false;
}

void CDialogFrame::ApplySizeCursor(bool on) {
    // Override cursors form a stack, so each set needs exactly one restore. Acting only on a
    // change keeps them paired however many mouse moves repeat the same answer.
    if (on == m_sizeCursor) {
        return;
    }
    m_sizeCursor = on;
    if (on) {
        QGuiApplication::setOverrideCursor(Qt::SizeVerCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void CDialogFrame::leaveEvent(QEvent* event) {
    // The override applies to the whole application, so it would stay on over other windows once
    // the pointer has left the dialog.
    ApplySizeCursor(false);
    QWidget::leaveEvent(event);
}

void CDialogFrame::closeEvent(QCloseEvent* event) {
    if (m_destroyed) {
        event->accept();
        return;
    }
    // The close box only asks: the window stays open, and the OnCommand handler decides what the
    // request leads to.
    event->ignore();
    SendCommand(kClicked, kCloseCommand);
}

void CDialogFrame::paintEvent(QPaintEvent* event) {
    OnPaint();
    QWidget::paintEvent(event);
}
