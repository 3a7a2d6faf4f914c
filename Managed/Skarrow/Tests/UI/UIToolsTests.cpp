// The UI toolkit's object, layer, activation and destruction tools in the running engine
// (Skarrow.PLIXTools, Managed/Skarrow/UI/PLIXTools.cpp).
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UISprite.h"
#include "SkarrowTests/ProbeRect.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace
{
// Builds small hierarchies natively, passes their managed counterparts to the toolkit functions
// and checks the outcome from both sides. The tests compare managed pointers directly, so Managed
// and ManagedTransform have to give the same pointer for the same native object at every call;
// checks such as the one on get_parent rest on that. Work that the engine finishes later, such as
// the removal of a destroyed object, is awaited with RunFrames before it is checked.
class UIToolkitTools : public SkarrowEngineTest
{
protected:
    static GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // Keeping the local values means the child moves along with its new parent instead of
        // holding its place in the world.
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return made;
    }
    static VexelEngine_GameObject_t* Managed(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    static VexelEngine_Transform_t* ManagedTransform(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(go->GetTransform()));
    }
    static SkarrowTests_ProbeRect_t* AddProbe(GameObject* go)
    {
        // A failed add is reported through the error text. The check is an EXPECT because gtest's
        // ASSERT macros cannot be used in a function that returns a value, so the caller still
        // receives whatever pointer came back.
        EngineString error;
        auto* probe = reinterpret_cast<SkarrowTests_ProbeRect_t*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, TestClass("ProbeRect"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return probe;
    }
    static std::string Text(QorvString* text) { return qorv::codegen::StringView(text).empty() ? "" : Utf8(text); }
    // Narrows each UTF-16 unit to one char, so only ASCII text comes through unchanged. The names
    // and paths compared in these tests are ASCII.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
};

TEST_F(UIToolkitTools, ChildrenArePlacedUnderTheParentOnItsLayer)
{
    GameObject* parent = Make("Parent");
    // Parent, inner child and the later SetLayer calls all use different numbers (5, 2, 7, 9), so
    // each layer read back shows which call set it.
    parent->SetLayer(5);
    GameObject* prefab = Make("Prefab");
    GameObject* prefabChild = Make("Inner", prefab);
    prefabChild->SetLayer(2);
    // The prefab gets a position and scale that differ from the defaults, so the zeros and the one
    // found on the instance can only come from AddChild resetting them.
    SetLocalPosition(*prefab->GetTransform(), Vector3f(3, 4, 5));
    SetLocalScale(*prefab->GetTransform(), Vector3f(2, 2, 2));

    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(Managed(parent), Managed(prefab), nullptr);
    ASSERT_NE(made, nullptr);
    VexelEngine_Transform_t* t = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(made, nullptr), 5);
    EXPECT_EQ(VexelEngine_Transform_get_parent(t, nullptr), ManagedTransform(parent));
    const Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
    const Vector3f scale = VexelEngine_Transform_get_localScale(t, nullptr);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(scale.x, 1.0f);
    // The instance's own child keeps its layer until SetLayer takes the subtree.
    VexelEngine_Transform_t* inner = VexelEngine_Transform_GetChild_Wrapper(t, 0, nullptr);
    VexelEngine_GameObject_t* innerObject = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(inner), nullptr);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(innerObject, nullptr), 2);
    // SetLayer takes the object and what lies below it to 7. SetChildLayer then moves only what
    // lies below, which is why the instance stays on 7 while its inner child goes to 9.
    Skarrow_PLIXTools_SetLayer(made, 7, nullptr);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(innerObject, nullptr), 7);
    Skarrow_PLIXTools_SetChildLayer(t, 9, nullptr);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(made, nullptr), 7);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(innerObject, nullptr), 9);

    VexelEngine_GameObject_t* empty = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(Managed(parent), nullptr);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(empty, nullptr), 5);
    // The empty child's only ancestor is the parent, which has none itself, so the climb ends
    // there.
    EXPECT_EQ(Skarrow_PLIXTools_GetRoot(empty, nullptr), Managed(parent));
    // The possible ancestor comes first and the possible descendant second. Here the descendant is
    // two levels down, so direct parenthood is not required; swapped arguments or a null ancestor
    // give false.
    EXPECT_TRUE(Skarrow_PLIXTools_IsChild(ManagedTransform(parent), inner, nullptr));
    EXPECT_FALSE(Skarrow_PLIXTools_IsChild(inner, ManagedTransform(parent), nullptr));
    EXPECT_FALSE(Skarrow_PLIXTools_IsChild(nullptr, inner, nullptr));

    EXPECT_EQ(Text(Skarrow_PLIXTools_GetHierarchyPath(nullptr, nullptr)), "");
    // Names run from the topmost object down, joined by one backslash, which the literal has to
    // escape. The original prefab has no parent, so the path starts with it.
    EXPECT_EQ(Text(Skarrow_PLIXTools_GetHierarchyPath(Managed(prefabChild), nullptr)), "Prefab\\Inner");
}

