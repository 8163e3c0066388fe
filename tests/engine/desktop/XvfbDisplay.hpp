#pragma once

#include <string>

// A private X server for window tests: Xvfb on a display number it picks itself, stopped when the object
// dies. available() is false when Xvfb is not installed or did not start.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static bool installed();
    bool available() const { return !m_display.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return m_display; }
    // The server's process (for what it costs), -1 when none runs.
    int pid() const { return m_pid; }

private:
    void start();

    int m_pid = -1;
    std::string m_display;
};
