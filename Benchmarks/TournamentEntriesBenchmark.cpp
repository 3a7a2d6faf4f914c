// Building the tournament screen's entry list for 5 tiers of 1,000 participants each, the player
// with a score in the third tier, through the game's builder (Skarrow.TournamentEntryBuilder.
// BuildScreenEntries, Managed/Skarrow/Screens/Events/TournamentEntries.decl: the held service's
// tournament, a lazy walk of its position list per tier with a directory look-up per position,
// one row object per entry into the kept managed list) against the same algorithm as plain C++
// over plain records (the position list as a vector of keys and scores, the directory as a hash
// map from key to participant, the rows as values in a kept vector), in the same run. Compare
// medians of interleaved repetitions: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
// Tier indexes are zero-based throughout, 0 being the highest, while the rows store the index plus
// one. kTierLimit = 4 is therefore the index of the last of the five tiers, and all five get a
// header.
constexpr int kTiers = 5;
constexpr int kPerTier = 1000;
constexpr int kTierLimit = 4;
// Tier t holds the scores (kTiers - 1 - t) * kSpan + 1 .. (kTiers - t) * kSpan.
constexpr int kSpan = 10000;
// The player's score: in the third tier, between two participants.
constexpr int kPlayerScore = 2 * kSpan + 5005;

// Strictly descending in i and from tier to tier, which the setup relies on. Tier 2 runs from
// 30000 down to 30000 - 999 * 9 = 21009, above its lower bound of 20001. With steps of 9, up to
// 1112 participants fit in a tier before scores spill into the next one.
int ScoreOf(int tier, int i)
{
    return (kTiers - tier) * kSpan - i * 9;
}

std::string KeyOf(int tier, int i)
{
    return "user-" + std::to_string(tier) + "-" + std::to_string(i);
}

using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_TournamentEntry_t*>;

// The static is not scanned by the collector: a pinned handle keeps the list alive.
Entries* s_List = nullptr;

QorvClass* GameClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
    if (klass == nullptr)
        FailGameBenchmark(name);
    return klass;
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Copies the values into a new managed int32 array of the same length; an empty vector gives an
// array of length 0.
QorvArray* Ints(const std::vector<int32_t>& values)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        qorv::codegen::ArrayElement<int32_t>(array, int32_t(i)) = values[i];
    return array;
}

void BM_TournamentEntryBuilder(benchmark::State& state)
{
    for (auto _ : state)
    {
        Skarrow_TournamentEntryBuilder_BuildScreenEntries(s_List, 0, kTierLimit, nullptr);
        benchmark::DoNotOptimize(s_List->_size);
    }
    // One item is one complete list build, so the reported rate is builds per second, not rows per
    // second.
    state.SetItemsProcessed(state.iterations());
}

// --- The same algorithm over plain records ----------------------------------------------------------

struct PlainUser
{
    std::string key;
    std::string name;
};

struct PlainParticipant
{
    PlainUser* user;
    int score;
};

struct PlainPosition
{
    std::string key;
    int score;
};

struct PlainPlayerInfo
{
    int score = 0;
    int valid = 1;
};

// One row of the plain list. Build gives kind 0 to a tier header, 1 between tiers and at the very
// end, 2 to participants and the player, 3 to a tier with nobody to show, and 7 to the row
// AddSocial puts after the player. Fields a kind doesn't use keep these defaults, and the check in
// StartGame compares several of them with the managed rows.
struct PlainEntry
{
    int kind = 0;
    int tier = -1;
    int value = -1;
    // Not owned. Points to a PlainPlayerInfo when isPlayer is set and to a PlainParticipant
    // otherwise, so check isPlayer before casting.
    const void* participant = nullptr;
    bool shaded = false;
    bool isPlayer = false;
    bool showBonus = false;
};

struct PlainTournament
{
    // Must be sorted by descending score, since PlainWalk stops at the first score below its tier.
    std::vector<PlainPosition> positions;
    std::vector<int> upper;
    // Raw pointers into participants. They survive growth of that vector because each record is a
    // separate heap object held by a unique_ptr.
    std::unordered_map<std::string, PlainParticipant*> directory;
    std::vector<std::unique_ptr<PlainUser>> users;
    std::vector<std::unique_ptr<PlainParticipant>> participants;

    int TierCount() const { return int(upper.size()); }
    // One above the next tier's upper bound: with bounds 50000, 40000, 30000, 20000, 10000, tier 2
    // starts at 20001. The last tier reaches down to 0, and an index out of range also gives 0.
    int LowerBound(int tier) const { return tier < 0 || tier >= TierCount() - 1 ? 0 : upper[tier + 1] + 1; }
    // Takes the first tier, from the top, whose lower bound the score reaches: 25005 fails 40001
    // and 30001 and passes 20001, giving tier 2. The final return is for negative scores, or for
    // no tiers at all, where it gives 0.
    int TierForScore(int score) const
    {
        for (int t = 0; t < TierCount(); ++t)
            if (score >= LowerBound(t))
                return t;
        return TierCount() > 0 ? TierCount() - 1 : 0;
    }
    PlainParticipant* Find(const std::string& key) const
    {
        auto found = directory.find(key);
        return found != directory.end() ? found->second : nullptr;
    }
};

