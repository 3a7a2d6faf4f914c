// Skarrow.PurchaseLayer (PurchaseLayer.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AndroidPurchaseProvider.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/PurchaseLayer.h"
#include "VexelEngine/Application.h"
#include "Skarrow/PurchaseLayer.usages.h"

// Keeps a boolean flag and one AndroidPurchaseProvider in the class's statics, so every caller
// shares them. SetUpAndroidStore fills the provider slot when it is empty and the platform and
// device checks pass; the getter only reads the slot, so it returns null until that has happened.
// ResetForTests clears both values, after which set-up can run again. The flag plays no part in
// the set-up.
extern "C" bool Skarrow_PurchaseLayer_get_StaticFlag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseLayer_get_StaticFlag);
    return Skarrow_PurchaseLayer_Statics(QORV_CLASS("Skarrow.PurchaseLayer"))->staticFlag;
}

extern "C" void Skarrow_PurchaseLayer_set_StaticFlag(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseLayer_set_StaticFlag);
    Skarrow_PurchaseLayer_Statics(QORV_CLASS("Skarrow.PurchaseLayer"))->staticFlag = value;
}

extern "C" void Skarrow_PurchaseLayer_SetUpAndroidStore(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseLayer_SetUpAndroidStore);
    auto* statics = Skarrow_PurchaseLayer_Statics(QORV_CLASS("Skarrow.PurchaseLayer"));
    // Checked left to right, so a stored provider ends the call before platform or device is
    // queried. A refused call leaves the slot null, and a later call checks again.
    if (statics->androidProvider != nullptr || VexelEngine_Application_get_platform_Wrapper(nullptr) != 11 ||
        Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
        return;
    auto* provider =
        qorv::codegen::New<Skarrow_AndroidPurchaseProvider_t>(QORV_CLASS("Skarrow.AndroidPurchaseProvider"));
    Skarrow_AndroidPurchaseProvider_ctor(provider, nullptr);
    // Stored after the constructor returns, so the getter does not hand out a half-built provider.
    statics->androidProvider = provider;
}

extern "C" Skarrow_AndroidPurchaseProvider_t* Skarrow_PurchaseLayer_get_AndroidProvider(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseLayer_get_AndroidProvider);
    return Skarrow_PurchaseLayer_Statics(QORV_CLASS("Skarrow.PurchaseLayer"))->androidProvider;
}

extern "C" void Skarrow_PurchaseLayer_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseLayer_ResetForTests);
    auto* statics = Skarrow_PurchaseLayer_Statics(QORV_CLASS("Skarrow.PurchaseLayer"));
    statics->staticFlag = false;
    statics->androidProvider = nullptr;
}
