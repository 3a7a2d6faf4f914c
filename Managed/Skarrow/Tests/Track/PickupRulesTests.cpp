// The track's pickup rules (Managed/Skarrow/Track/PickupRules.h): the manager's spawning pass and
// cooldowns, the pickers' choice and precedence, the spawn points' checks and events, the run
// controller's availability switches and collect effects, and the coin magnet.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>
#include "Managed/Skarrow/Track/PickupRules.h"

namespace
{
using namespace pickuprules;

// Both masks are 1, which fits a point whose difficulty and height are 1, the values plain test
// points match. Any test that needs a mismatch changes the mask or the point itself. Availability
// keeps the struct's default, under which the pickup can spawn.
PickupData Data(uint32_t type, float weight, float cooldown = 400.0f, int32_t reset = 0)
{
    PickupData data;
    data.type = type;
    data.weight = weight;
    data.difficultyMask = 1;
    data.heightMask = 1;
    data.cooldownDistance = cooldown;
    data.cooldownReset = reset;
    return data;
}

// An attempt probability of 1 combined with the fixture's default roll of 0 makes every attempt
// succeed, so a test that leaves both alone gets a predictable spawn.
PickerSettings Picker(PickerType type, int32_t order, float probability = 1.0f,
                      Availability availability = Availability::Enabled)
{
    PickerSettings settings;
    settings.type = type;
    settings.order = order;
    settings.attemptProbability = probability;
    settings.availability = availability;
    return settings;
}

// A world Z this many track units from the start (past the 360 start distance for 400 and more).
float TrackZ(float track)
{
    // Spawn point positions and the character's Z are world values, while cooldowns, minimum
    // distances and the start distance are given in track units. Tests convert here so that both
    // sides can be written in track units.
    return track * kTrackScale;
}

// A manager with scripted rolls (0 once they run out) and its relayed events and errors.
struct Fixture
{
    // The manager's callbacks capture this fixture's address. Construct the fixture in place and
    // keep it there: a moved fixture would own a manager that still writes to the old object.
    std::unique_ptr<PickupManager> manager;
    // Rolls are consumed from the front in the order the manager asks: first the attempt roll,
    // then the roll for the weighted choice.
    std::deque<float> rolls;
    std::vector<PickupEvent> events;
    std::vector<std::string> errors;
    RunView run;

    Fixture(std::vector<PickupData> pickups, std::vector<PickerSettings> pickers)
        : manager(std::make_unique<PickupManager>(std::move(pickups), std::move(pickers)))
    {
        // Falling back to 0 when the queue is empty lets any probability above 0 attempt and makes
        // the weighted choice take its first candidate. A probability of 0 still fails, because
        // the probability must be greater than the roll.
        manager->random = [this] {
            if (rolls.empty())
                return 0.0f;
            const float value = rolls.front();
            rolls.pop_front();
            return value;
        };
        manager->onEvent = [this](const PickupEvent& e) { events.push_back(e); };
        manager->logError = [this](const std::string& text) { errors.push_back(text); };
    }

