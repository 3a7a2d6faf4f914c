// The character rig in the running engine on code-built test prefabs: the body built from its part
// map at start, the props made once, one board under slot 1, the attached objects
// (Managed/Skarrow/Presentation/CharacterRig.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterBoardFactory.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Layers.h"
#include "SkarrowTests/TestBoardFactory.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Transform.h"

namespace CharacterRigTesting
{
// Builds body, prop and board objects in code, puts a rig script on a holder, runs frames so that
// the rig starts, and then checks both the rig's fields and the engine objects behind them. The
// fixture's helpers make the prefabs and cross between managed wrappers and native objects. A test
// fills the rig's prefab fields after making the rig and before it runs a frame, because Start
// reads them. Anything the rig destroys is looked for only after one more frame. The board factory
// and the rig instance are static state, reached without a rig, so they outlive the rig that a
// test made.
constexpr int32_t kSlots = 16;
constexpr int32_t kParts = 5;

// Adds to the screen test base the prefab builders, the rig builder and the lookups that turn a
// managed field into the native object whose parent, name or state a test compares.
class CharacterRigTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // One frame passes before the test body, so the RunFrames(1) after MakeRig is not the
        // first frame since setup.
        RunFrames(1);
    }

    // True for a null pointer and also for a wrapper whose engine object was destroyed. A plain
    // comparison with nullptr misses the second case, because the managed pointer stays set after
    // the destruction.
    static bool Gone(void* managed)
    {
        return IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(managed));
    }
    template <class M> static M* ManagedTransform(GameObject* go)
    {
        return Managed<M>(go->GetTransform());
    }
    // The cast to Renderer is unchecked, so type must name a renderer component.
    static ::Renderer* AddRenderer(GameObject* go, const char* type = "MeshRenderer")
    {
        return static_cast<::Renderer*>(AddComponentByName(*go, type));
    }

    // A body prefab: a part map naming its animation-less root's main renderer, five part renderers
    // (switched on) and sixteen slots, each a child of the body.
    GameObject* MakeBodyPrefab(bool withMap = true)
    {
        GameObject* body = Make("Body");
        AddRenderer(body, "SkinnedMeshRenderer");
        if (!withMap)
            return body;
        auto* map = AddScript<Skarrow_CharacterPartsMap_t>(body, GameClass("CharacterPartsMap"));
        // The body's root holds the only renderer at this point, and the part renderers added
        // later go on children, so the query by base type finds the SkinnedMeshRenderer.
        map->bodyRenderer = Managed<VexelEngine_SkinnedMeshRenderer_t>(body->QueryComponent<::Renderer>());
        for (int32_t slot = 1; slot <= kSlots; ++slot)
        {
            std::string name = "Slot" + std::to_string(slot);
            // The map holds managed references, so each native transform needs its wrapper, which
            // is created here if it does not exist yet.
            QorvObject* transform = Scripting::GetOrCreateManagedObject(Make(name.c_str(), body)->GetTransform());
            // The array's element class is read from the first wrapper, so the array can only be
            // made once that wrapper exists; later rounds reuse it.
            if (map->slots == nullptr)
                map->slots = qorv::codegen::NewArray(transform->klass, kSlots);
            // Slots are numbered from 1 and the array from 0: slot 1 goes to index 0 and slot 16
            // to index 15.
            qorv::codegen::ArrayElement<QorvObject*>(map->slots, slot - 1) = transform;
        }
        for (int32_t part = 1; part <= kParts; ++part)
        {
            std::string name = "Part" + std::to_string(part);
            QorvObject* renderer = Scripting::GetOrCreateManagedObject(AddRenderer(Make(name.c_str(), body)));
            // Made in the first round from the renderer's own class, as with the slots; parts 1 to
            // 5 fill indices 0 to 4.
            if (map->partRenderers == nullptr)
                map->partRenderers = qorv::codegen::NewArray(renderer->klass, kParts);
            qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, part - 1) = renderer;
        }
        return body;
    }
    // A prop prefab with a renderer on its root (onRoot) or on a child.
    GameObject* MakePropPrefab(const char* name, bool onRoot)
    {
        GameObject* prop = Make(name);
        // With onRoot false the renderer sits one level deeper, on a child named Mesh, so a test
        // that starts from the renderer has to climb one more parent to reach the prop's root.
        AddRenderer(onRoot ? prop : Make("Mesh", prop));
        return prop;
    }
    // Makes a holder with the rig on it and gives it a body parent and four prop prefabs. No frame
    // runs in here, so the caller can still set more fields, such as boardMount or followerPrefab,
    // before Start sees them. A null bodyPrefab gives a rig that builds no body.
    Skarrow_CharacterRig_t* MakeRig(GameObject* bodyPrefab)
    {
        m_Holder = Make("Holder");
        m_BodyParent = Make("BodyParent", m_Holder);
        auto* rig = AddScript<Skarrow_CharacterRig_t>(m_Holder, GameClass("CharacterRig"));
        rig->bodyPrefab = bodyPrefab != nullptr ? Managed<VexelEngine_GameObject_t>(bodyPrefab) : nullptr;
        rig->bodyParent = Managed<VexelEngine_GameObject_t>(m_BodyParent);
        // Props A and D carry their renderer on the root, B and C on a child, so that both layouts
        // are covered.
        rig->propPrefabA = Managed<VexelEngine_GameObject_t>(MakePropPrefab("PropA", true));
        rig->propPrefabB = Managed<VexelEngine_GameObject_t>(MakePropPrefab("PropB", false));
        rig->propPrefabC = Managed<VexelEngine_GameObject_t>(MakePropPrefab("PropC", false));
        rig->propPrefabD = Managed<VexelEngine_GameObject_t>(MakePropPrefab("PropD", true));
        return rig;
    }
    // The cast is unchecked: managed must be the wrapper of a GameObject, not of a component.
    // NativeTransform has the same rule for transforms.
    static GameObject* NativeObject(void* managed)
    {
        return static_cast<GameObject*>(Native(static_cast<QorvObject*>(managed)));
    }
    static Transform* NativeTransform(void* managed)
    {
        return static_cast<Transform*>(Native(static_cast<QorvObject*>(managed)));
    }
    static Transform* ParentOf(VexelEngine_GameObject_t* object)
    {
        return NativeObject(object)->GetTransform()->GetParent();
    }
    // Gives the parent of the object that carries the renderer. For a body part this is the body
    // itself.
    static Transform* ParentOfRenderer(VexelEngine_Renderer_t* renderer)
    {
        return static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(renderer)))
            ->GetGameObject()
            .GetTransform()
            ->GetParent();
    }

    // Both fields belong to the rig made last. A second MakeRig overwrites them, so checks against
    // the first rig's holder must come before it.
    GameObject* m_Holder = nullptr;
    GameObject* m_BodyParent = nullptr;
};

