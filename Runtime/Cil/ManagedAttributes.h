#pragma once
// The managed attribute queries the object model asks about script classes, answered by the static
// methods of VexelEngine.AttributeHelperEngine (entries of the core scripting class table), each
// called with the class's System.Type object. A managed exception of a query is logged.
//
// Thread rules: main thread.
#include <cstdint>

struct QorvArray;
struct QorvClass;

namespace ManagedAttributeManager
{
// The class of the type the method returns, or null (also when the method is missing or raised).
QorvClass* GetParentTypeDisallowingMultipleInclusion(QorvClass* klass);
// The System.Type[] the method returns, or null.
QorvArray* GetRequiredComponents(QorvClass* klass);
// What the method returns (0 for a class without the attribute); 0 when it is missing or raised.
int32_t GetDefaultExecutionOrderFor(QorvClass* klass);
} // namespace ManagedAttributeManager
