/*
 * Keeps two sets of names derived from one constant table of human body part names.
 * BuildAnimatorValueNames composes the animator value names into fixed slots, where the slot
 * number is the value index, then hashes each name and sorts the (index, id) pairs; the lookups by
 * id and by index read those two arrays and need that build first. Separately,
 * BuildHumanTraitNameLists allocates the display-name lists, which the two list accessors hand out
 * until they are freed.
 */
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include "Runtime/Utilities/CRC32.h"

namespace motrix
{
namespace
{
// Fingers 0-4, phalanges 5-7, finger degrees of freedom 8-11, body bones 12-35, body muscles 36-87.
constexpr uint32_t kFingerOffset = 0;
constexpr uint32_t kPhalanxOffset = 5;
constexpr uint32_t kFingerDoFOffset = 8;
constexpr uint32_t kBoneOffset = 12;
constexpr uint32_t kMuscleOffset = 36;
// The position of an entry is its meaning: the accessors add a section offset to a local index, so
// GetMuscleName(0) reads entry 36, "Spine Front-Back". Inserting or moving an entry shifts the
// sections, and respelling a muscle, a finger or a bone used for values changes the CRC-32 its
// curves are found by.
const char* const kHumanNameTable[88] = {
    "Thumb",
    "Index",
    "Middle",
    "Ring",
    "Little",
    "Proximal",
    "Intermediate",
    "Distal",
    "1 Stretched",
    "Spread",
    "2 Stretched",
    "3 Stretched",
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "Spine Front-Back",
    "Spine Left-Right",
    "Spine Twist Left-Right",
    "Chest Front-Back",
    "Chest Left-Right",
    "Chest Twist Left-Right",
    "Neck Nod Down-Up",
    "Neck Tilt Left-Right",
    "Neck Turn Left-Right",
    "Head Nod Down-Up",
    "Head Tilt Left-Right",
    "Head Turn Left-Right",
    "Left Eye Down-Up",
    "Left Eye In-Out",
    "Right Eye Down-Up",
    "Right Eye In-Out",
    "Jaw Close",
    "Jaw Left-Right",
    "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down",
    "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down",
    "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up",
    "Left Shoulder Front-Back",
    "Left Arm Down-Up",
    "Left Arm Front-Back",
    "Left Arm Twist In-Out",
    "Left Forearm Stretch",
    "Left Forearm Twist In-Out",
    "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up",
    "Right Shoulder Front-Back",
    "Right Arm Down-Up",
    "Right Arm Front-Back",
    "Right Arm Twist In-Out",
    "Right Forearm Stretch",
    "Right Forearm Twist In-Out",
    "Right Hand Down-Up",
    "Right Hand In-Out",
};

// Body bones of the translation degrees of freedom and of the IK goals, in their orders.
const int32_t kTranslationDoFBones[kTranslationDoFCount] = {7, 8, 9, 1, 2, 11, 12};
// These numbers count within the bone section, not the whole table: 5 is entry 12 + 5 = 17,
// "LeftFoot", followed by RightFoot, LeftHand and RightHand.
const int32_t kGoalBones[4] = {5, 6, 17, 18};

// Carries the original slot number along with the hash, so the value index survives the sort by
// id.
struct ValueId
{
    uint32_t index;
    uint32_t id;
};

// Static storage: a pointer returned by GetAnimatorValueName stays valid for the whole run, and a
// rebuild rewrites the text in place.
char s_Names[kAnimatorValueCount][kAnimatorValueNameCapacity];
ValueId s_Ids[kAnimatorValueCount];

// Both lists are null before the first build and after a free.
dynamic_array<EngineString>* s_MuscleDisplayNames = nullptr;
dynamic_array<EngineString>* s_BoneDisplayNames = nullptr;

// Writes the pieces into the next slot, cut at 127 characters.
template <class... Pieces> void AddName(uint32_t& index, const Pieces*... pieces)
{
    // Each call uses up one slot without a range check, so the calls of one build must add up to
    // no more than kAnimatorValueCount.
    char* slot = s_Names[index++];
    size_t length = 0;
    slot[0] = '\0';
    for (const char* piece : {pieces...})
    {
        // The `+ 1` keeps one character free for the terminator written after each piece.
        for (; *piece != '\0' && length + 1 < kAnimatorValueNameCapacity; ++piece)
            slot[length++] = *piece;
        slot[length] = '\0';
    }
}

// Adds seven names, three for the translation and four for the rotation: "Root", "T", "Q" gives
// "RootT.x" to "RootT.z", then "RootQ.x" to "RootQ.w".
void AddTransformNames(uint32_t& index, const char* prefix, const char* translation, const char* rotation)
{
    for (const char* axis : {".x", ".y", ".z"})
        AddName(index, prefix, translation, axis);
    for (const char* axis : {".x", ".y", ".z", ".w"})
        AddName(index, prefix, rotation, axis);
}
} // namespace

void BuildAnimatorValueNames()
{
    // The order of the steps below fixes every value index, and their sizes must fill the table
    // exactly: 7 + 7 + 4 * 7 + 52 + 2 * 5 * 4 + 7 * 3 = 155.
    uint32_t index = 0;
    AddTransformNames(index, "Motion", "T", "Q");
    AddTransformNames(index, "Root", "T", "Q");
    for (int32_t bone : kGoalBones)
        AddTransformNames(index, GetBoneName(uint32_t(bone)), "T", "Q");
    for (uint32_t muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        AddName(index, GetMuscleName(muscle));
    // The hand prefix brings its own dot, so the first name here, at index 94, is
    // "LeftHand.Thumb.1 Stretched".
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (uint32_t finger = 0; finger < kFingerCount; ++finger)
            for (uint32_t dof = 0; dof < kFingerDoFCount; ++dof)
                AddName(index, hand, GetFingerName(finger), ".", GetFingerDoFName(dof));
    // No dot stands between bone and axis text; index 134 becomes "SpineTDOF.x".
    for (int32_t bone : kTranslationDoFBones)
        for (const char* axis : {"TDOF.x", "TDOF.y", "TDOF.z"})
            AddName(index, GetBoneName(uint32_t(bone)), axis);
    for (uint32_t i = 0; i < kAnimatorValueCount; ++i)
        s_Ids[i] = ValueId{i, ComputeCRC32(s_Names[i])};
    // A stable sort keeps names with equal ids in index order, so the result does not vary between
    // builds and a lookup would answer the lowest such index.
    std::stable_sort(s_Ids, s_Ids + kAnimatorValueCount,
                     [](const ValueId& a, const ValueId& b) { return a.id < b.id; });
}

int32_t FindAnimatorValueIndex(uint32_t id)
{
    // Answers the stored slot number, not the position in the sorted array.
    for (const ValueId& entry : s_Ids)
        if (entry.id == id)
            return int32_t(entry.index);
    return -1;
}

const char* GetAnimatorValueName(uint32_t index)
{
    return s_Names[index];
}

const char* GetFingerName(uint32_t index)
{
    return kHumanNameTable[kFingerOffset + index];
}

const char* GetPhalanxName(uint32_t index)
{
    return kHumanNameTable[kPhalanxOffset + index];
}

const char* GetFingerDoFName(uint32_t index)
{
    return kHumanNameTable[kFingerDoFOffset + index];
}

const char* GetBoneName(uint32_t index)
{
    return kHumanNameTable[kBoneOffset + index];
}

const char* GetMuscleName(uint32_t index)
{
    return kHumanNameTable[kMuscleOffset + index];
}

int32_t GetTranslationDoFBone(uint32_t index)
{
    return index < kTranslationDoFCount ? kTranslationDoFBones[index] : -1;
}

namespace
{
// Splits a flat index into finger (quotient) and part (remainder), with `part` naming the latter.
// Left index 6 with 4 parts per finger is finger 1, part 2: "Left Index 2 Stretched". With 3
// phalanges per finger, left index 7 gives "Left Middle Intermediate".
void MakeFingerName(EngineString& out, uint32_t index, bool left, uint32_t perFinger,
                    const char* (*part)(uint32_t))
{
    std::string name = left ? "Left " : "Right ";
    if (index < kFingerCount * perFinger)
    {
        name += GetFingerName(index / perFinger);
        name += ' ';
        name += part(index % perFinger);
    }
    out.assign(name.c_str(), name.size());
}
} // namespace

void MakeFingerMuscleName(EngineString& out, uint32_t index, bool left)
{
    MakeFingerName(out, index, left, kFingerDoFCount, &GetFingerDoFName);
}

void MakeFingerBoneName(EngineString& out, uint32_t index, bool left)
{
    MakeFingerName(out, index, left, kPhalanxCount, &GetPhalanxName);
}

void BuildHumanTraitNameLists()
{
    // Lists from an earlier build are released first, as the pointers to them are overwritten
    // below.
    FreeHumanTraitNameLists();
    s_MuscleDisplayNames = SK_NEW(dynamic_array<EngineString>, kMemAnimation)(kMemAnimation);
    s_MuscleDisplayNames->reserve(kHumanMuscleDisplayNameCount);
    for (uint32_t i = 0; i < kHumanMuscleCount; ++i)
        s_MuscleDisplayNames->push_back(EngineString(GetMuscleName(i), kMemAnimation));
    // Left before right sets the list positions: after the 52 body muscles come the left fingers
    // at 52-71 and the right fingers at 72-91.
    for (bool left : {true, false})
        for (uint32_t i = 0; i < kFingerCount * kFingerDoFCount; ++i)
        {
            EngineString name(kMemAnimation);
            MakeFingerMuscleName(name, i, left);
            s_MuscleDisplayNames->push_back(std::move(name));
        }
    s_BoneDisplayNames = SK_NEW(dynamic_array<EngineString>, kMemAnimation)(kMemAnimation);
    s_BoneDisplayNames->reserve(kHumanBoneDisplayNameCount);
    for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        s_BoneDisplayNames->push_back(EngineString(GetBoneName(i), kMemAnimation));
    // Same order as for the muscles: left finger bones at 24-38, right ones at 39-53.
    for (bool left : {true, false})
        for (uint32_t i = 0; i < kFingerCount * kPhalanxCount; ++i)
        {
            EngineString name(kMemAnimation);
            MakeFingerBoneName(name, i, left);
            s_BoneDisplayNames->push_back(std::move(name));
        }
}

void FreeHumanTraitNameLists()
{
    SK_DELETE(s_MuscleDisplayNames, kMemAnimation);
    SK_DELETE(s_BoneDisplayNames, kMemAnimation);
    // Cleared so that the accessors never hand out a destroyed list and a later build or free does
    // not delete it twice.
    s_MuscleDisplayNames = nullptr;
    s_BoneDisplayNames = nullptr;
}

// The list belongs to this module; the pointer is good only until the next build or free of the
// lists.
const dynamic_array<EngineString>* GetHumanMuscleDisplayNames()
{
    return s_MuscleDisplayNames;
}

const dynamic_array<EngineString>* GetHumanBoneDisplayNames()
{
    return s_BoneDisplayNames;
}
} // namespace motrix
