// Skarrow.LeaderboardEntryCell and Skarrow.LeaderboardHeaderCell (LeaderboardCells.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Friend.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/InviteCandidate.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/LeaderboardEntryCell.h"
#include "Skarrow/LeaderboardHeaderCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/LeaderboardCells.usages.h"

using qorv::codegen::NullCheck;
using LBEntryCell = Skarrow_LeaderboardEntryCell_t;
using LBHeaderCell = Skarrow_LeaderboardHeaderCell_t;

namespace SkarrowLeaderboardCells
{
// LeaderboardEntryCell.AvatarShader, MedalSprite0 ... MedalSprite3 and NameGap.
constexpr char kAvatarShader[] = "Skarrow/UI/Unlit Transparent Colored";
// Indexed by tier or reward kind, from 0 for gold to 3 for iron, so the order matters.
constexpr const char* kMedalSprites[4] = {"medal_gold", "medal_silver", "medal_bronze", "medal_iron"};
// The free space that FitName keeps between the name, with its medal and icon, and the score.
constexpr float kNameGap = 10.0f;
// LeaderboardHeaderCell.AltStyleText, PlainStyleText and PaletteColour.
constexpr int32_t kAltStyleText = 1193;
constexpr int32_t kPlainStyleText = 1194;
constexpr int32_t kPaletteColour = 86;

using SkarrowUI::Alive;

// Plain digits without grouping, with a minus sign for negative values: 12500 gives "12500".
QorvString* Decimal(int32_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

// An unchecked cast that takes any pointer, so callers must pass only labels, sprites, textures or
// other widgets.
Skarrow_UIWidget_t* AsWidget(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

// Switches the component and leaves its game object active, which is how medals and reward icons
// are hidden; badges and rank labels go through ShowWidgetObject instead.
void SetEnabled(void* behaviour, bool on)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), on, nullptr);
}

// A missing component counts as disabled, so FitName adds no width for it.
bool IsEnabled(void* behaviour)
{
    return Alive(behaviour) &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

void SetColliderEnabled(VexelEngine_Collider_t* collider, bool on)
{
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, on, nullptr);
}

void ShowObject(VexelEngine_GameObject_t* go, bool on)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

// Switches the whole game object of the widget, along with whatever hangs below it.
void ShowWidgetObject(void* widget, bool on)
{
    if (Alive(widget))
        ShowObject(SkarrowUI::GameObjectOf(reinterpret_cast<Skarrow_UIWidget_t*>(widget)), on);
}

// A null colour leaves the label in the colour it has; the friend and candidate rows use this for
// the rank.
void SetText(Skarrow_UILabel_t* label, QorvString* text, const ColorRGBAf* colour)
{
    if (!Alive(label))
        return;
    Skarrow_UILabel_set_text(label, text, nullptr);
    if (colour != nullptr)
        Skarrow_UIWidget_set_color(AsWidget(label), *colour, nullptr);
}

// Maps 0 to 255 onto 0 to 1: an alpha of 204 becomes 0.8.
ColorRGBAf FromBytes(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void SetBackground(LBEntryCell* self, const ColorRGBA32& colour)
{
    if (Alive(self->background))
        Skarrow_UIWidget_set_color(self->background, FromBytes(colour), nullptr);
}

// The avatar shows the texture, or the default picture without one, with the avatar shader.
void ShowAvatar(LBEntryCell* self, VexelEngine_Texture_t* texture)
{
    if (!Alive(self->avatar))
        return;
    // The default picture stands in for a null texture and for a destroyed one, so a reused cell
    // doesn't keep the picture of its last row.
    Skarrow_UITexture_set_mainTexture(self->avatar, Alive(texture) ? texture : self->defaultUser, nullptr);
    Skarrow_UITexture_set_shader(
        self->avatar, VexelEngine_Shader_Find_Wrapper(qorv::codegen::NewString(kAvatarShader), nullptr), nullptr);
}

// The tier isn't checked here and indexes the table directly; callers must have made sure that it
// is from 0 to 3.
void SetMedalSprite(LBEntryCell* self, int32_t tier)
{
    if (Alive(self->medal))
        Skarrow_UISprite_set_spriteName(self->medal, qorv::codegen::NewString(kMedalSprites[tier]), nullptr);
}

// The right edge of the widget in its parent's space.
float RightEdge(void* widget)
{
    // Corner 2 lies on the widget's right side, relative to the widget itself. Adding the local x
    // moves it into the parent's space: a position of 40 and a corner of 60 give 100. Scale and
    // rotation don't enter into it.
    QorvArray* corners = Skarrow_UIWidget_get_localCorners(AsWidget(widget), nullptr);
    const float x = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(AsWidget(widget)), nullptr).x;
    return x + qorv::codegen::ArrayElement<Vector3f>(corners, 2).x;
}

