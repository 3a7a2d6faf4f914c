// The character's eyes: blinking and looking (CharacterEyes.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterEyes.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/CharacterEyes.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Eyes = Skarrow_CharacterEyes_t;

bool EyesAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

VexelEngine_Transform_t* EyesTransformOf(VexelEngine_GameObject_t* object)
{
    return VexelEngine_GameObject_get_transform_Wrapper(object, nullptr);
}

VexelEngine_Transform_t* EyesOwnTransform(Eyes* self)
{
    return VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                       nullptr);
}

float EyesNow()
{
    return VexelEngine_Time_get_time_Wrapper(nullptr);
}

float EyesRandom(float min, float max)
{
    return VexelEngine_Random_Range_Single_Single_Wrapper(min, max, nullptr);
}

float EyesClamp(float value, float min, float max)
{
    return value < min ? min : (value > max ? max : value);
}

void EyesStartBlink(Eyes* self)
{
    self->blinkStart = EyesNow();
    self->blinkEnd = self->blinkStart + self->blinkDuration;
}

// Turns the target to face the eyes' own position and takes its local position as the wander's
// centre.
void EyesSettleTarget(Eyes* self, VexelEngine_Transform_t* target)
{
    VexelEngine_Transform_LookAt_VexelEngine_Vector3(
        target, VexelEngine_Transform_get_position(EyesOwnTransform(self), nullptr), nullptr);
    self->basePoint = VexelEngine_Transform_get_localPosition(target, nullptr);
}
} // namespace

extern "C" void Skarrow_CharacterEyes_ctor(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    self->blinkDuration = 0.15f;
    self->blinkIntervalMax = 5.7f;
    self->blinkIntervalMin = 0.4f;
    self->lookLimitX = 0.5f;
    self->lookLimitY = 0.5f;
    self->offsetScaleX = 0.1f;
    self->offsetScaleY = 0.1f;
    self->wanderRange = Vector2f(25.0f, 20.0f);
    self->pointMode3 = Vector3f(-40.0f, -80.0f, -200.0f);
    self->pointMode0 = Vector3f(40.0f, -65.0f, -200.0f);
    self->pointMode4 = Vector3f(40.0f, -90.0f, -200.0f);
    self->attachedPoint = Vector3f(10.0f, -80.0f, -200.0f);
    self->wanderTweenTime = 0.04f;
    self->wanderIntervalMax = 1.0f;
    self->wanderIntervalMin = 0.1f;
    self->pointMode9 = Vector3f(-20.0f, -80.0f, -200.0f);
    self->inRange = true;
}

extern "C" VexelEngine_Mesh_t* Skarrow_CharacterEyes_FaceMesh(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    if (!EyesAlive(self->faceRenderer))
        return nullptr;
    VexelEngine_Mesh_t* mesh =
        VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(self->faceRenderer, nullptr);
    return EyesAlive(mesh) ? mesh : nullptr;
}

