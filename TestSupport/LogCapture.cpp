#include "TestSupport/LogCapture.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Threads/Mutex.h"

// A capture is the engine's log handler while it lives. Captures nest: the innermost one
// receives, and the handler that was installed before the outermost capture comes back when
// it ends. Messages may arrive from any thread; the mutex orders them with the captures'
// creation and destruction on the test's thread and with the questions Contains, Count and Clear
// ask while other threads may still log.
namespace
{
Mutex& CaptureMutex()
{
    static Mutex mutex;
    return mutex;
}

LogCapture* s_Innermost = nullptr;
LogHandler s_HandlerBeforeCaptures = nullptr;

void CaptureHandler(const char* text, int errorNumber, const char* file, int line, int mode, int instanceID,
                    int, int)
{
    Mutex::AutoLock lock(CaptureMutex());
    if (s_Innermost == nullptr)
        return;
    CapturedLog entry;
    entry.message = text ? text : "";
    entry.file = file ? file : "";
    entry.line = line;
    entry.mode = mode;
    entry.errorNumber = errorNumber;
    entry.instanceID = instanceID;
    entry.type = LogTypeFromMode(mode);
    s_Innermost->Record(entry);
}
} // namespace

LogCapture::LogCapture()
{
    Mutex::AutoLock lock(CaptureMutex());
    m_Previous = s_Innermost;
    s_Innermost = this;
    if (m_Previous == nullptr)
    {
        s_HandlerBeforeCaptures = GetLogHandler();
        SetLogHandler(&CaptureHandler);
    }
}

LogCapture::~LogCapture()
{
    Mutex::AutoLock lock(CaptureMutex());
    s_Innermost = m_Previous;
    if (m_Previous == nullptr)
        SetLogHandler(s_HandlerBeforeCaptures);
}

bool LogCapture::Contains(const std::string& text) const
{
    Mutex::AutoLock lock(CaptureMutex());
    for (const CapturedLog& entry : m_Messages)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::Count(LogType type) const
{
    Mutex::AutoLock lock(CaptureMutex());
    size_t n = 0;
    for (const CapturedLog& entry : m_Messages)
        n += entry.type == type;
    return n;
}

void LogCapture::Clear()
{
    Mutex::AutoLock lock(CaptureMutex());
    m_Messages.clear();
}
