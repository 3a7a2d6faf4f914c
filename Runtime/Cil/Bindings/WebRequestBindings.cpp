// The internal calls of the script-side web request classes (VexelEngine.Networking.VexelWebRequest,
// DownloadHandler, DownloadHandlerBuffer, UploadHandler) over the request core
// (Runtime/WebRequest). Each wrapper keeps its native object's address in its first field, 0 once
// destroyed; status codes of the core become System.InvalidOperationException with the code's text.
//
// A request counts as sent from its Begin on (before the job has touched it), so every setter
// refuses from then on, not only once the state has moved.
//
// A handler's wrapper is held by a strong handle until its script destroys it; the handlers still
// bound when the script runtime stops are unbound and released then (StopWebRequestBindings).
//
// Thread rules: main thread.
#include <algorithm>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/Bindings/AsyncOperationBindings.h"
#include "Runtime/Cil/Bindings/WebRequestBindings.h"
#include "Runtime/Cil/Bindings/WebRequestScriptingClasses.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/RedirectHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VexelWebRequest.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
constexpr const char* kRequestDestroyed = "VexelWebRequest has already been destroyed";

// The native pointer in a wrapper's first field; 0 for a null wrapper.
template <class T> T* NativeOf(QorvObject* wrapper)
{
    // The field is a bare address and T is not verified, so the caller must name a type that fits
    // the wrapper's class. Handlers are stored as WebRequestHandler pointers and read back as
    // derived types, which requires that base to sit at the start of the derived object.
    return wrapper == nullptr
               ? nullptr
               : *reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}
// The wrapper must not be null. The creating calls ensure this with RaiseIfNull, the destroying
// ones by testing the wrapper or having read a native address from it.
void SetNativeOf(QorvObject* wrapper, void* native)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset) = native;
}

// A null wrapper and a destroyed request look the same here, since both yield no native address,
// and both raise the same exception.
VexelWebRequest& RequestOf(QorvObject* wrapper)
{
    VexelWebRequest* request = NativeOf<VexelWebRequest>(wrapper);
    if (request == nullptr)
        Scripting::RaiseNullReferenceException("%s", kRequestDestroyed);
    return *request;
}

// The request, refusing with `sentMessage` once it is sent.
VexelWebRequest& UnsentRequestOf(QorvObject* wrapper, const char* sentMessage)
{
    // Resolved first, so a destroyed request reports that it is destroyed, never that it was sent.
    VexelWebRequest& request = RequestOf(wrapper);
    if (request.IsSent())
        Scripting::RaiseInvalidOperationException("%s", sentMessage);
    return request;
}

// A non-zero code raises its text.
void RaiseForCode(uint32_t code)
{
    if (code == kWebRequestOK)
        return;
    const char* text = GetWebRequestErrorString(code);
    // The text travels as an argument of "%s", so a percent sign in it is not taken for a format.
    // A code without text raises with an empty message.
    Scripting::RaiseInvalidOperationException("%s", text != nullptr ? text : "");
}

// The handlers bound to a wrapper and not yet destroyed by their script: each holds a strong
// handle on its wrapper (so the collector never finalizes it) and the wrapper's reference.
std::vector<WebRequestHandler*>& BoundHandlers()
{
    // Created on first use, which makes it independent of the order in which static objects are
    // initialised. Like the rest of the file it is for the main thread only; no lock guards it.
    static std::vector<WebRequestHandler*> handlers;
    return handlers;
}

// Binds the wrapper to the handler: a strong handle on the wrapper, its address in the wrapper.
void BindWrapper(QorvObject* wrapper, WebRequestHandler& handler)
{
    // No reference is added: the wrapper takes over the one the handler was created with, and
    // UnbindHandler gives it back. Every handler creation in this file must end here, or neither
    // the script's destroy nor the stop would find the handler.
    SetNativeOf(wrapper, &handler);
    handler.SetScriptObjectHandle(Scripting::NewGCHandle(wrapper));
    BoundHandlers().push_back(&handler);
}

