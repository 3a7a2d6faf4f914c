// The core library's calls about its surroundings through the managed methods that converted code
// calls: variables, configuration path, the domain, clocks, the collector and random bytes.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System.Security.Cryptography/RNGCryptoServiceProvider.h"
#include "Libraries/libqorv/os/Cryptography.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/CurrentSystemTimeZone.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Environment.h"
#include "mscorlib/GC.h"
#include "mscorlib/RNGCryptoServiceProvider.h"
#include "mscorlib/RuntimeInfo.h"
#include "mscorlib/SecurityManager.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Checks calls whose answers depend on the process and machine, so tests either set the
// surroundings themselves or compare two readings instead of fixed values. Environment variables,
// the configuration folder and the random source are shared by the whole process; a test that
// changes one has to undo it. The random-bytes test swaps the source for functions that fail once
// or each time, which shows the retry and the exception without a real failure.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Utf8;
using qorv::test::Raised;
using qorv::test::ClassName;

namespace Rng = icalls::mscorlib::System::Security::Cryptography::RNGCryptoServiceProvider;

class EnvironmentCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    EnvironmentCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Removes the random source a test installed. This runs even when an ASSERT ended the test
    // early, so a failing source does not carry over into the next test.
    void TearDown() override
    {
        Rng::SetRandomSourceForTests(nullptr);
        ScriptRuntimeTest::TearDown();
    }

    // A known fill value lets a test tell later whether the call wrote to the array.
    static QorvArray* Bytes(int32_t length, uint8_t value)
    {
        QorvArray* bytes = vm::Array::NewFromElementClass(qorv_defaults.byteClass, length);
        memset(vm::Array::GetFirstElementAddress(bytes), value, static_cast<size_t>(length));
        return bytes;
    }

    static std::vector<uint8_t> Values(QorvArray* array)
    {
        const auto* first = static_cast<const uint8_t*>(vm::Array::GetFirstElementAddress(array));
        return std::vector<uint8_t>(first, first + vm::Array::GetLength(array));
    }
};

// An empty variable reads null like an unset one; a set one reads its value.
TEST_F(EnvironmentCallsTest, EnvironmentVariablesReadNullWhenEmptyOrUnset)
{
    struct Case
    {
        const char* value; // null: unset
        const char* expected;
    };
    const Case cases[] = {{nullptr, nullptr}, {"", nullptr}, {"value with spaces", "value with spaces"}};
    for (const Case& c : cases)
    {
        if (c.value == nullptr)
            unsetenv("SKARROW_ENVIRONMENT_CALLS");
        else
            setenv("SKARROW_ENVIRONMENT_CALLS", c.value, 1);
        QorvString* read = System_Environment_internalGetEnvironmentVariable(
            vm::String::New("SKARROW_ENVIRONMENT_CALLS"), nullptr);
        if (c.expected == nullptr)
            EXPECT_EQ(read, nullptr) << (c.value ? c.value : "(unset)");
        else
            EXPECT_EQ(Utf8(read), c.expected);
    }
    // The last row left the variable set, and it would otherwise stay for the rest of the process.
    unsetenv("SKARROW_ENVIRONMENT_CALLS");
    EXPECT_EQ(System_Environment_get_Platform(nullptr), 4);
    EXPECT_FALSE(System_Environment_get_SocketSecurityEnabled(nullptr));
    EXPECT_EQ(Utf8(System_Environment_GetWindowsFolderPath(5, nullptr)), "");
    EXPECT_FALSE(Utf8(System_Environment_GetOSVersionString(nullptr)).empty());
    EXPECT_FALSE(Utf8(System_Environment_internalGetHome(nullptr)).empty());
    EXPECT_FALSE(System_Security_SecurityManager_get_SecurityEnabled(nullptr));
    EXPECT_EQ(Utf8(System_RuntimeInfo_GetDisplayName(nullptr)), "Vexel QORV (Jan 19 2017 11:47:55)");
}

