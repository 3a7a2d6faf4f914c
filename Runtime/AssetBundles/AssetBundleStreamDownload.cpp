/*
 * Ties the bytes of a running download to a load-from-stream operation and decides when the result
 * may be used. The feeding thread pushes bytes into the operation and publishes the outcome in
 * atomic flags; finishing happens apart from that, in the per-frame step or in a blocking wait,
 * and both go through FinishLocked. The process-wide list owns one reference to a record, and the
 * code that finishes a record gives that reference up after unlocking. One mutex guards the list,
 * the reference counts, m_InList and the error text.
 */
#include "Runtime/AssetBundles/AssetBundleStreamDownload.h"
#include <algorithm>
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Caching/Cache.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/DownloadHandler.h"

namespace
{
// Built on first use, so callers do not depend on the initialization order of globals.
Mutex& ListMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The records in the list, oldest first; guarded by ListMutex.
dynamic_array<AssetBundleStreamDownload*>& List()
{
    static dynamic_array<AssetBundleStreamDownload*> s_List(kMemFile);
    return s_List;
}

// The caller holds ListMutex. A record that is not in the list is ignored.
void Unlink(AssetBundleStreamDownload* stream)
{
    dynamic_array<AssetBundleStreamDownload*>& list = List();
    auto it = std::find(list.begin(), list.end(), stream);
    if (it != list.end())
        list.erase(it);
}
} // namespace

AssetBundleStreamDownload::AssetBundleStreamDownload(const char* url, const Hash128& hash, uint32_t crc,
                                                     bool caching, DownloadHandler* download)
    : m_Download(download)
{
    if (m_Download != nullptr)
        m_Download->Retain();
    const char* name = url != nullptr ? url : "";
    m_Operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemFile)(kMemFile, name);
    m_Operation->SetUseConversionThread(true);
    m_Operation->SetExpectedCRC(crc);
    if (caching)
        m_Operation->SetCacheName(GetBundleCacheName(name, hash).c_str());
    // Listed last, with the operation fully set up: the step may see the record as soon as the
    // mutex is free.
    Mutex::AutoLock lock(ListMutex());
    List().push_back(this);
}

AssetBundleStreamDownload::~AssetBundleStreamDownload()
{
    // A new operation holds two references: its own first one and its creator's.
    m_Operation->Release();
    m_Operation->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

void AssetBundleStreamDownload::AddRef()
{
    Mutex::AutoLock lock(ListMutex());
    ++m_RefCount;
}

void AssetBundleStreamDownload::Release()
{
    {
        Mutex::AutoLock lock(ListMutex());
        if (--m_RefCount > 0)
            return;
        if (m_InList)
            Unlink(this);
    }
    // The mutex is free again here, so the releases made by the destructor do not run under it.
    // The explicit destructor call and FreeWithLabel together undo SK_NEW with kMemFile.
    this->~AssetBundleStreamDownload();
    FreeWithLabel(this, kMemFile);
}

void AssetBundleStreamDownload::SetErrorFromOperation()
{
    // A refused bundle is logged once, with the operation's reason.
    m_Operation->ReportLoadError();
    {
        Mutex::AutoLock lock(ListMutex());
        m_ErrorText = m_Operation->GetErrorMessage();
    }
    // Stored after the text, so a thread that sees the error through HasError finds the message in
    // place.
    m_Error.store(true, std::memory_order_release);
}

void AssetBundleStreamDownload::Feed(const void* bytes, size_t length, bool isLast)
{
    // Bytes that arrive after an error are still counted, but no longer passed to the operation.
    m_BytesFed.fetch_add(length, std::memory_order_relaxed);
    if (!HasError() && !m_Operation->FeedData(bytes, length))
        SetErrorFromOperation();
    if (isLast && !HasError())
    {
        if (m_Operation->EndOfData())
            m_HasResult.store(true, std::memory_order_release);
        else
            SetErrorFromOperation();
    }
    // Stored last, once m_HasResult or the error is settled, and after an error too, because
    // WaitForStreamDownload waits for this flag alone.
    if (isLast)
        m_ReceivedAll.store(true, std::memory_order_release);
}

void AssetBundleStreamDownload::SetPriority(int32_t priority)
{
    m_Operation->SetPriority(priority);
}

bool AssetBundleStreamDownload::IsDone() const
{
    return HasError() ||
           (m_ReceivedAll.load(std::memory_order_acquire) && m_Done.load(std::memory_order_acquire));
}

float AssetBundleStreamDownload::GetProgress() const
{
    return m_Operation != nullptr ? m_Operation->GetProgress() : 0.0f;
}

EngineString AssetBundleStreamDownload::GetErrorText() const
{
    Mutex::AutoLock lock(ListMutex());
    return m_ErrorText;
}

int32_t AssetBundleStreamDownload::GetAssetBundleInstanceID()
{
    if (!IsDone() || HasError() || !m_HasResult.load(std::memory_order_acquire))
        return 0;
    if (!m_BundleLoaded)
    {
        // Set before the load, so a failed load is not tried again; later calls just return the
        // operation's id.
        m_BundleLoaded = true;
        if (!m_Operation->LoadArchiveAndCreateBundle())
            m_Operation->ReportLoadError();
    }
    return m_Operation->GetAssetBundleInstanceID();
}

bool AssetBundleStreamDownload::FinishLocked()
{
    // A record that has already left the list answers false, so the list's reference is handed out
    // once.
    if (HasError() || m_Operation == nullptr || !m_ReceivedAll.load(std::memory_order_acquire) || !m_InList)
        return false;
    m_Done.store(true, std::memory_order_release);
    m_InList = false;
    Unlink(this);
    return true;
}

void AssetBundleStreamDownload::UpdateStreamDownloads()
{
    dynamic_array<AssetBundleStreamDownload*> finished(kMemTempAlloc);
    {
        Mutex::AutoLock lock(ListMutex());
        // FinishLocked takes the record out of the list: walk a copy.
        dynamic_array<AssetBundleStreamDownload*> records(List(), kMemTempAlloc);
        for (AssetBundleStreamDownload* stream : records)
            if (stream->FinishLocked())
                finished.push_back(stream);
    }
    // Release locks the same mutex and may destroy the record, so it waits until the lock above
    // has ended.
    for (AssetBundleStreamDownload* stream : finished)
        stream->Release();
}

void AssetBundleStreamDownload::WaitForStreamDownload(AssetBundleStreamDownload& stream)
{
    // Polls without the mutex, which the feeding thread needs to store an error text.
    while (!stream.m_ReceivedAll.load(std::memory_order_acquire))
        Thread::Sleep(0.001);
    bool finished;
    {
        Mutex::AutoLock lock(ListMutex());
        finished = stream.FinishLocked();
    }
    if (finished)
        stream.Release();
}

void AssetBundleStreamDownload::ReleaseAllStreamDownloads()
{
    dynamic_array<AssetBundleStreamDownload*> records(kMemTempAlloc);
    {
        Mutex::AutoLock lock(ListMutex());
        // Emptying the list and clearing m_InList under one lock keeps a later FinishLocked from
        // giving up the same reference again.
        records = List();
        List().clear_dealloc();
        for (AssetBundleStreamDownload* stream : records)
            stream->m_InList = false;
    }
    for (AssetBundleStreamDownload* stream : records)
        stream->Release();
}

size_t AssetBundleStreamDownload::GetStreamDownloadCount()
{
    Mutex::AutoLock lock(ListMutex());
    return List().size();
}
