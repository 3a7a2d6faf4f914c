#pragma once
// Shared helpers of the memory tests.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "TestSupport/LogCapture.h"

// The sanitizers' malloc stops the process on sizes it can never serve instead of returning
// null; tests hand such sizes to the system heap only without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSystemHeapAbortsOnHugeSizes = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSystemHeapAbortsOnHugeSizes = true;
#else
constexpr bool kSystemHeapAbortsOnHugeSizes = false;
#endif
#else
constexpr bool kSystemHeapAbortsOnHugeSizes = false;
#endif

// True when a LogCapture records what the engine logs (the logging module is in place). Tests
// assert on log texts only then; their return-value assertions always run.
inline bool LogCaptureWorks()
{
    static const bool works = []
    {
        LogCapture capture;
        LogMessage("memory-tests log capture probe", 0, __FILE__, __LINE__, kLogModeLog);
        return capture.Contains("memory-tests log capture probe");
    }();
    return works;
}

inline const CapturedLog* FindLog(const LogCapture& capture, const std::string& text)
{
    for (const CapturedLog& entry : capture.Messages())
        if (entry.message.find(text) != std::string::npos)
            return &entry;
    return nullptr;
}

// Asserts that a text was logged with the mode and line given, when captures work.
#define EXPECT_LOGGED(capture, text, expectedMode, expectedLine)                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (LogCaptureWorks())                                                                               \
        {                                                                                                    \
            const CapturedLog* entry_ = FindLog((capture), (text));                                          \
            ASSERT_NE(entry_, nullptr) << "not logged: " << (text);                                          \
            EXPECT_EQ(entry_->mode, (expectedMode));                                                         \
            if ((expectedLine) >= 0)                                                                         \
            {                                                                                                \
                EXPECT_EQ(entry_->line, (expectedLine));                                                     \
            }                                                                                                \
        }                                                                                                    \
    } while (0)

#define EXPECT_NOT_LOGGED(capture, text)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        if (LogCaptureWorks())                                                                               \
        {                                                                                                    \
            EXPECT_EQ(FindLog((capture), (text)), nullptr) << "logged: " << (text);                          \
        }                                                                                                    \
    } while (0)

// An allocator that never has memory: for exhaustion tests without exhausting the machine.
class FailingAllocator : public BaseAllocator
{
public:
    FailingAllocator() : BaseAllocator("TEST_FAILING") {}
    void* Allocate(size_t, size_t) override
    {
        ++attempts;
        return nullptr;
    }
    void* Reallocate(void*, size_t, size_t) override
    {
        ++attempts;
        return nullptr;
    }
    void Deallocate(void*) override {}
    bool Contains(const void*) const override { return false; }
    size_t GetPtrSize(const void*) const override { return 0; }
    std::atomic<int> attempts{0};
};

// Registers an allocator under a free custom label for the life of the object.
class ScopedCustomLabel
{
public:
    explicit ScopedCustomLabel(BaseAllocator& allocator)
        : m_Label(GetMemoryManager().AddCustomLabelAllocator(&allocator))
    {
    }
    ~ScopedCustomLabel()
    {
        if (m_Label >= 0)
            GetMemoryManager().RemoveCustomLabelAllocator(m_Label);
    }
    MemLabelId Label() const { return m_Label; }

private:
    MemLabelId m_Label;
};

inline const char* OwnerName(const void* p)
{
    BaseAllocator* a = GetMemoryManager().GetAllocatorContainingPtr(p);
    return a ? a->GetName() : "(none)";
}