TEST_F(EnvironmentCallsTest, MachineConfigurationLiesUnderTheConfigurationFolder)
{
    // The folder is runtime-wide state, so its text is kept in a string of its own and put back
    // after the check.
    const std::string before = vm::Runtime::GetConfigDir();
    vm::Runtime::SetConfigDir("/data/etc");
    EXPECT_EQ(Utf8(System_Environment_GetMachineConfigPath(nullptr)), "/data/etc/cil/2.0/machine.config");
    vm::Runtime::SetConfigDir(before.c_str());
}

// One domain object on every call; only assemblies of the program load, nothing from disk.
TEST_F(EnvironmentCallsTest, OneDomainWhichLoadsOnlyItsOwnAssemblies)
{
    System_AppDomain_t* domain = System_AppDomain_getCurDomain(nullptr);
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(System_AppDomain_getCurDomain(nullptr), domain);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(domain), vm::Domain::GetCurrent()->domainObject);
    EXPECT_EQ(Utf8(System_AppDomain_getFriendlyName(domain, nullptr)),
              vm::Domain::GetCurrent()->friendlyName);
    EXPECT_EQ(System_AppDomain_InternalGetContext(nullptr),
              System_AppDomain_InternalGetDefaultContext(nullptr));

    struct Case
    {
        const char* name;
        bool found;
    };
    // A full name finds the assembly just as the simple one does. An empty name, and one that
    // breaks off after Version=, count as not found.
    const Case cases[] = {{"mscorlib", true},
                          {"mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null", true},
                          {"NoSuchAssembly", false},
                          {"", false},
                          {"mscorlib, Version=", false}};
    for (const Case& c : cases)
    {
        QorvException* raised = nullptr;
        System_Reflection_Assembly_t* assembly = nullptr;
        // A failed load answers null without raising. Both are checked, because an exception would
        // leave assembly null as well and look like a plain miss.
        raised = Raised(
            [&] {
                assembly =
                    System_AppDomain_LoadAssembly(domain, vm::String::New(c.name), nullptr, false, nullptr);
            });
        EXPECT_EQ(raised, nullptr) << c.name;
        EXPECT_EQ(assembly != nullptr, c.found) << c.name;
    }
}

// The calendar clock is the Unix one plus the ticks from 0001-01-01 to 1970-01-01.
TEST_F(EnvironmentCallsTest, CalendarTimeIsUnixTimeFromTheYearOne)
{
    constexpr int64_t kTicksToUnixEpoch = 621355968000000000LL;
    // The two outer readings bracket the calendar one, so no exact time is needed. Despite its
    // name, GetTimeMonotonic must count ticks from 1970 for these bounds to hold. A clock set back
    // between the calls would break them.
    const int64_t before = System_DateTime_GetTimeMonotonic(nullptr);
    const int64_t now = System_DateTime_GetNow(nullptr);
    const int64_t after = System_DateTime_GetTimeMonotonic(nullptr);
    EXPECT_GE(now - kTicksToUnixEpoch, before);
    EXPECT_LE(now - kTicksToUnixEpoch, after);
}

