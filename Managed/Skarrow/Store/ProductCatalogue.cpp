// Skarrow.ProductCatalogue (ProductCatalogue.decl): the products of the platform store, the
// product ids of characters and boards per platform and their parsing back. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterStoreFacts.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/StoreProduct.h"
#include "mscorlib/StringBuilder.h"
#include "Skarrow/ProductCatalogue.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace
{
using namespace SkarrowStore;
using Product = Skarrow_StoreProduct_t;
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Product*>;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using KindMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using KindMapOps = qorv::corlib::DictionaryOps<KindMap, int32_t, int32_t>;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using BoardList = System_Collections_Generic_List_1_Skarrow_BoardId_t;
using BoardListOps = qorv::corlib::ListOps<BoardList, int32_t>;
using FactsMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Skarrow_CharacterStoreFacts_t;
using FactsMapOps = qorv::corlib::DictionaryOps<FactsMap, int32_t, Skarrow_CharacterStoreFacts_t*>;

// The platform codes that have product ids of their own. On another platform PlatformFlag is
// false, so ids are made from the prefix and the enum member name.
constexpr int32_t kIPhone = 8;
constexpr int32_t kAndroid = 11;
constexpr int32_t kWindowsStore = 20;

// One pack that is sold under two ids. Both become products with the same art, kind and amount;
// the alternative one is linked back to id.
struct PackRow
{
    const char* id;
    const char* alternativeId;
    // Both setting keys are filed under id only, so looking them up with alternativeId finds
    // nothing.
    const char* settingKey;
    const char* secondSettingKey;
    const char* artKey;
    int32_t kind;
    int32_t amount;
};
// The position in this table matters: it selects the title text and pairs packIds with
// alternativePackIds. Inserting a pack in the middle moves the titles of all packs after it.
constexpr PackRow kPacks[] = {
    {"com.skarrow.coins.1", "com.skarrow.coins.1.offer", "store_offer_coins_1", "store_hide_coins_1",
     "coins1", 5, 7500},
    {"com.skarrow.coins.2", "com.skarrow.coins.2.offer", "store_offer_coins_2", "store_hide_coins_2",
     "coins2", 5, 45000},
    {"com.skarrow.coins.3", "com.skarrow.coins.3.offer", "store_offer_coins_3", "store_hide_coins_3",
     "coins3", 5, 180000},
    {"com.skarrow.coins.4", "com.skarrow.coins.4.offer", "store_offer_coins_4", "store_hide_coins_4",
     "coins4", 5, 500000},
    {"com.skarrow.coins.5", "com.skarrow.coins.5.offer", "store_offer_coins_5", "store_hide_coins_5",
     "coins5", 5, 1200000},
    {"com.skarrow.keys.1", "com.skarrow.keys.1.offer", "store_offer_keys_1", "store_hide_keys_1", "keys1", 6,
     25},
    {"com.skarrow.keys.2", "com.skarrow.keys.2.offer", "store_offer_keys_2", "store_hide_keys_2", "keys2", 6,
     110},
    {"com.skarrow.keys.3", "com.skarrow.keys.3.offer", "store_offer_keys_3", "store_hide_keys_3", "keys3", 6,
     300},
    {"com.skarrow.keys.4", "com.skarrow.keys.4.offer", "store_offer_keys_4", "store_hide_keys_4", "keys4", 6,
     650},
};
// The title is this number plus the pack's index, so the nine packs use 200 to 208. A tenth would
// land on 209, the title of the single purchase.
constexpr int32_t kPackTitleText = 200;
// The second id is the alternative of the first and is linked to it. Only the first gets a setting
// key.
constexpr const char* kSinglePurchaseIds[] = {"com.skarrow.doublecoins", "com.skarrow.doublecoins.offer"};
constexpr const char* kSinglePurchaseSettingKey = "store_offer_doublecoins";
constexpr const char* kSinglePurchaseArtKey = "doublecoins";
constexpr int32_t kSinglePurchaseTitleText = 209;
constexpr int32_t kSinglePurchaseDescriptionText = 210;
// Runs parallel to kBundleContents. The class constructor and GetBundleId both count on exactly
// five bundles, so a sixth needs a change in all of these places.
constexpr const char* kBundleIds[] = {"com.skarrow.bundle.1", "com.skarrow.bundle.2", "com.skarrow.bundle.3",
                                      "com.skarrow.bundle.4", "com.skarrow.bundle.5"};
// The first of five consecutive titles: bundle 1 uses 973 and bundle 5 uses 977.
constexpr int32_t kBundleTitleText = 973;
// Per bundle the counts of kinds 5, 9, 6, 10 and 11 (0: the kind is not in the bundle).
constexpr int32_t kBundleKinds[] = {5, 9, 6, 10, 11};
// The columns follow kBundleKinds. The second row reads 30000 of kind 5, 50 of kind 9, 10 of kind
// 6, 10 of kind 10 and none of kind 11.
constexpr int32_t kBundleContents[][5] = {{4000, 20, 5, 0, 0},
                                          {30000, 50, 10, 10, 0},
                                          {100000, 100, 50, 20, 0},
                                          {300000, 200, 150, 30, 30},
                                          {600000, 300, 300, 50, 50}};
// The prefix serves both directions: ids are built with it and ParseMember removes it. The part
// after it is the enum member name, so renaming a member changes its product id.
constexpr const char* kCharacterPrefix = "com.skarrow.character.";
constexpr const char* kBoardPrefix = "com.skarrow.board.";

int32_t Platform()
{
    return Skarrow_ProductCatalogue_PlatformCode(nullptr);
}

// Splits Android in two: the variant has its own flag in PlatformFlag and keeps the case of ids in
// PlatformId.
bool AndroidVariant()
{
    return Skarrow_DeviceUtility_IsAndroidFlagB(nullptr);
}

// The platform's flag of the four.
bool PlatformFlag(bool onIos, bool onAndroid, bool onAndroidAlt, bool onWindows)
{
    // Only the flag of the running platform counts. With onIos and onAndroidAlt set, iPhone gives
    // true, Android without the variant gives false, and Android with it gives true.
    switch (Platform())
    {
    case kIPhone:
        return onIos;
    case kAndroid:
        return AndroidVariant() ? onAndroidAlt : onAndroid;
    case kWindowsStore:
        return onWindows;
    default:
        return false;
    }
}

std::u16string MemberName(const enummaps::MemberTable& members, int32_t value)
{
    const int32_t index = members.IndexOfValue(value);
    // A value that is no member gives an empty name, and an id built from it is the bare prefix.
    return index >= 0 ? std::u16string(members.names[size_t(index)]) : std::u16string();
}

// The id as the platform shows it: lower-cased on Android without the variant.
QorvString* PlatformId(std::u16string id)
{
    // A member named Abc becomes com.skarrow.character.abc here and com.skarrow.character.Abc on
    // the other platforms. Code that reads ids back therefore has to ignore case.
    if (Platform() == kAndroid && !AndroidVariant())
        id = Lower(id);
    return Text(std::u16string_view(id));
}

// Every occurrence of the prefix removed, the rest a member name in any case.
bool ParseMember(QorvString* productId, const char* prefix, QorvClass* enumClass, int32_t& value)
{
    // On each failure value is left as it was; the TryParse functions set it to 0 themselves.
    if (productId == nullptr)
        return false;
    std::u16string rest(View(productId));
    const std::u16string cut = qorv::utils::StringUtils::Utf8ToUtf16(prefix);
    // The search starts at the beginning after each removal, since the joined ends could form the
    // prefix again. It ends because each pass shortens the text. A text without the prefix goes on
    // unchanged, so a bare member name parses too.
    for (size_t at = rest.find(cut); at != std::u16string::npos; at = rest.find(cut))
        rest.erase(at, cut.size());
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(enumClass);
    // Case has to be ignored because PlatformId may have lower-cased the name.
    const int32_t index = members.IgnoreCaseIndex(rest);
    if (index < 0)
        return false;
    value = int32_t(members.values[size_t(index)]);
    return true;
}

bool StartsWith(QorvString* text, const char* prefix)
{
    const std::u16string start = qorv::utils::StringUtils::Utf8ToUtf16(prefix);
    // A text shorter than the prefix is compared whole and differs, with no length test needed.
    // The comparison is case-sensitive, which fits the all lower-case prefixes.
    return text != nullptr && View(text).substr(0, start.size()) == start;
}

Skarrow_ProductCatalogue_StaticFields* Catalogue(QorvClass* catalogueClass)
{
    return Skarrow_ProductCatalogue_Statics(catalogueClass);
}

// Keeps the order of the vector; an empty vector gives a zero-length array, not null. The strings
// themselves are shared, not copied.
QorvArray* TextArray(QorvClass* stringClass, const std::vector<QorvString*>& texts)
{
    QorvArray* array = qorv::codegen::NewArray(stringClass, int32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = texts[i];
    return array;
}
} // namespace

// Asks the engine on each call and keeps nothing. It reads no field of the catalogue, so the class
// constructor can use it while the catalogue is still being filled.
extern "C" int32_t Skarrow_ProductCatalogue_PlatformCode(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_PlatformCode);
    return qorv::codegen::CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
}