// The counterpart of RightEdge, with corner 0 from the left side. The two results can be compared
// only if both widgets are placed in the same parent space.
float LeftEdge(void* widget)
{
    QorvArray* corners = Skarrow_UIWidget_get_localCorners(AsWidget(widget), nullptr);
    const float x = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(AsWidget(widget)), nullptr).x;
    return x + qorv::codegen::ArrayElement<Vector3f>(corners, 0).x;
}
} // namespace SkarrowLeaderboardCells

// --- LeaderboardEntryCell --------------------------------------------------------------------------

extern "C" void Skarrow_LeaderboardEntryCell_ctor(LBEntryCell* self, const QorvMethod*)
{
    NullCheck(self)->textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // The text of friend rows has the same red, green and blue as the background of the player's
    // own row, which is written in white.
    self->friendTextColor = ColorRGBAf(11.0f / 255.0f, 43.0f / 255.0f, 83.0f / 255.0f, 1.0f);
    self->ownBackground = ColorRGBA32(11, 43, 83, 204);
    // The two friend backgrounds differ in shade so that neighbouring rows can alternate; the
    // caller chooses through the alternate argument.
    self->friendBackground = ColorRGBA32(184, 215, 237, 127);
    self->friendBackgroundAlt = ColorRGBA32(120, 170, 206, 127);
}

namespace SkarrowLeaderboardCells
{
// Takes off the picture handler of the last set-up.
void DetachPicture(LBEntryCell* self)
{
    if (self->pictureHandler == nullptr)
        return;
    // The source tells where the handler was added: a friend record if it is set, the social
    // manager if it is null. Taking it off the wrong one would leave the cell subscribed.
    if (self->pictureSource != nullptr)
        Skarrow_Friend_remove_PictureChanged(self->pictureSource, self->pictureHandler, nullptr);
    else if (Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            Skarrow_SocialManager_remove_OwnPictureChanged(social, self->pictureHandler, nullptr);
    // Clearing both makes a second call harmless, such as the one from OnDestroy after a new
    // set-up has already detached.
    self->pictureHandler = nullptr;
    self->pictureSource = nullptr;
}
} // namespace SkarrowLeaderboardCells

// Sets the cell up as the player's own row. Cells can be set up repeatedly, so it first drops the
// old picture subscription and then writes all that another kind of row may have left: flags,
// subject, colours, visibility.
extern "C" void Skarrow_LeaderboardEntryCell_InitOwn(LBEntryCell* self, int32_t rank, bool showRank,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_InitOwn);
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    // Must run before the new handler is stored below, since that would overwrite the reference
    // needed to take the old one off.
    DetachPicture(self);
    self->isOwn = true;
    self->isCandidate = false;
    self->subject = nullptr;
    SetBackground(self, self->ownBackground);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    const ColorRGBAf colour = self->textColor;
    SetText(self->rankLabel, Decimal(rank), &colour);
    SetText(self->nameLabel, social != nullptr ? Skarrow_SocialManager_get_OwnDisplayName(social, nullptr) : QORV_STRING(""),
            &colour);
    SetText(self->scoreLabel,
            Decimal(Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)), &colour);
    if (Alive(self->rankBadge))
        Skarrow_UIWidget_set_color(self->rankBadge, colour, nullptr);
    // Badge and rank label exclude each other: with showRank the number is seen, without it the
    // badge.
    ShowWidgetObject(self->rankBadge, !showRank);
    ShowWidgetObject(self->rankLabel, showRank);
    ShowAvatar(self, social != nullptr
                         ? reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_SocialManager_get_OwnPicture(social, nullptr))
                         : nullptr);
    // Comes before FitName, which measures the medal and the reward icon only if they are enabled.
    // In the other order the name would be fitted to the icons of the previous row.
    Skarrow_LeaderboardEntryCell_ShowTier(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_LeaderboardEntryCell_FitName(self, nullptr);
    // pictureSource stays null here, as DetachPicture left it, and that marks the handler as added
    // to the social manager.
    if (social != nullptr)
    {
        self->pictureHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.LeaderboardEntryCell::OnOwnPictureChanged"));
        Skarrow_SocialManager_add_OwnPictureChanged(social, self->pictureHandler, nullptr);
    }
    // Set last, once texts, tier and picture are in place; a cell that was destroyed on the way
    // doesn't get here.
    self->isReady = true;
}

