// Skarrow.TournamentParticipantRow, TournamentColourAnimation and TournamentRewardEffect
// (TournamentParticipantRow.decl). Main thread only.
//
// The labels' setters and the sound's start reach no script code of the row's owners, but the
// widgets may be destroyed between frames of the effect: every widget is checked alive where it is
// used.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentColourAnimation.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentPlayerInfo.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentRewardEffect.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/String.h"
#include "Skarrow/TournamentParticipantRow.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowTournamentRow
{
using Row = Skarrow_TournamentParticipantRow_t;

// Text id for the name of a row that has no user behind its participant.
constexpr int32_t kUnknownNameText = 1244;
constexpr const char* kNoServiceText = "TournamentParticipantRow: no tournament service";
// Indexed by reward kind 0 to 3; ShowReward checks the range first. kGlows must keep the same
// order, since one kind picks from both tables.
constexpr const char* kBadges[4] = {"tournament_badge_gold", "tournament_badge_silver", "tournament_badge_bronze",
                                    "tournament_badge_tier"};
constexpr const char* kGlows[4] = {"tournament_glow_gold", "tournament_glow_silver", "tournament_glow_bronze",
                                   "tournament_glow_tier"};
// Overflow modes of the label: the first cuts the text to the label's width, the second lets the
// width follow the text. FitName switches between them.
constexpr int32_t kClampContent = 1;
constexpr int32_t kResizeFreely = 2;

// The classes the bodies make or test against, read by the declared methods before they run.
QorvClass* g_ParticipantClass = nullptr;
// ScoreOf and HidesMarker test against these two classes, so Refresh sets both before it does
// anything else.
QorvClass* g_PlayerInfoClass = nullptr;

// Turns byte channels into the 0 to 1 range: an alpha of 204 becomes 0.8, and 127 just under 0.5.
ColorRGBAf Bytes(int r, int g, int b, int a)
{
    return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// The cast is unchecked, so W must be a type that derives from Behaviour. A widget that is no
// longer alive is skipped.
template <class W> void Enable(W* widget, bool on)
{
    if (Alive(widget))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), on, nullptr);
}

// A destroyed widget counts as disabled, which makes PlayRewardEffect stop when the badge is gone.
template <class W> bool Enabled(W* widget)
{
    return Alive(widget) &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), nullptr);
}

// A missing widget takes no room, so FitName can add up widths without testing each one. A
// disabled widget that is alive still counts with its full width.
template <class W> int32_t WidthOf(W* widget)
{
    return Alive(widget) ? Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(widget), nullptr) : 0;
}

template <class W> float LocalX(W* widget)
{
    return Alive(widget) ? VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(widget), nullptr).x : 0.0f;
}

template <class W> void Colour(W* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), colour, nullptr);
}

// Null is accepted and replaced, so callers can pass on a name that was not found.
void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void SetOverflow(Skarrow_UILabel_t* label, int32_t mode)
{
    if (Alive(label))
        Skarrow_UILabel_set_overflowMethod(label, mode, nullptr);
}

// Folds only A to Z and leaves other characters as they are, which suits item ids but not
// displayed text. Null gives an empty result.
std::u16string Lower(QorvString* text)
{
    std::u16string out;
    if (text == nullptr)
        return out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    return out;
}

Skarrow_TournamentService_t* Service()
{
    return Skarrow_TournamentServiceHolder_get_Instance(nullptr);
}

// Null both without a service and without a current tournament; a result that is not null
// therefore implies that a service exists.
Skarrow_Tournament_t* Current()
{
    Skarrow_TournamentService_t* service = Service();
    return service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
}

// The player's row carries a TournamentPlayerInfo and the other rows a TournamentParticipant,
// hence the two tests. Any other object scores 0.
int32_t ScoreOf(QorvObject* participant)
{
    if (auto* p = qorv::codegen::IsInst<Skarrow_TournamentParticipant_t>(participant, g_ParticipantClass))
        return Skarrow_TournamentParticipant_get_Score(p, nullptr);
    if (auto* me = qorv::codegen::IsInst<Skarrow_TournamentPlayerInfo_t>(participant, g_PlayerInfoClass))
        return me->Score;
    return 0;
}

// Only a TournamentParticipant can hide the marker; for the player's info object this is false and
// the marker shows.
bool HidesMarker(QorvObject* participant)
{
    auto* p = qorv::codegen::IsInst<Skarrow_TournamentParticipant_t>(participant, g_ParticipantClass);
    return p != nullptr && Skarrow_TournamentParticipant_get_HideMarker(p, nullptr);
}
} // namespace SkarrowTournamentRow

