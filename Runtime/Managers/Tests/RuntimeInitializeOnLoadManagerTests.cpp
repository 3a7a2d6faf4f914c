/*
 * Checks which scripting methods the manager runs around a scene load, in what order, and what it
 * does with entries it cannot resolve. The stored data is a chain of indices: an order list names
 * a method, the method names its class, and the class names its assembly and namespace. The tests
 * build that chain by hand, register matching classes with a fake scripting bridge, run one moment
 * and compare the calls the bridge recorded. A method therefore has to be known to both the
 * manager and the bridge before it can run.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Managers/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/FakeScriptingBridge.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Engine/EngineServices.h"

using namespace SettingsTest;
using Manager = RuntimeInitializeOnLoadManager;

namespace
{
const char* const kEngineAssembly = "VexelEngine.dll";
const char* const kGameAssembly = "Assembly-CSharp.dll";

// Swaps the global scripting service for a fake during each test and fills the name tables that
// the class entries index into.
class OnLoadTest : public SettingsTest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Previous = GetEngineServices().runtimeInitializeScripting;
        GetEngineServices().runtimeInitializeScripting = &m_Bridge;
        m_Manager = Create<Manager>();
        // The position of a name is its index, so the order of these five calls matters:
        // AddClass(1, 1, ...) means the game assembly and "Skarrow".
        AddName(m_Manager->m_AssemblyNames, kEngineAssembly); // 0
        AddName(m_Manager->m_AssemblyNames, kGameAssembly);   // 1
        AddName(m_Manager->m_NamespaceNames, "");             // 0
        AddName(m_Manager->m_NamespaceNames, "Skarrow");      // 1
        AddName(m_Manager->m_NamespaceNames, "VexelEngine");  // 2
    }
    void TearDown() override
    {
        // The service points into this fixture, so it has to be put back before the fixture is
        // destroyed, or later users would hold a dangling pointer.
        GetEngineServices().runtimeInitializeScripting = m_Previous;
        SettingsTest::TearDown();
    }

    static void AddName(dynamic_array<EngineString>& names, const char* name)
    {
        names.push_back(EngineString(name));
    }

    // Returns the index of the new entry, for use as a method's class index. The assembly and
    // namespace indices are stored unchecked, which lets tests plant values outside the tables.
    int32_t AddClass(int32_t assembly, int32_t namespaceIndex, const char* name, bool engineClass = false)
    {
        Manager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = namespaceIndex;
        info.m_ClassName = name;
        info.m_IsVexelClass = engineClass;
        m_Manager->m_ClassInfos.push_back(info);
        return int32_t(m_Manager->m_ClassInfos.size() - 1);
    }
    // Returns the index of the new method, which is what the order lists hold. The class index is
    // not checked here either.
    int32_t AddMethod(int32_t classIndex, const char* name, int32_t orderNumber = 0)
    {
        Manager::ClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        info.m_OrderNumber = orderNumber;
        m_Manager->m_ClassMethodInfos.push_back(info);
        return int32_t(m_Manager->m_ClassMethodInfos.size() - 1);
    }
    // Replaces the whole list. Its entries are indices into m_ClassMethodInfos, and their sequence
    // is the order of execution.
    static void SetOrder(dynamic_array<int32_t>& list, std::initializer_list<int32_t> order)
    {
        list.assign(order.begin(), order.end());
    }

    FakeScriptingBridge m_Bridge;
    IRuntimeInitializeScripting* m_Previous = nullptr;
    Manager* m_Manager = nullptr;
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(OnLoadTest, EachMomentRunsTheEngineListThenTheGameListInStoredOrder)
{
    m_Bridge.AddClass(kEngineAssembly, "VexelEngine", "Analytics", {"Boot", "Late"});
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Early", "Settle", "Ads"});
    const int32_t analytics = AddClass(0, 2, "Analytics", true);
    const int32_t bootstrap = AddClass(1, 1, "Bootstrap");
    // Order numbers would put the game's methods first; the lists decide.
    const int32_t boot = AddMethod(analytics, "Boot", 100);
    const int32_t late = AddMethod(analytics, "Late", 100);
    const int32_t early = AddMethod(bootstrap, "Early", -5);
    const int32_t settle = AddMethod(bootstrap, "Settle", -5);
    const int32_t ads = AddMethod(bootstrap, "Ads", -9);
    SetOrder(m_Manager->m_BeforeVexelMethodExecutionOrders, {boot});
    // Settle was added after Early and has the same order number, so only the list can put it
    // first.
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders, {settle, early});
    SetOrder(m_Manager->m_AfterVexelMethodExecutionOrders, {late});
    SetOrder(m_Manager->m_AfterMethodExecutionOrders, {ads});

    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    EXPECT_EQ(m_Bridge.GetCalls(), (Calls{"VexelEngine.Analytics::Boot", "Skarrow.Bootstrap::Settle",
                                          "Skarrow.Bootstrap::Early"}));
    m_Manager->ExecuteInitializeOnLoad(Manager::kAfterSceneLoad);
    // The bridge keeps its calls across both moments: three from before the load and two from
    // after it make five.
    EXPECT_EQ(m_Bridge.GetCalls().size(), 5u);
    EXPECT_EQ(m_Bridge.GetCalls()[3], "VexelEngine.Analytics::Late");
    EXPECT_EQ(m_Bridge.GetCalls()[4], "Skarrow.Bootstrap::Ads");
}

TEST_F(OnLoadTest, WithBothListsOfAMomentEmptyNothingIsLookedUp)
{
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Early"});
    // Only the list of the other moment is filled, so the manager has a valid method that this
    // pass must not touch.
    SetOrder(m_Manager->m_AfterMethodExecutionOrders, {AddMethod(AddClass(1, 1, "Bootstrap"), "Early")});
    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    EXPECT_EQ(m_Bridge.GetClassLookups(), 0);
    EXPECT_EQ(m_Bridge.GetMethodLookups(), 0);
    EXPECT_TRUE(m_Bridge.GetCalls().empty());
}

TEST_F(OnLoadTest, MissingClassesAndMethodsAreSkippedSilentlyAndThrowingMethodsDoNotStopThePass)
{
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Base", {"Shared"});
    // The last argument names the base class. Shared is declared only there, so calling it through
    // Bootstrap is recorded under Skarrow.Base.
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Crash", "Last"}, "Base");
    const int32_t bootstrap = AddClass(1, 1, "Bootstrap");
    const int32_t stripped = AddClass(1, 1, "StrippedClass");
    // Namespace index 0 is the empty name, and the bridge knows Bootstrap only inside "Skarrow",
    // so this lookup finds no class.
    const int32_t wrongNamespace = AddClass(1, 0, "Bootstrap");
    // The first three entries cannot be resolved and the last three can. Crash stands before the
    // other two, so their calls show that the pass goes on after an exception.
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders,
             {AddMethod(stripped, "Anything"), AddMethod(bootstrap, "Missing"),
              AddMethod(wrongNamespace, "Last"), AddMethod(bootstrap, "Crash"),
              AddMethod(bootstrap, "Shared"), AddMethod(bootstrap, "Last")});
    m_Bridge.SetThrows("Bootstrap", "Crash");

    LogCapture log;
    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    EXPECT_EQ(m_Bridge.GetCalls(),
              (Calls{"Skarrow.Bootstrap::Crash", "Skarrow.Base::Shared", "Skarrow.Bootstrap::Last"}));
    // One message for six entries: the throwing method is reported, and the three unresolved ones
    // leave no trace in the log.
    ASSERT_EQ(log.Messages().size(), 1u) << "only the exception is reported";
    EXPECT_EQ(log.Messages()[0].type, kLogTypeException);
}

TEST_F(OnLoadTest, AMethodNamedInTwoListsRunsTwice)
{
    m_Bridge.AddClass(kEngineAssembly, "", "Boot", {"Init"});
    const int32_t init = AddMethod(AddClass(0, 0, "Boot"), "Init");
    SetOrder(m_Manager->m_BeforeVexelMethodExecutionOrders, {init});
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders, {init});
    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    // With an empty namespace the recorded name has no leading dot. Nothing removes repeats
    // between the engine list and the game list.
    EXPECT_EQ(m_Bridge.GetCalls(), (Calls{"Boot::Init", "Boot::Init"}));
}

TEST_F(OnLoadTest, IndicesOutsideTheirListsAreSkippedWithAnError)
{
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Good"});
    const int32_t bootstrap = AddClass(1, 1, "Bootstrap");
    const int32_t good = AddMethod(bootstrap, "Good");
    // Each of these three breaks a different link of the chain: the class of the method, then the
    // assembly and the namespace of the class.
    const int32_t badClass = AddMethod(57, "Good");
    const int32_t badAssembly = AddMethod(AddClass(9, 1, "Bootstrap"), "Good");
    const int32_t badNamespace = AddMethod(AddClass(1, -4, "Bootstrap"), "Good");
    // Eight entries, of which two are good. The other six each give one error, and the good method
    // at the end shows that the pass reaches the last entry.
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders,
             {-1, good, 1000, badClass, INT32_MIN, badAssembly, badNamespace, good});

    LogCapture log;
    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    EXPECT_EQ(m_Bridge.GetCalls(), (Calls{"Skarrow.Bootstrap::Good", "Skarrow.Bootstrap::Good"}));
    ASSERT_EQ(log.Count(kLogTypeError), 6u);
    // The list sizes in the messages come from the setup above: four methods and three classes
    // were added, next to two assembly names and three namespaces.
    EXPECT_TRUE(log.Contains("method index -1 is outside its list of 4 entries"));
    EXPECT_TRUE(log.Contains("method index 1000 is outside"));
    EXPECT_TRUE(log.Contains("class index 57 is outside its list of 3 entries"));
    EXPECT_TRUE(log.Contains("assembly name index 9 is outside its list of 2 entries"));
    EXPECT_TRUE(log.Contains("namespace index -4 is outside its list of 3 entries"));
    EXPECT_EQ(log.Messages()[0].instanceID, m_Manager->GetInstanceID());
}

TEST_F(OnLoadTest, OnlyTheFirstSceneLoadModesRunTheMethods)
{
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Before", "After"});
    const int32_t bootstrap = AddClass(1, 1, "Bootstrap");
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders, {AddMethod(bootstrap, "Before")});
    SetOrder(m_Manager->m_AfterMethodExecutionOrders, {AddMethod(bootstrap, "After")});

    // The static entry points take the manager from the context, so before it is set there even a
    // mode that runs methods does nothing.
    Manager::BeforeSceneAwake(2);
    EXPECT_TRUE(m_Bridge.GetCalls().empty()) << "no manager in slot 19 yet";
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, m_Manager);
    // Neither entry point runs anything for these modes, though the manager is now in place and
    // both lists are filled.
    for (int32_t scriptLoadMode : {0, 1, 3})
    {
        Manager::BeforeSceneAwake(scriptLoadMode);
        Manager::AfterSceneAwake(scriptLoadMode);
    }
    EXPECT_TRUE(m_Bridge.GetCalls().empty());
    Manager::BeforeSceneAwake(2);
    Manager::AfterSceneAwake(2);
    // Mode 4 runs the methods as mode 2 does. Nothing remembers the earlier pass, so Before is
    // called a second time.
    Manager::BeforeSceneAwake(4);
    EXPECT_EQ(m_Bridge.GetCalls(),
              (Calls{"Skarrow.Bootstrap::Before", "Skarrow.Bootstrap::After", "Skarrow.Bootstrap::Before"}));
}

TEST_F(OnLoadTest, WithoutAScriptingBridgeNothingRuns)
{
    m_Bridge.AddClass(kGameAssembly, "Skarrow", "Bootstrap", {"Before"});
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders, {AddMethod(AddClass(1, 1, "Bootstrap"), "Before")});
    // The entries remain valid, so the missing service alone keeps the method from running, and it
    // does so without a message.
    GetEngineServices().runtimeInitializeScripting = nullptr;
    LogCapture log;
    m_Manager->ExecuteInitializeOnLoad(Manager::kBeforeSceneLoad);
    EXPECT_TRUE(m_Bridge.GetCalls().empty());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(OnLoadTest, RoundTripsThroughEveryTransfer)
{
    const int32_t bootstrap = AddClass(1, 1, "Bootstrap", true);
    // The two numbers differ, so a transfer that mixed up these fields would fail the comparison
    // below.
    m_Manager->m_ClassInfos[size_t(bootstrap)].m_NumOfMethods = 2;
    m_Manager->m_ClassInfos[size_t(bootstrap)].m_MethodIndex = 1;
    AddMethod(bootstrap, "Early", 3);
    AddMethod(bootstrap, "Late", -2);
    SetOrder(m_Manager->m_BeforeVexelMethodExecutionOrders, {0});
    SetOrder(m_Manager->m_AfterVexelMethodExecutionOrders, {1, 0});
    SetOrder(m_Manager->m_BeforeMethodExecutionOrders, {1});
    // An index may stand in a list more than once; the size of 3 checked below shows that repeats
    // are kept.
    SetOrder(m_Manager->m_AfterMethodExecutionOrders, {0, 1, 0});

    Manager* copy = Create<Manager>();
    Manager* swapped = Create<Manager>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Manager, *copy, *swapped));
    for (Manager* read : {copy, swapped})
    {
        ASSERT_EQ(read->m_ClassInfos.size(), 1u);
        EXPECT_TRUE(read->m_ClassInfos[0] == m_Manager->m_ClassInfos[0]);
        ASSERT_EQ(read->m_ClassMethodInfos.size(), 2u);
        EXPECT_TRUE(read->m_ClassMethodInfos[1] == m_Manager->m_ClassMethodInfos[1]);
        // The three names come from SetUp, and the empty one at index 0 has to survive, or every
        // later namespace index would shift.
        EXPECT_EQ(read->m_NamespaceNames.size(), 3u);
        EXPECT_EQ(read->m_AfterMethodExecutionOrders.size(), 3u);
    }

    Manager::ClassInfo info = m_Manager->m_ClassInfos[0];
    // The entry types are also transferred on their own, outside the manager that normally holds
    // them.
    EXPECT_TRUE(TransferRoundTrips(info));
    EXPECT_TRUE(TransferRoundTrips(m_Manager->m_ClassMethodInfos[1]));
}
