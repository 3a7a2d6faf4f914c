// Skarrow.DeviceInfo (DeviceInfo.decl): the device classification by generation, model name and
// screen height.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GpuTier.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Device.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/SystemInfo.h"
#include "Skarrow/DeviceInfo.usages.h"

namespace SkarrowDeviceInfo
{
using Info = Skarrow_DeviceInfo_t;

// One row of the generation table.
struct GenerationRow
{
    // Both ends of the range belong to the row, so a single generation has first equal to last.
    int32_t first;
    int32_t last;
    int32_t level;
    int32_t type;
    bool highResolution;
    float dpi;
};

// The ranges do not overlap, so the order of the rows does not affect the result. Numbers between
// them, such as 27, 29 and 30, match no row and are classified by model name instead.
constexpr GenerationRow kGenerations[] = {
    {1, 6, 0, 0, false, 165.0f},  {7, 7, 0, 1, true, 131.0f},   {8, 9, 0, 0, true, 330.0f},
    {10, 10, 0, 1, true, 131.0f}, {11, 11, 0, 0, true, 330.0f}, {12, 12, 0, 1, true, 263.0f},
    {13, 14, 2, 5, true, 325.0f}, {15, 15, 0, 1, true, 162.0f}, {16, 16, 2, 1, true, 264.0f},
    {17, 18, 2, 5, true, 325.0f}, {19, 19, 2, 1, true, 264.0f}, {20, 20, 2, 1, true, 324.0f},
    {21, 21, 2, 6, true, 325.0f}, {22, 22, 2, 7, true, 401.0f}, {23, 23, 2, 1, true, 324.0f},
    {24, 24, 2, 1, true, 264.0f}, {25, 25, 2, 6, true, 325.0f}, {26, 26, 2, 7, true, 401.0f},
    {28, 28, 2, 1, true, 324.0f}, {31, 31, 2, 6, true, 325.0f}, {32, 32, 2, 7, true, 401.0f},
};

constexpr int32_t kPhoneFamilyA = 10001;
constexpr int32_t kTabletFamily = 10002;
constexpr int32_t kPhoneFamilyB = 10003;

float ScreenHeight()
{
    return float(VexelEngine_Screen_get_height_Wrapper(nullptr));
}

// Each path of Classify ends in one call of this, so the four fields are replaced together and
// never mix two classifications.
void Apply(Info* self, int32_t level, int32_t type, bool highResolution, float dpi)
{
    self->performanceLevel = level;
    self->deviceType = type;
    self->isHighResolution = highResolution;
    self->screenDpi = dpi;
}

void ApplyPhoneFallback(Info* self)
{
    const float height = ScreenHeight();
    // Both comparisons are strict: a height of 960 gives level 0 and high resolution, 961 gives
    // level 2, and 480 gives level 0 without high resolution.
    Apply(self, height > 960.0f ? 2 : 0, 8, height > 480.0f, 300.0f);
}

void ApplyTabletFallback(Info* self)
{
    const float height = ScreenHeight();
    // Works like the phone fallback with a higher bar for the level: a height of 1024 still gives
    // level 0, while 2048 gives level 2.
    Apply(self, height > 1024.0f ? 2 : 0, 1, height > 480.0f, 264.0f);
}

// Needs deviceModel to be set, since a null name raises here; the constructor therefore fills it
// before it calls Classify.
void ApplyModelFallback(Info* self)
{
    // The name is copied into a string of its own, so lowering its letters leaves the managed
    // string unchanged.
    std::u16string model(SkarrowHttpBodies::View(qorv::codegen::NullCheck(self->deviceModel)));
    for (char16_t& c : model)
        c = qorv::utils::StringUtils::ToLower(c);
    // A name that contains "iPad" in any case counts as a tablet, and everything else, an empty
    // name included, as a phone.
    if (model.find(u"ipad") != std::u16string::npos)
        ApplyTabletFallback(self);
    else
        ApplyPhoneFallback(self);
}

// Tries the table first, then the three family numbers, then the model name. Generation 9 falls
// into the row 8 to 9 and gets level 0, type 0 and 330 dpi; 10002 matches no row and takes the
// tablet fallback; 27 is neither and is decided by the model name.
void Classify(Info* self, int32_t generation)
{
    for (const GenerationRow& row : kGenerations)
        if (generation >= row.first && generation <= row.last)
        {
            Apply(self, row.level, row.type, row.highResolution, row.dpi);
            return;
        }
    if (generation == kPhoneFamilyA || generation == kPhoneFamilyB)
        ApplyPhoneFallback(self);
    else if (generation == kTabletFamily)
        ApplyTabletFallback(self);
    else
        ApplyModelFallback(self);
}

// The graphics threshold of the platform: the rating table's platforms have their own, every
// other one (the iPhone player included) 2^31, which no score reaches.
float GpuThreshold(int32_t platform, bool firstDeviceFlag)
{
    // These platforms and 11 below are the same three for which OnUnknownGpu sends its event, so a
    // platform added here needs to be considered there too.
    if (platform == 2 || platform == 20)
        return 1400.0f;
    // The constructor passes false for the flag, so platform 11 gets 1000 from that call.
    if (platform == 11)
        return firstDeviceFlag ? 900.0f : 1000.0f;
    return 2147483648.0f;
}
} // namespace SkarrowDeviceInfo