// Builds the id lists and setting keys first and then the products: packs, single purchases,
// bundles, characters and boards. Later steps reuse the strings made by earlier ones, so the order
// of the blocks matters.
extern "C" void Skarrow_ProductCatalogue_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_cctor);
    QorvClass* catalogueClass = QORV_CLASS("Skarrow.ProductCatalogue");
    auto* statics = static_cast<Skarrow_ProductCatalogue_StaticFields*>(catalogueClass->staticFields);
    QorvClass* stringClass = QORV_CLASS("System.String");
    QorvClass* productClass = QORV_CLASS("Skarrow.StoreProduct");
    QorvClass* textMapClass =
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>");
    std::vector<QorvString*> packs, alternatives, bundles;
    for (const PackRow& row : kPacks)
    {
        packs.push_back(Text(row.id));
        alternatives.push_back(Text(row.alternativeId));
    }
    for (const char* id : kBundleIds)
        bundles.push_back(Text(id));
    statics->packIds = TextArray(stringClass, packs);
    statics->alternativePackIds = TextArray(stringClass, alternatives);
    statics->bundleIds = TextArray(stringClass, bundles);
    statics->settingKeyByPack = TextMapOps::New(textMapClass, 0, nullptr);
    statics->secondSettingKeyByPack = TextMapOps::New(textMapClass, 0, nullptr);
    // Keys go in under the normal pack ids only. A caller that holds an alternative id has to go
    // through the product's linked id first.
    for (size_t i = 0; i < std::size(kPacks); ++i)
    {
        TextMapOps::Add(statics->settingKeyByPack, packs[i], Text(kPacks[i].settingKey));
        TextMapOps::Add(statics->secondSettingKeyByPack, packs[i], Text(kPacks[i].secondSettingKey));
    }
    // The single purchase has a setting key but no second one, so GetSecondSettingKey gives null
    // for it.
    TextMapOps::Add(statics->settingKeyByPack, Text(kSinglePurchaseIds[0]), Text(kSinglePurchaseSettingKey));
    statics->singlePurchaseIds =
        TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (const char* id : kSinglePurchaseIds)
        TextListOps::Add(statics->singlePurchaseIds, Text(id));

    // The map has to exist before the two lambdas below run, as both add to it.
    statics->products = ProductMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.StoreProduct>"), 0, nullptr);
    // Files the product under the same id it carries, so ids have to be unique across packs,
    // purchases, bundles and items. The first two texts are empty in all calls here.
    auto add = [&](QorvString* captionText, QorvString* detailText, QorvString* id, QorvString* title,
                   QorvString* description, QorvString* artKey, int32_t amount, bool consumable, int32_t kind,
                   int32_t variant, KindMap* contents, QorvString* linked)
    {
        auto* product = qorv::codegen::New<Product>(productClass);
        Skarrow_StoreProduct_ctor_String_String_String_String_String_String_Int32_Boolean_Int32_Int32_System_Collections_Generic_Dictionary_2_Int32_Int32_String(
            product, captionText, detailText, id, title, description, artKey, amount, consumable, kind,
            variant, contents, linked, nullptr);
        ProductMapOps::Add(statics->products, id, product);
        return product;
    };
    // The pass number doubles as the product's variant: 0 for normal ids, 1 for alternatives. Pass
    // 1 with index 5 adds com.skarrow.keys.1.offer with title 205, kind 6, amount 25 and a link to
    // com.skarrow.keys.1; in pass 0 the link is an empty text.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < std::size(kPacks); ++i)
            add(Text(""), Text(""), pass == 0 ? packs[i] : alternatives[i],
                Localized(kPackTitleText + int32_t(i)), Text(""), Text(kPacks[i].artKey), kPacks[i].amount,
                true, kPacks[i].kind, pass, nullptr, pass == 0 ? Text("") : packs[i]);
    // These two are the only products made by add that are not consumable. As with the packs, n is
    // the variant and the second is linked to the first.
    for (int32_t n = 0; n < 2; ++n)
        add(Text(""), Text(""), Text(kSinglePurchaseIds[n]), Localized(kSinglePurchaseTitleText),
            Localized(kSinglePurchaseDescriptionText), Text(kSinglePurchaseArtKey), 1, false, 8, n, nullptr,
            n == 0 ? Text("") : Text(kSinglePurchaseIds[0]));
    QorvClass* kindMapClass = QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>");
    for (int32_t n = 0; n < 5; ++n)
    {
        // Each bundle needs a map of its own, because the product is given this one as its
        // contents.
        KindMap* contents = KindMapOps::New(kindMapClass, 0, nullptr);
        // Kinds with a count of 0 are left out, so a reader finds only what the bundle holds: the
        // first bundle has entries for kinds 5, 9 and 6 alone.
        for (int32_t k = 0; k < 5; ++k)
            if (kBundleContents[n][k] != 0)
                KindMapOps::Add(contents, kBundleKinds[k], kBundleContents[n][k]);
        add(Text(""), Text(""), bundles[size_t(n)], Localized(kBundleTitleText + n), Text(""),
            Text("bundle" + std::to_string(n + 1)), 1, true, 7, 0, contents, Text(""));
    }
    // Items get only an id and a kind, 1 for a character and 3 for a board; title, art and amount
    // are not passed. The unlocksItem mark is set here because the constructor call does not
    // receive it.
    auto addItem = [&](QorvString* id, int32_t kind)
    {
        auto* product = qorv::codegen::New<Product>(productClass);
        Skarrow_StoreProduct_ctor_String_Int32(product, id, kind, nullptr);
        product->unlocksItem = true;
        ProductMapOps::Add(statics->products, id, product);
    };
    // Tries ids 0 to 59 and skips those without facts or without storeProduct. A character with an
    // id of 60 or more is not visited, so this bound has to grow with the enum.
    for (int32_t character = 0; character < 60; ++character)
        if (Skarrow_CharacterStoreFacts_t* facts = Skarrow_CharacterStoreFacts_Get(character, nullptr);
            facts != nullptr && facts->storeProduct)
            addItem(Skarrow_ProductCatalogue_GetCharacterProductId(character, nullptr), 1);
    auto* items = Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"));
    // Goes by BoardOrder, so a board that is missing from that list gets no product even if Boards
    // has it.
    for (int32_t i = 0; i < BoardListOps::Count(items->BoardOrder); ++i)
    {
        const int32_t board = BoardListOps::Get(items->BoardOrder, i);
        Skarrow_BoardItem_t* item = BoardMapOps::Get(items->Boards, board);
        if (item->isLimited || item->priceKind == 4)
            addItem(Skarrow_ProductCatalogue_GetBoardProductId(board, nullptr), 3);
    }
}

