// Skarrow.UIFeedbackMessage (UIFeedbackMessage.decl): showing and hiding the box. Activating the
// object runs game code (enable messages) that may destroy the box or its widgets, so each step
// checks them again.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/UIFeedbackMessage.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/UIFeedbackMessage.usages.h"

namespace
{
using Box = Skarrow_UIFeedbackMessage_t;

void SetActive(Box* self, bool active)
{
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(self), active, nullptr);
}
} // namespace

extern "C" void Skarrow_UIFeedbackMessage_ctor(Box* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Activates the box first and fills it in afterwards, so the text and colours land on an active
// object. Either widget may be missing: without a label the background is still coloured, and
// without a background the text still gets its colour.
extern "C" void Skarrow_UIFeedbackMessage_ShowMessage(Box* self, QorvString* text, ColorRGBAf backgroundColor,
                                                      ColorRGBAf textColor, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SetActive(self, true);
    // Enable messages run inside the call above, so the box may be gone by now and its label must
    // not be read.
    if (!SkarrowUI::Alive(self))
        return;
    if (SkarrowUI::Alive(self->label))
        Skarrow_UILabel_set_text(self->label, text, nullptr);
    // The box is tested before its background: && stops at a destroyed box, so its field is not
    // read.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->background))
        Skarrow_UIWidget_set_color(self->background, backgroundColor, nullptr);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->label))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), textColor, nullptr);
}

// Switches the active state alone; no text or colour is set here.
extern "C" void Skarrow_UIFeedbackMessage_Show(Box* self, const QorvMethod*)
{
    SetActive(qorv::codegen::NullCheck(self), true);
}

extern "C" void Skarrow_UIFeedbackMessage_Hide(Box* self, const QorvMethod*)
{
    SetActive(qorv::codegen::NullCheck(self), false);
}
