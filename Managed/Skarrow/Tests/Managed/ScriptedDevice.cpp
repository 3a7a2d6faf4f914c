// SkarrowTests.ScriptedDevice (ScriptedDevice.decl): the tests' device with scripted Android facts.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DeviceUtility.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "SkarrowTests/ScriptedDevice.usages.h"

using Device = SkarrowTests_ScriptedDevice_t;

namespace
{
// The class, as the first body that ran looked it up.
QorvClass* g_ScriptedDeviceClass = nullptr;

// Static fields of the scripted class, shared by every instance: a test writes its script here and
// the getters below read it back, whichever Device object they are called on. The class pointer
// starts null, so Install or Remove must have run first.
SkarrowTests_ScriptedDevice_StaticFields* DeviceFacts()
{
    return SkarrowTests_ScriptedDevice_Statics(g_ScriptedDeviceClass);
}

// Text for getters with nothing scripted: a string object made anew on each call, so those getters
// need not return null.
QorvString* NoText()
{
    return qorv::codegen::NewString("");
}
} // namespace

extern "C" void SkarrowTests_ScriptedDevice_ctor(Device* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Resets the script to its defaults, then puts a new Device in the facade's implementation field,
// remembering what was there for Remove. Facts must be set after this call, since it overwrites
// them.
extern "C" void SkarrowTests_ScriptedDevice_Install(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ScriptedDevice_Install);
    // Must come before DeviceFacts(), which resolves the statics through this pointer.
    g_ScriptedDeviceClass = QORV_CLASS("SkarrowTests.ScriptedDevice");
    auto* facts = DeviceFacts();
    facts->VariantA = false;
    facts->VariantB = false;
    // -1 here and for the disk sizes is the unscripted answer, the same number the fixed getters
    // GetBatteryLevel and GetAndroidIntA give.
    facts->ApiLevel = -1;
    facts->VariantAQuestions = 0;
    facts->VariantBQuestions = 0;
    facts->Clipboard = nullptr;
    facts->PopupTitle = nullptr;
    facts->PopupMessage = nullptr;
    facts->PopupOtherCaption = nullptr;
    facts->PopupCallback = nullptr;
    facts->MemoryUsage = 0;
    facts->OSVersion = nullptr;
    facts->TotalDisk = -1;
    facts->FreeDisk = -1;
    auto* facade = Skarrow_DeviceUtility_Statics(QORV_CLASS("Skarrow.DeviceUtility"));
    auto* device = qorv::codegen::New<Device>(QORV_CLASS("SkarrowTests.ScriptedDevice"));
    SkarrowTests_ScriptedDevice_ctor(device, nullptr);
    // A scripted device already in place is not saved, so repeated installs keep the first saved
    // value. With R in the facade, Install saves R and puts in S1; a second Install puts in S2 but
    // leaves before at R, and Remove brings R back.
    if (qorv::codegen::IsInst<Device>(facade->implementation, QORV_CLASS("SkarrowTests.ScriptedDevice")) == nullptr)
        facts->before = facade->implementation;
    facade->implementation = reinterpret_cast<QorvObject*>(device);
}

// Undoes Install but leaves the other facts as they are, so a test can still read the counters and
// popup fields afterwards.
extern "C" void SkarrowTests_ScriptedDevice_Remove(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ScriptedDevice_Remove);
    // Looked up again so that DeviceFacts() also works when no Install has run.
    g_ScriptedDeviceClass = QORV_CLASS("SkarrowTests.ScriptedDevice");
    auto* facade = Skarrow_DeviceUtility_Statics(QORV_CLASS("Skarrow.DeviceUtility"));
    // Restores only while a scripted device is still in the field: an implementation put there by
    // other code since then stays, and a second Remove changes nothing in the facade.
    if (qorv::codegen::IsInst<Device>(facade->implementation, QORV_CLASS("SkarrowTests.ScriptedDevice")) != nullptr)
        facade->implementation = DeviceFacts()->before;
    // Cleared after the restore, which reads it; the statics then no longer hold the old
    // implementation.
    DeviceFacts()->before = nullptr;
}

