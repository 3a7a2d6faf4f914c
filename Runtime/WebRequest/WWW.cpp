/*
 * Runs each download from Create to its last Release. Create links it into a mutex-guarded list,
 * then Start builds the request and hands the buffer and upload handler to the transport. The
 * connection's thread calls back into those two, which store progress in the owner's atomics and
 * pass new bytes to the bundle loader through FeedStreamedBundle. The main thread reads these
 * atomics; once a loader exists, IsDone asks it alone. CallWhenWWWDone polls IsDone from the
 * delayed-call manager and keeps the download alive with its own reference.
 */
#include "Runtime/WebRequest/WWW.h"
#include <cstring>
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Version.h"
#include "Runtime/WebRequest/WWWStreamedBundle.h"

namespace
{
// The live downloads: a list whose every member is between its creation and its destruction.
Mutex& LiveMutex()
{
    // Built on first use, which the language makes thread-safe, so no static initialization order
    // matters.
    static Mutex mutex;
    return mutex;
}
// Head of the list linked through m_NextLive and m_PreviousLive; read and written only under
// LiveMutex.
WWW* s_FirstLive = nullptr;

void CancelAndRelease(void* download)
{
    // The cancel comes first because the release may be the last one, and the destructor then
    // waits for the connection to end.
    WWW* www = static_cast<WWW*>(download);
    www->Cancel();
    www->Release();
}

// One CallWhenWWWDone registration: the delayed-call record's user data.
struct WWWDoneCall
{
    WWW* download;
    WWWDoneFunction function;
    void* userData;
    void (*cleanup)(void* userData);
};

bool MatchWWWDoneCall(void* userData, void* matchData)
{
    // Compares the record's address without reading it, so other registrations of the same
    // function on the same object stay queued.
    return userData == matchData;
}

void ReleaseWWWDoneCall(void* userData)
{
    // Ends the registration on each path: gives back the reference CallWhenWWWDone took, lets the
    // caller free its data, then frees the record.
    WWWDoneCall* call = static_cast<WWWDoneCall*>(userData);
    call->download->Release();
    if (call->cleanup != nullptr)
        call->cleanup(call->userData);
    SK_DELETE(call, kMemWebRequest);
}

bool RunWWWDoneCall(Object* object, void* userData)
{
    WWWDoneCall* call = static_cast<WWWDoneCall*>(userData);
    if (!call->download->IsDone())
        return false;
    // Taken before the call, since the function may destroy the object and the cancel below still
    // needs the ID.
    const int32_t objectID = object->GetInstanceID();
    call->function(object, call->userData);
    // The function may have cancelled the object's calls (this one with them) already.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(objectID, &RunWWWDoneCall, &MatchWWWDoneCall, call);
    return false;
}
} // namespace

double EstimateRemainingSeconds(uint32_t received, uint32_t expected, double startTime, double now)
{
    // Without data there is no rate to divide by. Example: 250 of 1000 bytes after 5 s is 50 bytes
    // per second, so the 750 left take 15 s.
    if (received == 0)
        return 0.0;
    // The 0.1 s floor keeps the divisor above zero and stops a first block that arrives at once
    // from giving an extreme rate.
    const double elapsed = now - startTime > 0.1 ? now - startTime : 0.1;
    // The sizes are unsigned, so the comparison must come before the subtraction: an expected size
    // of 0 or one already exceeded gives 0 instead of wrapping round.
    const double left = expected > received ? double(expected - received) : 0.0;
    return left / (double(received) / elapsed);
}

uint32_t WWWDownloadBuffer::ReceiveData(const uint8_t* bytes, uint32_t length)
{
    m_Owner.m_DataReceived.store(true, std::memory_order_release);
    // The base class stores the block first, because both the estimate and the bundle feed below
    // read the buffer with this block included.
    const uint32_t taken = DownloadHandlerBuffer::ReceiveData(bytes, length);
    m_Owner.m_EstimatedRemaining.store(EstimateRemainingSeconds(GetDataSize(), GetExpectedSize(),
                                                                m_Owner.m_StartTime,
                                                                PlatformClock::SecondsSinceStartup()),
                                       std::memory_order_release);
    m_Owner.FeedStreamedBundle(false);
    return taken;
}

void WWWDownloadBuffer::OnContentLength(uint32_t length)
{
    // A loader exists only once data has arrived, so before the first block this is 0 as well.
    m_ExpectedSize.store(length, std::memory_order_release);
    DownloadHandlerBuffer::OnContentLength(length);
}

void WWWDownloadBuffer::OnComplete()
{
    // The loader gets its last bytes and the end mark before the base class marks the buffer
    // complete.
    m_Owner.FeedStreamedBundle(true);
    DownloadHandlerBuffer::OnComplete();
}

