// VexelEngine.Component, GameObject and Behaviour: creation, component queries, tags and layers,
// messages and destruction, and the component that has lost its game object.
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "EngineTests/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/CilMethod.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"

namespace
{
using qorv::test::Utf8;

// NewGameObject and AddComponent go through the managed methods under test, while Native, Script
// and Attach reach the engine objects behind the wrappers. A test can so act from the script side
// and check the engine side, or the other way round.
class ComponentApi : public EngineScriptsTest
{
protected:
    // Allocation and construction are two steps. New yields a bare managed object, and the
    // constructor, called like any other method, creates the engine object and binds it, so Native
    // may be used on the result only after that call.
    QorvObject* NewGameObject(const char* name)
    {
        QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), gameObject,
                   qorv::codegen::NewString(name));
        return gameObject;
    }
    // The cast is unchecked and the pointer is dereferenced, so the wrapper must be that of a
    // living game object. After DestroyImmediate it may no longer be used here.
    static GameObject& Native(QorvObject* gameObject)
    {
        return *static_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(gameObject));
    }
    // Parenting is done on the engine transforms directly. Both objects must have been
    // constructed, since each one's transform comes with its construction.
    static void Attach(QorvObject* child, QorvObject* parent)
    {
        SetParent(*Native(child).GetTransform(), Native(parent).GetTransform(), kSetParentKeepWorld);
    }
    // Returns the new component's wrapper, or null when the engine refuses the class. Several
    // tests rely on that null, so the helper does not check it.
    QorvObject* AddComponent(QorvObject* gameObject, QorvClass* klass)
    {
        return Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                                 gameObject, TypeOf(klass));
    }
    // The component must be a script: a wrapper of a Transform would be cast to the wrong type
    // without notice.
    static CilBehaviour& Script(QorvObject* component)
    {
        return *static_cast<CilBehaviour*>(ScriptingWrapper::GetCachedPointer(component));
    }
    // A transform that belongs to no game object.
    QorvObject* DetachedComponent()
    {
        // Produced straight from its class ID, the transform is not linked to any game object,
        // which a script could not bring about through AddComponent.
        Object* transform = Object::Produce(Object::ClassIDToRTTI(ClassID::Transform), 0, kMemBaseObject,
                                            kCreateObjectDefault);
        return Wrap(transform);
    }
};

TEST_F(ComponentApi, ANewGameObjectIsNamedNewGameObjectAndHasItsTransformAlone)
{
    QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
    Call<void>(Member("VexelEngine.GameObject", ".ctor", {}), gameObject);
    ASSERT_NE(ScriptingWrapper::GetCachedPointer(gameObject), nullptr);
    EXPECT_EQ(Native(gameObject).GetCachedScriptingObject(), gameObject)
        << "the constructed object is the wrapper";
    EXPECT_EQ(Utf8(Call<QorvString*>(Member("VexelEngine.Object", "get_name", {}), gameObject)),
              "New Game Object");
    // Component is the base of all components, so asking for it lists everything on the object.
    // One entry, equal to get_transform, shows that there is the transform and nothing else.
    QorvArray* components =
        Call<QorvArray*>(Member("VexelEngine.GameObject", "GetComponents", {"System.Type"}), gameObject,
                         TypeOf(EngineClass("Component")));
    ASSERT_EQ(qorv::codegen::ArrayLength(components), 1);
    QorvObject* transform =
        Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), gameObject);
    // The comparison is by pointer: both ways of asking must hand out the same wrapper, not two
    // wrappers of one transform.
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvObject*>(components, 0), transform);
    EXPECT_EQ(transform->klass, EngineClass("Transform"));
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Component", "get_gameObject", {}), transform),
              gameObject);
}