// Unbinds the handler from its wrapper and drops the wrapper's reference.
void UnbindHandler(QorvObject* wrapper, WebRequestHandler& handler)
{
    std::vector<WebRequestHandler*>& bound = BoundHandlers();
    // Removing the entry is also what lets the loop in StopWebRequestBindings come to an end.
    bound.erase(std::remove(bound.begin(), bound.end(), &handler), bound.end());
    // Has to precede Release, after which the handler may no longer exist.
    handler.ReleaseScriptObject();
    // The wrapper is null when the stop finds a handler without a handle or one whose target is
    // gone.
    if (wrapper != nullptr)
        SetNativeOf(wrapper, nullptr);
    // Comes last because it may delete the handler. If a request still holds a reference, the
    // handler lives on without a script object, the case WrapperOfHandler reports as destroyed.
    handler.Release();
}

// Calling it twice is harmless: the first call zeroes the wrapper's field, so the second finds no
// handler and returns, as it does for a null wrapper.
void DestroyHandlerWrapper(QorvObject* wrapper)
{
    WebRequestHandler* handler = NativeOf<WebRequestHandler>(wrapper);
    if (handler == nullptr)
        return;
    UnbindHandler(wrapper, *handler);
}

// The wrapper of a handler the request holds; null without one.
QorvObject* WrapperOfHandler(WebRequestHandler* handler, const char* destroyedMessage)
{
    if (handler == nullptr)
        return nullptr;
    // The request can outlast the script's destroy of the handler. Native code still has the
    // handler then, but there is no wrapper left to return, so this raises instead of passing for
    // "no handler set".
    if (handler->GetScriptObjectHandle() == 0)
        Scripting::RaiseNullReferenceException("%s", destroyedMessage);
    return Scripting::GetGCHandleTarget(handler->GetScriptObjectHandle());
}

// Used by the two read calls, which thus raise on a null or destroyed wrapper, while destroying
// one again stays silent.
DownloadHandlerBuffer& BufferOf(QorvObject* wrapper)
{
    DownloadHandlerBuffer* buffer = NativeOf<DownloadHandlerBuffer>(wrapper);
    if (buffer == nullptr)
        Scripting::RaiseNullReferenceException("DownloadHandlerBuffer has already been destroyed");
    return *buffer;
}

// Serves the custom method as well as the URL, with `custom` choosing between them. The status is
// returned and not raised here, so the converted string is already freed by the time the caller
// raises.
uint32_t SetUrlText(VexelWebRequest& request, QorvString* text, bool custom)
{
    const EngineString utf8 = Scripting::StringToNative(text);
    return custom ? request.SetCustomMethod(utf8.c_str(), utf8.size())
                  : request.SetUrl(utf8.c_str(), utf8.size());
}
} // namespace

// Must run while the script runtime is still up, because it resolves and releases garbage
// collector handles.
void StopWebRequestBindings()
{
    // A handler whose script never destroyed it (a request still running at the stop, or one left
    // alone) goes now: its strong handle would keep it past the runtime.
    while (!BoundHandlers().empty())
    {
        // The list is looked up afresh on each round, since UnbindHandler erases from it and would
        // invalidate a kept iterator.
        WebRequestHandler& handler = *BoundHandlers().back();
        // Read before unbinding, which releases the handle. The wrapper found through it gets its
        // field zeroed, so a later destroy from the script finds nothing to release.
        const int32_t handle = handler.GetScriptObjectHandle();
        UnbindHandler(handle != 0 ? Scripting::GetGCHandleTarget(handle) : nullptr, handler);
    }
}

// Drops by one for each handler unbound and reads 0 right after StopWebRequestBindings.
size_t GetBoundWebRequestHandlerCount()
{
    return BoundHandlers().size();
}

