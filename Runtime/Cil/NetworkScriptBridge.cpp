// The legacy networking's calls into scripts (NetworkScriptBridge.h).
#include "Runtime/Cil/NetworkScriptBridge.h"
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
using qorv::vm::Class;
using qorv::vm::Method;

// VexelEngine.NetworkMessageInfo by value: timestamp, sender (a NetworkPlayer's index), view id.
struct NetworkMessageInfoValue
{
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkViewID) == 12, "a script view id is three 32-bit words");
static_assert(sizeof(NetworkMessageInfoValue) == 24, "the script struct's layout");

NetworkMessageInfoValue InfoValue(const NetworkMessageInfoRecord& info)
{
    return NetworkMessageInfoValue{info.timestamp, info.sender, info.viewID};
}

RPCParameterKind ValueTypeKind(QorvClass* klass, bool array)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (klass == nullptr || core == nullptr)
        return RPCParameterKind::kUnsupported;
    if (klass == core->networkPlayer)
        return array ? RPCParameterKind::kNetworkPlayerArray : RPCParameterKind::kNetworkPlayer;
    if (klass == core->networkViewID)
        return array ? RPCParameterKind::kNetworkViewIDArray : RPCParameterKind::kNetworkViewID;
    if (core->vector3 != nullptr && klass == core->vector3)
        return array ? RPCParameterKind::kVector3Array : RPCParameterKind::kVector3;
    if (core->quaternion != nullptr && klass == core->quaternion)
        return array ? RPCParameterKind::kQuaternionArray : RPCParameterKind::kQuaternion;
    if (!array && klass == core->networkMessageInfo)
        return RPCParameterKind::kMessageInfo;
    return RPCParameterKind::kUnsupported;
}

RPCParameterKind KindOf(const QorvType* type)
{
    if (type == nullptr || type->byref)
        return RPCParameterKind::kUnsupported;
    switch (type->type)
    {
    case kQorvTypeBoolean:
        return RPCParameterKind::kBool;
    case kQorvTypeI4:
        return RPCParameterKind::kInt;
    case kQorvTypeR4:
        return RPCParameterKind::kFloat;
    case kQorvTypeString:
        return RPCParameterKind::kString;
    case kQorvTypeValueType:
        return ValueTypeKind(Class::FromType(type), false);
    case kQorvTypeSzArray:
    {
        const QorvType* element = type->data.elementType;
        if (element == nullptr)
            return RPCParameterKind::kUnsupported;
        switch (element->type)
        {
        case kQorvTypeBoolean:
            return RPCParameterKind::kBoolArray;
        case kQorvTypeU1:
            return RPCParameterKind::kByteArray;
        case kQorvTypeI4:
            return RPCParameterKind::kIntArray;
        case kQorvTypeR4:
            return RPCParameterKind::kFloatArray;
        case kQorvTypeValueType:
            return ValueTypeKind(Class::FromType(element), true);
        default:
            return RPCParameterKind::kUnsupported;
        }
    }
    default:
        return RPCParameterKind::kUnsupported;
    }
}

// A new script array of the parameter's element type holding the decoded bytes.
QorvArray* NewArgumentArray(const QorvType* parameterType, const RPCArgument& argument)
{
    QorvClass* elementClass = Class::FromType(parameterType->data.elementType);
    if (elementClass == nullptr)
        return nullptr;
    QorvArray* array = qorv::vm::Array::NewFromElementClass(elementClass, argument.arrayCount);
    // The decoded bytes are copied only into an array that holds exactly as many.
    if (array != nullptr && !argument.arrayBytes.empty() &&
        qorv::vm::Array::GetByteLength(array) == argument.arrayBytes.size())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), argument.arrayBytes.data(),
                    argument.arrayBytes.size());
    return array;
}

