// The records of the online service client (OnlineServiceClient.decl) and the client's store rules
// that are no flow: friend records from the stored lists, the list answers, the score bookkeeping,
// the account link entries, the friend maintenance, the event answer, the content index.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/OnlineClientMaps.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/Json.h"
#include "Skarrow/OfferEntry.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/PreviousEventResult.h"
#include "Skarrow/OnlineClientRecords.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using namespace SkarrowOnline;
using Client = Skarrow_OnlineServiceClient_t;
using FriendMap = System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t;
using FriendMapOps = qorv::corlib::DictionaryOps<FriendMap, QorvString*, Skarrow_FriendRecord_t*>;
using PersonList = System_Collections_Generic_List_1_Skarrow_OnlinePerson_t;
using PersonListOps = qorv::corlib::ListOps<PersonList, Skarrow_OnlinePerson_t*>;
using EntryMap = System_Collections_Generic_Dictionary_2_String_Skarrow_OfferEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvString*, Skarrow_OfferEntry_t*>;
using RankingList = System_Collections_Generic_List_1_Skarrow_EventRanking_t;
using RankingListOps = qorv::corlib::ListOps<RankingList, Skarrow_EventRanking_t*>;

// The map returned is the live one inside the primary store, so a caller that writes to it must
// also set primaryDirty. It is null until a list answer or an event answer makes one, and those
// two writers create it themselves before they store anything.
Map* UserOf(Client* client)
{
    return GetMap(client->primary, "user");
}

// Goes back to the settings instance on each call and keeps no copy here, so a changed setting
// takes effect at the next call.
int32_t RecordSetting(const char* key, int32_t fallback)
{
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), fallback, nullptr);
}

double RecordSettingDouble(const char* key, double fallback)
{
    return Skarrow_OnlineSettings_GetDouble(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), fallback, nullptr);
}

// A null id is turned away before the lookup, so callers may pass the result of a failed text read
// straight in. Null means that there is no record, whether the id was missing or unknown.
Skarrow_FriendRecord_t* RecordOf(Client* client, QorvString* playerId)
{
    Skarrow_FriendRecord_t* record = nullptr;
    if (playerId != nullptr && FriendMapOps::TryGetValue(client->friendRecords, playerId, &record))
        return record;
    return nullptr;
}

// Builds the person first because the record takes it in its constructor, then files the record
// under the player id. Set would replace a record already there, along with the ranking attached
// to it, so callers check RecordOf first. The classes come from Kinds(), which must be filled
// before the first call.
Skarrow_FriendRecord_t* NewRecord(Client* client, QorvString* playerId, QorvString* socialId, QorvString* name)
{
    auto* person = qorv::codegen::New<Skarrow_OnlinePerson_t>(Kinds().person);
    Skarrow_OnlinePerson_ctor(person, socialId, name, nullptr);
    auto* record = qorv::codegen::New<Skarrow_FriendRecord_t>(Kinds().friendRecord);
    Skarrow_FriendRecord_ctor(record, playerId, false, person, nullptr);
    FriendMapOps::Set(client->friendRecords, playerId, record);
    return record;
}

// Walks from the end because RemoveAt moves the later elements down: going forward, the element
// after a removed one would be skipped. A null list starts at -1 and does nothing. The walk does
// not stop at the first match, so duplicates go as well.
void RemoveListText(List* list, QorvString* text)
{
    for (int32_t i = list != nullptr ? ListOps::Count(list) - 1 : -1; i >= 0; --i)
        if (SameText(AsText(ListOps::Get(list, i)), text))
            RemoveAt(list, i);
}
} // namespace

// --- Small records ------------------------------------------------------------------------------------------

extern "C" void Skarrow_OnlinePerson_ctor(Skarrow_OnlinePerson_t* self, QorvString* socialId, QorvString* name,
                                          const QorvMethod*)
{
    NullCheck(self)->socialId = socialId;
    self->name = name;
    // The short name starts out equal to the full name, so it can be read before anything more
    // fitting is set.
    self->shortName = name;
}

extern "C" void Skarrow_OnlineSocialView_ctor(Skarrow_OnlineSocialView_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSocialView_ctor);
    NullCheck(self)->friends =
        PersonListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OnlinePerson>"), 0);
}