// Sets the cell up as a friend's row. A null record is allowed and gives an empty name, a score of
// 0, the default picture and no subscription.
extern "C" void Skarrow_LeaderboardEntryCell_InitFriend(LBEntryCell* self, Skarrow_Friend_t* friendRecord, int32_t rank,
                                                        bool alternate, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_InitFriend);
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    DetachPicture(self);
    self->isOwn = false;
    self->isCandidate = false;
    self->subject = friendRecord;
    SetBackground(self, alternate ? self->friendBackgroundAlt : self->friendBackground);
    const ColorRGBAf colour = self->friendTextColor;
    // The rank keeps the label's present colour, while name and score get the friend colour.
    SetText(self->rankLabel, Decimal(rank), nullptr);
    ShowWidgetObject(self->rankLabel, true);
    SetText(self->nameLabel, friendRecord != nullptr ? Skarrow_Friend_get_Name(friendRecord, nullptr) : QORV_STRING(""),
            &colour);
    SetText(self->scoreLabel, Decimal(friendRecord != nullptr ? friendRecord->score : 0), &colour);
    // Friend rows show the number, so a badge left by an own row has to go.
    ShowWidgetObject(self->rankBadge, false);
    ShowAvatar(self, friendRecord != nullptr
                         ? reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_Friend_get_Picture(friendRecord, nullptr))
                         : nullptr);
    Skarrow_LeaderboardEntryCell_ShowTier(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_LeaderboardEntryCell_FitName(self, nullptr);
    if (friendRecord != nullptr)
    {
        self->pictureHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.LeaderboardEntryCell::OnFriendPictureChanged"));
        // Remembered along with the handler, so that DetachPicture takes it off this record even
        // after subject has changed.
        self->pictureSource = friendRecord;
        Skarrow_Friend_add_PictureChanged(friendRecord, self->pictureHandler, nullptr);
    }
    self->isReady = true;
}

