// Skarrow.SessionRecorder's recording: sessions, events, journal files and the lifecycle handlers
// (SessionRecorder.decl). Uploads and clean-up: SessionUpload.cpp.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/SessionUploadExchange.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/SessionEvent.h"
#include "Skarrow/SessionRecord.h"
#include "Skarrow/SessionRecorder.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/ValueSerializer.h"
#include "mscorlib/Action.h"
#include "mscorlib/Encoding.h"
#include "Skarrow/SessionRecorder.usages.h"

using namespace SkarrowHttpBodies;

namespace SkarrowSessionRecorder
{
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;
using EventList = System_Collections_Generic_List_1_Skarrow_SessionEvent_t;
using EventListOps = qorv::corlib::ListOps<EventList, Skarrow_SessionEvent_t*>;
constexpr int64_t kTicksPerSecond = 10000000;

std::string NewId()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    do
    {
        id.clear();
        for (int i = 0; i < 2; ++i)
        {
            uint64_t bits = generator();
            for (int d = 0; d < 16; ++d, bits >>= 4)
                id += kDigits[bits & 15];
        }
    } while (id == "00000000000000000000000000000000");
    return id;
}

void RaiseInvalidOperation(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(message));
}

System_Action_t* NewHandler(QorvClass* actionClass, Skarrow_SessionRecorder_t* target, const QorvMethod* handler)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(action, &target->object, reinterpret_cast<intptr_t>(handler), nullptr);
    return action;
}

void Raise(System_Action_t* handlers)
{
    if (handlers != nullptr)
        System_Action_Invoke(handlers, nullptr);
}
} // namespace SkarrowSessionRecorder

extern "C" void Skarrow_SessionEvent_ctor(Skarrow_SessionEvent_t*, const QorvMethod*) {}
extern "C" void Skarrow_SessionRecord_ctor(Skarrow_SessionRecord_t*, const QorvMethod*) {}

extern "C" void Skarrow_SessionRecorder_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_cctor);
    auto* statics = static_cast<Skarrow_SessionRecorder_StaticFields*>(method->declaringClass->staticFields);
    auto* recorder = qorv::codegen::New<Skarrow_SessionRecorder_t>(QORV_CLASS("Skarrow.SessionRecorder"));
    Skarrow_SessionRecorder_ctor(recorder, Skarrow_DeviceUtility_GetDataPath(nullptr), nullptr);
    statics->instance = recorder;
}

extern "C" Skarrow_SessionRecorder_t* Skarrow_SessionRecorder_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_get_Instance);
    return Skarrow_SessionRecorder_Statics(QORV_CLASS("Skarrow.SessionRecorder"))->instance;
}

extern "C" void Skarrow_SessionRecorder_ctor(Skarrow_SessionRecorder_t* self, QorvString* dataPath,
                                             const QorvMethod* method)
{
    qorv::codegen::NullCheck(self);
    self->ResumeWindow = 600;
    self->MaxFileAge._ticks = 28LL * 24 * 3600 * SkarrowSessionRecorder::kTicksPerSecond;
    if (dataPath == nullptr || dataPath->length == 0)
        return;
    const std::filesystem::path folder = std::filesystem::path(Utf8(dataPath)) / "Sessions";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        Skarrow_SessionRecorder_LogError(NewText("The session folder cannot be made: " + folder.string() + " (" +
                                                 error.message() + "); sessions are kept in memory only."),
                                         nullptr);
        return;
    }
    self->Folder = NewText(folder.string());
}

extern "C" bool Skarrow_SessionRecorder_get_Uploading(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    return std::atomic_ref<bool>(qorv::codegen::NullCheck(self)->uploading).load(std::memory_order_acquire);
}

extern "C" void Skarrow_SessionRecorder_add_SessionEnding(Skarrow_SessionRecorder_t* self, System_Action_t* value,
                                                          const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->sessionEnding, value);
}

extern "C" void Skarrow_SessionRecorder_remove_SessionEnding(Skarrow_SessionRecorder_t* self, System_Action_t* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->sessionEnding, value);
}

extern "C" void Skarrow_SessionRecorder_ApplyEnabled(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->Enabled)
        Skarrow_SessionRecorder_StartSession(self, nullptr);
    else
        Skarrow_SessionRecorder_EndSession(self, nullptr);
}

