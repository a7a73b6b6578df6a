#pragma once

// What the window shows of the interface language: its button captions and the texts of its
// context menu, read from the real widgets.
#include "app/CMainDlg.h"
#include "core/ControlIds.h"
#include "platform/ui/CTextBox.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace lang {

// The captions of send hex, send text, clear, open, on top and the view switch.
inline QStringList Captions(CMainDlg& dlg) {
    QStringList out;
    for (int id : {ids::IDC_SEND_HEX, ids::IDC_SEND_TEXT, ids::IDC_CLEAR, ids::IDC_OPEN,
                   ids::IDC_TOPMOST, ids::IDC_VIEW_MODE}) {
        auto* button = qobject_cast<QAbstractButton*>(dlg.Item(id));
        out << (button ? button->text() : QString());
    }
    return out;
}

inline const QStringList kChineseCaptions = {
    QString::fromUtf16(u"HEX发送"), QString::fromUtf16(u"文本发送"), QString::fromUtf16(u"清"),
    QString::fromUtf16(u"开"),      QString::fromUtf16(u"最前端"),   QString::fromUtf16(u"文")};
inline const QStringList kEnglishCaptions = {
    QStringLiteral("Send hex"), QStringLiteral("Send text"), QStringLiteral("Clr"),
    QStringLiteral("On"),       QStringLiteral("On top"),    QStringLiteral("Txt")};

inline void Collect(const QMenu* menu, QStringList& out) {
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator()) {
            out << a->text();
        }
        if (a->menu() != nullptr) {
            Collect(a->menu(), out);
        }
    }
}

// Opens the receive box's context menu from the keyboard, reads every item of it and its
// submenus and closes it; nothing when no menu appeared.
inline std::optional<QStringList> ContextMenuTexts(CMainDlg& dlg) {
    QWidget* box = dlg.TextBox(ids::IDC_RECV);
    box->setFocus();
    std::optional<QStringList> texts;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList seen;
            Collect(menu, seen);
            texts = seen;
            menu->close();
        }
    });
    closer.start();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(box, &request);
    bool passed = false;
    QMetaObject::invokeMethod(
        qApp, [&] { passed = true; }, Qt::QueuedConnection);
    WaitUntil([&] { return texts.has_value() || (passed && !QApplication::activePopupWidget()); },
              10000);
    QApplication::processEvents();
    return texts;
}

// The items holding Chinese characters, but for the names of the language option, of ports
// and of disks (data, not texts).
inline QStringList Chinese(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        if (item.contains(QString::fromUtf16(u"界面语言")) || item == QString::fromUtf16(u"中文")) {
            continue;
        }
        for (QChar c : item) {
            if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF) {
                out << item;
                break;
            }
        }
    }
    return out;
}

} // namespace lang
