// Bodies of VexelEngine.JsonUtility's internal calls: the checks made before the engine's JSON of
// script objects. An engine object is written only when it is a script behaviour; no engine type
// and no open generic definition is read into a new instance. The JSON text of script objects
// itself needs the JSON command lists of the script serializer, which this engine does not have:
// a call that passes the checks raises System.NotSupportedException (kJsonOfScriptObjectsMessage).
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/TypeManager.h"

namespace
{
constexpr const char* kToJsonEngineTypeMessage = "JsonUtility.ToJson does not support engine types.";
constexpr const char* kFromJsonTypeMessage = "Cannot deserialize JSON to new instances of type '%s.'";
constexpr const char* kJsonOfScriptObjectsMessage =
    "JsonUtility: JSON text of script objects is not supported.";

bool DerivesFrom(const QorvClass* klass, const QorvClass* base)
{
    for (; klass != nullptr && base != nullptr; klass = klass->parent)
        if (klass == base)
            return true;
    return false;
}

// The engine type of a class derived from VexelEngine.Object: the first class up the chain whose
// name is a registered engine type, VexelEngine.ScriptableObject standing for CilBehaviour. Null
// when none is.
const RTTI* NativeTypeOf(const QorvClass* klass)
{
    const TypeManager* types = GetTypeManagerPtr();
    if (types == nullptr)
        return nullptr;
    const QorvClass* scriptableObject = GetCoreScriptingClasses()->scriptableObject;
    for (; klass != nullptr; klass = klass->parent)
    {
        const char* name = klass == scriptableObject ? "CilBehaviour" : klass->name;
        if (const RTTI* type = types->FindTypeByName(name))
            return type;
    }
    return nullptr;
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    QorvString* VexelEngine_JsonUtility_ToJson(QorvObject* object, bool)
    {
        if (object == nullptr)
            return Scripting::NewStringFromUTF8("");
        if (DerivesFrom(object->klass, GetCoreScriptingClasses()->object))
        {
            const RTTI* type = NativeTypeOf(object->klass);
            if (type == nullptr || type->persistentTypeID != ClassID::CilBehaviour)
                Scripting::RaiseArgumentException("%s", kToJsonEngineTypeMessage);
        }
        Scripting::RaiseManagedException("System", "NotSupportedException", "%s",
                                         kJsonOfScriptObjectsMessage);
    }

    // Empty text gives null before the type is looked at.
    QorvObject* VexelEngine_JsonUtility_FromJson(QorvString* json, QorvObject* type)
    {
        if (json == nullptr || json->length == 0)
            return nullptr;
        if (type == nullptr)
            Scripting::RaiseArgumentNullException("type");
        const QorvClass* klass = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type));
        if (klass == nullptr)
            Scripting::RaiseArgumentNullException("type");
        if (klass->genericDefinition || DerivesFrom(klass, GetCoreScriptingClasses()->object))
            Scripting::RaiseArgumentException(kFromJsonTypeMessage, klass->name);
        Scripting::RaiseManagedException("System", "NotSupportedException", "%s",
                                         kJsonOfScriptObjectsMessage);
    }

} // extern "C"
