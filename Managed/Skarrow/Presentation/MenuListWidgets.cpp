// Skarrow.IconSlot and TwoStateToggle (MenuListWidgets.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/TwoStateToggle.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/MenuListWidgets.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// --- IconSlot ----------------------------------------------------------------------------------------

extern "C" void Skarrow_IconSlot_Set(Skarrow_IconSlot_t* self, QorvString* frameSprite, QorvString* iconSprite,
                                     bool optionalShown, bool shown, const QorvMethod* method)
{
    // Fills a list slot in one call. The icon, the root and the frame are required; the optional
    // object may be left unset.
    QORV_METHOD_PROLOGUE(Skarrow_IconSlot_Set);
    NullCheck(self);
    // The quaternion 0, 0, 0, 1 is no rotation, so a turn given to the icon earlier does not carry
    // over to the new sprite.
    VexelEngine_Transform_set_localRotation(SkarrowUI::TransformOf(self->icon), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                            nullptr);
    Skarrow_UISprite_set_spriteName(self->icon, iconSprite, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->root), shown, nullptr);
    Skarrow_UISprite_set_spriteName(NullCheck(self->frame), frameSprite, nullptr);
    // Has its own flag, separate from the one for the root, and is passed over when absent or
    // destroyed.
    if (Alive(self->optional))
        VexelEngine_GameObject_SetActive_Wrapper(self->optional, optionalShown, nullptr);
}

// --- TwoStateToggle ----------------------------------------------------------------------------------

extern "C" void Skarrow_TwoStateToggle_SetState(Skarrow_TwoStateToggle_t* self, bool on, const QorvMethod* method)
{
    // Keeps the two objects opposite: with on true, offObject is inactive and onObject active, and
    // the reverse with false.
    QORV_METHOD_PROLOGUE(Skarrow_TwoStateToggle_SetState);
    NullCheck(self);
    // Switching the off object first means that turning on does not show both objects at once
    // between the two calls.
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->offObject), !on, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->onObject), on, nullptr);
}
