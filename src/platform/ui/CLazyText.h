#pragma once

#include "platform/model/ITextSource.h"

#include <QMimeData>

#include <memory>

// Text on the clipboard that is made only when a program asks for it (a paste), each time
// from a fresh walk of the text as it was when copied, paragraph breaks as LF. Until then a
// copy of any size costs nothing but the source. A text that cannot be read back whole gives
// nothing rather than part of it.
class CLazyText : public QMimeData {
public:
    // source: able to Copy itself (ITextSource::Copy).
    explicit CLazyText(std::unique_ptr<ITextSource> source);
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::unique_ptr<ITextSource> m_source; // never walked itself
};
