// Skarrow.GoalRow, ClaimableCountBadge and ScreenEventHelper (MenuListRows.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ClaimableCountBadge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalDefinition.h"
#include "Skarrow/GoalList.h"
#include "Skarrow/GoalRecord.h"
#include "Skarrow/GoalReward.h"
#include "Skarrow/GoalRow.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenEventHelper.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "mscorlib/String.h"
#include "Skarrow/MenuListRows.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using RewardList = System_Collections_Generic_List_1_Skarrow_GoalReward_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_GoalReward_t*>;

// The escape key's code, which the platform also reports for a back button.
constexpr int32_t kBackKeyCode = 27;

// Scales byte channels to the 0 to 1 range: an alpha of 180 becomes about 0.71.
ColorRGBAf RowColor(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

QorvString* RowText(const char* utf8)
{
    return qorv::codegen::NewString(utf8);
}

// The text of the id formatted with the texts as its arguments.
QorvString* FormattedRowText(QorvClass* objectClass, int32_t textId, std::initializer_list<QorvString*> arguments)
{
    // The texts are stored in call order, so the first one fills {0}, the second {1} and so on.
    // Reordering a caller's list changes what the stored texts show.
    QorvArray* array = qorv::codegen::NewArray(objectClass, int32_t(arguments.size()));
    int32_t i = 0;
    for (QorvString* argument : arguments)
        qorv::codegen::ArrayElement<QorvObject*>(array, i++) = reinterpret_cast<QorvObject*>(argument);
    // A text the table lacks has been logged by the table: there is nothing to format.
    QorvString* format = Skarrow_Strings_Get(textId, nullptr);
    // Without a format the result is null, and the callers hand that null on to the label.
    return format != nullptr ? System_String_Format_String_ObjectArray(format, array, nullptr) : nullptr;
}

bool IsNullOrEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

void SetRowActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Acts on the label's whole game object, so anything placed under it appears and disappears with
// it.
void SetLabelActive(Skarrow_UILabel_t* label, bool active)
{
    if (Alive(label))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(label), active, nullptr);
}
} // namespace

// --- GoalRow -----------------------------------------------------------------------------------------

extern "C" void Skarrow_GoalRow_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalRow_cctor);
    // The colours sit in statics as bytes and are converted by RowColor each time ApplyColors
    // runs.
    auto* statics = Skarrow_GoalRow_Statics(QORV_CLASS("Skarrow.GoalRow"));
    statics->TitleColor = ColorRGBA32(1, 90, 1, 255);
    statics->TitleEffectColor = ColorRGBA32(232, 248, 228, 255);
    // The one translucent colour of the three; the title colours have full alpha.
    statics->TintColor = ColorRGBA32(146, 231, 127, 180);
}

// A null record keeps the one already held, so Setup(null) redraws the row from its current goal.
// With no record at all the first two steps return early, while the colours are still applied.
extern "C" void Skarrow_GoalRow_Setup(Skarrow_GoalRow_t* self, Skarrow_GoalRecord_t* record, const QorvMethod*)
{
    NullCheck(self);
    if (record != nullptr)
        self->record = record;
    Skarrow_GoalRow_ShowState(self, nullptr);
    Skarrow_GoalRow_RefreshTexts(self, nullptr);
    Skarrow_GoalRow_ApplyColors(self, nullptr);
}

// The description label and the notDoneObject are never on together: the goal's done flag selects
// one of them. Without a definition both stay as they were.
extern "C" void Skarrow_GoalRow_ShowState(Skarrow_GoalRow_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GoalRecord_t* record = self->record;
    if (record == nullptr || record->definition == nullptr)
        return;
    const bool done = record->definition->done;
    SetLabelActive(self->descriptionLabel, done);
    SetRowActive(self->notDoneObject, !done);
}

