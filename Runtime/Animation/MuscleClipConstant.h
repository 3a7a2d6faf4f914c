#pragma once
// The muscle clip constant of an animation clip and the records its transfer visits, as plain data
// of a constant blob (ConstantTransfer.h): every pointer is an OffsetPtr into the clip constant
// allocator, every array a 32-bit count with an offset pointer.
//
// Vectors and transforms are those of Runtime/MathTypes.h; a `HumanPose` at full capacities is 908
// bytes in the stream form.
//
// Serialized as "m_MuscleClip" of type "ClipMuscleConstant" (version 2): a reader of stored version
// 1 (converting reader only) takes "m_LoopTime" from "m_LoopBlend". Static arrays keep at most
// their capacity (4 goals, 20 hand and 52 body degrees of freedom, 7 translation degrees of
// freedom, 155 indices). The evaluation of these records belongs to the clip sampling code.
//
// Thread rules: written only while the owning clip is read; read-only afterwards.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float3 m_HintT;
    float m_HintWeightT = 0.0f;
    static const char* GetTypeString() { return "HumanGoal"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 64; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HandPose
{
    static constexpr size_t kDoFCount = 20;
    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
    static const char* GetTypeString() { return "HandPose"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    static constexpr size_t kGoalCount = 4;
    static constexpr size_t kDoFCount = 52;
    static constexpr size_t kTDoFCount = 7;
    xform m_RootX;
    float3 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};
    float3 m_TDoFArray[kTDoFCount];
    static const char* GetTypeString() { return "HumanPose"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
    static const char* GetTypeString() { return "ValueDelta"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
    static const char* GetTypeString() { return "StreamedClip"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
    static const char* GetTypeString() { return "DenseClip"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;
    static const char* GetTypeString() { return "ConstantClip"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
    static const char* GetTypeString() { return "Clip"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ClipMuscleConstant
{
    static constexpr size_t kIndexCount = 155;

    // A new constant: identity transforms, the default pose, stop time 1, every index -1, no clip,
    // empty arrays, and only "m_StartAtOrigin" and "m_KeepOriginalPositionY" set.
    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float3 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kIndexCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace motrix
