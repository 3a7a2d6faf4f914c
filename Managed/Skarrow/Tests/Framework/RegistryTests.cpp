// The tracked managers' base and the registry of the live ones in the running engine
// (Managed/Skarrow/Framework/Registry.decl): found or created once, dead entries dropped, removal with and
// without destruction, the exact-class lookup, visibility by hide flags, the prefab loader.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/SingletonRegistry.h"
#include "Skarrow/TrackedSingleton.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GameObject.h"

namespace
{
// Runs tracked components on real game objects through the registry: a test makes one with
// Tracked, lists it with Add, then removes, destroys or looks it up and reads the count, the
// entries and the log. The registry and the log level are shared state, so SetUp empties the first
// and TearDown puts the second back to 0. Destroying a game object does not unlist its component;
// the dead entry stays until an Add, a Purge or the generic lookup drops it. Several lookups rely
// on TrackedB being a subclass of TrackedA.
class TrackedRegistry : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The registry outlives a test when the runtime does: each test starts from an empty one.
        Skarrow_SingletonRegistry_t* registry = Registry();
        // Entry 0 is taken each time because the list shrinks under the loop, which ends only if
        // Remove really unlists what EntryAt returned.
        while (Skarrow_SingletonRegistry_get_Count(registry, nullptr) > 0)
            Skarrow_SingletonRegistry_Remove(
                registry, Skarrow_SingletonRegistry_EntryAt(registry, 0, nullptr), nullptr);
    }
    void TearDown() override
    {
        // The level is static, so a test that raised it would otherwise change what later tests
        // find in the log.
        Skarrow_TrackedSingleton_set_LogLevel(0, nullptr);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_SingletonRegistry_t* Registry() { return Skarrow_SingletonRegistry_get_Instance(nullptr); }
    static Skarrow_TrackedSingleton_t* Tracked(const char* name, const char* className)
    {
        // The cast checks nothing: className must name a tracked class, or the registry would read
        // another object's fields.
        return reinterpret_cast<Skarrow_TrackedSingleton_t*>(NewObjectWith(name, TestClass(className)));
    }
    static QorvObject* Managed(Skarrow_TrackedSingleton_t* tracked)
    {
        // Gives the plain object view that Native and GameObjectOf take; it is the same pointer.
        return reinterpret_cast<QorvObject*>(tracked);
    }
    static void Add(Skarrow_TrackedSingleton_t* tracked)
    {
        Skarrow_SingletonRegistry_Add(Registry(), tracked, nullptr);
    }
    static int32_t Count() { return Skarrow_SingletonRegistry_get_Count(Registry(), nullptr); }
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    }
    static Skarrow_TrackedSingleton_t* FindExact(const char* className)
    {
        // Goes through the overload taking a System.Type, so the class is first turned into its
        // reflection object.
        return Skarrow_SingletonRegistry_FindExact_System_Type(Registry(), TypeOf(TestClass(className)),
                                                               nullptr);
    }
};

TEST_F(TrackedRegistry, TheRegistryIsFoundOrCreatedOnce)
{
    Skarrow_SingletonRegistry_t* first = Registry();
    ASSERT_NE(first, nullptr);
    // SetUp has already asked for the instance, so both calls here must find that one and not make
    // another.
    EXPECT_EQ(Registry(), first);
    EXPECT_TRUE(Skarrow_SingletonRegistry_get_Exists(nullptr));
}

TEST_F(TrackedRegistry, ADeadEntryIsDroppedBeforeAnAdd)
{
    Skarrow_TrackedSingleton_t* gone = Tracked("Gone", "TrackedA");
    Add(gone);
    Add(gone);
    EXPECT_EQ(Count(), 1) << "listed once";
    // The registry is not told of the destruction, so the count below still includes the dead
    // entry.
    DestroyObjectImmediate(GameObjectOf(Managed(gone)));
    EXPECT_EQ(Count(), 1);
    Skarrow_TrackedSingleton_t* kept = Tracked("Kept", "TrackedB");
    Add(kept);
    // One dead entry dropped and one added leave 1; without the drop it would be 2 and entry 0
    // would still be the dead one.
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Skarrow_SingletonRegistry_EntryAt(Registry(), 0, nullptr), kept);
    // rfind with position 0 matches only at the start of the text, so this checks the exception's
    // type and ignores its message.
    EXPECT_EQ(RaisedBy([] { Add(nullptr); }).rfind("System.ArgumentNullException", 0), 0u);
}