// Start builds the body under bodyParent from its part map: the slots and renderers are the
// clone's, the five part renderers are off, and prop A exists under slot 16 deactivated.
TEST_F(CharacterRigTest, StartBuildsTheBodyFromItsPartMap)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    ASSERT_FALSE(Gone(rig->body));
    GameObject* body = NativeObject(rig->body);
    // The body hangs under the bodyParent object, which is itself a child of the holder, and not
    // directly under the holder.
    EXPECT_EQ(body->GetTransform()->GetParent(), m_BodyParent->GetTransform());
    EXPECT_NE(rig->partsMap, nullptr);
    for (int32_t slot = 1; slot <= kSlots; ++slot)
    {
        // Each generated function takes its QorvMethod as the last argument; the tests pass null
        // for it.
        VexelEngine_Transform_t* transform = Skarrow_CharacterRig_GetSlot(rig, slot, nullptr);
        ASSERT_NE(transform, nullptr) << slot;
        // The prefab's own slots have the prefab as their parent, so this holds only if the
        // references in the part map were carried over to the clone.
        EXPECT_EQ(NativeTransform(transform)->GetParent(), body->GetTransform()) << slot;
        // The name pins the numbering: asking for slot 3 must give Slot3, which was stored at
        // index 2.
        EXPECT_EQ(std::string(NativeTransform(transform)->GetGameObject().GetName()),
                  "Slot" + std::to_string(slot));
    }
    // The valid numbers are 1 to 16. Both neighbours, 0 and 17, must give null and not read
    // outside the array.
    EXPECT_EQ(Skarrow_CharacterRig_GetSlot(rig, 0, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CharacterRig_GetSlot(rig, kSlots + 1, nullptr), nullptr);
    // The board anchor object is the game object of slot 1, so boards follow that slot of the
    // built body.
    EXPECT_EQ(NativeObject(Skarrow_CharacterRig_GetBoardAnchorObject(rig, nullptr)),
              &NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 1, nullptr))->GetGameObject());
    VexelEngine_Renderer_t* parts[] = {rig->partRenderer1, rig->partRenderer2, rig->partRenderer3,
                                       rig->partRenderer4, rig->partRenderer5};
    for (VexelEngine_Renderer_t* part : parts)
    {
        ASSERT_FALSE(Gone(part));
        // The prefab's part renderers were left switched on, so finding them off shows that the
        // rig did it while building.
        EXPECT_FALSE(static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(part)))->GetEnabled());
        EXPECT_EQ(ParentOfRenderer(part), body->GetTransform());
    }
    ASSERT_FALSE(Gone(rig->bodyRenderer));
    // The body renderer must be the one on the clone's root and not the prefab's.
    EXPECT_EQ(&static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(rig->bodyRenderer)))->GetGameObject(),
              body);
    // No getter has been called yet, so prop A was made by Start itself.
    ASSERT_FALSE(Gone(rig->propA));
    EXPECT_FALSE(NativeObject(rig->propA)->IsActive());
    EXPECT_EQ(ParentOf(rig->propA), NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 16, nullptr)));
}

