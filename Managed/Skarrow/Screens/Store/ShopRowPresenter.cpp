// Skarrow.ShopRowPresenter (ShopRowPresenter.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ShopRowPresenter.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Skarrow/ShopRowPresenter.usages.h"

using qorv::codegen::NullCheck;

namespace ShopRowSteps
{
// A label that is missing or destroyed is skipped, so Show need not test the labels itself.
void SetText(Skarrow_UILabel_t* label, const std::string& text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text.c_str()), nullptr);
}

// The last level is reached when the indicator says so, or when the catalogue lists no price for
// the next level (asking for it would raise).
bool AtLastLevel(Skarrow_ShopRowPresenter_t* self, int32_t type, Skarrow_ItemCatalogEntry_t* entry, int32_t level)
{
    if (SkarrowUI::Alive(self->levelIndicator))
    {
        // The indicator draws the row's type: its bar is built again from the profile's level.
        self->levelIndicator->itemType = type;
        // The answer is for the type set just above, so that order matters. A "no" here still
        // leaves the decision to the price list.
        if (Skarrow_UpgradeLevelIndicator_IsAtMaximum(self->levelIndicator, nullptr))
            return true;
    }
    // With six prices, level 4 asks for index 5 and is not the last, while level 5 would ask for
    // index 6 and is.
    QorvArray* prices = entry->Prices;
    return prices == nullptr || level + 1 < 0 || level + 1 >= qorv::codegen::ArrayLength(prices);
}
} // namespace ShopRowSteps

extern "C" void Skarrow_ShopRowPresenter_ctor(Skarrow_ShopRowPresenter_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Types 1 to 3 show an owned count, types 6 to 10 the next upgrade price or the maximum state;
// other types leave the row unchanged.
extern "C" void Skarrow_ShopRowPresenter_Show(Skarrow_ShopRowPresenter_t* self, int32_t type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopRowPresenter_Show);
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Type 2 with a count of 4 shows "x4".
    if (type >= 1 && type <= 3)
    {
        ShopRowSteps::SetText(self->countLabel,
                              "x" + std::to_string(Skarrow_PlayerProfile_GetConsumableCount(profile, type, nullptr)));
        return;
    }
    // The catalogue is asked first, so a type without an entry leaves quietly instead of failing
    // the null check below.
    if (type < 6 || type > 10 || !Skarrow_ItemCatalog_Has(type, nullptr))
        return;
    Skarrow_ItemCatalogEntry_t* entry = NullCheck(Skarrow_ItemCatalog_Get(type, nullptr));
    const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(profile, type, nullptr);
    // The label shows the next level's price: at level 2 it is the price for level 3. AtLastLevel
    // has already ruled out an index past the price array.
    if (!ShopRowSteps::AtLastLevel(self, type, entry, level))
    {
        ShopRowSteps::SetText(self->priceLabel,
                              std::to_string(Skarrow_ItemCatalogEntry_GetPrice(entry, level + 1, nullptr)));
        return;
    }
    // This step is one-way for the row: a later Show at the maximum finds the price object dead
    // and passes over it.
    if (SkarrowUI::Alive(self->priceObject))
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->priceObject), nullptr);
    ShopRowSteps::SetText(self->priceLabel, "");
    ShopRowSteps::SetText(self->statusLabel, "MAX");
    if (SkarrowUI::Alive(self->buyObject))
    {
        // The buy object's collider goes, so that the row can no longer be pressed.
        auto* collider = reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            self->buyObject, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Collider")), nullptr));
        // An earlier Show may have destroyed the collider already.
        if (SkarrowUI::Alive(collider))
            VexelEngine_Object_Destroy_VexelEngine_Object(collider, nullptr);
    }
}
