// Skarrow.SupersonicAdsAdapter (SupersonicAdsAdapter.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/SupersonicAds.h"
#include "Skarrow/SupersonicAdsAdapter.h"
#include "VexelEngine/Debug.h"
#include "Skarrow/SupersonicAdsAdapter.usages.h"

// Starts the SupersonicAds agent at most once and reports whether it is there afterwards. Awake
// runs Start, and other code may call Start again: once an agent exists it returns true at once.
// Without an agent it needs a non-empty app key and then a supported device before Init runs.
extern "C" void Skarrow_SupersonicAdsAdapter_ctor(Skarrow_SupersonicAdsAdapter_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_SupersonicAdsAdapter_Start(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAdapter_Start);
    if (Skarrow_SupersonicAds_get_HasAgent(nullptr))
        return true;
    // The configuration is asked first, so that a build without the key says so on every device.
    QorvString* appKey = Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
    if (appKey == nullptr || appKey->length == 0)
    {
        VexelEngine_Debug_LogWarning_Object(
            &QORV_STRING("SupersonicAds: no app key is configured for this build, the mediation network stays off")->object,
            QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"));
        return false;
    }
    if (!Skarrow_SupersonicAds_IsSupported(nullptr))
        return false;
    Skarrow_SupersonicAds_Init(appKey, Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr), nullptr);
    // Init's outcome is read back from HasAgent, so a start that left no agent returns false and a
    // later call tries again.
    return Skarrow_SupersonicAds_get_HasAgent(nullptr);
}

extern "C" void Skarrow_SupersonicAdsAdapter_Awake(Skarrow_SupersonicAdsAdapter_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAdapter_Awake);
    // The result is dropped here: without an agent, waking up simply has no further effect.
    Skarrow_SupersonicAdsAdapter_Start(nullptr);
}
