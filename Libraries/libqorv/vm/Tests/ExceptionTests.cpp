// Raising managed exceptions with the methods on the stack, the exceptions that stand for COM
// result codes, invalid-cast messages, and the mapping of native code addresses back to methods
// (the method start table and the symbol map).
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Image.h"
#include "Libraries/libqorv/os/StackTrace.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/StackTrace.h"
#include "Libraries/libqorv/vm/SymbolMap.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

class ExceptionTest : public StartedRuntimeTest
{
protected:
    const QorvMethod* Method(meta::MethodId id) const
    {
        return MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(id));
    }
    // end 0: the method's end is looked up in the function symbols.
    QorvMethodStartEntry Start(uintptr_t address, meta::MethodId id, uintptr_t end = 0) const
    {
        return {address, m_Built->MethodIndex(id), MetadataCache::kMethodStartDefinition, end};
    }
};

// Stands for converted code: raises the exception it is given.
__attribute__((noinline)) void RaiseFromConvertedCode(QorvException* exception)
{
    Exception::Raise(exception);
    asm volatile("");
}

std::vector<uint8_t> SymbolFile(int32_t count, const std::vector<std::pair<uint64_t, uint32_t>>& records)
{
    std::vector<uint8_t> bytes(SymbolMap::kHeaderSize + records.size() * SymbolMap::kRecordSize);
    memcpy(bytes.data(), &count, sizeof(count));
    for (size_t i = 0; i < records.size(); ++i)
    {
        uint8_t* record = bytes.data() + SymbolMap::kHeaderSize + i * SymbolMap::kRecordSize;
        memcpy(record, &records[i].first, sizeof(uint64_t));
        memcpy(record + sizeof(uint64_t), &records[i].second, sizeof(uint32_t));
    }
    return bytes;
}

TEST_F(ExceptionTest, ARaiseRecordsTheStackOnceAndARethrowKeepsIt)
{
    // The raising function's code is Dog.Speak's; its end is that of the function's symbol.
    const QorvMethodStartEntry table[] = {
        Start(reinterpret_cast<uintptr_t>(&RaiseFromConvertedCode), m_Program->dogSpeak),
        Start(~uintptr_t(0) - 16, m_Program->animalSpeak),
    };
    MetadataCache::SetMethodStartTable(table, 2);

    QorvException* exception = Exception::GetInvalidOperationException("first");
    ASSERT_EQ(exception->trace, nullptr);
    EXPECT_EQ(Raised([&] { RaiseFromConvertedCode(exception); }), exception);
    QorvArray* trace = exception->trace;
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->object.klass->elementClass, qorv_defaults.intPtrClass);
    ASSERT_GT(Array::GetLength(trace), 0);
    // Innermost first: the raising method heads the trace.
    EXPECT_EQ(Array::Element<const QorvMethod*>(trace, 0), Method(m_Program->dogSpeak));

    // Raised again from elsewhere: the trace of the first raise stays.
    EXPECT_EQ(Raised([&] { Exception::Raise(exception); }), exception);
    EXPECT_EQ(exception->trace, trace);
}

// One exception object raised on two threads at the same moment: both raises record a trace,
// one of them is kept, and each thread sees that same trace afterwards.
TEST_F(ExceptionTest, AnExceptionRaisedOnTwoThreadsAtOnceKeepsOneTrace)
{
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round)
    {
        QorvException* exception = Exception::GetInvalidOperationException("shared");
        std::atomic<int> ready{0};
        os::Event go(true); // a blocking wait: a spinning thread would hold up the collector's stops
        QorvArray* seen[2] = {nullptr, nullptr};
        QorvException* caught[2] = {nullptr, nullptr};
        {
            std::vector<std::unique_ptr<AttachedThread>> threads;
            for (int t = 0; t < 2; ++t)
                threads.push_back(std::make_unique<AttachedThread>(
                    [&, t]
                    {
                        if (ready.fetch_add(1) == 1)
                            go.Set();
                        else
                            go.Wait();
                        caught[t] = Raised([&] { Exception::Raise(exception); });
                        seen[t] = std::atomic_ref<QorvArray*>(exception->trace).load();
                    }));
        }
        ASSERT_EQ(caught[0], exception);
        ASSERT_EQ(caught[1], exception);
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(exception->trace, seen[0]);
    }
}

__attribute__((noinline)) const QorvImage* CallingImageFromConvertedCode()
{
    const QorvImage* image = Image::GetCallingImage();
    asm volatile("");
    return image;
}

TEST_F(ExceptionTest, TheCallingImageIsThatOfTheInnermostManagedFrame)
{
    MetadataCache::SetMethodStartTable(nullptr, 0);
    EXPECT_EQ(CallingImageFromConvertedCode(), Image::GetCorlib()); // no managed frames
    const QorvMethodStartEntry table[] = {
        Start(reinterpret_cast<uintptr_t>(&CallingImageFromConvertedCode), m_Program->dogSpeak),
        Start(~uintptr_t(0) - 16, m_Program->animalSpeak),
    };
    MetadataCache::SetMethodStartTable(table, 2);
    EXPECT_EQ(CallingImageFromConvertedCode(), ClassOf(m_Program->dog)->image);
}

