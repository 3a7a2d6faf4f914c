// Skarrow.EarnEntry, EarnEntries and EarnEntryRow, the stand-ins of EarnNeighbours.decl.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/EarnScreen.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/EarnNeighbours.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowEarnNeighbours
{
// Entry kind whose row starts the social login when clicked; EarnScreen places the same kind near
// the top of its list.
constexpr int32_t kEarnSocialLoginKind = 9;
// The largest amount a setting may name; longer digit runs are refused.
constexpr int32_t kEarnMaxDigits = 9;

// The positive integer the text holds, or 0 for anything else.
int32_t EarnPositiveAmount(QorvString* text)
{
    const std::u16string_view digits = qorv::codegen::StringView(text);
    // Nine digits reach at most 999999999, which fits in an int32_t, so the sum below cannot
    // overflow. The limit counts leading zeros as well.
    if (digits.empty() || digits.size() > size_t(kEarnMaxDigits))
        return 0;
    int32_t value = 0;
    for (char16_t c : digits)
    {
        // Signs, spaces, decimal points and digits outside ASCII all refuse the whole text; no
        // partial number is returned.
        if (c < u'0' || c > u'9')
            return 0;
        // For "250" the value goes 2, 25, 250. The text "0" also ends at 0, which the caller
        // cannot tell from a refusal and treats the same way.
        value = value * 10 + int32_t(c - u'0');
    }
    return value;
}
} // namespace SkarrowEarnNeighbours

using namespace SkarrowEarnNeighbours;

// Leaves amountSetting alone, so a new entry pays its fixed amount until someone names a setting
// for it. Entries start out available.
extern "C" void Skarrow_EarnEntry_ctor(Skarrow_EarnEntry_t* self, int32_t kind, int32_t titleId, int32_t descriptionId,
                                       int32_t iosDescriptionId, QorvString* icon, int32_t amount, const QorvMethod*)
{
    NullCheck(self);
    self->kind = kind;
    self->titleId = titleId;
    self->descriptionId = descriptionId;
    self->iosDescriptionId = iosDescriptionId;
    self->icon = icon;
    self->amount = amount;
    self->available = true;
}

extern "C" int32_t Skarrow_EarnEntries_get_Count(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnEntries_get_Count);
    QorvArray* entries = Skarrow_EarnEntries_Statics(QORV_CLASS("Skarrow.EarnEntries"))->Entries;
    // A missing table, as after Reset, counts as empty, so loops over the entries simply do not
    // run.
    return entries != nullptr ? qorv::codegen::ArrayLength(entries) : 0;
}

// Any index outside the table gives null, including the -1 that a failed search returns. Callers
// must check the result, as a slot may hold null too.
extern "C" Skarrow_EarnEntry_t* Skarrow_EarnEntries_Get(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnEntries_Get);
    if (index < 0 || index >= Skarrow_EarnEntries_get_Count(nullptr))
        return nullptr;
    QorvArray* entries = Skarrow_EarnEntries_Statics(QORV_CLASS("Skarrow.EarnEntries"))->Entries;
    return qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, index);
}

extern "C" bool Skarrow_EarnEntries_IsAvailable(int32_t index, const QorvMethod*)
{
    Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(index, nullptr);
    return entry != nullptr && entry->available;
}

// The online setting named by the entry wins over the entry's own amount, but only when it holds a
// positive whole number. With a fixed amount of 50, "75" gives 75, while "0", "abc" or a missing
// setting gives 50.
extern "C" int32_t Skarrow_EarnEntries_GetAmount(Skarrow_EarnEntry_t* entry, const QorvMethod*)
{
    if (entry == nullptr)
        return 0;
    if (entry->amountSetting != nullptr)
    {
        QorvString* value = nullptr;
        Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        if (settings != nullptr && Skarrow_OnlineSettings_TryGetValue(settings, entry->amountSetting, &value, nullptr))
            if (const int32_t amount = EarnPositiveAmount(value); amount > 0)
                return amount;
    }
    return entry->amount;
}

extern "C" int32_t Skarrow_EarnEntries_CountAvailable(const QorvMethod*)
{
    int32_t available = 0;
    for (int32_t i = 0; i < Skarrow_EarnEntries_get_Count(nullptr); ++i)
        available += Skarrow_EarnEntries_IsAvailable(i, nullptr) ? 1 : 0;
    return available;
}

extern "C" bool Skarrow_EarnEntries_IsSecondSocialServiceAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnEntries_IsSecondSocialServiceAvailable);
    return Skarrow_EarnEntries_Statics(QORV_CLASS("Skarrow.EarnEntries"))->SecondSocialAvailable;
}

// Drops the table and the flag together. Rows still on screen keep their index, but looking it up
// then finds no entry.
extern "C" void Skarrow_EarnEntries_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnEntries_Reset);
    auto* statics = Skarrow_EarnEntries_Statics(QORV_CLASS("Skarrow.EarnEntries"));
    statics->Entries = nullptr;
    statics->SecondSocialAvailable = false;
}

extern "C" void Skarrow_EarnEntryRow_Init(Skarrow_EarnEntryRow_t* self, int32_t index, QorvString* title,
                                          QorvString* description, QorvString* icon, int32_t amount, int32_t extra,
                                          Skarrow_UIScrollView_t* dragTarget, const QorvMethod*)
{
    NullCheck(self);
    // The values are stored even when the matching label is missing, because each label below is
    // optional and skipped when it is not alive.
    self->index = index;
    self->title = title;
    self->description = description;
    self->icon = icon;
    self->amount = amount;
    self->extra = extra;
    self->dragTarget = dragTarget;
    self->inits += 1;
    if (Alive(self->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, title, nullptr);
    if (Alive(self->descriptionLabel))
        Skarrow_UILabel_set_text(self->descriptionLabel, description, nullptr);
    // An amount of zero or less clears the label instead of printing a number; the kind 10 row
    // relies on this by passing 0.
    if (Alive(self->amountLabel))
        Skarrow_UILabel_set_text(self->amountLabel,
                                 qorv::codegen::NewString(amount > 0 ? std::to_string(amount).c_str() : ""), nullptr);
    // A null icon keeps whatever sprite the prefab came with.
    if (Alive(self->iconSprite) && icon != nullptr)
        Skarrow_UISprite_set_spriteName(self->iconSprite, icon, nullptr);
}

extern "C" void Skarrow_EarnEntryRow_OnClick(Skarrow_EarnEntryRow_t* self, const QorvMethod*)
{
    // The entry is looked up at click time and not held by the row, so a click after Reset does
    // nothing. Kinds other than the social login have no action here.
    Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(NullCheck(self)->index, nullptr);
    if (entry != nullptr && entry->kind == kEarnSocialLoginKind)
        Skarrow_EarnScreen_ConnectSocial(nullptr);
}