// The lazy walk of one tier over the position list.
struct PlainWalk
{
    const PlainTournament* tournament;
    int tier;
    int upper;
    int lower;
    size_t index = 0;
    PlainParticipant* current = nullptr;

    // Keeps a pointer to the tournament, which must outlive the walk. The tier index must be
    // valid, as upper is read without a range check.
    PlainWalk(const PlainTournament& t, int tierIndex)
        : tournament(&t), tier(tierIndex), upper(t.upper[tierIndex]), lower(t.LowerBound(tierIndex))
    {
    }
    // Advances to the next position of this tier that the directory knows, leaving it in current;
    // current is null once the walk has ended. Each walk starts at index 0, so a lower tier first
    // passes over every position above it.
    bool MoveNext()
    {
        current = nullptr;
        while (index < tournament->positions.size())
        {
            const PlainPosition& entry = tournament->positions[index++];
            // Tier 0 has no effective upper limit: a score above its bound still belongs to it.
            if (entry.score > upper && tier != 0)
                continue;
            if (entry.score < lower)
                return false;
            if (PlainParticipant* found = tournament->Find(entry.key))
            {
                current = found;
                return true;
            }
        }
        return false;
    }
};

struct PlainBuilder
{
    PlainTournament tournament;
    std::string playerKey = "me";
    bool sessionOpen = false;
    bool restricted = false;
    std::vector<PlainEntry> entries;
    std::vector<std::unique_ptr<PlainPlayerInfo>> infos;

    // A player missing from the directory counts as 0, which Build treats as having no score.
    int PlayerScore() const
    {
        const PlainParticipant* own = tournament.Find(playerKey);
        return own != nullptr ? own->score : 0;
    }
    void Append(int kind, int tier = -1, int value = -1)
    {
        // The reference is only good until the next emplace_back, which may move the rows.
        PlainEntry& e = entries.emplace_back();
        e.kind = kind;
        e.tier = tier;
        e.value = value;
    }
    void AppendParticipant(const void* participant, bool shaded, int tier, bool isPlayer)
    {
        PlainEntry& e = entries.emplace_back();
        e.kind = 2;
        e.participant = participant;
        e.shaded = shaded;
        e.tier = tier;
        e.isPlayer = isPlayer;
    }
    // Adds its row at most once per build: the caller's flag is set here and passed to each later
    // call.
    void AddSocial(bool& added)
    {
        if (added || sessionOpen || restricted)
            return;
        entries.emplace_back().kind = 7;
        entries.back().showBonus = true;
        added = true;
    }
    void Build(int limit)
    {
        // Clearing keeps the vector's capacity, so repeated builds of the same size reuse the row
        // storage. The old rows go before infos is cleared, as the player's row points into it.
        entries.clear();
        const int playerScore = PlayerScore();
        const bool hasScore = playerScore >= 1;
        const int myTier = hasScore ? tournament.TierForScore(playerScore) : limit;
        const PlainParticipant* own = tournament.Find(playerKey);
        infos.clear();
        PlainPlayerInfo* me = infos.emplace_back(std::make_unique<PlainPlayerInfo>()).get();
        me->score = hasScore ? playerScore : 0;
        bool pending = hasScore;
        bool socialAdded = false;
        int row = 0;
        for (int i = 0; i < tournament.TierCount(); ++i)
        {
            PlainWalk walk(tournament, i);
            bool empty = !walk.MoveNext();
            // The player's own position is not listed from the walk, so step past it; empty then
            // means that nobody else is in the tier.
            if (!empty && walk.current == own)
                empty = !walk.MoveNext();
            // An empty tier at or past the limit is left out altogether when the player is placed
            // in a tier above the limit.
            if (i >= limit && empty && hasScore && myTier < limit)
                continue;
            const bool header = i <= limit;
            if (header)
            {
                if (i > 0 || socialAdded)
                    Append(1);
                Append(0, i + 1, tournament.LowerBound(i));
                // Shading alternates from each header, so the first row below it is shaded.
                row = 0;
            }
            if (empty)
            {
                if (i == myTier && pending)
                {
                    AppendParticipant(me, true, myTier + 1, true);
                    AddSocial(socialAdded);
                    pending = false;
                }
                else if (header && (i < limit || hasScore))
                {
                    Append(3, i + 1);
                }
                continue;
            }
            do
            {
                PlainParticipant* p = walk.current;
                // In a do-while, continue jumps to the condition, so the walk still advances past
                // the player.
                if (p == own)
                    continue;
                // The player goes above the first participant with an equal or lower score. Here
                // ScoreOf(2, 555) = 30000 - 4995 = 25005 ties with the player, who takes row 555,
                // unshaded, and pushes that participant to row 556, shaded.
                if (i == myTier && pending && me->score >= p->score)
                {
                    AppendParticipant(me, row % 2 == 0, i + 1, true);
                    AddSocial(socialAdded);
                    ++row;
                    pending = false;
                }
                AppendParticipant(p, row % 2 == 0, i + 1, false);
                ++row;
            } while (walk.MoveNext());
            // Everyone else in the player's tier scored higher, so the player closes the tier.
            if (i == myTier && pending)
            {
                AppendParticipant(me, row % 2 == 0, myTier + 1, true);
                AddSocial(socialAdded);
                pending = false;
            }
        }
        // Without a score no tier has placed the player, so the row comes after all tiers and
        // carries the tier number limit + 1.
        if (!hasScore)
        {
            AppendParticipant(me, row % 2 == 0, limit + 1, true);
            AddSocial(socialAdded);
        }
        Append(1);
    }
};

