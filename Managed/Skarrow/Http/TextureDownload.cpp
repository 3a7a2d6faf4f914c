// Skarrow.TextureDownload, TextureDownloadRun and AndroidPluginChecks (TextureDownload.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AndroidPluginChecks.h"
#include "Skarrow/TextureDownload.h"
#include "Skarrow/TextureDownloadHandler.h"
#include "Skarrow/TextureDownloadRun.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/WWW.h"
#include "Skarrow/TextureDownload.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// The states of a run, in order. A run without a URL goes from not started straight to over, and a
// timeout goes from waiting to over without the yielded step.
enum TextureDownloadStep : int32_t
{
    // The run's constructor stores only the download and never writes the step, so a new run
    // relies on this value being zero.
    kStepNotStarted = 0,
    kStepWaiting = 1,
    kStepDownloadYielded = 2,
    kStepOver = 3,
};

// The size of the texture the engine makes when the response is not an image it can read.
constexpr int32_t kUnreadableImageSize = 8;
} // namespace

extern "C" bool Skarrow_AndroidPluginChecks_DisablesRequestQueue(const QorvMethod*)
{
    return false;
}

// --- TextureDownload ------------------------------------------------------------------------------

extern "C" void Skarrow_TextureDownload_ctor(Skarrow_TextureDownload_t* self, QorvString* url,
                                             Skarrow_TextureDownloadHandler_t* handler, float timeout,
                                             QorvObject* context, const QorvMethod*)
{
    NullCheck(self);
    self->url = url;
    self->timeout = timeout;
    self->context = context;
    // The first handler goes through the same call as add_Completed, so remove_Completed can take
    // it off again later.
    SkarrowEvents::Add(self->completed, handler);
}

extern "C" QorvString* Skarrow_TextureDownload_get_Url(Skarrow_TextureDownload_t* self, const QorvMethod*)
{
    return NullCheck(self)->url;
}

extern "C" VexelEngine_Texture2D_t* Skarrow_TextureDownload_get_Texture(Skarrow_TextureDownload_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->texture;
}

extern "C" QorvObject* Skarrow_TextureDownload_get_Context(Skarrow_TextureDownload_t* self, const QorvMethod*)
{
    return NullCheck(self)->context;
}

extern "C" bool Skarrow_TextureDownload_get_HasStarted(Skarrow_TextureDownload_t* self, const QorvMethod*)
{
    // Turns true when the run creates its request or when Complete is called, and nothing here
    // sets it back to false.
    return NullCheck(self)->hasStarted;
}

extern "C" float Skarrow_TextureDownload_get_Timeout(Skarrow_TextureDownload_t* self, const QorvMethod*)
{
    return NullCheck(self)->timeout;
}

extern "C" void Skarrow_TextureDownload_add_Completed(Skarrow_TextureDownload_t* self,
                                                      Skarrow_TextureDownloadHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->completed, handler);
}

extern "C" void Skarrow_TextureDownload_remove_Completed(Skarrow_TextureDownload_t* self,
                                                         Skarrow_TextureDownloadHandler_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->completed, handler);
}

extern "C" QorvObject* Skarrow_TextureDownload_Run(Skarrow_TextureDownload_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextureDownload_Run);
    // Only creates the run: no request is made until the first MoveNext. Each call gives a new run
    // with its own step and start time, but all of them write their result to this one download.
    auto* run = qorv::codegen::New<Skarrow_TextureDownloadRun_t>(QORV_CLASS("Skarrow.TextureDownloadRun"));
    Skarrow_TextureDownloadRun_ctor(run, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(run);
}

// The handlers are script code: nothing of this download is touched after them.
extern "C" void Skarrow_TextureDownload_Complete(Skarrow_TextureDownload_t* self, bool success, const QorvMethod*)
{
    // Set before the handlers run, so a handler that asks HasStarted gets true even if Complete
    // was called without a run.
    NullCheck(self)->hasStarted = true;
    // The handler list is read once into a local, so the list that was tested is the one invoked;
    // with no handlers the result is not announced.
    if (Skarrow_TextureDownloadHandler_t* handlers = SkarrowEvents::Read(self->completed))
        Skarrow_TextureDownloadHandler_Invoke(handlers, success, self, nullptr);
}

extern "C" void Skarrow_TextureDownload_SetTexture(Skarrow_TextureDownload_t* self, VexelEngine_Texture2D_t* texture,
                                                   const QorvMethod*)
{
    NullCheck(self)->texture = texture;
}

extern "C" void Skarrow_TextureDownload_MarkStarted(Skarrow_TextureDownload_t* self, const QorvMethod*)
{
    NullCheck(self)->hasStarted = true;
}

// --- TextureDownloadRun -----------------------------------------------------------------------------

extern "C" void Skarrow_TextureDownloadRun_ctor(Skarrow_TextureDownloadRun_t* self, Skarrow_TextureDownload_t* download,
                                                const QorvMethod*)
{
    NullCheck(self)->download = download;
}

