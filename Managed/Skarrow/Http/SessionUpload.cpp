// Skarrow.SessionRecorder's uploads and clean-up, and the upload routine (SessionRecorder.decl).
// The worker thread reads and deletes journal files and builds each request; the main thread
// sends it (SessionUploadExchange.h), while the pause flush waits or once per frame.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/SessionUploadExchange.h"
#include "Runtime/Logging/LogAssert.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/SendOptions.h"
#include "Skarrow/SessionRecord.h"
#include "Skarrow/SessionRecorder.h"
#include "Skarrow/SessionUploadJob.h"
#include "Skarrow/SessionUploadRoutine.h"
#include "Skarrow/ValueSerializer.h"
#include "VexelEngine/Coroutine.h"
#include "mscorlib/Action.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Type.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/SessionUpload.usages.h"

using namespace SkarrowHttpBodies;

namespace SkarrowSessionUpload
{
constexpr int64_t kTicksPerSecond = 10000000;

std::atomic_ref<bool> UploadingFlag(Skarrow_SessionRecorder_t* recorder)
{
    return std::atomic_ref<bool>(recorder->uploading);
}

SessionUploadExchange* ExchangeOf(Skarrow_SessionUploadJob_t* job)
{
    return reinterpret_cast<SessionUploadExchange*>(static_cast<intptr_t>(job->Exchange));
}

// Seconds of the job's budget left now (UTC clock); the whole budget stands for "none" when 0 or less.
double RemainingSeconds(Skarrow_SessionUploadJob_t* job)
{
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    return double(job->Timeout) - double(now.ticks - job->StartTime.ticks) / double(kTicksPerSecond);
}

// The journal files of the folder, sorted by name: full paths and names.
std::vector<std::pair<std::string, std::string>> ListJournals(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.emplace_back(it->path().string(), it->path().filename().string());
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return files;
}

void DeleteFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

// Statuses after which the backend will never take the file: it is deleted.
bool IsRefusedForGood(int32_t status)
{
    if (status == 401 || status == 403)
        return false;
    return (status >= 400 && status <= 407) || status == 409 || status == 410 || (status >= 412 && status <= 415) ||
           status == 501 || status == 505;
}

// The worker thread: attached to the script runtime for its whole life.
void WorkerMain(uint32_t jobHandle)
{
    QorvThread* thread = qorv::vm::Thread::Attach(qorv::vm::Domain::GetRoot());
    auto* job = reinterpret_cast<Skarrow_SessionUploadJob_t*>(qorv::gc::GCHandle::GetTarget(jobHandle));
    SessionUploadExchange* exchange = ExchangeOf(job);
    try
    {
        Skarrow_SessionRecorder_RunUpload(job, nullptr);
    }
    catch (...)
    {
        LogMessage("[SessionRecorder] The upload worker stopped on an error it could not handle.", 0, __FILE__,
                   __LINE__, kLogModeError);
        UploadingFlag(job->Recorder).store(false, std::memory_order_release);
    }
    job = nullptr;
    qorv::gc::GCHandle::Free(jobHandle);
    if (thread != nullptr)
        qorv::vm::Thread::Detach(thread);
    // Out of the runtime: only native state from here on.
    exchange->Finish();
    exchange->Release();
    SessionUploadExchange::WorkerEnded();
}
} // namespace SkarrowSessionUpload

extern "C" void Skarrow_SessionUploadJob_ctor(Skarrow_SessionUploadJob_t*, const QorvMethod*) {}

extern "C" bool Skarrow_SessionRecorder_BeginRun(Skarrow_SessionRecorder_t* self, float timeout, float minRemaining,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_BeginRun);
    using namespace SkarrowSessionUpload;
    qorv::codegen::NullCheck(self);
    auto* job = qorv::codegen::New<Skarrow_SessionUploadJob_t>(QORV_CLASS("Skarrow.SessionUploadJob"));
    job->Timeout = timeout;
    job->MinRemaining = minRemaining;
    if (!self->UploadEnabled)
        return false;
    if (self->UploadUri == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "The session upload endpoint is not set (SetUploadEndpoint)."));
    if (self->Folder == nullptr || UploadingFlag(self).load(std::memory_order_acquire))
        return false;
    UploadingFlag(self).store(true, std::memory_order_release);
    job->StartTime = Skarrow_Clock_get_UtcNow(nullptr);
    job->LastFileName = self->LastFileName;
    job->LastFileBytes = self->LastFileBytes;
    const auto files = ListJournals(Utf8(self->Folder));
    job->Files = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(job->Files, int32_t(i)) = NewText(files[i].first);
    QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
    job->Version = version == nullptr || version->length == 0 ? QORV_STRING("unknown") : version;
