#include "Platform/Device/OpenedURLs.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex& ListMutex()
{
    static Mutex mutex;
    return mutex;
}

// Guarded by ListMutex.
std::vector<EngineString>& List()
{
    static std::vector<EngineString> urls;
    return urls;
}
} // namespace

void OpenURL(const char* url)
{
    const EngineString text(url != nullptr ? url : "");
    Mutex::AutoLock lock(ListMutex());
    List().push_back(text);
}

std::vector<EngineString> GetOpenedURLs()
{
    Mutex::AutoLock lock(ListMutex());
    return List();
}

void ClearOpenedURLs()
{
    Mutex::AutoLock lock(ListMutex());
    List().clear();
}
