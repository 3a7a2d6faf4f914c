// Skarrow.FriendGiftRow, FriendGiftProgress, FriendGiftCollectButton and SpecialGiftEntry
// (FriendGiftRow.decl). Main thread only.
//
// Activation, the send button, the profile's coins and the social manager may run script code
// that drops the row: it looks itself up again before touching its objects.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ClaimTable.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftButton.h"
#include "Skarrow/FriendGiftCollectButton.h"
#include "Skarrow/FriendGiftProgress.h"
#include "Skarrow/FriendGiftRow.h"
#include "Skarrow/FriendGiftState.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SpecialGiftEntry.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendGiftRow.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using GiftRow = Skarrow_FriendGiftRow_t;

namespace SkarrowFriendGift
{
// FriendGiftRow's constants (its declaration).
constexpr int32_t kProgressGoal = 50;
// Lower bound of the random draw in GrantGiftReward; kRewardLimit is passed as the upper one.
constexpr int32_t kMinimumReward = 50;
constexpr int32_t kRewardLimit = 350;
// Index of the profile counter that adds up the coins won from gifts.
constexpr int32_t kRewardCounter = 9;
// Goal number reported to the mission manager when a friend's gift is collected. The special row's
// path returns before that report.
constexpr int32_t kCollectGoal = 28;
constexpr char kPictureShader[] = "Skarrow/UI/Unlit Transparent Colored";
constexpr char kCollectEvent[] = "FriendGiftCollected";

// Logs with the row as the context object, so the message can be tied to the row it came from.
void LogError(GiftRow* self, const char* text)
{
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString((std::string("FriendGiftRow: ") + text).c_str())),
        reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// "p of 50", the goal format filled.
QorvString* ProgressText(int32_t progress)
{
    return qorv::codegen::NewString((std::to_string(progress) + " of " + std::to_string(kProgressGoal)).c_str());
}

// Turns byte channels into the 0 to 1 range the widgets take: 184 becomes about 0.72 and an alpha
// of 127 about 0.5.
ColorRGBAf Floats(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// A missing or destroyed object is skipped. Activation may run script code, so callers test the
// row again after this returns.
void SetActive(VexelEngine_GameObject_t* go, bool active)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// Gives null when the progress object is gone, and the callers differ in how they take that:
// ShowProgress insists on the component, ShowReward gives up quietly. The class comes from the
// caller, which resolves it with QORV_CLASS.
Skarrow_FriendGiftProgress_t* ProgressOf(GiftRow* self, QorvClass* progressClass)
{
    if (!Alive(self->progressObject))
        return nullptr;
    return reinterpret_cast<Skarrow_FriendGiftProgress_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->progressObject, SkarrowUI::TypeOf(progressClass), nullptr));
}

// Tests the row as well as the button, because the setup methods call this straight after steps
// that may have dropped the row.
void Disarm(GiftRow* self)
{
    if (Alive(self) && Alive(self->sendButton))
        Skarrow_FriendGiftButton_Disarm(self->sendButton, nullptr);
}

// The stripe colour, the name and the picture with its shader, common to both kinds of row.
void SetupCommon(GiftRow* self, bool stripe, QorvString* name, VexelEngine_Texture_t* texture)
{
    // Background, name label and picture are required parts of a row and go through NullCheck,
    // whereas the send button is optional and is tested with Alive where it is used.
    Skarrow_UIWidget_set_color(NullCheck(self->background), Floats(stripe ? self->rowColorOdd : self->rowColorEven),
                               nullptr);
    Skarrow_UILabel_set_text(NullCheck(self->nameLabel), name, nullptr);
    // One check covers both setters below.
    NullCheck(self->picture);
    Skarrow_UITexture_set_mainTexture(self->picture, texture, nullptr);
    Skarrow_UITexture_set_shader(
        self->picture, VexelEngine_Shader_Find_Wrapper(qorv::codegen::NewString(kPictureShader), nullptr), nullptr);
}

// The reward as floating text over the progress component's anchor.
void ShowReward(GiftRow* self, int32_t reward, QorvClass* progressClass)
{
    // The coins are already granted when this runs, so a missing progress component or controller
    // costs the player the floating text and nothing else. The row itself must be alive, which
    // both calls in OnCollect make sure of first.
    Skarrow_FriendGiftProgress_t* progress = ProgressOf(self, progressClass);
    Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController();
    if (!Alive(progress) || controller == nullptr)
        return;
    // The anchor's x and y place the text; z is dropped.
    const Vector3f at = Skarrow_FriendGiftRow_GetAnchorPosition(progress, nullptr);
    Skarrow_ScreenController_ShowFloatingText(controller, at.x, at.y, nullptr,
                                              qorv::codegen::NewString(std::to_string(reward).c_str()), nullptr);
}
} // namespace SkarrowFriendGift

