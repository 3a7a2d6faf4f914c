/*
 * Defines how human poses and muscle clips are read and written, one Transfer template per type,
 * each calling those of the types nested in it. The order of the calls is the order of the stored
 * fields, and the strings are their stored names, so reordering or renaming one changes the
 * format. Fixed arrays, counted arrays and pointed-to constants go through separate helpers. The
 * pose and the clip constant are the two entry points instantiated at the end.
 */
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/MathTypesTransfer.h"
#include "Runtime/Serialize/Serialize.h"

namespace motrix
{
template <class TransferFunction> void HumanGoal::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
    transfer.Transfer(m_HintT, "m_HintT");
    transfer.Transfer(m_HintWeightT, "m_HintWeightT");
}

template <class TransferFunction> void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    // The fixed-size arrays use the static vector helper, which takes no separate count member,
    // unlike the constant arrays of the clips below.
    TransferStaticVector(transfer, m_DoFArray, "m_DoFArray");
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template <class TransferFunction> void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    // The goals come before the two hands, and the degree-of-freedom arrays close the record; keep
    // this order when adding a field.
    TransferStaticVector(transfer, m_GoalArray, "m_GoalArray");
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferStaticVector(transfer, m_DoFArray, "m_DoFArray");
    TransferStaticVector(transfer, m_TDoFArray, "m_TDoFArray");
}

template <class TransferFunction> void ValueDelta::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Stop, "m_Stop");
}

template <class TransferFunction> void StreamedClip::Transfer(TransferFunction& transfer)
{
    // Count and data pass through one call so that they stay in step. The number of curves is a
    // separate field and does not give the size of the data.
    TransferConstantArray(transfer, dataSize, data, "data");
    transfer.Transfer(curveCount, "curveCount");
}

template <class TransferFunction> void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    // The sample count is stored by itself and not derived from the frame and curve counts
    // transferred above.
    TransferConstantArray(transfer, m_SampleArraySize, m_SampleArray, "m_SampleArray");
}

template <class TransferFunction> void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, dataSize, data, "data");
}

template <class TransferFunction> void Clip::Transfer(TransferFunction& transfer)
{
    // The three kinds of curve data are members of the clip and follow each other directly; only
    // the binding is reached through a pointer and needs the pointer helper.
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    TransferConstantPtr(transfer, m_Binding, "m_Binding");
}

ClipMuscleConstant::ClipMuscleConstant()
{
    // Zero would be a valid index, so each entry starts at -1 until a stored or built clip fills
    // it.
    for (int32_t& index : m_IndexArray)
        index = -1;
}

template <class TransferFunction> void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // The version is declared before any field; the conversion of the loop flag further down
    // depends on it. A change of the stored layout needs a higher number here.
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_StopX, "m_StopX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    // The clip is a separate constant behind a pointer, unlike the start and stop transforms
    // around it.
    TransferConstantPtr(transfer, m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(transfer, m_IndexArray, "m_IndexArray");
    // Two independent arrays, each with its own count; nothing here requires the two counts to be
    // equal.
    TransferConstantArray(transfer, m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta");
    TransferConstantArray(transfer, m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose,
                          "m_ValueArrayReferencePose");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    // This has to follow the transfer of m_LoopBlend, whose value it copies. A version 1 clip with
    // loop blending on ends up with m_LoopTime true, while a version 2 clip keeps its stored flag.
    // The constexpr test leaves the branch out for transfers that do not convert.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 had no loop-time flag of its own: blending the loop meant looping.
        if (transfer.IsStoredVersionAtMost(1))
            m_LoopTime = m_LoopBlend;
    }
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    // Brings the stream back to its alignment after the run of flags, so whatever follows the
    // record starts at an aligned position.
    transfer.Align();
}
} // namespace motrix

// The template bodies exist only in this source file, so types transferred from elsewhere must be
// instantiated here. The nested types' templates are instantiated along with these two; another
// type that is to be transferred on its own from outside needs its own line.
SK_INSTANTIATE_TRANSFER(motrix::HumanPose)
SK_INSTANTIATE_TRANSFER(motrix::ClipMuscleConstant)
