// The game's typed searches and hierarchy queries in the running engine, over a hierarchy of the
// tests' Marker components (Managed/Skarrow/Framework/ComponentQueries.decl):
//
//   AcceptRoot (Marker)
//     Child (Marker)
//       Grandchild
//         Great (Marker)
//     Second (LateMarker)
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "VexelEngine/Transform.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Component.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Memory/EngineString.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Marker.h"

namespace
{
using MarkerList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_SkarrowTests_Marker_t, SkarrowTests_Marker_t*>;

// Runs the typed component searches against one small live hierarchy and compares the answers with
// the markers known to sit on it. The same five objects are built before each test, which then
// passes their managed handles to the searches. Single finds are compared by pointer with the
// marker expected; lists and arrays are turned into a string of owner names, so that content and
// order are checked together. The expected names and counts follow from the shape of the tree, so
// a change to the set-up reaches them too.
class GameComponentQueries : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The record of calls is static and outlives a single test, so entries left by an earlier
        // one would otherwise show up in the strings compared here.
        SkarrowTestRecord::Calls().clear();
        // Parents are made before their children, because Make needs the parent's pointer at once.
        // Child is attached before Second, and the expected name strings rely on that sibling
        // order.
        m_Root = Make("AcceptRoot", nullptr, "Marker");
        m_Child = Make("Child", m_Root, "Marker");
        // The one object without a script. Upward searches have to pass through it to reach Child,
        // and downward ones to reach Great, so a search that stopped at an object without a marker
        // would be noticed.
        m_Grandchild = Make("Grandchild", m_Child, nullptr);
        m_Great = Make("Great", m_Grandchild, "Marker");
        // Carries a LateMarker, yet the searches for Marker are expected to find it: it is one of
        // the four in the count and appears as "Second;" in the name strings.
        m_Second = Make("Second", m_Root, "LateMarker");
    }

    // A null parent leaves the object at the top of the scene, and a null script leaves it with
    // its Transform alone. The Transform is given at creation since both SetParent and
    // ManagedTransform go through it.
    GameObject* Make(const char* name, GameObject* parent, const char* script)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        if (script != nullptr)
        {
            EngineString error;
            AddComponentFromScripting(*made, TestClass(script), &error);
        }
        return made;
    }
    static VexelEngine_GameObject_t* Managed(GameObject* gameObject)
    {
        // Asking again for the same native object has to give the same managed one, as the
        // expectations compare pointers from separate calls.
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(gameObject));
    }
    static VexelEngine_Transform_t* ManagedTransform(GameObject* gameObject)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(
            Scripting::GetOrCreateManagedObject(gameObject->GetTransform()));
    }
    // The Marker of the object (its first script component), or null.
    static SkarrowTests_Marker_t* MarkerOf(GameObject* gameObject)
    {
        // The Transform is skipped by type and the next component is taken without a look at its
        // class. The cast therefore holds only while Make and the searches put nothing but markers
        // beside the Transform. For m_Grandchild the loop finds nothing until a test adds a
        // marker.
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (!gameObject->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<SkarrowTests_Marker_t*>(
                    Scripting::GetOrCreateManagedObject(&gameObject->GetComponentAtIndex(i)));
        return nullptr;
    }
    // Writes the owner's name and a semicolon for each item in list order, so one comparison shows
    // a missing, doubled or misplaced item. The markers of Child and Second give "Child;Second;",
    // and an empty list gives an empty string.
    static std::string Names(System_Collections_Generic_List_1_SkarrowTests_Marker_t* list)
    {
        std::string names;
        for (int32_t i = 0; i < MarkerList::Count(list); ++i)
        {
            GameObject* owner = GameObjectOf(reinterpret_cast<QorvObject*>(MarkerList::Get(list, i)));
            // An item without an owner is written as "?", which makes the comparison fail with a
            // readable string instead of reading a name through null.
            names += std::string(owner != nullptr ? owner->GetName() : "?") + ";";
        }
        return names;
    }

    // Plain native pointers into the scene. Once a test destroys an object, its pointer and those
    // of its descendants must not be used again.
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Grandchild = nullptr;
    GameObject* m_Great = nullptr;
    GameObject* m_Second = nullptr;
};

