#pragma once
// What the pickup bodies (Pickups.cpp, PickupRun.cpp) share: the plain rules behind the script
// manager and spawn points, and the copy of the script records into them.
//
// Thread rules: main thread.
#include <cstdint>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/PickupRules.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "Skarrow/PickerSettings.h"

namespace SkarrowPickups
{
inline pickuprules::SpawnPoint* RulesOf(Skarrow_PickupSpawnPoint_t* point)
{
    return point != nullptr ? reinterpret_cast<pickuprules::SpawnPoint*>(point->rules) : nullptr;
}

inline pickuprules::PickupData PlainData(const Skarrow_PickupData_t& data)
{
    pickuprules::PickupData plain;
    plain.type = static_cast<uint32_t>(data.Type);
    plain.availability = static_cast<pickuprules::Availability>(data.Availability);
    plain.difficultyMask = static_cast<uint32_t>(data.DifficultyMask);
    plain.heightMask = static_cast<uint32_t>(data.HeightMask);
    plain.cooldownReset = data.CooldownReset;
    plain.cooldownDistance = data.CooldownDistance;
    plain.weight = data.Weight;
    return plain;
}

inline pickuprules::PickerSettings PlainSettings(const Skarrow_PickerSettings_t& settings)
{
    pickuprules::PickerSettings plain;
    plain.type = static_cast<pickuprules::PickerType>(settings.Type);
    plain.availability = static_cast<pickuprules::Availability>(settings.Availability);
    plain.allowedPickups = static_cast<uint32_t>(settings.AllowedPickups);
    plain.cooldownReset = settings.CooldownReset;
    plain.minDistance = settings.MinDistance;
    plain.attemptProbability = settings.AttemptProbability;
    plain.order = settings.Order;
    return plain;
}

// The plain rules of a manager with the depth of its running calls: a manager destroyed inside
// one of them frees the rules when the outermost call returns.
struct ManagerState
{
    ManagerState(std::vector<pickuprules::PickupData> pickups,
                 std::vector<pickuprules::PickerSettings> pickers)
        : rules(std::move(pickups), std::move(pickers))
    {
    }
    pickuprules::PickupManager rules;
    int32_t depth = 0;
    bool doomed = false;
};

inline ManagerState* StateOf(Skarrow_PickupManager_t* manager)
{
    return manager != nullptr ? reinterpret_cast<ManagerState*>(manager->rules) : nullptr;
}

// The plain manager of a script manager; null before its wake-up or after its destruction.
inline pickuprules::PickupManager* RulesOf(Skarrow_PickupManager_t* manager)
{
    ManagerState* state = StateOf(manager);
    return state != nullptr ? &state->rules : nullptr;
}

// Holds the state for the length of a call that may run script code.
class Busy
{
public:
    explicit Busy(ManagerState* state) : state_(state)
    {
        if (state_ != nullptr)
            ++state_->depth;
    }
    ~Busy()
    {
        if (state_ != nullptr && --state_->depth == 0 && state_->doomed)
            delete state_;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ManagerState* state_;
};

// The script data of the first catalogue entry of the type; null when none.
inline Skarrow_PickupData_t* DataOf(Skarrow_PickupManager_t* manager, int32_t type)
{
    QorvArray* pickups = manager->Pickups;
    const int32_t count = pickups != nullptr ? qorv::codegen::ArrayLength(pickups) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* data = qorv::codegen::ArrayElement<Skarrow_PickupData_t*>(pickups, i);
        if (data != nullptr && data->Type == type)
            return data;
    }
    return nullptr;
}

inline Skarrow_PickerSettings_t* SettingsOf(Skarrow_PickupManager_t* manager, int32_t type)
{
    QorvArray* list = manager->PickerSettingsList;
    const int32_t count = list != nullptr ? qorv::codegen::ArrayLength(list) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* settings = qorv::codegen::ArrayElement<Skarrow_PickerSettings_t*>(list, i);
        if (settings != nullptr && settings->Type == type)
            return settings;
    }
    return nullptr;
}

// The script records' editable values into the plain ones (the first entry of each type).
inline void CopyRecordsToRules(Skarrow_PickupManager_t* manager, pickuprules::PickupManager& rules)
{
    QorvArray* pickups = manager->Pickups;
    for (int32_t i = 0; pickups != nullptr && i < qorv::codegen::ArrayLength(pickups); ++i)
        if (auto* data = qorv::codegen::ArrayElement<Skarrow_PickupData_t*>(pickups, i);
            data != nullptr && DataOf(manager, data->Type) == data)
            if (pickuprules::PickupData* plain = rules.GetPickupData(static_cast<uint32_t>(data->Type)))
                *plain = PlainData(*data);
    QorvArray* list = manager->PickerSettingsList;
    for (int32_t i = 0; list != nullptr && i < qorv::codegen::ArrayLength(list); ++i)
        if (auto* settings = qorv::codegen::ArrayElement<Skarrow_PickerSettings_t*>(list, i);
            settings != nullptr && SettingsOf(manager, settings->Type) == settings)
            if (pickuprules::PickerSettings* plain =
                    rules.GetPickerSettings(static_cast<pickuprules::PickerType>(settings->Type)))
                *plain = PlainSettings(*settings);
}
} // namespace SkarrowPickups
