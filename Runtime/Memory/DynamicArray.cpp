/*
 * Keeps the failure paths of dynamic_array out of the template, so they are compiled once for all
 * element types. The report functions only log, leaving the caller to return a status or throw.
 */
#include "Runtime/Memory/DynamicArray.h"
#include <cstdio>
#include <stdexcept>
#include "Runtime/Logging/LogAssert.h"

namespace DynamicArrayInternal
{
void ReportTooLarge(size_t count, MemLabelId label)
{
    // snprintf cuts longer text to 159 characters plus the terminator.
    char text[160];
    snprintf(text, sizeof(text), "dynamic_array cannot hold %zu elements (limit %zu, memory label %s)", count,
             kMaxElements, GetMemoryLabelName(label));
    SK_LOG_ERROR(text);
}

void ReportOutOfMemory(size_t count, size_t elementSize, MemLabelId label)
{
    char text[160];
    snprintf(text, sizeof(text),
             "dynamic_array could not allocate %zu elements of %zu bytes (memory label %s)", count,
             elementSize, GetMemoryLabelName(label));
    SK_LOG_ERROR(text);
}

void ThrowGrowthFailure(GrowStatus status)
{
    // Every status other than kTooLarge ends in bad_alloc, so callers must filter out kOk first.
    if (status == GrowStatus::kTooLarge)
        throw std::length_error("dynamic_array size limit exceeded");
    throw std::bad_alloc();
}
} // namespace DynamicArrayInternal
