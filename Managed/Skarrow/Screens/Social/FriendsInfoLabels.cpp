// Skarrow.FriendsInfoLabels (FriendsInfoLabels.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/FriendsInfoLabels.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/FriendsInfoLabels.usages.h"

namespace SkarrowFriendsInfoLabels
{
// Entry i is the text id for labels[i] in Start, so the order here must match the label array and
// both must hold the four entries the loop walks.
constexpr int32_t kTexts[] = {55, 56, 57, 1036};
}

extern "C" void Skarrow_FriendsInfoLabels_ctor(Skarrow_FriendsInfoLabels_t*, const QorvMethod*) {}

extern "C" void Skarrow_FriendsInfoLabels_Start(Skarrow_FriendsInfoLabels_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsInfoLabels_Start);
    qorv::codegen::NullCheck(self);
    Skarrow_UILabel_t* labels[] = {self->label1, self->label2, self->label3, self->label4};
    // A missing label is skipped without shifting the rest: if label2 is not alive, label3 still
    // gets text 57.
    for (int32_t i = 0; i < 4; ++i)
        if (SkarrowUI::Alive(labels[i]))
            Skarrow_UILabel_set_text(labels[i], Skarrow_Strings_Get(SkarrowFriendsInfoLabels::kTexts[i], nullptr), nullptr);
    // The object is active only while the age restriction is off, and this is decided once, in
    // Start.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->restrictedObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->restrictedObject, !Skarrow_AgeRestriction_get_IsRestricted(nullptr),
                                                 nullptr);
}
