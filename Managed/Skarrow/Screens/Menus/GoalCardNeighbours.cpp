// Skarrow.GoalStageMarker, the stand-in of GoalCardNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GoalStageMarker.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/GoalCardNeighbours.usages.h"

// Stores the reached flag and switches two objects to opposite states, so that one shows when
// reached and the other when not; a dead object is skipped, and the marker is tested again before
// the second.
extern "C" void Skarrow_GoalStageMarker_SetReached(Skarrow_GoalStageMarker_t* self, bool reached, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->reached = reached;
    if (SkarrowUI::Alive(self->reachedObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->reachedObject, reached, nullptr);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->openObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->openObject, !reached, nullptr);
}
