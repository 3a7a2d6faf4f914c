// The request probe, the recording handlers and the closed RequestQueue<TextureRequestProbe> of the
// request queue's tests (RequestQueueProbes.decl), the latter written with the steps of
// Managed/Skarrow/Http/RequestQueueSteps.h.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/RequestQueueSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/RequestQueueProbes.h"
#include "SkarrowTests/TextureRequestProbe.h"
#include "SkarrowTests/RequestQueueProbes.usages.h"

namespace SkarrowRequestQueueProbes
{
using Probe = SkarrowTests_TextureRequestProbe_t;
using ProbeQueue = Skarrow_RequestQueue_1_SkarrowTests_TextureRequestProbe_StaticFields;
using ProbeList = System_Collections_Generic_List_1_SkarrowTests_TextureRequestProbe_t;
using ProbeCompleted = System_Action_2_Boolean_SkarrowTests_TextureRequestProbe_t;

// Gives the typed view of a closed queue's static block. The cast is not checked, so closed has to
// be the RequestQueue class closed over TextureRequestProbe, as it is in every call here. The
// lists and the completed event read below live in this block, so they belong to the type and not
// to an instance, and whatever one test leaves in them is there for the next.
ProbeQueue* Statics(QorvClass* closed)
{
    return static_cast<ProbeQueue*>(qorv::codegen::StaticFields(closed));
}

// Null becomes a visible marker instead of reaching StringView, so a completion without a request
// or without an address still leaves a readable entry in the record.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "<null>";
}
} // namespace SkarrowRequestQueueProbes

// --- TextureRequestProbe ---------------------------------------------------------------------------

extern "C" void SkarrowTests_TextureRequestProbe_ctor(SkarrowTests_TextureRequestProbe_t* self, QorvString* address,
                                                      const QorvMethod*)
{
    // Sets the address alone. The delivery count of SetLoadedData therefore relies on a new object
    // starting with zeroed fields.
    qorv::codegen::NullCheck(self)->address = address;
}

extern "C" QorvString* SkarrowTests_TextureRequestProbe_get_Address(SkarrowTests_TextureRequestProbe_t* self,
                                                                    const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->address;
}

extern "C" void SkarrowTests_TextureRequestProbe_SetLoadedData(SkarrowTests_TextureRequestProbe_t* self,
                                                               VexelEngine_Texture2D_t* data, const QorvMethod*)
{
    // This NullCheck also covers the next line, which uses self directly; keep it on the first
    // access.
    qorv::codegen::NullCheck(self)->loaded = data;
    // Counted apart from the stored texture, so that repeated deliveries show even when the data
    // is the same or null: two calls leave deliveries at 2, while loaded holds just the second
    // texture.
    ++self->deliveries;
}

// --- Recording handlers -----------------------------------------------------------------------------

extern "C" void SkarrowTests_RequestQueueProbes_StopOnNextCompletion(const QorvMethod* method)
{
    // Methods here that resolve a QORV_CLASS or QORV_METHOD begin with this prologue, and those
    // that resolve neither leave it out. Keep to that when adding one.
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_StopOnNextCompletion);
    // Arms a one-shot flag that Completed takes down again. Arming it twice before a completion
    // still gives a single Stop.
    SkarrowTests_RequestQueueProbes_Statics(QORV_CLASS("SkarrowTests.RequestQueueProbes"))->stopOnNextCompletion = true;
}

extern "C" void SkarrowTests_RequestQueueProbes_EnqueueOnNextCompletion(SkarrowTests_TextureRequestProbe_t* request,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_EnqueueOnNextCompletion);
    // There is room for one request: a second call before the next completion replaces the first,
    // and passing null disarms it.
    SkarrowTests_RequestQueueProbes_Statics(QORV_CLASS("SkarrowTests.RequestQueueProbes"))->enqueueOnNextCompletion =
        request;
}

extern "C" Skarrow_TextureDownload_t* SkarrowTests_RequestQueueProbes_LastDownload(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_LastDownload);
    // Holds the download of the latest Downloaded call, failed ones included. Nothing here resets
    // it, so a test that expects a new download should compare it with the earlier one or look at
    // the record as well.
    return SkarrowTests_RequestQueueProbes_Statics(QORV_CLASS("SkarrowTests.RequestQueueProbes"))->lastDownload;
}

extern "C" SkarrowRequestQueueProbes::ProbeList* SkarrowTests_RequestQueueProbes_NewList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_NewList);
    // Built with the same Requests steps that count the queue's own lists, and of the list type
    // that EnqueueAll takes.
    return SkarrowRequestQueue::Requests<SkarrowRequestQueueProbes::ProbeList>::New(
        QORV_CLASS("System.Collections.Generic.List<SkarrowTests.TextureRequestProbe>"));
}