void WWWUploadHandler::OnBytesSent(uint32_t totalBytes)
{
    // An empty body would divide by zero. With a body of 200 bytes, a total of 50 stores 0.25.
    if (GetLength() != 0)
        m_Owner.m_UploadProgress.store(double(totalBytes) / double(GetLength()), std::memory_order_release);
}

void WWW::FeedStreamedBundle(bool done)
{
    if (!m_ArchiveTested)
    {
        // Set before the test so that it runs once: the bytes present at the first call decide
        // whether this download ever gets a loader.
        m_ArchiveTested = true;
        const WWWStreamedBundleHooks* hooks = GetEngineServices().wwwStreamedBundles;
        bool archive = false;
        m_Buffer->ReadData([&](const uint8_t* bytes, uint32_t count)
                           { archive = BeginsWithArchiveSignature(bytes, count); });
        if (archive && hooks != nullptr && hooks->create != nullptr)
        {
            if (void* loader = hooks->create(m_Record.GetUrl().c_str(), m_Caching, GetThreadPriority()))
            {
                // Must precede the release store of the loader: a thread that acquires a non-null
                // loader then also sees the hooks it calls through.
                m_BundleHooks = hooks;
                m_BundleLoader.store(loader, std::memory_order_release);
            }
        }
    }
    void* loader = m_BundleLoader.load(std::memory_order_acquire);
    if (loader == nullptr)
        return;
    m_Buffer->ReadData(
        [&](const uint8_t* bytes, uint32_t count)
        {
            // The buffer hands over all its bytes each time, so only the tail is passed on: with
            // 1000 fed and 1500 present, 500 bytes from offset 1000. At completion there may be
            // nothing new; the loader then gets null, 0 and done set.
            const uint32_t fresh = count > m_BytesFed ? count - m_BytesFed : 0;
            m_BundleHooks->feed(loader, fresh != 0 ? bytes + m_BytesFed : nullptr, fresh, done);
            m_BytesFed = count;
        });
}

void WWW::SetThreadPriority(int32_t priority)
{
    // Stored before the loader is looked up, so that a loader created afterwards starts with the
    // new priority.
    m_ThreadPriority.store(priority, std::memory_order_release);
    if (void* loader = GetBundleLoader())
        m_BundleHooks->setPriority(loader, priority);
}

void WWW::WaitUntilDone()
{
    // The connection goes first, since its completion is what tells the loader that no more data
    // comes.
    m_Transport.Wait();
    if (void* loader = GetBundleLoader())
        m_BundleHooks->wait(loader);
}

WWW* WWW::Create(const char* url, const uint8_t* postData, int32_t postLength, const WebHeaderMap& headers,
                 const WWWCachingParameters& caching)
{
    WWW* download = SK_NEW(WWW, kMemWebRequest)();
    // Set before Start, because the connection's thread reads it when it creates the bundle
    // loader.
    download->m_Caching = caching;
    {
        // Listed before the transfer starts, so CancelAll can find the download from its first
        // moment of activity. The lock is dropped before Start.
        Mutex::AutoLock lock(LiveMutex());
        download->m_NextLive = s_FirstLive;
        if (s_FirstLive != nullptr)
            s_FirstLive->m_PreviousLive = download;
        s_FirstLive = download;
    }
    download->Start(url, postData, postLength, headers);
    return download;
}

void WWW::CancelAll()
{
    // Held for the whole walk: a destructor on another thread has to take it to unlink, so no
    // listed download goes away while its transport is being cancelled.
    Mutex::AutoLock lock(LiveMutex());
    for (WWW* download = s_FirstLive; download != nullptr; download = download->m_NextLive)
        download->m_Transport.Cancel();
}

void CancelRunningWWWDownloads()
{
    WWW::CancelAll();
}

