// Skarrow.RequestQueueEntry and RequestQueueSupport (RequestQueue.decl): the steps of the request
// queues that do not depend on the request type.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITextureDownloadRequest.h"
#include "Skarrow/RequestQueueEntry.h"
#include "Skarrow/RequestQueueHost.h"
#include "Skarrow/RequestQueueSupport.h"
#include "Skarrow/TextureDownload.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/RequestQueue.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using EntryList = System_Collections_Generic_List_1_Skarrow_RequestQueueEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_RequestQueueEntry_t*>;

// The platform code of Android.
constexpr int32_t kPlatformAndroid = 11;
// The room of a new cache.
constexpr int32_t kCacheCapacity = 10;
// RequestQueueSupport.LoadTimeLimit: seconds each load may take.
constexpr float kLoadTimeLimit = 30.0f;

bool Alive(void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}
} // namespace

extern "C" void Skarrow_RequestQueueEntry_ctor(Skarrow_RequestQueueEntry_t* self, VexelEngine_Texture2D_t* data,
                                               QorvString* address, const QorvMethod*)
{
    NullCheck(self)->data = data;
    self->address = address;
}

extern "C" bool Skarrow_RequestQueueSupport_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_IsEnabled);
    if (CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform")) == kPlatformAndroid)
        return !CallMethod<bool>(QORV_METHOD("Skarrow.AndroidPluginChecks::DisablesRequestQueue"));
    return CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor"));
}

extern "C" Skarrow_RequestQueueEntry_t* Skarrow_RequestQueueSupport_FindCached(EntryList* cache, QorvString* address,
                                                                               const QorvMethod*)
{
    if (cache == nullptr)
        return nullptr;
    const std::u16string_view wanted = qorv::codegen::StringView(address);
    for (int32_t i = 0; i < EntryListOps::Count(cache); ++i)
    {
        Skarrow_RequestQueueEntry_t* entry = EntryListOps::Get(cache, i);
        if (entry == nullptr)
            continue;
        // Text equality: two null addresses are equal, a null and a text are not.
        if ((entry->address == nullptr) != (address == nullptr))
            continue;
        if (address == nullptr || qorv::codegen::StringView(entry->address) == wanted)
            return entry;
    }
    return nullptr;
}

extern "C" bool Skarrow_RequestQueueSupport_ServeFromCache(EntryList* cache, QorvObject* request,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_ServeFromCache);
    QorvClass* requestInterface = QORV_CLASS("Skarrow.ITextureDownloadRequest");
    QorvString* address = qorv::codegen::CallInterface<QorvString*>(NullCheck(request), requestInterface,
                                                                    Skarrow_ITextureDownloadRequest_get_Address_Slot);
    Skarrow_RequestQueueEntry_t* entry = Skarrow_RequestQueueSupport_FindCached(cache, address, nullptr);
    if (entry == nullptr)
        return false;
    qorv::codegen::CallInterface<void>(request, requestInterface, Skarrow_ITextureDownloadRequest_SetLoadedData_Slot,
                                       entry->data);
    return true;
}

extern "C" void Skarrow_RequestQueueSupport_Deliver(QorvObject* request, VexelEngine_Texture2D_t* data,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_Deliver);
    qorv::codegen::CallInterface<void>(NullCheck(request), QORV_CLASS("Skarrow.ITextureDownloadRequest"),
                                       Skarrow_ITextureDownloadRequest_SetLoadedData_Slot, data);
}

extern "C" EntryList* Skarrow_RequestQueueSupport_AddToCache(EntryList* cache, VexelEngine_Texture2D_t* data,
                                                             QorvString* address, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_AddToCache);
    if (cache == nullptr)
        cache = EntryListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.RequestQueueEntry>"),
                                  kCacheCapacity);
    auto* entry = qorv::codegen::New<Skarrow_RequestQueueEntry_t>(QORV_CLASS("Skarrow.RequestQueueEntry"));
    Skarrow_RequestQueueEntry_ctor(entry, data, address, nullptr);
    EntryListOps::Add(cache, entry);
    return cache;
}

extern "C" Skarrow_RequestQueueHost_t* Skarrow_RequestQueueSupport_GetHost(Skarrow_RequestQueueHost_t* host,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_GetHost);
    if (Alive(host))
        return host;
    auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), made,
                     QORV_STRING("RequestQueueHost"));
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), made);
    QorvClass* hostClass = QORV_CLASS("Skarrow.RequestQueueHost");
    QorvObject* added = CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), made,
        reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hostClass))));
    return qorv::codegen::CastClass<Skarrow_RequestQueueHost_t>(added, hostClass);
}

extern "C" void Skarrow_RequestQueueSupport_StartLoad(Skarrow_RequestQueueHost_t* host, QorvObject* request,
                                                      Skarrow_TextureDownloadHandler_t* callback,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_StartLoad);
    QorvString* address = qorv::codegen::CallInterface<QorvString*>(
        NullCheck(request), QORV_CLASS("Skarrow.ITextureDownloadRequest"),
        Skarrow_ITextureDownloadRequest_get_Address_Slot);
    auto* loader = qorv::codegen::New<Skarrow_TextureDownload_t>(QORV_CLASS("Skarrow.TextureDownload"));
    Skarrow_TextureDownload_ctor(loader, address, callback, kLoadTimeLimit, request, nullptr);
    CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"),
                            NullCheck(host), Skarrow_TextureDownload_Run(loader, nullptr));
}

extern "C" void Skarrow_RequestQueueSupport_StopHost(Skarrow_RequestQueueHost_t* host, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueueSupport_StopHost);
    if (!Alive(host))
        return;
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::StopAllCoroutines"), host);
    QorvObject* hostObject = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), host);
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), hostObject);
}