// The collector counts its collections; suppressing a null object's finaliser raises.
TEST_F(EnvironmentCallsTest, CollectorCallsCountAndRefuseNull)
{
    EXPECT_EQ(System_GC_get_MaxGeneration(nullptr), 0);
    const int32_t before = System_GC_CollectionCount(0, nullptr);
    System_GC_InternalCollect(0, nullptr);
    // Greater, not exactly one more, since the runtime may collect by itself between the two
    // readings.
    EXPECT_GT(System_GC_CollectionCount(0, nullptr), before);
    QorvException* raised = Raised([] { System_GC_SuppressFinalize(nullptr, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.ArgumentNullException");
}

// Null out-parameter addresses raise; otherwise both arrays exist whatever the outcome.
TEST_F(EnvironmentCallsTest, TimeZoneDataFillsFourValuesAndTwoNames)
{
    QorvArray* data = nullptr;
    QorvArray* names = nullptr;
    // Each of the two calls passes one valid address and one null, so both parameters are shown to
    // be checked separately.
    EXPECT_NE(Raised([&] { System_CurrentSystemTimeZone_GetTimeZoneData(2024, nullptr, &names, nullptr); }),
              nullptr);
    EXPECT_NE(Raised([&] { System_CurrentSystemTimeZone_GetTimeZoneData(2024, &data, nullptr, nullptr); }),
              nullptr);
    const bool known = System_CurrentSystemTimeZone_GetTimeZoneData(2024, &data, &names, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(vm::Array::GetLength(data), 4u);
    EXPECT_EQ(vm::Array::GetLength(names), 2u);
    // The answer may be false when no zone data is found for the year. The arrays still have their
    // lengths then, but the names are not checked.
    if (known)
    {
        EXPECT_NE(vm::Array::Element<QorvString*>(names, 0), nullptr);
    }
}

// Leaves the buffer alone, so whatever a test finds in it afterwards was put there by the calling
// code.
bool FailingSource(intptr_t, uint32_t, uint8_t*)
{
    return false;
}

// Counts the calls of FailingOnce. It is a global because the source is a plain function pointer
// and cannot carry state; a test sets it to 0 before installing the function.
int g_Fills = 0;
bool FailingOnce(intptr_t provider, uint32_t length, uint8_t* buffer)
{
    // The count is compared before it is raised, so the first call sees 0 and fails, and later
    // ones go on to the real source.
    if (g_Fills++ == 0)
        return false;
    return os::Cryptography::FillBufferWithRandomBytes(provider, length, buffer);
}

// Random bytes fill the whole array; when the source fails twice the call raises instead of
// answering no handle with the bytes untouched; one failure is retried with a fresh provider.
TEST_F(EnvironmentCallsTest, RandomBytesComeFromTheSourceOrRaise)
{
    ASSERT_TRUE(System_Security_Cryptography_RNGCryptoServiceProvider_RngOpen(nullptr));
    const intptr_t handle =
        System_Security_Cryptography_RNGCryptoServiceProvider_RngInitialize(nullptr, nullptr);
    ASSERT_NE(handle, 0);
    // A seed does not lead to a second provider: the handle is the same as without one.
    EXPECT_EQ(System_Security_Cryptography_RNGCryptoServiceProvider_RngInitialize(Bytes(8, 1), nullptr),
              handle);
    QorvArray* bytes = Bytes(64, 0);
    EXPECT_EQ(System_Security_Cryptography_RNGCryptoServiceProvider_RngGetBytes(handle, bytes, nullptr),
              handle);
    // 64 random bytes are all zero with a chance of 1 in 2 to the power 512, so this does not fail
    // by accident.
    EXPECT_NE(Values(bytes), std::vector<uint8_t>(64, 0));

    Rng::SetRandomSourceForTests(&FailingOnce);
    g_Fills = 0;
    bytes = Bytes(16, 0);
    // The handle passed in is a made-up 12345, yet the answer is the one RngInitialize gave: after
    // the first failure the call gets a provider anew, fills again and returns that handle.
    // Callers must therefore go on with the returned handle, not the one they passed. Two fills
    // are one failure and one retry.
    EXPECT_EQ(System_Security_Cryptography_RNGCryptoServiceProvider_RngGetBytes(12345, bytes, nullptr),
              handle);
    EXPECT_EQ(g_Fills, 2);
    EXPECT_NE(Values(bytes), std::vector<uint8_t>(16, 0));

    Rng::SetRandomSourceForTests(&FailingSource);
    // The array starts as AB throughout and FailingSource writes nothing, so the zeros expected
    // below show that the call itself clears the array before it raises.
    bytes = Bytes(16, 0xAB);
    QorvException* raised = Raised(
        [&] { System_Security_Cryptography_RNGCryptoServiceProvider_RngGetBytes(handle, bytes, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.Security.Cryptography.CryptographicException");
    EXPECT_EQ(Values(bytes), std::vector<uint8_t>(16, 0)) << "nothing that looks random is left behind";
    // Initialising with a seed also draws on the source, so it raises the same exception instead
    // of returning a handle.
    raised = Raised(
        [&] { System_Security_Cryptography_RNGCryptoServiceProvider_RngInitialize(Bytes(8, 1), nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.Security.Cryptography.CryptographicException");
    System_Security_Cryptography_RNGCryptoServiceProvider_RngClose(handle, nullptr);
}

} // namespace

} // namespace qorv::corlib::test