TEST_F(ComponentApi, AMissingComponentIsNullAndAnEmptyArray)
{
    QorvObject* gameObject = NewGameObject("Plain");
    QorvObject* transform =
        Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), gameObject);
    // The generic instances are called as plain functions with typed pointers. The wrapper is the
    // same object under either type, so a cast is all that is needed.
    auto* self = reinterpret_cast<VexelEngine_GameObject_t*>(gameObject);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(
                  VexelEngine_GameObject_GetComponent__VexelEngine_Transform(self, nullptr)),
              transform);
    // The query starts from the transform but looks at its whole game object. "Plain" has no
    // component derived from Behaviour, so the single form answers null.
    EXPECT_EQ(VexelEngine_Component_GetComponent__VexelEngine_Behaviour(
                  reinterpret_cast<VexelEngine_Component_t*>(transform), nullptr),
              nullptr);
    QorvArray* none = VexelEngine_GameObject_GetComponents__VexelEngine_Behaviour(self, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(none), 0);
    // Even an empty answer has the element type asked for: Behaviour[], not Component[] or
    // Object[].
    EXPECT_EQ(none->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("Behaviour"), 1));
    // A second transform is refused by the object model; the generic form answers null.
    LogCapture log;
    EXPECT_EQ(VexelEngine_GameObject_AddComponent__VexelEngine_Transform(self, nullptr), nullptr);
}

TEST_F(ComponentApi, GetComponentInParentSkipsInactiveObjectsWhileGetComponentFindsThem)
{
    QorvObject* parent = NewGameObject("Parent");
    QorvObject* child = NewGameObject("Child");
    Attach(child, parent);
    QorvObject* enemy = AddComponent(parent, TestClass("Enemy"));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->klass, TestClass("Enemy"));
    const QorvMethod* inParent = Member("VexelEngine.GameObject", "GetComponentInParent", {"System.Type"});
    // The child has no Enemy of its own, so a hit proves that the search climbed to the parent.
    EXPECT_EQ(Call<QorvObject*>(inParent, child, TypeOf(TestClass("Enemy"))), enemy);

    Call<void>(Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"}), parent, false);
    // The Enemy is still on the parent; only the active state has changed since the hit above.
    // GetComponent on the parent then finds it, because it does not look at that state.
    EXPECT_EQ(Call<QorvObject*>(inParent, child, TypeOf(TestClass("Enemy"))), nullptr);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.GameObject", "GetComponent", {"System.Type"}), parent,
                                TypeOf(TestClass("Enemy"))),
              enemy);
}

TEST_F(ComponentApi, ALayerOutsideZeroToThirtyOneIsLoggedAndKeepsTheLayer)
{
    QorvObject* gameObject = NewGameObject("Layered");
    const QorvMethod* setLayer = Member("VexelEngine.GameObject", "set_layer", {"System.Int32"});
    const QorvMethod* getLayer = Member("VexelEngine.GameObject", "get_layer", {});
    // The layer is first set to 5, so a refused value that reset the layer to 0 would be noticed.
    Call<void>(setLayer, gameObject, 5);
    // 32 and -1 are the values just outside either end of the range. The log capture is made anew
    // for each, so the message for 32 cannot stand in for the one for -1.
    for (int32_t layer : {32, -1})
    {
        LogCapture log;
        Call<void>(setLayer, gameObject, layer);
        EXPECT_TRUE(log.Contains(EngineBindings::kLayerRangeError)) << layer;
        EXPECT_EQ(Call<int32_t>(getLayer, gameObject), 5) << layer;
    }
}

TEST_F(ComponentApi, TagsFromScriptsAreCheckedByName)
{
    QorvObject* player = NewGameObject("Player");
    const QorvMethod* compare = Member("VexelEngine.GameObject", "CompareTag", {"System.String"});
    const QorvMethod* setTag = Member("VexelEngine.GameObject", "set_tag", {"System.String"});
    const QorvMethod* getTag = Member("VexelEngine.GameObject", "get_tag", {});
    Call<void>(setTag, player, qorv::codegen::NewString("Player"));
    EXPECT_EQ(Native(player).GetTag(), TagManager::kPlayer);
    EXPECT_EQ(Utf8(Call<QorvString*>(getTag, player)), "Player");
    EXPECT_TRUE(Call<bool>(compare, player, qorv::codegen::NewString("Player")));
    // Finish is a defined tag that the object does not have, so the answer is plain false. Boss in
    // the next check is not defined at all, and that raises: a mistyped tag is not mistaken for
    // one that merely differs.
    EXPECT_FALSE(Call<bool>(compare, player, qorv::codegen::NewString("Finish")));
    EXPECT_EQ(RaisedBy([&] { Call<bool>(compare, player, qorv::codegen::NewString("Boss")); }),
              "VexelEngine.VexelException: Tag: Boss is not defined.");
    EXPECT_EQ(RaisedBy([&] { Call<bool>(compare, player, static_cast<QorvString*>(nullptr)); }),
              "System.NullReferenceException: Tag: tag name is null.");
    {
        LogCapture log;
        // The setter reports the same two mistakes differently from CompareTag: it logs them and
        // returns. Both calls must come back without raising, and the tag must still be Player
        // afterwards.
        Call<void>(setTag, player, qorv::codegen::NewString("Boss"));
        Call<void>(setTag, player, static_cast<QorvString*>(nullptr));
        EXPECT_TRUE(log.Contains("Tag: Boss is not defined."));
        EXPECT_TRUE(log.Contains(EngineBindings::kNullTagError));
    }
    EXPECT_EQ(Native(player).GetTag(), TagManager::kPlayer) << "refused tags change nothing";
    // A tag id without a text.
    Native(player).SetTag(4);
    EXPECT_EQ(RaisedBy([&] { Call<QorvString*>(getTag, player); }),
              "VexelEngine.VexelException: GameObject has undefined tag!");
}

