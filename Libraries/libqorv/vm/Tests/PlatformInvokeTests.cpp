// Platform-invoke marshalling over a started runtime: strings to UTF-8 and back, delegates to the
// converter's native-callable wrappers and native function pointers to delegates, with the
// refusals, and the sharing of one method record per function pointer with the interleaving of
// two converting threads forced.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/PlatformInvoke.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

// Both functions serve just as addresses here; no test in this file calls them. Their bodies
// differ (times 2 and times 3), so a linker that folds identical functions cannot give them one
// address, which would break the expectation that two pointers get two records.
extern "C" int32_t PlatformInvokeTests_NativeA(int32_t value)
{
    return value * 2;
}
extern "C" int32_t PlatformInvokeTests_NativeB(int32_t value)
{
    return value * 3;
}

class PlatformInvokeTest : public StartedRuntimeTest
{
protected:
    // The hook is cleared here because the test that installs it never removes it, and an ASSERT
    // can leave a test early. Left in place, it would run for record creations in later tests.
    void TearDown() override
    {
        PlatformInvoke::SetRecordCreationHookForTests(nullptr);
        StartedRuntimeTest::TearDown();
    }
    // Builds a delegate by hand from a method found by name and parameter count. The target stays
    // null unless the caller gives an object, so a test can bind an instance method, or attach a
    // target to a static one.
    QorvDelegate* NewDelegate(meta::TypeDefId delegateClass, meta::TypeDefId owner, const char* method,
                              int parameters, QorvObject* target = nullptr)
    {
        const QorvMethod* m = Class::GetMethodFromName(ClassOf(owner), method, parameters);
        EXPECT_NE(m, nullptr) << method;
        auto* delegate = reinterpret_cast<QorvDelegate*>(Object::New(ClassOf(delegateClass)));
        Delegate::Construct(delegate, target, m->methodPointer, m);
        return delegate;
    }
    // Passes null on when nothing was raised, so that the message is not read through a null
    // exception.
    std::string Message(QorvException* exception)
    {
        return Utf8(exception != nullptr ? exception->message : nullptr);
    }
};

TEST_F(PlatformInvokeTest, StringsBecomeUtf8BuffersAndComeBack)
{
    // The texts cover encoded lengths of zero to four bytes. U+00E4 splits into 00011 and 100100,
    // giving 0xC0|0x03 = 0xC3 and 0x80|0x24 = 0xA4. U+1F600 is a surrogate pair, two UTF-16 units,
    // so the last text has four units but six bytes.
    const struct
    {
        std::u16string text;
        std::vector<uint8_t> bytes; // without the NUL
    } cases[] = {
        {u"", {}},
        {u"A", {0x41}},
        {u"\u00E4", {0xC3, 0xA4}},
        {u"\u20AC", {0xE2, 0x82, 0xAC}},
        {u"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
        {u"x\U0001F600y", {0x78, 0xF0, 0x9F, 0x98, 0x80, 0x79}},
    };
    for (const auto& c : cases)
    {
        QorvString* managed = String::NewUtf16(c.text.data(), static_cast<int32_t>(c.text.size()));
        char* native = PlatformInvoke::MarshalStringToCString(managed);
        ASSERT_NE(native, nullptr);
        // One byte more than the text is read, so the terminating NUL is compared too. For the
        // empty string that NUL is the whole buffer.
        const std::vector<uint8_t> got(reinterpret_cast<uint8_t*>(native),
                                       reinterpret_cast<uint8_t*>(native) + c.bytes.size() + 1);
        std::vector<uint8_t> expected = c.bytes;
        expected.push_back(0);
        EXPECT_EQ(got, expected) << Utf8(managed);
        QorvString* back = PlatformInvoke::MarshalCStringToString(native);
        ASSERT_NE(back, nullptr);
        // The length counts UTF-16 units, not bytes or code points, so U+1F600 must come back as
        // 2.
        EXPECT_EQ(std::u16string(back->chars, static_cast<size_t>(back->length)), c.text);
        // Native code may release a marshalled buffer with the C library's free.
        if (c.bytes.size() % 2 == 0)
            PlatformInvoke::MarshalFree(native);
        else
            free(native);
    }
    // Null stays null in both directions and is distinct from the empty string, which gets a
    // buffer of its own. Releasing null must be harmless.
    EXPECT_EQ(PlatformInvoke::MarshalStringToCString(nullptr), nullptr);
    EXPECT_EQ(PlatformInvoke::MarshalCStringToString(nullptr), nullptr);
    PlatformInvoke::MarshalFree(nullptr);
}

// Unpaired surrogates, surrogates at the ends and every encoded length at its bounds come out as
// the runtime's own UTF-16 to UTF-8 conversion gives them.
TEST_F(PlatformInvokeTest, StringsEncodeAsTheRuntimesConversionDoes)
{
    const std::u16string cases[] = {
        u"\x7F\x80\u07FF\u0800\uFFFF",
        std::u16string(1, char16_t(0xD800)),
        std::u16string(1, char16_t(0xDC00)),
        std::u16string{char16_t(0xDC00), char16_t(0xD800)},
        std::u16string{u'a', char16_t(0xD83D)},
        std::u16string{char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D)},
        u"\U0010FFFF\U00010000",
    };
    for (const std::u16string& text : cases)
    {
        QorvString* managed = String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
        char* native = PlatformInvoke::MarshalStringToCString(managed);
        // Building a std::string stops at the first NUL, so a text added to the table must not
        // contain U+0000.
        EXPECT_EQ(std::string(native), utils::StringUtils::Utf16ToUtf8(text));
        PlatformInvoke::MarshalFree(native);
    }
}

