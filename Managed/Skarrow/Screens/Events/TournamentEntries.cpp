// Skarrow.TournamentEntry, TournamentPlayerInfo, TournamentEntryBuilder, TournamentTierFiller and
// SettingsOptionToggle (TournamentEntries.decl). Main thread only.
//
// The player's own participant is not listed as a participant of its own: the player's row stands
// for it (placed by score, before an equal one).
//
// A build calls no script code: the service, the tournament, its walks and the social manager's
// getters are bodies of this assembly, so the tournament and the list stay as they were read.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SettingsOptionToggle.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantWalk.h"
#include "Skarrow/TournamentPlayerInfo.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentTierFiller.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"
#include "mscorlib/Action.h"
#include "Skarrow/TournamentEntries.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTournamentEntries
{
using Entry = Skarrow_TournamentEntry_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Entry*>;
using Walk = Skarrow_TournamentParticipantWalk_t;

// The decl's kinds and constants.
constexpr int32_t kHeader = 0;
// Kind 0, the header, is also what the entry constructor sets, so an entry whose kind is not
// overwritten reads as a header.
constexpr int32_t kSeparator = 1;
constexpr int32_t kParticipant = 2;
constexpr int32_t kFiller = 3;
constexpr int32_t kBanner = 4;
constexpr int32_t kPending = 5;
constexpr int32_t kInformation = 6;
constexpr int32_t kSocial = 7;
// Compared with the login state in CreatePlayerInfo; with any other state the player info gets no
// social user.
constexpr int32_t kLoggedInState = 3;
// Both numbers are text ids for Skarrow_Strings_Get, not texts.
constexpr int32_t kOnText = 1239;
constexpr int32_t kOffText = 1240;
constexpr const char* kBadModeText = "TournamentEntryBuilder: unknown display mode ";

// The entry class, read by the declared methods' bodies before they build.
QorvClass* g_EntryClass = nullptr;

// Returns the entry after it has gone into the list. The list holds the pointer, so callers fill
// in the remaining fields afterwards. g_EntryClass has to be set first, which Build and
// AddSocialEntry do on entry.
Entry* Append(Entries* list, int32_t kind)
{
    auto* entry = qorv::codegen::New<Entry>(g_EntryClass);
    Skarrow_TournamentEntry_ctor(entry, nullptr);
    entry->Kind = kind;
    EntryOps::Add(list, entry);
    return entry;
}

// The default value equals the constructor's -1, so a header without a threshold, as in the
// placeholder list, looks the same as one that was never given a value.
void AppendTier(Entries* list, int32_t kind, int32_t tier, int32_t value = -1)
{
    Entry* entry = Append(list, kind);
    entry->Tier = tier;
    entry->Value = value;
}

void AppendParticipant(Entries* list, QorvObject* participant, bool shaded, int32_t tier, bool isPlayer)
{
    Entry* entry = Append(list, kParticipant);
    entry->Participant = participant;
    entry->Shaded = shaded;
    entry->Tier = tier;
    entry->IsPlayer = isPlayer;
}

// The social manager without making its host: no live manager is a closed session.
Skarrow_SocialManager_t* LiveSocialManager()
{
    return Skarrow_SocialManager_get_HostExists(nullptr) ? Skarrow_SocialManager_get_Instance(nullptr) : nullptr;
}

// One build of the list. Only modes 0 and 1 come here, with the service present.
void BuildStandings(Entries* list, int32_t mode, int32_t limit, bool panel, Skarrow_TournamentService_t* service)
{
    // The list belongs to the caller and is reused, so every build starts by emptying it.
    EntryOps::Clear(list);
    if (panel)
    {
        if (mode == 1)
        {
            Append(list, kPending);
            Append(list, kSeparator);
        }
        Append(list, kBanner);
    }
    // Null when no tournament is current: the tier loop then does not run, and a player without a
    // score still gets a row.
    Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
    const int32_t playerScore = Skarrow_TournamentService_get_PlayerScore(service, nullptr);
    const bool hasScore = playerScore >= 1;
    // Tier indices are 0-based here and 1-based in the entries. A player without a score counts as
    // being at index limit, just past the fully listed tiers: with limit 4 that row carries tier
    // 5.
    int32_t myTier = limit;
    if (hasScore && tournament != nullptr)
        myTier = Skarrow_Tournament_GetTierForScore(tournament, playerScore, nullptr);
    // The player's own participant of the position list: its place is the player's row.
    Skarrow_TournamentParticipant_t* own =
        tournament != nullptr && service->playerKey != nullptr
            ? Skarrow_Tournament_FindParticipant(tournament, service->playerKey, nullptr)
            : nullptr;
    Skarrow_TournamentPlayerInfo_t* me = Skarrow_TournamentEntryBuilder_CreatePlayerInfo(hasScore, nullptr);
    QorvObject* meObject = &me->object;
    // True while a scoring player's row is still to be placed. Each branch that places it clears
    // the flag, so the list gets one player row at most.
    bool pending = hasScore;
    bool socialAdded = false;
    int32_t row = 0;

    for (int32_t i = 0; tournament != nullptr && i < Skarrow_Tournament_get_TierCount(tournament, nullptr); ++i)
    {
        // The walk starts before its first participant, so MoveNext must succeed before Current is
        // read.
        auto* walk = reinterpret_cast<Walk*>(Skarrow_Tournament_GetParticipants(tournament, i, nullptr));
        bool empty = !Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr);
        // A tier that holds nobody but the player has to count as empty, or it would enter the
        // loop below with nobody to list.
        if (!empty && Skarrow_TournamentParticipantWalk_get_Current(walk, nullptr) == own)
            empty = !Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr);
        // When the player ranks inside the limit, empty tiers from index limit on are left out
        // altogether. With limit 4 and the player at index 1, an empty index 5 adds neither header
        // nor filler.
        if (i >= limit && empty && hasScore && myTier < limit)
            continue;
        // Tiers past index limit get no header and do not reset row, so their participants run on
        // under the last header with the shading still alternating. With limit 4, indices 5 and 6
        // continue the block headed as tier 5.
        const bool header = i <= limit;
        if (header)
        {
            if (panel || i > 0 || socialAdded)
                Append(list, kSeparator);
            AppendTier(list, kHeader, i + 1, Skarrow_Tournament_GetTierThreshold(tournament, i, nullptr));
            row = 0;
        }
        if (empty)
        {
            // The player is alone in this tier, so the row is the first of its block and is shaded
            // outright.
            if (i == myTier && pending)
            {
                AppendParticipant(list, meObject, true, myTier + 1, true);
                Skarrow_TournamentEntryBuilder_AddSocialEntry(list, &socialAdded, nullptr);
                pending = false;
            }
            else if (header && (i < limit || hasScore))
            {
                // At index limit a player without a score gets no filler, because that player's
                // own row is added there after the loop.
                AppendTier(list, kFiller, i + 1);
            }
            continue;
        }
        do
        {
            Skarrow_TournamentParticipant_t* participant = Skarrow_TournamentParticipantWalk_get_Current(walk, nullptr);
            // In a do-while, continue jumps to the condition, so the walk still moves on past the
            // player's own participant.
            if (participant == own)
                continue;
            // The row goes before the first participant that does not beat the player, which gives
            // the right place as long as the walk runs from high to low scores. With 500 points
            // against 700, 500 and 300 the order is 700, player, 500, 300, shaded yes, no, yes,
            // no.
            if (i == myTier && pending && me->Score >= Skarrow_TournamentParticipant_get_Score(participant, nullptr))
            {
                AppendParticipant(list, meObject, row % 2 == 0, i + 1, true);
                Skarrow_TournamentEntryBuilder_AddSocialEntry(list, &socialAdded, nullptr);
                ++row;
                pending = false;
            }
            AppendParticipant(list, &participant->object, row % 2 == 0, i + 1, false);
            ++row;
        } while (Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr));
        // Everyone listed in the tier scored higher, so the player closes it.
        if (i == myTier && pending)
        {
            AppendParticipant(list, meObject, row % 2 == 0, myTier + 1, true);
            Skarrow_TournamentEntryBuilder_AddSocialEntry(list, &socialAdded, nullptr);
            pending = false;
        }
    }
    // A player without a score was never pending, so the row comes after all tiers.
    if (!hasScore)
    {
        AppendParticipant(list, meObject, row % 2 == 0, limit + 1, true);
        Skarrow_TournamentEntryBuilder_AddSocialEntry(list, &socialAdded, nullptr);
    }
    Append(list, kSeparator);
}