TEST_F(UIToolkitTools, ActivationBringsBackASubtreeWhoseChildrenAreAllOff)
{
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    GameObject* b = Make("B", root);
    // The children are switched off by their own flags, not just through the root. Turning the
    // root on alone would therefore leave both of them off.
    a->SetActive(false);
    b->SetActive(false);
    root->SetActive(false);
    Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(ManagedTransform(root), true, nullptr);
    EXPECT_TRUE(root->IsActive());
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(b->IsActive());

    // One child already on: only the object itself is switched on.
    b->SetActive(false);
    root->SetActive(false);
    Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(ManagedTransform(root), true, nullptr);
    EXPECT_TRUE(root->IsActive());
    // A kept its own flag while the root was off, so it comes back with the root. Because it
    // counts as a child already on, B's flag is left alone.
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());

    // Changes the flags of the children and leaves the root's as it is.
    Skarrow_PLIXTools_SetActiveChildren(Managed(root), false, nullptr);
    EXPECT_TRUE(root->IsActive());
    EXPECT_FALSE(a->IsActive());
    Skarrow_PLIXTools_SetActiveChildren(Managed(root), true, nullptr);
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    Skarrow_PLIXTools_Deactivate(ManagedTransform(root), nullptr);
    // GetActive reports the state in the hierarchy: A's own flag is still set, as the last check
    // shows, but the root above it is off. A null object counts as inactive.
    EXPECT_FALSE(Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(Managed(a), nullptr));
    EXPECT_FALSE(Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(nullptr, nullptr));
    EXPECT_TRUE(a->IsSelfActive());
}

// The steps run by hand over a subtree that is off, so none of them ran on their own before.
TEST_F(UIToolkitTools, ComponentStepsRunOverAWholeSubtree)
{
    GameObject* root = Make("Root");
    GameObject* inner = Make("Inner", root);
    // Has to come before the components are added, since adding them to an active object would run
    // their Awake at once and leave the manual steps nothing to prove.
    root->SetActive(false);
    EngineString error;
    auto* panel = reinterpret_cast<Skarrow_UIPanel_t*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*root, GameClass("UIPanel"), &error)));
    auto* sprite = reinterpret_cast<Skarrow_UIRect_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*inner, GameClass("UISprite"), &error)));
    ASSERT_TRUE(error.empty()) << error.c_str();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(sprite, nullptr);
    // These two fields are the evidence: mGo is still null before the panel's Awake, and mStarted
    // is still false before the widget's start.
    EXPECT_EQ(panel->mGo, nullptr);
    EXPECT_FALSE(sprite->mStarted);

    Skarrow_PLIXTools_RunComponentSteps(nullptr, nullptr);
    Skarrow_PLIXTools_RunComponentSteps(Managed(root), nullptr);
    EXPECT_EQ(panel->mGo, Managed(root)) << "the panel's Awake ran";
    EXPECT_TRUE(sprite->mStarted) << "the widget below it started";
    EXPECT_FALSE(root->IsActive()) << "the steps switch nothing on";
}

