#pragma once
// The animator's internal values that curves bound to the Animator class (95) drive: root motion,
// the humanoid IK goals, the muscles, the finger muscles and the translation degrees of freedom,
// 155 names in the order that gives each value its index:
//
//   0-6     "MotionT.x" .. "MotionQ.w"          7-13   "RootT.x" .. "RootQ.w"
//   14-41   per IK goal (LeftFoot, RightFoot, LeftHand, RightHand) T.x T.y T.z Q.x Q.y Q.z Q.w
//   42-93   the 52 body muscles                 94-133 "LeftHand.<finger>.<dof>", then RightHand
//   134-154 per translation degree of freedom bone "<bone>TDOF.x" .. ".z"
//
//   BuildAnimatorValueNames();                                   // once, at module start
//   int32_t i = FindAnimatorValueIndex(ComputeCRC32("RootQ.w")); // 13; -1 for other names
//
// An index above 13 marks a humanoid value. The human body part names (fingers, phalanges, finger
// degrees of freedom, 24 body bones, 52 body muscles) come from one constant table; the muscle (92)
// and bone (54) display-name lists exist from module start to module shutdown.
//
// Thread rules: the table and the lists are built and freed on the main thread at start and
// shutdown; lookups read the table from any thread in between.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

namespace motrix
{
constexpr uint32_t kAnimatorValueCount = 155;
constexpr uint32_t kAnimatorValueNameCapacity = 128;
constexpr uint32_t kHumanBoneCount = 24;
constexpr uint32_t kHumanMuscleCount = 52;
constexpr uint32_t kFingerCount = 5;
constexpr uint32_t kPhalanxCount = 3;
constexpr uint32_t kFingerDoFCount = 4;
constexpr uint32_t kTranslationDoFCount = 7;
constexpr uint32_t kHumanMuscleDisplayNameCount = 92;
constexpr uint32_t kHumanBoneDisplayNameCount = 54;

// Fills the 155 names and their (index, CRC-32) pairs sorted by id; rebuilding gives the same table.
void BuildAnimatorValueNames();
// The value whose name has this CRC-32, or -1.
int32_t FindAnimatorValueIndex(uint32_t id);
// Name `index` (below kAnimatorValueCount) of the built table.
const char* GetAnimatorValueName(uint32_t index);

// Sections of the human name table; no range check (0-4, 0-2, 0-3, 0-23, 0-51).
const char* GetFingerName(uint32_t index);
const char* GetPhalanxName(uint32_t index);
const char* GetFingerDoFName(uint32_t index);
const char* GetBoneName(uint32_t index);
const char* GetMuscleName(uint32_t index);
// The body bone of translation degree of freedom `index`, -1 above 6.
int32_t GetTranslationDoFBone(uint32_t index);

// "Left " or "Right " and, for index 0-19, finger + " " + degree of freedom; an index out of range
// leaves the prefix alone.
void MakeFingerMuscleName(EngineString& out, uint32_t index, bool left);
// The same for the 15 finger bones: finger + " " + phalanx.
void MakeFingerBoneName(EngineString& out, uint32_t index, bool left);

// Builds the muscle display names (52 body muscles, 20 left and 20 right finger muscles), then the
// bone display names (24 body bones, 15 left and 15 right finger bones), replacing lists built
// before.
void BuildHumanTraitNameLists();
// Destroys both lists; both accessors answer null afterwards.
void FreeHumanTraitNameLists();
const dynamic_array<EngineString>* GetHumanMuscleDisplayNames();
const dynamic_array<EngineString>* GetHumanBoneDisplayNames();
} // namespace motrix