TEST_F(GameComponentQueries, TheLoadedObjectSearchesFindMarkersWhateverTheFlag)
{
    // Which of the four markers comes first is left open. The test asks only that both values of
    // the flag lead to the same one.
    SkarrowTests_Marker_t* first = Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker(false, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker(true, nullptr), first);
    // Checked for null only, because a search for any object need not pick the one that the search
    // above returned.
    EXPECT_NE(Skarrow_GameUtils_FindAnyObjectOfType__SkarrowTests_Marker(true, nullptr), nullptr);
    QorvArray* all = Skarrow_PLIXTools_FindObjectsOfType__SkarrowTests_Marker(nullptr);
    ASSERT_NE(all, nullptr);
    // AcceptRoot, Child, Great and Second make four; Grandchild has no marker to add.
    EXPECT_EQ(qorv::codegen::ArrayLength(all), 4);
}

TEST_F(GameComponentQueries, WithoutAnObjectTheSearchesGiveNullAndAnEmptyArray)
{
    // Destroying the root takes its descendants along, so this one call removes all four markers.
    DestroyObjectImmediate(m_Root);
    EXPECT_EQ(Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker(false, nullptr), nullptr);
    EXPECT_EQ(Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker(true, nullptr), nullptr);
    EXPECT_EQ(Skarrow_GameUtils_FindAnyObjectOfType__SkarrowTests_Marker(false, nullptr), nullptr);
    // The array form reports nothing found as an array of length 0, not as null, so a caller can
    // loop over the result without a check.
    QorvArray* all = Skarrow_PLIXTools_FindObjectsOfType__SkarrowTests_Marker(nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(all), 0);
}

// The kind of argument decides where the walk begins. A component starts it at the parent of its
// object, so Child's marker leads to AcceptRoot; a transform starts it at its own object, so
// Child's transform leads to Child. With the predicate, the walk from Great is refused at Great,
// finds nothing on Grandchild, is refused at Child and ends at AcceptRoot.
TEST_F(GameComponentQueries, FindInParentsFromAComponentNeverReturnsItsOwnObjectsComponent)
{
    auto* childMarker = reinterpret_cast<VexelEngine_Component_t*>(MarkerOf(m_Child));
    EXPECT_EQ(
        Skarrow_GameUtils_FindInParents_VexelEngine_Component__SkarrowTests_Marker(childMarker, nullptr),
        MarkerOf(m_Root));
    // The root has no parent, so the walk is over before it has looked at anything, although the
    // root carries a marker itself.
    EXPECT_EQ(Skarrow_GameUtils_FindInParents_VexelEngine_Component__SkarrowTests_Marker(
                  reinterpret_cast<VexelEngine_Component_t*>(MarkerOf(m_Root)), nullptr),
              nullptr);
    // From a transform its own object counts.
    EXPECT_EQ(Skarrow_GameUtils_FindInParents_VexelEngine_Transform__SkarrowTests_Marker(
                  ManagedTransform(m_Child), nullptr),
              MarkerOf(m_Child));
    // The predicate passes over the markers it refuses.
    EXPECT_EQ(
        Skarrow_GameUtils_FindInParents_VexelEngine_Transform_System_Func_2_M0_Boolean__SkarrowTests_Marker(
            ManagedTransform(m_Great), SkarrowTests_Marker_Acceptor(nullptr), nullptr),
        MarkerOf(m_Root));
}