// Calls the RPC method on the behaviour with the decoded arguments; an enumerator it returns runs
// as a coroutine. False when the behaviour is gone or the method raised.
bool CallRPCMethod(int32_t behaviourID, ScriptingMethodHandle handle, std::vector<RPCArgument>& arguments)
{
    auto* behaviour = dynamic_cast<CilBehaviour*>(Object::IDToPointer(behaviourID));
    QorvObject* instance = behaviour != nullptr ? behaviour->GetCachedScriptingObject() : nullptr;
    if (instance == nullptr || int32_t(arguments.size()) > ScriptingArguments::kMaxArguments)
        return false;
    ScriptingInvocation invocation(instance, handle);
    invocation.objectInstanceIDContextForException = behaviourID;
    // Values the call reads by address: they stay in place for the call.
    std::vector<NetworkMessageInfoValue> infos(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        RPCArgument& argument = arguments[i];
        switch (argument.kind)
        {
        case RPCParameterKind::kBool:
            invocation.AddBoolean(argument.boolValue);
            break;
        case RPCParameterKind::kInt:
        case RPCParameterKind::kNetworkPlayer:
            invocation.AddInt(argument.intValue);
            break;
        case RPCParameterKind::kFloat:
            invocation.AddFloat(argument.floatValue);
            break;
        case RPCParameterKind::kString:
            invocation.AddString(argument.stringIsNull ? nullptr : argument.stringValue.c_str());
            break;
        case RPCParameterKind::kNetworkViewID:
            invocation.AddStruct(&argument.viewID);
            break;
        case RPCParameterKind::kVector3:
            invocation.AddStruct(&argument.vector);
            break;
        case RPCParameterKind::kQuaternion:
            invocation.AddStruct(&argument.quaternion);
            break;
        case RPCParameterKind::kMessageInfo:
            infos[i] = InfoValue(argument.info);
            invocation.AddStruct(&infos[i]);
            break;
        default:
            invocation.AddArray(NewArgumentArray(Method::GetParam(handle.method, uint32_t(i)), argument));
            break;
        }
    }
    QorvException* exception = nullptr;
    QorvObject* result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    // The method may have destroyed its behaviour.
    behaviour = dynamic_cast<CilBehaviour*>(Object::IDToPointer(behaviourID));
    if (result != nullptr && behaviour != nullptr)
        TryCreateCoroutine(*behaviour, handle, result);
    return true;
}

void InvokeScriptRPC(int32_t viewInstanceID, const std::string& name, KitBitStream& data,
                     const NetworkMessageInfoRecord& info)
{
    auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(viewInstanceID));
    GameObject* gameObject = view != nullptr ? view->GetGameObjectPtr() : nullptr;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (gameObject == nullptr || core == nullptr)
        return;
    std::vector<RPCScriptCandidate> candidates;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        auto* behaviour = dynamic_cast<CilBehaviour*>(&gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        RPCScriptCandidate candidate;
        QorvClass* klass = behaviour->GetClass();
        if (klass == nullptr || behaviour->GetCachedScriptingObject() == nullptr)
        {
            candidate.scriptMissing = true;
            candidates.push_back(std::move(candidate));
            continue;
        }
        candidate.className = Class::GetName(klass);
        const ScriptingMethodHandle handle =
            Scripting::FindMethod(klass, name.c_str(), -1, Scripting::kSearchInstanceOnly);
        if (handle.method != nullptr)
        {
            candidate.hasMethod = true;
            candidate.hasRPCAttribute =
                core->rpc != nullptr && Method::HasAttribute(handle.method, core->rpc);
            candidate.parameters = NetworkRPCParameterKinds(handle.method);
            const int32_t behaviourID = behaviour->GetInstanceID();
            candidate.call = [behaviourID, handle](const std::vector<RPCArgument>& decoded)
            {
                std::vector<RPCArgument> arguments = decoded;
                return CallRPCMethod(behaviourID, handle, arguments);
            };
        }
        candidates.push_back(std::move(candidate));
    }
    const std::string gameObjectName = gameObject->GetName();
    InvokeRPCOnScripts(candidates, name, gameObjectName, data, data.GetReadBits(), info, viewInstanceID);
}

