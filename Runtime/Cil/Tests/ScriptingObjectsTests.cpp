// The class maps between engine types and the tests' engine assembly, the one wrapper per engine
// object, and the queries and destruction scripts ask for: component searches, finding objects,
// destroying and unloading.
#include <gtest/gtest.h>
#include <limits>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Engine/EngineServices.h"
#include "TestSupport/ConsoleCapture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Starts the runtime, the engine and the class maps for each test but keeps no list of created
// objects: a test that produces engine objects deletes them itself.
class ScriptingObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        dynamic_array<EngineString> names(kMemString);
        names.push_back(EngineString("VexelEngine.dll"));
        GetCilAssemblyImages().Open(names);
        // The maps are filled from classes of the opened images, so building them comes after
        // Open. TearDown undoes the steps the other way round, clearing the maps before the images
        // they refer to.
        GetScriptingClassMaps().Build();
    }
    void TearDown() override
    {
        GetScriptingClassMaps().Clear();
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    // Gives null for a class the assembly lacks, which some tests use on purpose to show that a
    // class is absent.
    static QorvClass* EngineClass(const char* name)
    {
        return GetCilAssemblyImages().FindClass("VexelEngine.dll", "VexelEngine", name);
    }
    // Makes a bare object of the type. A game object made this way has no transform, unlike those
    // from CreateGameObject.
    static Object* Produce(int32_t classID)
    {
        return Object::Produce(Object::ClassIDToRTTI(classID), 0, kMemBaseObject, kCreateObjectDefault);
    }
};

TEST_F(ScriptingObjects, ATypeWithoutAClassOfItsOwnMapsToItsNearestBasesClassButNotBack)
{
    const ScriptingClassMaps& maps = GetScriptingClassMaps();
    // Two neighbouring types are compared: Behaviour has a managed class of its own, CilBehaviour
    // has none and borrows Behaviour's. The way back from that class gives Behaviour, so going
    // from type to class and back can end at a base type.
    const RTTI* behaviour = Object::ClassIDToRTTI(ClassID::Behaviour);
    const RTTI* cilBehaviour = Object::ClassIDToRTTI(ClassID::CilBehaviour);
    ASSERT_NE(EngineClass("Behaviour"), nullptr);
    EXPECT_EQ(maps.GetClassForTypeIndex(behaviour->typeIndex), EngineClass("Behaviour"));
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Behaviour")), behaviour);
    // The tests' assembly has no CilBehaviour class.
    EXPECT_EQ(maps.GetClassForTypeIndex(cilBehaviour->typeIndex), EngineClass("Behaviour"));
    // The free function has to agree with the map for a borrowed class too.
    EXPECT_EQ(Scripting::ClassForNativeType(cilBehaviour), EngineClass("Behaviour"));
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("GameObject")), Object::ClassIDToRTTI(ClassID::GameObject));
    // The root type is never mapped, and a class that is no engine object maps to nothing.
    EXPECT_EQ(Scripting::ClassForNativeType(Object::GetTypeStatic()), nullptr);
    // Mover is a class unknown to the engine's types. The managed Object class exists, but it has
    // no entry because its counterpart is the unmapped root type.
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Mover")), nullptr);
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Object")), nullptr);
}

// The values messages carry find their pseudo-types in the type-by-class map; the collision
// classes only where the engine assembly has them (the tests' has not).
TEST_F(ScriptingObjects, TheTypeByClassMapHoldsThePseudoTypesOfMessageValues)
{
    const ScriptingClassMaps& maps = GetScriptingClassMaps();
    struct Case
    {
        QorvClass* klass;
        const RTTI* type;
    };
    // Booleans, 32-bit integers and single floats have a pseudo-type. Doubles and strings have
    // none, so the lookup must give null for them and not a near match.
    const Case cases[] = {
        {qorv_defaults.booleanClass, &TypeContainer<bool>::rtti},
        {qorv_defaults.int32Class, &TypeContainer<int>::rtti},
        {qorv_defaults.singleClass, &TypeContainer<float>::rtti},
        {qorv_defaults.doubleClass, nullptr},
        {qorv_defaults.stringClass, nullptr},
    };
    for (const Case& c : cases)
    {
        // The failure message below reads the class name, so a null class has to end the test
        // here.
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(maps.GetTypeForClass(c.klass), c.type) << c.klass->name;
    }
    EXPECT_EQ(maps.GetTypeForClass(qorv_defaults.int32Class)->persistentTypeID, 100000);
    EXPECT_EQ(EngineClass("Collision"), nullptr);
    EXPECT_EQ(EngineClass("Collision2D"), nullptr);
    // The engine types' own classes are still found beside them.
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("GameObject")), Object::ClassIDToRTTI(ClassID::GameObject));
}

TEST_F(ScriptingObjects, AnEngineObjectHasOneWrapperWhichDiesWithIt)
{
    Object* gameObject = Produce(ClassID::GameObject);
    ASSERT_NE(gameObject, nullptr);
    // The first request creates the wrapper. The later ones, by pointer or by instance ID, must
    // return the same managed object, because scripts compare references.
    QorvObject* wrapper = Scripting::GetOrCreateManagedObject(gameObject);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->klass, EngineClass("GameObject"));
    EXPECT_EQ(ScriptingWrapperToNativeObject(wrapper), gameObject);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(gameObject), wrapper);
    EXPECT_EQ(Scripting::InstanceIDToManagedObject(gameObject->GetInstanceID()), wrapper);
    EXPECT_NE(gameObject->GetGCHandle(), 0);
    // The engine object refers to its wrapper through a GC handle, and the handle's target is that
    // same wrapper.
    EXPECT_EQ(Scripting::GetGCHandleTarget(gameObject->GetGCHandle()), wrapper);

    // A second wrapper bound later loses to the first.
    QorvObject* late = qorv::vm::Object::New(EngineClass("GameObject"));
    // The call returns the wrapper that stays in force and leaves the late one unbound, so a
    // caller has to go on with the returned object and not with the one it passed in.
    EXPECT_EQ(Scripting::ConnectScriptingWrapper(late, gameObject), wrapper);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(late), nullptr);

    // Deleting the engine object clears the wrapper's cached pointer, while the managed object
    // itself lives on as long as something refers to it.
    Object::DeleteObjectInternal(gameObject);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(wrapper), nullptr);
    bool raised = false;
    try
    {
        // Converting a wrapper whose engine object is gone raises a managed exception, which
        // reaches C++ as QorvExceptionWrapper. GetCachedPointer, used above, just gives null in
        // the same situation.
        ScriptingWrapperToNativeObject(wrapper);
    }
    catch (const QorvExceptionWrapper&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    // An ID of zero and a null pointer are plain null results and raise nothing.
    EXPECT_EQ(Scripting::InstanceIDToManagedObject(0), nullptr);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(nullptr), nullptr);
}

