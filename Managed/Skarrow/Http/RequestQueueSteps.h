#pragma once
// The bodies of the closed instances of RequestQueue<T> (RequestQueue.decl) over the closed type's
// static fields S and the struct L of its List<T>. Each body resolves its closed classes and passes
// them in:
//
//   .cctor            Construct(statics, listClass)
//   get_IsEnabled     RequestQueueSupport.IsEnabled
//   Enqueue           Enqueue(statics, request, callbacks)
//   EnqueueAll        EnqueueAll(list, enqueue)
//   ProcessQueue      ProcessQueue(statics, callbacks)
//   (callbacks: the class of TextureDownloadHandler and the closed OnLoadFinished)
//   OnLoadFinished    OnLoadFinished(statics, loader, requestClass, processQueue)
//   Stop, Resume      Stop(statics), Resume(statics, processQueue)
//   AddToCache        AddToCache(statics, data, address)
//   GetHost           GetHost(statics)
//   add_/remove_Completed   SkarrowEvents::Add / Remove on `completed`
//
// A request's SetLoadedData and the Completed handlers are script code: they may enqueue, stop,
// resume or destroy anything, so the lists are walked by index with re-checks and the statics are
// read again after each such call.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/RequestQueueEntry.h"
#include "Skarrow/RequestQueueSupport.h"
#include "Skarrow/TextureDownload.h"
#include "Skarrow/TextureDownloadHandler.h"

namespace SkarrowRequestQueue
{
// What a body that starts loads hands in: the class of TextureDownloadHandler and the closed
// OnLoadFinished the callback calls.
struct LoadCallbacks
{
    QorvClass* handlerClass;
    const QorvMethod* onLoadFinished;
};

// RequestQueueSupport.MaxActiveLoads.
constexpr int32_t kMaxActiveLoads = 3;

template <class L> using Requests = qorv::corlib::ListOps<L, QorvObject*>;

template <class L> void RemoveAt(L* list, int32_t index)
{
    for (int32_t j = index + 1; j < list->_size; ++j)
        qorv::codegen::ArrayElement<QorvObject*>(list->_items, j - 1) =
            qorv::codegen::ArrayElement<QorvObject*>(list->_items, j);
    qorv::codegen::ArrayElement<QorvObject*>(list->_items, --list->_size) = nullptr;
    ++list->_version;
}

// Removes the first occurrence of the request; false when the list does not hold it.
template <class L> bool Remove(L* list, QorvObject* request)
{
    for (int32_t i = 0; i < Requests<L>::Count(list); ++i)
        if (Requests<L>::Get(list, i) == request)
        {
            RemoveAt(list, i);
            return true;
        }
    return false;
}

template <class S, class L> void Construct(S* statics, QorvClass* listClass)
{
    statics->pending = Requests<L>::New(listClass);
    statics->active = Requests<L>::New(listClass);
    statics->host = nullptr;
    statics->cache = nullptr;
    statics->stopped = false;
}

template <class S> void RaiseCompleted(S* statics, bool success, QorvObject* request)
{
    if (auto* handlers = SkarrowEvents::Read(statics->completed))
        qorv::codegen::InvokeDelegate<void, bool, QorvObject*>(reinterpret_cast<QorvDelegate*>(handlers), success,
                                                                request);
}

template <class S> Skarrow_RequestQueueHost_t* GetHost(S* statics)
{
    statics->host = Skarrow_RequestQueueSupport_GetHost(statics->host, nullptr);
    return statics->host;
}

// The callback field's delegate to OnLoadFinished, made on first use.
inline Skarrow_TextureDownloadHandler_t* Callback(Skarrow_TextureDownloadHandler_t*& field,
                                                  const LoadCallbacks& callbacks)
{
    if (field == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_TextureDownloadHandler_t>(callbacks.handlerClass);
        Skarrow_TextureDownloadHandler_ctor(made, nullptr, reinterpret_cast<intptr_t>(callbacks.onLoadFinished),
                                            nullptr);
        field = made;
    }
    return field;
}

// Starts the load and lists the request as active.
template <class S, class L>
void StartLoad(S* statics, QorvObject* request, Skarrow_TextureDownloadHandler_t*& field,
               const LoadCallbacks& callbacks)
{
    Skarrow_TextureDownloadHandler_t* callback = Callback(field, callbacks);
    Skarrow_RequestQueueSupport_StartLoad(GetHost(statics), request, callback, nullptr);
    Requests<L>::Add(statics->active, request);
}

template <class S, class L> void Enqueue(S* statics, QorvObject* request, const LoadCallbacks& callbacks)
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    qorv::codegen::NullCheck(request);
    if (statics->cache != nullptr && Skarrow_RequestQueueSupport_ServeFromCache(statics->cache, request, nullptr))
    {
        RaiseCompleted(statics, true, request);
        return;
    }
    if (!statics->stopped && Requests<L>::Count(statics->active) < kMaxActiveLoads)
        StartLoad<S, L>(statics, request, statics->enqueueCallback, callbacks);
    else
        Requests<L>::Add(statics->pending, request);
}