bool SerializeScriptView(int32_t observedInstanceID, StateStreamPacker& packer,
                         const NetworkMessageInfoRecord& info)
{
    auto* behaviour = dynamic_cast<CilBehaviour*>(Object::IDToPointer(observedInstanceID));
    if (behaviour == nullptr)
        return false;
    GameObject* gameObject = behaviour->GetGameObjectPtr();
    QorvObject* instance = behaviour->GetCachedScriptingObject();
    const CilScriptCache* cache = behaviour->GetScriptCache();
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr || cache == nullptr ||
        core == nullptr || core->bitStream == nullptr)
        return true;
    const ScriptingMethodRef method = cache->GetMethod(kScriptSlotOnSerializeNetworkView);
    if (method.IsNull())
        return true;
    QorvObject* stream = qorv::vm::Object::New(core->bitStream);
    if (stream == nullptr)
        return true;
    StateStreamPacker* bound = &packer;
    char* pointerField = reinterpret_cast<char*>(stream) + sizeof(QorvObject);
    std::memcpy(pointerField, &bound, sizeof bound);
    NetworkMessageInfoValue infoValue = InfoValue(info);
    ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
    invocation.objectInstanceIDContextForException = observedInstanceID;
    invocation.AddObject(stream);
    if (Method::GetParamCount(method.method) == 2)
        invocation.AddStruct(&infoValue);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
    // The stream may outlive the call in a script field: it no longer reaches the packer.
    bound = nullptr;
    std::memcpy(pointerField, &bound, sizeof bound);
    return true;
}

// The script behaviours of a hierarchy: depth first, a game object's in component order before
// its children in child order.
void CollectScripts(GameObject& gameObject, std::vector<int32_t>& scripts)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<CilBehaviour*>(&gameObject.GetComponentAtIndex(i)))
            scripts.push_back(behaviour->GetInstanceID());
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        CollectScripts(transform->GetChild(i).GetGameObject(), scripts);
}

void CallOnNetworkInstantiate(int32_t gameObjectInstanceID, const NetworkMessageInfoRecord& info)
{
    auto* root = dynamic_cast<GameObject*>(Object::IDToPointer(gameObjectInstanceID));
    if (root == nullptr)
        return;
    std::vector<int32_t> scripts;
    CollectScripts(*root, scripts);
    for (int32_t id : scripts)
    {
        auto* behaviour = dynamic_cast<CilBehaviour*>(Object::IDToPointer(id));
        if (behaviour == nullptr)
            continue;
        QorvObject* instance = behaviour->GetCachedScriptingObject();
        const CilScriptCache* cache = behaviour->GetScriptCache();
        if (behaviour->GetClass() == nullptr || instance == nullptr || cache == nullptr)
        {
            if (const NetworkManager* manager = GetNetworkManagerPtr())
            {
                GameObject* owner = behaviour->GetGameObjectPtr();
                manager->NetworkError(
                    "Network instantiated object, %s, has a missing script component attached",
                    owner != nullptr ? owner->GetName() : "");
            }
            continue;
        }
        const ScriptingMethodRef method = cache->GetMethod(kScriptSlotOnNetworkInstantiate);
        if (method.IsNull())
            continue;
        NetworkMessageInfoValue infoValue = InfoValue(info);
        ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
        invocation.objectInstanceIDContextForException = id;
        invocation.AddStruct(&infoValue);
        QorvException* exception = nullptr;
        invocation.Invoke(&exception);
    }
}
} // namespace

std::vector<RPCParameterKind> NetworkRPCParameterKinds(const QorvMethod* method)
{
    std::vector<RPCParameterKind> kinds;
    const uint32_t count = method != nullptr ? Method::GetParamCount(method) : 0;
    kinds.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        kinds.push_back(KindOf(Method::GetParam(method, i)));
    return kinds;
}

void InstallNetworkScriptBridge()
{
    SetRPCInvoker(&InvokeScriptRPC);
    NetworkScriptCalls calls;
    calls.serializeView = &SerializeScriptView;
    calls.networkInstantiate = &CallOnNetworkInstantiate;
    SetNetworkScriptCalls(std::move(calls));
}

void RemoveNetworkScriptBridge()
{
    SetRPCInvoker(nullptr);
    SetNetworkScriptCalls(NetworkScriptCalls());
}
