// Skarrow.ShiftedLabel (ShiftedLabel.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ShiftedLabel.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ShiftedLabel.usages.h"

// Writes a label's text and colour, then moves a companion object sideways and remembers where it
// ended up. The label must be set, while a missing companion only ends the call early, with text
// and colour already applied. The stored position is what the getter returns.
extern "C" void Skarrow_ShiftedLabel_Set(Skarrow_ShiftedLabel_t* self, QorvString* text,
                                                                        ColorRGBAf color, float xOffset,
                                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShiftedLabel_Set);
    Skarrow_UILabel_t* label = qorv::codegen::NullCheck(self)->label;
    Skarrow_UILabel_set_text(qorv::codegen::NullCheck(label), text, nullptr);
    if (!SkarrowTools::Alive(self) || !SkarrowTools::Alive(label))
        return;
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), color, nullptr);
    if (!SkarrowTools::Alive(self) || !SkarrowTools::Alive(self->companion))
        return;
    VexelEngine_Transform_t* moved = VexelEngine_GameObject_get_transform_Wrapper(self->companion, nullptr);
    Vector3f at = VexelEngine_Transform_get_localPosition(moved, nullptr);
    // The shift adds to the current position, so repeated calls accumulate: from x 10, two calls
    // with 5 give 15 and then 20.
    at.x += xOffset;
    VexelEngine_Transform_set_localPosition(moved, at, nullptr);
    self->companionPosition = at;
}

// Returns the position stored by the last completed Set, not the live transform, so later moves by
// other code do not show here.
extern "C" Vector3f Skarrow_ShiftedLabel_get_CompanionPosition(Skarrow_ShiftedLabel_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->companionPosition;
}