TEST_F(UIToolkitTools, DestroyingAChildTakesItFromItsParentAtOnce)
{
    GameObject* parent = Make("Parent");
    GameObject* first = Make("First", parent);
    Make("Second", parent);
    Make("Third", parent);
    // The ID is read while the object is alive, because after the frame below the pointer may no
    // longer be used.
    const int32_t firstId = first->GetInstanceID();
    Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(Managed(first)), nullptr);
    // Three children become two before any frame has run: the child is detached right away, while
    // the object itself goes later.
    EXPECT_EQ(VexelEngine_Transform_get_childCount_Wrapper(ManagedTransform(parent), nullptr), 2);
    RunFrames(1);
    EXPECT_EQ(Object::IDToPointer(firstId), nullptr);
    Skarrow_PLIXTools_Destroy(nullptr, nullptr);
    Skarrow_PLIXTools_DestroyChildren(ManagedTransform(parent), nullptr);
    EXPECT_EQ(VexelEngine_Transform_get_childCount_Wrapper(ManagedTransform(parent), nullptr), 0);
    RunFrames(1);
    // No pointers to these two were kept, so their end is checked by counting names.
    EXPECT_EQ(CountGameObjectsNamed("Second"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Third"), 0);
}

TEST_F(UIToolkitTools, RoundingBroadcastsAndParentChanges)
{
    const struct
    {
        // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -3.5 gives
        // -4. For -0.5 a negative zero would also pass, since it compares equal to 0.
        Vector3f in, out;
    } rounds[] = {{{0.5f, 1.5f, -0.5f}, {0, 2, 0}}, {{2.5f, -3.5f, 7.49f}, {2, -4, 7}}};
    for (const auto& c : rounds)
    {
        const Vector3f r = Skarrow_PLIXTools_Round(c.in, nullptr);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.z, c.out.z);
    }

    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    GameObject* leaf = Make("Leaf", first);
    SkarrowTests_ProbeRect_t* firstRect = AddProbe(first);
    SkarrowTests_ProbeRect_t* secondRect = AddProbe(second);
    SkarrowTests_ProbeRect_t* leafRect = AddProbe(leaf);
    RunFrames(1);
    auto asRect = [](SkarrowTests_ProbeRect_t* p) { return reinterpret_cast<Skarrow_UIRect_t*>(p); };
    EXPECT_EQ(Skarrow_UIRect_get_parent(asRect(leafRect), nullptr), asRect(firstRect));

    // Every object hears the message; one with no such method is skipped without an error.
    const int32_t before = leafRect->updateCalls;
    // Cleared so that the error count below covers the broadcast alone.
    m_Log.Clear();
    Skarrow_PLIXTools_Broadcast_String(qorv::codegen::NewString("UpdateImmediately"), nullptr);
    // The leaf sits below another probe, so a rise of exactly one also shows that the message does
    // not reach it a second time through its parent.
    EXPECT_EQ(leafRect->updateCalls, before + 1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    Skarrow_PLIXTools_Broadcast_String(nullptr, nullptr);
    EXPECT_EQ(leafRect->updateCalls, before + 1);

    SetParent(*leaf->GetTransform(), second->GetTransform(), kSetParentKeepLocal);
    // Moving the transform natively is only half of the change; this call makes the leaf's rect
    // leave the first rect's child list and join the second's.
    Skarrow_PLIXTools_NotifyParentChanged(Managed(leaf), nullptr);
    EXPECT_EQ(asRect(firstRect)->mChildren->count, 0);
    EXPECT_EQ(asRect(secondRect)->mChildren->count, 1);
    EXPECT_TRUE(Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
        reinterpret_cast<VexelEngine_Behaviour_t*>(leafRect), nullptr));
}
} // namespace
