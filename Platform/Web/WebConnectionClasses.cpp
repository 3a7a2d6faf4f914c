#include "Platform/Web/WebConnectionClasses.h"
#include <map>
#include "Runtime/Logging/Check.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
enum class ClassKind
{
    kDelegate,
    kRequestProvider,
    kPlain,
};

struct ClassRecord
{
    ClassKind kind = ClassKind::kPlain;
    const VexelWWWRequestProvider* provider = nullptr;
    WWWChallengeHandler challengeHandler = nullptr;
};

struct ClassTable
{
    Mutex mutex;
    std::map<std::string, ClassRecord> classes;
    std::string delegateClassName = kDefaultDelegateClassName;
    std::string requestProviderClassName = kDefaultRequestProviderClassName;
};

const VexelWWWRequestDefaultProvider& DefaultProvider()
{
    static const VexelWWWRequestDefaultProvider provider;
    return provider;
}

ClassTable& Table()
{
    static ClassTable* table = []
    {
        auto* made = new ClassTable();
        made->classes[kDefaultDelegateClassName] = ClassRecord{ClassKind::kDelegate, nullptr};
        made->classes[kDefaultRequestProviderClassName] =
            ClassRecord{ClassKind::kRequestProvider, &DefaultProvider()};
        return made;
    }();
    return *table;
}

void Register(const char* name, ClassRecord record)
{
    SK_REFUSE_IF_VOID(name == nullptr || name[0] == '\0', "A web connection class needs a name");
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    SK_REFUSE_IF_VOID(name == std::string(kDefaultDelegateClassName) ||
                          name == std::string(kDefaultRequestProviderClassName),
                      "The web connection class \"%s\" cannot be replaced", name);
    table.classes[name] = record;
}
} // namespace

WebRequestDescription VexelWWWRequestDefaultProvider::AllocRequest(const char* method, const char* url,
                                                                   const WebHeaderList* headers) const
{
    WebRequestDescription request;
    request.method = method != nullptr ? method : "GET";
    request.url = url != nullptr ? url : "";
    if (headers != nullptr)
        request.headers = *headers;
    return request;
}

void RegisterWWWConnectionDelegateClass(const char* name, WWWChallengeHandler handler)
{
    Register(name, ClassRecord{ClassKind::kDelegate, nullptr, handler});
}

void RegisterWWWRequestProviderClass(const char* name, const VexelWWWRequestProvider* provider)
{
    SK_REFUSE_IF_VOID(provider == nullptr, "The request provider class \"%s\" has no provider",
                      name != nullptr ? name : "");
    Register(name, ClassRecord{ClassKind::kRequestProvider, provider});
}

void RegisterWWWPlainClass(const char* name)
{
    Register(name, ClassRecord{ClassKind::kPlain, nullptr});
}

void UnregisterWWWClass(const char* name)
{
    if (name == nullptr || name == std::string(kDefaultDelegateClassName) ||
        name == std::string(kDefaultRequestProviderClassName))
        return;
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    table.classes.erase(name);
}

void SetWWWDelegateClassName(const char* name)
{
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    table.delegateClassName = name != nullptr && name[0] != '\0' ? name : kDefaultDelegateClassName;
}

void SetWWWRequestProviderClassName(const char* name)
{
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    table.requestProviderClassName =
        name != nullptr && name[0] != '\0' ? name : kDefaultRequestProviderClassName;
}

std::string GetWWWDelegateClassName()
{
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    return table.delegateClassName;
}

std::string GetWWWRequestProviderClassName()
{
    ClassTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    return table.requestProviderClassName;
}

std::string ResolveWWWDelegateClass(WWWChallengeHandler* handler)
{
    std::string name;
    bool isDelegate = false;
    if (handler != nullptr)
        *handler = nullptr;
    {
        ClassTable& table = Table();
        Mutex::AutoLock lock(table.mutex);
        name = table.delegateClassName;
        const auto found = table.classes.find(name);
        isDelegate = found != table.classes.end() && found->second.kind == ClassKind::kDelegate;
        if (isDelegate && handler != nullptr)
            *handler = found->second.challengeHandler;
    }
    if (isDelegate)
        return name;
    ReportAssertionFailure("isSubclassOfClass", __FILE__, __LINE__,
                           "You MUST subclass VexelWWWConnectionDelegate");
    return kDefaultDelegateClassName;
}

WebRequestDescription BuildWWWRequest(const char* method, const char* url, const WebHeaderList* headers)
{
    const VexelWWWRequestProvider* provider = nullptr;
    {
        ClassTable& table = Table();
        Mutex::AutoLock lock(table.mutex);
        const auto found = table.classes.find(table.requestProviderClassName);
        if (found != table.classes.end() && found->second.kind == ClassKind::kRequestProvider)
            provider = found->second.provider;
    }
    if (provider == nullptr)
    {
        ReportAssertionFailure("conformsToProtocol", __FILE__, __LINE__,
                               "You MUST implement VexelWWWRequestProvider protocol");
        provider = &DefaultProvider();
    }
    return provider->AllocRequest(method, url, headers);
}