// Bit 0 of the flags carries the friends grant, and it counts only while the session is open.
// Flags of 6 (binary 110) give false, and flags of 7 give true in an open session and false in a
// closed one.
extern "C" bool Skarrow_OnlineSocialView_get_FriendsGranted(Skarrow_OnlineSocialView_t* self, const QorvMethod*)
{
    return NullCheck(self)->sessionOpen && (self->grantedFlags & 1) != 0;
}

extern "C" void Skarrow_OfferEntry_ctor(Skarrow_OfferEntry_t* self, QorvString* text, int32_t index, const QorvMethod*)
{
    NullCheck(self)->text = text;
    self->index = index;
}

extern "C" void Skarrow_EventRanking_ctor(Skarrow_EventRanking_t* self, QorvString* text, int32_t score, const QorvMethod*)
{
    NullCheck(self)->text = text;
    self->score = score;
}

extern "C" void Skarrow_FriendRecord_ctor(Skarrow_FriendRecord_t* self, QorvString* playerId, bool isSocialFriend,
                                          Skarrow_OnlinePerson_t* person, const QorvMethod*)
{
    NullCheck(self)->playerId = playerId;
    self->isSocialFriend = isSocialFriend;
    self->person = person;
}

extern "C" void Skarrow_PreviousEventResult_ctor(Skarrow_PreviousEventResult_t* self, int32_t tierIndex, QorvString* key,
                                                 const QorvMethod*)
{
    NullCheck(self)->tierIndex = tierIndex;
    self->key = key;
}

// --- EventRecord --------------------------------------------------------------------------------------------

extern "C" void Skarrow_EventRecord_ctor(Skarrow_EventRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventRecord_ctor);
    // Empty arrays rather than null let TierCount take the length of a record that has not been
    // filled, giving 0.
    NullCheck(self)->tierFirst = qorv::codegen::NewArray(qorv_defaults.int32Class, 0);
    self->tierSecond = qorv::codegen::NewArray(qorv_defaults.int32Class, 0);
    self->ranking = RankingListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.EventRanking>"), 0);
    // The lowest value stands for "no closing time known". It lies below any ordinary end time, so
    // the comparison in FromAnswer does not take a missing closing time for a final event.
    self->closing = INT64_MIN;
}

// A final event counts as ended even when the local clock has not reached its end. Otherwise the
// comparison is strict: with an end of 2000 the event still runs at second 2000 and has ended at
// 2001.
extern "C" bool Skarrow_EventRecord_get_Ended(Skarrow_EventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->isFinal || NowSeconds() > self->end;
}

extern "C" int32_t Skarrow_EventRecord_get_TierCount(Skarrow_EventRecord_t* self, const QorvMethod*)
{
    return qorv::codegen::ArrayLength(NullCheck(self)->tierSecond);
}

// Searches from the last tier down for one whose stored score is above the given score; element 0
// is not read, as tier 0 is what remains. With tier scores 1000, 500, 100, a score of 50 gives
// tier 2, 300 gives tier 1, and 500 or more gives tier 0. A score equal to a tier's value
// therefore moves past that tier. With no tiers the result is still 0, so callers must check it
// against the tier count before using it as an index.
extern "C" int32_t Skarrow_EventRecord_TierForScore(Skarrow_EventRecord_t* self, int32_t score, const QorvMethod*)
{
    for (int32_t i = Skarrow_EventRecord_get_TierCount(self, nullptr) - 1; i >= 1; --i)
        if (qorv::codegen::ArrayElement<int32_t>(self->tierSecond, i) > score)
            return i;
    return 0;
}

extern "C" int32_t Skarrow_EventRecord_TierForRanking(Skarrow_EventRecord_t* self, Skarrow_EventRanking_t* entry,
                                                      const QorvMethod*)
{
    // Someone without a ranking entry gets the tier count, one past the last valid index.
    // GetPlayerEntry depends on this to give such a player no entry.
    if (entry == nullptr)
        return Skarrow_EventRecord_get_TierCount(self, nullptr);
    return Skarrow_EventRecord_TierForScore(self, entry->score, nullptr);
}

// Linear search by id text that returns the first match. Null means unranked, which TierForRanking
// understands.
extern "C" Skarrow_EventRanking_t* Skarrow_EventRecord_FindRanking(Skarrow_EventRecord_t* self, QorvString* text,
                                                                  const QorvMethod*)
{
    RankingList* ranking = NullCheck(self)->ranking;
    for (int32_t i = 0; ranking != nullptr && i < RankingListOps::Count(ranking); ++i)
        if (Skarrow_EventRanking_t* entry = RankingListOps::Get(ranking, i); entry != nullptr && SameText(entry->text, text))
            return entry;
    return nullptr;
}