TEST_F(ScriptingObjects, ACilBehaviourWithoutAScriptObjectGetsNoWrapper)
{
    Object* behaviour = Produce(ClassID::CilBehaviour);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(behaviour), nullptr);
    // Asking must not create an object as a side effect either: the behaviour's cached object is
    // still null afterwards.
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    Object::DeleteObjectInternal(behaviour);
}
// Goes from the class to its type and on to the reflection object, the form in which the find and
// search functions take a type from scripts.
QorvObject* TypeObject(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

TEST_F(ScriptingObjects, TheModesOfFindingObjectsKeepWhatTheySay)
{
    GameObject* plain = static_cast<GameObject*>(Produce(ClassID::GameObject));
    GameObject* persistent = static_cast<GameObject*>(Produce(ClassID::GameObject));
    GameObject* hidden = static_cast<GameObject*>(Produce(ClassID::GameObject));
    // One object is marked persistent, one gets hide flags and one is left as it is, so that the
    // three modes can be told apart by which of them they return.
    persistent->SetIsPersistent(true);
    // With this flag value the object is left out when assets are included and turns up only in
    // the mode that returns everything.
    hidden->SetHideFlags(4);
    struct Case
    {
        int32_t mode;
        std::vector<Object*> expected;
    };
    // Game objects without a transform are inactive: scene objects keep none of them.
    const Case cases[] = {
        {Scripting::kFindObjectsIncludingAssets, {plain, persistent}},
        {Scripting::kFindObjectsSceneObjects, {}},
        {Scripting::kFindObjectsEverything, {plain, persistent, hidden}},
    };
    for (const Case& c : cases)
    {
        QorvArray* found = Scripting::FindObjectsOfType(TypeObject(EngineClass("GameObject")), c.mode);
        ASSERT_NE(found, nullptr);
        std::vector<Object*> natives;
        for (int32_t i = 0; i < found->maxLength; ++i)
            natives.push_back(ScriptingWrapperToNativeObject(Scripting::GetArrayElement(found, i)));
        // The order of the results is no part of the contract checked here, so both lists are
        // sorted by address and compared as sets.
        std::sort(natives.begin(), natives.end());
        std::vector<Object*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(natives, expected) << c.mode;
    }
    // The fixture does not track these objects, so the test deletes them itself.
    for (GameObject* object : {plain, persistent, hidden})
        Object::DeleteObjectInternal(object);
}

TEST_F(ScriptingObjects, ARecordKeepsItsManagedObjectWhileItsHandleHasATarget)
{
    // The handle has to be the first member. The function receives the handle's address and binds
    // the wrapper to that address, which equals the record's address only at offset 0.
    struct Record
    {
        int32_t handle = Scripting::kNoGCHandle;
        int32_t value = 7;
    } record;
    QorvObject* first = Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, EngineClass("Object"));
    EXPECT_EQ(reinterpret_cast<void*>(ScriptingWrapper::GetCachedPointer(first)), &record);
    EXPECT_EQ(Scripting::GetGCHandleTarget(record.handle), first);
    EXPECT_EQ(Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object")), first);
    // The bytes behind the handle belong to the record and must come through unchanged.
    EXPECT_EQ(record.value, 7);

    // A handle without a target (a freed one) is replaced.
    Scripting::FreeGCHandle(record.handle);
    QorvObject* second = Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The new handle has been written back into the record in place of the freed one.
    EXPECT_EQ(Scripting::GetGCHandleTarget(record.handle), second);
    // The handle belongs to the record, so the test releases it before the record goes out of
    // scope.
    Scripting::FreeGCHandle(record.handle);
}

TEST_F(ScriptingObjects, FindingObjectsOfATypeThatIsNoEngineObjectIsLoggedAndGivesNull)
{
    LogCapture log;
    // A null type and a type unknown to the engine are both answered with null and a logged error,
    // not with an exception. The second message names the offending class.
    EXPECT_EQ(Scripting::FindObjectsOfType(nullptr, 0), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(Scripting::FindObjectsOfType(TypeObject(EngineClass("Mover")), 0), nullptr);
    EXPECT_TRUE(log.Contains(
        "FindAllObjectsOfType: The type has to be derived from VexelEngine.Object. Type is Mover."));
    // The counterpart to Mover: a class that does have an engine type resolves to it.
    EXPECT_EQ(Scripting::NativeTypeForClass(EngineClass("Behaviour")),
              Object::ClassIDToRTTI(ClassID::Behaviour));
}
} // namespace

namespace
{
// An asset that is neither a game object nor a component.
class PlainAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(PlainAsset, NamedObject)
public:
    // Passes label and creation mode on to the base, the two arguments that creation through
    // Object::Produce supplies.
    PlainAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
} // namespace

// The class has no state of its own, so it transfers just what its base does.
template <class TransferFunction> void PlainAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(PlainAsset)

namespace
{
// Scenes built from game objects with transforms and script behaviours, each behaviour bound to a
// managed instance of its script class.
class BridgeQueries : public testing::Test
{
protected:
    // Brings everything up in order of dependence: runtime, engine, images, class maps.
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime());
        // PlainAsset is registered in the callback handed to the engine's start, so that tests can
        // later produce it by ClassID::FirstTest like a built-in type.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel,
                                    [] { RegisterObjectClass<PlainAsset>(ClassID::FirstTest); }));
        dynamic_array<EngineString> names(kMemString);
        names.push_back(EngineString("VexelEngine.dll"));
        GetCilAssemblyImages().Open(names);
        GetScriptingClassMaps().Build();
    }
    // Objects go first, while the delayed call manager, the maps and the runtime are still there
    // to serve their destruction.
    void TearDown() override
    {
        // Tests may have destroyed or unloaded some of these already, so the IDs are resolved
        // again here. A game object already in the middle of its destruction is passed over, which
        // avoids destroying it twice.
        for (int32_t id : m_Created)
            if (Object* object = Object::IDToPointer(id))
                if (!object->Is<GameObject>() || !static_cast<GameObject*>(object)->IsDestroying())
                    DestroyObjectImmediate(object);
        if (m_Delayed != nullptr)
        {
            // The context lets go of the manager before it is deleted, so that it does not point
            // to freed memory in between.
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
            Object::DeleteObjectInternal(m_Delayed);
        }
        // One test switches play mode off. Setting it here again keeps the setting from leaking
        // into later tests, even if that test stopped half-way.
        SetIsWorldPlaying(true);
        GetScriptingClassMaps().Clear();
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    // The namespace is a separate argument because Hiker does not live in the engine's namespace,
    // unlike the other classes looked up here.
    static QorvClass* EngineClass(const char* name, const char* namespaceName = "VexelEngine")
    {
        return GetCilAssemblyImages().FindClass("VexelEngine.dll", namespaceName, name);
    }
    // A missing class is reported with EXPECT because gtest's ASSERT macros return without a value
    // and cannot be used in a function that returns one.
    static QorvObject* TypeOf(const char* name, const char* namespaceName = "VexelEngine")
    {
        QorvClass* klass = EngineClass(name, namespaceName);
        EXPECT_NE(klass, nullptr) << name;
        return TypeObject(klass);
    }

    // An active game object with a transform, below the parent when one is given.
    GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, bool active = true)
    {
        // As in the messages tests, just the parentless objects are recorded; the children are
        // destroyed together with their root.
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        EXPECT_NE(gameObject, nullptr);
        if (parent != nullptr)
            EXPECT_TRUE(SetParent(*gameObject->GetTransform(), parent->GetTransform(), kSetParentKeepLocal));
        else
            m_Created.push_back(gameObject->GetInstanceID());
        // Deactivation comes after the parenting and changes the object's own flag only. Objects
        // made under it later keep their own flag set but are inactive in the hierarchy.
        if (!active)
            gameObject->SetActive(false);
        return gameObject;
    }

    // A script behaviour of the class, bound to a new managed instance of it.
    CilBehaviour* AddScript(GameObject& gameObject, QorvClass* klass, int32_t kind = kCilScriptTypeBehaviour)
    {
        // The behaviour gets its class and its managed instance before it is added, so it is
        // complete by the time the game object takes it in.
        CilBehaviour* behaviour = NewScript(klass, kind);
        gameObject.AddComponentInternal(*behaviour);
        return behaviour;
    }
    // Makes a behaviour bound to a managed instance but attached to no game object. Whoever calls
    // it directly must see to its destruction, by recording its ID in m_Created or by unloading
    // it.
    CilBehaviour* NewScript(QorvClass* klass, int32_t kind)
    {
        EXPECT_NE(klass, nullptr);
        CilBehaviour* behaviour = static_cast<CilBehaviour*>(Object::Produce(
            Object::ClassIDToRTTI(ClassID::CilBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // A new cache's first reference stands for the scripting manager's map; the behaviour
        // holds the second, and when it lets go the cache is freed.
        CilScriptCache* cache = BuildScriptCache(nullptr, nullptr, 0);
        // The cache tells the engine which script class the behaviour runs and of what kind it is.
        // The kind matters to finding and unloading: a scriptable object is valid without a game
        // object, an ordinary behaviour is a component.
        cache->klass = klass;
        cache->scriptType = kind;
        behaviour->SetScriptCache(cache);
        Scripting::ConnectScriptingWrapper(qorv::vm::Object::New(klass), behaviour);
        return behaviour;
    }

    // Creates the manager on first use and publishes it in the context. Tests call it before
    // destroying from scripting, because those destructions are queued there and carried out by
    // its Update.
    DelayedCallManager& Delayed()
    {
        if (m_Delayed == nullptr)
        {
            m_Delayed = static_cast<DelayedCallManager*>(Object::Produce(
                Object::ClassIDToRTTI(ClassID::DelayedCallManager), 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Delayed);
        }
        return *m_Delayed;
    }

    // The engine objects behind an array of wrappers, in array order (null for null elements).
    static std::vector<Object*> NativesOf(QorvArray* array)
    {
        // A null array gives an empty list, so a comparison with an empty expectation does not
        // tell null from an empty array. Tests that care check the array pointer first.
        std::vector<Object*> natives;
        for (int32_t i = 0; array != nullptr && i < array->maxLength; ++i)
            natives.push_back(ScriptingWrapper::GetCachedPointer(Scripting::GetArrayElement(array, i)));
        return natives;
    }
    // Runs a search that asks for all matches. The cast to an array holds because singleResult and
    // resultList keep their defaults; with either of them set the return value means something
    // else.
    static QorvArray* Search(GameObject* gameObject, QorvObject* type, bool recursive, bool includeInactive,
                             bool searchParents = false)
    {
        Scripting::ComponentSearchRequest request;
        request.gameObject = gameObject;
        request.systemType = type;
        request.recursive = recursive;
        request.includeInactive = includeInactive;
        request.searchParents = searchParents;
        return reinterpret_cast<QorvArray*>(Scripting::SearchComponents(request));
    }

    // Instance IDs of the parentless objects and loose behaviours that TearDown has to destroy.
    std::vector<int32_t> m_Created;
    // Stays null until a test calls Delayed, and TearDown removes the manager only if one was
    // made.
    DelayedCallManager* m_Delayed = nullptr;
};

using Natives = std::vector<Object*>;

// root
// +- a
// |  +- a1 (inactive)
// |     +- a1x
// +- b (inactive)
//    +- b1
struct Tree
{
    // a1 and b are switched off themselves. a1x and b1 have their own flag set and are inactive
    // just through their parents, and that difference decides some of the cases below.
    GameObject *root, *a, *a1, *a1x, *b, *b1;
    // A Sprinter is also a Walker, so a search for Walker can find all six scripts and the
    // expected lists then show purely which objects were visited.
    CilBehaviour *rootWalker, *aSprinter, *a1Walker, *a1xSprinter, *bWalker, *b1Walker;
};

class ComponentSearches : public BridgeQueries
{
protected:
    // The order of creation fixes the expected order of results: a is parented before b, so a
    // depth-first walk finishes a's subtree before it enters b.
    Tree Build()
    {
        Tree t{};
        t.root = NewGameObject("root");
        t.a = NewGameObject("a", t.root);
        t.a1 = NewGameObject("a1", t.a, false);
        t.a1x = NewGameObject("a1x", t.a1);
        t.b = NewGameObject("b", t.root, false);
        t.b1 = NewGameObject("b1", t.b);
        QorvClass* walker = EngineClass("Walker");
        QorvClass* sprinter = EngineClass("Sprinter");
        t.rootWalker = AddScript(*t.root, walker);
        t.aSprinter = AddScript(*t.a, sprinter);
        t.a1Walker = AddScript(*t.a1, walker);
        t.a1xSprinter = AddScript(*t.a1x, sprinter);
        t.bWalker = AddScript(*t.b, walker);
        t.b1Walker = AddScript(*t.b1, walker);
        return t;
    }
};

TEST_F(ComponentSearches, TheWalksSkipWhatIsInactiveExceptTheStartingObjectIntoTheChildren)
{
    const Tree t = Build();
    // These checks pin down the states the cases rest on: a is active, and a1x is inactive in the
    // hierarchy although its own flag is set.
    ASSERT_TRUE(t.a->IsActive());
    ASSERT_FALSE(t.a1x->IsActive());
    ASSERT_TRUE(t.a1x->IsSelfActive());
    QorvObject* walker = TypeOf("Walker");
    struct Case
    {
        const char* what;
        GameObject* start;
        bool recursive, includeInactive, searchParents;
        Natives expected;
    };
    // From root with active objects only, a1 and b are skipped together with all below them,
    // leaving root and a. Upwards from a1x the start gets no exception: a1x and a1 contribute
    // nothing, but the walk goes on through them to a and root.
    const Case cases[] = {
        {"the object alone", t.a, false, false, false, {t.aSprinter}},
        {"the inactive object alone", t.a1, false, false, false, {t.a1Walker}},
        {"children, active only", t.root, true, false, false, {t.rootWalker, t.aSprinter}},
        {"children, everything, depth first",
         t.root,
         true,
         true,
         false,
         {t.rootWalker, t.aSprinter, t.a1Walker, t.a1xSprinter, t.bWalker, t.b1Walker}},
        // The start is searched whatever its state; a1x is entered: its own flag is set.
        {"children of an inactive start", t.a1, true, false, false, {t.a1Walker, t.a1xSprinter}},
        {"parents, active only, walking up through inactive ones",
         t.a1x,
         true,
         false,
         true,
         {t.aSprinter, t.rootWalker}},
        {"parents, everything",
         t.a1x,
         true,
         true,
         true,
         {t.a1xSprinter, t.a1Walker, t.aSprinter, t.rootWalker}},
    };
    for (const Case& c : cases)
    {
        QorvArray* found = Search(c.start, walker, c.recursive, c.includeInactive, c.searchParents);
        ASSERT_NE(found, nullptr) << c.what;
        // The array's element class is Component although the search was for Walker; the search
        // type becomes the element class only on request.
        EXPECT_EQ(found->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("Component"), 1)) << c.what;
        // Compared without sorting, because the order of the walk is part of what is tested.
        EXPECT_EQ(NativesOf(found), c.expected) << c.what;
    }
}

TEST_F(ComponentSearches, EngineTypesScriptClassesAndInterfacesEachMatchTheirOwnWay)
{
    const Tree t = Build();
    // Object a now holds its transform, the sprinter, the hiker and the idler, in that order, and
    // the expected lists keep it.
    CilBehaviour* hiker = AddScript(*t.a, EngineClass("Hiker", ""));
    CilBehaviour* idler = AddScript(*t.a, EngineClass("Idler"));
    Object* aTransform = t.a->GetTransform();
    struct Case
    {
        const char* what;
        QorvObject* type;
        Natives expected;
    };
    // The three groups differ in what is compared. For an engine type the managed script class
    // plays no part, so Behaviour matches all three scripts; for Walker the script class decides,
    // so the hiker and the idler drop out.
    const Case cases[] = {
        // Engine types: by the component's type, the transform's class standing for its type.
        {"Component", TypeOf("Component"), {aTransform, t.aSprinter, hiker, idler}},
        {"Behaviour", TypeOf("Behaviour"), {t.aSprinter, hiker, idler}},
        {"Transform", TypeOf("Transform"), {aTransform}},
        // Script classes: the class or a class derived from it.
        {"Walker", TypeOf("Walker"), {t.aSprinter}},
        {"Sprinter", TypeOf("Sprinter"), {t.aSprinter}},
        {"Hiker", TypeOf("Hiker", ""), {hiker}},
        // Interfaces: a script class that implements it, or the class standing for an engine type.
        {"ISteerable", TypeOf("ISteerable"), {t.aSprinter}},
        {"IHierarchyNode", TypeOf("IHierarchyNode"), {aTransform}},
        {"a class no component has", TypeOf("Mover"), {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NativesOf(Search(t.a, c.type, false, false)), c.expected) << c.what;

        // The same search, asked for one result, has to give the first element of the array, or
        // null where the array was empty.
        Scripting::ComponentSearchRequest single;
        single.gameObject = t.a;
        single.systemType = c.type;
        single.singleResult = true;
        QorvObject* first = Scripting::SearchComponents(single);
        EXPECT_EQ(ScriptingWrapper::GetCachedPointer(first), c.expected.empty() ? nullptr : c.expected[0])
            << c.what;
    }

    // The element class is the search type's when the request says so.
    Scripting::ComponentSearchRequest typed;
    typed.gameObject = t.a;
    typed.systemType = TypeOf("ISteerable");
    typed.elementTypeIsSearchType = true;
    QorvArray* steerables = reinterpret_cast<QorvArray*>(Scripting::SearchComponents(typed));
    ASSERT_NE(steerables, nullptr);
    EXPECT_EQ(steerables->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("ISteerable"), 1));
    EXPECT_EQ(NativesOf(steerables), Natives{t.aSprinter});
}

TEST_F(ComponentSearches, ANullTypeRaisesAnArgumentException)
{
    GameObject* gameObject = NewGameObject("alone");
    QorvException* raised = nullptr;
    try
    {
        // Only the game object is set, so the request's type is still null when the search runs.
        Scripting::ComponentSearchRequest request;
        request.gameObject = gameObject;
        Scripting::SearchComponents(request);
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        // The exception object is kept for the checks after the block, so that a search that
        // raises nothing fails on the null check there.
        raised = wrapper.ex;
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(qorv::vm::Class::GetName(raised->object.klass), "ArgumentException");
    EXPECT_EQ(Scripting::StringToNative(raised->message), EngineString("Type cannot be null."));
}

// The list's fields as the runtime laid them out from the declarations.
struct ListFields
{
    // These point straight into the managed list, so tests can prepare its state and read the
    // result without running any managed code. They are good only while the list object exists.
    QorvArray** items;
    int32_t* size;
    int32_t* version;
};
// Adds each field's offset, as the runtime reports it, to the start of the list object. Nothing
// about the layout is assumed beyond the field names and their types.
ListFields FieldsOf(QorvObject* list)
{
    auto at = [list](const char* name)
    {
        QorvField* field = qorv::vm::Class::GetFieldFromName(list->klass, name);
        EXPECT_NE(field, nullptr) << name;
        return reinterpret_cast<char*>(list) + qorv::vm::Field::GetOffset(field);
    };
    return {reinterpret_cast<QorvArray**>(at("_items")), reinterpret_cast<int32_t*>(at("_size")),
            reinterpret_cast<int32_t*>(at("_version"))};
}

TEST_F(ComponentSearches, AResultListKeepsItsLongerArrayAndClearsItsTailOrTakesAnArrayOfTheMatchCount)
{
    GameObject* gameObject = NewGameObject("many");
    std::vector<Object*> walkers;
    // Three Walkers followed by nine Idlers. A search for Walker gives 3 matches, one for
    // Behaviour gives 12, and one for ISteerable gives none, as neither class implements it.
    for (int i = 0; i < 12; ++i)
        walkers.push_back(AddScript(*gameObject, EngineClass(i < 3 ? "Walker" : "Idler")));

    QorvObject* list = qorv::vm::Object::New(EngineClass("ComponentList"));
    ASSERT_NE(list, nullptr);
    const ListFields fields = FieldsOf(list);
    // The array is filled with the transform's wrapper, which matches none of the searches, so any
    // entry left over from before the search would show.
    QorvArray* eight = Scripting::NewArray(EngineClass("Component"), 8);
    for (int32_t i = 0; i < 8; ++i)
        Scripting::SetArrayElement(eight, i, Scripting::GetOrCreateManagedObject(gameObject->GetTransform()));
    *fields.items = eight;
    *fields.size = 8;
    *fields.version = 41;

    Scripting::ComponentSearchRequest request;
    request.gameObject = gameObject;
    request.systemType = TypeOf("Walker");
    request.resultList = list;
    // With a result list the matches go into the list and the return value is null even on
    // success.
    EXPECT_EQ(Scripting::SearchComponents(request), nullptr);
    // 3 matches fit into 8 slots, so the array is reused: slots 0 to 2 are written and slots 3 to
    // 7 set to null, which stops the list from keeping old objects alive.
    EXPECT_EQ(*fields.items, eight);
    EXPECT_EQ(NativesOf(eight),
              (Natives{walkers[0], walkers[1], walkers[2], nullptr, nullptr, nullptr, nullptr, nullptr}));
    // NativesOf shows null both for a null element and for a wrapper without an engine object, so
    // the elements themselves are checked here.
    for (int32_t i = 3; i < 8; ++i)
        EXPECT_EQ(Scripting::GetArrayElement(eight, i), nullptr) << i;
    EXPECT_EQ(*fields.size, 3);
    // The version goes up by one with each search, 41 to 42 here, as it does when a list is
    // changed by its own methods, so that a running enumeration can notice the change.
    EXPECT_EQ(*fields.version, 42);

    // 12 matches do not fit into 8 slots, so the list gets a new array of exactly 12, with no
    // spare room.
    request.systemType = TypeOf("Behaviour");
    EXPECT_EQ(Scripting::SearchComponents(request), nullptr);
    ASSERT_NE(*fields.items, eight);
    EXPECT_EQ(NativesOf(*fields.items), walkers);
    EXPECT_EQ((*fields.items)->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("Component"), 1));
    EXPECT_EQ(*fields.size, 12);
    EXPECT_EQ(*fields.version, 43);

    // No match: the list is emptied, its array kept.
    QorvArray* twelve = *fields.items;
    request.systemType = TypeOf("ISteerable");
    EXPECT_EQ(Scripting::SearchComponents(request), nullptr);
    EXPECT_EQ(*fields.items, twelve);
    EXPECT_EQ(NativesOf(twelve), Natives(12, nullptr));
    EXPECT_EQ(*fields.size, 0);
    EXPECT_EQ(*fields.version, 44);
}

// A list whose storage is of another element class than the search answers in (a List<T> keeps a
// T[]) gets its longer storage of its own element class.
TEST_F(ComponentSearches, AResultListsLongerStorageKeepsTheListsElementClass)
{
    // Three Walkers against storage with one slot force a new array. Its length must be 3, since
    // the comparison with the walkers covers all of its elements.
    GameObject* gameObject = NewGameObject("kept");
    std::vector<Object*> walkers;
    for (int i = 0; i < 3; ++i)
        walkers.push_back(AddScript(*gameObject, EngineClass("Walker")));
    QorvObject* list = qorv::vm::Object::New(EngineClass("ComponentList"));
    ASSERT_NE(list, nullptr);
    const ListFields fields = FieldsOf(list);
    *fields.items = Scripting::NewArray(EngineClass("Behaviour"), 1);

    Scripting::ComponentSearchRequest request;
    request.gameObject = gameObject;
    request.systemType = TypeOf("Walker");
    request.resultList = list;
    EXPECT_EQ(Scripting::SearchComponents(request), nullptr);
    ASSERT_NE(*fields.items, nullptr);
    // A Component array in this place would put storage of the wrong type behind the list, so the
    // new array takes its element class from the old one and not from the search.
    EXPECT_EQ((*fields.items)->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("Behaviour"), 1));
    EXPECT_EQ(NativesOf(*fields.items), walkers);
    EXPECT_EQ(*fields.size, 3);
}

TEST_F(ComponentSearches, TheFastPathAndTheSearchByNameFindTheFirstFittingComponent)
{
    // The object is inactive from the start, and its scripts are added as idler, sprinter, walker,
    // hiker. That order decides which component counts as first.
    GameObject* gameObject = NewGameObject("named", nullptr, false);
    CilBehaviour* idler = AddScript(*gameObject, EngineClass("Idler"));
    CilBehaviour* sprinter = AddScript(*gameObject, EngineClass("Sprinter"));
    AddScript(*gameObject, EngineClass("Walker"));
    CilBehaviour* hiker = AddScript(*gameObject, EngineClass("Hiker", ""));
    Object* transform = gameObject->GetTransform();

    struct FastCase
    {
        QorvObject* type;
        Object* expected;
    };
    // The game object is inactive: the fast path includes inactive objects.
    const FastCase fast[] = {
        {TypeOf("Transform"), transform}, {TypeOf("Behaviour"), idler}, {TypeOf("Walker"), sprinter},
        {TypeOf("ISteerable"), sprinter}, {TypeOf("Hiker", ""), hiker}, {TypeOf("Mover"), nullptr},
    };
    for (const FastCase& c : fast)
        EXPECT_EQ(ScriptingWrapper::GetCachedPointer(Scripting::GetComponentFastPath(gameObject, c.type)),
                  c.expected);

    struct NameCase
    {
        const char* name;
        Object* expected;
    };
    // A script class is named with its namespace, so a bare Walker finds nothing and a prefixed
    // Hiker finds nothing either, whereas the engine type Transform goes by its bare name. An
    // empty or unknown name gives null.
    const NameCase byName[] = {
        {"Transform", transform},
        // A Sprinter is a Walker and comes first.
        {"VexelEngine.Walker", sprinter},
        {"VexelEngine.Sprinter", sprinter},
        {"Hiker", hiker},
        {"Walker", nullptr},
        {"VexelEngine.Hiker", nullptr},
        {"", nullptr},
        {"Nothing", nullptr},
    };
    for (const NameCase& c : byName)
        EXPECT_EQ(ScriptingWrapper::GetCachedPointer(Scripting::GetComponentByName(gameObject, c.name)),
                  c.expected)
            << c.name;
    // The result is the managed instance the behaviour was bound to, not a second wrapper made for
    // the query.
    EXPECT_EQ(Scripting::GetComponentByName(gameObject, "VexelEngine.Walker"),
              sprinter->GetCachedScriptingObject());
}

TEST_F(BridgeQueries, SceneModeFindsOnlyWhatIsActiveInTheScene)
{
    GameObject* active = NewGameObject("active");
    GameObject* inactive = NewGameObject("inactive", nullptr, false);
    GameObject* prefab = NewGameObject("prefab");
    prefab->SetIsPersistent(true);
    CilBehaviour* activeWalker = AddScript(*active, EngineClass("Walker"));
    CilBehaviour* inactiveWalker = AddScript(*inactive, EngineClass("Walker"));
    // Both belong to no game object and differ in kind alone. The scene mode keeps the scriptable
    // object and drops the loose behaviour, which has no active game object to make it part of the
    // scene.
    CilBehaviour* loose = NewScript(EngineClass("Walker"), kCilScriptTypeBehaviour);
    CilBehaviour* scriptable = NewScript(EngineClass("Walker"), kCilScriptTypeScriptableObject);
    m_Created.push_back(loose->GetInstanceID());
    m_Created.push_back(scriptable->GetInstanceID());
    Object* activeTransform = active->GetTransform();
    Object* inactiveTransform = inactive->GetTransform();
    Object* prefabTransform = prefab->GetTransform();
    // Persistence is a flag of each object on its own: marking the game object does not mark its
    // transform.
    prefabTransform->SetIsPersistent(true);
    inactiveTransform->SetHideFlags(4);

    struct Case
    {
        const char* type;
        int32_t mode;
        Natives expected;
    };
    // The inactive object's transform is missing from the second mode on account of its hide
    // flags, not its inactivity. The mode that returns everything ignores flags, activity and
    // attachment alike.
    const Case cases[] = {
        {"GameObject", Scripting::kFindObjectsSceneObjects, {active}},
        {"Transform", Scripting::kFindObjectsSceneObjects, {activeTransform}},
        {"Walker", Scripting::kFindObjectsSceneObjects, {activeWalker, scriptable}},
        {"Transform", Scripting::kFindObjectsIncludingAssets, {activeTransform, prefabTransform}},
        {"Transform",
         Scripting::kFindObjectsEverything,
         {activeTransform, inactiveTransform, prefabTransform}},
        {"Walker", Scripting::kFindObjectsEverything, {activeWalker, inactiveWalker, loose, scriptable}},
    };
    for (const Case& c : cases)
    {
        Natives found = NativesOf(Scripting::FindObjectsOfType(TypeOf(c.type), c.mode));
        Natives expected = c.expected;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.type << " mode " << c.mode;
    }
    // The prefab is turned back into a scene object before TearDown destroys it along with the
    // other roots.
    prefab->SetIsPersistent(false);
    prefabTransform->SetIsPersistent(false);
}

TEST_F(BridgeQueries, DestroyWithoutDelayDisablesTheBehavioursOfTheObjectAndItsDirectChildrenAtOnce)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    GameObject* grandchild = NewGameObject("grandchild", child);
    GameObject* other = NewGameObject("other");
    CilBehaviour* rootScript = AddScript(*root, EngineClass("Walker"));
    CilBehaviour* childScript = AddScript(*child, EngineClass("Idler"));
    CilBehaviour* grandchildScript = AddScript(*grandchild, EngineClass("Walker"));
    CilBehaviour* otherScript = AddScript(*other, EngineClass("Walker"));
    CilBehaviour* otherLater = AddScript(*other, EngineClass("Idler"));
    // The wrappers are fetched while the objects are alive. After the destruction their cleared
    // pointers show what is gone without touching the objects themselves.
    QorvObject* rootWrapper = Scripting::GetOrCreateManagedObject(root);
    QorvObject* grandchildWrapper = Scripting::GetOrCreateManagedObject(grandchild);
    QorvObject* scriptInstance = rootScript->GetCachedScriptingObject();
    DelayedCallManager& delayed = Delayed();

    // Without a delay the call disables behaviours at once and queues the destruction. The reach
    // is one level: root's and the child's scripts are switched off, while the grandchild's stays
    // enabled until it is destroyed with the rest.
    Scripting::DestroyObjectFromScripting(root->GetInstanceID(), 0.0f);
    EXPECT_FALSE(rootScript->GetEnabled());
    EXPECT_FALSE(childScript->GetEnabled());
    EXPECT_TRUE(grandchildScript->GetEnabled());
    EXPECT_EQ(Object::IDToPointer(root->GetInstanceID()), root) << "destroyed later, not in the call";

    // A behaviour alone; a delay leaves it enabled until it is destroyed.
    Scripting::DestroyObjectFromScripting(otherScript->GetInstanceID(), -1.0f);
    EXPECT_FALSE(otherScript->GetEnabled());
    Scripting::DestroyObjectFromScripting(otherLater->GetInstanceID(), 5.0f);
    EXPECT_TRUE(otherLater->GetEnabled());
    // One entry per call: root, the first script of other and the delayed one. Children are not
    // queued separately.
    EXPECT_EQ(delayed.GetCallCount(), 3u);

    // Read before the update, so that the check below can go by ID whatever the update destroyed.
    const int32_t otherLaterID = otherLater->GetInstanceID();
    // Carries out the two destructions that are due and leaves the one with five seconds to go.
    // Root's whole subtree goes with it, down to the grandchild.
    delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(otherLaterID), otherLater) << "its delay has not passed";
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(rootWrapper), nullptr);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(grandchildWrapper), nullptr);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(scriptInstance), nullptr);
    EXPECT_EQ(other->GetComponentCount(), 2u) << "the transform and the delayed behaviour";
}