// Sets the cell up for an invite candidate. There is no friend record behind it, so it gets the
// default picture and no picture subscription, and isCandidate makes ShowTier hide the medal and
// RequestPicture do nothing. A null candidate gives an empty name and the number 0.
extern "C" void Skarrow_LeaderboardEntryCell_InitCandidate(LBEntryCell* self, Skarrow_InviteCandidate_t* candidate,
                                                           int32_t rank, bool alternate, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_InitCandidate);
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    // Needed although no new handler follows: the cell may still listen to the friend it showed
    // before, whose picture would then appear in this row.
    DetachPicture(self);
    self->isOwn = false;
    self->isCandidate = true;
    self->subject = nullptr;
    SetBackground(self, alternate ? self->friendBackgroundAlt : self->friendBackground);
    const ColorRGBAf colour = self->friendTextColor;
    SetText(self->rankLabel, Decimal(rank), nullptr);
    ShowWidgetObject(self->rankLabel, true);
    SetText(self->nameLabel, candidate != nullptr ? candidate->name : QORV_STRING(""), &colour);
    SetText(self->scoreLabel, Decimal(candidate != nullptr ? candidate->number : 0), &colour);
    ShowWidgetObject(self->rankBadge, false);
    ShowAvatar(self, nullptr);
    Skarrow_LeaderboardEntryCell_ShowTier(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_LeaderboardEntryCell_FitName(self, nullptr);
    self->isReady = true;
}

// Picks the medal and reward icon for the row's current kind, so isOwn, isCandidate and subject
// must be set beforehand. Each path ends in ShowMedal, ShowRewardTier or HideTier, and so also
// clears what an earlier row left.
extern "C" void Skarrow_LeaderboardEntryCell_ShowTier(LBEntryCell* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_ShowTier);
    NullCheck(self);
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    Skarrow_Tournament_t* tournament =
        service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
    // Past this point the service is known to exist, since a null service gives a null tournament.
    if (tournament == nullptr || self->isCandidate)
    {
        Skarrow_LeaderboardEntryCell_HideTier(self, nullptr);
        return;
    }
    if (self->isOwn)
    {
        Skarrow_TournamentReward_t* reward = Skarrow_TournamentService_get_PlayerReward(service, nullptr);
        const bool waiting = Skarrow_TournamentResults_HasUnclaimedResult(nullptr);
        // Once the tournament is over, its results are in and no result waits to be claimed, the
        // medal comes from the player's score and not from the reward.
        if (Skarrow_Tournament_get_HasEnded(tournament, nullptr) && Skarrow_Tournament_get_ResultsReady(tournament, nullptr) &&
            !waiting)
        {
            Skarrow_LeaderboardEntryCell_ShowMedal(
                self,
                Skarrow_Tournament_GetTierForScore(tournament, Skarrow_TournamentService_get_PlayerScore(service, nullptr),
                                                   nullptr),
                nullptr);
            return;
        }
        // A missing reward becomes kind -1, which the range check below turns into a hidden tier.
        const int32_t kind = reward != nullptr ? Skarrow_TournamentReward_get_Kind(reward, nullptr) : -1;
        // An unclaimed result keeps the own row without a medal, whatever the reward's kind is.
        if (!waiting && kind >= 0 && kind <= 3)
            Skarrow_LeaderboardEntryCell_ShowRewardTier(self, reward, service, nullptr);
        else
            Skarrow_LeaderboardEntryCell_HideTier(self, nullptr);
        return;
    }
    // Friends are looked up by social id. Without a record or an id no lookup is made, and the
    // tier is hidden.
    QorvString* key = nullptr;
    if (self->subject != nullptr)
        key = Skarrow_Friend_get_SocialId(self->subject, nullptr);
    Skarrow_TournamentReward_t* reward =
        key != nullptr ? Skarrow_TournamentService_GetUserReward(service, key, nullptr) : nullptr;
    const int32_t kind = reward != nullptr ? Skarrow_TournamentReward_get_Kind(reward, nullptr) : -1;
    if (kind >= 0 && kind <= 3)
        Skarrow_LeaderboardEntryCell_ShowRewardTier(self, reward, service, nullptr);
    else
        Skarrow_LeaderboardEntryCell_HideTier(self, nullptr);
}