// Gives each tier a header without a threshold and a filler, reading neither service nor
// tournament. With limit 2 outside the panel: header 1, filler 1, separator, header 2, filler 2,
// separator. In the panel an information entry and a separator come first.
void BuildPlaceholder(Entries* list, int32_t limit, bool panel)
{
    EntryOps::Clear(list);
    if (panel)
        Append(list, kInformation);
    for (int32_t t = 1; t <= limit; ++t)
    {
        if (panel || t > 1)
            Append(list, kSeparator);
        AppendTier(list, kHeader, t);
        AppendTier(list, kFiller, t);
    }
    Append(list, kSeparator);
}

// The shaded row colours of tiers 1 to 4 and the fifth one (also every other tier's).
ColorRGBAf TierColour(int32_t tier)
{
    // The first four rows equal the shaded colours in TournamentParticipantRow's ApplyColours, and
    // the fifth equals its shaded colour for tiers 5 to 10. Change them together, or fillers and
    // rows will no longer match.
    static const uint8_t kColours[5][4] = {
        {130, 83, 168, 127}, {255, 190, 16, 127}, {49, 166, 255, 127}, {252, 163, 117, 127}, {109, 153, 184, 127}};
    // Tier 3 takes index 2; tiers 0, -1 and 9 all take index 4, so no tier reads outside the
    // table.
    const uint8_t* c = kColours[tier >= 1 && tier <= 4 ? tier - 1 : 4];
    return ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
}
} // namespace SkarrowTournamentEntries