TEST_F(BridgeQueries, DestroyWithANaNDelayDestroysAsWithoutDelay)
{
    GameObject* gameObject = NewGameObject("gone");
    CilBehaviour* script = AddScript(*gameObject, EngineClass("Walker"));
    const int32_t id = gameObject->GetInstanceID();
    DelayedCallManager& delayed = Delayed();
    // A NaN compares false with any number, so a comparison alone could class it either way. It
    // has to count as no delay: the script is disabled in the call and the next update destroys
    // the object.
    Scripting::DestroyObjectFromScripting(id, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(script->GetEnabled());
    delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "the destruction fell due in the next pass";
}

TEST_F(BridgeQueries, DestroyOutsidePlayModeIsRefusedAndAnUnknownIDIsIgnored)
{
    GameObject* gameObject = NewGameObject("kept");
    CilBehaviour* script = AddScript(*gameObject, EngineClass("Walker"));
    DelayedCallManager& delayed = Delayed();
    LogCapture log;
    // Outside play mode the request is turned down before it has any effect: the error is logged,
    // the script stays enabled and nothing is queued.
    SetIsWorldPlaying(false);
    Scripting::DestroyObjectFromScripting(gameObject->GetInstanceID(), 0.0f);
    EXPECT_TRUE(
        log.Contains("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think "
                     "twice if you really want to destroy something in edit mode. Since this will destroy "
                     "objects permanently."));
    EXPECT_TRUE(script->GetEnabled());
    SetIsWorldPlaying(true);
    Scripting::DestroyObjectFromScripting(0, 0.0f);
    // An offset this large gives an ID that no object in the test has. Together with ID zero it
    // has to be passed over silently.
    Scripting::DestroyObjectFromScripting(gameObject->GetInstanceID() + 1000000, 0.0f);
    // Covers all three calls above, the refused one as well as the two with unknown IDs.
    EXPECT_EQ(delayed.GetCallCount(), 0u);
}

TEST_F(BridgeQueries, DestroyImmediateDestroysAtOnceWithTheDependencyCheck)
{
    GameObject* gameObject = NewGameObject("gone");
    QorvObject* wrapper = Scripting::GetOrCreateManagedObject(gameObject);
    LogCapture log;
    // A game object needs its transform.
    Scripting::DestroyObjectImmediateFromScripting(gameObject->GetTransform(), true);
    EXPECT_NE(gameObject->GetTransform(), nullptr);
    // No delayed call manager exists in this test; the object is gone as soon as the call returns,
    // which the cleared wrapper shows.
    Scripting::DestroyObjectImmediateFromScripting(gameObject, false);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(wrapper), nullptr);
    // A null object has to be accepted without any effect.
    Scripting::DestroyObjectImmediateFromScripting(nullptr, false);
}