TEST_F(ComponentApi, AComponentWithoutAGameObjectRaisesNullReferenceInsteadOfPassingNullOn)
{
    QorvObject* detached = DetachedComponent();
    QorvString* name = qorv::codegen::NewString("Untagged");
    // Nothing follows the colon: the exceptions of these engine calls have an empty message. The
    // managed null check further down has the runtime's usual text, so the expected string also
    // tells which of the two checks raised.
    const std::string nullReference = "System.NullReferenceException: ";
    EXPECT_EQ(RaisedBy(
                  [&] {
                      Call<bool>(Member("VexelEngine.Component", "CompareTag", {"System.String"}), detached,
                                 name);
                  }),
              nullReference);
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<QorvObject*>(Member("VexelEngine.Component", "GetComponent", {"System.String"}),
                                        detached, qorv::codegen::NewString("Transform"));
                  }),
              nullReference);
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<void>(Member("VexelEngine.Component", "GetComponentsForListInternal",
                                        {"System.Type", "System.Object"}),
                                 detached, TypeOf(EngineClass("Component")),
                                 static_cast<QorvObject*>(nullptr));
                  }),
              nullReference);
    // The three ways of sending share one signature and must fail alike. The message name is added
    // to the output to show which one differed.
    for (const char* message : {"SendMessage", "SendMessageUpwards", "BroadcastMessage"})
        EXPECT_EQ(RaisedBy(
                      [&]
                      {
                          Call<void>(
                              Member("VexelEngine.Component", message,
                                     {"System.String", "System.Object", "VexelEngine.SendMessageOptions"}),
                              detached, qorv::codegen::NewString("Hit"), static_cast<QorvObject*>(nullptr),
                              0);
                      }),
                  nullReference)
            << message;
    // The managed check of the tag property.
    EXPECT_EQ(RaisedBy([&] { Call<QorvString*>(Member("VexelEngine.Component", "get_tag", {}), detached); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    // The fast look-up clears the caller's result before it raises.
    struct
    {
        QorvObject* result;
        intptr_t oneFurther;
    } slot = {detached, 0};
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Component_GetComponentFastPath(
                          detached, TypeOf(EngineClass("Transform")),
                          reinterpret_cast<intptr_t>(&slot.oneFurther));
                  }),
              nullReference);
    EXPECT_EQ(slot.result, nullptr);
    // get_transform does not fit the pattern above: it raises a VexelException with a text of its
    // own instead of a NullReferenceException.
    EXPECT_EQ(
        RaisedBy([&] { Call<QorvObject*>(Member("VexelEngine.Component", "get_transform", {}), detached); }),
        "VexelEngine.VexelException: The component is not attached to any game object!");
}