TEST_F(TrackedRegistry, RemoveAndDestroyUnregistersMarksAndDestroysWhilePlaying)
{
    Skarrow_TrackedSingleton_t* tracked = Tracked("Doomed", "TrackedA");
    Skarrow_TrackedSingleton_t* other = Tracked("Other", "TrackedA");
    Add(tracked);
    Add(other);
    // Remove reports whether the entry was listed, so repeating it answers false and raises
    // nothing.
    EXPECT_TRUE(Skarrow_SingletonRegistry_Remove(Registry(), other, nullptr));
    EXPECT_FALSE(Skarrow_SingletonRegistry_Remove(Registry(), other, nullptr));
    EXPECT_NE(Native(Managed(other)), nullptr) << "a plain removal destroys nothing";

    // Cleared so that the warning count below covers only RemoveAndDestroy.
    m_Log.Clear();
    Skarrow_SingletonRegistry_RemoveAndDestroy(Registry(), tracked, nullptr);
    EXPECT_EQ(Count(), 0);
    // The mark is on the managed object at once, before a frame has run; the native object is
    // checked only after one, which gives a deferred destruction time to happen.
    EXPECT_TRUE(tracked->isDestroyed);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
    RunFrames(1);
    EXPECT_EQ(Native(Managed(tracked)), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Doomed"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Other"), 1);
}

TEST_F(TrackedRegistry, TheTypedLookupTakesTheLastEntryOfExactlyTheClass)
{
    Skarrow_TrackedSingleton_t* firstA = Tracked("FirstA", "TrackedA");
    Skarrow_TrackedSingleton_t* b = Tracked("B", "TrackedB");
    Skarrow_TrackedSingleton_t* lastA = Tracked("LastA", "TrackedA");
    Add(firstA);
    Add(b);
    // The list is firstA, b. A search from the end that accepted subclasses would answer b.
    EXPECT_EQ(FindExact("TrackedA"), firstA);
    Add(lastA);
    EXPECT_EQ(FindExact("TrackedA"), lastA);
    EXPECT_EQ(FindExact("TrackedB"), b);
    // With both TrackedA entries gone only b is left, so the answer must be null although b is a
    // TrackedA by inheritance.
    Skarrow_SingletonRegistry_Remove(Registry(), firstA, nullptr);
    Skarrow_SingletonRegistry_Remove(Registry(), lastA, nullptr);
    EXPECT_EQ(FindExact("TrackedA"), nullptr) << "a subclass is not the class";
}

TEST_F(TrackedRegistry, APurgeRemovesTheDeadFromTheLastWithALogEach)
{
    Skarrow_TrackedSingleton_t* first = Tracked("First", "TrackedA");
    Skarrow_TrackedSingleton_t* alive = Tracked("Alive", "TrackedA");
    Skarrow_TrackedSingleton_t* last = Tracked("Last", "TrackedB");
    Add(first);
    Add(alive);
    Add(last);
    DestroyObjectImmediate(GameObjectOf(Managed(first)));
    DestroyObjectImmediate(GameObjectOf(Managed(last)));
    // Created after the destructions so that it holds only what Purge logs.
    LogCapture log;
    EXPECT_EQ(Skarrow_SingletonRegistry_Purge(Registry(), nullptr), 2);
    ASSERT_EQ(log.Messages().size(), 2u);
    // The list was first, alive, last, with 0 and 2 dead. Going from the end, removing 2 leaves
    // index 0 valid; from the front, removing 0 would have moved the other dead entry to 1. The
    // line break ends the text so that a longer number cannot match.
    EXPECT_EQ(log.Messages()[0].message.rfind("SingletonRegistry: removed the destroyed entry 2\n", 0), 0u);
    EXPECT_EQ(log.Messages()[1].message.rfind("SingletonRegistry: removed the destroyed entry 0\n", 0), 0u);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Skarrow_SingletonRegistry_EntryAt(Registry(), 0, nullptr), alive);
}