// The two delegates differ in delegate class and in target but share one method, so equal results
// show that the wrapper follows from the method alone.
TEST_F(PlatformInvokeTest, AStaticMethodWithAWrapperGivesTheWrapperWhateverTheTarget)
{
    EXPECT_EQ(PlatformInvoke::MarshalDelegate(nullptr), nullptr);
    QorvDelegate* first = NewDelegate(m_Program->nativeCallback, m_Program->tally, "Exported", 1);
    QorvDelegate* second = NewDelegate(m_Program->plainCallback, m_Program->tally, "Exported", 1,
                                       Object::New(ClassOf(m_Program->tally)));
    const QorvMethodPointer wrapper = PlatformInvoke::MarshalDelegate(first);
    EXPECT_EQ(reinterpret_cast<void*>(wrapper),
              reinterpret_cast<void*>(&RuntimeProgram_Tally_Exported_Native));
    EXPECT_EQ(PlatformInvoke::MarshalDelegate(second), wrapper);
    // Equality alone would not show that the pointer can be called from native code, so it is also
    // run through a plain C signature.
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t)>(wrapper)(41), 42);
}

// All three refusals raise the same exception class; the message alone tells a missing attribute,
// an instance method and a generic method apart.
TEST_F(PlatformInvokeTest, DelegatesWithoutAWrapperAreRefusedWithTheirReason)
{
    QorvDelegate* notExported = NewDelegate(m_Program->plainCallback, m_Program->tally, "NotExported", 1);
    QorvException* raised = Raised([&] { PlatformInvoke::MarshalDelegate(notExported); });
    EXPECT_EQ(ClassName(raised), "NotSupportedException");
    EXPECT_EQ(Message(raised),
              "To marshal a managed method, please add an attribute named 'CilPInvokeCallback' to "
              "the method definition.");

    QorvDelegate* instance = NewDelegate(m_Program->plainCallback, m_Program->dog, "Speak", 1,
                                         Object::New(ClassOf(m_Program->dog)));
    raised = Raised([&] { PlatformInvoke::MarshalDelegate(instance); });
    EXPECT_EQ(ClassName(raised), "NotSupportedException");
    EXPECT_EQ(Message(raised),
              "QORV does not support marshaling delegates that point to instance methods to native "
              "code.");

    QorvDelegate* generic = NewDelegate(m_Program->plainCallback, m_Program->util, "Identity", 1);
    raised = Raised([&] { PlatformInvoke::MarshalDelegate(generic); });
    EXPECT_EQ(ClassName(raised), "NotSupportedException");
    EXPECT_EQ(Message(raised), "QORV does not support marshaling delegates that point to generic methods.");
}