namespace TE = SkarrowTournamentEntries;

// --- TournamentEntry ---------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentEntry_ctor(Skarrow_TournamentEntry_t* self, const QorvMethod*)
{
    // Separators, banners and other entries without a tier keep the -1 values.
    NullCheck(self)->Kind = 0;
    self->Tier = -1;
    self->Value = -1;
}

// The builder never assigns RefreshAction, so whoever displays the entry has to supply it.
extern "C" void Skarrow_TournamentEntry_Refresh(Skarrow_TournamentEntry_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->RefreshAction);
}

extern "C" void Skarrow_TournamentPlayerInfo_ctor(Skarrow_TournamentPlayerInfo_t* self, const QorvMethod*)
{
    NullCheck(self)->Valid = 1;
}

// --- TournamentEntryBuilder --------------------------------------------------------------------------

extern "C" Skarrow_TournamentPlayerInfo_t* Skarrow_TournamentEntryBuilder_CreatePlayerInfo(bool withScore,
                                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEntryBuilder_CreatePlayerInfo);
    auto* info = qorv::codegen::New<Skarrow_TournamentPlayerInfo_t>(QORV_CLASS("Skarrow.TournamentPlayerInfo"));
    Skarrow_TournamentPlayerInfo_ctor(info, nullptr);
    // Only this branch needs the service. BuildStandings passes true only after reading a score
    // from a service, so the null check holds there.
    if (withScore)
        info->Score = Skarrow_TournamentService_get_PlayerScore(
            NullCheck(Skarrow_TournamentServiceHolder_get_Instance(nullptr)), nullptr);
    info->Valid = 1;
    if (Skarrow_SocialManager_t* social = TE::LiveSocialManager())
    {
        Skarrow_SocialUser_t* user = Skarrow_SocialManager_get_FacebookUser(social, nullptr);
        // Both conditions are needed: a user object alone does not prove a completed login.
        if (Skarrow_SocialManager_get_FacebookLoginState(social, nullptr) == TE::kLoggedInState && user != nullptr)
            info->SocialUser = user;
    }
    return info;
}

// Adds the social entry at most once per flag. BuildStandings calls it right after adding the
// player's row, which puts the entry directly beneath. When the session is open or the age
// restriction applies, the flag stays false and nothing is added.
extern "C" void Skarrow_TournamentEntryBuilder_AddSocialEntry(TE::Entries* list, bool* added,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEntryBuilder_AddSocialEntry);
    TE::g_EntryClass = QORV_CLASS("Skarrow.TournamentEntry");
    if (*NullCheck(added))
        return;
    if (Skarrow_SocialManager_t* social = TE::LiveSocialManager())
        if (Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
            return;
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        return;
    TE::Append(NullCheck(list), TE::kSocial)->ShowBonus = true;
    *added = true;
}