// Returns the catalogue's own array, so a write by a caller is seen by all others. The index is
// that of kPacks, the same as in the alternative ids.
extern "C" QorvArray* Skarrow_ProductCatalogue_get_PackIds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_get_PackIds);
    return Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->packIds;
}

extern "C" QorvArray* Skarrow_ProductCatalogue_get_AlternativePackIds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_get_AlternativePackIds);
    return Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->alternativePackIds;
}

extern "C" QorvArray* Skarrow_ProductCatalogue_get_BundleIds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_get_BundleIds);
    return Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->bundleIds;
}

// The normal id is at index 0 and its alternative at index 1.
extern "C" TextList* Skarrow_ProductCatalogue_get_SinglePurchaseIds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_get_SinglePurchaseIds);
    return Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->singlePurchaseIds;
}

extern "C" ProductMap* Skarrow_ProductCatalogue_get_Products(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_get_Products);
    return Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->products;
}

// Counts alternatives as products too: 18 for packs, 2 single purchases and 5 bundles make 25,
// plus the character and board items of this platform.
extern "C" int32_t Skarrow_ProductCatalogue_get_ProductCount(const QorvMethod*)
{
    return ProductMapOps::Count(Skarrow_ProductCatalogue_get_Products(nullptr));
}

// True means the platform's flag is set, not that an id is present; GetCharacterProductId tests
// productId separately. Null facts give false.
extern "C" bool Skarrow_ProductCatalogue_HasOwnCharacterProductId(Skarrow_CharacterStoreFacts_t* facts,
                                                                  const QorvMethod*)
{
    return facts != nullptr && PlatformFlag(facts->productIdOnIos, facts->productIdOnAndroid,
                                            facts->productIdOnAndroidAlt, facts->productIdOnWindows);
}