extern "C" void Skarrow_SessionRecorder_StartSession(Skarrow_SessionRecorder_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_StartSession);
    using namespace SkarrowSessionRecorder;
    qorv::codegen::NullCheck(self);
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    bool resumed = false;
    if (Skarrow_SessionRecord_t* session = self->Session; session != nullptr && session->EndTime.ticks != 0)
    {
        const double away = double(now.ticks - session->EndTime.ticks) / double(kTicksPerSecond);
        session->EndTime = System_DateTime_t{};
        resumed = away < double(self->ResumeWindow);
    }
    if (!resumed)
    {
        if (self->Session == nullptr)
        {
            auto* record = qorv::codegen::New<Skarrow_SessionRecord_t>(QORV_CLASS("Skarrow.SessionRecord"));
            record->Events = EventListOps::New(
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SessionEvent>"), 0);
            self->Session = record;
        }
        Skarrow_SessionRecord_t* session = self->Session;
        session->Id = NewText(NewId());
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        session->UserId = Skarrow_PlayerProfile_get_PlayerId(qorv::codegen::NullCheck(profile), nullptr);
        session->StartTime = now;
        session->EndTime = System_DateTime_t{};
    }
    // The lifecycle host exists only while playing; outside play the handlers wait for a later start.
    if (!self->HandlersRegistered &&
        qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
    {
        QorvClass* actionClass = QORV_CLASS("System.Action");
        self->quitHandler = NewHandler(actionClass, self, QORV_METHOD("Skarrow.SessionRecorder::OnQuit"));
        self->resumedHandler = NewHandler(actionClass, self, QORV_METHOD("Skarrow.SessionRecorder::OnResumed"));
        self->pausedHandler = NewHandler(actionClass, self, QORV_METHOD("Skarrow.SessionRecorder::OnPaused"));
        Skarrow_AppLifecycle_add_Quitting(self->quitHandler, nullptr);
        Skarrow_AppLifecycle_add_Resumed(self->resumedHandler, nullptr);
        Skarrow_AppLifecycle_add_Paused(self->pausedHandler, nullptr);
        self->HandlersRegistered = true;
    }
}

extern "C" QorvString* Skarrow_SessionRecorder_JournalName(QorvString* folder, System_DateTime_t endTime,
                                                           const QorvMethod*)
{
    const std::string base = Utf8(Skarrow_TimeUtil_ToFileTimeText(endTime, nullptr));
    const std::filesystem::path directory(Utf8(folder));
    std::string name = base;
    std::error_code error;
    for (int copy = 1; std::filesystem::exists(directory / name, error) && copy < 1000; ++copy)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d", copy);
        name = base + suffix;
    }
    return NewText(name);
}

extern "C" bool Skarrow_SessionRecorder_TryParseJournalName(QorvString* name, System_DateTime_t* time,
                                                            const QorvMethod*)
{
    std::u16string text(View(name));
    const size_t underscore = text.find(u'_');
    if (underscore != std::u16string::npos)
    {
        const std::u16string_view suffix = std::u16string_view(text).substr(underscore + 1);
        bool digits = suffix.size() == 3;
        for (const char16_t c : suffix)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits)
        {
            *time = System_DateTime_t{};
            return false;
        }
        text.resize(underscore);
    }
    return Skarrow_TimeUtil_TryParseFileTimeText(NewText(text), time, nullptr);
}

extern "C" bool Skarrow_SessionRecorder_EndSession(Skarrow_SessionRecorder_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_EndSession);
    using namespace SkarrowSessionRecorder;
    Skarrow_SessionRecord_t* session = qorv::codegen::NullCheck(self)->Session;
    if (session == nullptr || self->Folder == nullptr)
        return false;
    session->EndTime = Skarrow_Clock_get_UtcNow(nullptr);
    session->Final = self->Enabled ? 0 : 1;
    if (self->SaveToFile)
    {
        QorvString* json = Skarrow_ValueSerializer_Serialize(&session->object, nullptr);
        if (json == nullptr)
            RaiseInvalidOperation("The session cannot be written as JSON.");
        auto* utf8 = qorv::codegen::CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
        QorvArray* bytes = qorv::codegen::CallVirtual<QorvArray*>(utf8, System_Text_Encoding_GetBytes_Slot, json);
        QorvString* name = Skarrow_SessionRecorder_JournalName(self->Folder, session->EndTime, nullptr);
        const std::string path = (std::filesystem::path(Utf8(self->Folder)) / Utf8(name)).string();
        Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(NewText(path), bytes, nullptr, 0, -1, 0,
                                                                             0, nullptr);
        self->LastFileBytes = bytes;
        self->LastFileName = name;
    }
    if (EventList* events = session->Events)
    {
        for (int32_t i = 0; i < events->_size; ++i)
            qorv::codegen::ArrayElement<Skarrow_SessionEvent_t*>(events->_items, i) = nullptr;
        events->_size = 0;
        ++events->_version;
    }
    if (!self->Enabled)
        self->Session = nullptr;
    return self->Enabled;
}