// Shows a medal alone, without reward icon or frame. Tiers 0 to 3 pick the sprite; anything else,
// such as -1, switches the medal off.
extern "C" void Skarrow_LeaderboardEntryCell_ShowMedal(LBEntryCell* self, int32_t tier, const QorvMethod*)
{
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    SetEnabled(self->rewardIcon, false);
    SetEnabled(self->rewardFrame, false);
    if (tier >= 0 && tier <= 3)
    {
        SetMedalSprite(self, tier);
        SetEnabled(self->medal, true);
    }
    else
        SetEnabled(self->medal, false);
}

// Disables the three sprites and leaves their objects active; FitName then gives their space back
// to the name.
extern "C" void Skarrow_LeaderboardEntryCell_HideTier(LBEntryCell* self, const QorvMethod*)
{
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    SetEnabled(self->medal, false);
    SetEnabled(self->rewardIcon, false);
    SetEnabled(self->rewardFrame, false);
}

// Shows the medal for the reward's kind and, where the item has a display sprite, its icon and
// frame beside it. An item that is the tournament's own prize gets the medal only.
extern "C" void Skarrow_LeaderboardEntryCell_ShowRewardTier(LBEntryCell* self, Skarrow_TournamentReward_t* reward,
                                                            Skarrow_TournamentService_t* service, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_ShowRewardTier);
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    const int32_t kind = reward != nullptr ? Skarrow_TournamentReward_get_Kind(reward, nullptr) : -1;
    // Off from the start, because the paths without a display record don't touch them again and a
    // reused cell would keep the old icon.
    SetEnabled(self->rewardIcon, false);
    SetEnabled(self->rewardFrame, false);
    // Also catches a null reward, whose kind is -1, so the reward can be used below without a
    // check.
    if (kind < 0 || kind > 3)
    {
        SetEnabled(self->medal, false);
        return;
    }
    QorvString* itemId = Skarrow_TournamentReward_get_ItemId(reward, nullptr);
    Skarrow_ItemDisplayRecord_t* record =
        Skarrow_ItemDisplayTable_Find(Skarrow_ItemDisplayTable_get_Instance(nullptr), itemId, nullptr);
    if (record != nullptr && record->SpriteName != nullptr)
    {
        if (Alive(self->rewardIcon))
            Skarrow_UISprite_set_spriteName(self->rewardIcon, record->SpriteName, nullptr);
        Skarrow_Tournament_t* tournament =
            service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
        QorvString* prize = tournament != nullptr ? Skarrow_Tournament_get_PrizeItemId(tournament, nullptr) : nullptr;
        // Comparison 5 is OrdinalIgnoreCase, so the item ids match whatever their case.
        const bool isPrize = prize != nullptr && itemId != nullptr &&
                             System_String_Equals_String_System_StringComparison(itemId, prize, 5, nullptr);
        SetEnabled(self->rewardIcon, !isPrize);
        SetEnabled(self->rewardFrame, !isPrize);
    }
    SetMedalSprite(self, kind);
    SetEnabled(self->medal, true);
}

// Narrows the name until it, the medal and the reward icon end 10 units before the score. With a
// name width of 200, a right edge at 150, a medal of 40 and the score starting at 180, the overlap
// is 190 - 170 = 20 and the name becomes 180 wide.
extern "C" void Skarrow_LeaderboardEntryCell_FitName(LBEntryCell* self, const QorvMethod*)
{
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    if (!Alive(self->nameLabel) || !Alive(self->scoreLabel))
        return;
    // The first call remembers the full width; later calls restore it before measuring. Without
    // that, a reused cell would start from the narrowed width and the name would shrink from row
    // to row.
    if (self->nameWidth <= 0)
        self->nameWidth = Skarrow_UIWidget_get_width(AsWidget(self->nameLabel), nullptr);
    else
        Skarrow_UIWidget_set_width(AsWidget(self->nameLabel), self->nameWidth, nullptr);
    float right = RightEdge(self->nameLabel);
    // ShowTier must have run by now, as only enabled sprites take up room.
    if (IsEnabled(self->medal))
        right += float(Skarrow_UIWidget_get_width(AsWidget(self->medal), nullptr));
    if (IsEnabled(self->rewardIcon))
        right += float(Skarrow_UIWidget_get_width(AsWidget(self->rewardIcon), nullptr));
    const float overlap = right - (LeftEdge(self->scoreLabel) - kNameGap);
    if (overlap <= 0.0f)
        return;
    // Rounded up, so an overlap of 20.3 takes off 21 and no fraction of it remains.
    Skarrow_UIWidget_set_width(AsWidget(self->nameLabel), self->nameWidth - int32_t(std::ceil(overlap)), nullptr);
}