TEST_F(ComponentApi, DestroyWithoutDelayDisablesTheScriptsOfTheObjectAndItsDirectChildrenInTheCall)
{
    QorvObject* root = NewGameObject("Root");
    QorvObject* child = NewGameObject("Child");
    QorvObject* grandchild = NewGameObject("Grandchild");
    Attach(child, root);
    Attach(grandchild, child);
    // One script on each of three levels: index 0 on the root, 1 on its child, 2 on the
    // grandchild. The loop makes sure that all of them start enabled, as otherwise the disabled
    // state checked later would prove nothing.
    QorvObject* scripts[] = {AddComponent(root, TestClass("Enemy")), AddComponent(child, TestClass("Enemy")),
                             AddComponent(grandchild, TestClass("Enemy"))};
    for (QorvObject* script : scripts)
    {
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(Script(script).GetEnabled());
    }
    // Destroy only queues the destruction, but scripts must stop within the call. The engine
    // objects are thus still there afterwards, and the checks below may read them through Script.
    Call<void>(Member("VexelEngine.Object", "Destroy", {"VexelEngine.Object"}), root);
    EXPECT_FALSE(Script(scripts[0]).GetEnabled());
    EXPECT_FALSE(Script(scripts[1]).GetEnabled());
    EXPECT_TRUE(Script(scripts[2]).GetEnabled()) << "only direct children";
    EXPECT_NE(ScriptingWrapper::GetCachedPointer(root), nullptr) << "the destruction itself is queued";
    // The managed property must agree with the engine's flag that was read directly above. The
    // setter is then tried on the grandchild's script, the one that Destroy left enabled.
    EXPECT_FALSE(Call<bool>(Member("VexelEngine.Behaviour", "get_enabled", {}), scripts[0]));
    Call<void>(Member("VexelEngine.Behaviour", "set_enabled", {"System.Boolean"}), scripts[2], false);
    EXPECT_FALSE(Script(scripts[2]).GetEnabled());
}

TEST_F(ComponentApi, AddComponentRefusesTheScriptBaseClassAndClassesThatAreNoComponents)
{
    QorvObject* gameObject = NewGameObject("Host");
    LogCapture log;
    EXPECT_EQ(AddComponent(gameObject, EngineClass("CilBehaviour")), nullptr);
    EXPECT_TRUE(log.Contains(EngineBindings::kAddScriptBaseError));
    // String is a class of the core library and no component at all. The message names it without
    // its namespace.
    EXPECT_EQ(AddComponent(gameObject, qorv_defaults.stringClass), nullptr);
    EXPECT_TRUE(log.Contains("AddComponent asking for \"String\" which is not a Vexel engine type."));
    // The one component left is the transform, so neither refusal has left a half-added component
    // behind.
    EXPECT_EQ(Native(gameObject).GetComponentCount(), 1u);
}

// A script class's required components are added first, each once; a second script of a class
// marked one-per-object (or derived from one) is refused and adds nothing.
TEST_F(ComponentApi, AddComponentOfAScriptAppliesItsRequiredComponentsAndTheOnePerObjectRule)
{
    QorvObject* needs = NewGameObject("Needs");
    ASSERT_NE(AddComponent(needs, TestClass("BaseNeeds")), nullptr);
    // The transform comes first, then the required Enemy at index 1, then BaseNeeds itself at
    // index 2: 3 in all. The second BaseNeeds finds an Enemy present and adds only itself, which
    // makes 4 and not 5.
    ASSERT_EQ(Native(needs).GetComponentCount(), 3u);
    EXPECT_EQ(Native(needs).GetComponentAtIndex(1).GetCachedScriptingObject()->klass, TestClass("Enemy"));
    EXPECT_EQ(Native(needs).GetComponentAtIndex(2).GetCachedScriptingObject()->klass, TestClass("BaseNeeds"));
    ASSERT_NE(AddComponent(needs, TestClass("BaseNeeds")), nullptr) << "the required Enemy is there already";
    EXPECT_EQ(Native(needs).GetComponentCount(), 4u);

    struct Case
    {
        const char* first;
        const char* second;
    };
    // The pairs cover the same class twice and two different classes in both directions:
    // UniqueLeaf after UniqueMid, and UniqueBase after UniqueLeaf. It does not matter which class
    // of such a pair comes first; the second is refused.
    for (const Case c : {Case{"UniqueBase", "UniqueBase"}, Case{"UniqueMid", "UniqueLeaf"},
                         Case{"UniqueLeaf", "UniqueBase"}})
    {
        QorvObject* host = NewGameObject("Host");
        ASSERT_NE(AddComponent(host, TestClass(c.first)), nullptr) << c.first;
        // Capturing starts after the first script has been added, so the message found must come
        // from the second attempt. The count of 2 is the transform and the first script.
        LogCapture log;
        EXPECT_EQ(AddComponent(host, TestClass(c.second)), nullptr) << c.first << " then " << c.second;
        EXPECT_TRUE(log.Contains("because such a component is already added to the game object!"))
            << c.second;
        EXPECT_EQ(Native(host).GetComponentCount(), 2u);
    }
    QorvObject* other = NewGameObject("Other");
    ASSERT_NE(AddComponent(other, TestClass("UniqueBase")), nullptr);
    EXPECT_NE(AddComponent(other, TestClass("Enemy")), nullptr) << "other classes are not limited";
}
} // namespace

