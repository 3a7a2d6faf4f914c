// Skarrow.PreviewStage (PreviewStage.decl). Activating the stage or its platform runs their
// OnEnable, which is script code: the stage is checked again after it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PreviewStage.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Space.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/PreviewStage.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Stage = Skarrow_PreviewStage_t;

// The stage turns its root by this many degrees per second while it spins.
constexpr float kSpinDegreesPerSecond = 45.0f;
} // namespace

extern "C" void Skarrow_PreviewStage_ctor(Stage* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_PreviewStage_SetVisible(Stage* self, bool visible, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_SetVisible);
    // Switches the whole game object that carries the stage, so its children go with it. Hide and
    // Show both pass through here.
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), visible, nullptr);
}

extern "C" bool Skarrow_PreviewStage_IsVisible(Stage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_IsVisible);
    return VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_PreviewStage_Hide(Stage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_Hide);
    // Hiding changes only the active state; spin keeps its value until the next Show overwrites
    // it.
    Skarrow_PreviewStage_SetVisible(NullCheck(self), false, nullptr);
}

// Brings the stage up in a fixed order: the stage object first, then its platform, then spin, root
// rotation and the platform's lowered pose. The steps that can run script come first, so the later
// writes happen only on a stage that survived them.
extern "C" void Skarrow_PreviewStage_Show(Stage* self, Quaternionf rotation, bool platformShown, bool spinning,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_Show);
    NullCheck(self);
    // A stage that is already visible is not activated again, so Show can also be used just to
    // change rotation, platform or spin.
    if (!Skarrow_PreviewStage_IsVisible(self, nullptr))
    {
        Skarrow_PreviewStage_SetVisible(self, true, nullptr);
        // Leaving here keeps the old spin and rotation, since self may no longer be touched.
        if (!Alive(self))
            return;
    }
    if (Alive(self->platform))
    {
        VexelEngine_GameObject_t* platformObject = SkarrowUI::GameObjectOf(self->platform);
        // Only a real change reaches SetActive: with the platform already on and platformShown
        // true, the call is skipped and no script runs.
        if (VexelEngine_GameObject_get_activeSelf_Wrapper(platformObject, nullptr) != platformShown)
        {
            VexelEngine_GameObject_SetActive_Wrapper(platformObject, platformShown, nullptr);
            if (!Alive(self))
                return;
        }
    }
    // Set from the argument on every Show, so passing false stops a spin left over from an earlier
    // one.
    self->spin = spinning;
    VexelEngine_Transform_set_rotation(NullCheck(self->root), rotation, nullptr);
    Skarrow_PreviewStage_PlacePlatform(self, false, nullptr);
}

extern "C" void Skarrow_PreviewStage_PlacePlatform(Stage* self, bool raised, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_PlacePlatform);
    VexelEngine_Transform_t* platform = NullCheck(NullCheck(self)->platform);
    // Positions are local to the platform's parent: raised puts it 100 units up, otherwise it sits
    // 20 units below the parent's origin. X and Z are reset to zero both ways.
    VexelEngine_Transform_set_localPosition(
        platform, raised ? Vector3f(0.0f, 100.0f, 0.0f) : Vector3f(0.0f, -20.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(
        platform, raised ? Quaternionf(0.0f, 0.0f, 180.0f, 0.0f) : Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), nullptr);
}

extern "C" void Skarrow_PreviewStage_SetParticleSpeed(Stage* self, float speed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_SetParticleSpeed);
    // Without inactive objects: the systems of hidden children keep their speed.
    QorvArray* systems = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(NullCheck(self)),
        SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.ParticleSystem")), nullptr);
    // A null array simply ends the loop before its length is read, so a stage with no result is
    // left unchanged.
    for (int32_t i = 0; systems != nullptr && i < qorv::codegen::ArrayLength(systems); ++i)
    {
        auto* system = qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_t*>(systems, i);
        // One destroyed system is passed over and the rest still get the new speed.
        if (!Alive(system))
            continue;
        // The module is a local struct whose address goes to the setter; no separate step assigns
        // it back to the system.
        VexelEngine_ParticleSystem_MainModule_t main = VexelEngine_ParticleSystem_get_main(system, nullptr);
        VexelEngine_ParticleSystem_MainModule_set_simulationSpeed(&main, speed, nullptr);
    }
}

extern "C" float Skarrow_PreviewStage_EvaluateSpeedCurve(Stage* self, float time, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_EvaluateSpeedCurve);
    // Both the stage and its curve must be present; time is passed on unclamped, so values outside
    // the keys are left to the curve itself.
    return VexelEngine_AnimationCurve_Evaluate_Wrapper(NullCheck(NullCheck(self)->speedCurve), time, nullptr);
}

extern "C" void Skarrow_PreviewStage_Update(Stage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewStage_Update);
    NullCheck(self);
    // Without a live root there is nothing to turn, so the frame is skipped while spin stays set.
    if (!self->spin || !Alive(self->root))
        return;
    // Scaling by the frame time makes the speed independent of the frame rate: a frame of 0.02
    // seconds turns the root 0.9 degrees, and a full circle takes 8 seconds. The turn is about the
    // root's own Z axis, so it adds to the rotation given by Show.
    VexelEngine_Transform_Rotate_Single_Single_Single_VexelEngine_Space(
        self->root, 0.0f, 0.0f, kSpinDegreesPerSecond * VexelEngine_Time_get_deltaTime_Wrapper(nullptr),
        VexelEngine_Space_Self, nullptr);
}
