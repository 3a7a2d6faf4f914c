#pragma once
// The fixed table of the 103 named quantities of the animation evaluation ("T", "Q", "S", ...,
// "GravityWeight" at 43, ..., "DynamicCurve" at 102), each with its id: the CRC-32 of its name,
// the id the quantity carries in a ValueArrayConstant.
//
//   uint32_t gravity = GetEvaluationNameID(kEvaluationNameGravityWeight);
//   int32_t slot = FindValueIndex(constant, gravity);
//
// Thread rules: the table is built once, on the first call from any thread (a thread-safe static
// initialisation), and read-only for the rest of the process.
#include <cstdint>

namespace motrix
{
constexpr uint32_t kEvaluationNameCount = 103;
constexpr uint32_t kEvaluationNameGravityWeight = 43;

struct EvaluationName
{
    uint32_t id;
    const char* name;
};

// The table, built on the first call.
const EvaluationName* EvaluationNameTable();
// The id of entry `index`; `index` must be below kEvaluationNameCount (0 otherwise, logged).
uint32_t GetEvaluationNameID(uint32_t index);
} // namespace motrix