namespace
{
TEST_F(ComponentApi, NamesFlagsLookupsByNameAndTheConstructorWithComponentTypes)
{
    QorvObject* enemy = qorv::codegen::New(EngineClass("GameObject"));
    // The managed array of types has one entry, so the new object should have 2 components: the
    // transform every game object gets and the Enemy asked for.
    QorvArray* types = qorv::codegen::NewArray(qorv_defaults.typeClass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(types, 0) = TypeOf(TestClass("Enemy"));
    Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String", "System.Type[]"}), enemy,
               qorv::codegen::NewString("Enemy"), types);
    ASSERT_EQ(Native(enemy).GetComponentCount(), 2u);
    EXPECT_EQ(Native(enemy).GetComponentAtIndex(1).GetCachedScriptingObject()->klass, TestClass("Enemy"));

    // The leading slash makes this a path from the top of the hierarchy. "/Boss" finds nothing
    // yet, since the object takes that name only further down.
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.GameObject", "Find", {"System.String"}),
                                qorv::codegen::NewString("/Enemy")),
              enemy);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.GameObject", "Find", {"System.String"}),
                                qorv::codegen::NewString("/Boss")),
              nullptr);
    QorvObject* transform = Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), enemy);
    // The class is given as a string with its namespace. The call is made on the transform, yet it
    // finds the Enemy, as the search covers the game object the transform belongs to.
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Component", "GetComponent", {"System.String"}), transform,
                                qorv::codegen::NewString("EngineTests.Enemy")),
              Native(enemy).GetComponentAtIndex(1).GetCachedScriptingObject());

    Call<void>(Member("VexelEngine.Object", "set_name", {"System.String"}), enemy,
               qorv::codegen::NewString("Boss"));
    EXPECT_STREQ(Native(enemy).GetName(), "Boss");
    // The value is set from the script side and read back from both sides, so a conversion that
    // dropped bits on the way in or out would show.
    Call<void>(Member("VexelEngine.Object", "set_hideFlags", {"VexelEngine.HideFlags"}), enemy, 127);
    EXPECT_EQ(Native(enemy).GetHideFlags(), 127u);
    EXPECT_EQ(Call<int32_t>(Member("VexelEngine.Object", "get_hideFlags", {}), enemy), 127);
    Call<void>(Member("VexelEngine.Object", "set_hideFlags", {"VexelEngine.HideFlags"}), enemy, 0);

    // The ID is taken while the object is alive, because Native cannot be used once it is
    // destroyed. DestroyImmediate works within the call, unlike Destroy, so the same question
    // answers false right after it. ID 0 belongs to no object.
    const int32_t id = Native(enemy).GetInstanceID();
    const QorvMethod* exists =
        Member("VexelEngine.Object", "DoesObjectWithInstanceIDExist", {"System.Int32"});
    EXPECT_TRUE(Call<bool>(exists, id));
    EXPECT_FALSE(Call<bool>(exists, 0));
    Call<void>(Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"}), enemy);
    EXPECT_FALSE(Call<bool>(exists, id));
    // A null array of component types is refused after the game object is made.
    QorvObject* refused = qorv::codegen::New(EngineClass("GameObject"));
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<void>(
                          Member("VexelEngine.GameObject", ".ctor", {"System.String", "System.Type[]"}),
                          refused, qorv::codegen::NewString("Refused"), static_cast<QorvArray*>(nullptr));
                  }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ComponentApi, ASearchFillsNoListButTheCoreLibrarysGenericList)
{
    QorvObject* gameObject = NewGameObject("Host");
    QorvObject* transform =
        Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), gameObject);
    // A string is a valid managed object, so neither null check nor receiver check can catch it;
    // only a check of the list's class does.
    QorvObject* notAList = reinterpret_cast<QorvObject*>(qorv::codegen::NewString("not a list"));
    const std::string refused =
        "System.ArgumentException: The result list must be a System.Collections.Generic.List.";
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<void>(Member("VexelEngine.Component", "GetComponentsForListInternal",
                                        {"System.Type", "System.Object"}),
                                 transform, TypeOf(EngineClass("Component")), notAList);
                  }),
              refused);
    // The second way to the same search takes its list as the last argument and must refuse it
    // with the same text.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<QorvObject*>(Member("VexelEngine.GameObject", "GetComponentsInternal",
                                               {"System.Type", "System.Boolean", "System.Boolean",
                                                "System.Boolean", "System.Boolean", "System.Object"}),
                                        gameObject, TypeOf(EngineClass("Component")), true, true, true, false,
                                        notAList);
                  }),
              refused);
    // The class has to be checked before anything is written. Were the string handled as a list,
    // its fields and characters would be overwritten, and the text would no longer read the same.
    EXPECT_EQ(qorv::test::Utf8(reinterpret_cast<QorvString*>(notAList)), "not a list");
}