#if defined(SKARROW_DEBUG_OVERRIDE)
    job->Version = NewText(std::u16string(View(job->Version)) + u"-debug");
#endif
    job->Recorder = self;
    SessionUploadExchange* exchange = SessionUploadExchange::Create();
    job->Exchange = static_cast<int64_t>(reinterpret_cast<intptr_t>(exchange));
    self->activeJob = job;
    // One reference for the worker, one for the main thread's side (released by whoever serves
    // the run last: the flush wait or the routine).
    exchange->Retain();
    const uint32_t jobHandle = qorv::gc::GCHandle::New(&job->object, false);
    SessionUploadExchange::WorkerStarting();
    try
    {
        std::thread(&WorkerMain, jobHandle).detach();
    }
    catch (...)
    {
        SessionUploadExchange::WorkerEnded();
        qorv::gc::GCHandle::Free(jobHandle);
        exchange->Release();
        exchange->Release();
        self->activeJob = nullptr;
        UploadingFlag(self).store(false, std::memory_order_release);
        Skarrow_SessionRecorder_LogError(QORV_STRING("The upload worker could not be started."), nullptr);
        return false;
    }
    return true;
}

extern "C" void Skarrow_SessionRecorder_FlushAndUpload(Skarrow_SessionRecorder_t* self, float timeout,
                                                       float minRemaining, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_FlushAndUpload);
    using namespace SkarrowSessionUpload;
    if (!Skarrow_SessionRecorder_BeginRun(self, timeout, minRemaining, nullptr))
        return;
    Skarrow_SessionUploadJob_t* job = self->activeJob;
    SessionUploadExchange* exchange = ExchangeOf(job);
    if (!(timeout > 0.0f))
    {
        // No wait: a routine serves the run's sends once per frame.
        auto* routine = qorv::codegen::New<Skarrow_SessionUploadRoutine_t>(QORV_CLASS("Skarrow.SessionUploadRoutine"));
        Skarrow_SessionUploadRoutine_ctor(routine, self, nullptr, nullptr);
        routine->job = job;
        routine->state = 1;
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass, [&] { Skarrow_CoroutineHost_Start(&routine->object, nullptr); },
            [&](QorvException*)
            {
                // Nothing can serve the sends: the worker stops at its first file.
                exchange->Abandon();
                exchange->Release();
                routine->job = nullptr;
                routine->state = -1;
            });
        return;
    }
    // The pause flush: sleep until the worker posts a send, finishes or the budget is spent.
    while (UploadingFlag(self).load(std::memory_order_acquire))
    {
        const double remaining = RemainingSeconds(job);
        if (remaining <= 0.0)
        {
            UploadingFlag(self).store(false, std::memory_order_release);
            // The worker stops before its next file; give it a moment to leave the runtime.
            exchange->Abandon();
            uint32_t ignored = 0;
            exchange->WaitForWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(250), &ignored);
            break;
        }
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(remaining));
        uint32_t requestHandle = 0;
        const SessionUploadExchange::Work work = exchange->WaitForWork(deadline, &requestHandle);
        if (work == SessionUploadExchange::Work::Finished)
            break;
        if (work == SessionUploadExchange::Work::Request)
        {
            auto* request = reinterpret_cast<Skarrow_HttpRequest_t*>(qorv::gc::GCHandle::GetTarget(requestHandle));
            Skarrow_SendOptions_t options{};
            qorv::codegen::TryCatch(
                qorv_defaults.exceptionClass, [&] { Skarrow_Http_Send(request, options, nullptr); },
                [&](QorvException*) {});
            exchange->Complete();
        }
    }
    exchange->Abandon();
    exchange->Release();
}