TEST_F(PlatformInvokeTest, OneFunctionPointerGivesDelegatesSharingOneMethodRecord)
{
    QorvClass* klass = ClassOf(m_Program->nativeCallback);
    auto* function = reinterpret_cast<void*>(&PlatformInvokeTests_NativeA);
    QorvDelegate* first = PlatformInvoke::MarshalFunctionPointerToDelegate(function, klass);
    QorvDelegate* second = PlatformInvoke::MarshalFunctionPointerToDelegate(function, klass);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each conversion makes a new delegate object; just the method record behind it is shared.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->object.klass, klass);
    EXPECT_EQ(first->method, second->method);
    // The native address sits in the shared record, while the delegate's own methodPointer is the
    // stub of its class and its target is the delegate itself.
    EXPECT_EQ(reinterpret_cast<void*>(first->method->methodPointer), function);
    EXPECT_EQ(first->method->invoker, nullptr);
    EXPECT_EQ(first->invoker, nullptr);
    EXPECT_EQ(first->target, &first->object);
    EXPECT_EQ(reinterpret_cast<void*>(first->methodPointer),
              reinterpret_cast<void*>(&RuntimeProgram_NativeCallback_Stub));
    // Another pointer has its own record.
    QorvDelegate* other = PlatformInvoke::MarshalFunctionPointerToDelegate(
        reinterpret_cast<void*>(&PlatformInvokeTests_NativeB), klass);
    EXPECT_NE(other->method, first->method);
}

// The first class is no delegate at all. The second is one, and delegates of it do convert to
// native pointers in the wrapper test, but it is refused in this direction.
TEST_F(PlatformInvokeTest, FunctionPointersAreRefusedForClassesThatCannotCallThem)
{
    auto* function = reinterpret_cast<void*>(&PlatformInvokeTests_NativeA);
    QorvException* raised =
        Raised([&] { PlatformInvoke::MarshalFunctionPointerToDelegate(function, ClassOf(m_Program->dog)); });
    EXPECT_EQ(ClassName(raised), "ArgumentException");
    EXPECT_EQ(Message(raised), "Type must derive from Delegate.");
    // The EXPECTs above do not end the test, so null has to be ruled out before paramName is read.
    if (raised != nullptr)
    {
        EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(raised)->paramName), "t");
    }

    raised = Raised(
        [&]
        { PlatformInvoke::MarshalFunctionPointerToDelegate(function, ClassOf(m_Program->plainCallback)); });
    EXPECT_EQ(ClassName(raised), "MarshalDirectiveException");
    EXPECT_EQ(Message(raised), "Cannot marshal P/Invoke call through delegate of type 'Game.PlainCallback'");
}

// A second thread converts the same pointer while the first is making its record: it must wait
// for that record instead of making its own.
std::atomic<bool> g_SecondFinishedDuringCreation{false};
// Counts the hook's runs, one for each record being made. A second conversion that made its own
// record would raise it to 2.
std::atomic<int> g_Creations{0};
QorvClass* g_CallbackClass = nullptr;
const QorvMethod* g_SecondRecord = nullptr;
// Kept outside the hook because the hook starts the thread, but the test may join it only once the
// first conversion has returned.
std::unique_ptr<AttachedThread> g_Second;

// Runs on the converting thread while its record is still being made. It must not join the second
// thread: that one waits for this very record, so both would hang.
void StartSecondConversion(void* function)
{
    // Only the first creation starts a thread; a later one is just counted.
    if (g_Creations.fetch_add(1) != 0)
        return;
    g_Second = std::make_unique<AttachedThread>(
        [function] {
            g_SecondRecord =
                PlatformInvoke::MarshalFunctionPointerToDelegate(function, g_CallbackClass)->method;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_SecondFinishedDuringCreation = g_SecondRecord != nullptr;
}

TEST_F(PlatformInvokeTest, ConcurrentConversionsOfOnePointerShareTheRecord)
{
    g_CallbackClass = ClassOf(m_Program->nativeCallback);
    g_Creations = 0;
    g_SecondRecord = nullptr;
    // An address no other conversion used (records outlive runtime restarts): its record is made
    // here. It is never called.
    static std::atomic<uintptr_t> runs{0};
    // The counter outlives a run, so repeating the test in one process uses offset 1, then 2, and
    // the hook fires each time.
    auto* function =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&g_Creations) + 1 + runs.fetch_add(1));
    PlatformInvoke::SetRecordCreationHookForTests(&StartSecondConversion);
    const QorvMethod* first =
        PlatformInvoke::MarshalFunctionPointerToDelegate(function, g_CallbackClass)->method;
    ASSERT_NE(g_Second, nullptr);
    // The second thread's result is compared only after this join, when its conversion is
    // complete.
    g_Second->Join();
    g_Second.reset();
    EXPECT_FALSE(g_SecondFinishedDuringCreation);
    EXPECT_EQ(g_Creations, 1);
    EXPECT_EQ(g_SecondRecord, first);
}

} // namespace

} // namespace qorv::vm::test
