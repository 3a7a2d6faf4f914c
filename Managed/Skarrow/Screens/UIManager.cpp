// Skarrow.UIManager (UIManager.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/Object.h"
#include "Skarrow/UIManager.usages.h"

// Finds the UI manager and caches it in the class's static fields, which also hold the box
// variant, and hands a board choice on to the player profile.
extern "C" void Skarrow_UIManager_ctor(Skarrow_UIManager_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" Skarrow_UIManager_t* Skarrow_UIManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_get_Instance);
    auto* statics = Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"));
    // A destroyed manager counts as none and is searched for again. A search that finds nothing is
    // repeated on the next call.
    if (!SkarrowUI::Alive(statics->instance))
        statics->instance = reinterpret_cast<Skarrow_UIManager_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
            SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIManager")), nullptr));
    // Callers get null, not a dead object, and have to expect it.
    return SkarrowUI::Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" void Skarrow_UIManager_SelectBoard(int32_t board, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), board, nullptr);
}

extern "C" int32_t Skarrow_UIManager_GetBoxVariant(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_GetBoxVariant);
    const int32_t chosen = Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->boxVariant;
    // 0 stands for no choice and gives variant 1; a stored 3 stays 3.
    return chosen == 0 ? 1 : chosen;
}
