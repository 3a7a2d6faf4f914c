// Skarrow.UpgradeLevelIndicator, the stand-in of ShopRowNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "Skarrow/ShopRowNeighbours.usages.h"

using qorv::codegen::NullCheck;

extern "C" void Skarrow_UpgradeLevelIndicator_ctor(Skarrow_UpgradeLevelIndicator_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// The call is counted before the catalog is asked, so refreshes also rises for an item type the
// catalog does not have. Such a type gives false and its entry is not fetched.
extern "C" bool Skarrow_UpgradeLevelIndicator_Refresh(Skarrow_UpgradeLevelIndicator_t* self, int32_t itemType,
                                                      const QorvMethod*)
{
    ++NullCheck(self)->refreshes;
    if (!Skarrow_ItemCatalog_Has(itemType, nullptr))
        return false;
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(itemType, nullptr);
    const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(Skarrow_PlayerProfile_get_Instance(nullptr), itemType,
                                                                nullptr);
    // The top level is LevelCount - 1: with a LevelCount of 5, level 4 gives true and level 3
    // gives false.
    return level >= NullCheck(entry)->LevelCount - 1;
}
