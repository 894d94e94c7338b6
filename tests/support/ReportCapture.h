// Captures what the program reports (DEBUG_PRINT, OSReport) while it lives, for tests that read the
// exact lines.
#pragma once

#include <string>

#include "platform/os/os.h"

class ReportCapture {
public:
    ReportCapture() { OSHostSetReportHook(&ReportCapture::Hook, this); }
    ~ReportCapture() { OSHostSetReportHook(nullptr, nullptr); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::string& Text() const { return m_Text; }
    void Clear() { m_Text.clear(); }

private:
    static void Hook(const char* text, void* user) { static_cast<ReportCapture*>(user)->m_Text += text; }
    std::string m_Text;
};