// A body prefab without a part map builds nothing and leaves no clone; a rig without a prefab
// keeps the board mount the scene gave it.
TEST_F(CharacterRigTest, ABodyWithoutPartMapIsRefusedAndLeavesNoClone)
{
    auto* rig = MakeRig(MakeBodyPrefab(false));
    // The mount is set before the frame, so the rig has an anchor to fall back on when its body is
    // refused.
    rig->boardMount = Managed<VexelEngine_GameObject_t>(Make("Mount"));
    // The second frame gives a clone that was made and then destroyed time to disappear before the
    // objects are counted.
    RunFrames(2);
    EXPECT_EQ(rig->body, nullptr);
    // Instantiated objects get the suffix "(Clone)", so the prefab, named just Body, is not
    // counted.
    EXPECT_EQ(CountGameObjectsNamed("Body(Clone)"), 0);
    EXPECT_TRUE(m_Log.Contains("CharacterRig: the body prefab has no CharacterPartsMap"));
    // With no body there is no slot 1, and the anchor must still be a live object.
    EXPECT_FALSE(Gone(Skarrow_CharacterRig_GetBoardAnchorObject(rig, nullptr)));
    // The expected refusal is removed from the log before the second rig runs.
    m_Log.Clear();

    auto* plain = MakeRig(nullptr);
    GameObject* mount = Make("Mount2");
    plain->boardMount = Managed<VexelEngine_GameObject_t>(mount);
    RunFrames(1);
    EXPECT_EQ(plain->body, nullptr);
    // The anchor comes as a transform here and as a game object from GetBoardAnchorObject; with no
    // body it is the transform of the mount.
    EXPECT_EQ(NativeTransform(Skarrow_CharacterRig_get_BoardAnchor(plain, nullptr)), mount->GetTransform());
}