// Listener for the queue's completed event. It records first and then carries out what was armed,
// Stop before Enqueue. With both armed, the next request therefore reaches the queue after it was
// stopped; swapping the two blocks would change what such a test exercises.
extern "C" void SkarrowTests_RequestQueueProbes_Completed(bool success, SkarrowTests_TextureRequestProbe_t* request,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_Completed);
    // The address follows "done" without a separator: a successful request for "a" adds "donea:1;"
    // and a failed one "donea:0;". A null request is accepted and recorded through the null marker
    // of Utf8.
    SkarrowTestRecord::Calls() += "done" +
                                  SkarrowRequestQueueProbes::Utf8(request != nullptr ? request->address : nullptr) +
                                  ":" + (success ? "1" : "0") + ";";
    auto* statics = SkarrowTests_RequestQueueProbes_Statics(QORV_CLASS("SkarrowTests.RequestQueueProbes"));
    if (statics->stopOnNextCompletion)
    {
        // Taken down before Stop runs, so a completion raised from inside that call would find the
        // flag already cleared and not stop the queue a second time.
        statics->stopOnNextCompletion = false;
        Skarrow_RequestQueue_1_Stop_SkarrowTests_TextureRequestProbe(nullptr);
    }
    if (SkarrowTests_TextureRequestProbe_t* next = statics->enqueueOnNextCompletion)
    {
        // The field is emptied before Enqueue while the local next keeps the request. If Enqueue
        // led straight to another completion, this method would be entered again, and a field
        // still set would queue the same request over and over.
        statics->enqueueOnNextCompletion = nullptr;
        Skarrow_RequestQueue_1_Enqueue_SkarrowTests_TextureRequestProbe(next, nullptr);
    }
}

extern "C" SkarrowRequestQueueProbes::ProbeCompleted*
SkarrowTests_RequestQueueProbes_CompletedHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_CompletedHandler);
    // Each call allocates a new delegate. Its target is null because Completed is static, and the
    // method travels as an integer, the form in which a delegate constructor takes its function
    // pointer.
    auto* handler = qorv::codegen::New<SkarrowRequestQueueProbes::ProbeCompleted>(
        QORV_CLASS("System.Action<System.Boolean, SkarrowTests.TextureRequestProbe>"));
    System_Action_2_ctor_Boolean_SkarrowTests_TextureRequestProbe(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RequestQueueProbes::Completed")),
        nullptr);
    return handler;
}

extern "C" void SkarrowTests_RequestQueueProbes_Downloaded(bool success, Skarrow_TextureDownload_t* download,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_Downloaded);
    // Only the outcome goes into the text, as "download:1;" or "download:0;". The object itself is
    // kept on the next line whatever the outcome, for LastDownload to return.
    SkarrowTestRecord::Calls() += std::string("download:") + (success ? "1" : "0") + ";";
    SkarrowTests_RequestQueueProbes_Statics(QORV_CLASS("SkarrowTests.RequestQueueProbes"))->lastDownload = download;
}

extern "C" Skarrow_TextureDownloadHandler_t* SkarrowTests_RequestQueueProbes_DownloadHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RequestQueueProbes_DownloadHandler);
    // Listens to a download directly. The queue's own downloads report to OnLoadFinished instead,
    // so an entry starting with "download:" in the record comes from a handler made here and not
    // from the queue.
    auto* handler = qorv::codegen::New<Skarrow_TextureDownloadHandler_t>(QORV_CLASS("Skarrow.TextureDownloadHandler"));
    Skarrow_TextureDownloadHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RequestQueueProbes::Downloaded")),
        nullptr);
    return handler;
}

// --- RequestQueue<TextureRequestProbe> ----------------------------------------------------------------

using SkarrowRequestQueueProbes::Probe;
using SkarrowRequestQueueProbes::ProbeList;

extern "C" void Skarrow_RequestQueue_1_cctor_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_cctor_SkarrowTests_TextureRequestProbe);
    // The C++ list type and the class looked up by name are two separate statements of the same
    // type, and the compiler does not compare them. Change both together, here and in NewList.
    SkarrowRequestQueue::Construct<SkarrowRequestQueueProbes::ProbeQueue, ProbeList>(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        QORV_CLASS("System.Collections.Generic.List<SkarrowTests.TextureRequestProbe>"));
}

extern "C" bool Skarrow_RequestQueue_1_get_IsEnabled_SkarrowTests_TextureRequestProbe(const QorvMethod*)
{
    // The switch is not kept per closed queue: the answer comes from RequestQueueSupport, and none
    // of this type's statics are read.
    return Skarrow_RequestQueueSupport_IsEnabled(nullptr);
}

extern "C" void Skarrow_RequestQueue_1_Enqueue_SkarrowTests_TextureRequestProbe(Probe* request,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_Enqueue_SkarrowTests_TextureRequestProbe);
    // The steps are templates shared between request types, so the request goes in as a plain
    // object. The pair after it names the delegate class and the method that is to hear about the
    // download. That method must be the OnLoadFinished of this same closed type, since
    // OnLoadFinished looks up its own statics: another type's would report into a different queue.
    SkarrowRequestQueue::Enqueue<SkarrowRequestQueueProbes::ProbeQueue, ProbeList>(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        reinterpret_cast<QorvObject*>(request),
        {QORV_CLASS("Skarrow.TextureDownloadHandler"),
         QORV_METHOD("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>::OnLoadFinished")});
}

