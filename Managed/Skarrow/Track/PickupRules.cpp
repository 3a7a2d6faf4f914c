// The track's pickup rules as plain values (PickupRules.h).
#include "Managed/Skarrow/Track/PickupRules.h"
#include <algorithm>

namespace pickuprules
{
namespace
{
struct TypeNames
{
    uint32_t type;
    const char* name;
    const char* collected;
    const char* spawned;
};

constexpr TypeNames kTypeNames[] = {
    {Key, "Key", "keys_collected", "keys_spawned"},
    {CoinMagnet, "CoinMagnet", "coin_magnets_collected", "coin_magnets_spawned"},
    {SuperSneakers, "SuperSneakers", "super_sneakers_collected", "super_sneakers_spawned"},
    {Jetpack, "Jetpack", "jetpacks_collected", "jetpacks_spawned"},
    {MysteryBox, "MysteryBox", "mystery_boxes_collected", "mystery_boxes_spawned"},
    {ScoreMultiplier, "ScoreMultiplier", "score_multipliers_collected", "score_multipliers_spawned"},
    {MysteryPowerup, "MysteryPowerup", "", "mystery_powerups_spawned"},
    {CharacterLetter, "CharacterLetter", "char_letters_collected", "char_letters_spawned"},
    {SuperMysteryBox, "SuperMysteryBox", "super_mystery_boxes_collected", "super_mystery_boxes_spawned"},
    {Token, "Token", "tokens_collected", "tokens_spawned"},
    {DailyLetter, "DailyLetter", "daily_letters_collected", "daily_letters_spawned"},
    {Pogo, "Pogo", "pogo_collected", "pogo_spawned"},
};

const TypeNames* FindType(uint32_t type)
{
    for (const TypeNames& entry : kTypeNames)
        if (entry.type == type)
            return &entry;
    return nullptr;
}
} // namespace

const char* TypeName(uint32_t type)
{
    const TypeNames* entry = FindType(type);
    return entry != nullptr ? entry->name : "";
}

const char* CollectedCounterName(uint32_t type)
{
    const TypeNames* entry = FindType(type);
    return entry != nullptr ? entry->collected : "";
}

const char* SpawnedCounterName(uint32_t type)
{
    const TypeNames* entry = FindType(type);
    return entry != nullptr ? entry->spawned : "";
}

bool ResetClears(int32_t occasion, int32_t mode)
{
    return (occasion == 1 && mode == 1) || (occasion == 2 && mode == 0);
}

const char* PickerName(PickerType type)
{
    switch (type)
    {
    case PickerType::Standard: return "Standard";
    case PickerType::DailyLetter: return "DailyLetter";
    case PickerType::Token: return "Token";
    case PickerType::SuperMysteryBox: return "SuperMysteryBox";
    case PickerType::MysteryPowerup: return "MysteryPowerup";
    case PickerType::CharacterLetter: return "CharacterLetter";
    case PickerType::Exclusive: return "Exclusive";
    }
    return "";
}

// ---- Spawn point -----------------------------------------------------------------------------------

SpawnPoint::SpawnPoint(int32_t id, float z, int32_t kind, uint32_t fixedType)
    : id_(id), z_(z), kind_(kind), fixedType_(fixedType), defaultKind_(kind), defaultFixedType_(fixedType)
{
    ResetState();
}

void SpawnPoint::ResetState()
{
    state_ = PointState::Ready;
    kind_ = defaultKind_;
    fixedType_ = defaultFixedType_;
    if (kind_ == 1)
        defaultIgnoreDistanceChecks_ = ignoreDistanceChecks_ = true;
    else
        ignoreDistanceChecks_ = defaultIgnoreDistanceChecks_;
    data_ = nullptr;
}

void SpawnPoint::SetFixed(uint32_t type, bool ignoreDistance, bool ignoreRide)
{
    ignoreRideCheck = false;
    if (owner_ != nullptr)
        owner_->ResetPoint(*this);
    else
        ResetState();
    defaultIgnoreDistanceChecks_ = ignoreDistanceChecks_ = ignoreDistance;
    defaultKind_ = kind_ = 1;
    defaultFixedType_ = fixedType_ = type;
    ignoreRideCheck = ignoreRide;
}

void SpawnPoint::SetDefaultIgnoreDistanceChecks(bool value)
{
    defaultIgnoreDistanceChecks_ = ignoreDistanceChecks_ = value;
}

bool SpawnPoint::IsAheadOfCharacter(const RunView& run) const
{
    return (z_ - run.characterZ) / kTrackScale > 0.0f;
}

bool SpawnPoint::IsFarEnoughAhead(const RunView& run) const
{
    if (kSpawnAheadDistance <= 0.0f || z_ < run.characterZ)
        return false;
    return (z_ - run.characterZ) / kTrackScale >= kSpawnAheadDistance;
}

bool SpawnPoint::IsPastStartDistance(float minDistanceFromStart) const
{
    return minDistanceFromStart > 0.0f && z_ / kTrackScale >= minDistanceFromStart;
}

bool SpawnPoint::IsClearOfRide(const RunView& run) const
{
    return ignoreRideCheck || !run.jetpackActive || z_ > static_cast<float>(run.jetpackEndZ);
}

bool SpawnPoint::CanSpawn(const RunView& run, float minDistanceFromStart) const
{
    if (state_ != PointState::Ready || !trackObjectActive)
        return false;
    if (!ignoreDistanceChecks_ &&
        !(IsAheadOfCharacter(run) && IsFarEnoughAhead(run) && IsPastStartDistance(minDistanceFromStart)))
        return false;
    return IsClearOfRide(run);
}

bool SpawnPoint::MarkPassed()
{
    if (state_ == PointState::Ready)
    {
        state_ = PointState::Passed;
        return true;
    }
    if (owner_ != nullptr && owner_->logError)
        owner_->logError("pickup spawn point " + std::to_string(id_) + " marked passed in state " +
                         std::to_string(static_cast<int32_t>(state_)));
    return false;
}

void OfferBest(JetpackOffer& offer, float value, int32_t pointId)
{
    if (offer.pointId < 0)
    {
        offer = {value, pointId};
        return;
    }
    if (offer.pointId == pointId)
    {
        if (value < 0.0f)
            offer = {-1.0f, -1};
        return;
    }
    if (value > offer.value)
        offer = {value, pointId};
}

// ---- Manager ---------------------------------------------------------------------------------------

PickupManager::PickupManager(std::vector<PickupData> pickups, std::vector<PickerSettings> pickers)
    : pickups_(std::move(pickups)), settings_(std::move(pickers))
{
    for (const PickerSettings& settings : settings_)
        if (settings.availability == Availability::Enabled)
            AddPicker(settings.type);
}

PickupData* PickupManager::GetPickupData(uint32_t type)
{
    for (PickupData& data : pickups_)
        if (data.type == type)
            return &data;
    return nullptr;
}

PickerSettings* PickupManager::GetPickerSettings(PickerType type)
{
    for (PickerSettings& settings : settings_)
        if (settings.type == type)
            return &settings;
    return nullptr;
}

bool PickupManager::SetPickerAvailability(PickerType type, Availability availability)
{
    PickerSettings* settings = GetPickerSettings(type);
    if (settings == nullptr)
    {
        if (logError)
            logError(std::string("no picker settings of type ") + PickerName(type));
        return false;
    }
    settings->availability = availability;
    return true;
}

bool PickupManager::AddPicker(PickerType type)
{
    if (HasPicker(type))
        return true;
    if (GetPickerSettings(type) == nullptr)
    {
        if (logError)
            logError(std::string(PickerName(type)) + "Picker has no picker settings");
        return false;
    }
    pickers_.push_back(type);
    return true;
}

bool PickupManager::HasPicker(PickerType type) const
{
    return std::find(pickers_.begin(), pickers_.end(), type) != pickers_.end();
}

float PickupManager::Roll()
{
    return random ? random() : 0.0f;
}

void PickupManager::Raise(PointEvent event, const SpawnPoint& point)
{
    if (onEvent)
        onEvent({event, point.id(), point.data() != nullptr ? point.data()->type : 0u, point.kind()});
}

bool PickupManager::UpdateSpawning(bool force, const RunView& run)
{
    if (!force && frameCounter_++ < kPassInterval - 1)
        return false;
    frameCounter_ = 0;
    // Ascending order; equal orders keep their insertion order.
    std::vector<PickerType> order = pickers_;
    std::stable_sort(order.begin(), order.end(), [this](PickerType a, PickerType b) {
        return GetPickerSettings(a)->order < GetPickerSettings(b)->order;
    });
    for (PickerType type : order)
        if (!EvaluatePicker(type, run))
            break;
    // A point gets one chance: eligible and not spawned on means passed until its next reset.
    for (size_t i = 0; i < points_.size(); ++i)
        if (points_[i]->CanSpawn(run, minDistanceFromStart))
            points_[i]->MarkPassed();
    return true;
}

bool PickupManager::EvaluatePicker(PickerType type, const RunView& run)
{
    const PickerSettings& settings = *GetPickerSettings(type);
    switch (type)
    {
    case PickerType::DailyLetter: {
        const PickupData* data = GetPickupData(DailyLetter);
        if (data == nullptr)
        {
            if (logError)
                logError("DailyLetterPicker: no pickup data of type DailyLetter");
            return true;
        }
        if (data->availability != Availability::Enabled)
            return true;
        SpawnAll(settings, run);
        return false;
    }
    case PickerType::CharacterLetter: {
        const PickupData* data = GetPickupData(CharacterLetter);
        if (data == nullptr)
        {
            if (logError)
                logError("CharacterLetterPicker: no pickup data of type CharacterLetter");
            return true;
        }
        if (data->availability == Availability::Enabled)
            SpawnAll(settings, run);
        return true;
    }
    case PickerType::Exclusive:
        SpawnAll(settings, run);
        return false;
    default:
        SpawnAll(settings, run);
        return true;
    }
}

void PickupManager::SpawnAll(const PickerSettings& settings, const RunView& run)
{
    if (run.lowQuality)
        return;
    for (size_t i = 0; i < points_.size(); ++i)
    {
        SpawnPoint& point = *points_[i];
        if (!point.CanSpawn(run, minDistanceFromStart))
            continue;
        const PickupData* data =
            point.kind() == 1 ? GetPickupData(point.fixedType()) : ChooseData(settings, point, run);
        if (data != nullptr)
            Spawn(point, *data, settings, run);
    }
}

const PickupData* PickupManager::ChooseWeighted(const std::vector<const PickupData*>& candidates, float roll)
{
    float total = 0.0f;
    for (const PickupData* data : candidates)
        total += data->weight;
    float running = 0.0f;
    for (const PickupData* data : candidates)
    {
        running += data->weight;
        if (total * roll <= running)
            return data;
    }
    return nullptr;
}

const PickupData* PickupManager::ChooseData(const PickerSettings& settings, const SpawnPoint& point, const RunView& run)
{
    if (settings.attemptProbability <= Roll())
        return nullptr;
    if (!DistancePassed(settings, point))
        return nullptr;
    std::vector<const PickupData*> candidates;
    for (const PickupData& data : pickups_)
        if ((settings.allowedPickups & data.type) != 0 && data.weight > 0.0f &&
            data.availability == Availability::Enabled && CanSpawnAt(data, point) &&
            !(run.noJetpackPickups && data.type == Jetpack))
            candidates.push_back(&data);
    if (candidates.empty())
        return nullptr;
    return ChooseWeighted(candidates, Roll());
}

bool PickupManager::CooldownPassed(const PickupData& data, const SpawnPoint& point) const
{
    auto it = byPickup_.find(data.type);
    if (it == byPickup_.end() || it->second == 0.0f)
        return true;
    return point.z() / kTrackScale - it->second / kTrackScale > data.cooldownDistance;
}

bool PickupManager::DistancePassed(const PickerSettings& settings, const SpawnPoint& point) const
{
    auto it = byPicker_.find(static_cast<int32_t>(settings.type));
    if (it == byPicker_.end() || it->second == 0.0f)
        return true;
    return point.z() / kTrackScale - it->second / kTrackScale > settings.minDistance;
}

bool PickupManager::CanSpawnAt(const PickupData& data, const SpawnPoint& point) const
{
    return CooldownPassed(data, point) && (data.difficultyMask & point.difficulty) != 0 &&
           (data.heightMask & point.height) != 0 && JetpackAllowed(data, point);
}

bool PickupManager::JetpackAllowed(const PickupData& data, const SpawnPoint& point) const
{
    if (data.type != Jetpack || point.section == kNoSection)
        return true;
    auto it = jetpackBlockedRanges.find(point.section);
    if (it == jetpackBlockedRanges.end())
        return true;
    const int32_t z = static_cast<int32_t>(point.z());
    for (const std::pair<int32_t, int32_t>& range : it->second)
        if (z >= range.first && z < range.second)
            return false;
    return true;
}

bool PickupManager::Spawn(SpawnPoint& point, const PickupData& data, const PickerSettings& settings, const RunView& run)
{
    if (!point.CanSpawn(run, minDistanceFromStart))
        return false;
    point.state_ = PointState::Spawned;
    point.data_ = &data;
    point.hasVisual_ = true;
    if (data.cooldownDistance > 0.0f)
        byPickup_[data.type] = point.z();
    if (point.kind() != 1 && settings.minDistance > 0.0f)
        byPicker_[static_cast<int32_t>(settings.type)] = point.z();
    if (data.type == Jetpack && point.section != kNoSection)
        OfferBest(offers_[point.section], point.z() + jetpackFlightLength, point.id());
    Raise(PointEvent::Spawned, point);
    return true;
}

bool PickupManager::Collect(SpawnPoint& point)
{
    if (point.state_ != PointState::Spawned)
        return false;
    point.state_ = PointState::Collected;
    Raise(PointEvent::Collected, point);
    ReleaseVisuals(point);
    return true;
}

void PickupManager::ReleaseVisuals(SpawnPoint& point)
{
    point.hasVisual_ = false;
    point.state_ = PointState::Despawned;
    if (point.data_ != nullptr && point.data_->type == Jetpack && point.section != kNoSection)
        OfferBest(offers_[point.section], -1.0f, point.id());
    Raise(PointEvent::Despawned, point);
}

void PickupManager::ResetPoint(SpawnPoint& point)
{
    ReleaseVisuals(point);
    point.ResetState();
}

void PickupManager::RegisterSpawnPoint(SpawnPoint& point)
{
    if (std::find(points_.begin(), points_.end(), &point) != points_.end())
        return;
    point.owner_ = this;
    points_.push_back(&point);
    std::stable_sort(points_.begin(), points_.end(),
                     [](const SpawnPoint* a, const SpawnPoint* b) { return a->z() < b->z(); });
    Raise(PointEvent::Registered, point);
}

void PickupManager::UnregisterSpawnPoint(SpawnPoint& point)
{
    auto it = std::find(points_.begin(), points_.end(), &point);
    if (it != points_.end())
        points_.erase(it);
    ReleaseVisuals(point);
    Raise(PointEvent::Unregistered, point);
    point.owner_ = nullptr;
}

void PickupManager::ResetCooldowns(int32_t occasion)
{
    for (const PickupData& data : pickups_)
        if (ResetClears(occasion, data.cooldownReset))
            byPickup_[data.type] = 0.0f;
    for (const PickerSettings& settings : settings_)
        if (ResetClears(occasion, settings.cooldownReset))
            byPicker_[static_cast<int32_t>(settings.type)] = 0.0f;
}

// ---- Run controller --------------------------------------------------------------------------------

namespace
{
bool EnabledBy(uint32_t type, const EventConditions& c)
{
    switch (type)
    {
    case SuperMysteryBox: return c.superMysteryEvent || c.forceSuperMysteryBoxes;
    case Token: return c.tokenGoalHasRoom || c.forceEventPickups;
    case MysteryPowerup: return c.mysteryPowerupEvent || c.forceMysteryPowerups;
    case DailyLetter:
        return (c.hasDailyLetter || c.assumeDailyWord) && (c.hasDailyLetterTime || c.assumeDailyTime);
    case CharacterLetter:
        return c.forceEventPickups || (c.characterEvent && c.characterWantsLetters);
    default: return false;
    }
}
} // namespace

RunPickupController::RunPickupController(PickupManager& manager) : manager_(manager)
{
    for (uint32_t type : {DailyLetter, CharacterLetter, MysteryPowerup, SuperMysteryBox, Token})
        if (const PickupData* data = manager_.GetPickupData(type);
            data != nullptr && data->availability == Availability::Programmatic)
            updated_.push_back(type);
}

void RunPickupController::Tick(const EventConditions& conditions)
{
    struct Pair
    {
        uint32_t pickup;
        PickerType picker;
    };
    const Pair pairs[] = {{DailyLetter, PickerType::DailyLetter},
                          {Token, PickerType::Token},
                          {SuperMysteryBox, PickerType::SuperMysteryBox},
                          {MysteryPowerup, PickerType::MysteryPowerup},
                          {CharacterLetter, PickerType::CharacterLetter}};
    for (const Pair& pair : pairs)
    {
        const PickupData* data = manager_.GetPickupData(pair.pickup);
        const bool enabled = data != nullptr && data->availability == Availability::Enabled;
        if (enabled && !manager_.HasPicker(pair.picker))
        {
            const PickerSettings* settings = manager_.GetPickerSettings(pair.picker);
            if (settings == nullptr || settings->availability != Availability::Disabled)
                manager_.AddPicker(pair.picker); // missing settings are logged there
        }
    }
    for (uint32_t type : updated_)
        if (PickupData* data = manager_.GetPickupData(type))
            data->availability = EnabledBy(type, conditions) ? Availability::Enabled : Availability::Disabled;
}

CollectEffect EffectOf(uint32_t type, bool sessionExists, bool endOfRun)
{
    if (!sessionExists || endOfRun)
        return CollectEffect::None;
    switch (type)
    {
    case Key: return CollectEffect::AddKey;
    case CoinMagnet: return CollectEffect::ActivateCoinMagnet;
    case SuperSneakers: return CollectEffect::ActivateSuperSneakers;
    case Jetpack: return CollectEffect::StartJetpack;
    case MysteryBox: return CollectEffect::OpenMysteryBox;
    case ScoreMultiplier: return CollectEffect::ActivateScoreMultiplier;
    case MysteryPowerup: return CollectEffect::ActivateMysteryPowerup;
    case CharacterLetter: return CollectEffect::CollectCharacterLetter;
    case SuperMysteryBox: return CollectEffect::OpenSuperMysteryBox;
    case Token: return CollectEffect::AddToken;
    case DailyLetter: return CollectEffect::CollectDailyLetter;
    case Pogo: return CollectEffect::StartPogo;
    default: return CollectEffect::Unknown;
    }
}

// ---- Magnet ----------------------------------------------------------------------------------------

bool MagnetRequests::Activate(int32_t requester)
{
    if (std::find(requesters_.begin(), requesters_.end(), requester) != requesters_.end())
        return false;
    requesters_.push_back(requester);
    return requesters_.size() == 1;
}

bool MagnetRequests::Deactivate(int32_t requester)
{
    auto it = std::find(requesters_.begin(), requesters_.end(), requester);
    if (it == requesters_.end())
        return false;
    requesters_.erase(it);
    return requesters_.empty();
}

float FlightDuration(float distance, float speedRatio)
{
    const float speed = kAttractSpeed * speedRatio;
    return speed > 0.0f ? distance / speed : 0.0f;
}

float FlightShare(float t)
{
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    return clamped * clamped;
}
} // namespace pickuprules
