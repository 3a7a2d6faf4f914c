// Skarrow.PropHolder (PropHolder.decl). The camera's shake and the effect's instantiation may run
// script code: the holder is checked with the engine's null after them.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/PropHolder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/PropHolder.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Takes void* so that handles of different engine types can be passed without a cast at the call.
// The cast inside is unchecked, so the argument must be an engine object. A destroyed object whose
// pointer is still non-null counts as gone, which a plain nullptr test would miss.
bool HolderAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// A missing or destroyed object is skipped silently, so ShowProp and SetSecondSwitch can be called
// before their props are assigned.
void HolderSetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (HolderAlive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// The engine's lookups by type take a System.Type object, not a QorvClass, so the class goes
// through its reflection type first.
System_Type_t* HolderTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace

// Stores the rig and looks up the character, camera and variants once; the other methods here use
// the stored character and camera and do not look them up again. These fields are set even when
// the prop or the character is missing; just the attaching of the prop is skipped then.
extern "C" void Skarrow_PropHolder_Initialize(Skarrow_PropHolder_t* self, Skarrow_CharacterRig_t* rig,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropHolder_Initialize);
    NullCheck(self)->rig = rig;
    self->character = Skarrow_Character_get_Instance(nullptr);
    self->gameCamera = Skarrow_GameCamera_get_Instance(nullptr);
    QorvObject* variants = reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(
        HolderTypeOf(QORV_CLASS("Skarrow.MovementVariants")), nullptr));
    // The lookup result is typed as a general object, so it is narrowed with IsInst; a dead or
    // absent result is stored as a plain nullptr.
    self->variants = HolderAlive(variants)
                         ? qorv::codegen::IsInst<Skarrow_MovementVariants_t>(variants, QORV_CLASS("Skarrow.MovementVariants"))
                         : nullptr;
    if (!HolderAlive(self->prop) || !HolderAlive(self->character))
        return;
    VexelEngine_Transform_t* prop = VexelEngine_GameObject_get_transform_Wrapper(self->prop, nullptr);
    VexelEngine_Transform_t* parent =
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self->character), nullptr);
    // Parenting comes before the three local values because those are relative to the parent. Zero
    // position, identity rotation and unit scale then make the prop coincide with the character's
    // transform.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(prop, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(prop, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(prop, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Transform_set_localScale(prop, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
}

extern "C" void Skarrow_PropHolder_ShowProp(Skarrow_PropHolder_t* self, bool shown, const QorvMethod*)
{
    HolderSetActive(NullCheck(self)->prop, shown);
}

extern "C" void Skarrow_PropHolder_SetSecondSwitch(Skarrow_PropHolder_t* self, bool on, const QorvMethod*)
{
    HolderSetActive(NullCheck(self)->secondProp, on);
}

extern "C" void Skarrow_PropHolder_OnFallStarted(Skarrow_PropHolder_t* self, const QorvMethod*)
{
    ++NullCheck(self)->falls;
}

// Gives nullptr when the prop is missing or destroyed, so callers must test the result.
extern "C" VexelEngine_Transform_t* Skarrow_PropHolder_get_PropTransform(Skarrow_PropHolder_t* self, const QorvMethod*)
{
    return HolderAlive(NullCheck(self)->prop) ? VexelEngine_GameObject_get_transform_Wrapper(self->prop, nullptr)
                                              : nullptr;
}

extern "C" void Skarrow_PropHolder_PlayMode(Skarrow_PropHolder_t* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    QorvArray* clips = reinterpret_cast<QorvArray*>(self->modeClips);
    // Modes count from 1 while the array counts from 0: mode 2 plays element 1. With two clips,
    // mode 3 is refused by the length test. The null test must stand before ArrayLength.
    if (mode < 1 || mode > 3 || clips == nullptr || mode > qorv::codegen::ArrayLength(clips))
        return;
    QorvString* clip = qorv::codegen::ArrayElement<QorvString*>(clips, mode - 1);
    if (clip == nullptr || qorv::codegen::StringView(clip).empty() || !HolderAlive(self->animation))
        return;
    // Recorded after the checks, so a refused mode leaves the previous value in place.
    self->lastMode = mode;
    // Rewinding first lets a repeated request for the same mode start over.
    VexelEngine_Animation_Rewind(self->animation, nullptr);
    VexelEngine_Animation_Play_String(self->animation, clip, nullptr);
    if (mode != 3)
        return;
    Skarrow_PropHolder_SetEffect(self, 1, nullptr);
    // SetEffect may have instantiated the prefab and so run scripts; self must be tested before
    // its gameCamera field is read.
    if (HolderAlive(self) && HolderAlive(self->gameCamera))
        Skarrow_GameCamera_Shake(self->gameCamera, nullptr);
}

extern "C" void Skarrow_PropHolder_SetEffect(Skarrow_PropHolder_t* self, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropHolder_SetEffect);
    NullCheck(self);
    // 1 plays the effect and other values stop it. Stopping keeps the instance, so the next 1
    // plays it again without instantiating.
    if (value != 1)
    {
        if (HolderAlive(self->effect))
            VexelEngine_ParticleSystem_Stop(self->effect, nullptr);
        return;
    }
    // Entered on the first play, or after the earlier effect was destroyed.
    if (!HolderAlive(self->effect) && HolderAlive(self->effectPrefab))
    {
        auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
            VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->effectPrefab),
                                                              nullptr),
            QORV_CLASS("VexelEngine.GameObject"));
        // IsInst gives null when the copy is not a GameObject, and that case ends here too, with
        // the effect field unchanged.
        if (!HolderAlive(self) || !HolderAlive(made))
            return;
        VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
        if (HolderAlive(self->character))
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                transform,
                VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self->character),
                                                            nullptr),
                false, nullptr);
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        HolderSetActive(made, true);
        // The field holds the particle system found under the copy, not the copy itself. If none
        // is found, the test below skips Play.
        self->effect = reinterpret_cast<VexelEngine_ParticleSystem_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(transform), HolderTypeOf(QORV_CLASS("VexelEngine.ParticleSystem")),
            true, nullptr));
    }
    if (HolderAlive(self->effect))
        VexelEngine_ParticleSystem_Play(self->effect, nullptr);
}
