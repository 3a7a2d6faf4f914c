// Skarrow.MenuButtonBadge and the stand-in Skarrow.MenuBadgeNeighbours (MenuButtonBadge.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/MenuBadgeNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/MenuButtonBadge.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/MenuButtonBadge.usages.h"

using qorv::codegen::NullCheck;
using Badge = Skarrow_MenuButtonBadge_t;

namespace SkarrowMenuBadge
{
// The palette colours of the badge body and labels.
constexpr int32_t kBadgeColour = 3;
// Body colour for state 7. ShowBadge first paints kBadgeColour and then lays this over it, so
// these indexes act as overrides of a default.
constexpr int32_t kRewardsColour = 7;
// Body colour for state 9.
constexpr int32_t kContentColour = 12;
constexpr int32_t kLabelColour = 0;
// State 6 has its own pair: the body takes this index and both labels take the next constant.
constexpr int32_t kVideoBodyColour = 20;
constexpr int32_t kVideoLabelColour = 21;

// Turns a palette entry with channels from 0 to 255 into the 0 to 1 floats the widgets take. A
// channel of 51, for example, becomes 0.2.
ColorRGBAf Colour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// The cast is unchecked, so W must be a type that really is a Behaviour. A widget that is missing
// or destroyed is skipped, which lets callers pass unset fields.
template <class W> void Enable(W* widget, bool on)
{
    if (SkarrowUI::Alive(widget))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), on, nullptr);
}

// Same contract as Enable, but W must be a UIWidget type. The palette is read at the moment of
// painting.
template <class W> void Paint(W* widget, int32_t colour)
{
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), Colour(colour), nullptr);
}

// Switches the whole object on or off, where Enable switches a single component.
void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

void SetText(Skarrow_UILabel_t* label, int32_t textId)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(textId, nullptr), nullptr);
}

// A null screen matches no name. ComputeState relies on this: without a controller the top screen
// is null, so no badge is held back because of the open screen.
bool Named(QorvString* screen, const char* name)
{
    return screen != nullptr && System_String_op_Equality(screen, qorv::codegen::NewString(name), nullptr);
}

// The states ComputeState derives from the kind of the active event: kind 1 gives 3, 3 gives 4, 4
// gives 5, 6 gives 8 and 7 gives 10. They share one icon widget.
bool IsEventState(int32_t state)
{
    return state == 3 || state == 4 || state == 5 || state == 8 || state == 10;
}
} // namespace SkarrowMenuBadge

using namespace SkarrowMenuBadge;

// --- MenuBadgeNeighbours ---------------------------------------------------------------------------

extern "C" bool Skarrow_MenuBadgeNeighbours_get_RewardsWaiting(const QorvMethod* method)
{
    // The flags are static fields of one class, so all badges read the same values.
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_get_RewardsWaiting);
    return Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->rewardsWaiting;
}

// Storing a flag redraws nothing. A badge picks the new value up the next time its Refresh runs,
// and the same holds for the other setters and for Reset.
extern "C" void Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_set_RewardsWaiting);
    Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->rewardsWaiting = value;
}

extern "C" bool Skarrow_MenuBadgeNeighbours_get_NewBoards(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_get_NewBoards);
    return Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newBoards;
}

extern "C" void Skarrow_MenuBadgeNeighbours_set_NewBoards(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_set_NewBoards);
    Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newBoards = value;
}

extern "C" bool Skarrow_MenuBadgeNeighbours_get_NewCharacters(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_get_NewCharacters);
    return Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newCharacters;
}

extern "C" void Skarrow_MenuBadgeNeighbours_set_NewCharacters(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_set_NewCharacters);
    Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newCharacters = value;
}

extern "C" bool Skarrow_MenuBadgeNeighbours_get_RewardedVideoAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_get_RewardedVideoAvailable);
    return Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->rewardedVideoAvailable;
}

extern "C" void Skarrow_MenuBadgeNeighbours_set_RewardedVideoAvailable(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_set_RewardedVideoAvailable);
    Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->rewardedVideoAvailable = value;
}