// Flag B answers from VariantA and flag C from VariantB; the letters do not line up. Each question
// is counted too, so a test can tell whether callers ask again or keep the answer.
extern "C" bool SkarrowTests_ScriptedDevice_IsAndroidFlagB(Device*, const QorvMethod*)
{
    ++DeviceFacts()->VariantAQuestions;
    return DeviceFacts()->VariantA;
}

extern "C" bool SkarrowTests_ScriptedDevice_IsAndroidFlagC(Device*, const QorvMethod*)
{
    ++DeviceFacts()->VariantBQuestions;
    return DeviceFacts()->VariantB;
}

extern "C" int32_t SkarrowTests_ScriptedDevice_GetAndroidApiLevel(Device*, const QorvMethod*)
{
    return DeviceFacts()->ApiLevel;
}

// The facade's defaults for everything else.
extern "C" void SkarrowTests_ScriptedDevice_SetDebugEnabled(Device*, bool, const QorvMethod*) {}
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetUserDataPath(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetCachePath(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetDeviceIdentifier(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetBundleVersion(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetBundleIdentifier(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetLocale(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetOSVersion(Device*, const QorvMethod*)
{
    QorvString* version = DeviceFacts()->OSVersion;
    return version != nullptr ? version : NoText();
}
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetDeviceMaker(Device*, const QorvMethod*) { return NoText(); }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetDeviceBrand(Device*, const QorvMethod*) { return NoText(); }
extern "C" void SkarrowTests_ScriptedDevice_SetKeyboardReturnKeyType(Device*, int32_t, const QorvMethod*) {}
// Shows nothing: it keeps the arguments for the test to inspect, and the callback is stored
// without being called, so the test decides when to answer and with which text. The two unnamed
// strings are dropped, and a second popup overwrites the first.
extern "C" void SkarrowTests_ScriptedDevice_ShowNativePopup(Device*, QorvString* title, QorvString* message, QorvString*,
                                                             QorvString* firstOther, QorvString*,
                                                             System_Action_1_String_t* callback, const QorvMethod*)
{
    DeviceFacts()->PopupTitle = title;
    DeviceFacts()->PopupMessage = message;
    DeviceFacts()->PopupOtherCaption = firstOther;
    DeviceFacts()->PopupCallback = callback;
}
extern "C" void SkarrowTests_ScriptedDevice_CopyToClipboard(Device*, QorvString* text, const QorvMethod*)
{
    DeviceFacts()->Clipboard = text;
}
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceFreeMemory(Device*, const QorvMethod*) { return 0; }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceMemoryUsage(Device*, const QorvMethod*)
{
    return DeviceFacts()->MemoryUsage;
}
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceIntA(Device*, const QorvMethod*) { return 0; }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceIntB(Device*, const QorvMethod*) { return 0; }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetBatteryLevel(Device*, const QorvMethod*) { return -1; }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetFreeDiskSpace(Device*, const QorvMethod*)
{
    return DeviceFacts()->FreeDisk;
}
extern "C" int32_t SkarrowTests_ScriptedDevice_GetTotalDiskSpace(Device*, const QorvMethod*)
{
    return DeviceFacts()->TotalDisk;
}
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceIntC(Device*, const QorvMethod*) { return -1; }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetDeviceIntD(Device*, const QorvMethod*) { return -1; }
extern "C" bool SkarrowTests_ScriptedDevice_HasBackKey(Device*, const QorvMethod*) { return false; }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetAndroidTextA(Device*, const QorvMethod*) { return NoText(); }
extern "C" int32_t SkarrowTests_ScriptedDevice_GetAndroidIntA(Device*, const QorvMethod*) { return -1; }
extern "C" QorvString* SkarrowTests_ScriptedDevice_GetAndroidTextB(Device*, const QorvMethod*) { return NoText(); }
extern "C" bool SkarrowTests_ScriptedDevice_IsOtherAudioPlaying(Device*, const QorvMethod*) { return false; }
