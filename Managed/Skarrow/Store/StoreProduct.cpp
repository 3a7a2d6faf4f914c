// Skarrow.StoreProduct (StoreProduct.decl): a store product's record, its copies and the product
// kinds of the consumable types. Main thread only.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/Strings.h"
#include "Skarrow/StoreProduct.usages.h"

namespace
{
using KindMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using KindMapOps = qorv::corlib::DictionaryOps<KindMap, int32_t, int32_t>;
using Product = Skarrow_StoreProduct_t;

// Consumable type -> product kind.
constexpr int32_t kProductKinds[][2] = {{1, 9},  {3, 10},  {15, 11}, {4, 16},  {6, 12}, {7, 13},
                                        {8, 14}, {10, 15}, {11, 17}, {12, 17}, {13, 17}};
// Text number handed to Localized when a product has no price text of its own; get_PriceText is
// where it is used.
constexpr int32_t kNoPriceText = 1211;

QorvString* Empty()
{
    return qorv::codegen::NewString("");
}
} // namespace

// Fills the type's static map from kProductKinds. GetProductKind reads that map, so this has to
// run before the first lookup.
extern "C" void Skarrow_StoreProduct_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreProduct_cctor);
    auto* statics =
        static_cast<Skarrow_StoreProduct_StaticFields*>(QORV_CLASS("Skarrow.StoreProduct")->staticFields);
    statics->productKinds = KindMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>"), 0, nullptr);
    // A consumable type stands in one row only, so Add never meets a key twice; keep it so when
    // adding rows. Kinds may repeat: types 11, 12 and 13 share kind 17.
    for (const auto& row : kProductKinds)
        KindMapOps::Add(statics->productKinds, row[0], row[1]);
}

// Base step of the other constructors, of Copy and of CreateEmpty: it gives three texts a string
// instead of null and leaves the remaining fields alone.
extern "C" void Skarrow_StoreProduct_ctor(Product* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->captionText = Empty();
    self->linkedProductId = Empty();
    self->detailText = Empty();
}

extern "C" void Skarrow_StoreProduct_ctor_String_Int32(Product* self, QorvString* productId, int32_t kind,
                                                       const QorvMethod*)
{
    // Has to come first: it checks self for null before the writes below, and run later in the
    // longer constructor it would overwrite the caller's texts.
    Skarrow_StoreProduct_ctor(self, nullptr);
    self->productId = productId;
    self->kind = kind;
    self->amount = 1;
}

extern "C" void
Skarrow_StoreProduct_ctor_String_String_String_String_String_String_Int32_Boolean_Int32_Int32_System_Collections_Generic_Dictionary_2_Int32_Int32_String(
    Product* self, QorvString* captionText, QorvString* detailText, QorvString* productId, QorvString* title,
    QorvString* description, QorvString* artKey, int32_t amount, bool consumable, int32_t kind,
    int32_t variant, KindMap* contents, QorvString* linkedProductId, const QorvMethod*)
{
    Skarrow_StoreProduct_ctor(self, nullptr);
    self->captionText = captionText;
    self->detailText = detailText;
    self->productId = productId;
    self->title = title;
    self->description = description;
    self->artKey = artKey;
    self->amount = amount;
    self->consumable = consumable;
    self->kind = kind;
    self->variant = variant;
    // A null dictionary leaves the field as it was. A given one is stored by reference, so later
    // changes to it show in the product.
    if (contents != nullptr)
        self->contents = contents;
    // Unlike contents, the texts are stored without a test, so a null argument replaces the string
    // set by the base constructor.
    self->linkedProductId = linkedProductId;
}

// The flag decides, not the text: with hasPriceText set, priceText is returned as it stands, even
// when null.
extern "C" QorvString* Skarrow_StoreProduct_get_PriceText(Product* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->hasPriceText ? self->priceText : SkarrowStore::Localized(kNoPriceText);
}

// A shallow, field by field copy: texts and the contents dictionary are shared with the source, so
// a change to the dictionary shows in both. A new field of the record must be added here too, or
// copies lose it.
extern "C" Product* Skarrow_StoreProduct_Copy(Product* product, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreProduct_Copy);
    qorv::codegen::NullCheck(product);
    auto* copy = qorv::codegen::New<Product>(QORV_CLASS("Skarrow.StoreProduct"));
    Skarrow_StoreProduct_ctor(copy, nullptr);
    copy->title = product->title;
    copy->description = product->description;
    copy->productId = product->productId;
    copy->amount = product->amount;
    copy->consumable = product->consumable;
    copy->captionText = product->captionText;
    copy->artKey = product->artKey;
    copy->linkedProductId = product->linkedProductId;
    copy->contents = product->contents;
    copy->kind = product->kind;
    copy->variant = product->variant;
    copy->extraValue = product->extraValue;
    copy->detailText = product->detailText;
    // Goes through the getter, so a source without a price text leaves the localized fallback in
    // the copy's priceText. The flag copied next stays false, and the copy's own getter therefore
    // still asks for the localized text each time.
    copy->priceText = Skarrow_StoreProduct_get_PriceText(product, nullptr);
    copy->hasPriceText = product->hasPriceText;
    copy->unlocksItem = product->unlocksItem;
    return copy;
}

extern "C" Product* Skarrow_StoreProduct_CreateEmpty(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreProduct_CreateEmpty);
    auto* made = qorv::codegen::New<Product>(QORV_CLASS("Skarrow.StoreProduct"));
    // Only the base constructor runs, so amount is not set to 1 as it is by the constructor taking
    // an id and a kind.
    Skarrow_StoreProduct_ctor(made, nullptr);
    return made;
}

extern "C" QorvString* Skarrow_StoreProduct_Describe(Product* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    using SkarrowStore::Utf8;
    // Caption "Coins", detail "x100" and id "coins.100" give "Coins x100 (coins.100)".
    const std::string text =
        Utf8(self->captionText) + " " + Utf8(self->detailText) + " (" + Utf8(self->productId) + ")";
    return qorv::codegen::NewString(text.c_str());
}

extern "C" void Skarrow_StoreProduct_AddAmount(Product* self, int32_t amount, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->amount += amount;
    // Set whatever the amount, zero and negative included: amount 1 plus 5 gives 6 and variant 2.
    self->variant = 2;
}

// Type 3 gives 10. Type 5 has no row, so it gives 0 and an error line; the log is what tells an
// unknown type apart, as no row maps to 0.
extern "C" int32_t Skarrow_StoreProduct_GetProductKind(int32_t consumableType, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreProduct_GetProductKind);
    int32_t kind = 0;
    if (KindMapOps::TryGetValue(
            Skarrow_StoreProduct_Statics(QORV_CLASS("Skarrow.StoreProduct"))->productKinds, consumableType,
            &kind))
        return kind;
    const std::string text =
        "StoreProduct: no product kind for consumable type " + std::to_string(consumableType) + ", using 0";
    SkarrowStore::LogError(text);
    return 0;
}