namespace skdi = SkarrowDeviceInfo;

extern "C" void Skarrow_DeviceInfo_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_cctor);
    auto* statics = Skarrow_DeviceInfo_Statics(QORV_CLASS("Skarrow.DeviceInfo"));
    // The constructor passes both names to the shader calls, so they have to be in place before
    // the first instance is made.
    statics->ShaderGlobalNameA = QORV_STRING("_DeviceDetailLevel");
    statics->ShaderGlobalNameB = QORV_STRING("_DeviceEffectLevel");
}

// Fills the instance in an order that matters: the model name comes before Classify, which may
// read it, and the debug override comes after Classify, which would otherwise write over it.
extern "C" void Skarrow_DeviceInfo_ctor(skdi::Info* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_ctor);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_DeviceInfo_Statics(QORV_CLASS("Skarrow.DeviceInfo"));
    // These are the values for devices in general; generation 8 replaces them further down with 1
    // and 0.
    VexelEngine_Shader_SetGlobalInt(statics->ShaderGlobalNameA, 5, nullptr);
    VexelEngine_Shader_SetGlobalInt(statics->ShaderGlobalNameB, 10, nullptr);
    self->deviceModel = VexelEngine_SystemInfo_get_deviceModel_Wrapper(nullptr);
    self->isHighResolution = skdi::ScreenHeight() > 480.0f;
    // The Android device query is not there on this platform layer: it answers false.
    const float threshold = skdi::GpuThreshold(VexelEngine_Application_get_platform_Wrapper(nullptr), false);
    // The handler is bound to this instance while it is still being built, so whatever it runs
    // must not rely on the score, tier or classification.
    auto* handler =
        qorv::codegen::New<Skarrow_GpuTier_UnlistedDeviceHandler_t>(QORV_CLASS("Skarrow.GpuTier/UnlistedDeviceHandler"));
    Skarrow_GpuTier_UnlistedDeviceHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                               reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.DeviceInfo::OnUnknownGpu")),
                                               nullptr);
    // A missing or malformed rating table leaves the device unrated instead of leaving the game
    // without its device information.
    qorv::codegen::TryCatch(
        QORV_CLASS("System.FormatException"), [&] { Skarrow_GpuTier_Initialize(threshold, handler, nullptr); },
        [&](QorvException*) {
            Skarrow_DeviceInfo_LogError(self, QORV_STRING("the graphics rating table could not be read"), nullptr,
                                        nullptr);
        });
    // Score and tier are read after the guarded call whether or not it failed, so a format error
    // does not skip these two assignments.
    self->gpuScore = Skarrow_GpuTier_get_Score(nullptr);
    self->gpuTier = Skarrow_GpuTier_get_Tier(nullptr);
    // The generation is kept in a static field, because get_Generation answers without an
    // instance.
    statics->generation = VexelEngine_iOS_Device_get_generation_Wrapper(nullptr);
    skdi::Classify(self, statics->generation);
    if (statics->generation == 8)
    {
        VexelEngine_Shader_SetGlobalInt(statics->ShaderGlobalNameA, 1, nullptr);
        VexelEngine_Shader_SetGlobalInt(statics->ShaderGlobalNameB, 0, nullptr);
    }
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides)
    {
        Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
        const int32_t level = Skarrow_PlayerProfile_get_PerformanceLevelOverride(profile, nullptr);
        // A negative level means that no override is set. Zero is a real override and forces the
        // lowest level.
        if (level >= 0)
        {
            self->performanceLevel = level;
            // Writing back -1 uses the override up, so it applies to one construction and a later
            // one keeps the level from Classify. Unlike in OverrideCategory, the level is not
            // limited to 0 to 2 here.
            Skarrow_PlayerProfile_set_PerformanceLevelOverride(profile, -1, nullptr);
        }
    }
}

