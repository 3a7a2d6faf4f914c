#include "TestSupport/LogCapture.h"

// The hook into the engine's log dispatch is installed when the logging module lands; until
// then a capture records nothing.
LogCapture::LogCapture() = default;
LogCapture::~LogCapture() = default;

bool LogCapture::Contains(const std::string& text) const
{
    for (const CapturedLog& entry : m_Messages)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::Count(LogType type) const
{
    size_t n = 0;
    for (const CapturedLog& entry : m_Messages)
        n += entry.type == type;
    return n;
}
