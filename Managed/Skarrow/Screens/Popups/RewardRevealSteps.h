/*
 * Wraps engine calls in small inline helpers that check their target first, so a popup's steps can
 * run on after an object has gone. Setters do nothing on a target that fails Alive, while getters
 * answer null or false. Reward, model and holder lookups read the screen's own arrays afresh on
 * each call, and nothing is cached here.
 */
#pragma once
// The engine calls the reward reveal screen's bodies share (RewardRevealScreen.cpp and
// RewardRevealSequence.cpp): live checks, objects and transforms, colliders, the time scale and
// new routines of the screen.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/RewardEffectRoutine.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardRevealRoutine.h"
#include "Skarrow/RewardRevealScreen.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeScaleUtil.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

namespace SkarrowRewardReveal
{
using Screen = Skarrow_RewardRevealScreen_t;
using Record = Skarrow_RewardRecord_t;
using SkarrowUI::Alive;

// The effect kinds of RewardEffectRoutine.
enum EffectKind : int32_t
{
    // Values count up from 1, so kMoveTo is 6 and kDelayedSound is 14; inserting a kind in the
    // middle renumbers those after it.
    kFadeAlpha = 1,
    kFadeCardAlpha,
    kTintWidget,
    kChangeColour,
    kFlash,
    kMoveTo,
    kScaleTo,
    kSpinBy,
    kBobModel,
    kWaitForTap,
    kCountUp,
    kPunch,
    kSparkles,
    kDelayedSound,
};

// The modes of RewardRevealRoutine.
enum RevealMode : int32_t
{
    kReveal = 0,
    kNext = 1,
    kDoubleCoins = 2,
    kDoubleOther = 3,
};

inline VexelEngine_Transform_t* TransformOfObject(VexelEngine_GameObject_t* object)
{
    // A null result covers a dead object, which lets SetLocalPosition test just the transform.
    return Alive(object) ? VexelEngine_GameObject_get_transform_Wrapper(object, nullptr) : nullptr;
}

inline void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

inline void SetLocalPosition(VexelEngine_GameObject_t* object, const Vector3f& position)
{
    if (VexelEngine_Transform_t* transform = TransformOfObject(object))
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}

inline void EnableCollider(VexelEngine_Collider_t* collider, bool enabled)
{
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, enabled, nullptr);
}

inline bool ColliderEnabled(VexelEngine_Collider_t* collider)
{
    // False means either disabled or no longer alive; callers cannot tell the two apart.
    return Alive(collider) && VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr);
}

inline void DestroyObject(VexelEngine_GameObject_t* object)
{
    if (Alive(object))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}

inline Skarrow_TimeScaleUtil_t* TimeScales()
{
    return Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
}

inline void SetNormalTimeScale()
{
    // Without a TimeScaleUtil instance the current time scale stays as it is.
    if (Skarrow_TimeScaleUtil_t* scales = TimeScales())
        Skarrow_TimeScaleUtil_set_TimeScale(scales, Skarrow_TimeScaleUtil_get_NormalTimeScale(scales, nullptr), nullptr);
}

inline void LogError(const std::string& text)
{
    // c_str() ends at the first zero character, so text after an embedded zero is not logged.
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())), nullptr, nullptr);
}

inline Record* CurrentReward(Screen* self)
{
    // The index may lie outside the array: with three rewards, 0 to 2 reach the element read,
    // while -1 and 3 give null.
    if (self->rewards == nullptr || self->currentIndex < 0 ||
        self->currentIndex >= qorv::codegen::ArrayLength(self->rewards))
        return nullptr;
    // The slot is returned as stored, so a null entry also comes back as null.
    return qorv::codegen::ArrayElement<Record*>(self->rewards, self->currentIndex);
}

inline VexelEngine_GameObject_t* ModelAt(Screen* self, int32_t index)
{
    if (self->models == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(self->models))
        return nullptr;
    auto* model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->models, index);
    // Alive is applied to the element too, so a destroyed model still held in the array is
    // reported as null.
    return Alive(model) ? model : nullptr;
}

inline VexelEngine_GameObject_t* HolderAt(Screen* self, int32_t index)
{
    if (self->holders == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(self->holders))
        return nullptr;
    auto* holder = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->holders, index);
    return Alive(holder) ? holder : nullptr;
}

inline void StartRoutine(Screen* self, void* routine)
{
    // If the screen is gone the routine is dropped without notice. The void pointer is cast
    // unchecked, so it must point to an enumerator object.
    if (Alive(self))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), static_cast<QorvObject*>(routine), nullptr);
}
} // namespace SkarrowRewardReveal