namespace
{
// A server time moved by the clock skew, held to the 64-bit range (the answer's numbers are the
// server's: any value may arrive).
int64_t SkewedTime(int64_t time, int64_t skewSeconds)
{
    int64_t moved = 0;
    // A sum can leave the range only in the direction of the skew, so the sign of the skew tells
    // which limit to hold to. A time of INT64_MAX with a skew of 5 stays INT64_MAX instead of
    // wrapping round to a negative time.
    if (__builtin_add_overflow(time, skewSeconds, &moved))
        return skewSeconds > 0 ? INT64_MAX : INT64_MIN;
    return moved;
}
} // namespace

// Turns the parsed answer into a record whose times are already on the local clock, so the rest of
// the client can compare them with NowSeconds directly. Missing numbers fall back to 0. The key
// text comes from the caller, not from the answer, and later tells GetPlayerEntry which event its
// tier entries belong to.
extern "C" Skarrow_EventRecord_t* Skarrow_EventRecord_FromAnswer(Map* answer, int64_t skewSeconds, QorvString* keyText,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventRecord_FromAnswer);
    auto* record = qorv::codegen::New<Skarrow_EventRecord_t>(QORV_CLASS("Skarrow.EventRecord"));
    Skarrow_EventRecord_ctor(record, nullptr);
    record->token = GetText(answer, "token");
    record->keyText = keyText;
    record->value = GetInt(answer, "value", 0);
    record->start = SkewedTime(GetLong(answer, "start", 0), skewSeconds);
    record->end = SkewedTime(GetLong(answer, "end", 0), skewSeconds);
    record->resultTime = SkewedTime(GetLong(answer, "resultTime", 0), skewSeconds);
    int64_t closing = 0;
    // The closing time is read with AsLong instead of GetLong to tell a missing value from a real
    // one. The skew is added only to a real value, so the "not known" mark stays exactly
    // INT64_MIN.
    record->closing = AsLong(Get(answer, "closing"), closing) ? SkewedTime(closing, skewSeconds) : INT64_MIN;
    // Both sides carry the same skew, so it does not sway the result. With an end of 2000, a
    // closing time of 2000 makes the event final and 1999 does not.
    record->isFinal = record->closing >= record->end;
    // The values are gathered first because the managed arrays need their length when they are
    // made. Both vectors grow together, so index i means the same tier in tierFirst and
    // tierSecond.
    std::vector<int32_t> firsts, seconds;
    if (List* tiers = GetList(answer, "tiers"))
        for (int32_t i = 0; i < ListOps::Count(tiers); ++i)
        {
            Map* tier = AsMap(ListOps::Get(tiers, i));
            firsts.push_back(GetInt(tier, "count", 0));
            seconds.push_back(GetInt(tier, "score", 0));
        }
    record->tierFirst = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(firsts.size()));
    record->tierSecond = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(seconds.size()));
    // The total of the tiers' counts, held to the 32-bit range the record keeps it in.
    int64_t total = 0;
    for (size_t i = 0; i < firsts.size(); ++i)
    {
        qorv::codegen::ArrayElement<int32_t>(record->tierFirst, int32_t(i)) = firsts[i];
        qorv::codegen::ArrayElement<int32_t>(record->tierSecond, int32_t(i)) = seconds[i];
        total += firsts[i];
    }
    // The sum is built in 64 bits and narrowed once at the end. Two counts of 2000000000 add up to
    // 4000000000, which is stored as 2147483647 rather than as a wrapped negative number.
    record->total = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    std::vector<std::pair<QorvString*, int32_t>> ranked;
    if (List* ranking = GetList(answer, "ranking"))
        for (int32_t i = 0; i < ListOps::Count(ranking); ++i)
        {
            Map* entry = AsMap(ListOps::Get(ranking, i));
            // Entries without an id are left out, since FindRanking could not match them to a
            // player.
            if (QorvString* text = GetText(entry, "id"))
                ranked.emplace_back(text, GetInt(entry, "score", 0));
        }
    // Highest score first, which ComputeSecondListTarget needs because it stops at the first lower
    // score. The stable sort keeps the answer's order among equal scores: 50, 80, 50 becomes 80,
    // then the first 50, then the second.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [text, score] : ranked)
    {
        auto* entry = qorv::codegen::New<Skarrow_EventRanking_t>(QORV_CLASS("Skarrow.EventRanking"));
        Skarrow_EventRanking_ctor(entry, text, score, nullptr);
        RankingListOps::Add(record->ranking, entry);
    }
    return record;
}