TEST_F(ComponentApi, GenericQueriesOfAComponentGoThroughItsGameObjectAndAnswerArraysOfT)
{
    QorvObject* root = NewGameObject("Root");
    QorvObject* child = NewGameObject("Child");
    Attach(child, root);
    QorvObject* rootEnemy = AddComponent(root, TestClass("Enemy"));
    QorvObject* childEnemy = AddComponent(child, TestClass("Enemy"));
    // The child keeps its Enemy but is inactive, so the same query gives different answers
    // depending on whether inactive objects are included.
    Call<void>(Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"}), child, false);
    auto* rootTransform = reinterpret_cast<VexelEngine_Component_t*>(
        Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), root));

    // Without the flag, inactive objects are left out: the result is the root's Enemy alone. The
    // array's class is Enemy[], made for the type argument.
    QorvArray* active =
        VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy(rootTransform, nullptr);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->object.klass, qorv::vm::Class::GetArrayClass(TestClass("Enemy"), 1));
    ASSERT_EQ(qorv::codegen::ArrayLength(active), 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvObject*>(active, 0), rootEnemy);
    // With true the inactive child counts as well. The object the search starts from comes first
    // and its child after it, so childEnemy is at index 1.
    QorvArray* all = VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy(rootTransform,
                                                                                              true, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(all), 2);
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvObject*>(all, 1), childEnemy);

    // The inactive child is passed over on the way to the root.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_GameObject_GetComponentInParent__EngineTests_Enemy(
                  reinterpret_cast<VexelEngine_GameObject_t*>(child), nullptr)),
              rootEnemy);
    // The generic form passes through the component's game object in managed code, so its absence
    // raises with the runtime's usual text and not with an empty message.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy(
                          reinterpret_cast<VexelEngine_Component_t*>(DetachedComponent()), nullptr);
                  }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// A new List<element> of the core library.
QorvObject* NewListOf(QorvClass* element)
{
    QorvClass* definition =
        Scripting::FindClassOptional("mscorlib.dll", "System.Collections.Generic", "List`1");
    const QorvType* arguments[] = {qorv::vm::Class::GetType(element)};
    QorvClass* closed = qorv::vm::Class::GetInflatedGenericInstanceClass(definition, arguments, 1);
    return reinterpret_cast<QorvObject*>(
        qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Component_t, QorvObject*>::New(
            closed));
}

// Copies the entries in list order, so a test can compare contents and order in one step. The list
// is read by way of the Component form whatever its element type, which holds for reference
// elements.
std::vector<QorvObject*> Items(QorvObject* list)
{
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Component_t, QorvObject*>;
    auto* typed = reinterpret_cast<System_Collections_Generic_List_1_VexelEngine_Component_t*>(list);
    std::vector<QorvObject*> items;
    for (int32_t i = 0; i < Ops::Count(typed); ++i)
        items.push_back(Ops::Get(typed, i));
    return items;
}