// Reads the current picture by running the same code as the change events. Candidates have no
// picture source, so nothing happens for them.
extern "C" void Skarrow_LeaderboardEntryCell_RequestPicture(LBEntryCell* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardEntryCell_RequestPicture);
    NullCheck(self);
    if (self->isCandidate)
        return;
    if (self->isOwn)
        Skarrow_LeaderboardEntryCell_OnOwnPictureChanged(self, nullptr);
    else
        Skarrow_LeaderboardEntryCell_OnFriendPictureChanged(self, nullptr);
}

// Called by the social manager's event and by RequestPicture. If there is no living picture yet,
// the avatar stays as it is and isn't set back to the default.
extern "C" void Skarrow_LeaderboardEntryCell_OnOwnPictureChanged(LBEntryCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self) || !Skarrow_SocialManager_get_HostExists(nullptr))
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    VexelEngine_Texture2D_t* picture = social != nullptr ? Skarrow_SocialManager_get_OwnPicture(social, nullptr) : nullptr;
    if (SkarrowUI::Alive(picture))
        SkarrowLeaderboardCells::ShowAvatar(self, reinterpret_cast<VexelEngine_Texture_t*>(picture));
}

// Reads from subject, which InitFriend sets to the record it subscribes to. The own and candidate
// set-ups clear it, so a call for such a row does nothing.
extern "C" void Skarrow_LeaderboardEntryCell_OnFriendPictureChanged(LBEntryCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self) || self->subject == nullptr)
        return;
    VexelEngine_Texture2D_t* picture = Skarrow_Friend_get_Picture(self->subject, nullptr);
    if (SkarrowUI::Alive(picture))
        SkarrowLeaderboardCells::ShowAvatar(self, reinterpret_cast<VexelEngine_Texture_t*>(picture));
}

extern "C" void Skarrow_LeaderboardEntryCell_OnSelect(LBEntryCell*, const QorvMethod*) {}

extern "C" void Skarrow_LeaderboardEntryCell_OnDestroy(LBEntryCell* self, const QorvMethod*)
{
    // Takes the handler off so that a friend record or the social manager, which can outlive the
    // cell, doesn't go on calling it.
    SkarrowLeaderboardCells::DetachPicture(NullCheck(self));
}

// --- LeaderboardHeaderCell -------------------------------------------------------------------------

extern "C" void Skarrow_LeaderboardHeaderCell_ctor(LBHeaderCell*, const QorvMethod*) {}

