// Skarrow.TournamentStreakPanel, the stand-in of TournamentCountdownNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/TournamentStreakPanel.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/TournamentCountdownNeighbours.usages.h"

using qorv::codegen::NullCheck;

extern "C" void Skarrow_TournamentStreakPanel_ctor(Skarrow_TournamentStreakPanel_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Turns the tournament block off first, then the streak block on. Each is tested by itself, so a
// missing or destroyed block does not keep the other from changing.
extern "C" void Skarrow_TournamentStreakPanel_ShowStreakView(Skarrow_TournamentStreakPanel_t* self, const QorvMethod*)
{
    // Counts each call, even one that finds neither block alive.
    ++NullCheck(self)->streakViews;
    if (SkarrowUI::Alive(self->tournamentBlock))
        VexelEngine_GameObject_SetActive_Wrapper(self->tournamentBlock, false, nullptr);
    if (SkarrowUI::Alive(self->streakBlock))
        VexelEngine_GameObject_SetActive_Wrapper(self->streakBlock, true, nullptr);
}
