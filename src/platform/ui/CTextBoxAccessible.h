#pragma once

#include <QAccessibleWidget>

class CTextBox;

// What a screen reader sees of a CTextBox: an editable text (read-only where the box is)
// with its name, the text by offsets, caret and selection, and the text as its value.
// Offsets are the box's positions (a paragraph break is one character), in int as the
// accessibility interfaces count; a capture past that range answers for its first 2^31
// characters. UI thread only, as every accessibility call is.
class CTextBoxAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface {
public:
    explicit CTextBoxAccessible(CTextBox* box);

    // The factory Qt asks for every object: a CTextBox gets this interface. Installed once by
    // the first box.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface (nothing happens in a read-only box)
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // QAccessibleValueInterface: the text of a single-line box (the number boxes).
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override { return QVariant(); }
    QVariant minimumValue() const override { return QVariant(); }
    QVariant minimumStepSize() const override { return QVariant(); }

private:
    CTextBox* Box() const;
    // The unit of text around offset for a boundary type, [start, end).
    void Unit(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype& start,
              qsizetype& end) const;
    QString Range(qsizetype start, qsizetype end, int* startOffset, int* endOffset) const;
};