extern "C" void
Skarrow_CharacterEyes_Setup(Eyes* self, VexelEngine_GameObject_t* lookTargetObject,
                            VexelEngine_Transform_t* head, VexelEngine_Transform_t* animDriver,
                            VexelEngine_Transform_t* eyeTargetA, VexelEngine_Transform_t* eyeTargetB,
                            VexelEngine_Transform_t* blinkBone, VexelEngine_SkinnedMeshRenderer_t* face,
                            int32_t eyeMaterialIndex, const QorvMethod*)
{
    NullCheck(self);
    self->faceRenderer = face;
    self->animDriver = animDriver;
    if (EyesAlive(animDriver))
        VexelEngine_Transform_set_localPosition(animDriver, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    self->eyeTargetA = eyeTargetA;
    self->eyeTargetB = eyeTargetB;
    self->blinkBone = blinkBone;
    self->eyeMaterialIndex = eyeMaterialIndex;
    self->limitX = self->lookLimitX;
    self->limitY = self->lookLimitY;
    // Absolute game times: after the first seconds of the game the first check only schedules the
    // next blink.
    self->blinkStart = EyesRandom(self->blinkIntervalMin, self->blinkIntervalMax);
    self->blinkEnd = self->blinkStart + self->blinkDuration;
    if (EyesAlive(self->defaultLookTarget))
    {
        self->lookTarget = self->defaultLookTarget;
        VexelEngine_Transform_LookAt_VexelEngine_Vector3(
            EyesTransformOf(self->lookTarget),
            VexelEngine_Transform_get_position(EyesOwnTransform(self), nullptr), nullptr);
    }
    else if (EyesAlive(lookTargetObject))
    {
        self->lookTarget = lookTargetObject;
        self->head = head;
    }
    if (EyesAlive(lookTargetObject))
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(
            EyesTransformOf(lookTargetObject), 2, false, nullptr);
}

extern "C" void Skarrow_CharacterEyes_SetMode(Eyes* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    self->active = true;
    const Vector3f* point = nullptr;
    switch (mode)
    {
    case 0:
    case 5:
        point = &self->pointMode0;
        break;
    case 3:
        point = &self->pointMode3;
        break;
    case 4:
    case 6:
    case 11:
        point = &self->pointMode4;
        break;
    case 9:
        point = &self->pointMode9;
        break;
    case 8:
        break;
    default:
        return;
    }
    if (!EyesAlive(self->lookTarget))
        return;
    VexelEngine_Transform_t* target = EyesTransformOf(self->lookTarget);
    if (point != nullptr)
    {
        const Vector3f at = *point;
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(target, 1, false, nullptr);
        VexelEngine_Transform_set_position(target, at, nullptr);
        EyesSettleTarget(self, target);
        return;
    }
    if (!EyesAlive(self->attachParent))
        return;
    VexelEngine_Transform_set_parent(target, EyesTransformOf(self->attachParent), nullptr);
    VexelEngine_Transform_set_localPosition(target, self->attachedPoint, nullptr);
    EyesSettleTarget(self, target);
}

extern "C" void Skarrow_CharacterEyes_SetAttachedMode(Eyes* self, VexelEngine_GameObject_t* parent,
                                                      Vector3f localPoint, const QorvMethod*)
{
    NullCheck(self);
    self->attachParent = parent;
    self->attachedPoint = localPoint;
    Skarrow_CharacterEyes_SetMode(self, 8, nullptr);
}

extern "C" void Skarrow_CharacterEyes_Deactivate(Eyes* self, const QorvMethod*)
{
    NullCheck(self)->active = false;
    VexelEngine_Mesh_t* mesh = Skarrow_CharacterEyes_FaceMesh(self, nullptr);
    if (mesh != nullptr && VexelEngine_Mesh_get_blendShapeCount_Wrapper(mesh, nullptr) > 0)
        VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(self->faceRenderer, 0, 0.0f, nullptr);
}

extern "C" void Skarrow_CharacterEyes_Blink(Eyes* self, const QorvMethod*)
{
    EyesStartBlink(NullCheck(self));
}

extern "C" bool Skarrow_CharacterEyes_get_IsAnimationDriven(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    return EyesAlive(self->animDriver) &&
           VexelEngine_Transform_get_localPosition(self->animDriver, nullptr).y > 0.5f;
}

extern "C" void Skarrow_CharacterEyes_Update(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->active)
        return;
    Skarrow_CharacterEyes_BlinkStep(self, nullptr);
    if (EyesAlive(self))
        Skarrow_CharacterEyes_LookStep(self, nullptr);
}

extern "C" void Skarrow_CharacterEyes_BlinkStep(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Mesh_t* mesh = Skarrow_CharacterEyes_FaceMesh(self, nullptr);
    if (!EyesAlive(self->animDriver) || mesh == nullptr)
        return;
    VexelEngine_SkinnedMeshRenderer_t* face = self->faceRenderer;
    const int32_t shapes = VexelEngine_Mesh_get_blendShapeCount_Wrapper(mesh, nullptr);
    if (Skarrow_CharacterEyes_get_IsAnimationDriven(self, nullptr))
    {
        if (shapes > 0 && EyesAlive(self->blinkBone))
            VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(
                face, 0,
                100.0f * Skarrow_FaceAnimator_ShapeWeight(
                             VexelEngine_Transform_get_localPosition(self->blinkBone, nullptr).x, nullptr),
                nullptr);
        return;
    }
    if (self->blinkIntervalMax < self->blinkIntervalMin)
        return;
    const float now = EyesNow();
    if (now < self->blinkStart)
        return;
    if (now < self->blinkEnd)
    {
        // A shape the animation has set already is left alone.
        if (shapes > 0 &&
            VexelEngine_SkinnedMeshRenderer_GetBlendShapeWeight_Wrapper(face, 0, nullptr) < 1.0f)
            VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(face, 0, 100.0f, nullptr);
        return;
    }
    if (shapes > 0)
        VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(face, 0, 0.0f, nullptr);
    self->blinkStart = now + EyesRandom(self->blinkIntervalMin, self->blinkIntervalMax);
    self->blinkEnd = self->blinkStart + self->blinkDuration;
}