// --- Friend records, lists and scores ------------------------------------------------------------------------

extern "C" void Skarrow_OnlineServiceClient_RebuildFriendRecords(Client* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_RebuildFriendRecords);
    NullCheck(self);
    Map* user = UserOf(self);
    QorvArray* keys = Skarrow_OnlineServiceClient_Statics(QORV_CLASS("Skarrow.OnlineServiceClient"))->listKeys;
    bool removed = false;
    for (int32_t k = 0; user != nullptr && k < qorv::codegen::ArrayLength(keys); ++k)
    {
        List* list = GetList(user, Utf8Of(qorv::codegen::ArrayElement<QorvString*>(keys, k)).c_str());
        // Goes backwards because RemoveAt below shifts the later elements down.
        for (int32_t i = list != nullptr ? ListOps::Count(list) - 1 : -1; i >= 0; --i)
        {
            QorvString* playerId = AsText(ListOps::Get(list, i));
            QorvString* socialId = nullptr;
            QorvString* name = nullptr;
            if (playerId != nullptr)
                MapOps::ForEach(self->friendsStore, [&](QorvString* key, QorvObject* value) {
                    // The store is keyed by social id, so finding a player id takes a full walk.
                    // ForEach goes on after a match, and the null test makes the first match win.
                    if (socialId == nullptr && SameText(GetText(AsMap(value), "playerId"), playerId))
                    {
                        socialId = key;
                        name = GetText(AsMap(value), "name");
                    }
                });
            if (playerId != nullptr && socialId != nullptr && name != nullptr)
            {
                // A player may stand in more than one list; the first one met makes the record and
                // later ones share it.
                if (RecordOf(self, playerId) == nullptr)
                    NewRecord(self, playerId, socialId, name);
                continue;
            }
            RemoveAt(list, i);
            // Reached with a social id only when the store entry matched but has no name. That
            // entry is useless, so it goes too. Removing it here, after ForEach has finished,
            // avoids changing the dictionary during its own walk.
            if (socialId != nullptr)
            {
                MapOps::Remove(self->friendsStore, socialId);
                self->friendsDirty = true;
            }
            removed = true;
        }
    }
    if (removed)
    {
        // A shortened list no longer matches what was fetched at its recorded time, so both fetch
        // times are dropped, whichever list lost an element.
        Remove(user, "list1Time");
        Remove(user, "list2Time");
        self->primaryDirty = true;
    }
}

// Merges a list answer into the stores: list 0 goes to "list1", any other number to "list2". Every
// false return comes before the first store change, so a failed request or an unreadable body
// leaves the client as it was. The stores are only marked dirty here; writing them out is left to
// the caller.
extern "C" bool Skarrow_OnlineServiceClient_ApplyListResponse(Client* self, Skarrow_HttpRequest_t* request, int32_t list,
                                                              const QorvMethod*)
{
    NullCheck(self);
    if (request == nullptr || !Skarrow_HttpRequest_get_IsSuccess(request, nullptr) || request->response == nullptr ||
        !Skarrow_HttpResponseExtensions_IsJson(request->response, nullptr))
        return false;
    Map* answer = nullptr;
    bool parsed = true;
    // Malformed text makes the parser throw. The exception ends here and becomes a plain false.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] { answer = AsMap(Skarrow_Json_Deserialize(Skarrow_HttpResponse_get_Text(request->response, nullptr), nullptr)); },
        [&](QorvException*) { parsed = false; });
    if (!parsed || answer == nullptr)
        return false;
    const char* listKey = list == 0 ? "list1" : "list2";
    Map* user = UserOf(self);
    if (user == nullptr)
    {
        user = NewMap();
        Set(self->primary, "user", reinterpret_cast<QorvObject*>(user));
    }
    List* stored = GetList(user, listKey);
    // The list is created even if the answer turns out to hold no entries. For "list2" this
    // matters, because its mere presence makes ComputeSecondListTarget return 0 from then on.
    if (stored == nullptr)
    {
        stored = NewList();
        Set(user, listKey, reinterpret_cast<QorvObject*>(stored));
    }
    List* entries = GetList(answer, "entries");
    for (int32_t i = 0; entries != nullptr && i < ListOps::Count(entries); ++i)
    {
        Map* entry = AsMap(ListOps::Get(entries, i));
        QorvString* socialId = GetText(entry, "userId");
        QorvString* playerId = GetText(entry, "playerId");
        QorvString* name = GetText(entry, "name");
        // All three texts are required: RebuildFriendRecords would throw out a player whose store
        // entry lacks the id or the name.
        if (socialId == nullptr || playerId == nullptr || name == nullptr)
            continue;
        // Answers add to the stored list and do not replace it, so a player already listed must
        // not be added a second time.
        bool known = false;
        for (int32_t j = 0; j < ListOps::Count(stored) && !known; ++j)
            known = SameText(AsText(ListOps::Get(stored, j)), playerId);
        if (!known)
            ListOps::Add(stored, reinterpret_cast<QorvObject*>(playerId));
        Map* friendEntry = NewMap();
        SetText(friendEntry, "playerId", playerId);
        SetText(friendEntry, "name", name);
        // Replaces the whole entry for this social id, so a new name reaches the store. A record
        // that already exists below keeps the name it was made with.
        MapOps::Set(self->friendsStore, socialId, reinterpret_cast<QorvObject*>(friendEntry));
        self->friendsDirty = true;
        if (RecordOf(self, playerId) == nullptr)
            NewRecord(self, playerId, socialId, name);
    }
    SetLong(user, list == 0 ? "list1Time" : "list2Time", NowSeconds());
    self->primaryDirty = true;
    return true;
}

