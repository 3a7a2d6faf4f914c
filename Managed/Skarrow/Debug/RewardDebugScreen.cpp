// Skarrow.RewardDebugScreen (RewardDebugScreen.decl): the hand-made reward record, its lists and
// inputs, and its grant.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardDebugScreen.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UITable.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/RewardDebugScreen.usages.h"

using qorv::codegen::NullCheck;
using DebugScreen = Skarrow_RewardDebugScreen_t;
using Record = Skarrow_RewardRecord_t;

namespace
{
using SkarrowUI::Alive;
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;

// The record's fields in the order of the lists.
enum ListField
{
    // The numbering starts at 0 and has no gaps because the values index kLastValues and the array
    // in ListOf, and Setup counts from kKindField to kOptionBField. A new field needs its place in
    // both arrays and a case in FieldOf.
    kKindField,
    kRewardTypeField,
    kItemTypeField,
    kCharacterField,
    kBoardField,
    kOptionAField,
    kOptionBField,
};

// The highest number each list offers, indexed by ListField. The bound is inclusive: 13 for
// kKindField gives fourteen entries, "0" to "13".
constexpr int32_t kLastValues[] = {13, 10, 25, 59, 23, 7, 3};

// A null string becomes an empty one, which ParseDecimal then rejects, so callers can pass the
// text of a list or an input without testing it.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string()
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

// The text as a decimal int32; false for anything else.
bool ParseDecimal(QorvString* text, int32_t& value)
{
    const std::string digits = Utf8(text);
    // For empty text strtoll would return 0 with end on the terminator, which passes the checks
    // below, so an emptied input would count as 0.
    if (digits.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    // The whole text must be consumed: "12a" stops at the 'a' and fails. The range test catches
    // numbers that fit long long but not int32_t, such as 3000000000. Leading white space and a
    // sign are accepted by strtoll, so "-5" gives -5.
    if (end == nullptr || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    // Written only on success; after a false return the caller's variable still holds what it had
    // before.
    value = int32_t(parsed);
    return true;
}

// Returns a reference into the record, so TakeChoice can assign through it and one function serves
// all seven lists. The default case stands for kOptionBField.
int32_t& FieldOf(Record* record, ListField field)
{
    switch (field)
    {
    case kKindField:
        return record->kind;
    case kRewardTypeField:
        return record->rewardType;
    case kItemTypeField:
        return record->itemType;
    case kCharacterField:
        return record->character;
    case kBoardField:
        return record->board;
    case kOptionAField:
        return record->optionA;
    default:
        return record->optionB;
    }
}

// The array must keep the order of ListField, since the field is used as a plain index with no
// range check. The result may be a list that is not alive; callers test it with Alive.
Skarrow_OptionDropdown_t* ListOf(DebugScreen* self, ListField field)
{
    Skarrow_OptionDropdown_t* lists[] = {self->kindList,    self->rewardTypeList, self->itemTypeList, self->characterList,
                                         self->boardList,   self->optionAList,    self->optionBList};
    return lists[field];
}

// Objects that are not alive are skipped, so a screen lacking some groups still handles the
// others.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

bool ActiveSelf(VexelEngine_GameObject_t* object)
{
    return Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
}

} // namespace

extern "C" void Skarrow_RewardDebugScreen_ctor(DebugScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// The record is created once and held in a static field, so its contents do not belong to one
// screen instance. The change handlers edit it and Grant, which takes no screen, reads it.
extern "C" void Skarrow_RewardDebugScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_cctor);
    auto* record = qorv::codegen::New<Record>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    Skarrow_RewardDebugScreen_Statics(QORV_CLASS("Skarrow.RewardDebugScreen"))->currentRecord = record;
}

namespace
{
Record* CurrentRecord(QorvClass* screenClass)
{
    return NullCheck(Skarrow_RewardDebugScreen_Statics(screenClass)->currentRecord);
}

// The list's choice as a number of the field; a choice that is no number leaves the field.
void TakeChoice(DebugScreen* self, ListField field, QorvClass* screenClass)
{
    Skarrow_OptionDropdown_t* list = ListOf(NullCheck(self), field);
    int32_t value = 0;
    // The choice is read as the entry's text, not its position, so the entries must stay plain
    // decimal numbers as Setup builds them.
    if (Alive(list) && ParseDecimal(Skarrow_OptionDropdown_get_Value(list, nullptr), value))
        FieldOf(CurrentRecord(screenClass), field) = value;
}
} // namespace

extern "C" void Skarrow_RewardDebugScreen_Setup(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    Record* record = CurrentRecord(QORV_CLASS("Skarrow.RewardDebugScreen"));
    // No handler of this screen writes outfit or textA, so both get their fixed values here. The
    // other fields keep what the shared record already holds.
    record->outfit = 0;
    record->textA = QORV_STRING("debug reward");
    for (int32_t field = kKindField; field <= kOptionBField; ++field)
    {
        Skarrow_OptionDropdown_t* list = ListOf(self, ListField(field));
        // A list that is not alive is passed over, and the remaining ones are still filled.
        if (!Alive(list))
            continue;
        NameList* names = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
        // Inclusive bound, so the text of each entry equals its position: entry 3 reads "3".
        for (int32_t value = 0; value <= kLastValues[field]; ++value)
            NameListOps::Add(names, qorv::codegen::NewString(std::to_string(value).c_str()));
        Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_List_1_String_Int32(list, names, 0, nullptr);
    }
    // Shows the flag's current state when the screen is set up; OnSwitchToggled updates the label
    // later with the same two texts.
    if (Alive(self->switchLabel))
        Skarrow_UILabel_set_text(self->switchLabel,
                                 Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->rewardDebug
                                     ? QORV_STRING("Reward after every run: on")
                                     : QORV_STRING("Reward after every run: off"),
                                 nullptr);
}

extern "C" void Skarrow_RewardDebugScreen_Show(DebugScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_RewardDebugScreen_Hide(DebugScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Stores the chosen kind, then shows the groups that belong to it. The switch reads the record
// rather than the list, so if the choice could not be parsed the groups are laid out for the kind
// stored before.
extern "C" void Skarrow_RewardDebugScreen_OnKindChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnKindChanged);
    TakeChoice(self, kKindField, QORV_CLASS("Skarrow.RewardDebugScreen"));
    // The starting state for every kind: groupC on, groups A, B, D and E off. The cases below
    // state only their differences, and without this reset groups shown for the previous kind
    // would stay visible.
    SetActive(self->groupC, true);
    for (VexelEngine_GameObject_t* group : {self->groupB, self->groupA, self->groupD, self->groupE})
        SetActive(group, false);
    switch (CurrentRecord(QORV_CLASS("Skarrow.RewardDebugScreen"))->kind)
    {
    // These kinds end with all the groups hidden, because groupF follows groupC below.
    case 0:
    case 9:
        SetActive(self->groupC, false);
        break;
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 12:
        SetActive(self->groupB, true);
        SetActive(self->groupA, true);
        break;
    case 7:
        SetActive(self->groupA, true);
        SetActive(self->groupC, false);
        break;
    case 8:
        SetActive(self->groupB, true);
        SetActive(self->groupC, false);
        break;
    case 10:
        SetActive(self->groupE, true);
        SetActive(self->groupC, false);
        break;
    case 11:
        SetActive(self->groupD, true);
        SetActive(self->groupC, false);
        break;
    // Of the kinds offered, 2 and 13 arrive here and keep the starting state, so groupC alone is
    // shown, with groupF.
    default:
        break;
    }
    // Has to follow the switch, because groupF copies groupC's final state. If groupC is not
    // alive, ActiveSelf is false and groupF is hidden.
    SetActive(self->groupF, ActiveSelf(self->groupC));
    // Repositioned last, once the visibility of every group is settled.
    if (Alive(self->layout))
        Skarrow_UITable_Reposition(self->layout, nullptr);
}

// Only stores the number; unlike a change of kind, it leaves the groups as they are. Grant later
// uses it to choose what to do with the profile.
extern "C" void Skarrow_RewardDebugScreen_OnRewardTypeChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnRewardTypeChanged);
    TakeChoice(self, kRewardTypeField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

extern "C" void Skarrow_RewardDebugScreen_OnItemTypeChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnItemTypeChanged);
    TakeChoice(self, kItemTypeField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

// Grant uses this character only for reward type 8.
extern "C" void Skarrow_RewardDebugScreen_OnCharacterChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnCharacterChanged);
    TakeChoice(self, kCharacterField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

// Grant uses this board only for reward type 7.
extern "C" void Skarrow_RewardDebugScreen_OnBoardChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnBoardChanged);
    TakeChoice(self, kBoardField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

extern "C" void Skarrow_RewardDebugScreen_OnOptionAChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnOptionAChanged);
    TakeChoice(self, kOptionAField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

extern "C" void Skarrow_RewardDebugScreen_OnOptionBChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnOptionBChanged);
    TakeChoice(self, kOptionBField, QORV_CLASS("Skarrow.RewardDebugScreen"));
}

