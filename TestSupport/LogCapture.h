#pragma once
// Captures what the engine logs while an instance is alive, so tests assert on exact texts and
// mode flags instead of reading standard output. Captures nest: the innermost one receives.
//
// Invariant: the captured list is changed and read only under the captures' one mutex (Messages()
// excepted, for tests whose threads are done logging).
#include <string>
#include <vector>
#include "Runtime/Logging/LogAssert.h"

struct CapturedLog
{
    std::string message;
    std::string file;
    int line = 0;
    int mode = 0;
    int errorNumber = 0;
    int instanceID = 0;
    LogType type = kLogTypeLog;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages, for a test whose other threads have stopped logging.
    const std::vector<CapturedLog>& Messages() const { return m_Messages; }
    // True when a captured message contains the text. Contains, Count and Clear may be called
    // while other threads log.
    bool Contains(const std::string& text) const;
    size_t Count(LogType type) const;
    void Clear();

    // Called by the logging hook; public so that the hook can reach it.
    void Record(const CapturedLog& entry) { m_Messages.push_back(entry); }

private:
    std::vector<CapturedLog> m_Messages;
    LogCapture* m_Previous = nullptr;
};