// Enqueue for each request of the list, in order; the count is read again after each, since a
// request's handlers may add to the list.
template <class L, class R> void EnqueueAll(L* requests, void (*enqueue)(R*, const QorvMethod*))
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    qorv::codegen::NullCheck(requests);
    for (int32_t i = 0; i < Requests<L>::Count(requests); ++i)
        enqueue(reinterpret_cast<R*>(Requests<L>::Get(requests, i)), nullptr);
}

template <class S, class L> void ProcessQueue(S* statics, const LoadCallbacks& callbacks)
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    while (!statics->stopped && Requests<L>::Count(statics->active) < kMaxActiveLoads &&
           Requests<L>::Count(statics->pending) > 0)
    {
        QorvObject* request = Requests<L>::Get(statics->pending, 0);
        RemoveAt(statics->pending, 0);
        StartLoad<S, L>(statics, request, statics->processCallback, callbacks);
    }
}

template <class S> void AddToCache(S* statics, VexelEngine_Texture2D_t* data, QorvString* address)
{
    statics->cache = Skarrow_RequestQueueSupport_AddToCache(statics->cache, data, address, nullptr);
}

// `requestClass` is T's class: a loader whose context is not a T (never one of this queue's)
// leaves the lists alone and raises nothing.
template <class S, class L>
void OnLoadFinished(S* statics, bool success, Skarrow_TextureDownload_t* loader, QorvClass* requestClass,
                    void (*processQueue)(const QorvMethod*))
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    qorv::codegen::NullCheck(loader);
    QorvObject* request = qorv::codegen::IsInst<QorvObject>(loader->context, requestClass);
    if (request == nullptr)
        return;
    if (success)
    {
        Skarrow_RequestQueueSupport_Deliver(request, loader->texture, nullptr);
        AddToCache(statics, loader->texture, loader->url);
    }
    Remove(statics->active, request);
    RaiseCompleted(statics, success, request);
    processQueue(nullptr);
}

template <class S, class L> void Stop(S* statics)
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    statics->stopped = true;
    if (statics->host != nullptr)
    {
        Skarrow_RequestQueueSupport_StopHost(statics->host, nullptr);
        statics->host = nullptr;
    }
    for (int32_t i = 0; i < Requests<L>::Count(statics->active); ++i)
        Requests<L>::Add(statics->pending, Requests<L>::Get(statics->active, i));
    statics->active->_size = 0;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(statics->active->_items); ++i)
        qorv::codegen::ArrayElement<QorvObject*>(statics->active->_items, i) = nullptr;
    ++statics->active->_version;
}

template <class S> void Resume(S* statics, void (*processQueue)(const QorvMethod*))
{
    if (!Skarrow_RequestQueueSupport_IsEnabled(nullptr))
        return;
    statics->stopped = false;
    processQueue(nullptr);
}
} // namespace SkarrowRequestQueue
