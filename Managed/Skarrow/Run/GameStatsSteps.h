#pragma once
// The steps the run statistics' bodies share (GameStats.cpp, GameStatsCounters.cpp): the goal
// events, the record list and the keyed counts.
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"

namespace SkarrowStats
{
using CountMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using CountMapOps = qorv::corlib::DictionaryOps<CountMap, int32_t, int32_t>;
using FlagMap = System_Collections_Generic_Dictionary_2_Int32_Boolean_t;
using FlagMapOps = qorv::corlib::DictionaryOps<FlagMap, int32_t, bool>;
using RecordList = System_Collections_Generic_List_1_Skarrow_ActivePowerup_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_ActivePowerup_t*>;

// The goal events of one operation that reports several goals, raised on its statistics. The
// handlers are script code; the statistics are a plain object that they cannot destroy.
class Missions
{
public:
    explicit Missions(Skarrow_GameStats_t* stats) : m_Stats(qorv::codegen::NullCheck(stats)) {}
    void Report(int32_t kind, int32_t amount) const
    {
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(m_Stats->goalReported), kind, amount);
    }
    void Reset(int32_t kind) const
    {
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(m_Stats->goalReset), kind);
    }
    void CoinGoal(int32_t kind) const
    {
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(m_Stats->coinGoalReported), kind);
    }
    // False without an answer from the missions.
    bool IsOpen(int32_t kind) const
    {
        return SkarrowCallbacks::SafeInvoke<bool>(SkarrowEvents::Read(m_Stats->goalOpen), kind);
    }

private:
    Skarrow_GameStats_t* m_Stats;
};

// Goal `kind` with `amount` on the statistics' instance.
inline void Report(int32_t kind, int32_t amount)
{
    Missions(Skarrow_GameStats_get_Instance(nullptr)).Report(kind, amount);
}

inline void ResetGoal(int32_t kind)
{
    Missions(Skarrow_GameStats_get_Instance(nullptr)).Reset(kind);
}

// The entry of the key, 0 when absent (try-get semantics).
inline int32_t CountOf(CountMap* map, int32_t key)
{
    int32_t value = 0;
    CountMapOps::TryGetValue(map, key, &value);
    return value;
}

inline void Increment(CountMap* map, int32_t key)
{
    CountMapOps::Set(map, key, CountOf(map, key) + 1);
}

inline void RemoveRecordAt(RecordList* list, int32_t index)
{
    const int32_t count = RecordListOps::Count(list);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count))
        qorv::corlib::RaiseIndexOutOfRangeArgument("index");
    auto* items = &qorv::codegen::ArrayElement<Skarrow_ActivePowerup_t*>(list->_items, 0);
    std::memmove(items + index, items + index + 1, sizeof(*items) * size_t(count - index - 1));
    items[count - 1] = nullptr;
    --list->_size;
    ++list->_version;
}

inline void ClearRecords(RecordList* list)
{
    const int32_t count = RecordListOps::Count(list);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_ActivePowerup_t*>(list->_items, i) = nullptr;
    list->_size = 0;
    ++list->_version;
}

// The number of records, less one when a kind-1 record is among them (only the first counts).
inline int32_t CountedRecords(RecordList* list)
{
    const int32_t count = RecordListOps::Count(list);
    for (int32_t i = 0; i < count; ++i)
        if (qorv::codegen::NullCheck(RecordListOps::Get(list, i))->kind == 1)
            return count - 1;
    return count;
}
} // namespace SkarrowStats