extern "C" QorvObject* Skarrow_TextureDownloadRun_get_Current(Skarrow_TextureDownloadRun_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

namespace
{
// The outcome of the finished download: an error fails; otherwise its texture is kept, and a
// missing or 8 x 8 one fails.
bool FinishedDownloadSucceeded(Skarrow_TextureDownload_t* download, VexelEngine_WWW_t* www,
                               const QorvMethod* getError, const QorvMethod* getTexture)
{
    // The error is tested first, so a failed request never asks for a texture and leaves the
    // download's texture as it was.
    if (CallMethod<QorvString*>(getError, www) != nullptr)
        return false;
    auto* texture = CallMethod<VexelEngine_Texture2D_t*>(getTexture, www);
    // Stored before the checks below, so get_Texture can return the 8 x 8 texture even though the
    // download is reported as failed.
    Skarrow_TextureDownload_SetTexture(download, texture, nullptr);
    // Must come before the two size calls, which are virtual calls on the texture itself.
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(texture)))
        return false;
    const int32_t width = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_width_Slot);
    const int32_t height = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_height_Slot);
    // Both sides have to match: 8 x 8 gives false, while 8 x 16 gives true.
    return !(width == kUnreadableImageSize && height == kUnreadableImageSize);
}
} // namespace

namespace
{
// Cancels the engine's download in flight (its connection closes) and forgets it.
void CancelDownload(Skarrow_TextureDownloadRun_t* run, const QorvMethod* dispose)
{
    VexelEngine_WWW_t* www = run->www;
    // Cleared before the dispose call, so a second cancel finds null and does nothing.
    run->www = nullptr;
    if (www != nullptr)
        CallMethod<void>(dispose, www);
}
} // namespace

// Each call is one frame's step; Complete runs script code, so the run is marked over before it.
extern "C" bool Skarrow_TextureDownloadRun_MoveNext(Skarrow_TextureDownloadRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextureDownloadRun_MoveNext);
    NullCheck(self);
    Skarrow_TextureDownload_t* download = NullCheck(self->download);
    // Cleared at every step, so a step that returns true without setting it again hands out null,
    // and only a finished download is ever yielded.
    self->current = nullptr;
    switch (self->step)
    {
    case kStepNotStarted:
    {
        // The timeout counts from this first step, not from the creation of the run.
        self->start = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"));
        // Without a URL the run ends quietly: no request is made, HasStarted is not set and no
        // Completed handler is called.
        if (download->url == nullptr)
        {
            self->step = kStepOver;
            return false;
        }
        Skarrow_TextureDownload_MarkStarted(download, nullptr);
        auto* www = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
        CallMethod<void>(QORV_METHOD("VexelEngine.WWW::.ctor(System.String)"), www, download->url);
        self->www = www;
        // Set only once the request is stored, because this step is the one in which Dispose
        // cancels. The break leads on to the done and timeout checks, so they already apply in the
        // first call.
        self->step = kStepWaiting;
        break;
    }
    case kStepWaiting:
        break;
    case kStepDownloadYielded:
    {
        self->step = kStepOver;
        // The outcome is worked out and the texture stored before Complete, so handlers can read
        // the texture from the download.
        const bool success =
            FinishedDownloadSucceeded(download, self->www, QORV_METHOD("VexelEngine.WWW::get_error"),
                                      QORV_METHOD("VexelEngine.WWW::get_texture"));
        Skarrow_TextureDownload_Complete(download, success, nullptr);
        return false;
    }
    // A run that is over lands here: further calls return false, with current already cleared, and
    // Complete is not called twice.
    default:
        return false;
    }
    // Tested before the timeout, so a download that is done in the very step its time runs out
    // still counts as finished.
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.WWW::get_isDone"), self->www))
    {
        // The engine resumes a yielded download once it is done, here at its next coroutine step.
        self->current = reinterpret_cast<QorvObject*>(self->www);
        // The outcome is read in the next call, which goes straight to its own case and no longer
        // checks the timeout.
        self->step = kStepDownloadYielded;
        return true;
    }
    const float now = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"));
    // A timeout of zero or less means no limit. With a start of 10.0 and a timeout of 5, the run
    // fails at the first step where the clock reads 15.0 or more.
    if (download->timeout > 0.0f && now - self->start >= download->timeout)
    {
        self->step = kStepOver;
        // The request is cancelled before the handlers hear of the failure, so none is in flight
        // for this run while script code runs.
        CancelDownload(self, QORV_METHOD("VexelEngine.WWW::Dispose"));
        Skarrow_TextureDownload_Complete(download, false, nullptr);
        return false;
    }
    // Still loading: current is null here, and the next call checks again from the waiting step.
    return true;
}

extern "C" void Skarrow_TextureDownloadRun_Reset(Skarrow_TextureDownloadRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A run stopped while its download is in flight cancels it; a finished download stays readable.
extern "C" void Skarrow_TextureDownloadRun_Dispose(Skarrow_TextureDownloadRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextureDownloadRun_Dispose);
    NullCheck(self);
    // In the yielded step the request is already done, so it is left alone and the run keeps its
    // reference to it.
    if (self->step == kStepWaiting)
        CancelDownload(self, QORV_METHOD("VexelEngine.WWW::Dispose"));
    // Later MoveNext calls return false. Complete is not called here, so stopping a run early does
    // not notify the handlers.
    self->step = kStepOver;
    self->current = nullptr;
}