extern "C" int32_t Skarrow_OnlineServiceClient_GetSubmittedScore(Client* self, const QorvMethod*)
{
    Map* user = UserOf(NullCheck(self));
    // A pending score wins by being present, not by being higher: with a pending 40 and a
    // submitted 60 the result is 40.
    if (Has(user, "pendingBest"))
        return GetInt(user, "pendingBest", 0);
    return GetInt(user, "submittedBest", 0);
}

extern "C" int64_t Skarrow_OnlineServiceClient_GetResultTime(Client* self, const QorvMethod*)
{
    // The stamp in the primary store comes first, and any value but 0 counts, even a negative one.
    // The copy in the user map, written by ApplyEventAnswer, is the fallback and must be positive.
    if (const int64_t stamp = GetLong(NullCheck(self)->primary, "resultStamp", 0); stamp != 0)
        return stamp;
    const int64_t copy = GetLong(UserOf(self), "resultTime", 0);
    return copy > 0 ? copy : 0;
}

// Returns how many entries to ask for in the second list, or 0 for "do not ask". It needs a
// running event, a positive size setting, no second list yet, a moment inside the configured part
// of the event, and a good enough rank.
extern "C" int32_t Skarrow_OnlineServiceClient_ComputeSecondListTarget(Client* self, const QorvMethod*)
{
    Skarrow_EventRecord_t* event = NullCheck(self)->currentEvent;
    if (event == nullptr || Skarrow_EventRecord_get_Ended(event, nullptr))
        return 0;
    const int32_t size = RecordSetting("onlineSecondListSize", 0);
    if (size < 1 || Has(UserOf(self), "list2"))
        return 0;
    // Keeps the divisor below from being zero or negative.
    if (event->end <= event->start)
        return 0;
    // Each time becomes a double before the subtraction, because event times may sit at the 64-bit
    // limits and an integer difference could overflow.
    const double ratio = (double(NowSeconds()) - double(event->start)) / (double(event->end) - double(event->start));
    const double low = RecordSettingDouble("onlineSecondListFrom", 0.5);
    const double high = RecordSettingDouble("onlineSecondListUntil", 0.7142857142857143);
    // The window includes its start and excludes its end. With the defaults, an event 700 seconds
    // long qualifies from second 350 up to, but not including, second 500. The negated form also
    // refuses a ratio or limit that is not a number.
    if (!(low <= ratio && ratio < high))
        return 0;
    const int32_t maxRank = RecordSetting("onlineSecondListRank", 4);
    const int32_t score = Skarrow_OnlineServiceClient_GetSubmittedScore(self, nullptr);
    int32_t rank = 1;
    for (int32_t i = 0; event->ranking != nullptr && i < RankingListOps::Count(event->ranking); ++i)
    {
        Skarrow_EventRanking_t* entry = RankingListOps::Get(event->ranking, i);
        // Entries with an equal score count as ahead of the player. For a ranking of 90, 70, 70,
        // 40 and an own score of 70, the rank rises to 4 and the loop stops at 40, so the default
        // limit of 4 still lets it through.
        if (entry == nullptr || entry->score < score)
            break;
        ++rank;
    }
    return rank <= maxRank ? size : 0;
}

