#pragma once
// The director's pools: connection records of playable nodes in five size classes, and the
// handle slots that script handles point at.
//
// Invariant: a record or slot is on at most one free stack or held by exactly one owner, because
// every free stack is an AtomicStack whose top is a pointer with a 64-bit tag changed by every
// push and pop (128-bit compare-and-swap, Runtime/Threads/AtomicTaggedCell.h), so a pop that
// races another pop and a push of the same record fails its compare-and-swap instead of
// installing a stale link (ABA); the counts change only with atomic adds.
//
// Taking and giving back records and slots is safe from any thread; Refill, PremakeHandleSlots
// and FreeDirectorPools run on the main thread while no other thread uses the pools. The pools
// are constant data until first used, so nodes can be made before the director module starts.
#include <cstdint>
#include "Runtime/Cil/Bindings/PlayableHandle.h"

namespace PlayableConnectionPool
{
// A record of that class with both arrays empty (capacity 4 << sizeClass).
PlayableConnections* Take(int32_t sizeClass);
// Back to its class's free stack; null is ignored.
void Give(PlayableConnections* record);
// A class-4 record doubles its arrays in place and is returned; any other moves its entries to a
// record of the next class, gives the old one back and returns the new one.
PlayableConnections* Grow(PlayableConnections* record);
// Once per frame: when a record had to be made since the last refill, each class that has made
// records and has none free gets int(created x growth factor) new free records.
void Refill();
void SetGrowthFactor(float factor);

// Counts of one class: records made, records taken and not given back.
int32_t GetCreatedCount(int32_t sizeClass);
int32_t GetInUseCount(int32_t sizeClass);
int32_t GetFreeCount(int32_t sizeClass); // walks the stack: tests only
bool IsRefillNeeded();
} // namespace PlayableConnectionPool

namespace PlayableHandleSlots
{
// A free slot, or a new one of version 10.
PlayableHandleNode* Take();
// Makes `count` slots of version 11 and pushes them.
void Premake(int32_t count);
// Back on the free stack (used only by the pool's own tests: the director never frees slots).
void Give(PlayableHandleNode* slot);
} // namespace PlayableHandleSlots

// Frees every free record with its arrays and every handle slot that no live node holds (a deleted
// node lets go of its slot), and resets the counts.
void FreeDirectorPools();