extern "C" void Skarrow_CharacterEyes_WanderStep(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    const float now = EyesNow();
    if (!(now > self->nextWanderTime) || !EyesAlive(self->lookTarget))
        return;
    const Vector3f point =
        self->basePoint + Vector3f(EyesRandom(-self->wanderRange.x, self->wanderRange.x),
                                   EyesRandom(-self->wanderRange.y, self->wanderRange.y), 0.0f);
    // The target moves there at once; the wander's tween of wanderTweenTime holds it at that point,
    // so there is nothing left to ease.
    VexelEngine_Transform_set_localPosition(EyesTransformOf(self->lookTarget), point, nullptr);
    self->nextWanderTime = now + EyesRandom(self->wanderIntervalMin, self->wanderIntervalMax);
}

extern "C" void Skarrow_CharacterEyes_ApplyOffset(Eyes* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEyes_ApplyOffset);
    NullCheck(self);
    VexelEngine_Mesh_t* mesh = Skarrow_CharacterEyes_FaceMesh(self, nullptr);
    if (mesh == nullptr || VexelEngine_Mesh_get_subMeshCount_Wrapper(mesh, nullptr) < 2)
        return;
    QorvArray* materials = VexelEngine_Renderer_get_materials_Wrapper(
        reinterpret_cast<VexelEngine_Renderer_t*>(self->faceRenderer), nullptr);
    VexelEngine_Material_t* material =
        qorv::codegen::ArrayElement<VexelEngine_Material_t*>(NullCheck(materials), self->eyeMaterialIndex);
    if (EyesAlive(material))
        VexelEngine_Material_SetTextureOffset(material, QORV_STRING("_MainTex"), self->eyeOffset, nullptr);
}

extern "C" void Skarrow_CharacterEyes_LookStep(Eyes* self, const QorvMethod*)
{
    NullCheck(self);
    if (!EyesAlive(self->animDriver) || Skarrow_CharacterEyes_FaceMesh(self, nullptr) == nullptr)
        return;
    const bool driven = Skarrow_CharacterEyes_get_IsAnimationDriven(self, nullptr);
    if (self->inRange && !driven)
        Skarrow_CharacterEyes_WanderStep(self, nullptr);
    Vector3f direction;
    if (driven)
    {
        if (!EyesAlive(self->eyeTargetA) || !EyesAlive(self->eyeTargetB))
            return;
        direction = VexelEngine_Transform_get_position(self->eyeTargetA, nullptr) -
                    VexelEngine_Transform_get_position(self->eyeTargetB, nullptr);
    }
    else
    {
        if (!EyesAlive(self->head) || !EyesAlive(self->lookTarget))
            return;
        direction = VexelEngine_Transform_get_position(self->head, nullptr) -
                    VexelEngine_Transform_get_position(EyesTransformOf(self->lookTarget), nullptr);
    }
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    direction = length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    self->lookDirection = direction;
    if (!EyesAlive(self->head))
        return;
    const Vector3f local = VexelEngine_Transform_InverseTransformDirection(self->head, direction, nullptr);
    self->eyeOffset = Vector2f(std::atan2(local.x, local.z), std::atan2(local.y, local.z));
    if (!driven)
        self->inRange = -self->limitX <= self->eyeOffset.x && self->eyeOffset.x <= self->limitX &&
                        -self->limitY <= self->eyeOffset.y && self->eyeOffset.y <= self->limitY;
    if (self->inRange)
    {
        if (!self->following)
        {
            self->limitX = self->lookLimitX;
            self->limitY = self->lookLimitY;
            EyesStartBlink(self);
            self->following = true;
        }
        self->eyeOffset =
            Vector2f(EyesClamp(self->eyeOffset.x, -self->limitX, self->limitX) * self->offsetScaleX,
                     EyesClamp(self->eyeOffset.y, -self->limitY, self->limitY) * self->offsetScaleY);
        Skarrow_CharacterEyes_ApplyOffset(self, nullptr);
        return;
    }
    if (!self->following)
        return;
    self->eyeOffset = Vector2f(0.0f, 0.0f);
    Skarrow_CharacterEyes_ApplyOffset(self, nullptr);
    self->limitX = self->lookLimitX - 0.1f;
    self->limitY = self->lookLimitY - 0.1f;
    EyesStartBlink(self);
    self->following = false;
}
