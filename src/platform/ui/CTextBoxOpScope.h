#pragma once

#include "platform/ui/CTextBox.h"

// Brackets one operation of the box: TextUpdated is emitted once, when the outermost
// operation ends, if the text changed inside it.
class CTextBoxOpScope {
public:
    explicit CTextBoxOpScope(CTextBox& box) : m_box(box) { ++m_box.m_opDepth; }
    ~CTextBoxOpScope() {
        if (--m_box.m_opDepth == 0 && m_box.m_textChangedPending) {
            m_box.m_textChangedPending = false;
            Q_EMIT m_box.TextUpdated();
        }
    }
    CTextBoxOpScope(const CTextBoxOpScope&) = delete;
    CTextBoxOpScope& operator=(const CTextBoxOpScope&) = delete;

private:
    CTextBox& m_box;
};