TEST_F(ExceptionTest, ResultCodesRaiseTheirExceptions)
{
    const struct
    {
        uint32_t hresult;
        const char* className;
        const char* message; // null: the constructor's default
    } cases[] = {
        {0x80004003u, "NullReferenceException", nullptr},
        {0x8000000Bu, "IndexOutOfRangeException", nullptr},
        {0x80000013u, "ObjectDisposedException", nullptr},
        {0x8013153Bu, "OperationCanceledException", nullptr},
        {0x80070057u, "ArgumentException", nullptr},
        {0x80131500u, "Exception", nullptr},
        {0x80131539u, "PlatformNotSupportedException", "Operation is not supported on this platform."},
        {0x80004005u, "COMException", "Unspecified error"},
        {0x80040154u, "COMException", "Class not registered."},
        {0x80070020u, "COMException", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hresult);
        QorvException* raised = Raised([&] { Exception::RaiseForHResult(static_cast<int32_t>(c.hresult)); });
        EXPECT_EQ(ClassName(raised), c.className);
        if (raised == nullptr)
            continue;
        EXPECT_EQ(Utf8(raised->message), c.message != nullptr ? c.message : "Exception default message");
        if (strcmp(c.className, "COMException") == 0)
        {
            EXPECT_EQ(static_cast<uint32_t>(raised->hresult), c.hresult);
        }
    }
}

TEST_F(ExceptionTest, InvalidCastMessagesNameBothClasses)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvClass* box = ClassOf(m_Program->box);
    EXPECT_EQ(Class::GetInvalidCastMessage(dog, box),
              std::string("Unable to cast object of type '") + dog->name + "' to type '" + box->name + "'.");
    EXPECT_EQ(Class::GetInvalidCastMessage(nullptr, box), "");
    EXPECT_EQ(Class::GetInvalidCastMessage(dog, nullptr), "");
}

// Only the frames inside a method's code are the method's: the runtime's own frames, the test's
// and those of the test framework, at addresses above the method's start, map to no method.
TEST_F(ExceptionTest, ATraceListsOnlyTheFramesInsideAMethodsCode)
{
    // A start far above every frame: a start alone bounds nothing below it.
    const QorvMethodStartEntry table[] = {
        Start(reinterpret_cast<uintptr_t>(&RaiseFromConvertedCode), m_Program->dogSpeak),
        Start(~uintptr_t(0) - 16, m_Program->animalSpeak),
    };
    MetadataCache::SetMethodStartTable(table, 2);
    QorvException* exception = Exception::GetInvalidOperationException("only one frame");
    EXPECT_EQ(Raised([&] { RaiseFromConvertedCode(exception); }), exception);
    ASSERT_NE(exception->trace, nullptr);
    ASSERT_EQ(Array::GetLength(exception->trace), 1u);
    EXPECT_EQ(Array::Element<const QorvMethod*>(exception->trace, 0), Method(m_Program->dogSpeak));
}

