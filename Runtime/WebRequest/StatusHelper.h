#pragma once
// One response of a web request: its status and its header map. A request keeps one record per
// connection it opened (one per hop of a redirect chain); the transport fills the current one.
//
// Status classes: a redirect is 300, 301, 302, 303, 305 or 307 (300 to 307 but 304 and 306); a
// final status is any other than a redirect, 100 or 101; an error is 400 or more. A platform failure
// makes the status its negative code (WebConnectionError), which is final.
//
// Thread rules: filled by the transport's connection thread while the request's job waits, read
// by the job and, once the request has finished, by the main thread.
#include <cstdint>
#include "Runtime/WebRequest/HeaderHelper.h"

inline bool IsRedirectStatus(int32_t status)
{
    return status >= 300 && status <= 307 && status != 304 && status != 306;
}

class StatusHelper
{
public:
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    bool IsError() const { return m_Status >= 400; }
    bool IsRedirect() const { return IsRedirectStatus(m_Status); }
    bool IsFinal() const { return !IsRedirect() && m_Status != 100 && m_Status != 101; }

    HeaderHelper& GetHeaders() { return m_Headers; }
    const HeaderHelper& GetHeaders() const { return m_Headers; }
    // The request URL, for the legacy download's record.
    EngineString& GetUrl() { return m_Url; }
    const EngineString& GetUrl() const { return m_Url; }

private:
    int32_t m_Status = 0;
    HeaderHelper m_Headers;
    EngineString m_Url{kMemWebRequest};
};