extern "C"
{
    // ---- DownloadHandler, DownloadHandlerBuffer ----

    void VexelEngine_Networking_DownloadHandler_InternalCreateBuffer(QorvObject* self)
    {
        DownloadHandlerBuffer* buffer = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        BindWrapper(Scripting::RaiseIfNull(self), *buffer);
    }

    void VexelEngine_Networking_DownloadHandlerAudioClip_InternalCreateAudioClip(QorvObject* self, QorvString* url,
                                                                               int32_t audioType, bool stream)
    {
        // The audio module is optional. Its absence and its failure to supply a handler end in the
        // same exception, and in both cases the wrapper is left unbound.
        IAudio* audio = GetIAudio();
        if (audio == nullptr)
            Scripting::RaiseInvalidOperationException("DownloadHandlerAudioClip needs the audio module");
        const EngineString text = Scripting::StringToNative(url);
        DownloadHandler* handler = audio->CreateSoundDownloadHandler(text.c_str(), audioType, stream);
        if (handler == nullptr)
            Scripting::RaiseInvalidOperationException("DownloadHandlerAudioClip needs the audio module");
        // Bound through the common base like the buffer handler, so
        // DownloadHandler_InternalDestroy can end this one too.
        BindWrapper(Scripting::RaiseIfNull(self), *handler);
    }

    QorvObject* VexelEngine_Networking_DownloadHandlerAudioClip_get_audioClip(QorvObject* self)
    {
        DownloadHandler* handler = NativeOf<DownloadHandler>(self);
        if (handler == nullptr)
            Scripting::RaiseNullReferenceException("DownloadHandlerAudioClip has already been destroyed");
        IAudio* audio = GetIAudio();
        // A missing audio module gives null here, whereas a destroyed handler has already raised
        // above.
        return audio != nullptr ? Scripting::GetOrCreateManagedObject(audio->GetSoundDownloadClip(*handler))
                                : nullptr;
    }

    void VexelEngine_Networking_DownloadHandler_InternalDestroy(QorvObject* self)
    {
        DestroyHandlerWrapper(self);
    }

    QorvArray* VexelEngine_Networking_DownloadHandlerBuffer_InternalGetData(QorvObject* self)
    {
        // Stays null if ReadData does not run the callback.
        QorvArray* bytes = nullptr;
        BufferOf(self).ReadData(
            [&](const uint8_t* data, uint32_t count)
            {
                bytes = Scripting::NewArray(qorv_defaults.byteClass, int32_t(count));
                // An empty body yields an array of length 0, not null. The copy is skipped because
                // such an array has no element 0 to take the address of.
                if (count != 0)
                    std::memcpy(Scripting::GetArrayElementAddress(bytes, 0, 1), data, count);
            });
        return bytes;
    }

    QorvString* VexelEngine_Networking_DownloadHandlerBuffer_InternalGetText(QorvObject* self)
    {
        QorvString* text = nullptr;
        BufferOf(self).ReadData(
            [&](const uint8_t* data, uint32_t count)
            { text = Scripting::NewStringFromUTF8Length(reinterpret_cast<const char*>(data), count); });
        return text;
    }

    // ---- UploadHandler ----

    void VexelEngine_Networking_UploadHandler_InternalCreateRaw(QorvObject* self, QorvArray* data)
    {
        // Null and empty are told apart: null makes an upload handler with no bytes and length 0,
        // a zero-length array raises, and an array of 5 bytes passes length 5. The test also
        // guards the access to element 0 below.
        if (data != nullptr && data->maxLength < 1)
            Scripting::RaiseArgumentException("Cannot create a data handler without payload data");
        const uint8_t* bytes =
            data != nullptr ? static_cast<const uint8_t*>(Scripting::GetArrayElementAddress(data, 0, 1))
                            : nullptr;
        UploadHandlerRaw* upload =
            SK_NEW(UploadHandlerRaw, kMemWebRequest)(bytes, data != nullptr ? uint32_t(data->maxLength) : 0);
        BindWrapper(Scripting::RaiseIfNull(self), *upload);
    }

    void VexelEngine_Networking_UploadHandler_InternalDestroy(QorvObject* self)
    {
        DestroyHandlerWrapper(self);
    }

    // ---- VexelWebRequest ----

    void VexelEngine_Networking_VexelWebRequest_InternalCreate(QorvObject* self)
    {
        VexelWebRequest* request = CreateWebRequest();
        if (request == nullptr)
        {
            // Creation failure is logged, not raised. The wrapper's field keeps the zero it was
            // allocated with, so later calls on it raise as for a destroyed request.
            LogMessage("Unable to initialize VexelWebRequest", 0, __FILE__, __LINE__, kLogModeErrorAndScript);
            return;
        }
        // The wrapper takes the creation reference, which InternalDestroy releases. Unlike a
        // handler's wrapper it gets no strong handle and no list entry, so this binding does not
        // keep it from being collected.
        SetNativeOf(Scripting::RaiseIfNull(self), request);
    }

    void VexelEngine_Networking_VexelWebRequest_InternalDestroy(QorvObject* self)
    {
        VexelWebRequest* request = NativeOf<VexelWebRequest>(self);
        if (request == nullptr)
            return;
        // Aborting comes first because Release alone would not stop a transfer while something
        // else still holds the request. The field is cleared before the release so that the
        // wrapper never shows the address of a freed request.
        request->Abort();
        SetNativeOf(self, nullptr);
        request->Release();
    }

    QorvObject* VexelEngine_Networking_VexelWebRequest_InternalBegin(QorvObject* self)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent; cannot begin sending the request again");
        // The redirect step calls back into scripts from a job; the table is made here, on the main
        // thread.
        GetWebRequestScriptingClasses();
        auto* operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(request);
        // The operation is handed over at the start, so it has to exist before Begin is called.
        const uint32_t code = request.Begin(operation);
        // Only codes from kWebRequestErrorUnknown upward count as a failed start; a lower one,
        // even if it is not kWebRequestOK, still returns an operation to the script.
        if (code >= kWebRequestErrorUnknown)
        {
            // Must come before RaiseForCode, which leaves the function; no later line would drop
            // this reference.
            operation->Release();
            RaiseForCode(code);
        }
        // The managed operation owns the creation reference (null, and released, without the class).
        return Scripting::NewManagedAsyncOperation(operation, GetCoreScriptingClasses()->asyncOperation);
    }

    void VexelEngine_Networking_VexelWebRequest_InternalAbort(QorvObject* self)
    {
        // Has no sent check, so it is accepted at any stage. In contrast to InternalDestroy, the
        // wrapper keeps its request and can still be asked for state and error.
        RequestOf(self).Abort();
    }

    void VexelEngine_Networking_VexelWebRequest_InternalSetMethod(QorvObject* self, int32_t method)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent and its request method can no longer be altered");
        // The number is not examined here; the core judges it, and a status other than
        // kWebRequestOK becomes the exception.
        RaiseForCode(request.SetMethod(method));
    }

    void VexelEngine_Networking_VexelWebRequest_InternalSetCustomMethod(QorvObject* self, QorvString* method)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent and its request method can no longer be altered");
        RaiseForCode(SetUrlText(request, method, true));
    }

    void VexelEngine_Networking_VexelWebRequest_InternalSetUrl(QorvObject* self, QorvString* url)
    {
        VexelWebRequest& request =
            UnsentRequestOf(self, "VexelWebRequest has already been sent and its URL cannot be altered");
        RaiseForCode(SetUrlText(request, url, false));
    }

    void VexelEngine_Networking_VexelWebRequest_set_redirectLimit(QorvObject* self, int32_t limit)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent and its redirect limit cannot be altered");
        // Only the upper bound is tested here, to name the limit in the message; the limit itself
        // is allowed. Anything else the core objects to, comes back as a status below.
        if (limit > kMaxRedirectLimit)
            Scripting::RaiseArgumentException("Cannot set a redirect limit higher than %d redirects",
                                              kMaxRedirectLimit);
        RaiseForCode(request.SetRedirectLimit(limit));
    }

    void VexelEngine_Networking_VexelWebRequest_InternalSetRequestHeader(QorvObject* self, QorvString* name,
                                                                         QorvString* value)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent and its request headers cannot be altered");
        // Both conversions are kept in locals so that the pointers passed with their lengths
        // remain valid during the call.
        const EngineString nameText = Scripting::StringToNative(name);
        const EngineString valueText = Scripting::StringToNative(value);
        RaiseForCode(
            request.SetRequestHeader(nameText.c_str(), nameText.size(), valueText.c_str(), valueText.size()));
    }

    QorvString* VexelEngine_Networking_VexelWebRequest_GetResponseHeader(QorvObject* self, QorvString* name)
    {
        const StatusHelper* response = RequestOf(self).GetFinishedLastResponse();
        // Without a response to read the result is null, the same answer as for a header that is
        // not there.
        if (response == nullptr)
            return nullptr;
        // The converted name is a temporary that lasts until the end of this statement. The result
        // points into the response's own header map, so it remains usable afterwards.
        const EngineString* value =
            response->GetHeaders().FindHeader(Scripting::StringToNative(name).c_str());
        return value != nullptr ? Scripting::NewStringFromUTF8Length(value->c_str(), uint32_t(value->size()))
                                : nullptr;
    }

    QorvArray* VexelEngine_Networking_VexelWebRequest_InternalGetResponseHeaderKeys(QorvObject* self)
    {
        const StatusHelper* response = RequestOf(self).GetFinishedLastResponse();
        // Scripts get null, not an empty array, both without a response and for one that has no
        // headers.
        if (response == nullptr || response->GetHeaders().GetCount() == 0)
            return nullptr;
        const WebHeaderMap& headers = response->GetHeaders().GetHeaders();
        QorvArray* keys = Scripting::NewArray(qorv_defaults.stringClass, int32_t(headers.size()));
        int32_t index = 0;
        // The array was sized from this same map, so the running index fills every slot exactly
        // once. The keys come in the map's iteration order.
        for (const auto& entry : headers)
            Scripting::SetArrayElement(keys, index++,
                                       reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8Length(
                                           entry.first.c_str(), uint32_t(entry.first.size()))));
        return keys;
    }

    int64_t VexelEngine_Networking_VexelWebRequest_get_responseCode(QorvObject* self)
    {
        return RequestOf(self).GetResponseCode();
    }

    bool VexelEngine_Networking_VexelWebRequest_get_isError(QorvObject* self)
    {
        // Looks at the request's state alone: a response code such as 404 is not consulted here
        // and has to be read through responseCode.
        return RequestOf(self).GetState() == kWebRequestStateFailed;
    }

    QorvString* VexelEngine_Networking_VexelWebRequest_get_error(QorvObject* self)
    {
        const VexelWebRequest& request = RequestOf(self);
        // Uses the same condition as isError, so there is no text unless the request failed. A
        // failure whose code has no text also gives null, so isError is the call to test.
        if (request.GetState() != kWebRequestStateFailed)
            return nullptr;
        const char* text = GetWebRequestErrorString(request.GetError());
        return text != nullptr ? Scripting::NewStringFromUTF8(text) : nullptr;
    }

    QorvObject* VexelEngine_Networking_VexelWebRequest_get_uploadHandler(QorvObject* self)
    {
        // Null means no handler is set; one whose script has destroyed it raises. Reading remains
        // possible after sending, only the setter refuses.
        return WrapperOfHandler(RequestOf(self).GetUploadHandler(),
                                "UploadHandler has already been destroyed");
    }

    void VexelEngine_Networking_VexelWebRequest_set_uploadHandler(QorvObject* self, QorvObject* handler)
    {
        VexelWebRequest& request =
            UnsentRequestOf(self, "VexelWebRequest has already been sent; cannot modify the upload handler");
        // NativeOf does not raise, so a destroyed handler's wrapper acts like null and passes no
        // handler to the core.
        RaiseForCode(request.SetUploadHandler(NativeOf<UploadHandler>(handler)));
    }

    QorvObject* VexelEngine_Networking_VexelWebRequest_get_downloadHandler(QorvObject* self)
    {
        return WrapperOfHandler(RequestOf(self).GetDownloadHandler(),
                                "DownloadHandler has already been destroyed");
    }

    void VexelEngine_Networking_VexelWebRequest_set_downloadHandler(QorvObject* self, QorvObject* handler)
    {
        VexelWebRequest& request = UnsentRequestOf(
            self, "VexelWebRequest has already been sent; cannot modify the download handler");
        // As with the upload handler, null or a destroyed wrapper passes no handler. The wrapper's
        // own reference and strong handle are untouched, so the script must still destroy the
        // handler itself.
        RaiseForCode(request.SetDownloadHandler(NativeOf<DownloadHandler>(handler)));
    }
} // extern "C"