extern "C" bool Skarrow_ProductCatalogue_HasOwnBoardProductId(Skarrow_BoardItem_t* board, const QorvMethod*)
{
    return board != nullptr && PlatformFlag(board->productIdOnIos, board->productIdOnAndroid,
                                            board->productIdOnAndroidAlt, board->productIdOnWindows);
}

extern "C" QorvString* Skarrow_ProductCatalogue_GetCharacterProductId(int32_t character,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_GetCharacterProductId);
    Skarrow_CharacterStoreFacts_t* facts = Skarrow_CharacterStoreFacts_Get(character, nullptr);
    // A stored id is used only when the platform's flag is set and the id is present. In the other
    // cases, a character without facts included, the id is prefix plus member name.
    if (Skarrow_ProductCatalogue_HasOwnCharacterProductId(facts, nullptr) && facts->productId != nullptr)
        return PlatformId(std::u16string(View(facts->productId)));
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.CharacterId"));
    return PlatformId(qorv::utils::StringUtils::Utf8ToUtf16(kCharacterPrefix) +
                      MemberName(members, character));
}

extern "C" QorvString* Skarrow_ProductCatalogue_GetBoardProductId(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_GetBoardProductId);
    Skarrow_BoardItem_t* item =
        BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards, board);
    // The same rule as for characters, with the flags and the id taken from the board item.
    if (Skarrow_ProductCatalogue_HasOwnBoardProductId(item, nullptr) && item->productId != nullptr)
        return PlatformId(std::u16string(View(item->productId)));
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.BoardId"));
    return PlatformId(qorv::utils::StringUtils::Utf8ToUtf16(kBoardPrefix) + MemberName(members, board));
}

