#pragma once
// The steps of the recent key log (RecentKeyLog.decl) that every closed instance's body takes, as
// templates over the instance's generated struct and key type K. Keys compare by value: a number
// as a number, an IntPair as its pair. The Added hook is a virtual call that may run script code;
// Add touches the log no more after it. Main thread only.
#include <cstdint>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/ShuffleBagSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/IntPair.h"
#include "mscorlib/DateTime.h"

namespace SkarrowRecentKeys
{
inline bool SameKey(int32_t a, int32_t b)
{
    return a == b;
}

inline bool SameKey(const Skarrow_IntPair_t& a, const Skarrow_IntPair_t& b)
{
    return a.first == b.first && a.second == b.second;
}

template <class R, class K> void Construct(R* self)
{
    using Keys = std::remove_pointer_t<decltype(self->keys)>;
    using Times = std::remove_pointer_t<decltype(self->times)>;
    qorv::codegen::NullCheck(self);
    self->keys = qorv::corlib::ListOps<Keys, K>::New(qorv::corlib::FieldClass(self->object.klass, "keys"));
    self->times = qorv::corlib::ListOps<Times, System_DateTime_t>::New(
        qorv::corlib::FieldClass(self->object.klass, "times"));
}

template <class R, class K> int32_t Find(R* self, const K& key)
{
    qorv::codegen::NullCheck(self);
    for (int32_t i = 0; i < self->keys->_size; ++i)
        if (SameKey(SkarrowShuffleBag::At<K>(self->keys, i), key))
            return i;
    return -1;
}

template <class R, class K> K KeyAt(R* self, int32_t index)
{
    using Keys = std::remove_pointer_t<decltype(self->keys)>;
    return qorv::corlib::ListOps<Keys, K>::Get(qorv::codegen::NullCheck(self)->keys, index);
}

// Steps 1 to 3 of Add: the time, the eviction of the earliest entry when full, the store.
template <class R, class K> void Store(R* self, K key)
{
    qorv::codegen::NullCheck(self);
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    const int32_t count = self->keys->_size;
    if (count >= self->capacity && count >= 1)
    {
        int32_t earliest = 0;
        for (int32_t i = 1; i < count; ++i)
            if (SkarrowShuffleBag::At<System_DateTime_t>(self->times, i).ticks <
                SkarrowShuffleBag::At<System_DateTime_t>(self->times, earliest).ticks)
                earliest = i;
        SkarrowShuffleBag::RemoveAt<K>(self->keys, earliest);
        SkarrowShuffleBag::RemoveAt<System_DateTime_t>(self->times, earliest);
    }
    const int32_t present = Find(self, key);
    if (present >= 0)
    {
        SkarrowShuffleBag::At<System_DateTime_t>(self->times, present) = now;
        return;
    }
    SkarrowShuffleBag::Append<K>(self->keys, key);
    SkarrowShuffleBag::Append<System_DateTime_t>(self->times, now);
}
} // namespace SkarrowRecentKeys
