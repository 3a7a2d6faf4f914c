#pragma once
// The redirect policy of a web request: how many redirects it follows (32 unless set; at most
// 128; -1 for no limit) and how many it has followed.
//
// Thread rules: the limit is set while the request is unsent (main thread); the count goes up on
// the request's job.
#include <cstdint>

constexpr int32_t kDefaultRedirectLimit = 32;
constexpr int32_t kMaxRedirectLimit = 128;
constexpr int32_t kNoRedirectLimit = -1;

class RedirectHelper
{
public:
    // 29 when the limit is above 128, or not negative and below the redirects already followed;
    // otherwise stores it (any negative value as no limit) and answers 0.
    uint32_t SetLimit(int32_t limit);
    // For a redirect status: counts it and answers 18 when a limit is set and now passed; 0 else.
    uint32_t CountRedirect(int32_t status);

    int32_t GetLimit() const { return m_Limit; }
    uint32_t GetCount() const { return m_Count; }

private:
    int32_t m_Limit = kDefaultRedirectLimit;
    uint32_t m_Count = 0;
};

// 302 and 303 continue with GET.
inline bool IsGetRedirect(int32_t status)
{
    return status == 302 || status == 303;
}