// Each prop getter instantiates its prefab once under its slot, whatever the number of calls;
// B, C and D keep their renderer switched off.
TEST_F(CharacterRigTest, EachPropIsInstantiatedOnceUnderItsSlot)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    // Start has already made prop A, so even the first call must return that object; the count
    // below stays at 1.
    VexelEngine_GameObject_t* a = Skarrow_CharacterRig_GetPropA(rig, nullptr);
    EXPECT_EQ(Skarrow_CharacterRig_GetPropA(rig, nullptr), a);
    EXPECT_EQ(CountGameObjectsNamed("PropA(Clone)"), 1);

    // One row per prop whose getter returns a renderer: the name of its clone, the getter, the
    // slot it belongs under, and whether the renderer sits on a child of the prop's root.
    struct Case
    {
        const char* clone;
        VexelEngine_Renderer_t* (*get)(Skarrow_CharacterRig_t*, const QorvMethod*);
        int32_t slot;
        bool onChild;
    };
    const Case cases[] = {{"PropB(Clone)", Skarrow_CharacterRig_GetPropB, 16, true},
                          {"PropC(Clone)", Skarrow_CharacterRig_GetPropC, 10, true},
                          {"PropD(Clone)", Skarrow_CharacterRig_GetPropD, 1, false}};
    for (const Case& c : cases)
    {
        // The first call makes the prop and the second must return the same renderer, which
        // together with the count of 1 rules out a second clone.
        VexelEngine_Renderer_t* first = c.get(rig, nullptr);
        ASSERT_NE(first, nullptr) << c.clone;
        EXPECT_EQ(c.get(rig, nullptr), first) << c.clone;
        EXPECT_EQ(CountGameObjectsNamed(c.clone), 1) << c.clone;
        auto* renderer = static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(first)));
        EXPECT_FALSE(renderer->GetEnabled()) << c.clone;
        // Climbs from the renderer to the prop's root. For PropB the renderer is on Mesh, whose
        // parent is PropB(Clone), whose parent is slot 16. For PropD the renderer is on the root
        // already, so the extra step is skipped and the parent is slot 1.
        Transform* root = renderer->GetGameObject().GetTransform();
        if (c.onChild)
            root = root->GetParent();
        EXPECT_EQ(root->GetParent(), NativeTransform(Skarrow_CharacterRig_GetSlot(rig, c.slot, nullptr))) << c.clone;
    }
    Skarrow_CharacterRig_HideProps(rig, nullptr);
    EXPECT_FALSE(NativeObject(a)->IsActive());
}

// A second board destroys the first by the next frame and leaves only itself under slot 1.
TEST_F(CharacterRigTest, ASecondBoardReplacesTheFirstByTheNextFrame)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    // AttachBoard takes any Behaviour, so a CharacterPartsMap script can serve as the board; the
    // checks only look at the object that carries it.
    auto* first = AddScript<VexelEngine_Behaviour_t>(Make("BoardA"), GameClass("CharacterPartsMap"));
    auto* second = AddScript<VexelEngine_Behaviour_t>(Make("BoardB"), GameClass("CharacterPartsMap"));
    // The board's own object is attached and not a clone of it: the name that comes back has no
    // "(Clone)" suffix.
    EXPECT_EQ(NativeObject(Skarrow_CharacterRig_AttachBoard(rig, first, nullptr))->GetName(), std::string("BoardA"));
    // No frame runs between the two attaches, so the fields must already name the second board
    // while the first may still be waiting for its destruction.
    Skarrow_CharacterRig_AttachBoard(rig, second, nullptr);
    EXPECT_EQ(rig->activeBoard, second);
    EXPECT_EQ(NativeObject(rig->currentBoardObject)->GetName(), std::string("BoardB"));
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed("BoardA"), 0);
    Transform* anchor = NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 1, nullptr));
    // Prop D also belongs under slot 1, but it is made only when its getter is called, which this
    // test does not do, so BoardB must be the only child. The assertion also guards GetChild(0)
    // below.
    ASSERT_EQ(anchor->GetChildrenCount(), 1u);
    EXPECT_EQ(std::string(anchor->GetChild(0).GetGameObject().GetName()), "BoardB");

    // Hiding only deactivates the object. The rig keeps its reference, which is what lets
    // ShowBoard bring the same board back.
    Skarrow_CharacterRig_HideBoard(rig, nullptr);
    EXPECT_FALSE(NativeObject(rig->currentBoardObject)->IsActive());
    Skarrow_CharacterRig_ShowBoard(rig, nullptr);
    EXPECT_TRUE(NativeObject(rig->currentBoardObject)->IsActive());
    Skarrow_CharacterRig_RemoveBoard(rig, nullptr);
    // The field is cleared at once, while the object itself is gone only after the next frame.
    EXPECT_EQ(rig->currentBoardObject, nullptr);
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed("BoardB"), 0);
}