extern "C" void Skarrow_SpecialGiftEntry_ctor(Skarrow_SpecialGiftEntry_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpecialGiftEntry_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
}

extern "C" void Skarrow_FriendGiftProgress_ctor(Skarrow_FriendGiftProgress_t*, const QorvMethod*) {}
extern "C" void Skarrow_FriendGiftCollectButton_ctor(Skarrow_FriendGiftCollectButton_t*, const QorvMethod*) {}

// Default look of a row. The colours are kept as bytes and converted by Floats when the background
// is painted; the button position is local to its parent, as ShowCollect sets it with
// set_localPosition.
extern "C" void Skarrow_FriendGiftRow_ctor(GiftRow* self, const QorvMethod*)
{
    NullCheck(self)->rowColorEven = ColorRGBA32(184, 215, 237, 127);
    self->rowColorOdd = ColorRGBA32(120, 170, 206, 127);
    self->collectButtonPosition = Vector3f(75.0f, -22.0f, 0.0f);
}

// Puts the row in its progress view: progress part on, collect button off, then the label and the
// bar. It is the counterpart of ShowCollect, and the two switch the same pair of objects in
// opposite ways. The row may be gone on return, so callers that go on using it must test it.
extern "C" void Skarrow_FriendGiftRow_ShowProgress(GiftRow* self, int32_t progress, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_ShowProgress);
    using namespace SkarrowFriendGift;
    SetActive(NullCheck(self)->progressObject, true);
    // The activation above may have dropped the row, so its fields are read again only if it still
    // lives. The test after this step is there for the same reason.
    if (Alive(self))
        SetActive(self->collectButton, false);
    if (!Alive(self))
        return;
    Skarrow_FriendGiftProgress_t* part = NullCheck(ProgressOf(self, QORV_CLASS("Skarrow.FriendGiftProgress")));
    // The label's figure is kept within 0 to 50: a progress of -3 reads "0 of 50" and one of 60
    // reads "50 of 50".
    const int32_t shown = progress < 0 ? 0 : (progress > kProgressGoal ? kProgressGoal : progress);
    Skarrow_UILabel_set_text(NullCheck(part->progressLabel), ProgressText(shown), nullptr);
    Skarrow_UIProgressBar_set_value(NullCheck(part->progressBar),
                                    static_cast<float>(progress) / static_cast<float>(kProgressGoal), nullptr);
}

// Puts the row in its collect view, the reverse of ShowProgress, and prepares the button for this
// row.
extern "C" void Skarrow_FriendGiftRow_ShowCollect(GiftRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_ShowCollect);
    using namespace SkarrowFriendGift;
    SetActive(NullCheck(self)->progressObject, false);
    if (Alive(self))
        SetActive(self->collectButton, true);
    // Showing the button may have run script code that destroyed the row or the button, so both
    // are tested before the button's component and transform are used.
    if (!Alive(self) || !Alive(NullCheck(self->collectButton)))
        return;
    auto* button = reinterpret_cast<Skarrow_FriendGiftCollectButton_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->collectButton, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.FriendGiftCollectButton")), nullptr));
    // The button component is given the row's game object here, at each showing, as its link back
    // to the row.
    if (Alive(button))
        button->row = SkarrowUI::GameObjectOf(self);
    VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(self->collectButton, nullptr),
                                            self->collectButtonPosition, nullptr);
}

