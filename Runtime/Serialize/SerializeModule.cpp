// Serialization: transfer functions and their functors, memory streams, type trees. The module's
// process-wide tables live with the object model: the built-in type conversions are registered
// when it starts, and the conversions and former field names are forgotten when it stops.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/TypeTreeConversions.h"

namespace
{
bool StartSerializationTables()
{
    RegisterBuiltinTypeTreeConversions();
    return true;
}

void StopSerializationTables()
{
    ClearTypeTreeConversions();
    ClearAllowedFieldRenames();
}

const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &StartSerializationTables, &StopSerializationTables}};
} // namespace

SK_DEFINE_MODULE(Serialize, {}, nullptr, kStages);