// ClearAttached with nothing attached leaves the extra object; with objects attached it destroys
// them all; AttachExtra replaces the previous extra object.
TEST_F(CharacterRigTest, ClearAttachedAndTheExtraObject)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    GameObject* prefab = Make("Item");
    GameObject* parent = Make("ExtraParent");
    // The clone takes the given name, so it is counted as Extra, while clones from AttachObject
    // keep the name Item(Clone). The two counts below therefore never mix.
    VexelEngine_GameObject_t* extra = Skarrow_CharacterRig_AttachExtra(
        rig, Managed<VexelEngine_GameObject_t>(parent), Managed<VexelEngine_GameObject_t>(prefab),
        qorv::codegen::NewString("Extra"), nullptr);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(ParentOf(extra), parent->GetTransform());
    Skarrow_CharacterRig_ClearAttached(rig, nullptr);
    RunFrames(1);
    // Nothing was attached through AttachObject, so the clear must leave both the field and the
    // object alone.
    EXPECT_EQ(rig->extraObject, extra);
    EXPECT_EQ(CountGameObjectsNamed("Extra"), 1);

    Transform* slot3 = NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 3, nullptr));
    VexelEngine_GameObject_t* one = Skarrow_CharacterRig_AttachObject(
        rig, Managed<VexelEngine_GameObject_t>(prefab), Managed<VexelEngine_Transform_t>(slot3), nullptr);
    // A null parent is accepted and the clone is still made and tracked, which is why the count
    // below is 2. A null prefab gives null and adds nothing.
    Skarrow_CharacterRig_AttachObject(rig, Managed<VexelEngine_GameObject_t>(prefab), nullptr, nullptr);
    EXPECT_EQ(Skarrow_CharacterRig_AttachObject(rig, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(ParentOf(one), slot3);
    EXPECT_EQ(CountGameObjectsNamed("Item(Clone)"), 2);
    Skarrow_CharacterRig_ClearAttached(rig, nullptr);
    RunFrames(1);
    // The prefab, named plain Item, does not match the name and stays usable for the attach that
    // follows.
    EXPECT_EQ(CountGameObjectsNamed("Item(Clone)"), 0);

    Skarrow_CharacterRig_AttachExtra(rig, Managed<VexelEngine_GameObject_t>(parent),
                                     Managed<VexelEngine_GameObject_t>(prefab), qorv::codegen::NewString("Extra"),
                                     nullptr);
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed("Extra"), 1);
    // The local pointer still holds the old wrapper, so only the engine comparison can tell that
    // its object was destroyed. The one Extra counted above is the new clone.
    EXPECT_TRUE(Gone(extra));
}