extern "C" bool Skarrow_MenuBadgeNeighbours_get_NewContent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_get_NewContent);
    return Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newContent;
}

extern "C" void Skarrow_MenuBadgeNeighbours_set_NewContent(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_set_NewContent);
    Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"))->newContent = value;
}

// Puts all five flags back to false, after which ComputeState can return a badge only on account
// of an active event.
extern "C" void Skarrow_MenuBadgeNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuBadgeNeighbours_Reset);
    auto* statics = Skarrow_MenuBadgeNeighbours_Statics(QORV_CLASS("Skarrow.MenuBadgeNeighbours"));
    statics->rewardsWaiting = false;
    statics->newBoards = false;
    statics->newCharacters = false;
    statics->rewardedVideoAvailable = false;
    statics->newContent = false;
}

// --- MenuButtonBadge -------------------------------------------------------------------------------

extern "C" void Skarrow_MenuButtonBadge_OnEnable(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuButtonBadge_OnEnable);
    using SkarrowScreenHandlers::NewAction;
    QorvClass* action = QORV_CLASS("System.Action");
    NullCheck(self);
    // The delegates are created once and kept in fields, because OnDisable has to hand back the
    // same objects for removal. Testing refreshHandler alone is enough, as the three are set
    // together.
    if (self->refreshHandler == nullptr)
    {
        self->refreshHandler = NewAction(action, self, QORV_METHOD("Skarrow.MenuButtonBadge::Refresh"));
        self->endedHandler = NewAction(action, self, QORV_METHOD("Skarrow.MenuButtonBadge::CheckEventBadge"));
        self->resumedHandler = NewAction(action, self, QORV_METHOD("Skarrow.MenuButtonBadge::Refresh"));
    }
    // The end of an event goes to CheckEventBadge, which can only hide the badge. The start of one
    // and a resume go to the full Refresh.
    Skarrow_TimedEventManager_add_EventEnded(self->endedHandler, nullptr);
    Skarrow_TimedEventManager_add_EventStarted(self->refreshHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->resumedHandler, nullptr);
    // While disabled the badge hears no events, so it recomputes its state here instead of
    // trusting what it showed before.
    Skarrow_MenuButtonBadge_Refresh(self, nullptr);
}

