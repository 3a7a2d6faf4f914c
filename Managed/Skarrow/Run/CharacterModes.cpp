// The character's modes, its recovery after a stumble and its set of jump modifiers
// (Character.decl). Stopping a roll runs script code (the character's events), so nothing of the
// character is touched after it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Character.h"
#include "Skarrow/Pursuer.h"
#include "VexelEngine/CilBehaviour.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "Skarrow/CharacterModes.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ModifierList = System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t;
using ModifierOps = qorv::corlib::ListOps<ModifierList, VexelEngine_CilBehaviour_t*>;

bool ModeAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

int32_t ModifierIndex(ModifierList* list, VexelEngine_CilBehaviour_t* modifier)
{
    for (int32_t i = 0; list != nullptr && i < ModifierOps::Count(list); ++i)
        if (ModifierOps::Get(list, i) == modifier)
            return i;
    return -1;
}
} // namespace

extern "C" bool Skarrow_Character_GetMode(Skarrow_Character_t* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    switch (mode)
    {
    case 0:
        return self->isRolling;
    case 1:
        return self->isJumping;
    case 2:
        return self->isFalling;
    case 3:
        return self->stumbledMode;
    default:
        return false;
    }
}

extern "C" void Skarrow_Character_EndMode(Skarrow_Character_t* self, int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_EndMode);
    NullCheck(self);
    switch (mode)
    {
    case 0:
        if (self->isRolling)
            Skarrow_Character_StopRoll(self, nullptr);
        break;
    case 1:
        self->isJumping = false;
        break;
    case 2:
        self->isFalling = false;
        break;
    case 3:
        if (self->stumbledMode)
            Skarrow_Character_Recover(self, nullptr);
        break;
    default:
        break;
    }
}

extern "C" void Skarrow_Character_Recover(Skarrow_Character_t* self, const QorvMethod*)
{
    const bool near = NullCheck(self)->pursuerNear;
    self->pursuerNear = false;
    self->stumbledMode = false;
    self->recoverAt = 0.0f;
    // The pursuer falls back once the character has recovered.
    Skarrow_Pursuer_t* pursuer = near ? Skarrow_Pursuer_get_Instance(nullptr) : nullptr;
    if (pursuer != nullptr && !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(pursuer)))
        Skarrow_Pursuer_Hide(pursuer, nullptr);
}

extern "C" void Skarrow_Character_EnterStumbledMode(Skarrow_Character_t* self, float now, const QorvMethod*)
{
    NullCheck(self)->stumbledMode = true;
    self->recoverAt = now + self->recoveryTime;
}

extern "C" void Skarrow_Character_UpdateRecovery(Skarrow_Character_t* self, float now, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_UpdateRecovery);
    if (NullCheck(self)->stumbledMode && now >= self->recoverAt)
        Skarrow_Character_Recover(self, nullptr);
}

// --- Modifiers --------------------------------------------------------------------------------------

extern "C" void Skarrow_Character_AddModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_AddModifier);
    NullCheck(self);
    if (modifier == nullptr)
        return;
    if (self->modifiers == nullptr)
        self->modifiers = ModifierOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.CilBehaviour>"));
    if (ModifierIndex(self->modifiers, modifier) < 0)
        ModifierOps::Add(self->modifiers, modifier);
}

// The list keeps its order: the entries after the removed one move down by one.
extern "C" void Skarrow_Character_RemoveModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                                 const QorvMethod*)
{
    ModifierList* list = NullCheck(self)->modifiers;
    const int32_t index = ModifierIndex(list, modifier);
    if (index < 0)
        return;
    for (int32_t i = index + 1; i < list->_size; ++i)
        qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i - 1) =
            qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i);
    --list->_size;
    qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, list->_size) = nullptr;
    ++list->_version;
}

extern "C" bool Skarrow_Character_HasModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                              const QorvMethod*)
{
    return modifier != nullptr && ModifierIndex(NullCheck(self)->modifiers, modifier) >= 0;
}

// A destroyed modifier no longer counts (its entry stays until it is removed).
extern "C" bool Skarrow_Character_get_Modified(Skarrow_Character_t* self, const QorvMethod*)
{
    ModifierList* list = NullCheck(self)->modifiers;
    for (int32_t i = 0; list != nullptr && i < ModifierOps::Count(list); ++i)
        if (ModeAlive(ModifierOps::Get(list, i)))
            return true;
    return false;
}