// AttachItem attaches the clone like AttachObject and returns the item component among its
// children, listed beside the clone; with setLayer the clone and its children take the character
// layer. A clone without an item is attached and gives null; ClearAttached empties both lists.
TEST_F(CharacterRigTest, AttachItemReturnsTheItemAndPutsTheCloneOnTheCharacterLayer)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    GameObject* itemPrefab = Make("Cap");
    GameObject* itemChild = Make("Brim", itemPrefab);
    // The item script sits on the child, so AttachItem has to search below the clone's root to
    // find it.
    AddScript<Skarrow_CharacterItem_t>(itemChild, GameClass("CharacterItem"));
    GameObject* plainPrefab = Make("Plain");
    const int32_t characterLayer = Skarrow_Layers_get_Instance(nullptr)->Slot4;
    // New objects are on layer 0. If the character layer were 0 too, the checks below could not
    // tell a clone that was moved from one that was not.
    ASSERT_GT(characterLayer, 0);
    Transform* slot5 = NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 5, nullptr));

    Skarrow_CharacterItem_t* item = Skarrow_CharacterRig_AttachItem(
        rig, Managed<VexelEngine_GameObject_t>(itemPrefab), true, Managed<VexelEngine_Transform_t>(slot5), nullptr);
    ASSERT_NE(item, nullptr);
    // The rig keeps two lists: attachedComponents for the items found and attachedObjects for the
    // clones themselves.
    ASSERT_EQ(SkarrowRoute::Count(rig->attachedComponents), 1);
    EXPECT_EQ(SkarrowRoute::At<Skarrow_CharacterItem_t*>(rig->attachedComponents, 0), item);
    ASSERT_EQ(SkarrowRoute::Count(rig->attachedObjects), 1);
    GameObject* clone = NativeObject(SkarrowRoute::At<VexelEngine_GameObject_t*>(rig->attachedObjects, 0));
    EXPECT_EQ(clone->GetTransform()->GetParent(), slot5);
    // The item returned is the one on the clone's child Brim, while the object listed is the
    // clone's root.
    EXPECT_EQ(std::string(static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(item)))->GetGameObject().GetName()),
              "Brim");
    EXPECT_EQ(clone->GetLayer(), characterLayer);
    // The layer must be set down the hierarchy, because each object has its own layer and does not
    // inherit its parent's.
    EXPECT_EQ(clone->GetTransform()->GetChild(0).GetGameObject().GetLayer(), characterLayer);

    // Without setLayer the clone keeps its layer; a clone without an item is attached all the same.
    EXPECT_NE(Skarrow_CharacterRig_AttachItem(rig, Managed<VexelEngine_GameObject_t>(itemPrefab), false, nullptr,
                                              nullptr),
              nullptr);
    EXPECT_EQ(NativeObject(SkarrowRoute::At<VexelEngine_GameObject_t*>(rig->attachedObjects, 1))->GetLayer(), 0);
    EXPECT_EQ(Skarrow_CharacterRig_AttachItem(rig, Managed<VexelEngine_GameObject_t>(plainPrefab), true, nullptr,
                                              nullptr),
              nullptr);
    // The lists grow apart when a clone has no item: after two Caps both hold 2 entries, and after
    // Plain there are 3 objects but only 2 components. An index into one list is therefore not an
    // index into the other.
    EXPECT_EQ(SkarrowRoute::Count(rig->attachedObjects), 3);
    EXPECT_EQ(SkarrowRoute::Count(rig->attachedComponents), 2);
    // A null prefab must return null and leave the list of objects at 3.
    EXPECT_EQ(Skarrow_CharacterRig_AttachItem(rig, nullptr, true, nullptr, nullptr), nullptr);
    EXPECT_EQ(SkarrowRoute::Count(rig->attachedObjects), 3);

    Skarrow_CharacterRig_ClearAttached(rig, nullptr);
    // The list is empty as soon as the call returns; the clones themselves are looked for only
    // after the next frame.
    EXPECT_EQ(SkarrowRoute::Count(rig->attachedComponents), 0);
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed("Cap(Clone)"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Plain(Clone)"), 0);
}