PlainBuilder* s_Plain = nullptr;

void BM_PlainEntryBuilder(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_Plain->Build(kTierLimit);
        benchmark::DoNotOptimize(s_Plain->entries.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The same participants, in the same order, on both sides.
void StartGame()
{
    StartGameBenchmarkEngine("TournamentEntriesBenchmark");
    std::vector<int32_t> first, second;
    for (int t = 0; t < kTiers; ++t)
    {
        first.push_back(kPerTier);
        second.push_back((kTiers - t) * kSpan);
    }
    auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
    Skarrow_Tournament_ctor(tournament, Text("bench"), 7, nullptr);
    Skarrow_Tournament_SetTierBounds(tournament, Ints(first), Ints(second), nullptr);
    s_Plain = new PlainBuilder;
    s_Plain->tournament.upper = second;
    // Adds one participant to both sides with the same key, name and score. The order inside
    // matters: the participant record takes the user just pushed, and the directory takes the
    // participant just pushed. Keys must be unique, or the directory would keep only the last one
    // while positions held both.
    auto add = [&](const std::string& key, int score) {
        auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
        Skarrow_TournamentUser_ctor(user, Text(key), Text(key), nullptr);
        Skarrow_Tournament_AddParticipant(tournament, user, score, nullptr);
        PlainTournament& plain = s_Plain->tournament;
        plain.users.push_back(std::make_unique<PlainUser>(PlainUser{key, key}));
        plain.participants.push_back(std::make_unique<PlainParticipant>(PlainParticipant{plain.users.back().get(), score}));
        plain.directory[key] = plain.participants.back().get();
        plain.positions.push_back(PlainPosition{key, score});
    };
    // Highest first, so that both position lists are in the same order.
    bool playerAdded = false;
    for (int t = 0; t < kTiers; ++t)
        for (int i = 0; i < kPerTier; ++i)
        {
            // True first at tier 2, i = 556, with score 24996, so the player is added right after
            // the participant with the equal score 25005.
            if (!playerAdded && ScoreOf(t, i) < kPlayerScore)
            {
                add("me", kPlayerScore);
                playerAdded = true;
            }
            add(KeyOf(t, i), ScoreOf(t, i));
        }
    auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
    // The same key as PlainBuilder::playerKey, so both sides look for the same player.
    Skarrow_TournamentService_ctor(service, Text("me"), nullptr, nullptr);
    Skarrow_TournamentService_set_CurrentTournament(service, tournament, nullptr);
    // The builder call below is given only the list and numbers, so the holder must have the
    // service, with its tournament set, before that call.
    Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
    s_List = EntryOps::New(qorv::codegen::ClassFromName(
        "System.Collections.Generic.List`1[[Skarrow.TournamentEntry, Skarrow]], mscorlib"));
    qorv::gc::GCHandle::New(&s_List->object, true);

    // Builds once on each side and compares before anything is timed. The plain list has 5012
    // rows: 5 headers, 5000 participants, the player, the row after the player, 4 separators
    // between tiers and 1 at the end.
    Skarrow_TournamentEntryBuilder_BuildScreenEntries(s_List, 0, kTierLimit, nullptr);
    s_Plain->Build(kTierLimit);
    if (EntryOps::Count(s_List) != int32_t(s_Plain->entries.size()))
        FailGameBenchmark("The two builders disagree on the number of rows.");
    for (int32_t i = 0; i < EntryOps::Count(s_List); ++i)
    {
        Skarrow_TournamentEntry_t* e = EntryOps::Get(s_List, i);
        const PlainEntry& p = s_Plain->entries[size_t(i)];
        // Participant pointers lead to separate objects on each side, so rows are matched by their
        // plain values.
        if (e->Kind != p.kind || e->Tier != p.tier || e->Value != p.value || e->Shaded != p.shaded ||
            e->IsPlayer != p.isPlayer)
            FailGameBenchmark("The two builders disagree on a row.");
    }
}
} // namespace

BENCHMARK(BM_TournamentEntryBuilder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEntryBuilder)->Unit(benchmark::kMicrosecond);

// s_List and s_Plain are null until StartGame has run, and both benchmarks dereference them.
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