// Reverses GetCharacterProductId: first the prefix form, then the characters' own ids. The output
// is written in both outcomes.
extern "C" bool Skarrow_ProductCatalogue_TryParseCharacterProductId(QorvString* productId, int32_t* character,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_TryParseCharacterProductId);
    qorv::codegen::NullCheck(character);
    if (ParseMember(productId, kCharacterPrefix, QORV_CLASS("Skarrow.CharacterId"), *character))
        return true;
    bool found = false;
    // The prefix form failed, so the table is searched for an own id. A null text skips the search
    // and ends as not found.
    if (productId != nullptr)
        FactsMapOps::ForEach(Skarrow_CharacterStoreFacts_get_Table(nullptr),
                             [&](int32_t id, Skarrow_CharacterStoreFacts_t* facts)
                             {
                                 // The walk is not stopped at a match, so found keeps later
                                 // records from overwriting the first one.
                                 if (found || facts == nullptr || IsEmpty(facts->productId))
                                     return;
                                 // Both sides are lower-cased because PlatformId may have changed
                                 // the case. The flag test keeps out own ids that the running
                                 // platform does not use.
                                 if (Lower(View(facts->productId)) == Lower(View(productId)) &&
                                     Skarrow_ProductCatalogue_HasOwnCharacterProductId(facts, nullptr))
                                 {
                                     *character = id;
                                     found = true;
                                 }
                             });
    // The result 0 is also an id in the range the catalogue tries, so callers have to look at the
    // return value and not at the output.
    if (!found)
        *character = 0;
    return found;
}

