// Bodies of VexelEngine.AnimationCurve's internal calls: the managed curve holds the native curve's
// address in its first field (right after the object header), made by Init and freed by Cleanup
// unless its second field, the borrowed flag, says another holder owns the native curve.
// Keys cross as 16-byte Keyframe values, element by element. A curve without a native one raises
// System.NullReferenceException "GetRef"; key indices outside the keys raise
// System.IndexOutOfRangeException with the call's name.
#include <cstdint>
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kCurvePointerOffset = sizeof(QorvObject);
constexpr size_t kCurveBorrowedOffset = kCurvePointerOffset + sizeof(AnimationCurve*);

AnimationCurve*& CurveSlot(QorvObject* curve)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + kCurvePointerOffset);
}

AnimationCurve& GetRef(QorvObject* curve)
{
    if (curve == nullptr || CurveSlot(curve) == nullptr)
        Scripting::RaiseNullReferenceException("GetRef");
    return *CurveSlot(curve);
}

void CheckIndex(const AnimationCurve& curve, int32_t index, const char* call)
{
    if (index < 0 || index >= curve.GetKeyCount())
        Scripting::RaiseIndexOutOfRangeException("%s", call);
}

// The keys of a managed Keyframe[]; a null array holds none.
void SetKeysFromArray(AnimationCurve& curve, QorvArray* keys)
{
    if (keys == nullptr)
    {
        curve.SetKeys(nullptr, 0);
        return;
    }
    const int32_t count = int32_t(keys->maxLength);
    const Keyframe* first =
        count > 0 ? static_cast<const Keyframe*>(Scripting::GetArrayElementAddress(keys, 0, sizeof(Keyframe)))
                  : nullptr;
    curve.SetKeys(first, count);
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    // A new empty curve (clamp at both ends, no cached segment), then the keys.
    void VexelEngine_AnimationCurve_Init(QorvObject* self, QorvArray* keys)
    {
        AnimationCurve*& slot = CurveSlot(Scripting::RaiseIfNull(self));
        if (slot == nullptr)
            slot = SK_NEW(AnimationCurve, kMemNewDelete)();
        SetKeysFromArray(*slot, keys);
    }

    void VexelEngine_AnimationCurve_Cleanup(QorvObject* self)
    {
        if (self == nullptr)
            return;
        AnimationCurve*& slot = CurveSlot(self);
        if (slot == nullptr)
            return;
        const bool borrowed = *(reinterpret_cast<const bool*>(self) + kCurveBorrowedOffset);
        if (!borrowed)
            SK_DELETE(slot, kMemNewDelete);
        slot = nullptr;
    }

    void VexelEngine_AnimationCurve_SetKeys(QorvObject* self, QorvArray* keys)
    {
        SetKeysFromArray(GetRef(self), keys);
    }

    QorvArray* VexelEngine_AnimationCurve_GetKeys(QorvObject* self)
    {
        const AnimationCurve& curve = GetRef(self);
        const int32_t count = curve.GetKeyCount();
        QorvArray* keys =
            Scripting::NewArray(Scripting::RaiseIfNull(GetCoreScriptingClasses()->keyframe), count);
        for (int32_t i = 0; i < count; ++i)
            *static_cast<Keyframe*>(Scripting::GetArrayElementAddress(keys, i, sizeof(Keyframe))) =
                curve.GetKey(i);
        return keys;
    }

    int32_t VexelEngine_AnimationCurve_get_length(QorvObject* self)
    {
        return GetRef(self).GetKeyCount();
    }

    float VexelEngine_AnimationCurve_Evaluate(QorvObject* self, float time)
    {
        return GetRef(self).Evaluate(time);
    }

    // Slopes 0, then smoothed at the new key and its neighbours; -1 when a key has that time.
    int32_t VexelEngine_AnimationCurve_AddKey(QorvObject* self, float time, float value)
    {
        return AddKeySmoothTangents(GetRef(self), time, value);
    }

    int32_t VexelEngine_AnimationCurve_INTERNAL_CALL_AddKey_Internal(QorvObject* self, Keyframe* key)
    {
        return GetRef(self).AddKey(*key);
    }

    int32_t VexelEngine_AnimationCurve_INTERNAL_CALL_MoveKey(QorvObject* self, int32_t index, Keyframe* key)
    {
        AnimationCurve& curve = GetRef(self);
        CheckIndex(curve, index, "MoveKey");
        return MoveCurveKey(curve, index, *key);
    }

    void VexelEngine_AnimationCurve_INTERNAL_CALL_GetKey_Internal(QorvObject* self, int32_t index,
                                                                  Keyframe* out)
    {
        const AnimationCurve& curve = GetRef(self);
        CheckIndex(curve, index, "GetKey");
        *out = curve.GetKey(index);
    }

    void VexelEngine_AnimationCurve_SmoothTangents(QorvObject* self, int32_t index, float weight)
    {
        AnimationCurve& curve = GetRef(self);
        CheckIndex(curve, index, "SmoothTangents");
        RecalculateSplineSlope(curve, index, weight);
    }

    // Script wrap modes 0 to 4 map to the stored codes (3, 2, 1, 2, 0); any larger mode clamps.
    void VexelEngine_AnimationCurve_set_preWrapMode(QorvObject* self, int32_t mode)
    {
        GetRef(self).SetPreInfinity(mode);
    }

    void VexelEngine_AnimationCurve_set_postWrapMode(QorvObject* self, int32_t mode)
    {
        GetRef(self).SetPostInfinity(mode);
    }

} // extern "C"