extern "C" void Skarrow_SessionRecorder_LogEvent(Skarrow_SessionRecorder_t* self, QorvString* name,
                                                 SkarrowSessionRecorder::ObjectMap* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_LogEvent);
    using namespace SkarrowSessionRecorder;
    qorv::codegen::NullCheck(self);
    if (name == nullptr || name->length == 0)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("name", "An event needs a name."));
    Skarrow_SessionRecord_t* session = self->Session;
    if (session == nullptr)
        RaiseInvalidOperation("No session is being recorded; events are logged between StartSession and the end of "
                              "the session.");
    ObjectMap* copy = ObjectMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    if (parameters != nullptr)
        ObjectMapOps::ForEach(parameters, [&](QorvString* key, QorvObject* value) { ObjectMapOps::Set(copy, key, value); });
    auto* event = qorv::codegen::New<Skarrow_SessionEvent_t>(QORV_CLASS("Skarrow.SessionEvent"));
    event->Name = name;
    event->Parameters = copy;
    event->Time = Skarrow_Clock_get_UtcNow(nullptr);
    EventListOps::Add(session->Events, event);
}

extern "C" void Skarrow_SessionRecorder_SetFlushOnPause(Skarrow_SessionRecorder_t* self, bool flag, float timeout,
                                                        float minRemaining, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->FlushOnPause = flag;
    self->FlushTimeout = timeout;
    self->FlushMinRemaining = minRemaining;
}

extern "C" void Skarrow_SessionRecorder_SetUploadEndpoint(Skarrow_SessionRecorder_t* self, QorvString* baseUri,
                                                          int32_t resumeWindow, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    std::u16string uri(View(baseUri));
    while (!uri.empty() && uri.back() == u'/')
        uri.pop_back();
    self->UploadUri = uri.empty() ? nullptr : NewText(uri + u"/v1/sessions");
    self->ResumeWindow = resumeWindow;
}

extern "C" void Skarrow_SessionRecorder_OnResumed(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->Enabled)
        return;
    Skarrow_SessionRecorder_CleanUpAndUpload(self, nullptr);
    Skarrow_SessionRecorder_StartSession(self, nullptr);
}

extern "C" void Skarrow_SessionRecorder_OnPaused(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->Enabled)
    {
        // The handlers may do anything; the recorder is kept alive by this call's reference.
        SkarrowSessionRecorder::Raise(SkarrowEvents::Read(self->sessionEnding));
        Skarrow_SessionRecorder_EndSession(self, nullptr);
    }
    if (self->FlushOnPause)
        Skarrow_SessionRecorder_FlushAndUpload(self, self->FlushTimeout, self->FlushMinRemaining, nullptr);
}

extern "C" void Skarrow_SessionRecorder_OnQuit(Skarrow_SessionRecorder_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_AppLifecycle_remove_Quitting(self->quitHandler, nullptr);
    Skarrow_AppLifecycle_remove_Resumed(self->resumedHandler, nullptr);
    Skarrow_AppLifecycle_remove_Paused(self->pausedHandler, nullptr);
    self->HandlersRegistered = false;
    // A running upload stops before its next file; the process may end soon after quitting.
    std::atomic_ref<bool>(self->uploading).store(false, std::memory_order_release);
    SessionUploadExchange::WaitForWorkers(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    if (self->Enabled)
    {
        SkarrowSessionRecorder::Raise(SkarrowEvents::Read(self->sessionEnding));
        Skarrow_SessionRecorder_EndSession(self, nullptr);
    }
}

extern "C" void Skarrow_SessionRecorder_Log(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_Log);
    QorvString* text = NewText(u"[SessionRecorder] " + std::u16string(View(message)));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::Log(System.Object)"), &text->object);
}

extern "C" void Skarrow_SessionRecorder_LogWarning(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_LogWarning);
    QorvString* text = NewText(u"[SessionRecorder] " + std::u16string(View(message)));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"), &text->object);
}

extern "C" void Skarrow_SessionRecorder_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionRecorder_LogError);
    QorvString* text = NewText(u"[SessionRecorder] " + std::u16string(View(message)));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"), &text->object);
}
