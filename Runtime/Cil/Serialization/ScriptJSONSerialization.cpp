#include "Runtime/Cil/Serialization/ScriptJSONSerialization.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
// Destroys the reader when the call ends, also when a managed exception unwinds through it.
struct ScopedJSONRead
{
    JSONRead* reader;
    ~ScopedJSONRead() { DestroyJSONRead(reader); }
};
} // namespace

void JSONSerializeScriptObject(QorvObject* object, EngineString& output, bool prettyPrint, uint32_t flags)
{
    if (object == nullptr)
        return;
    JSONWrite writer(flags | kCopySerializedState);
    TransferScriptObject(writer, object, object->klass, nullptr);
    writer.OutputToString(output, prettyPrint);
}

QorvObject* JSONDeserializeNewScriptObject(char* text, QorvClass* klass, EngineString& error, uint32_t flags)
{
    error.clear();
    const ScopedJSONRead scope{CreateJSONRead(text, error, flags)};
    if (scope.reader == nullptr)
        return nullptr;
    // A class whose constructor cannot start (a failing class constructor) gives no object.
    QorvObject* object = klass != nullptr ? qorv_object_new(klass) : nullptr;
    if (object != nullptr)
    {
        Scripting::RunParameterlessConstructor(object);
        TransferScriptObject(*scope.reader, object, klass, nullptr);
    }
    return object;
}

bool JSONDeserializeIntoScriptObject(char* text, QorvObject* object, EngineString& error, uint32_t flags)
{
    error.clear();
    if (object == nullptr)
        return false;
    const ScopedJSONRead scope{CreateJSONRead(text, error, flags)};
    if (scope.reader == nullptr)
        return false;
    TransferScriptObject(*scope.reader, object, object->klass, nullptr);
    return true;
}
