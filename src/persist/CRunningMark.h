#pragma once

// Holds a command's running mark for its whole run, so a second command of the same kind
// started while the first one's dialog is open does nothing; cleared on every way out.
class CRunningMark {
public:
    explicit CRunningMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CRunningMark() { m_flag = false; }
    CRunningMark(const CRunningMark&) = delete;
    CRunningMark& operator=(const CRunningMark&) = delete;

private:
    bool& m_flag;
};
