// Skarrow.UIPanel.ConstrainTargetToBounds (UIPanel.decl): moving content back into the clipping
// area. onConstrained is script code; nothing of the panel or target is touched after it.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIPanelConstrain.usages.h"

// Measures how far the target's bounds lie outside the clipping area and closes that gap, either
// at once or through a spring. The result is true when a correction was needed, even if the spring
// has yet to carry it out. The bounds are passed by pointer because the immediate path writes the
// shifted centre back to the caller.
extern "C" bool Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean(
    Skarrow_UIPanel_t* self, VexelEngine_Transform_t* target, AABB* targetBounds, bool immediate,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean);
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(targetBounds);
    Vector3f min = targetBounds->GetMin();
    Vector3f max = targetBounds->GetMax();
    float adjustment = 1.0f;
    // Without clipping the box is converted by the root's pixel size factor before the offset is
    // computed, and the offset is converted back afterwards. With a factor of 2, a box from 0 to
    // 100 is tested as 0 to 50, and a found offset of 10 becomes a move of 20.
    if (self->mClipping == Skarrow_UIPanel_Clipping_None)
    {
        Skarrow_UIRoot_t* root = Skarrow_UIRect_get_root(reinterpret_cast<Skarrow_UIRect_t*>(self), nullptr);
        if (SkarrowUI::Alive(root))
            adjustment = Skarrow_UIRoot_get_pixelSizeAdjustment(root, nullptr);
        if (adjustment != 1.0f)
        {
            min = min / adjustment;
            max = max / adjustment;
        }
        else
            adjustment = 1.0f;
    }
    // Called through the virtual slot, so a panel class that overrides the offset calculation is
    // respected.
    const Vector3f found = qorv::codegen::CallVirtual<Vector3f>(self, Skarrow_UIPanel_CalculateConstrainOffset_Slot,
                                                               Vector2f(min.x, min.y), Vector2f(max.x, max.y));
    const Vector3f offset = found * adjustment;
    // This test comes before the null check on the target, so a null target passes quietly when
    // nothing has to move.
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z == 0.0f)
        return false;
    qorv::codegen::NullCheck(target);
    if (immediate)
    {
        VexelEngine_Transform_set_localPosition(
            target, VexelEngine_Transform_get_localPosition(target, nullptr) + offset, nullptr);
        // Keeps the caller's box in step with the moved target; otherwise a second call with the
        // same box would apply the offset again.
        targetBounds->m_Center = targetBounds->m_Center + offset;
        // A spring still running from an earlier call would go on pulling the target towards its
        // old goal, so it is switched off.
        auto* spring =
            SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(target, QORV_CLASS("Skarrow.SpringPosition"));
        if (SkarrowUI::Alive(spring))
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), false,
                                                      nullptr);
        if (self->onConstrained != nullptr)
            SkarrowCallbacks::SafeInvoke<void>(self->onConstrained, offset);
        return true;
    }
    // The goal is the current local position plus the offset. On this path targetBounds stays
    // unchanged and onConstrained is not called.
    Skarrow_SpringPosition_t* spring =
        Skarrow_SpringPosition_Begin(SkarrowUI::GameObjectOf(target),
                                     VexelEngine_Transform_get_localPosition(target, nullptr) + offset, 13.0f, nullptr);
    if (spring != nullptr)
    {
        // The goal was computed from localPosition, so the spring has to work in local space too.
        spring->worldSpace = false;
        spring->ignoreTimeScale = true;
    }
    return true;
}

// Computes the target's bounds relative to the panel and hands over to the overload above through
// its virtual slot. The box is a local, so the shifted centre is dropped on return.
extern "C" bool Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_Boolean(Skarrow_UIPanel_t* self,
                                                                                     VexelEngine_Transform_t* target,
                                                                                     bool immediate, const QorvMethod*)
{
    AABB bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(
        SkarrowUI::TransformOf(qorv::codegen::NullCheck(self)), target, nullptr);
    return qorv::codegen::CallVirtual<bool>(
        self, Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean_Slot, target,
        &bounds, immediate);
}