// Start makes the follower under the rig with its renderer on; HideFollower and the visibility
// switch turn that renderer off and on. A rig without a follower prefab answers not visible.
TEST_F(CharacterRigTest, TheFollowerIsMadeAtStartAndHideFollowerSwitchesItsRendererOff)
{
    auto* rig = MakeRig(MakeBodyPrefab());
    GameObject* followerPrefab = MakePropPrefab("Follower", false);
    // The prefab's renderer is switched off first, so that finding it on after Start shows the rig
    // switched it on and did not just copy the prefab's state.
    static_cast<::Renderer*>(followerPrefab->GetTransform()->GetChild(0).GetGameObject().QueryComponent<::Renderer>())
        ->SetEnabled(false);
    // MakeRig leaves this field empty, so it has to be set before the frame in which Start makes
    // the follower.
    rig->followerPrefab = Managed<VexelEngine_GameObject_t>(followerPrefab);
    RunFrames(1);
    ASSERT_FALSE(Gone(rig->follower));
    // The follower hangs under the rig's own object and not under the body or its parent. This is
    // checked before the second MakeRig replaces m_Holder.
    EXPECT_EQ(ParentOf(rig->follower), m_Holder->GetTransform());
    VexelEngine_Renderer_t* renderer = Skarrow_CharacterRig_get_FollowerRenderer(rig, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(renderer)))->GetEnabled());
    EXPECT_TRUE(Skarrow_CharacterRig_get_FollowerVisible(rig, nullptr));
    Skarrow_CharacterRig_HideFollower(rig, nullptr);
    // The native renderer is read again through the pointer fetched earlier, so the switch is
    // checked on the component itself as well as through the rig's property.
    EXPECT_FALSE(static_cast<::Renderer*>(Native(reinterpret_cast<QorvObject*>(renderer)))->GetEnabled());
    EXPECT_FALSE(Skarrow_CharacterRig_get_FollowerVisible(rig, nullptr));
    Skarrow_CharacterRig_set_FollowerVisible(rig, true, nullptr);
    EXPECT_TRUE(Skarrow_CharacterRig_get_FollowerVisible(rig, nullptr));
    // Hiding and showing must reuse the one follower and not make another.
    EXPECT_EQ(CountGameObjectsNamed("Follower(Clone)"), 1);

    auto* plain = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    EXPECT_EQ(plain->follower, nullptr);
    EXPECT_FALSE(Skarrow_CharacterRig_get_FollowerVisible(plain, nullptr));
    // With no follower there is nothing to switch off, and the call must simply return.
    Skarrow_CharacterRig_HideFollower(plain, nullptr);
}