// Works like the character version, over BoardId names and then the own ids in Boards.
extern "C" bool Skarrow_ProductCatalogue_TryParseBoardProductId(QorvString* productId, int32_t* board,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_TryParseBoardProductId);
    qorv::codegen::NullCheck(board);
    if (ParseMember(productId, kBoardPrefix, QORV_CLASS("Skarrow.BoardId"), *board))
        return true;
    LogError("ProductCatalogue: not a board product id: " + Utf8(productId));
    bool found = false;
    if (productId != nullptr)
        BoardMapOps::ForEach(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards,
                             [&](int32_t id, Skarrow_BoardItem_t* item)
                             {
                                 if (found || item == nullptr || IsEmpty(item->productId))
                                     return;
                                 // As in PlatformId, case does not count, and an own id matches
                                 // only where its platform flag is set.
                                 if (Lower(View(item->productId)) == Lower(View(productId)) &&
                                     Skarrow_ProductCatalogue_HasOwnBoardProductId(item, nullptr))
                                 {
                                     *board = id;
                                     found = true;
                                 }
                             });
    // Clears the output on failure, whatever the caller had in it.
    if (!found)
        *board = 0;
    return found;
}

// Looks at the prefix only. It is true for a prefix with an unknown name behind it and false for
// an own id that lacks the prefix; TryParseCharacterProductId settles both.
extern "C" bool Skarrow_ProductCatalogue_IsCharacterProductId(QorvString* productId, const QorvMethod*)
{
    return StartsWith(productId, kCharacterPrefix);
}

// The same prefix test for boards, with the same limits.
extern "C" bool Skarrow_ProductCatalogue_IsBoardProductId(QorvString* productId, const QorvMethod*)
{
    return StartsWith(productId, kBoardPrefix);
}

namespace
{
// Four lines: label, name, separator, the id the platform uses (own id where its flag is set).
System_Text_StringBuilder_t* DescribeIds(QorvClass* builderClass, const QorvMethod* builderCtor,
                                         QorvString* name, QorvString* ownId, const std::u16string& namedId,
                                         const bool flags[4])
{
    // The labels and the flags share an index, so callers have to pass the flags as iOS, Android,
    // Android variant, Windows.
    static constexpr const char* kLabels[] = {
        "iPhone: ", "Android: ", "Android (variant): ", "Windows Store: "};
    std::string text;
    for (int line = 0; line < 4; ++line)
    {
        // A set flag without an own id falls back to the named id, the same choice the two product
        // id getters make.
        std::u16string id = flags[line] && ownId != nullptr ? std::u16string(View(ownId)) : namedId;
        // Only the plain Android line is lower-cased, to agree with PlatformId. Named Abc, the
        // line ends in .abc while the other three keep .Abc.
        if (line == 1)
            id = Lower(id);
        text += std::string(kLabels[line]) + Utf8(name) + " = " + qorv::utils::StringUtils::Utf16ToUtf8(id) +
                "\n";
    }
    auto* builder = qorv::codegen::New<System_Text_StringBuilder_t>(builderClass);
    qorv::codegen::CallMethod<void>(builderCtor, builder, Text(text));
    return builder;
}
} // namespace

extern "C" System_Text_StringBuilder_t*
Skarrow_ProductCatalogue_DescribeCharacterProductIds(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_DescribeCharacterProductIds);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    Skarrow_CharacterStoreFacts_t* facts = Skarrow_CharacterStoreFacts_Get(character, nullptr);
    // Without facts all four flags are false, so each line shows the id built from the member
    // name.
    const bool flags[4] = {
        facts != nullptr && facts->productIdOnIos, facts != nullptr && facts->productIdOnAndroid,
        facts != nullptr && facts->productIdOnAndroidAlt, facts != nullptr && facts->productIdOnWindows};
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.CharacterId"));
    // A character without a catalogue entry is described with a null name, and the ids are still
    // listed.
    return DescribeIds(
        QORV_CLASS("System.Text.StringBuilder"),
        QORV_METHOD("System.Text.StringBuilder::.ctor(System.String)"),
        entry != nullptr ? Localized(entry->nameTextId) : nullptr,
        facts != nullptr ? facts->productId : nullptr,
        qorv::utils::StringUtils::Utf8ToUtf16(kCharacterPrefix) + MemberName(members, character), flags);
}