extern "C" bool Skarrow_OnlineServiceClient_CanSubmitToCurrentEvent(Client* self, const QorvMethod*)
{
    Map* user = UserOf(NullCheck(self));
    if (user == nullptr || GetBool(user, "closed"))
        return false;
    const int64_t now = NowSeconds();
    // A missing end time reads as 0, so the answer is no until an event answer has stored one.
    if (!(now < GetLong(user, "eventEnd", 0)))
        return false;
    QorvString* accepted = GetText(self->primary, "acceptedKey");
    // A score accepted under another key blocks this event until that acceptance has run out. No
    // accepted key, or the same key, does not block. A missing "acceptedEnd" reads as 0 and so
    // counts as run out.
    return accepted == nullptr || SameText(accepted, GetText(user, "serviceKey")) ||
           now >= GetLong(self->primary, "acceptedEnd", 0);
}

// More than a getter: it also settles a score that was made outside a known event, and saves the
// stores when it does. With an event from 1000 to 2000, a pending 30 and an outside score of 50, a
// score time of 1500 stores and returns 50. A time of 900 discards the 50 and returns 30. A time
// of 2500 keeps the 50 for a later event and returns 30.
extern "C" int32_t Skarrow_OnlineServiceClient_GetPendingSubmissionScore(Client* self, const QorvMethod*)
{
    Map* user = UserOf(NullCheck(self));
    int32_t result = GetInt(user, "pendingBest", 0);
    const int32_t outOfEvent = GetInt(self->primary, "outOfEventScore", 0);
    const int64_t time = GetLong(self->primary, "outOfEventTime", 0);
    const int64_t start = GetLong(user, "eventStart", 0);
    const int64_t end = GetLong(user, "eventEnd", 0);
    // Start and end must both be known, otherwise the outside score cannot be placed and stays
    // where it is.
    if (outOfEvent > 0 && time < end && start != 0 && end != 0)
    {
        // Removed whether or not it is used, so the same score cannot be counted again at the next
        // call.
        Remove(self->primary, "outOfEventScore");
        Remove(self->primary, "outOfEventTime");
        if (result < outOfEvent && start <= time)
        {
            SetLong(user, "pendingBest", outOfEvent);
            result = outOfEvent;
        }
        self->primaryDirty = true;
        Skarrow_OnlineServiceClient_SaveDirtyStores(self, nullptr);
    }
    return result;
}

// Erases the secret at once, while the removed ids reach the disk with the next save of the
// primary store. Without "ownPlayerId", MaintainFriends falls back to finding the player through
// the social id.
extern "C" void Skarrow_OnlineServiceClient_ClearLink(Client* self, const QorvMethod*)
{
    NullCheck(self);
    Remove(self->primary, "linkedUserId");
    Remove(self->primary, "ownPlayerId");
    EraseSecret("online.link");
    self->primaryDirty = true;
}

// --- Friend maintenance, event, content --------------------------------------------------------------------

