/*
 * Records URLs in a list made on first use; null becomes an empty entry, and the returned
 * reference shows later changes.
 */
#include "Platform/Device/OpenedURLs.h"

namespace
{
std::vector<EngineString>& List()
{
    static std::vector<EngineString> urls;
    return urls;
}
} // namespace

void OpenURL(const char* url)
{
    List().emplace_back(url != nullptr ? url : "");
}

const std::vector<EngineString>& GetOpenedURLs()
{
    return List();
}

void ClearOpenedURLs()
{
    List().clear();
}