extern "C" System_Text_StringBuilder_t*
Skarrow_ProductCatalogue_DescribeBoardProductIds(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_DescribeBoardProductIds);
    Skarrow_BoardItem_t* item =
        BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards, board);
    // The board needs an entry in Boards, because its flags, name and id are all read from the
    // item.
    const bool flags[4] = {item->productIdOnIos, item->productIdOnAndroid, item->productIdOnAndroidAlt,
                           item->productIdOnWindows};
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.BoardId"));
    return DescribeIds(QORV_CLASS("System.Text.StringBuilder"),
                       QORV_METHOD("System.Text.StringBuilder::.ctor(System.String)"),
                       Localized(item->nameTextId), item->productId,
                       qorv::utils::StringUtils::Utf8ToUtf16(kBoardPrefix) + MemberName(members, board),
                       flags);
}

extern "C" QorvString* Skarrow_ProductCatalogue_DescribeAllProductIds(const QorvMethod*)
{
    std::string text;
    bool first = true;
    ProductMapOps::ForEach(Skarrow_ProductCatalogue_get_Products(nullptr),
                           [&](QorvString* id, Product*)
                           {
                               // The separator goes before each id except the first, so the text
                               // has none at its end and is empty for an empty map.
                               if (!first)
                                   text += ", ";
                               first = false;
                               text += Utf8(id);
                           });
    return Text(text);
}

// Lists each product key, alternatives included, in the order the map is walked. The array is new
// for each call.
extern "C" QorvArray* Skarrow_ProductCatalogue_GetAllProductIds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_GetAllProductIds);
    std::vector<QorvString*> ids;
    ProductMapOps::ForEach(Skarrow_ProductCatalogue_get_Products(nullptr),
                           [&](QorvString* id, Product*) { ids.push_back(id); });
    return TextArray(QORV_CLASS("System.String"), ids);
}

extern "C" QorvString* Skarrow_ProductCatalogue_GetBundleId(int32_t number, const QorvMethod*)
{
    QorvArray* ids = Skarrow_ProductCatalogue_get_BundleIds(nullptr);
    // Bundle numbers start at one: 3 gives index 2, com.skarrow.bundle.3. A number outside 1 to 5
    // is logged and answered with the first bundle's id, so the caller still gets an id that
    // exists.
    if (number >= 1 && number <= 5)
        return qorv::codegen::ArrayElement<QorvString*>(ids, number - 1);
    LogError("ProductCatalogue: no bundle number " + std::to_string(number));
    return Text(kBundleIds[0]);
}

extern "C" QorvString* Skarrow_ProductCatalogue_GetSettingKey(QorvString* packId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_GetSettingKey);
    QorvString* key = nullptr;
    // Null means that no key is known, either for a null id or for one that is not in the map,
    // such as an alternative or a bundle id.
    if (packId != nullptr)
        TextMapOps::TryGetValue(Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->settingKeyByPack, packId,
                                &key);
    return key;
}

extern "C" QorvString* Skarrow_ProductCatalogue_GetSecondSettingKey(QorvString* packId,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProductCatalogue_GetSecondSettingKey);
    QorvString* key = nullptr;
    // Only the nine normal pack ids are in this map; for others, the single purchase included, the
    // result stays null.
    if (packId != nullptr)
        TextMapOps::TryGetValue(Catalogue(QORV_CLASS("Skarrow.ProductCatalogue"))->secondSettingKeyByPack,
                                packId, &key);
    return key;
}

// Goes from a normal pack id to its alternative by looking for the alternative product linked to
// it. For com.skarrow.coins.3 it returns com.skarrow.coins.3.offer.
extern "C" QorvString* Skarrow_ProductCatalogue_FindAlternativePackId(QorvString* packId, const QorvMethod*)
{
    QorvArray* alternatives = Skarrow_ProductCatalogue_get_AlternativePackIds(nullptr);
    ProductMap* products = Skarrow_ProductCatalogue_get_Products(nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(alternatives); ++i)
    {
        QorvString* id = qorv::codegen::ArrayElement<QorvString*>(alternatives, i);
        Product* product = nullptr;
        // The ids are compared by their text, so packId may be a different string object from the
        // one the catalogue holds.
        if (ProductMapOps::TryGetValue(products, id, &product) && product != nullptr &&
            View(product->linkedProductId) == View(packId))
            return id;
    }
    // No match gives an empty text, not null. This includes com.skarrow.doublecoins, whose
    // alternative is in singlePurchaseIds and not in the list searched here.
    return Text("");
}