extern "C" void Skarrow_OnlineServiceClient_MaintainFriends(Client* self, const QorvMethod*)
{
    NullCheck(self);
    QorvString* own = GetText(self->primary, "ownPlayerId");
    // Without a stored own id, the player's social id may still lead to one through the friends
    // store.
    if (own == nullptr)
        if (QorvString* socialId = Skarrow_OnlineServiceClient_SocialUserId(nullptr))
            own = GetText(AsMap(Get(self->friendsStore, Utf8Of(socialId).c_str())), "playerId");
    if (own != nullptr && RecordOf(self, own) != nullptr)
    {
        FriendMapOps::Remove(self->friendRecords, own);
        RemoveListText(GetList(UserOf(self), "list1"), own);
        RemoveListText(GetList(UserOf(self), "list2"), own);
        self->primaryDirty = true;
    }
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    // Without the grant the view's friend list says nothing about who is a friend, and pruning by
    // it would drop entries that are still wanted.
    if (view == nullptr || !Skarrow_OnlineSocialView_get_FriendsGranted(view, nullptr))
        return;
    // Keys are collected first and removed after the walk, because the dictionary must not change
    // while ForEach goes through it.
    std::vector<QorvString*> gone;
    MapOps::ForEach(self->friendsStore, [&](QorvString* socialId, QorvObject* value) {
        QorvString* playerId = GetText(AsMap(value), "playerId");
        if (playerId == nullptr)
        {
            gone.push_back(socialId);
            return;
        }
        if (RecordOf(self, playerId) != nullptr)
            return;
        bool friendOfPlayer = false;
        for (int32_t i = 0; view->friends != nullptr && i < PersonListOps::Count(view->friends) && !friendOfPlayer; ++i)
            if (Skarrow_OnlinePerson_t* person = PersonListOps::Get(view->friends, i))
                friendOfPlayer = SameText(person->socialId, socialId);
        if (!friendOfPlayer)
            gone.push_back(socialId);
    });
    for (QorvString* socialId : gone)
        MapOps::Remove(self->friendsStore, socialId);
    if (!gone.empty())
        self->friendsDirty = true;
}

// Makes the answer's event the current one and copies its times and value into the user map, where
// CanSubmitToCurrentEvent and GetPendingSubmissionScore read them. It then fixes the player's tier
// if the event is final, works out the previous result and refreshes the friends' rankings.
// Exceptions do not leave the method; they become false.
extern "C" bool Skarrow_OnlineServiceClient_ApplyEventAnswer(Client* self, Skarrow_HttpRequest_t* request,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_ApplyEventAnswer);
    NullCheck(self);
    if (request == nullptr || !Skarrow_HttpRequest_get_IsSuccess(request, nullptr) || request->response == nullptr ||
        !Skarrow_HttpResponseExtensions_IsJson(request->response, nullptr))
        return false;
    bool applied = false;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] {
            Map* answer = AsMap(Skarrow_Json_Deserialize(Skarrow_HttpResponse_get_Text(request->response, nullptr), nullptr));
            if (answer == nullptr)
                return;
            // Ticks are 100 nanoseconds, so ten million make a second. The division cuts toward
            // zero: -15000000 ticks give -1 second.
            const int64_t skew = Skarrow_OnlineServiceClient_ServerClockSkew(request, nullptr)._ticks / 10000000LL;
            Map* user = UserOf(self);
            if (user == nullptr)
            {
                user = NewMap();
                Set(self->primary, "user", reinterpret_cast<QorvObject*>(user));
            }
            Skarrow_EventRecord_t* event = Skarrow_EventRecord_FromAnswer(answer, skew, GetText(user, "serviceKey"), nullptr);
            self->currentEvent = event;
            SetLong(user, "eventStart", event->start);
            SetLong(user, "eventEnd", event->end);
            SetLong(user, "resultTime", event->resultTime);
            SetLong(user, "eventValue", event->value);
            if (event->isFinal)
            {
                SetBool(user, "closed", true);
                // The tier is stored only for a score of at least 1. Without this test, someone
                // who did not take part would be given a tier by TierForScore as well.
                const int32_t submitted = Skarrow_OnlineServiceClient_GetSubmittedScore(self, nullptr);
                if (submitted >= 1)
                    SetLong(user, "tier", Skarrow_EventRecord_TierForScore(event, submitted, nullptr));
            }
            Map* previous = GetMap(self->primary, "previousUser");
            const int32_t tier = GetInt(previous, "tier", -1);
            QorvString* key = GetText(previous, "serviceKey");
            // The previous result is shown only for the event directly before this one: value 12
            // needs a stored 11. Subtracting in 64 bits keeps the lowest 32-bit value from
            // overflowing, and the INT64_MIN fallback for a missing value cannot match any result.
            if (tier >= 0 && key != nullptr && GetLong(previous, "eventValue", INT64_MIN) == int64_t(event->value) - 1)
            {
                auto* result = qorv::codegen::New<Skarrow_PreviousEventResult_t>(QORV_CLASS("Skarrow.PreviousEventResult"));
                Skarrow_PreviousEventResult_ctor(result, tier, key, nullptr);
                self->previousResult = result;
            }
            else
                self->previousResult = nullptr;
            self->primaryDirty = true;
            FriendMapOps::ForEach(self->friendRecords, [&](QorvString* playerId, Skarrow_FriendRecord_t* record) {
                // Friends missing from the new ranking get null here, which also drops entries
                // that belonged to the event before.
                if (record != nullptr)
                    record->ranking = Skarrow_EventRecord_FindRanking(event, playerId, nullptr);
            });
            applied = true;
        },
        [&](QorvException*) { applied = false; });
    return applied;
}

