/*
 * Checks the order, matching, capacity and re-entrancy of CallbackArray. The callbacks append a
 * tag and their argument to g_Calls, and the tests compare that list with the expected calls.
 * Callbacks that change the array during Invoke reach it through g_Array, which their test must
 * set first.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Utilities/CallbackArray.h"
#include "TestSupport/LogCapture.h"

namespace
{
std::vector<std::string> g_Calls;

void A(int value)
{
    g_Calls.push_back("A" + std::to_string(value));
}
void B(int value)
{
    g_Calls.push_back("B" + std::to_string(value));
}
void C(int value)
{
    g_Calls.push_back("C" + std::to_string(value));
}
// The user data must point to zero-terminated text, which becomes the tag in g_Calls.
void WithData(void* userData, int value)
{
    g_Calls.push_back(std::string(static_cast<const char*>(userData)) + std::to_string(value));
}

using IntCallbacks = CallbackArray<void(int)>;

// Each test gets a new, empty m_Array, but g_Calls is global and would carry over calls from the
// previous test if SetUp did not clear it.
class CallbackArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    IntCallbacks m_Array;
};

TEST_F(CallbackArrayTest, InvokesInRegistrationOrderWithUserDataFirst)
{
    char first[] = "first";
    m_Array.Register(&A);
    m_Array.Register(&WithData, first);
    // The three-argument form takes a plain function first and a user-data function second; here
    // only the second is given.
    m_Array.Register(nullptr, &WithData, const_cast<char*>("third"));
    EXPECT_EQ(m_Array.GetCount(), 3);
    // Invoke returns the number of callbacks it called.
    EXPECT_EQ(m_Array.Invoke(5), 3);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A5", "first5", "third5"}));
}

TEST_F(CallbackArrayTest, UnregisteringTheMiddleEntryKeepsTheOrder)
{
    m_Array.Register(&A);
    m_Array.Register(&B);
    m_Array.Register(&C);
    EXPECT_TRUE(m_Array.Unregister(&B));
    EXPECT_EQ(m_Array.GetCount(), 2);
    m_Array.Invoke(1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A1", "C1"}));
    // A second removal finds no entry, answers false and leaves the count alone.
    EXPECT_FALSE(m_Array.Unregister(&B));
    EXPECT_EQ(m_Array.GetCount(), 2);
}

TEST_F(CallbackArrayTest, SameFunctionWithDifferentUserDataIsRemovedOneEntryAtATime)
{
    char x[] = "x";
    char y[] = "y";
    m_Array.Register(&WithData, x);
    // Both entries hold the same function, so only the user data pointer tells them apart.
    m_Array.Register(&WithData, y);
    EXPECT_TRUE(m_Array.Unregister(&WithData, y));
    m_Array.Invoke(2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"x2"}));
    EXPECT_FALSE(m_Array.Unregister(&WithData, y));
    EXPECT_TRUE(m_Array.IsRegistered(&WithData, x));
    EXPECT_TRUE(m_Array.Unregister(&WithData, x));
    EXPECT_EQ(m_Array.GetCount(), 0);
}

TEST_F(CallbackArrayTest, PlainEntryMatchesWhateverUserDataIsNamed)
{
    int data = 0;
    m_Array.Register(&A, nullptr, &data);
    // The entry was registered with &data, yet a different pointer removes it: for a plain
    // function the user data takes no part in the match. The address 0x10 is just a value unlike
    // &data.
    EXPECT_TRUE(m_Array.Unregister(&A, reinterpret_cast<void*>(0x10)));
    EXPECT_EQ(m_Array.GetCount(), 0);
}

TEST_F(CallbackArrayTest, The65thRegistrationIsRefusedAndLogged)
{
    // Registering A again and again also shows that duplicates are accepted, each taking a slot of
    // its own.
    for (int i = 0; i < IntCallbacks::kMaxCallback; ++i)
        ASSERT_TRUE(m_Array.Register(&A));
    // Capturing starts once the array is full, so the single message expected below belongs to the
    // refused registration.
    LogCapture capture;
    EXPECT_FALSE(m_Array.Register(&B));
    EXPECT_EQ(m_Array.GetCount(), 64);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(capture.Messages()[0].mode, kLogModeErrorAndScript);
    EXPECT_EQ(capture.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(m_Array.Invoke(0), 64);
    EXPECT_EQ(g_Calls.size(), 64u);
    // The last call is still A's, so the refused B did not replace an entry.
    EXPECT_EQ(g_Calls.back(), "A0");
}

TEST_F(CallbackArrayTest, RegistrationWithoutAFunctionIsRefused)
{
    EXPECT_FALSE(m_Array.Register(nullptr, nullptr, nullptr));
    EXPECT_EQ(m_Array.GetCount(), 0);
}

// Callbacks that change the array they are invoked from.
IntCallbacks* g_Array = nullptr;

// Removes its own entry while Invoke is still walking the array, the case where a plain index loop
// would skip the following entry.
void RemovesItself(int value)
{
    g_Calls.push_back("self" + std::to_string(value));
    g_Array->Unregister(&RemovesItself);
}
void RemovesC(int value)
{
    g_Calls.push_back("removesC" + std::to_string(value));
    g_Array->Unregister(&C);
}
void AddsB(int value)
{
    g_Calls.push_back("addsB" + std::to_string(value));
    g_Array->Register(&B);
}

TEST_F(CallbackArrayTest, UnregisteringItselfDuringInvokeDoesNotSkipTheNextCallback)
{
    // Set again in each test that needs it, because m_Array is a different object every time.
    g_Array = &m_Array;
    m_Array.Register(&RemovesItself);
    m_Array.Register(&A);
    m_Array.Register(&C);
    // The entry that removed itself had already run, so it counts towards the 3.
    EXPECT_EQ(m_Array.Invoke(1), 3);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"self1", "A1", "C1"}));
    g_Calls.clear();
    m_Array.Invoke(2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A2", "C2"}));
}

TEST_F(CallbackArrayTest, EntryUnregisteredDuringInvokeIsNotCalledAnyMore)
{
    g_Array = &m_Array;
    m_Array.Register(&RemovesC);
    m_Array.Register(&C);
    m_Array.Register(&A);
    // C is removed before its turn, so it is neither called nor counted: RemovesC and A make 2.
    EXPECT_EQ(m_Array.Invoke(3), 2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"removesC3", "A3"}));
}

TEST_F(CallbackArrayTest, EntryRegisteredDuringInvokeWaitsForTheNextInvoke)
{
    g_Array = &m_Array;
    m_Array.Register(&AddsB);
    m_Array.Register(&A);
    m_Array.Invoke(4);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"addsB4", "A4"}));
    // B is already stored, making 3 entries, although the Invoke that was running called only the
    // first two.
    EXPECT_EQ(m_Array.GetCount(), 3);
}

void NoArguments()
{
    g_Calls.push_back("none");
}

TEST(CallbackArraySignatureTest, WorksForOtherSignatures)
{
    // This test does not use the fixture, so it has to clear the shared list itself.
    g_Calls.clear();
    CallbackArray<void()> noArguments;
    noArguments.Register(&NoArguments);
    noArguments.Invoke();

    // Static, so that the lambda can use it without a capture; only a lambda without captures
    // converts to a plain function pointer.
    static std::string joined;
    CallbackArray<void(const char*, bool)> twoArguments;
    twoArguments.Register([](const char* text, bool flag)
                          { joined = std::string(text) + (flag ? "!" : "?"); });
    twoArguments.Invoke("hi", true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"none"}));
    EXPECT_EQ(joined, "hi!");
}
} // namespace
