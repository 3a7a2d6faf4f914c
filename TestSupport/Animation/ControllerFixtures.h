#pragma once
// Controller constants for the animation tests and benchmarks: the descriptions and builders of
// Runtime/Animation/ControllerDescription.h under this namespace, plus an arena that keeps a
// constant's parts in one block, the game's controller and small asset helpers:
//
//   AnimationTest::ArenaAllocator allocator;
//   motrix::ControllerConstant* constant =
//       AnimationTest::BuildController(AnimationTest::GameControllerDesc(), allocator);
//
// Allocation failures are not handled here (tests).
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Animation/ControllerDescription.h"
#include "Runtime/Animation/MotrixMemory.h"

class AnimationClip;
class AnimatorController;

namespace AnimationTest
{
using namespace motrix::description;

// An allocator carving one block with a count of its live allocations: the parts of a constant
// assembled piece by piece stay within an offset pointer's reach, and a test sees what a destroy
// leaves allocated. Memory comes back only with the allocator; null when the block is full.
class ArenaAllocator final : public motrix::memory::Allocator
{
public:
    explicit ArenaAllocator(size_t capacity = size_t(4) << 20);
    ~ArenaAllocator();
    ArenaAllocator(const ArenaAllocator&) = delete;
    ArenaAllocator& operator=(const ArenaAllocator&) = delete;
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    int live = 0;

private:
    motrix::memory::MotrixAllocator m_Heap{kMemTest};
    void* m_Block;
    motrix::memory::InPlaceAllocator m_Arena;
};

// The game's controller: "Speed" (float), "Grounded" (bool), "Jump" (trigger), "Variant" (int);
// one layer, states "Idle" (clip 0), "Locomotion" (1D over clips 1 to 3 by Speed at 0, 0.5, 1) and
// "Jump" (clip 4), Idle to Locomotion when Speed > 0.1, back when Speed < 0.1, any state to Jump on
// the trigger, Jump back to Idle at exit time 0.9 when Grounded.
ControllerDesc GameControllerDesc();

// A woken controller asset whose one looping state `stateName` plays `clip` (clip 0) on each of
// `layers` (one plain layer by default); the caller destroys it.
AnimatorController* NewLoopingStateController(AnimationClip& clip, const char* stateName,
                                              std::vector<LayerDesc> layers = {LayerDesc{}});

// One frame of the director's animator passes: the frame time advanced by `dt` (scaled and
// unscaled alike, time scale 1), then the motion and output phases 3 and 4.
void RunDirectorFrame(float dt);
} // namespace AnimationTest