TEST_F(GameComponentQueries, UpwardQueriesFindTheNearestMarkerAndMissingObjectsGiveNull)
{
    // The object's own marker is the nearest one: the search looks at the starting object before
    // it goes up.
    EXPECT_EQ(Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker(
                  Managed(m_Child), nullptr),
              MarkerOf(m_Child));
    // Grandchild has no marker, so the walk goes one level up and stops at Child without going on
    // to AcceptRoot.
    EXPECT_EQ(Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker(
                  Managed(m_Grandchild), nullptr),
              MarkerOf(m_Child));
    EXPECT_EQ(Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_Transform__SkarrowTests_Marker(
                  ManagedTransform(m_Grandchild), nullptr),
              MarkerOf(m_Child));
    // The ancestors only: the root's own marker does not count, and it has no ancestor.
    EXPECT_EQ(
        Skarrow_TransformUtil_GetComponentInAncestors__SkarrowTests_Marker(ManagedTransform(m_Root), nullptr),
        nullptr);
    // Great has a marker of its own, which is passed over; Grandchild has none, so the answer
    // comes from two levels up.
    EXPECT_EQ(Skarrow_TransformUtil_GetComponentInAncestors__SkarrowTests_Marker(ManagedTransform(m_Great),
                                                                                 nullptr),
              MarkerOf(m_Child));

    // The managed handle is taken while the object is alive, since m_Great cannot be asked for it
    // afterwards. The handle stays a non-null reference whose native object is gone, which is a
    // different case from the plain null tried below.
    VexelEngine_GameObject_t* destroyed = Managed(m_Great);
    DestroyObjectImmediate(m_Great);
    EXPECT_EQ(Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker(
                  destroyed, nullptr),
              nullptr);
    // These upward queries answer null for a null object, whereas GetComponentUpwards and
    // GetOrAddComponent raise an exception for it.
    EXPECT_EQ(Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker(
                  nullptr, nullptr),
              nullptr);
}

TEST_F(GameComponentQueries, GetOrAddComponentTwiceAddsOneComponent)
{
    // Grandchild starts without a marker, so this call has to add one. The call after it goes
    // through another class and has to find that same component.
    SkarrowTests_Marker_t* added =
        Skarrow_HierarchyUtil_GetOrAddComponent__SkarrowTests_Marker(Managed(m_Grandchild), nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Skarrow_PLIXTools_GetOrAddComponent__SkarrowTests_Marker(Managed(m_Grandchild), nullptr),
              added);
    // The Transform and one marker make 2; a second marker would make it 3.
    EXPECT_EQ(m_Grandchild->GetComponentCount(), 2u);
    EXPECT_EQ(
        RaisedBy([] { Skarrow_HierarchyUtil_GetOrAddComponent__SkarrowTests_Marker(nullptr, nullptr); }),
        "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// The search goes level by level: AcceptRoot is at depth 0, Child and Second at 1, Grandchild at 2
// and Great at 3. That is why Second comes before Great here, while a depth-first walk would put
// it after.
TEST_F(GameComponentQueries, ComponentsByDepthComeNearestFirstWithinTheirLimits)
{
    struct Case
    {
        bool includeSelf;
        // The deepest level still searched, counted from the starting object at 0.
        int32_t maxDepth;
        const char* names;
    };
    // Depth 0 with the object itself gives just the root, and depth 1 without it gives its direct
    // children. Depth 2 adds only Grandchild, which has no marker, so the names are those of depth
    // 1. The largest int32 value works as no limit and lets the search reach Great at depth 3.
    const Case cases[] = {
        {false, 1, "Child;Second;"},
        {true, 0, "AcceptRoot;"},
        {true, 2147483647, "AcceptRoot;Child;Second;Great;"},
        {false, 2, "Child;Second;"},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new list, because the search appends to what it is given and does not
        // empty it first.
        System_Collections_Generic_List_1_SkarrowTests_Marker_t* list = SkarrowTests_Marker_NewList(nullptr);
        Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
            Managed(m_Root), false, list, c.includeSelf, c.maxDepth, nullptr);
        EXPECT_EQ(Names(list), c.names) << c.includeSelf << " " << c.maxDepth;
    }
    // Items already in the list stay in front; a null list is left alone.
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* list = SkarrowTests_Marker_NewList(nullptr);
    // Great is put in by hand and the search is then held to depth 0, so exactly one name,
    // AcceptRoot, has to follow it.
    MarkerList::Add(list, MarkerOf(m_Great));
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Managed(m_Root), false, list, true, 0, nullptr);
    EXPECT_EQ(Names(list), "Great;AcceptRoot;");
    // No expectation follows: the call with a null list simply has to return without raising.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Managed(m_Root), false, nullptr, true, 0, nullptr);
    // Inactive objects count only when asked for.
    m_Child->SetActive(false);
    list = SkarrowTests_Marker_NewList(nullptr);
    // Only Child was switched off, yet Great drops out as well. An object under an inactive parent
    // counts as inactive, so the whole branch is lost and Second remains.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Managed(m_Root), false, list, true, 2147483647, nullptr);
    EXPECT_EQ(Names(list), "AcceptRoot;Second;");
    list = SkarrowTests_Marker_NewList(nullptr);
    // The same tree with inactive objects asked for gives the full list again, with Child and
    // Great in their usual places.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Managed(m_Root), true, list, true, 2147483647, nullptr);
    EXPECT_EQ(Names(list), "AcceptRoot;Child;Second;Great;");
}