// A prefab that only a managed static field refers to stays while assets are unloaded with the
// managed walk, and goes without it.
TEST_F(BridgeQueries, UnloadingUnusedAssetsKeepsWhatManagedStaticsReferToWhenAsked)
{
    // The managed walk reaches the collector through this engine service, so the test would prove
    // nothing if it were not set.
    ASSERT_NE(GetEngineServices().unloadManagedReferences, nullptr);
    QorvField* kept = qorv::vm::Class::GetFieldFromName(EngineClass("ManagedReferences"), "kept");
    ASSERT_NE(kept, nullptr);
    for (bool walkManaged : {true, false})
    {
        SCOPED_TRACE(walkManaged);
        GameObject* prefab = NewGameObject("prefab");
        // The game object and its transform are both made persistent, so that both are assets the
        // unload may remove.
        prefab->SetIsPersistent(true);
        prefab->GetTransform()->SetIsPersistent(true);
        const int32_t prefabID = prefab->GetInstanceID();
        const int32_t transformID = prefab->GetTransform()->GetInstanceID();
        QorvObject* wrapper = Scripting::GetOrCreateManagedObject(prefab);
        ASSERT_NE(wrapper, nullptr);
        qorv::vm::Field::StaticSetValue(kept, wrapper); // a reference is stored as given
        // Drops the local reference, leaving the static field as the one the test means to
        // examine.
        wrapper = nullptr;
        {
            // Takes up whatever the unload prints, so that it does not clutter the test's output.
            ConsoleCapture console;
            UnloadUnusedAssets(walkManaged);
        }
        // The comparison serves both rounds: the prefab must survive with the managed walk and be
        // gone without it.
        EXPECT_EQ(Object::IDToPointer(prefabID) != nullptr, walkManaged);
        EXPECT_EQ(Object::IDToPointer(transformID) != nullptr, walkManaged) << "the prefab is kept whole";
        // With the field emptied, an unload without the walk removes the prefab left from the
        // first round. This shows that the reference alone had kept it and gives the second round
        // a clean start.
        qorv::vm::Field::StaticSetValue(kept, nullptr);
        ConsoleCapture console;
        UnloadUnusedAssets(false);
        EXPECT_EQ(Object::IDToPointer(prefabID), nullptr);
    }
}

