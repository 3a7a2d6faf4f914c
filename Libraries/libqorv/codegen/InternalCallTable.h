#pragma once
// The engine internal calls a generated program declares: one entry per extern method of an
// assembly bound by name, with the name the engine registers its body under (no parameter list)
// and the body, the C function named by the rule in Tools/qorvgen/README.md, or null when the
// program links none. The generated QorvRegisterProgram hands the table over; the engine's start
// of the script runtime registers the entries that have a body.
//
// Thread rules: set on the main thread before the runtime starts; read afterwards from any thread.
#include <cstddef>

struct QorvInternalCallEntry
{
    const char* name; // "VexelEngine.Transform::GetChild"
    const void* body; // VexelEngine_Transform_GetChild, or null
};

namespace qorv::codegen
{

void SetInternalCallTable(const QorvInternalCallEntry* entries, size_t count);
// The table of the program last handed over (none: null and 0).
const QorvInternalCallEntry* GetInternalCallTable(size_t* count);

} // namespace qorv::codegen