// The list forms replace what the caller's list held with the components found.
TEST_F(ComponentApi, TheListFormsFillTheCallersListInPlaceOfWhatItHeld)
{
    QorvObject* root = NewGameObject("Root");
    QorvObject* child = NewGameObject("Child");
    Attach(child, root);
    QorvObject* rootEnemy = AddComponent(root, TestClass("Enemy"));
    QorvObject* childEnemy = AddComponent(child, TestClass("Enemy"));
    Call<void>(Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"}), child, false);
    QorvObject* rootTransform =
        Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), root);

    QorvObject* components = NewListOf(EngineClass("Component"));
    auto* componentList =
        reinterpret_cast<System_Collections_Generic_List_1_VexelEngine_Component_t*>(components);
    // An entry that belongs to another object is put in first. If the query appended instead of
    // replacing, childEnemy would still be at the front of the first comparison.
    qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Component_t, QorvObject*>::Add(
        componentList, childEnemy);
    VexelEngine_GameObject_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component(
        reinterpret_cast<VexelEngine_GameObject_t*>(root),
        reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("Component"))), componentList, nullptr);
    EXPECT_EQ(Items(components), (std::vector<QorvObject*>{rootTransform, rootEnemy}));
    // The same list is used again with a narrower type. It goes from two entries to one, so the
    // leftover second entry must be removed as well as the first one rewritten.
    VexelEngine_Component_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component(
        reinterpret_cast<VexelEngine_Component_t*>(rootTransform),
        reinterpret_cast<System_Type_t*>(TypeOf(TestClass("Enemy"))), componentList, nullptr);
    EXPECT_EQ(Items(components), (std::vector<QorvObject*>{rootEnemy}));

    QorvObject* behaviours = NewListOf(EngineClass("Behaviour"));
    // Here the type searched for comes from the list's element type. The child is inactive and its
    // Enemy is found all the same: asking an object for its own components does not depend on its
    // active state.
    VexelEngine_GameObject_GetComponents_System_Collections_Generic_List_1_M0__VexelEngine_Behaviour(
        reinterpret_cast<VexelEngine_GameObject_t*>(child),
        reinterpret_cast<System_Collections_Generic_List_1_VexelEngine_Behaviour_t*>(behaviours), nullptr);
    EXPECT_EQ(Items(behaviours), (std::vector<QorvObject*>{childEnemy}));

    QorvObject* enemies = NewListOf(TestClass("Enemy"));
    auto* enemyList = reinterpret_cast<System_Collections_Generic_List_1_EngineTests_Enemy_t*>(enemies);
    // Like the array forms, the list form leaves out the inactive child unless told otherwise: one
    // Enemy here, and two with `true` in the next call on the same list.
    VexelEngine_Component_GetComponentsInChildren_System_Collections_Generic_List_1_M0__EngineTests_Enemy(
        reinterpret_cast<VexelEngine_Component_t*>(rootTransform), enemyList, nullptr);
    EXPECT_EQ(Items(enemies), (std::vector<QorvObject*>{rootEnemy}));
    VexelEngine_Component_GetComponentsInChildren_Boolean_System_Collections_Generic_List_1_M0__EngineTests_Enemy(
        reinterpret_cast<VexelEngine_Component_t*>(rootTransform), true, enemyList, nullptr);
    EXPECT_EQ(Items(enemies), (std::vector<QorvObject*>{rootEnemy, childEnemy}));
}
} // namespace

namespace
{
// Reflection makes the instances of a generic method that the program has code for: the instance
// answered is the method the program calls, and one without code is refused with its name.
TEST_F(ComponentApi, ReflectionInstantiatesAGenericMethodWhereTheProgramHasItsCode)
{
    // The overloads of GetComponent share a name, so they are sorted by their properties. If more
    // than one non-generic overload has a single parameter, the last one met is kept; that is
    // enough, since the test only needs some method that is not generic.
    QorvClass* gameObjectClass = EngineClass("GameObject");
    const QorvMethod* definition = nullptr;
    const QorvMethod* byType = nullptr;
    void* cursor = nullptr;
    while (const QorvMethod* candidate = qorv::vm::Class::GetMethods(gameObjectClass, &cursor))
    {
        if (std::string(candidate->name) != "GetComponent")
            continue;
        if (candidate->isGeneric)
            definition = candidate;
        else if (candidate->parameterCount == 1)
            byType = candidate;
    }
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(byType, nullptr);
    auto* definitionObject = reinterpret_cast<System_Reflection_CilMethod_t*>(
        qorv::vm::Reflection::GetMethodObject(definition, nullptr));
    // Builds the managed Type[] that MakeGenericMethod expects, with one reflection object per
    // class in the order given. That order is the order of the type arguments.
    auto typeArray = [](std::initializer_list<QorvClass*> classes)
    {
        QorvArray* types =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.typeClass, int32_t(classes.size()));
        size_t i = 0;
        for (QorvClass* klass : classes)
            qorv::vm::Array::Element<QorvObject*>(types, i++) = TypeOf(klass);
        return types;
    };

