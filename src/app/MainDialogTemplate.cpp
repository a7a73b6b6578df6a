/*
 * Lays out the main dialog as constant tables. Small constexpr helpers each fill one
 * ControlTemplate, kMainControls collects the results, and MainDialogTemplate joins that array to
 * the caption, size, font and window style. kMainRules is a second table that names the same
 * controls by id, in a different order, so a control added to the first needs its own row in the
 * second to follow a size change.
 */
#include "app/MainDialogTemplate.h"

#include "core/ControlIds.h"
#include "res/Texts.h"

#include <array>

namespace {

using ids::IDC_CLEAR;
using ids::IDC_DELAY;
using ids::IDC_HEX_INPUT;
using ids::IDC_OPEN;
using ids::IDC_RECV;
using ids::IDC_SEND_HEX;
using ids::IDC_SEND_TEXT;
using ids::IDC_STATUS;
using ids::IDC_TEXT_INPUT;
using ids::IDC_TOPMOST;
using ids::IDC_VIEW_MODE;

// The captions are the Chinese source texts; the frame shows them in the interface language
// (texts::InLanguage).
constexpr ControlTemplate Button(int id, const char16_t* caption, int x, int y, int w, int h) {
    ControlTemplate c;
    c.id = id;
    c.kind = ControlKind::PushButton;
    c.caption = caption;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.tabStop = true;
    return c;
}

// The common base of the receive, hex, text and status boxes; a flag changed here changes all
// four, except those StatusBox sets again.
constexpr ControlTemplate MultiLineBox(int id, int x, int y, int w, int h) {
    ControlTemplate c;
    c.id = id;
    c.kind = ControlKind::RichEditMultiLine;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.tabStop = true;
    c.vScroll = true;
    c.acceptFiles = true;
    c.wantReturn = true;
    return c;
}

// Placed by hand against its neighbour: 138 + 10 = 148 is exactly the top of DelayBox, so a taller
// radio button would overlap it.
constexpr ControlTemplate TopMostRadio() {
    ControlTemplate c;
    c.id = IDC_TOPMOST;
    c.kind = ControlKind::AutoRadioButton;
    c.caption = texts::kCaptionTopMost.Source();
    c.x = 196;
    c.y = 138;
    c.width = 37;
    c.height = 10;
    return c;
}

constexpr ControlTemplate DelayBox() {
    ControlTemplate c;
    c.id = IDC_DELAY;
    c.kind = ControlKind::RichEditSingleLine;
    c.x = 195;
    c.y = 148;
    c.width = 41;
    c.height = 12;
    c.tabStop = true;
    c.border = true;
    c.rightAligned = true;
    return c;
}

constexpr ControlTemplate StatusBox() {
    ControlTemplate c = MultiLineBox(IDC_STATUS, 0, 72, 237, 20);
    // These must come after the MultiLineBox call, which has just set tabStop and acceptFiles to
    // true. The scroll bar and wantReturn stay as set there.
    c.tabStop = false;
    c.readOnly = true;
    c.acceptFiles = false;
    return c;
}

// The order here is the template order, not the order on screen: the view button comes last but
// sits between its neighbours. The three small buttons touch without a gap, Clear at 196 to 209,
// view at 209 to 222 and Open at 222 to 235, so widening one means moving the others.
constexpr std::array kMainControls{
    Button(IDC_SEND_HEX, texts::kCaptionSendHex.Source(), 196, 92, 41, 14),
    Button(IDC_SEND_TEXT, texts::kCaptionSendText.Source(), 196, 107, 41, 14),
    Button(IDC_CLEAR, texts::kCaptionClear.Source(), 196, 122, 13, 14),
    Button(IDC_OPEN, texts::kCaptionOpen.Source(), 222, 122, 13, 14),
    TopMostRadio(),
    DelayBox(),
    StatusBox(),
    MultiLineBox(IDC_RECV, 0, 0, 237, 71),
    MultiLineBox(IDC_HEX_INPUT, 0, 94, 192, 24),
    MultiLineBox(IDC_TEXT_INPUT, 0, 120, 192, 47),
    Button(IDC_VIEW_MODE, texts::kCaptionViewMode.Source(), 209, 122, 13, 14),
};

// The receive box alone has kSizeY. The controls below it have kMoveY instead, so they keep their
// height.
constexpr unsigned kGrowRepaint = resize::kSizeX | resize::kSizeY | resize::kRepaint;
constexpr unsigned kWidenDown = resize::kSizeX | resize::kMoveY | resize::kRepaint;
constexpr unsigned kCorner = resize::kMoveX | resize::kMoveY;

constexpr std::array kMainRules{
    ResizeRule{IDC_RECV, kGrowRepaint},    ResizeRule{IDC_STATUS, kWidenDown},
    ResizeRule{IDC_HEX_INPUT, kWidenDown}, ResizeRule{IDC_TEXT_INPUT, kWidenDown},
    ResizeRule{IDC_SEND_HEX, kCorner},     ResizeRule{IDC_SEND_TEXT, kCorner},
    ResizeRule{IDC_CLEAR, kCorner},        ResizeRule{IDC_VIEW_MODE, kCorner},
    ResizeRule{IDC_OPEN, kCorner},         ResizeRule{IDC_TOPMOST, kCorner},
    ResizeRule{IDC_DELAY, kCorner},
};
} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// size and the control positions are dialog units, which scale with the font: changing the face or
// its 8 points resizes the whole dialog.
const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate kTemplate{
        texts::kTemplateCaption.Source(),
        238,
        163,
        u"MS Shell Dlg",
        8,
        dlgstyle::kCaption | dlgstyle::kSysMenu | dlgstyle::kThickFrame | dlgstyle::kMinimizeBox |
            dlgstyle::kMaximizeBox | dlgstyle::kSetFont | dlgstyle::kFixedSys | dlgstyle::kLook3d |
            dlgstyle::kExAppWindow,
        kMainControls,
    };
    return kTemplate;
}

// The span views a constant array with static storage, so it stays valid after the return.
std::span<const ResizeRule> MainResizeRules() {
    return kMainRules;
}
