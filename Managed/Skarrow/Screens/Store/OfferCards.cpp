// Skarrow.BoardPurchaseCard and CharacterCard (OfferCards.decl). Main thread only.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardPurchaseCard.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCard.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/OfferCards.usages.h"

namespace SkarrowOfferCards
{
using CardUpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using CardUpgradeListOps = qorv::corlib::ListOps<CardUpgradeList, Skarrow_BoardUpgrade_t*>;
using CardBoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using CardBoardMapOps = qorv::corlib::DictionaryOps<CardBoardMap, int32_t, Skarrow_BoardItem_t*>;

// An object that fails the Alive test is skipped, so the cards can pass fields that have nothing
// attached.
void ShowObject(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowTools::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// A null text is written as an empty string, so a card that is used again loses its old text
// instead of keeping it.
void WriteLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowTools::Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void WriteNumber(Skarrow_UILabel_t* label, int32_t value)
{
    WriteLabel(label, qorv::codegen::NewString(std::to_string(value).c_str()));
}

// The index counts from zero while card levels count from one, so level 2 asks for index 1. A
// board without an upgrade list and an index outside the list both give null, which ShowBoard
// turns into level 0.
Skarrow_BoardUpgrade_t* CardUpgrade(int32_t board, int32_t index)
{
    CardUpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr || index < 0 || index >= CardUpgradeListOps::Count(list))
        return nullptr;
    return CardUpgradeListOps::Get(list, index);
}
} // namespace SkarrowOfferCards

// --- BoardPurchaseCard ---------------------------------------------------------------------------

extern "C" void Skarrow_BoardPurchaseCard_ctor(Skarrow_BoardPurchaseCard_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The mode has to be stored before Reset runs, because Reset picks the board by it.
extern "C" void Skarrow_BoardPurchaseCard_Init(Skarrow_BoardPurchaseCard_t* self, int32_t mode, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mode = mode;
    Skarrow_BoardPurchaseCard_Reset(self, nullptr);
}

// In mode 1 the card goes to the featured board; in another mode it stays on the board it last
// showed. Either way it returns to level 0 and ends a preview started by PlayOwnedPreview.
extern "C" void Skarrow_BoardPurchaseCard_Reset(Skarrow_BoardPurchaseCard_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t board =
        self->mode == 1 ? Skarrow_BoardOffer_get_FeaturedBoardId(nullptr) : self->board;
    Skarrow_BoardPurchaseCard_ShowBoard(self, board, 0, nullptr);
    SkarrowOfferCards::ShowObject(self->ownedPreview, false);
}

// Level 0 shows the board itself, levels 1 and 2 its upgrades. A level outside that range or
// without an upgrade becomes 0: with one upgrade in the list, level 2 looks up index 1, finds
// nothing and shows the plain board.
extern "C" void Skarrow_BoardPurchaseCard_ShowBoard(Skarrow_BoardPurchaseCard_t* self, int32_t board, int32_t level,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchaseCard_ShowBoard);
    using namespace SkarrowOfferCards;
    qorv::codegen::NullCheck(self);
    Skarrow_BoardUpgrade_t* upgrade = level >= 1 && level <= 2 ? CardUpgrade(board, level - 1) : nullptr;
    if (upgrade == nullptr)
        level = 0;
    // The stored level is the corrected one, so it agrees with the object switched on below.
    self->board = board;
    self->level = level;
    // The array is indexed by level, so at most one object stays on: level 1 switches on element 1
    // and the others off.
    if (QorvArray* objects = self->levelObjects)
        for (int32_t i = 0; i < int32_t(qorv::codegen::ArrayLength(objects)); ++i)
            ShowObject(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, i), i == level);
    if (upgrade != nullptr)
    {
        WriteLabel(self->nameLabel, Skarrow_Strings_Get(upgrade->nameTextId, nullptr));
        WriteNumber(self->priceLabel, upgrade->price);
        return;
    }
    // A board that the catalogue lacks gets an empty name and a price of 0, not the values of the
    // board shown before.
    Skarrow_BoardItem_t* item = nullptr;
    CardBoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards, board,
                                 &item);
    WriteLabel(self->nameLabel, item != nullptr ? Skarrow_Strings_Get(item->nameTextId, nullptr) : nullptr);
    WriteNumber(self->priceLabel, item != nullptr ? item->price : 0);
}

// The count goes up even when there is no preview object. The object then stays on until the next
// Reset, since ShowBoard does not touch it.
extern "C" void Skarrow_BoardPurchaseCard_PlayOwnedPreview(Skarrow_BoardPurchaseCard_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->previewCount;
    SkarrowOfferCards::ShowObject(self->ownedPreview, true);
}

// --- CharacterCard -------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterCard_ctor(Skarrow_CharacterCard_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_CharacterCard_Init(Skarrow_CharacterCard_t* self, int32_t mode, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mode = mode;
    Skarrow_CharacterCard_Refresh(self, nullptr);
}

// In mode 2 Refresh replaces both values with the featured character and the selected outfit, so
// the arguments last only in other modes.
extern "C" void Skarrow_CharacterCard_SetItem(Skarrow_CharacterCard_t* self, int32_t character, int32_t outfit,
                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->character = character;
    self->outfit = outfit;
    Skarrow_CharacterCard_Refresh(self, nullptr);
}

// Refresh leaves this display alone, so the card's owner decides about the lock and sets it again
// when the state changes.
extern "C" void Skarrow_CharacterCard_ShowLock(Skarrow_CharacterCard_t* self, bool shown, const QorvMethod*)
{
    SkarrowOfferCards::ShowObject(qorv::codegen::NullCheck(self)->lockDisplay, shown);
}

extern "C" void Skarrow_CharacterCard_ShowEventMarker(Skarrow_CharacterCard_t* self, bool shown, const QorvMethod*)
{
    SkarrowOfferCards::ShowObject(qorv::codegen::NullCheck(self)->eventMarker, shown);
}

extern "C" void Skarrow_CharacterCard_Refresh(Skarrow_CharacterCard_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mode == 2)
    {
        self->character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
        self->outfit = Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr);
    }
    // Outfit 0 skips the lookup and is priced by the catalogue's required tokens. A positive
    // outfit number without an entry falls back to the same token count.
    Skarrow_OutfitEntry_t* outfit =
        self->outfit > 0 ? Skarrow_CharacterShopFacts_GetOutfit(self->character, self->outfit, nullptr) : nullptr;
    SkarrowOfferCards::WriteNumber(self->priceLabel, outfit != nullptr
                                                         ? outfit->price
                                                         : Skarrow_CharacterCatalog_RequiredTokens(self->character, nullptr));
}