// The three board attaches take their board from the factory and attach it under slot 1 (the
// named one passing its name on); a factory without a board removes the attached board; without a
// factory nothing changes and the refusal is logged. The active board is the rig's own setting.
TEST_F(CharacterRigTest, TheBoardAttachesTakeTheirBoardFromTheFactory)
{
    // The factory is held statically and shared by all rigs, so the present one is kept here and
    // put back at the end for the tests that follow.
    Skarrow_CharacterBoardFactory_t* kept = Skarrow_CharacterRig_get_BoardFactory(nullptr);
    auto* rig = MakeRig(MakeBodyPrefab());
    RunFrames(1);
    auto* factory = qorv::codegen::New<SkarrowTests_TestBoardFactory_t>(TestClass("TestBoardFactory"));
    Skarrow_CharacterRig_set_BoardFactory(reinterpret_cast<Skarrow_CharacterBoardFactory_t*>(factory), nullptr);
    Transform* anchor = NativeTransform(Skarrow_CharacterRig_GetSlot(rig, 1, nullptr));

    // One row per way to attach: the name for the board's object, the call, and a pointer to the
    // member of the test factory that counts this call.
    struct Case
    {
        const char* board;
        VexelEngine_Behaviour_t* (*attach)(Skarrow_CharacterRig_t*);
        int32_t SkarrowTests_TestBoardFactory_t::*calls;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. They give the three
    // attaches one signature, although the named one takes more arguments.
    const Case cases[] = {
        {"Selected", [](Skarrow_CharacterRig_t* r) { return Skarrow_CharacterRig_AttachSelectedBoard(r, nullptr); },
         &SkarrowTests_TestBoardFactory_t::selectedCalls},
        {"Random", [](Skarrow_CharacterRig_t* r) { return Skarrow_CharacterRig_AttachRandomBoard(r, nullptr); },
         &SkarrowTests_TestBoardFactory_t::randomCalls},
        {"Named",
         [](Skarrow_CharacterRig_t* r) {
             return Skarrow_CharacterRig_AttachBoardByName(r, qorv::codegen::NewString("Board5"), true, nullptr);
         },
         &SkarrowTests_TestBoardFactory_t::namedCalls},
    };
    for (const Case& c : cases)
    {
        // Each round hands the factory a new board, so the checks below cannot pass on the board
        // left by the round before.
        auto* board = AddScript<VexelEngine_Behaviour_t>(Make(c.board), GameClass("CharacterPartsMap"));
        factory->board = board;
        EXPECT_EQ(c.attach(rig), board) << c.board;
        // Each counter is read after the single call of its own row, so a value of 1 shows that
        // the attach reached the matching factory method.
        EXPECT_EQ(factory->*c.calls, 1) << c.board;
        EXPECT_EQ(NativeObject(rig->currentBoardObject)->GetName(), std::string(c.board));
        EXPECT_EQ(ParentOf(rig->currentBoardObject), anchor) << c.board;
        EXPECT_EQ(Skarrow_CharacterRig_get_ActiveBoard(rig, nullptr), board) << c.board;
    }
    ASSERT_NE(factory->lastName, nullptr);
    // The name passed was "Board5", which has 6 characters.
    EXPECT_EQ(factory->lastName->length, 6);

    // A factory that gives no board leaves no board attached.
    factory->board = nullptr;
    // The board of the last round is still attached here. A factory that answers null must clear
    // it and not leave it in place.
    EXPECT_EQ(Skarrow_CharacterRig_AttachSelectedBoard(rig, nullptr), nullptr);
    EXPECT_EQ(rig->currentBoardObject, nullptr);

    // Without a factory the attached board stays and the refusal is logged.
    auto* last = AddScript<VexelEngine_Behaviour_t>(Make("Last"), GameClass("CharacterPartsMap"));
    // Attaching a board directly does not go through the factory; it puts a board in place for the
    // refusal below.
    Skarrow_CharacterRig_AttachBoard(rig, last, nullptr);
    Skarrow_CharacterRig_set_BoardFactory(nullptr, nullptr);
    // With no factory the call also returns null, but unlike the case above the attached board
    // must survive, as the check on currentBoardObject shows.
    EXPECT_EQ(Skarrow_CharacterRig_AttachRandomBoard(rig, nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("CharacterRig: no board factory"));
    m_Log.Clear();
    EXPECT_FALSE(Gone(rig->currentBoardObject));

    // The setter accepts null and writes the field directly, with no factory set at this point.
    Skarrow_CharacterRig_set_ActiveBoard(rig, nullptr, nullptr);
    EXPECT_EQ(rig->activeBoard, nullptr);
    Skarrow_CharacterRig_set_BoardFactory(kept, nullptr);
}

// The first rig that wakes stays the stored one while it lives: a model instantiated later does
// not take the power-ups' rig.
TEST_F(CharacterRigTest, TheFirstLiveRigStaysTheInstance)
{
    auto* first = MakeRig(nullptr);
    // This rig gets no prefabs and sits on its own object, so destroying the holder later does not
    // touch it.
    auto* later = AddScript<Skarrow_CharacterRig_t>(Make("Model"), GameClass("CharacterRig"));
    // No frame has run since the two rigs were added, so the answer must not depend on Start.
    EXPECT_EQ(Skarrow_CharacterRig_get_Instance(nullptr), first);
    DestroyGameObjectHierarchy(*m_Holder);
    RunFrames(1);
    // The later rig woke while the first was still stored, yet it must be the answer once the
    // first is destroyed; a stored rig that is gone must not be returned.
    EXPECT_EQ(Skarrow_CharacterRig_get_Instance(nullptr), later);
}
} // namespace CharacterRigTesting