TEST_F(TrackedRegistry, HidingSetsTheHideFlagsTo61AndShowingClearsThem)
{
    Skarrow_TrackedSingleton_t* tracked = Tracked("Shown", "TrackedA");
    EXPECT_TRUE(Skarrow_TrackedSingleton_IsVisible(tracked, nullptr));
    Skarrow_TrackedSingleton_SetVisible(tracked, false, nullptr);
    // 61 is 1 + 4 + 8 + 16 + 32, so the bit of value 2 stays clear.
    EXPECT_EQ(GameObjectOf(Managed(tracked))->GetHideFlags(), 61u);
    EXPECT_FALSE(Skarrow_TrackedSingleton_IsVisible(tracked, nullptr));
    // Only all bits of 61 hide.
    GameObjectOf(Managed(tracked))->SetHideFlags(1 | 4 | 8);
    // The flags are now 13, and 13 & 61 is 13, not 61. A test for any shared bit would wrongly
    // call the object hidden.
    EXPECT_TRUE(Skarrow_TrackedSingleton_IsVisible(tracked, nullptr));
    // Hidden again so that showing starts from the full 61 and has to clear every bit.
    Skarrow_TrackedSingleton_SetVisible(tracked, false, nullptr);
    Skarrow_TrackedSingleton_SetVisible(tracked, true, nullptr);
    EXPECT_EQ(GameObjectOf(Managed(tracked))->GetHideFlags(), 0u);
    EXPECT_TRUE(Skarrow_TrackedSingleton_IsVisible(tracked, nullptr));
}

TEST_F(TrackedRegistry, TheLevelledLogPrintsUpToTheConfiguredLevel)
{
    Skarrow_TrackedSingleton_t* tracked = Tracked("Quiet", "TrackedA");
    LogCapture log;
    // SetVisible logs its change at level 1, and a message is printed only when its level is not
    // above the configured one.
    Skarrow_TrackedSingleton_SetVisible(tracked, false, nullptr);
    EXPECT_TRUE(log.Messages().empty()) << "level 1 is above the default level 0";
    Skarrow_TrackedSingleton_set_LogLevel(1, nullptr);
    Skarrow_TrackedSingleton_SetVisible(tracked, true, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    // The text, then the script stack trace when the build can walk one.
    const std::string& message = log.Messages()[0].message;
    // Only the first line is compared; without a line break find gives npos and substr keeps the
    // whole text.
    EXPECT_EQ(message.substr(0, message.find('\n')), "TrackedA: made visible");
    QorvArray* none = qorv::codegen::NewArray(qorv_defaults.objectClass, 0);
    // Level 2 is above the configured 1, so this prints nothing. Warnings and errors take no
    // level, and the total becomes 3: the earlier message and these two.
    Skarrow_TrackedSingleton_Log(2, qorv::codegen::NewString("deep"), none, nullptr);
    Skarrow_TrackedSingleton_LogWarning(qorv::codegen::NewString("careful"), none, nullptr);
    Skarrow_TrackedSingleton_LogError(qorv::codegen::NewString("broken"), none, nullptr);
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[2].type, kLogTypeError);
}