// The forms that fill in the rest: no depth limit, includeSelf true, a component's game object.
TEST_F(GameComponentQueries, TheShorterByDepthFormsFillInTheirDefaults)
{
    // A transform is itself a component, so it can stand for the root in the forms that take a
    // component.
    auto* rootTransform = reinterpret_cast<VexelEngine_Component_t*>(ManagedTransform(m_Root));
    struct Case
    {
        const char* form;
        // The functions hold references to the test's locals and to the fixture, so they may be
        // called only while the test body is running, as the loop below does.
        std::function<void(System_Collections_Generic_List_1_SkarrowTests_Marker_t*)> fill;
        const char* names;
    };
    // The names show which defaults were filled in. AcceptRoot appears only if the object itself
    // is included, and Great, three levels down, only if the depth has no limit. The last row
    // gives both arguments and so stops at Child and Second.
    const Case cases[] = {
        {"root, self false",
         [&](auto* list)
         {
             Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean__SkarrowTests_Marker(
                 Managed(m_Root), false, list, false, nullptr);
         },
         "Child;Second;Great;"},
        {"root",
         [&](auto* list)
         {
             Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0__SkarrowTests_Marker(
                 Managed(m_Root), false, list, nullptr);
         },
         "AcceptRoot;Child;Second;Great;"},
        {"component",
         [&](auto* list)
         {
             Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0__SkarrowTests_Marker(
                 rootTransform, false, list, nullptr);
         },
         "AcceptRoot;Child;Second;Great;"},
        {"component, self false",
         [&](auto* list)
         {
             Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0_Boolean__SkarrowTests_Marker(
                 rootTransform, false, list, false, nullptr);
         },
         "Child;Second;Great;"},
        {"component, self false, depth 1",
         [&](auto* list)
         {
             Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
                 rootTransform, false, list, false, 1, nullptr);
         },
         "Child;Second;"},
    };
    for (const Case& c : cases)
    {
        System_Collections_Generic_List_1_SkarrowTests_Marker_t* list = SkarrowTests_Marker_NewList(nullptr);
        c.fill(list);
        EXPECT_EQ(Names(list), c.names) << c.form;
    }
}