    auto* made = reinterpret_cast<QorvReflectionMethod*>(System_Reflection_CilMethod_MakeGenericMethod_impl(
        definitionObject, typeArray({EngineClass("Transform")}), nullptr));
    ASSERT_NE(made, nullptr);
    // The instance still counts as a generic method but is no longer a definition, which is what
    // separates it from `definition`.
    EXPECT_TRUE(made->method->isInflated);
    auto* madeObject = reinterpret_cast<System_Reflection_CilMethod_t*>(made);
    EXPECT_TRUE(System_Reflection_CilMethod_get_IsGenericMethod(madeObject, nullptr));
    EXPECT_FALSE(System_Reflection_CilMethod_get_IsGenericMethodDefinition(madeObject, nullptr));
    // Invoked through reflection it is GetComponent<Transform>.
    QorvObject* gameObject = NewGameObject("Reflected");
    // InternalInvoke hands an exception back through this pointer, so it has to be looked at
    // separately. The argument array is null because GetComponent<Transform> has no parameters.
    QorvObject* thrown = nullptr;
    EXPECT_EQ(System_Reflection_CilMethod_InternalInvoke(
                  madeObject, gameObject, nullptr, reinterpret_cast<System_Exception_t**>(&thrown), nullptr),
              Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), gameObject));
    EXPECT_EQ(thrown, nullptr);

    // `raised` is the start of the expected text, not necessarily all of it, so a row may give the
    // exception's class and leave its message open.
    struct Case
    {
        std::function<void()> call;
        std::string raised;
    };
    auto* byTypeObject = reinterpret_cast<System_Reflection_CilMethod_t*>(
        qorv::vm::Reflection::GetMethodObject(byType, nullptr));
    // The rows are a type argument for which there is no instance, one type argument too many, a
    // method that is not generic, and a null array. The first two end in the same exception, whose
    // text lists the arguments that were asked for.
    const Case cases[] = {
        {[&]
         {
             System_Reflection_CilMethod_MakeGenericMethod_impl(
                 definitionObject, typeArray({qorv_defaults.int32Class}), nullptr);
         },
         "System.NotSupportedException: Failed to construct generic method "
         "'VexelEngine.GameObject::GetComponent' "
         "with generic arguments [System.Int32] at runtime."},
        {[&]
         {
             System_Reflection_CilMethod_MakeGenericMethod_impl(
                 definitionObject, typeArray({EngineClass("Transform"), EngineClass("Transform")}), nullptr);
         },
         "System.NotSupportedException: Failed to construct generic method "
         "'VexelEngine.GameObject::GetComponent' "
         "with generic arguments [VexelEngine.Transform, VexelEngine.Transform] at runtime."},
        {[&]
         {
             System_Reflection_CilMethod_MakeGenericMethod_impl(
                 byTypeObject, typeArray({EngineClass("Transform")}), nullptr);
         },
         "System.InvalidOperationException: "},
        {[&] { System_Reflection_CilMethod_MakeGenericMethod_impl(definitionObject, nullptr, nullptr); },
         "System.ArgumentNullException: "},
    };
    for (const Case& c : cases)
    {
        const std::string raised = RaisedBy(c.call);
        // Only as many characters as the expectation has are compared.
        // "System.ArgumentNullException: " is 30 characters long, so any message after it is
        // accepted, and the full text is printed if the start differs.
        EXPECT_EQ(raised.substr(0, c.raised.size()), c.raised) << raised;
    }
}
} // namespace
