// The internal calls of VexelEngine.Light, RenderSettings, QualitySettings, Screen, CullingGroup
// and Gradient. RenderSettings writes the active scene's render settings; QualitySettings reads
// the quality settings manager and the player settings; Screen the process's screen manager.
// Without them getters answer nothing (empty names, 0; the colour space -1, uninitialised) and
// setters do nothing. CullingGroup and
// Gradient keep their native object's address in their first field, m_Ptr.
//
// Thread rules: main thread, except CullingGroup::FinalizerFailure, which the managed finaliser
// calls on the finaliser thread: it hands the group to the main thread (CullingGroup.h).
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Cil/Bindings/CullingGroupEvents.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ScreenManager.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr const char* kNotDisposedMessage =
    "Culling group was not disposed. You have to call Dispose explicitly "
    "from the main thread. This will likely result in a crash.";

// Gives the pointer field itself by reference, so that callers can read it, fill it (Init) or
// clear it (Dispose). Only a null managed object raises; the stored pointer may be null and is the
// caller's to test. T is not checked against the managed class, so the caller must name the type
// that class stores.
template <class T> T*& NativeField(QorvObject* managed)
{
    if (managed == nullptr)
        RaiseNullReferenceException();
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(managed) + kNativePointerOffset);
}
// The receiver's native group; a disposed one raises NullReferenceException.
CullingGroup& LiveGroup(QorvObject* self)
{
    // A null receiver has already raised inside NativeField. A null pointer here means a group
    // that was disposed, given up by its finaliser or not initialised, and gets its own message.
    CullingGroup* group = NativeField<CullingGroup>(self);
    if (group == nullptr)
        Scripting::RaiseNullReferenceException("The culling group has been disposed.");
    return *group;
}

// Guards the reads of the state array in IsVisible and GetDistance. The limit is the number of
// spheres in use, not the length of the script's array: with 100 spheres set and the count lowered
// to 20, index 19 passes and index 20 raises.
void CheckSphereIndex(const CullingGroup& group, int32_t index)
{
    if (index < 0 || index >= group.GetSphereCount())
        Scripting::RaiseManagedException("System", "ArgumentOutOfRangeException",
                                         "Index %d lies outside the %d bounding spheres in use.", index,
                                         group.GetSphereCount());
}
} // namespace