namespace TR = SkarrowTournamentRow;

// --- TournamentParticipantRow ------------------------------------------------------------------------

extern "C" void Skarrow_TournamentParticipantRow_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantRow_cctor);
    // White with zero alpha instead of transparent black: blending to or from opaque white then
    // changes only the alpha and does not darken the glow on the way.
    Skarrow_TournamentParticipantRow_Statics(QORV_CLASS("Skarrow.TournamentParticipantRow"))->TransparentWhite =
        ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
}

// Volume and pitch used for effectSound when the reward effect starts.
extern "C" void Skarrow_TournamentParticipantRow_ctor(TR::Row* self, const QorvMethod*)
{
    NullCheck(self)->effectVolume = 0.1f;
    self->effectPitch = 1.0f;
}

// Takes the same four values that a participant entry of the list holds. All are stored before
// Refresh, which reads them from the row and not from parameters.
extern "C" void Skarrow_TournamentParticipantRow_SetData(TR::Row* self, QorvObject* participant, bool shaded,
                                                        int32_t tier, bool isPlayer, const QorvMethod*)
{
    NullCheck(self)->Participant = participant;
    self->Shaded = shaded;
    self->Tier = tier;
    self->IsPlayer = isPlayer;
    Skarrow_TournamentParticipantRow_Refresh(self, nullptr);
}

