/*
 * Pairs a fixed list of names with ids by hashing each name once, and serves both from one shared
 * array. The first call to EvaluationNameTable builds the array, and GetEvaluationNameID goes
 * through that same call, so no set-up step comes before either. An entry's position is part of
 * the contract, because ids are asked for by index and not by name.
 */
#include "Runtime/Animation/Runtime/EvaluationNameTable.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/CRC32.h"

namespace motrix
{
namespace
{
// Order matters: counting from "T" at 0, the string at 43 is "GravityWeight", which is what
// kEvaluationNameGravityWeight relies on. Inserting a name shifts the entries behind it. Dropping
// one without lowering kEvaluationNameCount still compiles and leaves a null pointer at the end.
const char* const kNames[kEvaluationNameCount] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

struct Table
{
    EvaluationName entries[kEvaluationNameCount];
    Table()
    {
        for (uint32_t i = 0; i < kEvaluationNameCount; ++i)
            entries[i] = EvaluationName{ComputeCRC32(kNames[i]), kNames[i]};
    }
};
} // namespace

const EvaluationName* EvaluationNameTable()
{
    // A function-local static: built once, concurrent first callers wait for it.
    static const Table table;
    return table.entries;
}

uint32_t GetEvaluationNameID(uint32_t index)
{
    // The index is checked before the table is touched, so a refused call does not build it. The
    // last index that passes is 102.
    SK_REFUSE_IF(index >= kEvaluationNameCount, 0u, "Evaluation name %u is outside the table of %u names",
                 index, kEvaluationNameCount);
    return EvaluationNameTable()[index].id;
}
} // namespace motrix
