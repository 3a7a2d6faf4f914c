// Skarrow.HalfHeightPlacer (HalfHeightPlacer.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/HalfHeightPlacer.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/HalfHeightPlacer.usages.h"

// Moves the element once to a local y of half the UI root's active height and keeps its x and z.
// The work belongs to the first update, and a flag on the object makes later updates return at
// once. The root is searched for among the parents of the screen controller, not of the element
// itself, so the controller has to exist by that first update.
extern "C" void Skarrow_HalfHeightPlacer_ctor(Skarrow_HalfHeightPlacer_t*, const QorvMethod*) {}

extern "C" void Skarrow_HalfHeightPlacer_Update(Skarrow_HalfHeightPlacer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HalfHeightPlacer_Update);
    if (qorv::codegen::NullCheck(self)->placed)
        return;
    // Set before the checks below, so a first update with placing switched off or without a root
    // uses up the one attempt, and the error isn't logged every frame.
    self->placed = true;
    if (!self->enabledPlacing)
        return;
    Skarrow_UIRoot_t* root = nullptr;
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (SkarrowUI::Alive(controller))
            root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(controller), QORV_CLASS("Skarrow.UIRoot"));
    }
    if (!SkarrowUI::Alive(root))
    {
        GAME_LOG_ERROR(QORV_STRING("HalfHeightPlacer: no screen controller with a UI root to place by"), self);
        return;
    }
    const int32_t height = Skarrow_UIRoot_get_activeHeight(root, nullptr);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // Halved as a float, so an odd height keeps its half: 1135 gives 567.5.
    position.y = float(height) * 0.5f;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}