extern "C" void Skarrow_TournamentParticipantRow_Refresh(TR::Row* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantRow_Refresh);
    TR::g_ParticipantClass = QORV_CLASS("Skarrow.TournamentParticipant");
    TR::g_PlayerInfoClass = QORV_CLASS("Skarrow.TournamentPlayerInfo");
    NullCheck(self);
    // A row can be shown again with other data, so whatever the last participant switched on is
    // cleared first. The badge and item sprites stay hidden unless ShowReward enables them, the
    // glow unless the reward effect does.
    TR::SetText(self->nameLabel, nullptr);
    TR::Enable(self->badgeSprite, false);
    TR::Enable(self->itemSprite, false);
    TR::Enable(self->itemHighlight, false);
    TR::Enable(self->badgeGlowSprite, false);
    Skarrow_TournamentService_t* service = TR::Service();
    // The row stops here with the name cleared and the badges hidden; score, picture and
    // background keep what they had.
    if (service == nullptr)
    {
        GAME_LOG_ERROR(qorv::codegen::NewString(TR::kNoServiceText), self);
        return;
    }
    QorvString* name = nullptr;
    VexelEngine_Texture2D_t* picture = nullptr;
    Skarrow_TournamentReward_t* reward = nullptr;
    // The player's row takes name and picture from the social manager, and its text is white
    // because ApplyColours gives it a dark background. Without a manager both stay null: the name
    // is cleared and the default picture is used.
    if (self->IsPlayer)
    {
        if (Skarrow_SocialManager_get_HostExists(nullptr))
            if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            {
                name = Skarrow_SocialManager_get_OwnDisplayName(social, nullptr);
                picture = Skarrow_SocialManager_get_OwnPicture(social, nullptr);
            }
        TR::Colour(self->nameLabel, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        TR::Colour(self->scoreLabel, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        reward = Skarrow_TournamentService_get_PlayerReward(service, nullptr);
    }
    else
    {
        // The result is null for a participant of another class, which then leads to the unknown
        // name and no reward.
        auto* participant = qorv::codegen::IsInst<Skarrow_TournamentParticipant_t>(self->Participant, TR::g_ParticipantClass);
        Skarrow_TournamentUser_t* user =
            participant != nullptr ? Skarrow_TournamentParticipant_get_User(participant, nullptr) : nullptr;
        if (user != nullptr)
        {
            reward = Skarrow_TournamentService_GetUserReward(service, user->Key, nullptr);
            picture = user->Picture;
            name = user->Name;
        }
        else
        {
            name = Skarrow_Strings_Get(TR::kUnknownNameText, nullptr);
        }
        TR::Colour(self->nameLabel, TR::Bytes(11, 43, 83, 255));
        TR::Colour(self->scoreLabel, TR::Bytes(11, 43, 83, 255));
    }
    TR::SetText(self->nameLabel, name);
    const bool unclaimed = Skarrow_TournamentResults_HasUnclaimedResult(nullptr);
    // The player's own reward is held back while a result is unclaimed; other players' rewards are
    // shown regardless.
    if (reward != nullptr && !(self->IsPlayer && unclaimed))
        Skarrow_TournamentParticipantRow_ShowReward(self, Skarrow_TournamentReward_get_Kind(reward, nullptr),
                                                   Skarrow_TournamentReward_get_ItemId(reward, nullptr), nullptr);
    if (self->IsPlayer)
    {
        Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
        const int32_t score = Skarrow_TournamentService_get_PlayerScore(service, nullptr);
        // Once the results are ready and claimed, the tier reached decides the badge, replacing
        // the one set above. The 0-based tier serves as the kind: index 1 gives the silver badge,
        // and index 4 or more hides the badge again.
        if (tournament != nullptr && Skarrow_Tournament_get_ResultsReady(tournament, nullptr) && !unclaimed && score > 0)
            Skarrow_TournamentParticipantRow_ShowReward(
                self, Skarrow_Tournament_GetTierForScore(tournament, score, nullptr), qorv::codegen::NewString(""), nullptr);
    }
    if (Alive(self->avatar))
        Skarrow_UITexture_set_mainTexture(self->avatar,
                                          reinterpret_cast<VexelEngine_Texture_t*>(picture != nullptr ? picture
                                                                                                      : self->defaultPicture),
                                          nullptr);
    // Uses the score held by the row's participant object. For the player that is the value copied
    // when the list was built, not a fresh one from the service.
    TR::SetText(self->scoreLabel, qorv::codegen::NewString(std::to_string(TR::ScoreOf(self->Participant)).c_str()));
    TR::Enable(self->marker, !TR::HidesMarker(self->Participant));
    // A name cut earlier may have left the label narrow. Free resizing lets it take the width of
    // the new name before FitName measures it.
    TR::SetOverflow(self->nameLabel, TR::kResizeFreely);
    Skarrow_TournamentParticipantRow_ApplyColours(self, self->Shaded, self->Tier, nullptr);
    // Must come last, because it measures the score text, the name and the sprites set above.
    Skarrow_TournamentParticipantRow_FitName(self, nullptr);
}

// Shows the badge for kinds 0 to 3 and, when the item has a sprite, the item as well. Any other
// kind ends with badge, highlight and item hidden. Refresh may call it twice for one row, and the
// later call decides the badge.
extern "C" void Skarrow_TournamentParticipantRow_ShowReward(TR::Row* self, int32_t kind, QorvString* itemId,
                                                           const QorvMethod*)
{
    NullCheck(self);
    Skarrow_ItemDisplayRecord_t* record =
        Skarrow_ItemDisplayTable_Find(Skarrow_ItemDisplayTable_get_Instance(nullptr), itemId, nullptr);
    QorvString* sprite = record != nullptr ? record->SpriteName : nullptr;
    const bool shown = kind >= 0 && kind <= 3;
    // An item without a display record or sprite name is passed over; the badge does not depend on
    // it.
    if (shown && sprite != nullptr && qorv::codegen::StringView(sprite).size() > 0)
    {
        if (Alive(self->itemSprite))
            Skarrow_UISprite_set_spriteName(self->itemSprite, sprite, nullptr);
        if (Skarrow_Tournament_t* tournament = TR::Current())
        {
            // The tournament's own prize gets no item sprite or highlight, only the badge. The ids
            // are compared without regard to ASCII case. Without a current tournament both sprites
            // stay as they were.
            const bool notPrize = TR::Lower(itemId) != TR::Lower(Skarrow_Tournament_get_PrizeItemId(tournament, nullptr));
            TR::Enable(self->itemSprite, notPrize);
            TR::Enable(self->itemHighlight, notPrize);
        }
    }
    TR::Enable(self->badgeSprite, true);
    if (shown)
    {
        if (Alive(self->badgeSprite))
            Skarrow_UISprite_set_spriteName(self->badgeSprite, qorv::codegen::NewString(TR::kBadges[kind]), nullptr);
        // Only prepares the glow's sprite; it stays disabled until the reward effect's first step
        // enables it.
        if (Alive(self->badgeGlowSprite))
            Skarrow_UISprite_set_spriteName(self->badgeGlowSprite, qorv::codegen::NewString(TR::kGlows[kind]), nullptr);
        return;
    }
    // Reached for kinds such as -1 or 4. It also takes back what an earlier call in the same
    // Refresh had shown.
    TR::Enable(self->badgeSprite, false);
    TR::Enable(self->itemHighlight, false);
    TR::Enable(self->itemSprite, false);
}

// The player's colour goes before any tier colour, and IsPlayer is read from the row, so it must
// be set before this call. Tiers 1 to 4 each have a shaded and a light colour, tiers 5 to 10 share
// one pair, and every other tier gets a single colour whether shaded or not.
extern "C" void Skarrow_TournamentParticipantRow_ApplyColours(TR::Row* self, bool shaded, int32_t tier,
                                                             const QorvMethod*)
{
    NullCheck(self);
    ColorRGBAf colour;
    if (self->IsPlayer)
        colour = TR::Bytes(11, 43, 83, 204);
    else if (tier == 1)
        colour = shaded ? TR::Bytes(130, 83, 168, 127) : TR::Bytes(203, 159, 221, 127);
    else if (tier == 2)
        colour = shaded ? TR::Bytes(255, 190, 16, 127) : TR::Bytes(255, 232, 152, 127);
    else if (tier == 3)
        colour = shaded ? TR::Bytes(49, 166, 255, 127) : TR::Bytes(138, 196, 233, 127);
    else if (tier == 4)
        colour = shaded ? TR::Bytes(252, 163, 117, 127) : TR::Bytes(255, 226, 211, 127);
    else if (tier >= 5 && tier <= 10)
        colour = shaded ? TR::Bytes(109, 153, 184, 127) : TR::Bytes(170, 201, 223, 127);
    else
        colour = TR::Bytes(109, 153, 184, 127);
    TR::Colour(self->background, colour);
}

// Shortens the name when name, badge and item would run into the score. With the score at x 300
// and 60 wide, the limit is 300 - 60 - 10 = 230. A name at x 20 and 180 wide with sprites of 30
// and 25 reaches 255, so 25 is cut and the label becomes 155 wide.
extern "C" void Skarrow_TournamentParticipantRow_FitName(TR::Row* self, const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(self->nameLabel))
        return;
    // Subtracting the width from the position treats the score label's x as its right end; the
    // name label's x below is treated as its left end.
    const float limit = TR::LocalX(self->scoreLabel) - float(TR::WidthOf(self->scoreLabel)) - 10.0f;
    const float used = TR::LocalX(self->nameLabel) + float(TR::WidthOf(self->nameLabel)) +
                       float(TR::WidthOf(self->badgeSprite)) + float(TR::WidthOf(self->itemSprite));
    if (used < limit)
        return;
    // Clamping must be on before the width is set, since a freely resizing label would follow its
    // text again.
    TR::SetOverflow(self->nameLabel, TR::kClampContent);
    const int32_t cut = int32_t(std::nearbyint(double(used - limit)));
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(self->nameLabel);
    Skarrow_UIWidget_set_width(widget, Skarrow_UIWidget_get_width(widget, nullptr) - cut, nullptr);
    // The cut text becomes the label's real text. Otherwise the switch back to free resizing below
    // would bring the full name and width back.
    TR::SetText(self->nameLabel, Skarrow_UILabel_get_processedText(self->nameLabel, nullptr));
    TR::SetOverflow(self->nameLabel, TR::kResizeFreely);
}

