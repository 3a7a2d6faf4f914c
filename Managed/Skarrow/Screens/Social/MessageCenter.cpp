// Skarrow.MessageCenter (MessageCenter.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/MessageCenter.h"
#include "VexelEngine/Object.h"
#include "Skarrow/MessageCenter.usages.h"

// Keeps one message center reachable through a class static. Awake stores the object that wakes,
// so a later one replaces an earlier one. get_Instance returns the stored object while it is alive
// and otherwise looks through the loaded scenes and caches what it finds, whereas get_Exists only
// tests the static, so it can be false where get_Instance would still find one.
extern "C" void Skarrow_MessageCenter_Awake(Skarrow_MessageCenter_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageCenter_Awake);
    Skarrow_MessageCenter_Statics(QORV_CLASS("Skarrow.MessageCenter"))->instance = qorv::codegen::NullCheck(self);
}

extern "C" Skarrow_MessageCenter_t* Skarrow_MessageCenter_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageCenter_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.MessageCenter");
    auto* statics = Skarrow_MessageCenter_Statics(klass);
    // Covers an instance that was never set and one whose engine object is gone, so a stale
    // reference leads to a new search.
    if (!SkarrowTools::Alive(statics->instance))
    {
        auto* found = reinterpret_cast<Skarrow_MessageCenter_t*>(
            VexelEngine_Object_FindObjectOfType_System_Type(SkarrowUI::TypeOf(klass), nullptr));
        // A failed search leaves null here, so the next call searches and logs again.
        statics->instance = SkarrowTools::Alive(found) ? found : nullptr;
        if (statics->instance == nullptr)
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                      "MessageCenter: no message center in the loaded scenes")),
                                  nullptr, nullptr);
    }
    return statics->instance;
}

extern "C" bool Skarrow_MessageCenter_get_Exists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageCenter_get_Exists);
    return SkarrowTools::Alive(Skarrow_MessageCenter_Statics(QORV_CLASS("Skarrow.MessageCenter"))->instance);
}