// Binds the row to a friend and may be called again on a row already in use. It paints the common
// parts, listens for the friend's picture, then picks one of three outcomes: a full gift shows the
// collect button with sending off, an unfinished gift with sending allowed arms the send button,
// and otherwise the send button is disarmed.
extern "C" void Skarrow_FriendGiftRow_Setup(GiftRow* self, Skarrow_Friend_t* friendRecord, bool stripe,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_Setup);
    using namespace SkarrowFriendGift;
    // OnCollect chooses its path by this flag, so a row that last served a special gift must be
    // switched back.
    NullCheck(self)->specialRow = false;
    NullCheck(friendRecord);
    // A row set up again for another friend leaves the first friend's event.
    if (self->handlerAttached && self->subject != nullptr && self->subject != friendRecord)
    {
        // Removed with the same handler object that was added, which is why the row keeps it in
        // pictureHandler.
        Skarrow_Friend_remove_PictureChanged(self->subject, self->pictureHandler, nullptr);
        self->handlerAttached = false;
    }
    self->subject = friendRecord;
    // The picture may not be loaded yet. The default stands in, and OnPictureChanged puts the real
    // one in later.
    auto* loaded = reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_Friend_get_Picture(friendRecord, nullptr));
    SetupCommon(self, stripe, Skarrow_Friend_get_Name(friendRecord, nullptr),
                Alive(loaded) ? loaded : self->defaultPicture);
    // Setting up the row again for the same friend leaves the handler in place; adding it twice
    // would make one picture change refresh the row twice.
    if (!self->handlerAttached)
    {
        // The handler is bound to the row and not to a friend, so one object made at first use
        // serves each later friend too.
        if (self->pictureHandler == nullptr)
            self->pictureHandler = SkarrowScreenHandlers::NewAction(
                QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.FriendGiftRow::OnPictureChanged"));
        Skarrow_Friend_add_PictureChanged(friendRecord, self->pictureHandler, nullptr);
        self->handlerAttached = true;
    }
    // 50 or more means the gift can be collected: 49 still shows "49 of 50", while 50 switches to
    // the button.
    const int32_t progress = Skarrow_Friend_get_GiftProgress(friendRecord, nullptr);
    if (progress >= kProgressGoal)
    {
        Skarrow_FriendGiftRow_ShowCollect(self, nullptr);
        Disarm(self);
        return;
    }
    Skarrow_FriendGiftRow_ShowProgress(self, progress, nullptr);
    // ShowProgress activates objects and may have dropped the row, whose send button is needed
    // next.
    if (!Alive(self))
        return;
    if (Skarrow_Friend_get_CanSendGift(friendRecord, nullptr))
    {
        if (Alive(self->sendButton))
            Skarrow_FriendGiftButton_Arm(self->sendButton, friendRecord, nullptr);
        return;
    }
    // A friend listed for the first time starts the one-day wait for the first gift.
    if (friendRecord->giftState != nullptr && friendRecord->giftState->lastSendTime.ticks == System_DateTime_get_MinValue(nullptr).ticks)
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            Skarrow_SocialManager_MarkSent(social, friendRecord, nullptr);
    // Reached when sending is not allowed now, whether or not the wait was just started above.
    // Disarm tests the row itself, since the social manager may have run script code.
    Disarm(self);
}

// Fills the row from a special gift entry instead of a friend. Here the entry's inProgress flag
// chooses between progress and collect, and not a comparison with the goal as in Setup.
extern "C" void Skarrow_FriendGiftRow_SetupSpecial(GiftRow* self, Skarrow_SpecialGiftEntry_t* entry, bool stripe,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_SetupSpecial);
    using namespace SkarrowFriendGift;
    NullCheck(self)->specialRow = true;
    NullCheck(entry);
    // Kept for OnCollect, which needs the entry's id to mark the gift claimed.
    self->specialEntry = entry;
    SetupCommon(self, stripe, entry->name, self->specialPicture);
    if (entry->inProgress)
        Skarrow_FriendGiftRow_ShowProgress(self, entry->progress, nullptr);
    else
        Skarrow_FriendGiftRow_ShowCollect(self, nullptr);
    // The send button is armed with a friend, and a special entry has none to give it.
    Disarm(self);
}

// Draws one random amount, adds it to the coins and to the reward counter, and returns it so that
// the caller can display the same figure. It takes no row, so the grant does not depend on the row
// staying alive.
extern "C" int32_t Skarrow_FriendGiftRow_GrantGiftReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_GrantGiftReward);
    using namespace SkarrowFriendGift;
    const int32_t amount = VexelEngine_Random_Range_Int32_Int32(kMinimumReward, kRewardLimit, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // With 1200 coins and a draw of 80 the profile ends at 1280, and the counter rises by the same
    // 80.
    Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + amount, nullptr);
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(profile, nullptr);
    // Without counters the coins are still granted; just the running total is skipped.
    if (counters != nullptr)
        Skarrow_CounterArray_set_Item(
            counters, kRewardCounter, Skarrow_CounterArray_get_Item(counters, kRewardCounter, nullptr) + amount, nullptr);
    return amount;
}

// Requires both the component and its anchor; ShowReward tests the component before it calls.
extern "C" Vector3f Skarrow_FriendGiftRow_GetAnchorPosition(Skarrow_FriendGiftProgress_t* progress, const QorvMethod*)
{
    return VexelEngine_Transform_get_position(NullCheck(NullCheck(progress)->anchor), nullptr);
}

