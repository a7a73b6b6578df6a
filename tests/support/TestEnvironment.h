#pragma once

#include <string>

// What every test process runs in: the offscreen platform unless a display is asked for,
// none of the machine's own serial ports, a mount namespace (when it may have one), and a
// settings store and runtime directory of its own, removed when the process ends. Set up first
// thing in main: the settings keys find their file at their first use, so nothing has read one yet.
class CTestEnvironment {
public:
    CTestEnvironment();
    ~CTestEnvironment();
    CTestEnvironment(const CTestEnvironment&) = delete;
    CTestEnvironment& operator=(const CTestEnvironment&) = delete;

private:
    std::string m_dir;
};