TEST_F(ExceptionTest, AnAddressPastAMethodsEndMapsToNoMethod)
{
    // A buffer that no image's code covers stands for the methods' code.
    std::vector<uint8_t> code(0x1000);
    const uintptr_t base = reinterpret_cast<uintptr_t>(code.data());
    ASSERT_GE(base, os::Image::GetImageBase());
    const QorvMethodStartEntry table[] = {
        Start(base + 0x200, m_Program->dogSpeak, base + 0x280),
        Start(base + 0x100, m_Program->animalSpeak, base + 0x140),
        Start(base + 0x300, m_Program->boxGet, base + 0x380),
    };
    MetadataCache::SetMethodStartTable(table, 3);
    const struct
    {
        uintptr_t offset;
        const QorvMethod* expected;
    } cases[] = {
        {0x100, Method(m_Program->animalSpeak)},
        {0x140, Method(m_Program->animalSpeak)}, // the return address of a last call that never returns
        {0x141, nullptr},                        // past the first method
        {0x1ff, nullptr},                        // in the gap before the second
        {0x200, Method(m_Program->dogSpeak)},
        {0x27f, Method(m_Program->dogSpeak)},
        {0x281, nullptr},
        {0x37f, Method(m_Program->boxGet)}, // the last method's end bounds it
        {0x381, nullptr},
        {0xff, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetadataCache::GetMethodFromNativeAddress(base + c.offset), c.expected)
            << std::hex << c.offset;
}

TEST_F(ExceptionTest, AddressesMapToTheMethodWithTheClosestStartBelowThem)
{
    // A buffer that no image's code covers: no function symbol gives the methods an end.
    std::vector<uint8_t> code(0x1000);
    const uintptr_t base = reinterpret_cast<uintptr_t>(code.data());
    ASSERT_GE(base, os::Image::GetImageBase());
    const QorvMethodStartEntry table[] = {
        Start(base + 0x200, m_Program->dogSpeak),
        Start(base + 0x100, m_Program->animalSpeak),
        Start(base + 0x300, m_Program->boxGet),
    };
    MetadataCache::SetMethodStartTable(table, 3);
    const struct
    {
        uintptr_t address;
        const QorvMethod* expected;
    } cases[] = {
        {base + 0x100, Method(m_Program->animalSpeak)}, // exactly at a start
        {base + 0x1ff, Method(m_Program->animalSpeak)},
        {base + 0x200, Method(m_Program->dogSpeak)},
        {base + 0x2ff, Method(m_Program->dogSpeak)},
        {base + 0xff, nullptr},  // before the first method
        {base + 0x300, nullptr}, // inside the last method: no start above it bounds it
        {base + 0x350, nullptr},
        {0x10, nullptr}, // below the image base
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetadataCache::GetMethodFromNativeAddress(c.address), c.expected) << std::hex << c.address;
}

TEST(SymbolMapTest, OnlyOffsetsInsideAMethodsCodeMap)
{
    const std::vector<uint8_t> file = SymbolFile(3, {{0x100, 0x40}, {0x200, 0x10}, {0x300, 0x80}});
    const SymbolMap map(file.data(), file.size());
    ASSERT_EQ(map.GetCount(), 3);
    const struct
    {
        uint64_t offset;
        bool found;
        uint64_t start;
    } cases[] = {
        {0x100, true, 0x100}, {0x13f, true, 0x100}, {0x140, false, 0}, // just past the first method
        {0x1f8, false, 0},                                             // in the gap before the second
        {0x205, true, 0x200}, {0x37f, true, 0x300}, {0x380, false, 0}, {0x0, false, 0},
    };
    for (const auto& c : cases)
    {
        uint64_t start = 0;
        EXPECT_EQ(map.FindMethodStart(c.offset, &start), c.found) << std::hex << c.offset;
        if (c.found)
        {
            EXPECT_EQ(start, c.start);
        }
    }
}

TEST(SymbolMapTest, TheCountIsBoundedByTheBytes)
{
    // The file claims a million records but holds two (and a half).
    std::vector<uint8_t> file = SymbolFile(1000000, {{0x100, 0x10}, {0x200, 0x10}});
    file.resize(file.size() + 6);
    EXPECT_EQ(SymbolMap(file.data(), file.size()).GetCount(), 2);
    EXPECT_TRUE(SymbolMap(SymbolFile(-5, {{0x100, 0x10}}).data(), 16).IsEmpty());
    const uint8_t tooShort[2] = {1, 0};
    EXPECT_TRUE(SymbolMap(tooShort, sizeof(tooShort)).IsEmpty());
    EXPECT_TRUE(SymbolMap(nullptr, 0).IsEmpty());
}

int g_WalkDepth = 0;

// The innermost frames of a walk that belong to the walk itself: the walk function and its caller's
// call site, plus the sanitizer's interceptor of backtrace() in sanitizer builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kWalkFrames = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t kWalkFrames = 3;
#else
constexpr size_t kWalkFrames = 2;
#endif
#else
constexpr size_t kWalkFrames = 2;
#endif

bool CountAddress(uintptr_t address, void* context)
{
    static_cast<std::vector<uintptr_t>*>(context)->push_back(address);
    return true;
}

__attribute__((noinline)) void WalkAt(int depth, std::vector<uintptr_t>* outermost,
                                      std::vector<uintptr_t>* innermost)
{
    if (depth > 0)
    {
        WalkAt(depth - 1, outermost, innermost);
        ++g_WalkDepth; // keeps the call from becoming a jump
        return;
    }
    os::StackTrace::WalkStack(&CountAddress, outermost, os::StackTrace::kOutermostFirst);
    os::StackTrace::WalkStack(&CountAddress, innermost, os::StackTrace::kInnermostFirst);
}

TEST(StackWalkTest, AtMost128AddressesInEitherOrder)
{
    std::vector<uintptr_t> outermost, innermost;
    WalkAt(200, &outermost, &innermost);
    EXPECT_EQ(outermost.size(), size_t(os::StackTrace::kMaxFrames));
    ASSERT_EQ(innermost.size(), outermost.size());
    // Both walks ran at the same depth; only their first frames (the walk itself) may differ.
    EXPECT_TRUE(
        std::equal(innermost.begin() + kWalkFrames, innermost.end(), outermost.rbegin() + kWalkFrames));

    // A callback that answers false stops the walk.
    int calls = 0;
    os::StackTrace::WalkStack([](uintptr_t, void* c) { return ++*static_cast<int*>(c) < 3; }, &calls,
                              os::StackTrace::kInnermostFirst);
    EXPECT_EQ(calls, 3);
}

TEST(StackWalkTest, AThreadThatNeverAttachedHasNoFrames)
{
    size_t frames = 1;
    std::thread([&] { frames = StackTrace::GetStackFrames().size(); }).join();
    EXPECT_EQ(frames, 0u);
}

} // namespace

} // namespace qorv::vm::test
