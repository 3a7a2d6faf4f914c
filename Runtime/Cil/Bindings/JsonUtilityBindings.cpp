// Bodies of VexelEngine.JsonUtility's internal calls: script objects to JSON text and back through
// the JSON of script objects (ScriptJSONSerialization.h), after the checks of what may be written
// and read. An engine object is written only when it is a script behaviour (scriptable objects
// count as such); no engine type, abstract class or open generic definition is read into a new
// instance. A reader's error text becomes the message of a System.ArgumentException.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/ScriptJSONSerialization.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
constexpr const char* kToJsonEngineTypeMessage = "JsonUtility.ToJson does not support engine types.";
constexpr const char* kFromJsonTypeMessage = "Cannot deserialize JSON to new instances of type '%s.'";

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

// The UTF-8 text of a managed string in temporary memory, NUL-terminated and writable (the JSON
// reader parses it in place); freed when it goes out of scope.
class TemporaryUTF8Text
{
public:
    explicit TemporaryUTF8Text(const QorvString* string)
    {
        const size_t units = size_t(string->length);
        m_Text =
            static_cast<char*>(SK_MALLOC(kMemTempAlloc, Scripting::StringScratchBytes(string->length) + 1));
        m_Text[Scripting::ConvertManagedTextToUTF8(string->chars, units, m_Text)] = '\0';
    }
    ~TemporaryUTF8Text() { SK_FREE(kMemTempAlloc, m_Text); }
    TemporaryUTF8Text(const TemporaryUTF8Text&) = delete;
    TemporaryUTF8Text& operator=(const TemporaryUTF8Text&) = delete;
    char* Get() { return m_Text; }

private:
    char* m_Text = nullptr;
};
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    QorvString* VexelEngine_JsonUtility_ToJson(QorvObject* object, bool prettyPrint)
    {
        if (object == nullptr)
            return Scripting::NewStringFromUTF8("");
        if (DerivesFrom(object->klass, GetCoreScriptingClasses()->object))
        {
            const RTTI* type = NativeTypeOf(object->klass);
            if (type == nullptr || type->persistentTypeID != ClassID::CilBehaviour)
                Scripting::RaiseArgumentException("%s", kToJsonEngineTypeMessage);
        }
        EngineString text(kMemTempAlloc);
        JSONSerializeScriptObject(object, text, prettyPrint, kNoTransferInstructionFlags);
        return Scripting::NewStringFromUTF8Length(text.c_str(), uint32_t(text.size()));
    }

    // Empty text gives null before the type is looked at.
    QorvObject* VexelEngine_JsonUtility_FromJson(QorvString* json, QorvObject* type)
    {
        if (json == nullptr || json->length == 0)
            return nullptr;
        if (type == nullptr)
            Scripting::RaiseArgumentNullException("type");
        QorvClass* klass = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type));
        if (klass == nullptr)
            Scripting::RaiseArgumentNullException("type");
        if (klass->genericDefinition || qorv::vm::Class::IsAbstract(klass) ||
            DerivesFrom(klass, GetCoreScriptingClasses()->object))
            Scripting::RaiseArgumentException(kFromJsonTypeMessage, klass->name);

        // The buffers are freed before an error is raised; its text travels on the stack.
        char message[Scripting::kExceptionMessageBufferBytes];
        {
            EngineString error(kMemTempAlloc);
            TemporaryUTF8Text text(json);
            QorvObject* result =
                JSONDeserializeNewScriptObject(text.Get(), klass, error, kNoTransferInstructionFlags);
            if (error.empty())
                return result;
            const size_t length = std::min(error.size(), sizeof(message) - 1);
            std::memcpy(message, error.c_str(), length);
            message[length] = '\0';
        }
        Scripting::RaiseArgumentException("%s", message);
    }

} // extern "C"
