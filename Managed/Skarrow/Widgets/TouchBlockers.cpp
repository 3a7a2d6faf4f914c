// Skarrow.TouchBlockers (TouchBlockers.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/TouchBlockers.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/TouchBlockers.usages.h"

// Fills the screen above and below a target object with invisible box colliders. Start calls
// MakeBlockers, which measures the free strip on each requested side and has MakeBlocker build one
// object per strip beside this component's own transform. The done flag lets the work happen once.
extern "C" void Skarrow_TouchBlockers_ctor(Skarrow_TouchBlockers_t*, const QorvMethod*) {}

// Builds an object with a box collider and hangs it under parent, returning null when parent is
// gone. The collider keeps its own size; the strip's width and height come from the transform's
// scale, and depth only shifts the collider's centre along z.
extern "C" VexelEngine_GameObject_t* Skarrow_TouchBlockers_MakeBlocker(VexelEngine_Transform_t* parent, QorvString* name,
                                                                      float y, float z, float width, float height,
                                                                      float depth, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TouchBlockers_MakeBlocker);
    if (!SkarrowUI::Alive(parent))
        return nullptr;
    auto* blocker = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(blocker, name, nullptr);
    auto* collider = reinterpret_cast<VexelEngine_BoxCollider_t*>(VexelEngine_GameObject_AddComponent_System_Type(
        blocker, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.BoxCollider")), nullptr));
    if (SkarrowUI::Alive(collider))
        VexelEngine_BoxCollider_set_center(collider, Vector3f(0.0f, 0.0f, depth), nullptr);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(blocker, nullptr);
    // Creating the object and its collider may have run other code, so both transforms are looked
    // at before use. The blocker is still returned, just without a parent or placement.
    if (!SkarrowUI::Alive(parent) || !SkarrowUI::Alive(transform))
        return blocker;
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, y, z), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(width, height, 1.0f), nullptr);
    return blocker;
}

extern "C" void Skarrow_TouchBlockers_MakeBlockers(Skarrow_TouchBlockers_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TouchBlockers_MakeBlockers);
    qorv::codegen::NullCheck(self);
    // A missing target leaves done false, so a later call can still build the blockers.
    if (self->done || !SkarrowUI::Alive(self->target))
        return;
    self->done = true;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(own, nullptr);
    VexelEngine_Transform_t* target = VexelEngine_GameObject_get_transform_Wrapper(self->target, nullptr);
    const float y = VexelEngine_Transform_get_localPosition(target, nullptr).y;
    const float height = VexelEngine_Transform_get_localScale(target, nullptr).y;
    const float z = VexelEngine_Transform_get_localPosition(own, nullptr).z;
    const int32_t halfScreen = VexelEngine_Screen_get_height_Wrapper(nullptr) / 2;
    const float width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const bool above = self->blockAbove;
    const bool below = self->blockBelow;
    const float depth = self->blockerDepth;
    if (above)
    {
        // Positions count from the screen's middle. With height 1000, y 100 and target height 200,
        // the target's top is at 200, the gap is 300 and the centre 350, which covers 200 to 500.
        const float gap = float(halfScreen) - (y + height * 0.5f);
        Skarrow_TouchBlockers_MakeBlocker(parent, QORV_STRING("TouchBlockerAbove"), float(halfScreen) - gap * 0.5f, z,
                                          width, gap, depth, nullptr);
    }
    if (below)
    {
        // The same numbers put the target's bottom at 0: the gap is 500 and the centre -250, which
        // covers -500 to 0.
        const float gap = float(halfScreen) - (height * 0.5f - y);
        Skarrow_TouchBlockers_MakeBlocker(parent, QORV_STRING("TouchBlockerBelow"), gap * 0.5f - float(halfScreen), z,
                                          width, gap, depth, nullptr);
    }
}

extern "C" void Skarrow_TouchBlockers_Start(Skarrow_TouchBlockers_t* self, const QorvMethod*)
{
    Skarrow_TouchBlockers_MakeBlockers(self, nullptr);
}
