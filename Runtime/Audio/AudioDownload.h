#pragma once
// The bytes of a download in progress as a legacy stream clip reads them: the bytes that arrived,
// the size expected in all, and whether it is complete. The legacy download object fills one as
// its bytes come in; the clip that streams from it shares it and reads it through the kit's file
// callbacks (on the kit's side, any thread).
//
//   auto download = std::make_shared<AudioDownload>();
//   download->SetExpectedSize(size);
//   download->Append(bytes, count); ... download->Finish();
//
// Invariant: the bytes, the expected size and the done flag are read and written only under the
// download's mutex; readers copy out what they need while holding it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class AudioDownload
{
public:
    void Append(const void* bytes, size_t count)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        m_Bytes.insert(m_Bytes.end(), begin, begin + count);
    }
    void SetExpectedSize(size_t size)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ExpectedSize = size;
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
        if (m_ExpectedSize < m_Bytes.size())
            m_ExpectedSize = m_Bytes.size();
    }
    bool IsDone() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Done;
    }
    size_t GetArrivedSize() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Bytes.size();
    }
    // The expected total (the arrived size once done; 0 while unknown).
    size_t GetExpectedSize() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ExpectedSize;
    }
    // Copies up to `count` arrived bytes from `position`; answers the bytes copied, and in `done`
    // (when given) whether the download had finished when they were copied.
    size_t Read(size_t position, void* out, size_t count, bool* done = nullptr) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (done != nullptr)
            *done = m_Done;
        if (position >= m_Bytes.size())
            return 0;
        const size_t copied = std::min(count, m_Bytes.size() - position);
        if (m_ReadHookForTesting != nullptr)
            m_ReadHookForTesting();
        std::copy(m_Bytes.begin() + std::ptrdiff_t(position),
                  m_Bytes.begin() + std::ptrdiff_t(position + copied), static_cast<uint8_t*>(out));
        return copied;
    }
    // Runs inside Read, with the lock held, before the bytes are copied.
    void (*m_ReadHookForTesting)() = nullptr;

private:
    mutable std::mutex m_Mutex;
    std::vector<uint8_t> m_Bytes;
    size_t m_ExpectedSize = 0;
    bool m_Done = false;
};