// Builds the instance on first use and again after Forget. The static field is set only once the
// constructor has returned, so a raised exception leaves it null and the next call tries again.
// Code that runs inside the constructor must not come back here, as it would start a second
// construction.
extern "C" skdi::Info* Skarrow_DeviceInfo_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.DeviceInfo");
    auto* statics = Skarrow_DeviceInfo_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<skdi::Info>(klass);
        Skarrow_DeviceInfo_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Drops only the instance; the static generation and the shader names stay. References handed out
// earlier keep pointing to the old object, so later changes to it do not reach the new one.
extern "C" void Skarrow_DeviceInfo_Forget(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_Forget);
    Skarrow_DeviceInfo_Statics(QORV_CLASS("Skarrow.DeviceInfo"))->instance = nullptr;
}

extern "C" bool Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(skdi::Info* self, int32_t level, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->performanceLevel >= level;
}

extern "C" void Skarrow_DeviceInfo_OverrideCategory(int32_t level, const QorvMethod*)
{
    // Values outside 0 to 2 are pulled to the nearest end, so -3 becomes 0 and 5 becomes 2. The
    // call builds the instance when there is none yet.
    Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel = level < 0 ? 0 : (level > 2 ? 2 : level);
}

extern "C" int32_t Skarrow_DeviceInfo_get_DeviceType(skdi::Info* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->deviceType;
}

extern "C" void Skarrow_DeviceInfo_set_DeviceType(skdi::Info* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->deviceType = value;
}

extern "C" float Skarrow_DeviceInfo_get_ScreenDpi(skdi::Info* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->screenDpi;
}

extern "C" void Skarrow_DeviceInfo_set_ScreenDpi(skdi::Info* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->screenDpi = value;
}

extern "C" bool Skarrow_DeviceInfo_get_IsHighResolution(skdi::Info* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isHighResolution;
}

extern "C" void Skarrow_DeviceInfo_set_IsHighResolution(skdi::Info* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->isHighResolution = value;
}

extern "C" int32_t Skarrow_DeviceInfo_get_GpuScore(skdi::Info* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gpuScore;
}

extern "C" void Skarrow_DeviceInfo_set_GpuScore(skdi::Info* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->gpuScore = value;
}

extern "C" int32_t Skarrow_DeviceInfo_get_GpuTier(skdi::Info* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gpuTier;
}

extern "C" void Skarrow_DeviceInfo_set_GpuTier(skdi::Info* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->gpuTier = value;
}

// Holds the number read by the latest construction; before the first one the field has not been
// filled by the device query.
extern "C" int32_t Skarrow_DeviceInfo_get_Generation(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_get_Generation);
    return Skarrow_DeviceInfo_Statics(QORV_CLASS("Skarrow.DeviceInfo"))->generation;
}

// Reads nothing from self, which matters because the constructor binds it before the fields are
// complete. On platforms other than 2, 11 and 20 no event is sent.
extern "C" void Skarrow_DeviceInfo_OnUnknownGpu(skdi::Info* self, QorvString* deviceName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_OnUnknownGpu);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 2 || platform == 11 || platform == 20)
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("UnknownGpu"), QORV_STRING("gpu"), deviceName, nullptr);
}

extern "C" void Skarrow_DeviceInfo_LogError(skdi::Info* self, QorvString* text, QorvObject* context,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceInfo_LogError);
    // The log takes an engine object as its context; any other context is left out.
    QorvObject* engineObject =
        context != nullptr ? qorv::vm::Object::IsInst(context, QORV_CLASS("VexelEngine.Object")) : nullptr;
    // A null text still logs the bare prefix, so the error does not vanish.
    std::u16string message = u"DeviceInfo: ";
    if (text != nullptr)
        message += SkarrowHttpBodies::View(text);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(message)),
                          reinterpret_cast<VexelEngine_Object_t*>(engineObject), nullptr);
}
