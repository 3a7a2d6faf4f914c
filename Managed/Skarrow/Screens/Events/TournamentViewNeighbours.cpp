// Skarrow.TournamentTierHeader, SocialButtonView and SizedWidgetHolder, the stand-ins of
// TournamentViewNeighbours.decl.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/SizedWidgetHolder.h"
#include "Skarrow/SocialButtonView.h"
#include "Skarrow/TournamentTierHeader.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/TournamentViewNeighbours.usages.h"

using qorv::codegen::NullCheck;

extern "C" void Skarrow_TournamentTierHeader_ctor(Skarrow_TournamentTierHeader_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// A negative threshold clears the label, while zero is still shown as a number: 1500 gives "1500",
// 0 gives "0" and -1 gives an empty text.
extern "C" void Skarrow_TournamentTierHeader_Bind(Skarrow_TournamentTierHeader_t* self, int32_t tier, int32_t threshold,
                                                  const QorvMethod*)
{
    NullCheck(self)->tier = tier;
    self->threshold = threshold;
    // Counts the calls, including those that find no living label to write to.
    ++self->binds;
    // The string made by std::to_string lives until the end of this statement, so the pointer
    // handed to NewString stays valid during the call.
    if (SkarrowUI::Alive(self->thresholdLabel))
        Skarrow_UILabel_set_text(
            self->thresholdLabel,
            qorv::codegen::NewString(threshold < 0 ? "" : std::to_string(threshold).c_str()), nullptr);
}

extern "C" void Skarrow_SocialButtonView_ctor(Skarrow_SocialButtonView_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Stores the seven flags as given and counts the call. No widget is touched here, so a caller sees
// no change on screen from this method alone.
extern "C" void Skarrow_SocialButtonView_Configure(Skarrow_SocialButtonView_t* self, bool loggedIn, bool flagB,
                                                   bool flagC, bool flagD, bool secondService, bool flagF, bool flagG,
                                                   const QorvMethod*)
{
    NullCheck(self)->loggedIn = loggedIn;
    self->flagB = flagB;
    self->flagC = flagC;
    self->flagD = flagD;
    self->secondService = secondService;
    self->flagF = flagF;
    self->flagG = flagG;
    ++self->configures;
}

extern "C" void Skarrow_SizedWidgetHolder_ctor(Skarrow_SizedWidgetHolder_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_SizedWidgetHolder_SetSize(Skarrow_SizedWidgetHolder_t* self, int32_t width, int32_t height,
                                                  const QorvMethod*)
{
    // The null check covers the holder itself. A holder whose widget is missing or destroyed is
    // left as it is, without an error.
    if (!SkarrowUI::Alive(NullCheck(self)->widget))
        return;
    Skarrow_UIWidget_set_width(self->widget, width, nullptr);
    Skarrow_UIWidget_set_height(self->widget, height, nullptr);
}
