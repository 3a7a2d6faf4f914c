#pragma once
// The rules of the track's pickups as plain values, without the script runtime: the pickup kinds
// and their analytics counter names, the pickup and picker records with their spawn checks, the
// spawn point's states, the manager's spawning pass with its cooldown records, the pickers'
// weighted choice, the availability of the event pickups and the effect of a collected pickup,
// and the coin magnet's requester set and pickup flight.
//
// Thread rules: main thread only; no state is shared between instances.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pickuprules
{
// Pickup kinds (flags).
enum PickupType : uint32_t
{
    Key = 1,
    CoinMagnet = 2,
    SuperSneakers = 4,
    Jetpack = 8,
    MysteryBox = 16,
    ScoreMultiplier = 32,
    MysteryPowerup = 64,
    CharacterLetter = 128,
    SuperMysteryBox = 256,
    Token = 512,
    DailyLetter = 1024,
    Pogo = 2048,
};
constexpr uint32_t kAllPickups = 4095;

// The member name of a single kind; "" for a value that is no single member.
const char* TypeName(uint32_t type);
// The analytics counter names of a kind: "" when it has none (a mystery power-up counts no
// collection) or the value is no single member.
const char* CollectedCounterName(uint32_t type);
const char* SpawnedCounterName(uint32_t type);

enum class Availability : int32_t
{
    Enabled = 0,
    Disabled = 1,
    Programmatic = 2,
};

// Occasion 1 clears the records of mode 1, occasion 2 those of mode 0; anything else clears none.
bool ResetClears(int32_t occasion, int32_t mode);

enum class PickerType : int32_t
{
    Standard = 1,
    DailyLetter = 2,
    Token = 4,
    SuperMysteryBox = 8,
    MysteryPowerup = 16,
    CharacterLetter = 32,
    Exclusive = 128,
};
const char* PickerName(PickerType type);

// The track distance of a world Z.
constexpr float kTrackScale = 8.0f;
// A spawn point is evaluated only this track distance (or more) ahead of the character.
constexpr float kSpawnAheadDistance = 112.5f;
// Calls of the spawning update per pass.
constexpr int32_t kPassInterval = 60;

struct PickupData
{
    uint32_t type = CoinMagnet;
    Availability availability = Availability::Enabled;
    uint32_t difficultyMask = 0;
    uint32_t heightMask = 0;
    int32_t cooldownReset = 0;
    float cooldownDistance = 400.0f;
    float weight = 0.0f;
};

struct PickerSettings
{
    PickerType type = PickerType::Standard;
    Availability availability = Availability::Enabled;
    uint32_t allowedPickups = kAllPickups;
    int32_t cooldownReset = 0;
    float minDistance = 0.0f;
    float attemptProbability = 1.0f;
    int32_t order = 0;
};

enum class PointState : int32_t
{
    Ready = 0,
    Passed = 1,
    Spawned = 2,
    Collected = 3,
    Despawned = 4,
};

enum class PointEvent : int32_t
{
    Registered,
    Spawned,
    Collected,
    Despawned,
    Unregistered,
};

// A spawn point's section when it lies in none.
constexpr int32_t kNoSection = -1;

// What the spawn checks read of the run at the moment of a pass.
struct RunView
{
    float characterZ = 0.0f;
    bool jetpackActive = false;
    int32_t jetpackEndZ = 0; // world Z where the jetpack flight lands
    bool lowQuality = false; // no picker spawns anything
    bool noJetpackPickups = false;
};

class PickupManager;

// A place on the track where a pickup may appear. Kind 0: the pickers choose; kind 1: always
// `fixedType`.
class SpawnPoint
{
public:
    SpawnPoint(int32_t id, float z, int32_t kind = 0, uint32_t fixedType = Pogo);

    int32_t id() const { return id_; }
    float z() const { return z_; }
    int32_t kind() const { return kind_; }
    uint32_t fixedType() const { return fixedType_; }
    PointState state() const { return state_; }
    bool hasVisual() const { return hasVisual_; }
    // The data of the current spawn, null when none.
    const PickupData* data() const { return data_; }
    bool ignoreDistanceChecks() const { return ignoreDistanceChecks_; }

    uint32_t difficulty = 1;
    uint32_t height = 1;
    bool ignoreRideCheck = false;
    bool trackObjectActive = true;
    // The builder section the point lies in (kNoSection: none); jetpack offers go to that section.
    // Sections are objects made at run time, whose instance ids are negative and even, so -1 is
    // never one.
    int32_t section = kNoSection;

    // Back to Ready with the saved defaults; a fixed point always ignores the distance checks.
    void ResetState();
    // A ride's fixed pickup: kind 1 of that type.
    void SetFixed(uint32_t type, bool ignoreDistance, bool ignoreRide);
    void SetDefaultIgnoreDistanceChecks(bool value);

    // Ready, active, (unless ignored) ahead by at least the spawn distance and past the start
    // distance, and clear of a jetpack flight.
    bool CanSpawn(const RunView& run, float minDistanceFromStart) const;
    bool IsAheadOfCharacter(const RunView& run) const;
    bool IsFarEnoughAhead(const RunView& run) const;
    bool IsPastStartDistance(float minDistanceFromStart) const;
    bool IsClearOfRide(const RunView& run) const;

    // Outside Ready it logs an error and changes nothing; answers whether it was marked.
    bool MarkPassed();
    // The point's object moved (a pooled chunk placed again): its new world Z.
    void MoveTo(float z) { z_ = z; }
    // Whether a manager holds it.
    bool registered() const { return owner_ != nullptr; }

private:
    friend class PickupManager;
    int32_t id_;
    float z_;
    int32_t kind_;
    uint32_t fixedType_;
    int32_t defaultKind_;
    uint32_t defaultFixedType_;
    bool ignoreDistanceChecks_ = false;
    bool defaultIgnoreDistanceChecks_ = false;
    PointState state_ = PointState::Ready;
    const PickupData* data_ = nullptr;
    bool hasVisual_ = false;
    PickupManager* owner_ = nullptr;
};

// One event of a spawn point as the manager relays it.
struct PickupEvent
{
    PointEvent event;
    int32_t pointId;
    uint32_t type; // the point's data type at that moment; 0 when it has none
    int32_t kind;
};

// A builder's best jetpack landing offer.
struct JetpackOffer
{
    float value = -1.0f;
    int32_t pointId = -1;
};
// Keeps the larger offer; the same point with a negative value withdraws its own offer.
void OfferBest(JetpackOffer& offer, float value, int32_t pointId);

// The manager of the pickups: catalogue, pickers, registered spawn points, cooldown records.
class PickupManager
{
public:
    PickupManager(std::vector<PickupData> pickups, std::vector<PickerSettings> pickers);

    // Uniform values in [0, 1]; the attempt roll and the weighted roll of each choice.
    std::function<float()> random;
    // Error entries (wrong-state marks, missing records).
    std::function<void(const std::string&)> logError;
    // Each relayed point event.
    std::function<void(const PickupEvent&)> onEvent;
    // Jetpack flight length in world units, added to the point's Z for the builder's offer.
    float jetpackFlightLength = 0.0f;
    float minDistanceFromStart = 360.0f;

    PickupData* GetPickupData(uint32_t type);
    PickerSettings* GetPickerSettings(PickerType type);
    // False (with an error) for a picker type without settings.
    bool SetPickerAvailability(PickerType type, Availability availability);

    // The picker kinds in the collection; adding one already present changes nothing. False for
    // a type without settings (logged).
    bool AddPicker(PickerType type);
    bool HasPicker(PickerType type) const;

    // Unforced: a pass on every 60th call. Forced: a pass now. Answers whether a pass ran.
    bool UpdateSpawning(bool force, const RunView& run);
    int32_t frameCounter() const { return frameCounter_; }

    // Keeps the points sorted by Z; a point registered twice has one entry.
    void RegisterSpawnPoint(SpawnPoint& point);
    // Releases its visuals and raises Unregistered.
    void UnregisterSpawnPoint(SpawnPoint& point);
    const std::vector<SpawnPoint*>& spawnPoints() const { return points_; }

    // The point spawns that data (when it still can); raises Spawned and writes the records.
    bool Spawn(SpawnPoint& point, const PickupData& data, const PickerSettings& settings, const RunView& run);
    // Raises Collected then Despawned; a second collect or one of an unspawned point is ignored.
    bool Collect(SpawnPoint& point);
    // Releases the visuals of a point (state Despawned, raises Despawned).
    void ReleaseVisuals(SpawnPoint& point);
    // ResetState of a point with its events.
    void ResetPoint(SpawnPoint& point);

    void ResetCooldowns(int32_t occasion);
    bool CooldownPassed(const PickupData& data, const SpawnPoint& point) const;
    bool DistancePassed(const PickerSettings& settings, const SpawnPoint& point) const;
    bool CanSpawnAt(const PickupData& data, const SpawnPoint& point) const;
    const std::map<uint32_t, float>& lastSpawnZByPickup() const { return byPickup_; }
    const std::map<int32_t, float>& lastSpawnZByPicker() const { return byPicker_; }

    // The jetpack offer of each builder section.
    JetpackOffer& offer(int32_t section) { return offers_[section]; }
    // Per builder section the [start Z, end Z) ranges of the linked range builders that list that
    // builder among their lower builders: no jetpack spawns at a point whose truncated Z lies in one.
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> jetpackBlockedRanges;
    bool JetpackAllowed(const PickupData& data, const SpawnPoint& point) const;

    // Weighted choice with running sums: the first candidate whose running sum reaches
    // total × roll; null when rounding leaves none.
    static const PickupData* ChooseWeighted(const std::vector<const PickupData*>& candidates, float roll);
    const PickupData* ChooseData(const PickerSettings& settings, const SpawnPoint& point, const RunView& run);

private:
    void Raise(PointEvent event, const SpawnPoint& point);
    // One picker's spawning over every point; answers whether the next picker runs.
    bool EvaluatePicker(PickerType type, const RunView& run);
    void SpawnAll(const PickerSettings& settings, const RunView& run);
    float Roll();

    std::vector<PickupData> pickups_;
    std::vector<PickerSettings> settings_;
    std::vector<PickerType> pickers_;
    std::vector<SpawnPoint*> points_;
    int32_t frameCounter_ = 0;
    std::map<uint32_t, float> byPickup_;
    std::map<int32_t, float> byPicker_;
    std::map<int32_t, JetpackOffer> offers_;
};

// What the run knows when it switches the event pickups.
struct EventConditions
{
    bool superMysteryEvent = false; // a timed event of kind 2
    bool mysteryPowerupEvent = false; // kind 5
    bool characterEvent = false; // kind 8
    bool characterWantsLetters = false;
    bool tokenGoalHasRoom = false;
    bool hasDailyLetter = false;
    bool hasDailyLetterTime = false;
    bool forceSuperMysteryBoxes = false;
    bool forceMysteryPowerups = false;
    bool forceEventPickups = false;
    bool assumeDailyWord = false;
    bool assumeDailyTime = false;
};

// The run's pickup controller: the programmatic event pickups (decided once, at construction)
// switched every tick, their pickers added when their pickup is enabled.
class RunPickupController
{
public:
    explicit RunPickupController(PickupManager& manager);
    void Tick(const EventConditions& conditions);
    const std::vector<uint32_t>& updatedTypes() const { return updated_; }

private:
    PickupManager& manager_;
    std::vector<uint32_t> updated_;
};

enum class CollectEffect : int32_t
{
    None,          // no session or the end of the run: no effect
    AddKey,
    ActivateCoinMagnet,
    ActivateSuperSneakers,
    StartJetpack,
    OpenMysteryBox,
    ActivateScoreMultiplier,
    ActivateMysteryPowerup,
    CollectCharacterLetter,
    OpenSuperMysteryBox,
    AddToken,
    CollectDailyLetter,
    StartPogo,
    Unknown,       // a type outside the twelve: an error naming it
};
CollectEffect EffectOf(uint32_t type, bool sessionExists, bool endOfRun);

// The coin magnet's requesters: on while the set is non-empty.
class MagnetRequests
{
public:
    // Answer whether the magnet switched on or off by this call.
    bool Activate(int32_t requester);
    bool Deactivate(int32_t requester);
    void Clear() { requesters_.clear(); }
    bool on() const { return !requesters_.empty(); }
    // Coins and pickups touching the trigger are pulled only off the jetpack.
    static bool Pulls(bool jetpackActive) { return !jetpackActive; }

private:
    std::vector<int32_t> requesters_;
};
constexpr float kAttractSpeed = 200.0f;
// Seconds of a pickup's flight to the character.
float FlightDuration(float distance, float speedRatio);
// The share of the way at progress t (eased in: t²).
float FlightShare(float t);
} // namespace pickuprules