// Mirrors the three subscriptions of OnEnable. The handler fields stay set, so the next OnEnable
// subscribes the same delegates again.
extern "C" void Skarrow_MenuButtonBadge_OnDisable(Badge* self, const QorvMethod*)
{
    Skarrow_TimedEventManager_remove_EventEnded(NullCheck(self)->endedHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventStarted(self->refreshHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->resumedHandler, nullptr);
}

extern "C" void Skarrow_MenuButtonBadge_Update(Badge* self, const QorvMethod*)
{
    NullCheck(self);
    // The spin belongs to state 7 alone, and it needs both widgets: with either one missing,
    // neither turns.
    if (self->state != 7 || !SkarrowUI::Alive(self->background) || !SkarrowUI::Alive(self->glow))
        return;
    // 60 degrees per second whatever the frame rate: a frame of 0.02 seconds turns the widgets by
    // 1.2 degrees.
    const float degrees = 60.0f * VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    VexelEngine_Transform_Rotate_Single_Single_Single(SkarrowUI::TransformOf(self->background), 0.0f, 0.0f,
                                                      degrees, nullptr);
    VexelEngine_Transform_Rotate_Single_Single_Single(SkarrowUI::TransformOf(self->glow), 0.0f, 0.0f, degrees,
                                                      nullptr);
}

// Picks the state for this badge's kind from the top screen, the active event and the shared
// flags. The result 0 means no badge. It writes nothing to the badge itself; Refresh stores the
// state and the flag.
extern "C" int32_t Skarrow_MenuButtonBadge_ComputeState(Badge* self, bool* flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MenuButtonBadge_ComputeState);
    NullCheck(self);
    *NullCheck(flag) = false;
    // The existence check comes first so that get_Instance is called only when there is a
    // controller. Without one, top stays null.
    Skarrow_ScreenController_t* controller =
        Skarrow_ScreenController_get_InstanceExists(nullptr) ? Skarrow_ScreenController_get_Instance(nullptr)
                                                             : nullptr;
    QorvString* top = controller != nullptr ? Skarrow_ScreenController_get_TopScreen(controller, nullptr) : nullptr;
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    // Read once: the kind is script code and may change what it answers.
    const int32_t eventKind =
        active != nullptr ? qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                                  Skarrow_ITimedEvent_get_Kind_Slot)
                          : 0;
    const bool rewards = Skarrow_MenuBadgeNeighbours_get_RewardsWaiting(nullptr);
    const bool boards = Skarrow_MenuBadgeNeighbours_get_NewBoards(nullptr);
    const bool characters = Skarrow_MenuBadgeNeighbours_get_NewCharacters(nullptr);
    const bool video = Skarrow_MenuBadgeNeighbours_get_RewardedVideoAvailable(nullptr);
    // Within a case the order of the tests is the priority, since the first match returns.
    switch (self->kind)
    {
    // Waiting rewards win over events, events over boards, and boards over characters. With
    // rewards waiting and an event of kind 3 active the result is 7, not 4. The top screen plays
    // no part for this kind.
    case 0:
        if (rewards)
            return 7;
        if (eventKind == 1)
            return 3;
        if (eventKind == 3)
            return 4;
        if (eventKind == 7)
            return 10;
        if (eventKind == 6)
            return 8;
        if (boards)
            return 2;
        return characters ? 1 : 0;
    // Being on the board screen, or having seen the active event, suppresses the badge altogether.
    // A seen event therefore also hides state 2 while boards is true.
    case 2:
        if (Named(top, "BoardScreen") || (active != nullptr && Skarrow_TimedEventManager_IsEventSeen(events, nullptr)))
            return 0;
        if (eventKind == 1)
            return 3;
        if (eventKind == 6)
            return 8;
        return boards ? 2 : 0;
    // Unlike kind 2, this kind does not ask whether the event was seen. Events of kind 3 and 7
    // come before new characters.
    case 3:
        if (Named(top, "CharacterScreen"))
            return 0;
        if (eventKind == 3)
            return 4;
        if (eventKind == 7)
            return 10;
        return characters ? 1 : 0;
    // The && binds tighter than the ?:, so the result is 7 only when rewards wait and their screen
    // is not on top.
    case 9:
        return !Named(top, "RewardsScreen") && rewards ? 7 : 0;
    // The flag goes up together with state 5 and nowhere else, so a true flag implies that state.
    case 1:
    case 4:
        if (Named(top, "ShopScreen") || eventKind != 4)
            return 0;
        *flag = true;
        return 5;
    // Same event as kinds 1 and 4, but the badge stays up even with the shop on top.
    case 5:
    case 8:
        if (eventKind != 4)
            return 0;
        *flag = true;
        return 5;
    case 6:
        return !Named(top, "VideoScreen") && video ? 6 : 0;
    // Kind 7 differs from kind 6 only in ignoring the top screen.
    case 7:
        return video ? 6 : 0;
    case 10:
    case 11:
    case 12:
        if (!Skarrow_MenuBadgeNeighbours_get_NewContent(nullptr))
            return 0;
        return Named(top, "NewsPopup") ? 0 : 9;
    default:
        return 0;
    }
}

// State and flag are stored before the drawing call, because ShowBadge reads the state from the
// badge and HideBadge reads the flag. Calling either one earlier would draw from the cleared
// values.
extern "C" void Skarrow_MenuButtonBadge_Refresh(Badge* self, const QorvMethod*)
{
    NullCheck(self)->eventFlag = false;
    self->state = 0;
    bool flag = false;
    const int32_t state = Skarrow_MenuButtonBadge_ComputeState(self, &flag, nullptr);
    self->state = state;
    self->eventFlag = flag;
    if (state != 0)
        Skarrow_MenuButtonBadge_ShowBadge(self, nullptr);
    else
        Skarrow_MenuButtonBadge_HideBadge(self, nullptr);
}