    // Keeps the order in which the events were raised, so comparing the result with a vector
    // checks sequence and count as well as kinds.
    std::vector<PointEvent> EventsOf(int32_t pointId) const
    {
        std::vector<PointEvent> out;
        for (const PickupEvent& e : events)
            if (e.pointId == pointId)
                out.push_back(e.event);
        return out;
    }
};

// ---- Manager ---------------------------------------------------------------------------------------

TEST(PickupManagerPass, RunsOnEverySixtiethCallOrAtOnceWhenForced)
{
    Fixture f({Data(Key, 1.0f)}, {Picker(PickerType::Standard, 0)});
    // 500 track units clears both the 360 start distance and the 112.5 needed ahead of a character
    // standing at the start, so only the pass timing decides when this point spawns.
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    for (int i = 0; i < 59; ++i)
        EXPECT_FALSE(f.manager->UpdateSpawning(false, f.run)) << i;
    EXPECT_EQ(point.state(), PointState::Ready);
    EXPECT_TRUE(f.manager->UpdateSpawning(false, f.run));
    EXPECT_EQ(point.state(), PointState::Spawned);
    // The pass sets the counter back to 0 as it runs, so the next unforced pass is again a full
    // sixty calls away.
    EXPECT_EQ(f.manager->frameCounter(), 0);

    // A forced pass runs now and restarts the count.
    for (int i = 0; i < 30; ++i)
        f.manager->UpdateSpawning(false, f.run);
    // Thirty calls have been counted by now. If the forced pass did not clear them, the loop below
    // would see a pass on its 30th call instead of 59 refusals.
    EXPECT_TRUE(f.manager->UpdateSpawning(true, f.run));
    for (int i = 0; i < 59; ++i)
        EXPECT_FALSE(f.manager->UpdateSpawning(false, f.run)) << i;
    EXPECT_TRUE(f.manager->UpdateSpawning(false, f.run));
}

TEST(PickupManagerPass, EligiblePointWithoutSpawnIsPassedUntilReset)
{
    // Probability 0: the picker never attempts a picked point.
    Fixture f({Data(Key, 1.0f)}, {Picker(PickerType::Standard, 0, 0.0f)});
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    // The point was eligible and was evaluated, so it leaves Ready even though nothing spawned.
    // This stops a point from getting a fresh roll on each later pass.
    EXPECT_EQ(point.state(), PointState::Passed);
    f.manager->SetPickerAvailability(PickerType::Standard, Availability::Enabled);
    // The returned pointer reaches the settings the picker really uses: the spawn at the end of
    // this test depends on this write.
    f.manager->GetPickerSettings(PickerType::Standard)->attemptProbability = 1.0f;
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(point.state(), PointState::Passed) << "not evaluated again";
    // Resetting puts the point back to Ready, the state a pass evaluates. Without this step the
    // raised probability would have no effect on it.
    f.manager->ResetPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(point.state(), PointState::Spawned);
}

TEST(PickupManagerPoints, RegisteredOnceAndSortedByZ)
{
    Fixture f({}, {});
    // The Z order differs from both the id order and the registration order, so the expected ids
    // 2, 3, 1 can only come from sorting by Z.
    SpawnPoint far(1, 300.0f), near(2, 100.0f), mid(3, 200.0f);
    f.manager->RegisterSpawnPoint(far);
    f.manager->RegisterSpawnPoint(near);
    // The repeated registration must add neither a second list entry nor a second Registered
    // event; the size and event checks below cover both.
    f.manager->RegisterSpawnPoint(far);
    f.manager->RegisterSpawnPoint(mid);
    ASSERT_EQ(f.manager->spawnPoints().size(), 3u);
    EXPECT_EQ(f.manager->spawnPoints()[0]->id(), 2);
    EXPECT_EQ(f.manager->spawnPoints()[1]->id(), 3);
    EXPECT_EQ(f.manager->spawnPoints()[2]->id(), 1);
    EXPECT_EQ(f.EventsOf(1), (std::vector<PointEvent>{PointEvent::Registered}));
}

TEST(PickupManagerCooldowns, ZeroWritesNoRecordAndResetOccasionsFollowTheModes)
{
    // Only the key has a weight above 0, so the automatic pass must choose it. The magnet and the
    // jetpack, at weight 0, are placed by direct Spawn calls further down.
    Fixture f({Data(Key, 1.0f, 0.0f), Data(CoinMagnet, 0.0f, 400.0f, 0), Data(Jetpack, 0.0f, 400.0f, 1)},
              {Picker(PickerType::Standard, 0)});
    SpawnPoint a(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(a);
    f.manager->UpdateSpawning(true, f.run);
    ASSERT_EQ(a.state(), PointState::Spawned);
    EXPECT_EQ(f.manager->lastSpawnZByPickup().count(Key), 0u) << "cooldown 0 writes no record";

    // Records of both reset modes at the same Z.
    PickupData magnet = *f.manager->GetPickupData(CoinMagnet);
    PickupData jet = *f.manager->GetPickupData(Jetpack);
    SpawnPoint b(2, TrackZ(600)), c(3, TrackZ(700));
    f.manager->RegisterSpawnPoint(b);
    f.manager->RegisterSpawnPoint(c);
    PickerSettings standard = *f.manager->GetPickerSettings(PickerType::Standard);
    // Calling Spawn directly skips the picker's choice, which would reject weight 0, and still
    // writes the cooldown record this test needs.
    ASSERT_TRUE(f.manager->Spawn(b, *f.manager->GetPickupData(CoinMagnet), standard, f.run));
    ASSERT_TRUE(f.manager->Spawn(c, *f.manager->GetPickupData(Jetpack), standard, f.run));
    // The probe lies 200 units past the magnet and 100 past the jetpack, both inside the cooldown
    // of 400. Any later true result must therefore come from a reset and not from distance.
    SpawnPoint probe(4, TrackZ(800));
    EXPECT_FALSE(f.manager->CooldownPassed(magnet, probe));
    EXPECT_FALSE(f.manager->CooldownPassed(jet, probe));

    // Occasions 0 and 3 free neither mode. The occasion number is not simply compared with the
    // mode, since occasion 0 leaves the mode 0 record in place.
    for (int32_t occasion : {0, 3})
    {
        f.manager->ResetCooldowns(occasion);
        EXPECT_FALSE(f.manager->CooldownPassed(magnet, probe)) << occasion;
        EXPECT_FALSE(f.manager->CooldownPassed(jet, probe)) << occasion;
    }
    f.manager->ResetCooldowns(2);
    EXPECT_TRUE(f.manager->CooldownPassed(magnet, probe)) << "mode 0 freed by occasion 2";
    EXPECT_FALSE(f.manager->CooldownPassed(jet, probe));
    // Occasion 1 frees mode 1. The magnet is not checked again here because occasion 2 has already
    // removed its record.
    f.manager->ResetCooldowns(1);
    EXPECT_TRUE(f.manager->CooldownPassed(jet, probe));
}

TEST(PickupManagerCooldowns, CooldownIsStrictlyMoreThanItsDistance)
{
    Fixture f({Data(Key, 1.0f, 100.0f)}, {Picker(PickerType::Standard, 0)});
    SpawnPoint first(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(first);
    f.manager->UpdateSpawning(true, f.run);
    const PickupData& key = *f.manager->GetPickupData(Key);
    // 600 - 500 equals the cooldown of 100 and is still refused; 601 gives 101 and passes. The
    // points used for the check are temporaries that were never registered.
    EXPECT_FALSE(f.manager->CooldownPassed(key, SpawnPoint(2, TrackZ(600))));
    EXPECT_TRUE(f.manager->CooldownPassed(key, SpawnPoint(3, TrackZ(601))));
}

TEST(PickupManagerJetpack, BuilderKeepsTheLargerEndAndOnlyItsOwnPointWithdrawsIt)
{
    // The cooldown of 0 lets two jetpacks spawn only 20 units apart in the same pass, which is
    // needed to get two competing offers.
    Fixture f({Data(Jetpack, 1.0f, 0.0f)}, {Picker(PickerType::Standard, 0)});
    f.manager->jetpackFlightLength = 1000.0f;
    SpawnPoint a(1, TrackZ(500)), b(2, TrackZ(520));
    // Offers are kept per section, so the two points compete only because they share section 7.
    a.section = b.section = 7;
    f.manager->RegisterSpawnPoint(a);
    f.manager->RegisterSpawnPoint(b);
    f.manager->UpdateSpawning(true, f.run);
    ASSERT_EQ(a.state(), PointState::Spawned);
    ASSERT_EQ(b.state(), PointState::Spawned);
    EXPECT_EQ(f.manager->offer(7).pointId, 2);
    // The flight length is added in world units to the point's Z. Point 2 starts 20 track units
    // later, so its end is the larger one and replaces the offer of point 1.
    EXPECT_FLOAT_EQ(f.manager->offer(7).value, TrackZ(520) + 1000.0f);
    f.manager->Collect(a);
    EXPECT_EQ(f.manager->offer(7).pointId, 2) << "the other point's despawn keeps the offer";
    f.manager->Collect(b);
    // A pointId of -1 means the section has no offer. The earlier offer of point 1 is not
    // restored, because only the best one is kept.
    EXPECT_EQ(f.manager->offer(7).pointId, -1);
}

TEST(PickupManagerJetpack, NoJetpackInsideALinkedRangeOverItsBuilder)
{
    // No picker is needed, as CanSpawnAt is asked directly and no pass runs.
    Fixture f({Data(Jetpack, 1.0f)}, {});
    f.manager->jetpackBlockedRanges[3] = {{4000, 5000}};
    // A section made at run time has a negative instance id.
    f.manager->jetpackBlockedRanges[-6] = {{4000, 5000}};
    const PickupData& jetpack = *f.manager->GetPickupData(Jetpack);
    PickupData key = Data(Key, 1.0f);
    struct Case
    {
        float z;
        int32_t section;
        bool allowed;
    };
    // The range includes its start and excludes its end: 4000 is blocked and 5000 is allowed.
    // Section -1 is allowed because no range is stored for it, while -6 is blocked, so a negative
    // id must not be read as having no section.
    const Case cases[] = {{3999.9f, 3, true}, {4000.0f, 3, false}, {4999.9f, 3, false}, {5000.0f, 3, true},
                          {4500.0f, 4, true}, {4500.0f, -1, true}, {4500.0f, -6, false}};
    for (const Case& c : cases)
    {
        SpawnPoint point(1, c.z);
        point.section = c.section;
        EXPECT_EQ(f.manager->CanSpawnAt(jetpack, point), c.allowed) << c.z << " " << c.section;
        // The key is allowed at each of these positions, which shows that the ranges hold back
        // jetpacks and not pickups in general.
        EXPECT_TRUE(f.manager->CanSpawnAt(key, point));
    }
}

TEST(PickupManagerJetpack, OfferBestRules)
{
    JetpackOffer offer;
    // Trace: 10 from point 1 is taken, 5 from point 2 is smaller and ignored, 50 from point 1 is
    // ignored because that point already holds the offer, -1 from point 2 cannot remove an offer
    // it does not hold, and 20 from point 2 beats 10 and takes over.
    OfferBest(offer, 10.0f, 1);
    OfferBest(offer, 5.0f, 2);
    EXPECT_EQ(offer.pointId, 1);
    OfferBest(offer, 50.0f, 1);
    EXPECT_FLOAT_EQ(offer.value, 10.0f) << "the same point changes nothing with a positive value";
    OfferBest(offer, -1.0f, 2);
    EXPECT_EQ(offer.pointId, 1);
    OfferBest(offer, 20.0f, 2);
    EXPECT_EQ(offer.pointId, 2);
}

TEST(PickupManagerNames, CounterNamesOfEveryKind)
{
    struct Case
    {
        uint32_t type;
        const char* collected;
        const char* spawned;
    };
    const Case cases[] = {
        {Key, "keys_collected", "keys_spawned"},
        {MysteryPowerup, "", "mystery_powerups_spawned"},
        {CharacterLetter, "char_letters_collected", "char_letters_spawned"},
        {Pogo, "pogo_collected", "pogo_spawned"},
        {3, "", ""},
        {4096, "", ""},
    };
    for (const Case& c : cases)
    {
        // Kinds without a counter must give an empty string and not null: EXPECT_STREQ treats null
        // and an empty string as different.
        EXPECT_STREQ(CollectedCounterName(c.type), c.collected) << c.type;
        EXPECT_STREQ(SpawnedCounterName(c.type), c.spawned) << c.type;
    }
    EXPECT_STREQ(TypeName(SuperMysteryBox), "SuperMysteryBox");
}

TEST(PickupManagerSettings, MissingPickerSettingsAreRefusedWithAnError)
{
    Fixture f({}, {Picker(PickerType::Standard, 0)});
    EXPECT_FALSE(f.manager->SetPickerAvailability(PickerType::Token, Availability::Enabled));
    EXPECT_FALSE(f.manager->AddPicker(PickerType::Token));
    // Each refused call reports once, so the two calls leave exactly two errors.
    EXPECT_EQ(f.errors.size(), 2u);
    EXPECT_FALSE(f.manager->HasPicker(PickerType::Token));
}

// ---- Pickers ---------------------------------------------------------------------------------------

TEST(Pickers, ProbabilityZeroSpawnsOnlyFixedPoints)
{
    Fixture f({Data(Key, 1.0f), Data(Pogo, 0.0f, 0.0f)}, {Picker(PickerType::Standard, 0, 0.0f)});
    // The third argument, 1, is what makes a point fixed. The fixed type alone does not, since a
    // point built from just an id and a Z also reports Pogo.
    SpawnPoint picked(1, TrackZ(500)), fixed(2, TrackZ(510), 1, Pogo);
    f.manager->RegisterSpawnPoint(picked);
    f.manager->RegisterSpawnPoint(fixed);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(picked.state(), PointState::Passed);
    // The fixed point spawns its own type although the probability is 0 and the pogo's weight is
    // 0: neither the attempt roll nor the weighted choice applies to it.
    EXPECT_EQ(fixed.state(), PointState::Spawned);
    ASSERT_NE(fixed.data(), nullptr);
    EXPECT_EQ(fixed.data()->type, static_cast<uint32_t>(Pogo));
}

TEST(Pickers, WeightedChoiceByRunningSums)
{
    PickupData first = Data(Key, 0.25f), second = Data(CoinMagnet, 0.75f);
    const std::vector<const PickupData*> candidates{&first, &second};
    struct Case
    {
        float roll;
        const PickupData* chosen;
    };
    // The running sums are 0.25 and 1.0, and the first sum not below the roll wins. A roll of
    // exactly 0.25 therefore still picks the first entry, 0.3 picks the second, and 1.0 stays
    // within the list.
    const Case cases[] = {{0.0f, &first}, {0.2f, &first}, {0.25f, &first}, {0.3f, &second}, {1.0f, &second}};
    for (const Case& c : cases)
        EXPECT_EQ(PickupManager::ChooseWeighted(candidates, c.roll), c.chosen) << c.roll;
    // With no candidates the result is null, so callers must check it before use.
    EXPECT_EQ(PickupManager::ChooseWeighted({}, 0.5f), nullptr);
}

TEST(Pickers, ChoiceSkipsZeroWeightUnavailableAndDisallowedKinds)
{
    PickupData disabled = Data(Jetpack, 1.0f);
    // Programmatic on its own does not count as available; something has to switch the pickup to
    // Enabled before it can be chosen.
    disabled.availability = Availability::Programmatic;
    PickerSettings standard = Picker(PickerType::Standard, 0);
    standard.allowedPickups = kAllPickups & ~static_cast<uint32_t>(ScoreMultiplier);
    // Each of the first three entries fails for a different reason: zero weight, availability, and
    // the picker's mask. Only the magnet is left.
    Fixture f({Data(Key, 0.0f), disabled, Data(ScoreMultiplier, 1.0f), Data(CoinMagnet, 0.1f)}, {standard});
    SpawnPoint point(1, TrackZ(500));
    // The roll 0.5 is below the probability 1.0, so the attempt goes ahead. The magnet then wins
    // on 0.99 with a weight of only 0.1, so the weights need not add up to 1.
    f.rolls = {0.5f, 0.99f};
    const PickupData* chosen = f.manager->ChooseData(standard, point, f.run);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->type, static_cast<uint32_t>(CoinMagnet));

    // A point outside the data's difficulty mask has no candidate.
    point.difficulty = 2;
    // The queue is replaced rather than extended, so a roll left unused by one call cannot shift
    // the meaning of the next call's rolls.
    f.rolls = {0.5f, 0.5f};
    EXPECT_EQ(f.manager->ChooseData(standard, point, f.run), nullptr);

    // The attempt roll: probability at most the roll never attempts.
    point.difficulty = 1;
    // This changes the local copy, not the manager's settings. It takes effect because ChooseData
    // works from the settings passed to it. The roll 0.5 equals the probability, so no attempt is
    // made.
    standard.attemptProbability = 0.5f;
    f.rolls = {0.5f, 0.0f};
    EXPECT_EQ(f.manager->ChooseData(standard, point, f.run), nullptr);
}

TEST(Pickers, PickerMinDistanceHoldsBackItsOwnPickedSpawns)
{
    PickerSettings standard = Picker(PickerType::Standard, 0);
    standard.minDistance = 50.0f;
    // The key's cooldown is 0, so the picker's minimum distance is the only spacing rule at work.
    Fixture f({Data(Key, 1.0f, 0.0f)}, {standard});
    SpawnPoint a(1, TrackZ(500)), b(2, TrackZ(540)), c(3, TrackZ(560));
    for (SpawnPoint* p : {&a, &b, &c})
        f.manager->RegisterSpawnPoint(*p);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(a.state(), PointState::Spawned);
    EXPECT_EQ(b.state(), PointState::Passed);
    // The distance is measured from the last spawn, not the last point: c is 20 units from b, but
    // b did not spawn, and c is 60 units from a, which is more than 50.
    EXPECT_EQ(c.state(), PointState::Spawned);
}

TEST(Pickers, ActiveDailyLetterPickerOfLowerOrderEndsThePass)
{
    struct Case
    {
        Availability letters;
        PointState standardPoint;
    };
    // With the letter enabled, its picker runs first and ends the pass, so the key point is marked
    // Passed without the standard picker seeing it. With the letter disabled, the pass goes on to
    // the standard picker.
    const Case cases[] = {{Availability::Enabled, PointState::Passed}, {Availability::Disabled, PointState::Spawned}};
    for (const Case& c : cases)
    {
        PickupData letter = Data(DailyLetter, 1.0f, 0.0f);
        letter.availability = c.letters;
        PickerSettings letters = Picker(PickerType::DailyLetter, 0);
        letters.allowedPickups = DailyLetter;
        PickerSettings standard = Picker(PickerType::Standard, 5);
        standard.allowedPickups = Key;
        // The standard picker comes first in the list; order decides.
        Fixture f({letter, Data(Key, 1.0f, 0.0f)}, {standard, letters});
        // The letter point's data only fits a height the key does not.
        SpawnPoint letterPoint(1, TrackZ(500)), keyPoint(2, TrackZ(600));
        // Height mask 2 fits only the letter point, and the key's mask 1 fits only the key point.
        // Neither picker can take the other's point, so the key point's state shows whether the
        // standard picker ran.
        f.manager->GetPickupData(DailyLetter)->heightMask = 2;
        letterPoint.height = 2;
        f.manager->RegisterSpawnPoint(letterPoint);
        f.manager->RegisterSpawnPoint(keyPoint);
        f.manager->UpdateSpawning(true, f.run);
        EXPECT_EQ(keyPoint.state(), c.standardPoint) << static_cast<int>(c.letters);
        if (c.letters == Availability::Enabled)
        {
            EXPECT_EQ(letterPoint.state(), PointState::Spawned);
        }
    }
}

TEST(Pickers, ExclusivePickerAlwaysEndsThePass)
{
    PickerSettings exclusive = Picker(PickerType::Exclusive, 0);
    // No token data exists here, so this picker can choose nothing, and the pass still ends after
    // it. The daily letter picker differs: it lets the pass go on when its pickup is disabled.
    exclusive.allowedPickups = Token;
    PickerSettings standard = Picker(PickerType::Standard, 1);
    Fixture f({Data(Key, 1.0f, 0.0f)}, {exclusive, standard});
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(point.state(), PointState::Passed) << "the standard picker did not run";
}

TEST(Pickers, LowQualityModeMarksEveryEligiblePointPassed)
{
    Fixture f({Data(Key, 1.0f), Data(Pogo, 0.0f)}, {Picker(PickerType::Standard, 0)});
    f.run.lowQuality = true;
    SpawnPoint picked(1, TrackZ(500)), fixed(2, TrackZ(510), 1, Pogo), near(3, TrackZ(50));
    for (SpawnPoint* p : {&picked, &fixed, &near})
        f.manager->RegisterSpawnPoint(*p);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_EQ(picked.state(), PointState::Passed);
    // Low quality also suppresses the fixed point, which would otherwise spawn regardless of the
    // attempt probability.
    EXPECT_EQ(fixed.state(), PointState::Passed);
    EXPECT_EQ(near.state(), PointState::Ready) << "too near: not eligible";
}

// ---- Spawn points ----------------------------------------------------------------------------------

TEST(PickupSpawnPointChecks, AheadDistanceStartDistanceAndJetpackEnd)
{
    RunView run;
    run.characterZ = TrackZ(1000);
    struct Case
    {
        float z;
        bool jetpack;
        int32_t jetpackEnd;
        bool ignoreRide;
        bool canSpawn;
    };
    // In the jetpack rows the point is 200 units ahead, so the ahead distance is met and only the
    // ride check can refuse it. The end is stored as an integer, so the row beyond it adds a whole
    // world unit.
    const Case cases[] = {
        {TrackZ(1112.5f), false, 0, false, true},  // exactly far enough
        {TrackZ(1112.0f), false, 0, false, false}, // not far enough
        {TrackZ(1000.0f), false, 0, false, false}, // the character's own z
        {TrackZ(900.0f), false, 0, false, false},  // behind
        {TrackZ(1200.0f), true, static_cast<int32_t>(TrackZ(1200.0f)), false, false}, // at the jetpack's end
        {TrackZ(1200.0f) + 1.0f, true, static_cast<int32_t>(TrackZ(1200.0f)), false, true}, // beyond
        {TrackZ(1200.0f), true, static_cast<int32_t>(TrackZ(1200.0f)), true, true}, // ride check ignored
    };
    for (const Case& c : cases)
    {
        SpawnPoint point(1, c.z);
        point.ignoreRideCheck = c.ignoreRide;
        // The same run view serves all cases, so both jetpack fields are set for each one;
        // otherwise values from the previous row would carry over.
        run.jetpackActive = c.jetpack;
        run.jetpackEndZ = c.jetpackEnd;
        EXPECT_EQ(point.CanSpawn(run, 360.0f), c.canSpawn) << c.z << " " << c.jetpack;
    }
    RunView start;
    EXPECT_FALSE(SpawnPoint(1, TrackZ(359)).CanSpawn(start, 360.0f)) << "nearer the start than 360";
    EXPECT_TRUE(SpawnPoint(1, TrackZ(360)).CanSpawn(start, 360.0f));
    // A start distance of 0 is not read as having no limit: it refuses even a point at 400 that
    // would pass with 360.
    EXPECT_FALSE(SpawnPoint(1, TrackZ(400)).CanSpawn(start, 0.0f)) << "start distance 0 stops spawns";
}

TEST(PickupSpawnPointChecks, FixedPointsAlwaysIgnoreDistanceChecksAfterReset)
{
    // Z 10 is far too near for an ordinary point, so the later CanSpawn can succeed only because
    // the distance checks are ignored.
    SpawnPoint fixed(1, 10.0f, 1, Pogo);
    EXPECT_TRUE(fixed.ignoreDistanceChecks());
    fixed.SetDefaultIgnoreDistanceChecks(false);
    // ResetState would normally restore the default set just above, here false, but for a fixed
    // point it sets the flag to true again.
    fixed.ResetState();
    EXPECT_TRUE(fixed.ignoreDistanceChecks());
    EXPECT_TRUE(fixed.CanSpawn(RunView{}, 360.0f));
    EXPECT_EQ(SpawnPoint(2, 10.0f).fixedType(), static_cast<uint32_t>(Pogo));
}

TEST(PickupSpawnPointEvents, CollectRaisesCollectedThenDespawnedOnce)
{
    Fixture f({Data(Key, 1.0f)}, {Picker(PickerType::Standard, 0)});
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    // Drops the Registered and Spawned events, so the checks below, including the index 0, see
    // only what Collect raises.
    f.events.clear();
    EXPECT_TRUE(f.manager->Collect(point));
    EXPECT_FALSE(f.manager->Collect(point)) << "a second collect is ignored";
    // Collected must come before Despawned, and the ignored second call adds nothing to either.
    EXPECT_EQ(f.EventsOf(1), (std::vector<PointEvent>{PointEvent::Collected, PointEvent::Despawned}));
    EXPECT_EQ(f.events[0].type, static_cast<uint32_t>(Key));
    EXPECT_EQ(point.state(), PointState::Despawned);
    EXPECT_FALSE(point.hasVisual());

    // A point that never spawned gives nothing to collect.
    SpawnPoint ready(2, TrackZ(900));
    // Registered after the pass, so it is still Ready. The events are cleared again afterwards
    // because registering raises one itself.
    f.manager->RegisterSpawnPoint(ready);
    f.events.clear();
    EXPECT_FALSE(f.manager->Collect(ready));
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(ready.state(), PointState::Ready);
}

TEST(PickupSpawnPointEvents, ReleasingAnUncollectedPointDespawnsAndUnregisters)
{
    Fixture f({Data(Key, 1.0f)}, {Picker(PickerType::Standard, 0)});
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    ASSERT_TRUE(point.hasVisual());
    f.events.clear();
    f.manager->UnregisterSpawnPoint(point);
    EXPECT_FALSE(point.hasVisual());
    // The visual is removed before the point leaves the list, so listeners hear Despawned while
    // the point is still registered. No Collected event appears, as nothing was picked up.
    EXPECT_EQ(f.EventsOf(1), (std::vector<PointEvent>{PointEvent::Despawned, PointEvent::Unregistered}));
    EXPECT_TRUE(f.manager->spawnPoints().empty());
}

TEST(PickupSpawnPointEvents, MarkPassedOutsideReadyLogsAndKeepsTheState)
{
    Fixture f({Data(Key, 1.0f)}, {Picker(PickerType::Standard, 0)});
    SpawnPoint point(1, TrackZ(500));
    f.manager->RegisterSpawnPoint(point);
    f.manager->UpdateSpawning(true, f.run);
    EXPECT_FALSE(point.MarkPassed());
    EXPECT_EQ(point.state(), PointState::Spawned);
    // The point reports through the manager's logError, the only thing that fills this list. The
    // refused call changes no state, so the pickup stays in place.
    EXPECT_EQ(f.errors.size(), 1u);
}

// ---- Run controller --------------------------------------------------------------------------------

TEST(RunPickupControllerTick, ProgrammaticPickupsFollowTheirEventsAndAddTheirPickers)
{
    PickupData box = Data(SuperMysteryBox, 1.0f);
    box.availability = Availability::Programmatic;
    PickupData token = Data(Token, 1.0f);
    token.availability = Availability::Disabled; // serialized: never switched
    Fixture f({box, token},
              {Picker(PickerType::Standard, 0), Picker(PickerType::SuperMysteryBox, 1, 1.0f, Availability::Programmatic),
               Picker(PickerType::Token, 2, 1.0f, Availability::Programmatic)});
    // Create the controller while the availabilities still hold their initial values: it takes the
    // Programmatic pickups as the ones it will switch. The token is Disabled and so is left out.
    RunPickupController controller(*f.manager);
    EXPECT_EQ(controller.updatedTypes(), (std::vector<uint32_t>{SuperMysteryBox}));

    EventConditions conditions;
    conditions.superMysteryEvent = true;
    // The token's condition is met on purpose, to show that a met condition does not enable a
    // pickup the controller does not manage.
    conditions.tokenGoalHasRoom = true;
    controller.Tick(conditions);
    EXPECT_EQ(f.manager->GetPickupData(SuperMysteryBox)->availability, Availability::Enabled);
    EXPECT_FALSE(f.manager->HasPicker(PickerType::SuperMysteryBox)) << "added in the frame after";
    // The first tick enables the pickup and the second adds its picker, so a pass between the two
    // ticks would run without that picker.
    controller.Tick(conditions);
    EXPECT_TRUE(f.manager->HasPicker(PickerType::SuperMysteryBox));

    conditions.superMysteryEvent = false;
    controller.Tick(conditions);
    EXPECT_EQ(f.manager->GetPickupData(SuperMysteryBox)->availability, Availability::Disabled);
    // When the event ends, only the pickup's availability is withdrawn. The picker stays in the
    // list but has no enabled pickup of this kind to choose.
    EXPECT_TRUE(f.manager->HasPicker(PickerType::SuperMysteryBox)) << "the picker stays";
    EXPECT_EQ(f.manager->GetPickupData(Token)->availability, Availability::Disabled);
    EXPECT_FALSE(f.manager->HasPicker(PickerType::Token));
}

TEST(RunPickupControllerCollect, EffectsByTypeEndOfRunAndUnknownTypes)
{
    struct Case
    {
        uint32_t type;
        bool session;
        bool endOfRun;
        CollectEffect effect;
    };
    // Outside a session, or at the end of a run, a known type gives None. Types without an effect,
    // such as 0 and the combined value 3, give Unknown, which keeps the two situations apart.
    const Case cases[] = {
        {Key, true, false, CollectEffect::AddKey},
        {Key, true, true, CollectEffect::None},
        {Key, false, false, CollectEffect::None},
        {Jetpack, true, false, CollectEffect::StartJetpack},
        {Pogo, true, false, CollectEffect::StartPogo},
        {DailyLetter, true, false, CollectEffect::CollectDailyLetter},
        {3, true, false, CollectEffect::Unknown},
        {0, true, false, CollectEffect::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectOf(c.type, c.session, c.endOfRun), c.effect) << c.type;
}

// ---- Magnet ----------------------------------------------------------------------------------------

TEST(CoinMagnet, RequesterSetAndFlightTime)
{
    MagnetRequests magnet;
    // Activate and Deactivate return whether the magnet as a whole switched, not whether the
    // requester was added or removed. Requesters form a set, so a repeated id counts once.
    EXPECT_TRUE(magnet.Activate(1));
    EXPECT_FALSE(magnet.Activate(1));
    EXPECT_TRUE(magnet.Deactivate(1));
    EXPECT_FALSE(magnet.on()) << "on twice and off once is off";
    EXPECT_FALSE(magnet.Deactivate(1));
    magnet.Activate(1);
    magnet.Activate(2);
    // Requester 2 still holds the magnet, so removing requester 1 switches nothing and returns
    // false.
    EXPECT_FALSE(magnet.Deactivate(1));
    EXPECT_TRUE(magnet.on());
    EXPECT_FALSE(MagnetRequests::Pulls(true));
    EXPECT_FLOAT_EQ(FlightDuration(100.0f, 1.0f), 0.5f);
    // Doubling the second argument halves the time, from 0.5 to 0.25.
    EXPECT_FLOAT_EQ(FlightDuration(100.0f, 2.0f), 0.25f);
    // Half the time gives a quarter of the way, so the coin starts slowly and speeds up, and a
    // full share of 1 still arrives exactly at 1.
    EXPECT_FLOAT_EQ(FlightShare(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(FlightShare(1.0f), 1.0f);
}

// ---- A scripted run --------------------------------------------------------------------------------

// 3,000 frames: the character runs 8 world units a frame over chunks of spawn points, a seeded
// generator rolls, every 60th frame a pass runs, points the character reaches are collected (the
// character changes lanes every 250 frames and collects only points of its lane), daily letters
// are available from frame 1,000 to 1,600. Every spawn lies at least 112.5 ahead at its pass; the
// log (frame, spawn or collect, type, z) matches the golden log.
TEST(PickupScriptedRun, SpawnsAreFarEnoughAheadAndTheLogRepeats)
{
    // Each call builds its own fixture, seed, controller and points, so the two runs share nothing
    // and equal logs prove the run is repeatable.
    auto runOnce = [](std::vector<std::string>& log) {
        PickupData letter = Data(DailyLetter, 0.2f);
        letter.availability = Availability::Programmatic;
        PickerSettings letters = Picker(PickerType::DailyLetter, 0, 0.6f, Availability::Programmatic);
        letters.allowedPickups = DailyLetter;
        Fixture f({Data(Key, 0.3f, 200.0f), Data(CoinMagnet, 0.2f), Data(Jetpack, 0.1f, 800.0f), letter},
                  {Picker(PickerType::Standard, 1, 0.5f), letters});
        uint32_t seed = 12345;
        // Replaces the scripted rolls. The unsigned arithmetic wraps by definition, and dividing
        // the top 24 bits by 2 to the 24th is exact in a float, so a roll can be 0 but never
        // reaches 1. The golden log depends on this exact sequence and on the number of rolls
        // drawn.
        f.manager->random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        RunPickupController controller(*f.manager);
        EventConditions conditions;
        conditions.hasDailyLetterTime = true;
        // The manager refers to the points by address. Holding each one through a unique_ptr keeps
        // that address fixed when the vector grows.
        std::vector<std::unique_ptr<SpawnPoint>> points;
        // Declared outside the loop because the event callback reads it for each log line.
        int32_t frame = 0;
        // Starts out huge, so it would satisfy the distance check even without a spawn. The later
        // check that the log is not empty rules that out.
        float minAhead = 1e9f;
        // Takes the place of the fixture's recorder, so f.events stays empty in this run. Other
        // events return early, which matters because a point is registered before it is added to
        // points and could not be found here yet.
        f.manager->onEvent = [&](const PickupEvent& e) {
            if (e.event != PointEvent::Spawned && e.event != PointEvent::Collected)
                return;
            float z = 0.0f;
            for (const auto& p : points)
                if (p->id() == e.pointId)
                    z = p->z();
            if (e.event == PointEvent::Spawned)
                minAhead = std::min(minAhead, (z - f.run.characterZ) / kTrackScale);
            // Z is cut to a whole number, so the log does not depend on how a float is printed.
            log.push_back(std::to_string(frame) + (e.event == PointEvent::Spawned ? " spawn " : " collect ") +
                          TypeName(e.type) + " " + std::to_string(static_cast<int32_t>(z)));
        };
        for (frame = 0; frame < 3000; ++frame)
        {
            f.run.characterZ = static_cast<float>(frame) * 8.0f;
            // A new chunk of three spawn points every 100 frames, 1,200 track units ahead.
            if (frame % 100 == 0)
                for (int32_t i = 0; i < 3; ++i)
                {
                    // The ids run from 1 without gaps, so the three points of a chunk give 1, 2
                    // and 0 as the remainder by 3, one point for each lane.
                    auto point = std::make_unique<SpawnPoint>(static_cast<int32_t>(points.size()) + 1,
                                                              f.run.characterZ + TrackZ(1200.0f + 60.0f * i));
                    point->height = 1;
                    f.manager->RegisterSpawnPoint(*point);
                    points.push_back(std::move(point));
                }
            conditions.hasDailyLetter = frame >= 1000 && frame < 1600;
            // Frames 0 to 249 use lane 0, 250 to 499 lane 1, 500 to 749 lane 2, and frame 750
            // returns to lane 0.
            const int32_t lane = (frame / 250) % 3;
            // Runs before the pass, so a letter switched on or off in this frame already counts in
            // this frame's spawning.
            controller.Tick(conditions);
            // The 60th call falls on frame 59, so passes run on frames 59, 119 and so on up to
            // 2999.
            f.manager->UpdateSpawning(false, f.run);
            // A spawned point in another lane stays collectable after it is passed: 400 world
            // units at 8 a frame leaves 50 frames in which the lane may change to match. After
            // that it is unregistered. Both calls leave the points vector itself alone, so the
            // loop stays valid.
            for (const auto& p : points)
                if (p->state() == PointState::Spawned && p->z() <= f.run.characterZ && p->id() % 3 == lane)
                    f.manager->Collect(*p);
                else if (p->z() < f.run.characterZ - 400.0f && p->state() != PointState::Despawned)
                    f.manager->UnregisterSpawnPoint(*p);
        }
        return minAhead;
    };
    std::vector<std::string> first, second;
    const float minAhead = runOnce(first);
    runOnce(second);
    EXPECT_GE(minAhead, kSpawnAheadDistance);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The golden comparison alone would also accept a log regenerated without these events, so
    // collecting and daily letters are checked separately.
    bool sawCollect = false, sawLetter = false;
    for (const std::string& line : first)
    {
        sawCollect = sawCollect || line.find(" collect ") != std::string::npos;
        sawLetter = sawLetter || line.find("DailyLetter") != std::string::npos;
    }
    EXPECT_TRUE(sawCollect);
    EXPECT_TRUE(sawLetter);
    std::string text;
    for (const std::string& line : first)
        text += line + "\n";
    // A golden file that cannot be opened gives empty text, which differs from the non-empty log,
    // so the test fails instead of passing unnoticed.
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/PickupRunGolden.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    if (text != expected.str())
    {
        // On a mismatch the full log is written to the temporary directory before the failure is
        // reported, so it can be compared with the golden file.
        std::ofstream actual(::testing::TempDir() + "PickupRunGolden.txt");
        actual << text;
    }
    EXPECT_EQ(text, expected.str());
}
} // namespace
