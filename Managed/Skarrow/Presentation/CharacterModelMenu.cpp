// The character model as the menus show it (CharacterModel.decl): the character and outfit loaded
// onto the rig below the model, its props hidden, its context pose, its special effect and its
// board anchor.
//
// Building the body and changing the model wake scripts of the new objects, which may destroy
// anything: the model and the rig are compared with the engine's null again after each such call.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/CharacterModelMenu.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

extern "C" Skarrow_CharacterRig_t* Skarrow_CharacterModel_FindRig(Skarrow_CharacterModel_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_FindRig);
    if (Alive(NullCheck(self)->bodyRig))
        return self->bodyRig;
    // Getting the components runs no script code; the array is the rigs at this moment, the
    // model's own object's first.
    QorvArray* rigs = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterRig")), true, nullptr);
    const int32_t count = rigs != nullptr ? int32_t(qorv::codegen::ArrayLength(rigs)) : 0;
    Skarrow_CharacterRig_t* first = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* rig = qorv::codegen::ArrayElement<Skarrow_CharacterRig_t*>(rigs, i);
        if (!Alive(rig))
            continue;
        // The rig that dresses a body: a model prefab's own rig (the bones and props of a loaded
        // model) carries neither a body nor a body prefab.
        if (Alive(rig->body) || Alive(rig->bodyPrefab))
        {
            self->bodyRig = rig;
            return rig;
        }
        if (first == nullptr)
            first = rig;
    }
    self->bodyRig = first;
    return first;
}

extern "C" void Skarrow_CharacterModel_Load(Skarrow_CharacterModel_t* self, QorvString* modelKey,
                                            int32_t outfit, bool flagA, bool flagB, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_Load);
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(NullCheck(self), nullptr);
    if (rig == nullptr)
    {
        SkarrowRoute::LogError(
            "CharacterModel: the model has no rig; " + SkarrowRoute::Utf8(modelKey) + " does not show", self);
        return;
    }
    // A model made this frame has not had its Start: its rig builds the body now, as its Start would.
    if (!Alive(rig->body) && Alive(rig->bodyPrefab))
    {
        Skarrow_CharacterRig_BuildBody(rig, nullptr);
        if (!Alive(self) || !Alive(rig))
            return;
    }
    Skarrow_CharacterRig_ChangeModel(rig, modelKey, outfit, flagA, flagB, nullptr);
    if (!Alive(self))
        return;
    self->loadedKey = modelKey;
    self->loadedOutfit = outfit;
    self->loads += 1;
}

extern "C" void Skarrow_CharacterModel_HideProps(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(NullCheck(self), nullptr))
        Skarrow_CharacterRig_HideProps(rig, nullptr);
}

extern "C" void Skarrow_CharacterModel_SetContextPose(Skarrow_CharacterModel_t* self, int32_t context,
                                                      const QorvMethod*)
{
    NullCheck(self)->contextPose = context;
    Skarrow_CharacterModel_PlayContextAnimation(self, context, 0, nullptr);
}

extern "C" VexelEngine_ParticleSystem_t*
Skarrow_CharacterModel_GetSpecialEffect(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    return Alive(NullCheck(self)->specialEffect) ? self->specialEffect : nullptr;
}

extern "C" VexelEngine_Transform_t* Skarrow_CharacterModel_GetBoardAnchor(Skarrow_CharacterModel_t* self,
                                                                          const QorvMethod*)
{
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(NullCheck(self), nullptr);
    return rig != nullptr ? Skarrow_CharacterRig_get_BoardAnchor(rig, nullptr) : nullptr;
}

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterModel_GetBoardPart(Skarrow_CharacterModel_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_GetBoardPart);
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(NullCheck(self), nullptr);
    return rig != nullptr ? Skarrow_CharacterRig_GetPartRenderer(rig, 0, nullptr) : nullptr;
}