TEST_F(GameComponentQueries, GetComponentUpwardsSearchesTheObjectFirstAndGameObjectUtilAddsOnce)
{
    // Child has its own marker and is answered with it; the next query starts from Grandchild,
    // which has none, and climbs to the same marker.
    EXPECT_EQ(Skarrow_HierarchyUtil_GetComponentUpwards__SkarrowTests_Marker(Managed(m_Child), nullptr),
              MarkerOf(m_Child));
    EXPECT_EQ(Skarrow_HierarchyUtil_GetComponentUpwards__SkarrowTests_Marker(Managed(m_Grandchild), nullptr),
              MarkerOf(m_Child));
    EXPECT_EQ(
        RaisedBy([] { Skarrow_HierarchyUtil_GetComponentUpwards__SkarrowTests_Marker(nullptr, nullptr); }),
        "System.NullReferenceException: Object reference not set to an instance of an object.");
    // The first call adds the marker and the second has to return that same one. The count of 2
    // further down is the Transform and this single marker.
    SkarrowTests_Marker_t* added =
        Skarrow_GameObjectUtil_GetOrAddComponent__SkarrowTests_Marker(Managed(m_Grandchild), nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Skarrow_GameObjectUtil_GetOrAddComponent__SkarrowTests_Marker(Managed(m_Grandchild), nullptr),
              added);
    EXPECT_EQ(m_Grandchild->GetComponentCount(), 2u);
}

TEST_F(GameComponentQueries, InvokeOnHierarchyWalksDepthFirstAndAnUnknownNameDoesNothing)
{
    // The method is looked up by its name at run time. A parent is called before its children, and
    // a child's whole branch before the next sibling, so Great comes before Second, the reverse of
    // the by-depth searches. Grandchild has nothing to call, but the walk still goes on below it.
    Skarrow_PLIXTools_InvokeOnHierarchy__SkarrowTests_Marker(Managed(m_Root),
                                                             qorv::codegen::NewString("Ping"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ping AcceptRoot;ping Child;ping Great;ping Second;");
    // Emptied so that the last expectation sees only what the unknown name causes.
    SkarrowTestRecord::Calls().clear();
    // RaisedBy gives the text of the exception, so an empty string means that the call returned
    // normally.
    EXPECT_EQ(RaisedBy(
                  [this]
                  {
                      Skarrow_PLIXTools_InvokeOnHierarchy__SkarrowTests_Marker(
                          Managed(m_Root), qorv::codegen::NewString("Pong"), nullptr);
                  }),
              "");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}
} // namespace

// The array forms of the collecting search: each fills in the same defaults as the list forms.
TEST_F(GameComponentQueries, TheArraySearchesGiveTheCollectedMarkersNearestFirst)
{
    // With Grandchild inactive, Great below it counts as inactive too. Its name therefore tells
    // the rows that ask for inactive objects from those that do not.
    m_Grandchild->SetActive(false);
    // Both handles are made before the table, as its functions refer to these locals and are run
    // later in the loop.
    VexelEngine_GameObject_t* root = Managed(m_Root);
    auto* component = reinterpret_cast<VexelEngine_Component_t*>(ManagedTransform(m_Root));
    struct Case
    {
        const char* form;
        std::function<QorvArray*()> search;
        const char* names;
    };
    // Rows without "inactive" lose Great. Rows with "self false" lose AcceptRoot, and a depth of 1
    // cuts the result to Child and Second. The last row has depth 0, which leaves nothing but the
    // root itself.
    const Case cases[] = {
        {"root",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject__SkarrowTests_Marker(
                 root, nullptr);
         },
         "AcceptRoot;Child;Second;"},
        {"root, inactive",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean__SkarrowTests_Marker(
                 root, true, nullptr);
         },
         "AcceptRoot;Child;Second;Great;"},
        {"root, inactive, self false",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean__SkarrowTests_Marker(
                 root, true, false, nullptr);
         },
         "Child;Second;Great;"},
        {"root, inactive, self false, depth 1",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
                 root, true, false, 1, nullptr);
         },
         "Child;Second;"},
        {"component",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component__SkarrowTests_Marker(
                 component, nullptr);
         },
         "AcceptRoot;Child;Second;"},
        {"component, inactive",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean__SkarrowTests_Marker(
                 component, true, nullptr);
         },
         "AcceptRoot;Child;Second;Great;"},
        // The track's form: inactive objects included, the root's own left out.
        {"component, inactive, self false",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean__SkarrowTests_Marker(
                 component, true, false, nullptr);
         },
         "Child;Second;Great;"},
        {"component, active only, self, depth 0",
         [&]
         {
             return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean_Int32__SkarrowTests_Marker(
                 component, false, true, 0, nullptr);
         },
         "AcceptRoot;"},
    };
    for (const Case& c : cases)
    {
        QorvArray* found = c.search();
        // An assertion that ends the test, because the lines below read the array's class and
        // length through this pointer.
        ASSERT_NE(found, nullptr) << c.form;
        // The array is one of Marker, as a caller's T[] expects.
        EXPECT_EQ(found->object.klass, qorv::vm::Class::GetArrayClass(TestClass("Marker"), 1)) << c.form;
        // The elements are copied into a list in array order, so that Names can be used for arrays
        // as well.
        System_Collections_Generic_List_1_SkarrowTests_Marker_t* list = SkarrowTests_Marker_NewList(nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(found); ++i)
            MarkerList::Add(list, qorv::codegen::ArrayElement<SkarrowTests_Marker_t*>(found, i));
        EXPECT_EQ(Names(list), c.names) << c.form;
    }
    const std::string nullReference =
        "System.NullReferenceException: Object reference not set to an instance of an object.";
    // The array searches refuse a null object with an exception; the empty array is not used to
    // hide a missing argument.
    EXPECT_EQ(RaisedBy(
                  [] {
                      Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject__SkarrowTests_Marker(
                          nullptr, nullptr);
                  }),
              nullReference);
    EXPECT_EQ(RaisedBy(
                  [] {
                      Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component__SkarrowTests_Marker(
                          nullptr, nullptr);
                  }),
              nullReference);
}