// A prefab's script component reached while assets are unloaded keeps, with the managed walk,
// what its script object refers to even through a field its serialization leaves out.
TEST_F(BridgeQueries, WithTheManagedWalkAScriptComponentKeepsWhatItsScriptObjectRefersTo)
{
    // The serialised walk reads the core class table: it names this run's classes.
    Scripting::RebuildScriptingClassTables();
    QorvClass* keeperClass = EngineClass("Keeper");
    QorvField* held = qorv::vm::Class::GetFieldFromName(keeperClass, "held");
    ASSERT_NE(held, nullptr);
    for (bool walkManaged : {true, false})
    {
        SCOPED_TRACE(walkManaged);
        GameObject* prefab = NewGameObject("prefab");
        CilBehaviour* keeper = AddScript(*prefab, keeperClass);
        // All three parts are made assets, so that the script component is subject to the unload
        // just as the prefab is.
        for (Object* part : {static_cast<Object*>(prefab), static_cast<Object*>(prefab->GetTransform()),
                             static_cast<Object*>(keeper)})
            part->SetIsPersistent(true);
        // This flag keeps the prefab itself through the unload in both rounds and makes it the
        // starting point from which the script component is reached.
        prefab->SetHideFlags(Object::kDontUnloadUnusedAsset);
        GameObject* target = NewGameObject("target");
        target->SetIsPersistent(true);
        target->GetTransform()->SetIsPersistent(true);
        const int32_t targetID = target->GetInstanceID();
        const int32_t keeperID = keeper->GetInstanceID();
        // The field of the script's managed instance becomes the only link from the prefab to the
        // target; no engine object refers to it.
        qorv::vm::Field::SetValue(keeper->GetCachedScriptingObject(), held,
                                  Scripting::GetOrCreateManagedObject(target));
        {
            ConsoleCapture console;
            UnloadUnusedAssets(walkManaged);
        }
        // The component survives with and without the managed walk. What changes between the
        // rounds is whether the walk follows its managed instance on to the target.
        EXPECT_TRUE(Object::IDToPointer(keeperID) != nullptr);
        EXPECT_EQ(Object::IDToPointer(targetID) != nullptr, walkManaged);
        // Removes the protection, so that this round's prefab does not act as a starting point in
        // the next round's unload.
        prefab->SetHideFlags(0);
    }
}

