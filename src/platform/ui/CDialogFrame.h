#pragma once

#include "platform/model/DialogTemplate.h"
#include "platform/model/PaneSplitter.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QSizeGrip;
class QTimer;

// Makes the widget for a text-box control of the template (the caller's rich text box).
// Returns nullptr on failure, which fails CDialogFrame::Create.
using ControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

// A modeless top-level dialog built from a template: controls at the template's positions
// (dialog units converted with the font's base units), tab order in template order,
// commands by numeric id, a message filter that sees input before the focused control,
// resizing by anchor rules with a size grip and a minimum size, numbered timers.
// UI thread only. The window is never closed by the toolkit on its own: the close box
// produces command 2 through OnCommand, and Esc does nothing.
class CDialogFrame : public QWidget, public IRectAccess {
    Q_OBJECT

public:
    // Notification codes handed to OnCommand.
    static constexpr int kClicked = 0;
    static constexpr int kDoubleClicked = 5;
    static constexpr int kCloseCommand = 2;

    // Without a factory, text boxes are plain QPlainTextEdit widgets.
    explicit CDialogFrame(const DialogTemplate& dialogTemplate, ControlFactory factory = {},
                          QWidget* parent = nullptr);
    ~CDialogFrame() override;

    // Sets font, caption and client size, makes the controls in template order and runs
    // OnInitDialog. False (nothing shown) when a control could not be made or when
    // OnInitDialog returned false.
    bool Create();

    // The control with this id; nullptr for an unknown id or before Create.
    QWidget* Item(int id) const;
    // The id of the control that holds `object` (itself or any widget inside it); 0 none.
    int IdOf(const QObject* object) const;
    // The first control in template order under a client point that is visible and
    // enabled; 0 none.
    int ControlAt(QPoint clientPos) const;
    const DialogTemplate& Template() const { return m_template; }

    BaseUnits DialogBaseUnits() const { return m_baseUnits; }
    Rect MapDialogRect(const Rect& dlu) const { return DluToPixels(dlu, m_baseUnits); }
    Rect ClientRect() const { return {0, 0, width(), height()}; }
    QPoint ScreenToClient(QPoint screen) const { return mapFromGlobal(screen); }
    // Width in pixels of a text drawn in the application's default font (what a plain
    // device context of the window measures with), for fitting menu texts.
    int TextWidth(const QString& text) const;

    // Control rectangles in client coordinates.
    Rect GetRect(int id) override;
    void MoveRect(int id, const Rect& rect) override;

    // Remembers every ruled control's present rectangle and the client size, adds the
    // size grip and makes the present size the minimum. From then on every size change
    // places the ruled controls from those rectangles and the growth of the client area.
    void InitResize(std::span<const ResizeRule> rules);

    // Centres the window in the available area of its screen (primary when not yet on one),
    // kept inside that area; size, stacking and activation unchanged.
    void CentreWindow();
    // Stay-above-others on or off, keeping position, size and visibility.
    void SetTopMost(bool on);
    bool IsTopMost() const;
    void BringWindowToTop();

    // Starts or restarts timer `id`; OnTimer(id) runs every `ms` milliseconds. False for
    // ms < 0.
    bool SetTimer(int id, int ms);
    // False when no such timer runs.
    bool KillTimer(int id);
    bool HasTimer(int id) const;

    // Buttons: check state and caption. False for an unknown id or a non-button.
    bool CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    bool SetDlgItemText(int id, const QString& text);
    bool EnableDlgItem(int id, bool enabled);

    // Runs OnCommand now, as a sent command; returns its handled result.
    bool SendCommand(int notifyCode, int id);
    // Runs OnCommand from the event loop, as a posted command (a chosen menu item).
    void PostCommand(int notifyCode, int id);

    // Hides the window for good: filter and timers removed, closing allowed, and the
    // application does not quit by itself; the caller ends the loop with the exit code.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

protected:
    // After the controls exist; false fails Create.
    virtual bool OnInitDialog() { return true; }
    // A button click (code 0), a radio double-click (code 5) or command 2 from the close box.
    // Returns whether the command was handled.
    virtual bool OnCommand(int notifyCode, int id);
    // Sees key presses and releases (with their text), input-method text, wheel turns and
    // mouse presses, releases, double-clicks and moves aimed at the dialog or any widget
    // inside it, before that widget. True swallows the event. Each input event is offered
    // once, though the toolkit may hand it on to parent widgets.
    virtual bool PreTranslate(QObject* target, QEvent* event);
    virtual void OnTimer(int id);
    // A right-button release that the filter let through, or the menu key (point -1, -1).
    virtual void OnContextMenu(QPoint screenPos);
    // After each mouse move the filter let through: true shows the north-south sizing
    // cursor over the whole dialog, false the controls' own cursors.
    virtual bool OnSetCursor() { return false; }
    // When the dialog's own surface is painted.
    virtual void OnPaint() {}
    // After a size change placed the controls.
    virtual void OnSize() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Anchored {
        int id;
        unsigned flags;
        Rect start;
    };
    struct SeenInput;

    QWidget* MakeControl(const ControlTemplate& control);
    bool IsOwnTarget(QObject* watched) const;
    bool IsPropagatedCopy(QWidget* target, const QEvent* event);
    bool IsScrollBarOfAncestor(QWidget* target) const;
    void ApplySizeCursor(bool on);
    void PlaceSizeGrip();

    const DialogTemplate& m_template;
    ControlFactory m_factory;
    BaseUnits m_baseUnits;
    std::vector<std::pair<int, QWidget*>> m_controls; // template order
    std::map<int, QTimer*> m_timers;
    std::vector<Anchored> m_anchored;
    QSize m_startClient;
    bool m_resizeInstalled = false;
    QSizeGrip* m_grip = nullptr;
    bool m_filterInstalled = false;
    bool m_destroyed = false;
    bool m_sizeCursor = false;
    std::unique_ptr<SeenInput> m_seen;
};