// Stores the action for OnClick and the two flags for OnSocialStateChanged, which needs them to
// restore the same look after a busy spell.
extern "C" void Skarrow_LeaderboardHeaderCell_Init(LBHeaderCell* self, System_Action_t* action, bool isInvite,
                                                   bool isAltStyle, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaderboardHeaderCell_Init);
    using namespace SkarrowLeaderboardCells;
    NullCheck(self)->action = action;
    static_assert(kPaletteColour == 86, "the header's background is palette colour 86");
    if (Alive(self->background))
        Skarrow_UIWidget_set_color(
            self->background, FromBytes(Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"))->color86), nullptr);
    self->isInvite = isInvite;
    self->isAltStyle = isAltStyle;
    Skarrow_LeaderboardHeaderCell_ShowIdle(self, isInvite, isAltStyle, nullptr);
}

// Makes the header clickable and shows loginLook together with one more object: busyLook for an
// invite header, inviteLook for any other. It is the way back from ShowBusy, so it sets all four
// objects and both colliders and relies on nothing from before.
extern "C" void Skarrow_LeaderboardHeaderCell_ShowIdle(LBHeaderCell* self, bool isInvite, bool isAltStyle,
                                                       const QorvMethod*)
{
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    ShowObject(self->loginLook, true);
    ShowObject(self->idleLook, false);
    ShowObject(self->inviteLook, !isInvite);
    ShowObject(self->busyLook, isInvite);
    SetText(self->actionLabel, Skarrow_Strings_Get(isAltStyle ? kAltStyleText : kPlainStyleText, nullptr), nullptr);
    // Moves the label's left anchor to an offset of 30 in the alternative style and 12 in the
    // plain one. Without a left anchor the label keeps its place.
    if (Alive(self->labelAnchor) && self->labelAnchor->leftAnchor != nullptr)
        self->labelAnchor->leftAnchor->absolute = isAltStyle ? 30 : 12;
    SetColliderEnabled(self->firstCollider, true);
    SetColliderEnabled(self->secondCollider, true);
}

// Leaves idleLook as the one visible object of the four and stops further clicks until ShowIdle
// runs again.
extern "C" void Skarrow_LeaderboardHeaderCell_ShowBusy(LBHeaderCell* self, const QorvMethod*)
{
    using namespace SkarrowLeaderboardCells;
    NullCheck(self);
    ShowObject(self->loginLook, false);
    ShowObject(self->inviteLook, false);
    ShowObject(self->busyLook, false);
    ShowObject(self->idleLook, true);
    // With both colliders off the header gets no more pointer input, so the action can't be
    // started twice while it is under way.
    SetColliderEnabled(self->firstCollider, false);
    SetColliderEnabled(self->secondCollider, false);
}

// Runs the action first and then turns busy. A header without an action turns busy as well.
extern "C" void Skarrow_LeaderboardHeaderCell_OnClick(LBHeaderCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self))
        return;
    if (System_Action_t* action = self->action)
    {
        System_Action_Invoke(action, nullptr);
        // The action may close the screen and destroy this cell, so it has to be checked before
        // its objects are touched.
        if (!SkarrowUI::Alive(self))
            return;
    }
    Skarrow_LeaderboardHeaderCell_ShowBusy(self, nullptr);
}

// Goes back to the clickable look only when the Facebook log-in state is 1; in other states the
// header stays as it is. The flags saved by Init bring back the look it had.
extern "C" void Skarrow_LeaderboardHeaderCell_OnSocialStateChanged(LBHeaderCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self) || !Skarrow_SocialManager_get_HostExists(nullptr))
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social != nullptr && Skarrow_SocialManager_get_FacebookLoginState(social, nullptr) == 1)
        Skarrow_LeaderboardHeaderCell_ShowIdle(self, self->isInvite, self->isAltStyle, nullptr);
}

// Starts the invitation if there is a social manager and then lets OnSocialStateChanged decide
// whether the header becomes clickable again. That call checks the cell once more, in case it was
// destroyed in between.
extern "C" void Skarrow_LeaderboardHeaderCell_InviteFriends(LBHeaderCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self))
        return;
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
        Skarrow_SocialManager_InviteFriends(social, nullptr);
    Skarrow_LeaderboardHeaderCell_OnSocialStateChanged(self, nullptr);
}

// Works like InviteFriends, but shares the highscore and hands over the sorted friends list.
// Without a social manager the list isn't built.
extern "C" void Skarrow_LeaderboardHeaderCell_ShareGame(LBHeaderCell* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self))
        return;
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
        Skarrow_SocialManager_ShareHighscore(social, Skarrow_SocialFriendTests_SortedFriends(nullptr), nullptr);
    Skarrow_LeaderboardHeaderCell_OnSocialStateChanged(self, nullptr);
}