extern "C" void Skarrow_RewardDebugScreen_OnAmountChanged(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnAmountChanged);
    int32_t value = 0;
    // Text that is no int32, such as an input emptied while typing, leaves the last valid amount
    // in place.
    if (Alive(NullCheck(self)->amountInput) && ParseDecimal(Skarrow_UIInput_get_value(self->amountInput, nullptr), value))
        CurrentRecord(QORV_CLASS("Skarrow.RewardDebugScreen"))->amount = value;
}

extern "C" void Skarrow_RewardDebugScreen_OnValue1Changed(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnValue1Changed);
    int32_t value = 0;
    if (!Alive(NullCheck(self)->value1Input) || !ParseDecimal(Skarrow_UIInput_get_value(self->value1Input, nullptr), value))
        return;
    Record* record = CurrentRecord(QORV_CLASS("Skarrow.RewardDebugScreen"));
    record->value1 = value;
    // value2 and value3 have no input here and are set to fixed numbers along with value1.
    // Rejected text returns earlier and leaves all three untouched.
    record->value2 = 123543510;
    record->value3 = 12;
}

extern "C" void Skarrow_RewardDebugScreen_OnSwitchToggled(DebugScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_OnSwitchToggled);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // The flag is static, so the setting is not tied to this screen instance, and it flips even
    // when there is no label to show it.
    flags->rewardDebug = !flags->rewardDebug;
    if (Alive(NullCheck(self)->switchLabel))
        Skarrow_UILabel_set_text(self->switchLabel,
                                 flags->rewardDebug ? QORV_STRING("Reward after every run: on")
                                                    : QORV_STRING("Reward after every run: off"),
                                 nullptr);
}

