#pragma once
// Inline forms of the growable list's hot calls for native callers in other units: the indexer
// (get_Item, set_Item) and Add of a closed BufferList<E> instance, so that a caller's loop over a
// list reads and appends without a call per element. SKARROW_BUFFER_LIST_INLINE_CALLS(S, E) gives
// GNU inline definitions of the instance's own symbols (S: the instance's name suffix, as in
// Skarrow_BufferList_1_<S>_t): the compiler uses them only for inlining and never emits them, so
// the program's one out-of-line body of each symbol stays the one the runtime registers. They do
// what the out-of-line bodies do (BufferListSteps.h); Add's growth is the out-of-line Grow. The
// unit that defines the instance's bodies must not include them. Main thread only.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"

#define SKARROW_BUFFER_LIST_INLINE_CALLS(S, E)                                                               \
    extern "C"                                                                                               \
    {                                                                                                        \
        extern inline __attribute__((gnu_inline))                                                            \
        E Skarrow_BufferList_1_get_Item_##S(Skarrow_BufferList_1_##S##_t* self, int32_t index,               \
                                            const QorvMethod*)                                               \
        {                                                                                                    \
            return SkarrowBufferList::Get<Skarrow_BufferList_1_##S##_t, E>(self, index);                     \
        }                                                                                                    \
        extern inline __attribute__((gnu_inline)) void                                                       \
            Skarrow_BufferList_1_set_Item_##S(Skarrow_BufferList_1_##S##_t* self, int32_t index, E value,    \
                                              const QorvMethod*)                                             \
        {                                                                                                    \
            SkarrowBufferList::Set<Skarrow_BufferList_1_##S##_t, E>(self, index, value);                     \
        }                                                                                                    \
        extern inline __attribute__((gnu_inline)) void                                                       \
            Skarrow_BufferList_1_Add_##S(Skarrow_BufferList_1_##S##_t* self, E item, const QorvMethod*)      \
        {                                                                                                    \
            qorv::codegen::NullCheck(self);                                                                  \
            if (self->items == nullptr || self->count >= self->items->maxLength) [[unlikely]]                \
                Skarrow_BufferList_1_Grow_##S(self, nullptr);                                                \
            qorv::vm::Array::Element<E>(self->items, static_cast<size_t>(self->count)) = item;               \
            ++self->count;                                                                                   \
        }                                                                                                    \
    }