extern "C" void Skarrow_MenuButtonBadge_ShowBadge(Badge* self, const QorvMethod*)
{
    const int32_t state = NullCheck(self)->state;
    Enable(self->background, true);
    Enable(self->glow, true);
    // The default body colour, which the state branches below may replace.
    Paint(self->background, kBadgeColour);
    if (SkarrowUI::Alive(self->normalObject))
        Show(self->normalObject, false);
    // States 1 to 10 each fall into exactly one of these four groups. Since every icon and label
    // is set explicitly, on or off, a badge can move from one state to another without passing
    // through HideBadge.
    const bool eventIcon = IsEventState(state);
    const bool rewardsIcon = state == 7;
    const bool contentIcon = state == 9;
    const bool labels = state == 1 || state == 2 || state == 6;
    Enable(self->rewardsIcon, rewardsIcon);
    Enable(self->contentIcon, contentIcon);
    Enable(self->eventIcon, eventIcon);
    Enable(self->captionLabel, labels);
    Enable(self->detailLabel, labels);
    if (state == 6)
    {
        Paint(self->background, kVideoBodyColour);
        Paint(self->captionLabel, kVideoLabelColour);
        Paint(self->detailLabel, kVideoLabelColour);
        SetText(self->captionLabel, 970);
        SetText(self->detailLabel, 971);
    }
    else if (state == 1 || state == 2)
    {
        // The label colours are set back here because an earlier state 6 may have left its own on
        // the same labels.
        Paint(self->captionLabel, kLabelColour);
        Paint(self->detailLabel, kLabelColour);
        SetText(self->captionLabel, 968);
        SetText(self->detailLabel, 969);
        Paint(self->background, kBadgeColour);
    }
    else if (eventIcon)
        Paint(self->background, kBadgeColour);
    else if (rewardsIcon)
        Paint(self->background, kRewardsColour);
    else if (contentIcon)
        Paint(self->background, kContentColour);
    // Counts calls rather than changes: each ShowBadge on a badge of kind 0 adds one to the
    // profile's number, even when the badge was already up.
    if (self->kind == 0)
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_set_ShownBadges(
            profile, Skarrow_PlayerProfile_get_ShownBadges(profile, nullptr) + 1, nullptr);
    }
}

extern "C" void Skarrow_MenuButtonBadge_HideBadge(Badge* self, const QorvMethod*)
{
    NullCheck(self);
    // These four go off as a group, on condition that all of them exist. The widgets after the
    // block are each guarded on their own.
    if (SkarrowUI::Alive(self->background) && SkarrowUI::Alive(self->captionLabel) &&
        SkarrowUI::Alive(self->detailLabel) && SkarrowUI::Alive(self->eventIcon))
    {
        Enable(self->background, false);
        Enable(self->captionLabel, false);
        Enable(self->detailLabel, false);
        Enable(self->eventIcon, false);
    }
    Enable(self->glow, false);
    Enable(self->rewardsIcon, false);
    Enable(self->contentIcon, false);
    // The normal object is the counterpart of the badge: ShowBadge turns it off and this turns it
    // back on.
    Show(self->normalObject, true);
    // When Refresh finds state 0 the flag is false, so this step is skipped. It takes effect when
    // CheckEventBadge hides a badge in state 5.
    if (self->eventFlag)
        Show(self->eventOnlyObject, false);
}

extern "C" void Skarrow_MenuButtonBadge_CheckEventBadge(Badge* self, const QorvMethod*)
{
    NullCheck(self);
    // Another event is still active, so the badge is left as it is.
    if (Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Skarrow_TimedEventManager_get_Instance(nullptr),
                                                                        0, nullptr) != nullptr)
        return;
    // An inactive badge needs no change now, because OnEnable recomputes everything once it is
    // active again.
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr))
        return;
    // States 1, 2, 6, 7 and 9 do not come from an event, so the end of one leaves them up.
    const int32_t state = self->state;
    if (state == 3 || state == 4 || state == 5 || state == 10)
        Skarrow_MenuButtonBadge_HideBadge(self, nullptr);
}