void WWW::Start(const char* url, const uint8_t* postData, int32_t postLength, const WebHeaderMap& headers)
{
    m_StartTime = PlatformClock::SecondsSinceStartup();
    // A null pointer or a length of 0 or -1 leaves m_Upload null, which selects GET at the Send
    // below.
    if (postData != nullptr && postLength >= 1)
        m_Upload = SK_NEW(WWWUploadHandler, kMemWebRequest)(*this, postData, uint32_t(postLength));
    m_Record.GetUrl().assign(url != nullptr ? url : "");
    for (const auto& [name, value] : headers)
    {
        // A field that cannot go out as one field is left out, so that a script's text cannot add
        // fields or requests of its own.
        if (!IsHeaderToken(name.c_str(), name.size()) ||
            !IsTransmittableHeaderValue(value.c_str(), value.size()))
        {
            FormatBuffer text(
                "WWW: the request header \"%s\" is not sent: its name or value holds characters "
                "a header field cannot carry",
                name.c_str());
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
            continue;
        }
        m_RequestHeaders.SetHeader(name.c_str(), name.size(), value.c_str(), value.size(), true);
    }
    const EngineString& target = m_Record.GetUrl();
    if (target.size() > 3 && std::strncmp(target.c_str(), "http", 4) == 0)
        m_RequestHeaders.SetHeader("X-Vexel-Version", kEngineVersionText, true);
    // The buffer, headers and record must be complete before Send, as the connection's thread may
    // call back into them from then on.
    m_Buffer = SK_NEW(WWWDownloadBuffer, kMemWebRequest)(*this);
    m_Transport.Send(target.c_str(), -1, m_Upload != nullptr ? kWebRequestMethodPost : kWebRequestMethodGet,
                     "", &m_RequestHeaders, m_Upload, m_Buffer, &m_Record, false);
}

WWW::~WWW()
{
    {
        // Unlinks before anything is torn down, so CancelAll cannot reach a half-destroyed
        // download.
        Mutex::AutoLock lock(LiveMutex());
        if (m_PreviousLive != nullptr)
            m_PreviousLive->m_NextLive = m_NextLive;
        else if (s_FirstLive == this)
            s_FirstLive = m_NextLive;
        if (m_NextLive != nullptr)
            m_NextLive->m_PreviousLive = m_PreviousLive;
    }
    // The handlers hold a plain reference to this object and feed the loader, so the connection
    // has to end before they and the loader are released.
    m_Transport.WaitAndAbort();
    m_Transport.ReleaseConnection();
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Buffer->Release();
    if (void* loader = GetBundleLoader())
        m_BundleHooks->release(loader);
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder, and exactly
    // one thread sees it.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        SK_DELETE(this, kMemWebRequest);
}

bool WWW::IsDone() const
{
    if (void* loader = GetBundleLoader())
        return m_BundleHooks->isDone(loader);
    return m_Transport.IsDone() && m_Buffer->IsDone();
}

EngineString WWW::GetError() const
{
    // The transport's text wins; the loader is asked only when that is empty, and its errorText
    // hook is optional.
    EngineString text = m_Transport.GetErrorText();
    if (text.empty())
        if (void* loader = GetBundleLoader())
            if (m_BundleHooks->errorText != nullptr)
                text = m_BundleHooks->errorText(loader);
    return text;
}

EngineString WWW::GetResponseHeaders() const
{
    // Holds the header map back until the transport is done, so it is not serialized while the
    // exchange is still running.
    if (!m_Transport.IsDone())
        return EngineString(kMemWebRequest);
    return HeaderHelper::SerializeHeaders(m_Record.GetHeaders().GetHeaders());
}

float WWW::GetUploadProgress() const
{
    // A GET has no body to count, so it reports 0 until the first block arrives and 1 from then
    // on.
    if (m_DataReceived.load(std::memory_order_acquire))
        return 1.0f;
    return float(m_UploadProgress.load(std::memory_order_acquire));
}

double WWW::GetEstimatedRemainingTime() const
{
    // The stored figure dates from the last block and may be above 0 when a transfer ends short,
    // so completion overrides it.
    return m_Buffer->IsDone() ? 0.0 : m_EstimatedRemaining.load(std::memory_order_acquire);
}

bool CallWhenWWWDone(WWW* download, Object* object, WWWDoneFunction function, void* userData,
                     void (*cleanup)(void* userData))
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr || download == nullptr || object == nullptr || function == nullptr)
    {
        // Cleanup runs on refusal too, so userData is handed over whatever the result, and the
        // caller must not free it again after false.
        if (cleanup != nullptr)
            cleanup(userData);
        return false;
    }
    // Taken before queuing; the record owns this reference until ReleaseWWWDoneCall drops it.
    download->Retain();
    WWWDoneCall* call = SK_NEW(WWWDoneCall, kMemWebRequest){download, function, userData, cleanup};
    manager->CallDelayed(&RunWWWDoneCall, object->GetInstanceID(), 0.0f, call, -1.0f, &ReleaseWWWDoneCall,
                         kWWWDoneCallMask);
    return true;
}

void DestroyWWW(WWW* download, bool asynchronous)
{
    if (download == nullptr)
        return;
    if (!asynchronous)
    {
        download->Release();
        return;
    }
    // The creator's reference passes to the job, so the caller must not use the pointer after this
    // call.
    JobFence fence;
    ScheduleJob(fence, &CancelAndRelease, download);
}
