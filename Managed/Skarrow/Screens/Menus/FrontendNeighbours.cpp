// Skarrow.MenuIntroAnimation and MenuNeighbours (FrontendNeighbours.decl), the stand-ins of the
// menu's intro animation and of the menu's neighbours.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/MenuIntroAnimation.h"
#include "Skarrow/MenuNeighbours.h"
#include "Skarrow/FrontendNeighbours.usages.h"

extern "C" void Skarrow_MenuIntroAnimation_ctor(Skarrow_MenuIntroAnimation_t*, const QorvMethod*) {}

// Only counts its calls: each one raises plays, and a reverse one raises reversePlays as well, so
// two forward calls and one reverse call add 3 and 1.
extern "C" void Skarrow_MenuIntroAnimation_Play(Skarrow_MenuIntroAnimation_t* self, bool reverse, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    ++self->plays;
    if (reverse)
        ++self->reversePlays;
}

extern "C" void Skarrow_MenuNeighbours_cctor(const QorvMethod*)
{
    // Class initialisation goes through the same Reset that can be called later, so both give the
    // same start: 0 of 0 and nothing pending.
    Skarrow_MenuNeighbours_Reset(nullptr);
}

extern "C" void Skarrow_MenuNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuNeighbours_Reset);
    auto* statics = Skarrow_MenuNeighbours_Statics(QORV_CLASS("Skarrow.MenuNeighbours"));
    statics->ProgressCount = 0;
    statics->ProgressMaximum = 0;
    statics->ProgressPending = false;
}