extern "C" void Skarrow_OnlineServiceClient_RebuildContentIndex(Client* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_RebuildContentIndex);
    NullCheck(self);
    Map* entries = GetMap(self->content, "entries");
    // Filled completely before it replaces the old index. With no entries in the content the
    // result is an empty index, not null.
    auto* index = EntryMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.OfferEntry>"),
                                   entries != nullptr ? MapOps::Count(entries) : 0, nullptr);
    if (entries != nullptr)
        MapOps::ForEach(entries, [&](QorvString* key, QorvObject* value) {
            Map* entry = AsMap(value);
            const int32_t at = GetInt(entry, "index", -1);
            QorvString* text = GetText(entry, "text");
            // Index 0 is valid, so -1 marks a missing one. Such entries and those without text
            // stay out of the index, and GetPlayerEntry finds nothing for them.
            if (at < 0 || IsEmpty(text))
                return;
            auto* offer = qorv::codegen::New<Skarrow_OfferEntry_t>(QORV_CLASS("Skarrow.OfferEntry"));
            Skarrow_OfferEntry_ctor(offer, text, at, nullptr);
            EntryMapOps::Set(index, key, offer);
        });
    self->contentIndex = index;
}

// Finds the entry for a friend by social id, from one of two sources. If the current event is
// final and the friend has a record, the tier reached decides, and the content index is not
// consulted even when the tier gives nothing. In all other cases the content index is looked up by
// player id.
extern "C" Skarrow_OfferEntry_t* Skarrow_OnlineServiceClient_GetPlayerEntry(Client* self, QorvString* socialId,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_GetPlayerEntry);
    NullCheck(self);
    QorvString* playerId = socialId == nullptr ? nullptr : GetText(AsMap(Get(self->friendsStore, Utf8Of(socialId).c_str())), "playerId");
    if (playerId == nullptr)
        return nullptr;
    Skarrow_EventRecord_t* event = self->currentEvent;
    Skarrow_FriendRecord_t* record = RecordOf(self, playerId);
    if (event != nullptr && event->isFinal && record != nullptr)
    {
        const int32_t tier = Skarrow_EventRecord_TierForRanking(event, record->ranking, nullptr);
        const int32_t count = qorv::codegen::ArrayLength(self->tierRecords);
        // The tier entries are shared between calls. All of them carry the same key text, so
        // comparing the first one is enough to notice that they were built for another event.
        const bool stale = count == 0 || !SameText(qorv::codegen::ArrayElement<Skarrow_OfferEntry_t*>(self->tierRecords, 0)->text,
                                                   event->keyText);
        // A tier outside the array also leads to a rebuild, in case the event now has more tiers
        // than the entries were built for.
        if (tier < 0 || tier >= count || stale)
        {
            const int32_t tiers = Skarrow_EventRecord_get_TierCount(event, nullptr);
            QorvArray* rebuilt = qorv::codegen::NewArray(QORV_CLASS("Skarrow.OfferEntry"), tiers);
            for (int32_t i = 0; i < tiers; ++i)
            {
                auto* offer = qorv::codegen::New<Skarrow_OfferEntry_t>(QORV_CLASS("Skarrow.OfferEntry"));
                Skarrow_OfferEntry_ctor(offer, event->keyText, i, nullptr);
                qorv::codegen::ArrayElement<Skarrow_OfferEntry_t*>(rebuilt, i) = offer;
            }
            self->tierRecords = rebuilt;
        }
        // Still needed after the rebuild: an unranked friend in an event of three tiers has tier
        // 3, past the last index 2, and gets null. An event without tiers ends here too, since
        // tier 0 is not below a length of 0.
        if (tier >= 0 && tier < qorv::codegen::ArrayLength(self->tierRecords))
            return qorv::codegen::ArrayElement<Skarrow_OfferEntry_t*>(self->tierRecords, tier);
        return nullptr;
    }
    Skarrow_OfferEntry_t* entry = nullptr;
    if (self->contentIndex != nullptr && EntryMapOps::TryGetValue(self->contentIndex, playerId, &entry))
        return entry;
    return nullptr;
}