// Carries a batch of native events to the managed group: the target handle gives the managed
// object, the core classes give the method, and the method gets the batch in one call. If either
// is missing the batch is dropped without a message.
void SendCullingGroupEventsToScripts(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    const int32_t handle = group.GetTargetHandle();
    // Both 0 and kNoGCHandle stand for no handle and must not be looked up. A real handle can
    // still give null, because it is weak and its object may have been collected.
    QorvObject* managed =
        handle != 0 && handle != Scripting::kNoGCHandle ? Scripting::GetGCHandleTarget(handle) : nullptr;
    // The core classes are asked for only when there is a target, so a null core below covers both
    // a lost object and missing classes.
    const CoreScriptingClasses* core = managed != nullptr ? GetCoreScriptingClasses() : nullptr;
    if (core == nullptr || core->cullingGroupSendEvents.method == nullptr)
        return;
    ScriptingInvocation invocation(core->cullingGroupSendEvents);
    invocation.AddObject(managed);
    // The script receives the address of the native events and their count, not a managed array.
    // The events must therefore stay in place until Invoke returns.
    invocation.AddIntPtr(reinterpret_cast<intptr_t>(events));
    invocation.AddInt(count);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

extern "C"
{
    // --- VexelEngine.Light -----------------------------------------------------------------------
    void VexelEngine_Light_INTERNAL_get_color(QorvObject* self, ColorRGBAf* value)
    {
        *value = EngineBindings::ReceiverAs<Light>(self).GetColor();
    }

    void VexelEngine_Light_INTERNAL_set_color(QorvObject* self, const ColorRGBAf* value)
    {
        EngineBindings::ReceiverAs<Light>(self).SetColor(*value);
    }

    // --- VexelEngine.RenderSettings --------------------------------------------------------------
    void VexelEngine_RenderSettings_set_fog(bool fog)
    {
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetUseFog(fog);
    }

    // --- VexelEngine.QualitySettings -------------------------------------------------------------
    QorvArray* VexelEngine_QualitySettings_get_names()
    {
        QualitySettings* settings = GetQualitySettingsPtr();
        // Stays empty when there is no settings manager, so the array is then built from no names
        // and no separate path is needed.
        dynamic_array<EngineString> names(kMemTempAlloc);
        if (settings != nullptr)
            names = settings->GetQualityNames();
        return EngineBindings::NewStringArray(names.data(), names.size());
    }

    int32_t VexelEngine_QualitySettings_GetQualityLevel()
    {
        QualitySettings* settings = GetQualitySettingsPtr();
        // The fallback 0 cannot be told from a current index of 0.
        return settings != nullptr ? settings->GetCurrentIndex() : 0;
    }

    void VexelEngine_QualitySettings_SetQualityLevel(int32_t index, bool applyExpensiveChanges)
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetCurrentIndex(index, applyExpensiveChanges);
    }

    void VexelEngine_QualitySettings_set_antiAliasing(int32_t samples)
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetAntiAliasing(samples);
    }

    // The player setting, or ColorSpace.Uninitialized (-1) before the player settings exist, as the
    // engine itself reads it (never a gamma the project did not choose).
    int32_t VexelEngine_QualitySettings_get_activeColorSpace()
    {
        return GetActiveColorSpace();
    }

    // --- VexelEngine.Screen ----------------------------------------------------------------------
    int32_t VexelEngine_Screen_get_width()
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetWidth() : 0;
    }

    int32_t VexelEngine_Screen_get_height()
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetHeight() : 0;
    }

    float VexelEngine_Screen_get_dpi()
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetDPI() : 0.0f;
    }

    int32_t VexelEngine_Screen_get_sleepTimeout()
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        // The fallback here is -1, unlike the 0 of the other Screen getters.
        return screen != nullptr ? screen->GetSleepTimeout() : -1;
    }

    void VexelEngine_Screen_set_sleepTimeout(int32_t timeout)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetSleepTimeout(timeout);
    }

    // --- VexelEngine.CullingGroup ----------------------------------------------------------------
    // The group holds its managed object by a weak handle, so that an undisposed group's object can
    // still be finalised; its events then find no object and go nowhere.
    void VexelEngine_CullingGroup_Init(QorvObject* self, QorvObject* scripting)
    {
        // A reference to the field, so that the assignment at the end stores the new group in the
        // managed object. A group that is already there is kept: a second Init neither replaces
        // nor leaks it.
        CullingGroup*& slot = NativeField<CullingGroup>(self);
        if (slot != nullptr)
            return;
        CullingGroup* group = CullingGroup::Create();
        // Without a scripting object the handle is 0, which SendCullingGroupEventsToScripts takes
        // as no target. A strong handle would keep the managed object alive for as long as the
        // group, and its finaliser could not run.
        const int32_t handle =
            scripting != nullptr ? int32_t(qorv::gc::GCHandle::NewWeakRef(scripting, false)) : 0;
        // The function that frees the handle is handed over with it, so the group can release the
        // handle without calling the scripting layer by name.
        group->SetTargetHandle(handle, &Scripting::FreeGCHandle);
        slot = group;
    }

    QorvObject* VexelEngine_CullingGroup_get_targetCamera(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(LiveGroup(self).GetTargetCamera());
    }

    void VexelEngine_CullingGroup_set_targetCamera(QorvObject* self, QorvObject* value)
    {
        LiveGroup(self).SetTargetCamera(EngineBindings::ArgumentAs<Camera>(value));
    }

    // The array's elements are the group's spheres in place; a pinned handle keeps the array.
    void VexelEngine_CullingGroup_SetBoundingSpheres(QorvObject* self, QorvArray* array)
    {
        CullingGroup& group = LiveGroup(self);
        // A null array counts as length 0, so null and empty arrays both leave the group with no
        // spheres and a null address.
        const int32_t count = EngineBindings::SafeLength(array);
        const Vector4f* spheres =
            count > 0
                ? static_cast<const Vector4f*>(Scripting::GetArrayElementAddress(array, 0, sizeof(Vector4f)))
                : nullptr;
        // The handle also lets SetBoundingSphereCount find the array again and measure it. A null
        // array stores 0, after which that call accepts no count but 0.
        group.SetSphereHandle(array != nullptr ? Scripting::NewGCHandle(&array->object) : 0);
        // All elements are in use at first: an array of 100 gives a count of 100 until
        // SetBoundingSphereCount changes it.
        group.SetSpheres(spheres, count);
    }

    void VexelEngine_CullingGroup_SetBoundingSphereCount(QorvObject* self, int32_t count)
    {
        CullingGroup& group = LiveGroup(self);
        const int32_t handle = group.GetSphereHandle();
        const QorvObject* array = handle != 0 ? Scripting::GetGCHandleTarget(handle) : nullptr;
        // The limit is the length of the array, not the count now in use, so a lowered count can
        // be raised again. With an array of 100, a count of 20 may be followed by 60, while 101 or
        // -1 raises.
        const int32_t length =
            array != nullptr ? EngineBindings::SafeLength(reinterpret_cast<const QorvArray*>(array)) : 0;
        if (count < 0 || count > length)
            Scripting::RaiseManagedException("System", "ArgumentOutOfRangeException",
                                             "Count %d lies outside the %d bounding spheres of the group.",
                                             count, length);
        // The address stays the same and only the count changes, so the spheres in use are the
        // first ones of the array.
        group.SetSpheres(group.GetSpheres(), count);
    }

    // The limits are compared with squared distances.
    void VexelEngine_CullingGroup_SetBoundingDistances(QorvObject* self, QorvArray* distances)
    {
        CullingGroup& group = LiveGroup(self);
        const int32_t count = EngineBindings::SafeLength(distances);
        dynamic_array<float> squared(kMemTempAlloc);
        squared.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
        {
            const float d =
                *static_cast<const float*>(Scripting::GetArrayElementAddress(distances, i, sizeof(float)));
            // Distances of 10 and 50 become limits of 100 and 2500. Squaring them once here spares
            // a square root for each sphere that is compared.
            squared.push_back(d * d);
        }
        group.SetBandThresholds(squared.data(), count);
    }

    void VexelEngine_CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint(QorvObject* self,
                                                                          const Vector3f* point)
    {
        LiveGroup(self).SetReferencePoint(*point);
    }

    void VexelEngine_CullingGroup_SetDistanceReferenceTransform(QorvObject* self, QorvObject* transform)
    {
        LiveGroup(self).SetReferenceTransform(EngineBindings::ArgumentAs<Transform>(transform));
    }

    bool VexelEngine_CullingGroup_IsVisible(QorvObject* self, int32_t index)
    {
        const CullingGroup& group = LiveGroup(self);
        CheckSphereIndex(group, index);
        // A sphere's state holds its visibility and its distance band in one value. This reads the
        // one bit, and GetDistance masks out the rest.
        return (group.GetStates()[index] & kCullingGroupVisibleBit) != 0;
    }

    int32_t VexelEngine_CullingGroup_GetDistance(QorvObject* self, int32_t index)
    {
        const CullingGroup& group = LiveGroup(self);
        CheckSphereIndex(group, index);
        // The mask removes the visibility bit, so the result is the band alone, whether or not the
        // sphere is visible.
        return group.GetStates()[index] & kCullingGroupBandMask;
    }

    // The main-thread way to end a group. A second call finds the field null and does nothing,
    // while other calls that go through LiveGroup raise from then on.
    void VexelEngine_CullingGroup_Dispose(QorvObject* self)
    {
        CullingGroup*& group = NativeField<CullingGroup>(self);
        if (group != nullptr)
        {
            // The group is shut down while its memory is still valid, and freed only afterwards.
            group->Dispose();
            CullingGroup::Free(group);
        }
        // The variable is a reference, so this clears the managed object's own field and no stale
        // address remains there.
        group = nullptr;
    }

    void VexelEngine_CullingGroup_FinalizerFailure(QorvObject* self)
    {
        SK_LOG_ERROR(kNotDisposedMessage);
        // This runs on the finaliser thread, so the group is not disposed and freed here as
        // Dispose does it. It is only given away, and the field is cleared because the managed
        // object no longer owns it.
        CullingGroup*& group = NativeField<CullingGroup>(self);
        CullingGroup::ReleaseFromFinalizer(group);
        group = nullptr;
    }

    // --- VexelEngine.Gradient --------------------------------------------------------------------
    void VexelEngine_Gradient_Init(QorvObject* self)
    {
        // The managed object owns the gradient from here on. Cleanup must delete it under the same
        // memory label that it is allocated with.
        NativeField<Gradient>(self) = SK_NEW(Gradient, kMemScriptingNativeRuntime)();
    }

    void VexelEngine_Gradient_Cleanup(QorvObject* self)
    {
        // The pointer is null when no gradient was stored, and there is then nothing to delete.
        Gradient* gradient = NativeField<Gradient>(self);
        if (gradient != nullptr)
            SK_DELETE(gradient, kMemScriptingNativeRuntime);
    }
} // extern "C"