TEST_F(GameComponentQueries, ConvertAllPassesEachElementThroughTheConverterInOrder)
{
    // Grandchild is active in this test, so the default search reaches Great and the converter
    // gets four markers.
    QorvArray* markers =
        Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject__SkarrowTests_Marker(Managed(m_Root),
                                                                                              nullptr);
    // The converter turns a marker into the name of its object, so the joined result shows both
    // that each element was converted and that the order was kept.
    QorvArray* names = Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String(
        markers, SkarrowTests_Marker_Namer(nullptr), nullptr);
    ASSERT_NE(names, nullptr);
    std::string joined;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(names); ++i)
    {
        QorvString* name = qorv::codegen::ArrayElement<QorvString*>(names, i);
        // An array of strings, as a caller's TOut[] expects.
        EXPECT_EQ(names->object.klass->elementClass, name->object.klass);
        // Managed strings hold UTF-16, so each is converted before it is joined and compared with
        // a narrow literal.
        joined += qorv::utils::StringUtils::Utf16ToUtf8(name->chars, name->length) + ";";
    }
    EXPECT_EQ(joined, "AcceptRoot;Child;Second;Great;");
    // An empty array gives a new empty array; a missing array or converter is refused by name.
    QorvArray* empty = qorv::codegen::NewArray(TestClass("Marker"), 0);
    QorvArray* none = Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String(
        empty, SkarrowTests_Marker_Namer(nullptr), nullptr);
    ASSERT_NE(none, nullptr);
    // A separate array is required even when there is nothing to convert, so a caller does not end
    // up sharing its input with the result.
    EXPECT_NE(none, empty);
    EXPECT_EQ(qorv::codegen::ArrayLength(none), 0);
    // Only the type of the exception is searched for in the text, so the rest of the message can
    // change without breaking the test.
    EXPECT_NE(RaisedBy(
                  []
                  {
                      Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String(
                          nullptr, SkarrowTests_Marker_Namer(nullptr), nullptr);
                  })
                  .find("System.ArgumentNullException"),
              std::string::npos);
    // The array is empty, so the converter would not be called at all; the exception shows that it
    // is checked before the elements are gone through.
    EXPECT_NE(
        RaisedBy([&] { Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String(empty, nullptr, nullptr); })
            .find("System.ArgumentNullException"),
        std::string::npos);
}