// The profile keeps a single number, and everything up to it counts as shown. PlayRewardEffect
// asks for the tournament's number for the reward and number + 1 for the final tier. Without a
// profile the effect counts as not shown.
extern "C" bool Skarrow_TournamentParticipantRow_HasShownRewardEffect(int32_t number, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr && Skarrow_PlayerProfile_get_Key12(profile, nullptr) >= number;
}

// Starts the glow on the player's row when there is something new to show. An enabled badge is
// required, so Refresh must have run and shown one before this is called.
extern "C" void Skarrow_TournamentParticipantRow_PlayRewardEffect(TR::Row* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_TournamentService_t* service = TR::Service();
    Skarrow_Tournament_t* tournament = TR::Current();
    if (tournament == nullptr || !self->IsPlayer || !TR::Enabled(self->badgeSprite))
        return;
    const bool ready = Skarrow_Tournament_get_ResultsReady(tournament, nullptr);
    const bool unclaimed = Skarrow_TournamentResults_HasUnclaimedResult(nullptr);
    // After the end, the effect waits until the results are ready and claimed. While the
    // tournament still runs, a reward can be celebrated at once.
    if ((!ready || unclaimed) && Skarrow_Tournament_get_HasEnded(tournament, nullptr))
        return;
    const int32_t number = Skarrow_Tournament_get_Number(tournament, nullptr);
    // For tournament 12 the reward effect plays while the stored number is below 12, and the tier
    // effect while it is below 13. Having seen the first therefore does not suppress the second.
    const bool showReward = Skarrow_TournamentService_get_PlayerReward(service, nullptr) != nullptr &&
                            !Skarrow_TournamentParticipantRow_HasShownRewardEffect(number, nullptr);
    const bool showTier = ready && !unclaimed && !Skarrow_TournamentParticipantRow_HasShownRewardEffect(number + 1, nullptr) &&
                          Skarrow_TournamentService_get_PlayerScore(service, nullptr) > 0;
    if (!showReward && !showTier)
        return;
    QorvObject* effect = Skarrow_TournamentParticipantRow_RewardEffect(self, self->badgeGlowSprite, self->badgeSprite, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), effect, nullptr);
    // Stored as soon as the effect starts, not when it ends, so a row destroyed halfway does not
    // play it again. One run covers both reasons: if the tier counts, number + 1 is stored, which
    // marks the reward as shown too.
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_set_Key12(profile, number + (showTier ? 1 : 0), nullptr);
}

