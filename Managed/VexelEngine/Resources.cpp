// VexelEngine.Resources, AssetBundle and AsyncOperation (Application.decl): loads by path and by
// bundle entry with their argument checks, and the release of a native operation by its handle.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/AssetBundle.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Resources.usages.h"

using qorv::codegen::CallMethod;

// Forwards asset loads to the engine's wrappers and releases the native side of an asynchronous
// operation. The shorter loads fill in what their caller left out: a resource loaded by path alone
// is asked for as VexelEngine.Object, and a bundle loaded by path alone passes zero for both
// numbers. A bundle entry's name and type are checked before the wrapper is called, so a bad
// argument shows up as a managed argument exception.
extern "C" VexelEngine_Object_t* VexelEngine_Resources_Load_String(QorvString* path, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Resources_Load_String);
    return VexelEngine_Resources_Load_String_System_Type_Wrapper(
        path, reinterpret_cast<System_Type_t*>(VexelEngineGenerics::TypeOf(QORV_CLASS("VexelEngine.Object"))),
        nullptr);
}

extern "C" VexelEngine_AssetBundle_t* VexelEngine_AssetBundle_LoadFromFile_String(QorvString* path,
                                                                                  const QorvMethod*)
{
    return VexelEngine_AssetBundle_LoadFromFile_String_UInt32_UInt64_Wrapper(path, 0, 0, nullptr);
}

extern "C" VexelEngine_Object_t*
VexelEngine_AssetBundle_LoadAsset_String_System_Type(VexelEngine_AssetBundle_t* self, QorvString* name,
                                                     System_Type_t* type, const QorvMethod*)
{
    namespace vm = qorv::vm;
    // The null test has to come before the empty test, which reads the string. The first failing
    // check decides the exception, so a null name together with a null type is reported for the
    // name.
    if (name == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("name"));
    if (qorv::codegen::StringView(name).empty())
        vm::Exception::Raise(vm::Exception::GetArgumentException("name", "The asset name is empty."));
    if (type == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("type"));
    return VexelEngine_AssetBundle_LoadAsset_Internal_Wrapper(self, name, type, nullptr);
}

// The root finalizer runs also when InternalDestroy raises.
extern "C" void VexelEngine_AsyncOperation_Finalize(VexelEngine_AsyncOperation_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AsyncOperation_Finalize);
    try
    {
        VexelEngine_AsyncOperation_InternalDestroy_Wrapper(self, nullptr);
    }
    catch (...)
    {
        // Together with the call after the try block this forms a finally: either path reaches the
        // root finalizer, and the bare throw passes the same exception on.
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}