extern "C" void Skarrow_SessionRecorder_RunUpload(Skarrow_SessionUploadJob_t* job, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_RunUpload);
    using namespace SkarrowSessionUpload;
    Skarrow_SessionRecorder_t* recorder = qorv::codegen::NullCheck(job)->Recorder;
    SessionUploadExchange* exchange = ExchangeOf(job);
    const int32_t count = job->Files == nullptr ? 0 : qorv::codegen::ArrayLength(job->Files);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* path = qorv::codegen::ArrayElement<QorvString*>(job->Files, i);
        const std::string pathText = Utf8(path);
        QorvString* name = NewText(std::filesystem::path(pathText).filename().string());
        System_DateTime_t fileTime{};
        if (!Skarrow_SessionRecorder_TryParseJournalName(name, &fileTime, nullptr))
            continue;
        if (job->Timeout > 0.0f && RemainingSeconds(job) < double(job->MinRemaining))
            break;
        if (!UploadingFlag(recorder).load(std::memory_order_acquire))
            break;
        bool stop = false;
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass,
            [&]
            {
                QorvArray* payload = nullptr;
                if (job->LastFileName != nullptr && View(job->LastFileName) == View(name))
                    payload = job->LastFileBytes;
                else
                    payload = Skarrow_SafeFile_Read_String_String(path, nullptr, nullptr);
                if (payload == nullptr)
                    qorv::vm::Exception::Raise(
                        qorv::vm::Exception::GetInvalidOperationException("The journal has no payload."));
                Skarrow_HttpRequest_t* request = Skarrow_RequestFactory_Post(recorder->UploadUri, nullptr);
                Skarrow_HttpRequestExtensions_WithBody(request, payload, QORV_STRING("application/json"), nullptr);
                Skarrow_HttpRequestExtensions_WithHeader(request, QORV_STRING("X-App-Version"), job->Version, nullptr);
                // A budgeted run never lets one send outlast the budget.
                if (job->Timeout > 0.0f)
                {
                    const double remaining = RemainingSeconds(job);
                    if (request->timeout <= 0.0f || request->timeout > remaining)
                        request->timeout = float(std::max(remaining, 0.001));
                }
                const uint32_t requestHandle = qorv::gc::GCHandle::New(&request->object, false);
                // Patience: the send's own time-out and a margin, in case nothing serves the run.
                const double patience = double(Skarrow_Http_EffectiveTimeout(request->timeout, nullptr)) + 30.0;
                const SessionUploadExchange::Served served = exchange->Post(
                    requestHandle, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(patience)));
                qorv::gc::GCHandle::Free(requestHandle);
                if (served == SessionUploadExchange::Served::Abandoned)
                {
                    stop = true;
                    return;
                }
                if (Skarrow_HttpRequest_get_IsSuccess(request, nullptr))
                {
                    DeleteFile(pathText);
                    return;
                }
                Skarrow_HttpResponse_t* response = request->response;
                if (response == nullptr)
                {
                    stop = true;
                    return;
                }
                if (View(Skarrow_HttpHeaders_Get_String(response->headers, QORV_STRING("X-Backoff"), nullptr)).size() > 0)
                {
                    stop = true;
                    return;
                }
                if (IsRefusedForGood(response->statusCode))
                    DeleteFile(pathText);
                else
                    stop = true;
            },
            [&](QorvException*) { DeleteFile(pathText); });
        if (stop)
            break;
    }
    UploadingFlag(recorder).store(false, std::memory_order_release);
}

extern "C" VexelEngine_Coroutine_t* Skarrow_SessionRecorder_StartUploadCoroutine(Skarrow_SessionRecorder_t* self,
                                                                                System_Action_t* onDone,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_StartUploadCoroutine);
    auto* routine = qorv::codegen::New<Skarrow_SessionUploadRoutine_t>(QORV_CLASS("Skarrow.SessionUploadRoutine"));
    Skarrow_SessionUploadRoutine_ctor(routine, qorv::codegen::NullCheck(self), onDone, nullptr);
    return Skarrow_CoroutineHost_Start(&routine->object, nullptr);
}

extern "C" void Skarrow_SessionRecorder_CleanUpAndUpload(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    Skarrow_SessionRecorder_CleanUpFiles(self, nullptr);
    Skarrow_SessionRecorder_StartUploadCoroutine(self, nullptr, nullptr);
}