// Only creates the routine; nothing changes until MoveNext is called. The progress is kept on the
// row and not in the routine, so two colour animations of one row must not run at the same time.
extern "C" QorvObject* Skarrow_TournamentParticipantRow_AnimateColour(TR::Row* self, Skarrow_UIWidget_t* widget,
                                                                     ColorRGBAf from, ColorRGBAf to, float speed,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantRow_AnimateColour);
    auto* routine =
        qorv::codegen::New<Skarrow_TournamentColourAnimation_t>(QORV_CLASS("Skarrow.TournamentColourAnimation"));
    // The step is not set here: the routine relies on a new object starting with step 0.
    routine->row = NullCheck(self);
    routine->widget = widget;
    routine->from = from;
    routine->to = to;
    routine->speed = speed;
    return reinterpret_cast<QorvObject*>(routine);
}

// Creates the routine for StartCoroutine. Position, colour and sound are touched only from its
// first MoveNext on.
extern "C" QorvObject* Skarrow_TournamentParticipantRow_RewardEffect(TR::Row* self, Skarrow_UISprite_t* glow,
                                                                    Skarrow_UISprite_t* badge, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantRow_RewardEffect);
    auto* routine = qorv::codegen::New<Skarrow_TournamentRewardEffect_t>(QORV_CLASS("Skarrow.TournamentRewardEffect"));
    routine->row = NullCheck(self);
    routine->glow = glow;
    routine->badge = badge;
    return reinterpret_cast<QorvObject*>(routine);
}

// --- TournamentColourAnimation -----------------------------------------------------------------------

extern "C" QorvObject* Skarrow_TournamentColourAnimation_get_Current(Skarrow_TournamentColourAnimation_t*,
                                                                     const QorvMethod*)
{
    // Null makes the coroutine wait for the next frame.
    return nullptr;
}

// Step 0 starts the progress at 0; every step below 1 advances it, sets the blend and waits a frame.
extern "C" bool Skarrow_TournamentColourAnimation_MoveNext(Skarrow_TournamentColourAnimation_t* self, const QorvMethod*)
{
    // A negative step means finished or disposed. The row is checked because it holds the
    // progress; the widget is checked in Colour.
    if (NullCheck(self)->step < 0 || !Alive(self->row))
        return false;
    TR::Row* row = self->row;
    if (self->step == 0)
    {
        // Reset at the first step and not at creation: the row still holds the finished progress
        // of the previous animation, which would end this one at once.
        row->colourProgress = 0.0f;
        self->step = 1;
    }
    // Tested before the progress advances, so the frame that reaches the final colour is still
    // drawn and the routine ends one call later.
    if (row->colourProgress >= 1.0f)
    {
        self->step = -1;
        return false;
    }
    // The speed is the share of the blend per second: 3 takes a third of a second, 0.8 takes 1.25
    // seconds.
    row->colourProgress += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * self->speed;
    // The last step usually overshoots: 0.9 plus 0.3 gives 1.2, which is limited to 1 so that the
    // colour lands exactly on the target.
    const float t = std::clamp(row->colourProgress, 0.0f, 1.0f);
    const ColorRGBAf& a = self->from;
    const ColorRGBAf& b = self->to;
    TR::Colour(self->widget, ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                        a.a + (b.a - a.a) * t));
    return true;
}