// The title and the main icon are filled for any goal. After that the paths split: a done goal
// gets just its description, and an open goal gets its reward slots, state sprite and reward
// label.
extern "C" void Skarrow_GoalRow_RefreshTexts(Skarrow_GoalRow_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalRow_RefreshTexts);
    NullCheck(self);
    Skarrow_GoalRecord_t* record = self->record;
    if (record == nullptr || record->definition == nullptr)
        return;
    Skarrow_GoalDefinition_t* definition = record->definition;
    RewardList* rewards = record->rewards;
    // A missing reward list counts as empty, which keeps the list calls below from running on
    // null.
    const int32_t rewardCount = rewards != nullptr ? RewardListOps::Count(rewards) : 0;
    // The title label is required, hence NullCheck. The icons, the state sprite and the reward
    // label are optional and are skipped when absent.
    Skarrow_UILabel_set_text(NullCheck(self->titleLabel), Skarrow_Strings_Get(definition->titleTextId, nullptr),
                             nullptr);
    if (Alive(self->mainIcon))
        Skarrow_IconSlot_Set(self->mainIcon, RowText("GoalFrame"), RowText("GoalIcon"), true, true, nullptr);
    if (definition->done)
    {
        // A done goal without rewards has no amount to show: its description is left as it was.
        Skarrow_GoalReward_t* first = rewardCount > 0 ? RewardListOps::Get(rewards, 0) : nullptr;
        if (first == nullptr)
            return;
        // The second text is for an amount of exactly 1 on goals that have secondFlag set. With
        // the flag set, amount 1 takes secondDescriptionTextId and amount 2 takes
        // descriptionTextId.
        const int32_t textId = definition->secondFlag && first->amount == 1 ? definition->secondDescriptionTextId
                                                                           : definition->descriptionTextId;
        // These are inline markup tags: start opens a colour, end closes a tag and bold opens bold
        // text. They are passed as arguments, so a stored text decides where its highlight goes.
        QorvString* start = RowText("[FFE070]");
        QorvString* end = RowText("[-]");
        QorvString* bold = RowText("[b]");
        QorvString* amount = RowText(std::to_string(first->amount).c_str());
        // The positions are fixed: {0} and {5} open the colour, {2} opens bold, {3} is the amount,
        // and {1}, {4} and {6} close. The stored texts depend on this order.
        Skarrow_UILabel_set_text(NullCheck(self->descriptionLabel),
                                 FormattedRowText(QORV_CLASS("System.Object"), textId,
                                                  {start, end, bold, amount, end, start, end}),
                                 nullptr);
        // A done goal stops here, so the slots, the state sprite and the reward label keep what
        // they showed before.
        return;
    }
    // A missing slot array counts as length 0 and the loop does not run. The shorter of the two
    // lengths decides: 3 rewards and 2 slots fill 2 slots.
    QorvArray* slots = self->rewardSlots;
    const int32_t slotCount = slots != nullptr ? qorv::codegen::ArrayLength(slots) : 0;
    // Slots past the reward count keep what they showed.
    for (int32_t i = 0; i < rewardCount && i < slotCount; ++i)
    {
        Skarrow_GoalReward_t* reward = RewardListOps::Get(rewards, i);
        Skarrow_IconSlot_t* slot = qorv::codegen::ArrayElement<Skarrow_IconSlot_t*>(slots, i);
        // A skipped entry does not move the others up, so reward i goes to slot i or nowhere.
        if (reward == nullptr || !Alive(slot))
            continue;
        Skarrow_IconSlot_Set(slot, Skarrow_GoalRow_GetFrameSprite(false, nullptr), reward->spriteName, false, true,
                             nullptr);
    }
    // The state serves as an index into the names, so it must be 0 or 1 and also lie inside the
    // array. Any other value leaves the sprite unchanged.
    QorvArray* names = self->stateSpriteNames;
    const int32_t state = definition->progressState;
    if (Alive(self->stateSprite) && names != nullptr && state >= 0 && state <= 1 &&
        state < qorv::codegen::ArrayLength(names))
        Skarrow_UISprite_set_spriteName(self->stateSprite, qorv::codegen::ArrayElement<QorvString*>(names, state),
                                        nullptr);
    // This text takes two arguments, the opening tag as {0} and the closing tag as {1}.
    if (Alive(self->rewardLabel))
        Skarrow_UILabel_set_text(self->rewardLabel,
                                 FormattedRowText(QORV_CLASS("System.Object"), 1024,
                                                  {RowText("[FFE070]"), RowText("[-]")}),
                                 nullptr);
}

// Does not depend on the record, and each widget is optional. Because Setup calls it every time,
// colours changed elsewhere are put back then.
extern "C" void Skarrow_GoalRow_ApplyColors(Skarrow_GoalRow_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalRow_ApplyColors);
    NullCheck(self);
    auto* statics = Skarrow_GoalRow_Statics(QORV_CLASS("Skarrow.GoalRow"));
    if (Alive(self->descriptionLabel))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->descriptionLabel),
                                   ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    if (Alive(self->tintWidget))
        Skarrow_UIWidget_set_color(self->tintWidget, RowColor(statics->TintColor), nullptr);
    if (Alive(self->titleLabel))
    {
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->titleLabel),
                                   RowColor(statics->TitleColor), nullptr);
        Skarrow_UILabel_set_effectColor(self->titleLabel, RowColor(statics->TitleEffectColor), nullptr);
    }
}