TEST_F(TrackedRegistry, LoadPrefabDropsThePrefabExtensionWithAWarningAndAMissingPathAnswersNull)
{
    GameObject* source = CreateGameObject("PrefabSource", "Transform", nullptr);
    // The resource is registered without an extension, so the first load below succeeds only if
    // the extension is cut off.
    GetResourceManagerPtr()->AddResource("a/b", PPtr<Object>(source));
    LogCapture log;
    // The mixed case shows that the extension is recognised whatever its case.
    VexelEngine_GameObject_t* clone =
        Skarrow_TrackedSingleton_LoadPrefab(qorv::codegen::NewString("a/b.PreFab"), nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(Native(reinterpret_cast<QorvObject*>(clone)), source) << "a clone, not the prefab";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    // The warning quotes the path as the caller gave it, extension included, so the call can be
    // found.
    EXPECT_NE(log.Messages()[0].message.find("\"a/b.PreFab\""), std::string::npos)
        << log.Messages()[0].message;

    log.Clear();
    EXPECT_NE(Skarrow_TrackedSingleton_LoadPrefab(qorv::codegen::NewString("a/b"), nullptr), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_EQ(Skarrow_TrackedSingleton_LoadPrefab(qorv::codegen::NewString("missing/thing.prefab"), nullptr),
              nullptr);
    // The order matters: the extension is dropped with its warning first, then the lookup fails
    // with an error that quotes the shortened path.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[1].type, kLogTypeError);
    EXPECT_NE(log.Messages()[1].message.find("\"missing/thing\""), std::string::npos)
        << log.Messages()[1].message;
    log.Clear();
    EXPECT_EQ(Skarrow_TrackedSingleton_LoadPrefab(qorv::codegen::NewString(".prefab"), nullptr), nullptr);
    EXPECT_EQ(Skarrow_TrackedSingleton_LoadPrefab(nullptr, nullptr), nullptr);
    // One error for the path that is nothing but an extension and one for null. Only errors are
    // counted, so an extension warning does not disturb the check.
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
}

TEST_F(TrackedRegistry, TheObjectIdIsTheTransformsInstanceId)
{
    Skarrow_TrackedSingleton_t* tracked = Tracked("Identified", "TrackedA");
    GameObject* host = GameObjectOf(Managed(tracked));
    ASSERT_NE(host, nullptr);
    // The id belongs to the Transform, not to the tracked component or its game object, which have
    // instance ids of their own.
    EXPECT_EQ(Skarrow_TrackedSingleton_GetObjectId(tracked, nullptr),
              host->QueryComponent<Transform>()->GetInstanceID());
}
} // namespace

namespace
{
// The typed lookup purges first, then takes the last entry registered of exactly the class.
TEST_F(TrackedRegistry, TheGenericLookupPurgesAndTakesTheLastRegistered)
{
    Skarrow_TrackedSingleton_t* first = Tracked("First", "TrackedA");
    Skarrow_TrackedSingleton_t* second = Tracked("Second", "TrackedA");
    Skarrow_TrackedSingleton_t* dead = Tracked("Dead", "TrackedA");
    Add(first);
    Add(second);
    Add(Tracked("Derived", "TrackedB"));
    Add(dead);
    // The destroyed entry is the last TrackedA registered, so a lookup that did not purge first
    // could answer it. After the purge the list is first, second, Derived, and second is the last
    // of exactly the class.
    DestroyObjectImmediate(GameObjectOf(Managed(dead)));
    EXPECT_EQ(reinterpret_cast<void*>(
                  Skarrow_SingletonRegistry_FindExact__SkarrowTests_TrackedA(Registry(), nullptr)),
              reinterpret_cast<void*>(second));
    EXPECT_EQ(Count(), 3) << "the dead entry was purged";
}

TEST_F(TrackedRegistry, HasTellsWhetherTheReceiversObjectHoldsALiveComponent)
{
    Skarrow_TrackedSingleton_t* tracked = Tracked("Holder", "TrackedA");
    auto* receiver = reinterpret_cast<VexelEngine_Component_t*>(tracked);
    EXPECT_TRUE(Skarrow_ComponentUtil_Has__SkarrowTests_TrackedA(receiver, nullptr));
    Skarrow_TrackedSingleton_t* other = Tracked("Other", "TrackedB");
    // Has accepts subclasses, unlike the registry's exact lookups, where a TrackedB never answers
    // for TrackedA.
    EXPECT_TRUE(Skarrow_ComponentUtil_Has__SkarrowTests_TrackedA(
        reinterpret_cast<VexelEngine_Component_t*>(other), nullptr))
        << "a subclass is a component of the class";
    // The object carries a Marker and no TrackedA, so the receiver is valid and the answer is
    // still false.
    QorvObject* plain = NewObjectWith("Plain", TestClass("Marker"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Skarrow_ComponentUtil_Has__SkarrowTests_TrackedA(
        reinterpret_cast<VexelEngine_Component_t*>(plain), nullptr));
}
} // namespace
