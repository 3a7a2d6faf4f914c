// Skarrow.CompetitionConfig and its entry (CompetitionConfig.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CompetitionConfig.h"
#include "Skarrow/CompetitionEntry.h"
#include "Skarrow/CompetitionConfig.usages.h"

// Holds the shared competition configuration, made on first request, and the entry currently set
// on it. The entry belongs to the configuration object, not to the class, so discarding the
// configuration also drops the entry from what later callers see.
extern "C" void Skarrow_CompetitionEntry_ctor(Skarrow_CompetitionEntry_t* self, QorvString* iconSpriteName,
                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->iconSpriteName = iconSpriteName;
}

extern "C" void Skarrow_CompetitionConfig_ctor(Skarrow_CompetitionConfig_t*, const QorvMethod*) {}

extern "C" Skarrow_CompetitionConfig_t* Skarrow_CompetitionConfig_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompetitionConfig_get_Instance);
    auto* statics = Skarrow_CompetitionConfig_Statics(QORV_CLASS("Skarrow.CompetitionConfig"));
    if (statics->instance == nullptr)
    {
        // The object is constructed before it is stored, so the static field never refers to one
        // whose constructor hasn't run.
        auto* made = qorv::codegen::New<Skarrow_CompetitionConfig_t>(QORV_CLASS("Skarrow.CompetitionConfig"));
        Skarrow_CompetitionConfig_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Only the shared reference is cleared. Code that still holds the old configuration keeps using
// it, while the next get_Instance makes a new one without the old entry.
extern "C" void Skarrow_CompetitionConfig_Discard(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompetitionConfig_Discard);
    Skarrow_CompetitionConfig_Statics(QORV_CLASS("Skarrow.CompetitionConfig"))->instance = nullptr;
}

extern "C" Skarrow_CompetitionEntry_t*
Skarrow_CompetitionConfig_get_CurrentEntry(Skarrow_CompetitionConfig_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->currentEntry;
}

extern "C" void Skarrow_CompetitionConfig_set_CurrentEntry(Skarrow_CompetitionConfig_t* self,
                                                           Skarrow_CompetitionEntry_t* value,
                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->currentEntry = value;
}