// Handles a press of the collect button. Both paths pay the reward first, then return the row to
// its progress view and show the amount. The special path goes on to the claim table, the friend
// path to the friend cache and the analytics event.
extern "C" void Skarrow_FriendGiftRow_OnCollect(GiftRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_OnCollect);
    using namespace SkarrowFriendGift;
    NullCheck(self);
    // Set ahead of the branch, so it is recorded for special and friend rows alike.
    Skarrow_PlayerProfile_set_FriendGiftCollected(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
    if (self->specialRow)
    {
        // Read before the reward is granted, because the row may be dropped by the calls that
        // follow and its fields could then no longer be used.
        Skarrow_SpecialGiftEntry_t* entry = self->specialEntry;
        const int32_t reward = Skarrow_FriendGiftRow_GrantGiftReward(nullptr);
        if (!Alive(self))
            return;
        // Resets the view to "0 of 50" and hides the collect button.
        Skarrow_FriendGiftRow_ShowProgress(self, 0, nullptr);
        if (!Alive(self))
            return;
        ShowReward(self, reward, QORV_CLASS("Skarrow.FriendGiftProgress"));
        // The profile is looked up again: the reward's display ran script code.
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The claim needs both the profile's flag and an entry; without either one the reward
        // stands and nothing is marked.
        if (Skarrow_PlayerProfile_get_SpecialGiftFlag(profile, nullptr) && entry != nullptr)
        {
            Skarrow_ClaimTable_MarkClaimed(entry->id, nullptr);
            Skarrow_PlayerProfile_set_SpecialGiftDone(profile, true, nullptr);
        }
        return;
    }
    // Held locally for the rest of the method, so later steps need not read it from the row.
    Skarrow_Friend_t* friendRecord = self->subject;
    if (friendRecord == nullptr)
    {
        LogError(self, "a friend row without a friend cannot collect");
        return;
    }
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, kCollectGoal, 1, -1, nullptr);
    // The gift is acknowledged before the reward is granted and before the progress is read again
    // below. Without a manager the reward is still paid.
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social != nullptr)
        Skarrow_SocialManager_Acknowledge(social, friendRecord, nullptr);
    const int32_t reward = Skarrow_FriendGiftRow_GrantGiftReward(nullptr);
    if (!Alive(self))
        return;
    // Progress is read from the friend again, after the acknowledgement, so the row shows the
    // friend's present figure and not a fixed 0.
    Skarrow_FriendGiftRow_ShowProgress(self, Skarrow_Friend_get_GiftProgress(friendRecord, nullptr), nullptr);
    if (!Alive(self))
        return;
    ShowReward(self, reward, QORV_CLASS("Skarrow.FriendGiftProgress"));
    // Looked up anew rather than reusing the pointer from above, since the steps between may have
    // run script code.
    if (Skarrow_SocialManager_t* live = Skarrow_SocialManager_get_Instance(nullptr))
        Skarrow_SocialManager_SaveFriendCacheIfDirty(live, nullptr);
    Skarrow_AnalyticsTracker_LogEventName(qorv::codegen::NewString(kCollectEvent), nullptr);
}

// Handler of the friend's PictureChanged event. The row is tested because the event may arrive
// once the row is already destroyed.
extern "C" void Skarrow_FriendGiftRow_OnPictureChanged(GiftRow* self, const QorvMethod*)
{
    if (Alive(self))
        Skarrow_FriendGiftRow_RefreshFriend(self, nullptr);
}

// Updates the picture and the name alone. Stripe, progress and buttons stay as Setup left them, so
// a picture arriving late cannot change the state of the gift.
extern "C" void Skarrow_FriendGiftRow_RefreshFriend(GiftRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_RefreshFriend);
    NullCheck(self);
    if (self->subject == nullptr)
    {
        SkarrowFriendGift::LogError(self, "no friend to refresh");
        return;
    }
    auto* loaded = reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_Friend_get_Picture(self->subject, nullptr));
    // A picture that is still not loaded leaves the present one in place, which may be the default
    // set by Setup.
    if (Alive(loaded) && Alive(self->picture))
        Skarrow_UITexture_set_mainTexture(self->picture, loaded, nullptr);
    QorvString* name = Skarrow_Friend_get_Name(self->subject, nullptr);
    // An empty or missing name keeps the label's present text. The row is tested again because
    // setting the texture comes before this.
    if (name != nullptr && name->length > 0 && Alive(self) && Alive(self->nameLabel))
        Skarrow_UILabel_set_text(self->nameLabel, name, nullptr);
}

// Leaves the friend's event, which would otherwise go on calling a handler bound to a destroyed
// row. A row that never attached has nothing to undo.
extern "C" void Skarrow_FriendGiftRow_OnDestroy(GiftRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftRow_OnDestroy);
    NullCheck(self);
    if (!self->handlerAttached)
        return;
    if (self->subject == nullptr)
    {
        SkarrowFriendGift::LogError(self, "no friend to leave");
        return;
    }
    Skarrow_Friend_remove_PictureChanged(self->subject, self->pictureHandler, nullptr);
    // Cleared so that a second call ends at the first test.
    self->handlerAttached = false;
}
