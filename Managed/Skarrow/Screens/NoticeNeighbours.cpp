// Skarrow.NoticeManager, the stand-in of NoticeNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeNeighbours.usages.h"

// Reports two static flags of Skarrow.NoticeManager and clears them together in Reset. The getters
// compute nothing: they return each flag as it stands, so a flag set elsewhere holds until Reset
// or another write.
extern "C" bool Skarrow_NoticeManager_OffersEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_OffersEnabled);
    return Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"))->offersEnabled;
}

extern "C" bool Skarrow_NoticeManager_HasHighlightedPack(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_HasHighlightedPack);
    return Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"))->highlightedPack;
}

// Both flags go down in one call; no other static is touched.
extern "C" void Skarrow_NoticeManager_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_Reset);
    auto* statics = Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"));
    statics->offersEnabled = false;
    statics->highlightedPack = false;
}
