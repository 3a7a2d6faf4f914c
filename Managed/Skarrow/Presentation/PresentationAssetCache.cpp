// Skarrow.PresentationAssetCache (PresentationAssetCache.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PresentationAssetCache.h"
#include "Skarrow/PresentationAssetCache.usages.h"

// Hands out one shared cache object, created on the first request and held in the class statics,
// so later requests get the same one while that field stays set.
extern "C" Skarrow_PresentationAssetCache_t* Skarrow_PresentationAssetCache_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PresentationAssetCache_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.PresentationAssetCache");
    auto* statics = Skarrow_PresentationAssetCache_Statics(klass);
    if (statics->instance == nullptr)
        statics->instance = qorv::codegen::New<Skarrow_PresentationAssetCache_t>(klass);
    return statics->instance;
}

extern "C" QorvObject* Skarrow_PresentationAssetCache_Prepare(Skarrow_PresentationAssetCache_t* self, const QorvMethod*)
{
    // The null result means there is nothing to run or wait for; callers must accept it.
    qorv::codegen::NullCheck(self);
    return nullptr;
}
