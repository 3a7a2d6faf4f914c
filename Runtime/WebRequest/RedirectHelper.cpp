/*
 * Holds a request's redirect limit and count, each checked against the other when it changes.
 */
#include "Runtime/WebRequest/RedirectHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebRequestError.h"

uint32_t RedirectHelper::SetLimit(int32_t limit)
{
    if (limit > kMaxRedirectLimit || (limit >= 0 && uint32_t(limit) < m_Count))
        return kWebRequestErrorRedirectLimitInvalid;
    m_Limit = limit < 0 ? kNoRedirectLimit : limit;
    return kWebRequestOK;
}

uint32_t RedirectHelper::CountRedirect(int32_t status)
{
    if (!IsRedirectStatus(status))
        return kWebRequestOK;
    // Raised before the check, so limit 2 passes the second redirect and fails the third.
    ++m_Count;
    if (m_Limit != kNoRedirectLimit && m_Count > uint32_t(m_Limit))
        return kWebRequestErrorTooManyRedirects;
    return kWebRequestOK;
}