TEST_F(BridgeQueries, UnloadingDeletesIndividualAssetsOnlyAndLogsTheRest)
{
    GameObject* gameObject = NewGameObject("asset");
    gameObject->SetIsPersistent(true);
    gameObject->GetTransform()->SetIsPersistent(true);
    // This behaviour is an asset too, but it is attached to a game object and is therefore a
    // component, which cannot be unloaded singly.
    CilBehaviour* behaviour = AddScript(*gameObject, EngineClass("Walker"));
    behaviour->SetIsPersistent(true);
    CilBehaviour* scriptable = NewScript(EngineClass("Idler"), kCilScriptTypeScriptableObject);
    // A script of kind 2 without a game object must be unloaded just like a scriptable object.
    CilBehaviour* scriptableOfKind2 = NewScript(EngineClass("Idler"), 2);
    Object* plain =
        Object::Produce(Object::ClassIDToRTTI(ClassID::FirstTest), 0, kMemBaseObject, kCreateObjectDefault);
    // Of the same type as the plain asset but not persistent, so it is no asset at all. The unload
    // must leave it alone, which is why only this one is recorded for TearDown.
    Object* sceneObject =
        Object::Produce(Object::ClassIDToRTTI(ClassID::FirstTest), 0, kMemBaseObject, kCreateObjectDefault);
    for (Object* asset : {static_cast<Object*>(scriptable), static_cast<Object*>(scriptableOfKind2), plain})
        asset->SetIsPersistent(true);
    m_Created.push_back(sceneObject->GetInstanceID());
    const char* const kIndividual =
        "UnloadAsset may only be used on individual assets and can not be used on "
        "GameObject's / Components or AssetBundles";

    struct Case
    {
        Object* object;
        const char* logged; // null: unloaded
    };
    // The first case is refused for not being an asset, the next three for being a game object or
    // a component. The last three are complete assets in themselves and go.
    const Case cases[] = {
        {sceneObject, "UnloadAsset can only be used on assets;"},
        {gameObject, kIndividual},
        {gameObject->GetTransform(), kIndividual},
        {behaviour, kIndividual},
        {scriptable, nullptr},
        {scriptableOfKind2, nullptr},
        {plain, nullptr},
    };
    for (const Case& c : cases)
    {
        // ID and wrapper are taken before the call, because after a successful unload the object
        // pointer dangles and those two are what can still be checked.
        const int32_t id = c.object->GetInstanceID();
        QorvObject* wrapper = Scripting::GetOrCreateManagedObject(c.object);
        LogCapture log;
        Scripting::UnloadAssetFromScripting(c.object);
        if (c.logged != nullptr)
        {
            // A refusal logs exactly one error tied to the object, and the object must still be
            // alive under its ID.
            ASSERT_EQ(log.Messages().size(), 1u) << c.logged;
            EXPECT_EQ(log.Messages()[0].message, c.logged);
            EXPECT_EQ(log.Messages()[0].instanceID, id);
            EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
            EXPECT_EQ(Object::IDToPointer(id), c.object);
        }
        else
        {
            EXPECT_EQ(Object::IDToPointer(id), nullptr);
            EXPECT_EQ(ScriptingWrapper::GetCachedPointer(wrapper), nullptr);
        }
    }
    // A null object is passed over as well.
    Scripting::UnloadAssetFromScripting(nullptr);
    // The refused assets become ordinary scene objects again before TearDown destroys them.
    gameObject->SetIsPersistent(false);
    gameObject->GetTransform()->SetIsPersistent(false);
    behaviour->SetIsPersistent(false);
}
} // namespace