extern "C" void Skarrow_SessionRecorder_CleanUpFiles(Skarrow_SessionRecorder_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_CleanUpFiles);
    using namespace SkarrowSessionUpload;
    qorv::codegen::NullCheck(self);
    if (self->Folder == nullptr || UploadingFlag(self).load(std::memory_order_acquire))
        return;
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    auto* recordType = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.SessionRecord"))));
    auto* utf8 = qorv::codegen::CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    std::vector<std::pair<std::string, std::u16string>> kept;
    for (const auto& journal : ListJournals(Utf8(self->Folder)))
    {
        // Named copies: clang's lambdas cannot capture structured bindings.
        const std::string& path = journal.first;
        const std::string& name = journal.second;
        System_DateTime_t fileTime{};
        if (!Skarrow_SessionRecorder_TryParseJournalName(NewText(name), &fileTime, nullptr))
            continue;
        std::u16string id;
        bool readable = false;
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass,
            [&]
            {
                QorvArray* bytes = Skarrow_SafeFile_Read_String_String(NewText(path), nullptr, nullptr);
                QorvString* text =
                    qorv::codegen::CallVirtual<QorvString*>(utf8, System_Text_Encoding_GetString_ByteArray_Slot, bytes);
                QorvObject* parsed = Skarrow_ValueSerializer_Deserialize(text, recordType, nullptr);
                auto* record = qorv::codegen::IsInst<Skarrow_SessionRecord_t>(parsed, QORV_CLASS("Skarrow.SessionRecord"));
                if (record == nullptr)
                    return;
                id = std::u16string(View(record->Id));
                readable = true;
            },
            [&](QorvException*) { readable = false; });
        const bool zero = id.empty() || id.find_first_not_of(u'0') == std::u16string::npos;
        if (!readable || zero || now.ticks - fileTime.ticks > self->MaxFileAge._ticks)
        {
            DeleteFile(path);
            continue;
        }
        kept.emplace_back(path, id);
    }
    // At most MaxFiles remain; the oldest session goes whole.
    while (kept.size() > 25)
    {
        const std::u16string first = kept.front().second;
        std::vector<std::pair<std::string, std::u16string>> rest;
        for (auto& entry : kept)
        {
            if (entry.second == first)
                DeleteFile(entry.first);
            else
                rest.push_back(std::move(entry));
        }
        kept = std::move(rest);
    }
}

// --- SessionUploadRoutine ------------------------------------------------------------------------

extern "C" void Skarrow_SessionUploadRoutine_ctor(Skarrow_SessionUploadRoutine_t* self,
                                                  Skarrow_SessionRecorder_t* recorder, System_Action_t* onDone,
                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->recorder = recorder;
    self->onDone = onDone;
}

extern "C" QorvObject* Skarrow_SessionUploadRoutine_get_Current(Skarrow_SessionUploadRoutine_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" void Skarrow_SessionUploadRoutine_Reset(Skarrow_SessionUploadRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_SessionUploadRoutine_Dispose(Skarrow_SessionUploadRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return;
    self->state = -1;
    if (Skarrow_SessionUploadJob_t* job = self->job)
    {
        SessionUploadExchange* exchange = SkarrowSessionUpload::ExchangeOf(job);
        exchange->Abandon();
        exchange->Release();
        self->job = nullptr;
    }
}

extern "C" bool Skarrow_SessionUploadRoutine_MoveNext(Skarrow_SessionUploadRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionUploadRoutine_MoveNext);
    using namespace SkarrowSessionUpload;
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return false;
    Skarrow_SessionRecorder_t* recorder = self->recorder;
    if (self->state == 0)
    {
        self->state = 1;
        if (Skarrow_SessionRecorder_BeginRun(recorder, 0.0f, 0.0f, nullptr))
            self->job = recorder->activeJob;
    }
    if (Skarrow_SessionUploadJob_t* job = self->job)
    {
        SessionUploadExchange* exchange = ExchangeOf(job);
        if (self->sending != nullptr)
        {
            if (Skarrow_HttpRequest_get_IsDone(self->sending, nullptr))
            {
                self->sending = nullptr;
                exchange->Complete();
            }
        }
        else if (const uint32_t handle = exchange->TryTake())
        {
            auto* request = reinterpret_cast<Skarrow_HttpRequest_t*>(qorv::gc::GCHandle::GetTarget(handle));
            self->sending = request;
            Skarrow_SendOptions_t options{};
            qorv::codegen::TryCatch(
                qorv_defaults.exceptionClass, [&] { Skarrow_Http_SendAsync(request, nullptr, options, nullptr); },
                [&](QorvException*) {});
            if (Skarrow_HttpRequest_get_IsDone(request, nullptr))
            {
                self->sending = nullptr;
                exchange->Complete();
            }
        }
        if (!exchange->IsFinished())
        {
            self->current = nullptr;
            return true;
        }
        exchange->Release();
        self->job = nullptr;
    }
    else if (UploadingFlag(recorder).load(std::memory_order_acquire))
    {
        // Another run is active and served elsewhere: wait for it.
        self->current = nullptr;
        return true;
    }
    self->state = -1;
    // The callback may destroy anything, this routine's host included; nothing is used after it.
    if (System_Action_t* onDone = self->onDone)
        System_Action_Invoke(onDone, nullptr);
    return false;
}