// Grants whatever the shared record holds at the time of the call. Reward types 7 and 8 also
// change the profile directly, before the record goes to the pending list.
extern "C" void Skarrow_RewardDebugScreen_Grant(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardDebugScreen_Grant);
    Record* record = CurrentRecord(QORV_CLASS("Skarrow.RewardDebugScreen"));
    // The pending list takes only a record with a kind and a reward type; a refused one grants
    // nothing here either.
    if (record->kind == 0 || record->rewardType == 0)
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Type 7 unlocks the record's board. Type 8 adds the full number of tokens the chosen
    // character requires, but only if the catalog has that character; with an unknown number the
    // profile stays unchanged. Without a profile both steps are skipped, and in all these cases
    // the record still goes on to the pending list.
    if (record->rewardType == 7 && profile != nullptr)
        Skarrow_PlayerProfile_UnlockBoard(profile, record->board, nullptr);
    else if (record->rewardType == 8 && profile != nullptr && Skarrow_CharacterCatalog_Get(record->character, nullptr) != nullptr)
        Skarrow_PlayerProfile_AddCollectedTokens(profile, record->character,
                                                 Skarrow_CharacterCatalog_RequiredTokens(record->character, nullptr), nullptr);
    // Passes the shared record itself, the same object the handlers go on editing.
    Skarrow_PendingRewards_TryAdd(record, true, nullptr);
}