// RefreshTexts asks with false, since a done goal has already returned before the slots are
// filled.
extern "C" QorvString* Skarrow_GoalRow_GetFrameSprite(bool done, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalRow_GetFrameSprite);
    return done ? QORV_STRING("RewardFrameDone") : QORV_STRING("RewardFrame");
}

// --- ClaimableCountBadge -----------------------------------------------------------------------------

extern "C" void Skarrow_ClaimableCountBadge_Refresh(Skarrow_ClaimableCountBadge_t* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = Skarrow_GoalList_ClaimableCount(nullptr);
    // A count of 1 is enough to show the badge; at zero or below, both the background and the
    // number are turned off.
    const bool shown = count >= 1;
    if (Alive(self->background))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->background, shown, nullptr);
    if (Alive(self->countLabel))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->countLabel), shown,
                                                  nullptr);
    if (!shown)
    {
        // Ends the polling in Update once nothing is left to claim. The flag holds until OnEnable
        // clears it.
        self->stopped = true;
        return;
    }
    if (Alive(self->countLabel))
        Skarrow_UILabel_set_text(self->countLabel, RowText(std::to_string(count).c_str()), nullptr);
}

// Enabling the badge again lets it follow the count anew.
extern "C" void Skarrow_ClaimableCountBadge_OnEnable(Skarrow_ClaimableCountBadge_t* self, const QorvMethod*)
{
    // The flag must be cleared before the Refresh, which may set it again at a count of zero. In
    // the opposite order that stop would be lost.
    NullCheck(self)->stopped = false;
    Skarrow_ClaimableCountBadge_Refresh(self, nullptr);
}

// Polls the count on each update while the missions screen is on top, so a claim made there shows
// at once. On other screens the badge keeps its last number.
extern "C" void Skarrow_ClaimableCountBadge_Update(Skarrow_ClaimableCountBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClaimableCountBadge_Update);
    if (NullCheck(self)->stopped || !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // The instance is tested again because get_Instance can hand back an object that is already
    // destroyed.
    if (!Alive(controller))
        return;
    QorvString* top = Skarrow_ScreenController_get_TopScreen(controller, nullptr);
    if (top != nullptr && System_String_op_Equality(top, QORV_STRING("MissionsScreen"), nullptr))
        Skarrow_ClaimableCountBadge_Refresh(self, nullptr);
}

// --- ScreenEventHelper -------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenEventHelper_ctor(Skarrow_ScreenEventHelper_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_ctor);
    NullCheck(self)->eventName = QORV_STRING("");
    self->detail = QORV_STRING("");
}

// Translates kinds 0 to 7 into event names. It has to be called again after kind changes, as
// nothing here does so by itself.
extern "C" void Skarrow_ScreenEventHelper_ApplyEventName(Skarrow_ScreenEventHelper_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_ApplyEventName);
    NullCheck(self);
    switch (self->kind)
    {
    case 0: self->eventName = QORV_STRING("screen_menu"); break;
    case 1: self->eventName = QORV_STRING("screen_shop"); break;
    case 2: self->eventName = QORV_STRING("screen_characters"); break;
    case 3: self->eventName = QORV_STRING("screen_boards"); break;
    case 4: self->eventName = QORV_STRING("screen_missions"); break;
    case 5: self->eventName = QORV_STRING("screen_events"); break;
    case 6: self->eventName = QORV_STRING("screen_friends"); break;
    case 7: self->eventName = QORV_STRING("screen_settings"); break;
    // A kind outside 0 to 7 keeps the name that was set before.
    default: break;
    }
}

extern "C" bool Skarrow_ScreenEventHelper_IsBackKeyPressed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_IsBackKeyPressed);
    return VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(kBackKeyCode, nullptr);
}

// Looks for a name in three steps: the current popup, then the top screen, then a fixed word. A
// popup therefore hides the screen below it in the logged event.
extern "C" void Skarrow_ScreenEventHelper_LogScreenEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_LogScreenEvent);
    QorvString* name = Skarrow_ScreenController_get_CurrentPopupName(nullptr);
    if (IsNullOrEmpty(name) && Skarrow_ScreenController_get_InstanceExists(nullptr))
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (Alive(controller))
            name = Skarrow_ScreenController_get_TopScreen(controller, nullptr);
    }
    // Reached with an empty name when there is neither a popup nor a usable controller, or when
    // the controller has no top screen. The event is still sent.
    if (IsNullOrEmpty(name))
        name = QORV_STRING("none");
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("ScreenShown"), QORV_STRING("screen"), name, nullptr);
}
