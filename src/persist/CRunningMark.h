#pragma once

// Holds a command's running mark for its whole run, so a second command of the same kind
// started while the first one's dialog is open does nothing; cleared on every way out.
class CRunningMark {
public:
    explicit CRunningMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CRunningMark() {
        if (!m_kept) {
            m_flag = false;
        }
    }
    // The command goes on after this scope; whoever finishes it clears the flag.
    void Keep() { m_kept = true; }
    CRunningMark(const CRunningMark&) = delete;
    CRunningMark& operator=(const CRunningMark&) = delete;

private:
    bool& m_flag;
    bool m_kept = false;
};