// Mode 2 builds the placeholder, modes 0 and 1 the standings, and any other mode empties the list
// and logs the number. In modes 0 and 1 without a service the list keeps its previous contents.
extern "C" void Skarrow_TournamentEntryBuilder_Build(TE::Entries* list, int32_t mode, int32_t tierLimit, bool panel,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEntryBuilder_Build);
    NullCheck(list);
    TE::g_EntryClass = QORV_CLASS("Skarrow.TournamentEntry");
    if (mode == 2)
    {
        TE::BuildPlaceholder(list, tierLimit, panel);
        return;
    }
    if (mode != 0 && mode != 1)
    {
        TE::EntryOps::Clear(list);
        GAME_LOG_ERROR(qorv::codegen::NewString((TE::kBadModeText + std::to_string(mode)).c_str()), nullptr);
        return;
    }
    if (Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr))
        TE::BuildStandings(list, mode, tierLimit, panel, service);
}

// Outside the panel there is no pending or banner entry, and no separator above the first header.
extern "C" void Skarrow_TournamentEntryBuilder_BuildScreenEntries(TE::Entries* list, int32_t mode, int32_t tierLimit,
                                                                  const QorvMethod*)
{
    Skarrow_TournamentEntryBuilder_Build(list, mode, tierLimit, false, nullptr);
}

// The panel fixes the limit at 4: four tiers of their own and a fifth header for everything below.
extern "C" void Skarrow_TournamentEntryBuilder_BuildPanelEntries(TE::Entries* list, int32_t mode, const QorvMethod*)
{
    Skarrow_TournamentEntryBuilder_Build(list, mode, 4, true, nullptr);
}

// The index counts all entries, headers and separators included: in header, participant, player it
// is 2. The result is -1 for a null list or one without a player row, such as the placeholder.
extern "C" int32_t Skarrow_TournamentEntryBuilder_FindPlayerIndex(TE::Entries* list, const QorvMethod*)
{
    if (list == nullptr)
        return -1;
    for (int32_t i = TE::EntryOps::Count(list) - 1; i >= 0; --i)
    {
        TE::Entry* entry = TE::EntryOps::Get(list, i);
        if (entry != nullptr && entry->Kind == TE::kParticipant && entry->IsPlayer)
            return i;
    }
    return -1;
}

// --- TournamentTierFiller ----------------------------------------------------------------------------

extern "C" void Skarrow_TournamentTierFiller_ctor(Skarrow_TournamentTierFiller_t*, const QorvMethod*) {}

// Uses the 1-based tier of the filler entry, as AppendTier stores it.
extern "C" void Skarrow_TournamentTierFiller_SetTier(Skarrow_TournamentTierFiller_t* self, int32_t tier,
                                                     const QorvMethod*)
{
    if (SkarrowUI::Alive(NullCheck(self)->background))
        Skarrow_UIWidget_set_color(self->background, TE::TierColour(tier), nullptr);
}

// --- SettingsOptionToggle ----------------------------------------------------------------------------

extern "C" void Skarrow_SettingsOptionToggle_ctor(Skarrow_SettingsOptionToggle_t*, const QorvMethod*) {}

extern "C" void Skarrow_SettingsOptionToggle_Show(Skarrow_SettingsOptionToggle_t* self, bool on, const QorvMethod*)
{
    if (SkarrowUI::Alive(NullCheck(self)->stateLabel))
        Skarrow_UILabel_set_text(self->stateLabel, Skarrow_Strings_Get(on ? TE::kOnText : TE::kOffText, nullptr),
                                 nullptr);
    // Checked apart from the label, so one widget can be gone and the other still updates. The
    // indicator marks the off state, hence the negation.
    if (SkarrowUI::Alive(self->offIndicator))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->offIndicator), !on,
                                                  nullptr);
}

// Reads the setting on every enable, so a change made while the toggle was disabled shows up.
extern "C" void Skarrow_SettingsOptionToggle_OnEnable(Skarrow_SettingsOptionToggle_t* self, const QorvMethod*)
{
    Skarrow_SettingsOptionToggle_Show(self, Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr), nullptr);
}

// The option's change event runs its handlers, which may destroy this toggle: Show checks the
// label and the indicator again.
extern "C" void Skarrow_SettingsOptionToggle_OnClick(Skarrow_SettingsOptionToggle_t* self, const QorvMethod*)
{
    Skarrow_UserSettings_set_GameCenterFriendsEnabled(!Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr),
                                                      nullptr);
    // Reads the setting back instead of reusing the negated value, so the label shows what it
    // holds after the handlers ran.
    Skarrow_SettingsOptionToggle_Show(self, Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr), nullptr);
}
