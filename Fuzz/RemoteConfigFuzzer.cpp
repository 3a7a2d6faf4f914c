// Feeds arbitrary bytes to the services client's remote-configuration parse and its section
// readers, and to the persistent values' reader (texts a server or anything on the device may have
// written): no crash, no hang; a refused document has its reason and no sections; what the
// "connect" reader leaves stays within its rules (at most 20 retries, none 0, a resume timeout
// that is not 0); the "prefs" store tells its listener once per section it takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Runtime/Connect/RemoteConfig.h"
#include "Runtime/Engine/Engine.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int g_Notifications = 0;
void Count(void*)
{
    ++g_Notifications;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    RemoteConfigDocument document;
    EngineString error;
    if (!document.Parse(text, size, error))
    {
        Check(!error.empty());
        Check(!document.HasMember("connect") && !document.HasMember("prefs"));
    }
    ConnectConfig config;
    ReadConnectConfig(document, config);
    Check(!config.session.dispatchRetryInSec.empty());
    Check(config.session.dispatchRetryInSec.size() <= kMaxDispatchRetries);
    for (uint32_t retry : config.session.dispatchRetryInSec)
        Check(retry != 0);
    Check(config.session.resumeTimeoutInSec != 0);

    RemoteSettingsStore store;
    store.SetNotify(&Count, nullptr);
    g_Notifications = 0;
    const bool taken = store.OnPrefsSection(document);
    Check(g_Notifications == (taken ? 1 : 0));

    PersistentValues values;
    values.Read(text, size);
    PersistentValues again;
    const EngineString written = values.Write();
    Check(again.Read(written.c_str(), written.size()));
    Check(again.configEtag == values.configEtag && again.customEventTime == values.customEventTime);
    return 0;
}