// A routine runs once; playing the animation again takes a new one from AnimateColour.
extern "C" void Skarrow_TournamentColourAnimation_Reset(Skarrow_TournamentColourAnimation_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TournamentColourAnimation_Dispose(Skarrow_TournamentColourAnimation_t* self, const QorvMethod*)
{
    // The next MoveNext returns false, and the widget keeps the colour it had reached.
    NullCheck(self)->step = -1;
}

// --- TournamentRewardEffect --------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_TournamentRewardEffect_get_Current(Skarrow_TournamentRewardEffect_t* self,
                                                                  const QorvMethod*)
{
    // Null during the fades, which means one frame, and the wait object during the hold.
    return NullCheck(self)->current;
}

// Steps: 0 the glow shown on the badge and the sound; 1 the fade in; 2 the half-second hold;
// 3 the fade out, then the glow hidden.
extern "C" bool Skarrow_TournamentRewardEffect_MoveNext(Skarrow_TournamentRewardEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentRewardEffect_MoveNext);
    // Cleared on every call, so that the wait object of the hold is not handed out again during
    // the fade out.
    NullCheck(self)->current = nullptr;
    // The badge is not required here, since only step 0 uses it and checks it there.
    if (self->step < 0 || !Alive(self->row) || !Alive(self->glow))
        return false;
    TR::Row* row = self->row;
    auto* glow = reinterpret_cast<Skarrow_UIWidget_t*>(self->glow);
    const ColorRGBAf transparent =
        Skarrow_TournamentParticipantRow_Statics(QORV_CLASS("Skarrow.TournamentParticipantRow"))->TransparentWhite;
    // The steps are consecutive ifs, so step 0 runs on into step 1 and the fade in starts in the
    // same frame.
    if (self->step == 0)
    {
        TR::Enable(self->glow, true);
        // Copies the local position, which puts the glow on the badge when both have the same
        // parent.
        if (Alive(self->badge))
            VexelEngine_Transform_set_localPosition(
                SkarrowUI::TransformOf(self->glow),
                VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->badge), nullptr), nullptr);
        // Must come before the animation is created below, which takes the glow's current colour
        // as its starting point.
        TR::Colour(glow, transparent);
        if (Alive(row->effectSound))
            Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(row->effectSound, row->effectVolume,
                                                                            row->effectPitch, nullptr);
        self->inner = Skarrow_TournamentParticipantRow_AnimateColour(row, glow, Skarrow_UIWidget_get_color(glow, nullptr),
                                                                     ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, nullptr);
        self->step = 1;
    }
    if (self->step == 1)
    {
        // The inner animation is advanced by hand, once per call, instead of being started as a
        // coroutine of its own. While it returns true, current stays null and the effect waits a
        // frame.
        if (Skarrow_TournamentColourAnimation_MoveNext(
                reinterpret_cast<Skarrow_TournamentColourAnimation_t*>(self->inner), nullptr))
            return true;
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(wait, 0.5f, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        // Set before returning, so that the call after the half second goes on with the fade out.
        self->step = 2;
        return true;
    }
    if (self->step == 2)
    {
        // Starts from the colour the glow has now, opaque white after the fade in. The first
        // animation has finished by this point, so the shared progress on the row is free to use.
        self->inner = Skarrow_TournamentParticipantRow_AnimateColour(row, glow, Skarrow_UIWidget_get_color(glow, nullptr),
                                                                     transparent, 0.8f, nullptr);
        self->step = 3;
    }
    // Reached with step 3 both right after the fade out is created and in every later frame until
    // it ends.
    if (Skarrow_TournamentColourAnimation_MoveNext(reinterpret_cast<Skarrow_TournamentColourAnimation_t*>(self->inner),
                                                   nullptr))
        return true;
    // At zero alpha the glow is already invisible; disabling it returns the sprite to the state in
    // which Refresh leaves it.
    TR::Enable(self->glow, false);
    self->step = -1;
    return false;
}

// As with the colour animation, a repeat needs a new routine, here from RewardEffect.
extern "C" void Skarrow_TournamentRewardEffect_Reset(Skarrow_TournamentRewardEffect_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TournamentRewardEffect_Dispose(Skarrow_TournamentRewardEffect_t* self, const QorvMethod*)
{
    // Stops the steps but does not touch the glow; the next Refresh of the row hides it.
    NullCheck(self)->step = -1;
}