extern "C" void Skarrow_RequestQueue_1_EnqueueAll_SkarrowTests_TextureRequestProbe(ProbeList* requests,
                                                                                    const QorvMethod*)
{
    // Enqueue is handed over as a function pointer, so requests from a list take the same route as
    // a single one, with the same handler pair.
    SkarrowRequestQueue::EnqueueAll(requests, &Skarrow_RequestQueue_1_Enqueue_SkarrowTests_TextureRequestProbe);
}

extern "C" void Skarrow_RequestQueue_1_Stop_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_Stop_SkarrowTests_TextureRequestProbe);
    // Completed calls this from inside a completion when a test has armed it, so the step has to
    // cope with being entered while the event is being raised.
    SkarrowRequestQueue::Stop<SkarrowRequestQueueProbes::ProbeQueue, ProbeList>(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")));
}

extern "C" void Skarrow_RequestQueue_1_Resume_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_Resume_SkarrowTests_TextureRequestProbe);
    // ProcessQueue is passed in and not called here, which leaves it to the shared step whether
    // and when pending work starts.
    SkarrowRequestQueue::Resume(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        &Skarrow_RequestQueue_1_ProcessQueue_SkarrowTests_TextureRequestProbe);
}

extern "C" void Skarrow_RequestQueue_1_ProcessQueue_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_ProcessQueue_SkarrowTests_TextureRequestProbe);
    // Takes the same handler pair as Enqueue. The two must stay identical, or a download would
    // report to a different method depending on which of them started it.
    SkarrowRequestQueue::ProcessQueue<SkarrowRequestQueueProbes::ProbeQueue, ProbeList>(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        {QORV_CLASS("Skarrow.TextureDownloadHandler"),
         QORV_METHOD("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>::OnLoadFinished")});
}

extern "C" void Skarrow_RequestQueue_1_add_Completed_SkarrowTests_TextureRequestProbe(
    SkarrowRequestQueueProbes::ProbeCompleted* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_add_Completed_SkarrowTests_TextureRequestProbe);
    // The event is static, so a handler added here stays subscribed until it is removed. A test
    // that leaves one behind will see its entries in the records of later tests.
    SkarrowEvents::Add(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>"))
            ->completed,
        handler);
}

extern "C" void Skarrow_RequestQueue_1_remove_Completed_SkarrowTests_TextureRequestProbe(
    SkarrowRequestQueueProbes::ProbeCompleted* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_remove_Completed_SkarrowTests_TextureRequestProbe);
    // Has to name the same closed type as add_Completed, because every closed RequestQueue keeps
    // its completed field in its own static block.
    SkarrowEvents::Remove(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>"))
            ->completed,
        handler);
}

extern "C" int32_t Skarrow_RequestQueue_1_get_ActiveCount_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_get_ActiveCount_SkarrowTests_TextureRequestProbe);
    // Active and pending are separate lists with a getter each, so a test needs both numbers to
    // see where its requests are.
    return SkarrowRequestQueue::Requests<ProbeList>::Count(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>"))
            ->active);
}

extern "C" int32_t Skarrow_RequestQueue_1_get_PendingCount_SkarrowTests_TextureRequestProbe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_get_PendingCount_SkarrowTests_TextureRequestProbe);
    return SkarrowRequestQueue::Requests<ProbeList>::Count(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>"))
            ->pending);
}

extern "C" void Skarrow_RequestQueue_1_AddToCache_SkarrowTests_TextureRequestProbe(VexelEngine_Texture2D_t* data,
                                                                                    QorvString* address,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_AddToCache_SkarrowTests_TextureRequestProbe);
    // Works from a texture and an address alone, without any request, so a test can fill the cache
    // before it enqueues something for that address.
    SkarrowRequestQueue::AddToCache(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        data, address);
}

extern "C" void Skarrow_RequestQueue_1_OnLoadFinished_SkarrowTests_TextureRequestProbe(
    bool success, Skarrow_TextureDownload_t* loader, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_OnLoadFinished_SkarrowTests_TextureRequestProbe);
    // Closes the circle: Enqueue and ProcessQueue name this method as the listener of a download,
    // and it receives ProcessQueue so that the step can carry on with pending requests of this
    // same closed type. The request class is passed separately because the step is not written for
    // one particular request type.
    SkarrowRequestQueue::OnLoadFinished<SkarrowRequestQueueProbes::ProbeQueue, ProbeList>(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")),
        success, loader, QORV_CLASS("SkarrowTests.TextureRequestProbe"),
        &Skarrow_RequestQueue_1_ProcessQueue_SkarrowTests_TextureRequestProbe);
}

extern "C" Skarrow_RequestQueueHost_t* Skarrow_RequestQueue_1_GetHost_SkarrowTests_TextureRequestProbe(
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestQueue_1_GetHost_SkarrowTests_TextureRequestProbe);
    return SkarrowRequestQueue::GetHost(
        SkarrowRequestQueueProbes::Statics(QORV_CLASS("Skarrow.RequestQueue<SkarrowTests.TextureRequestProbe>")));
}
