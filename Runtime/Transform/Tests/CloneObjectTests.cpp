/*
 * Clones game object trees, single components and plain assets, and checks what the copies hold,
 * where their references point and in which order they wake. Two small classes carry a value and
 * references, and MakeTree links them both inside the cloned part and out of it. Their wake-ups
 * and the children-changed message go into one shared log, which is cleared before a clone so that
 * the sequence can be compared. The last two tests work on the remap table itself: it pairs source
 * ids with clone ids, must be sorted before lookups, and leaves ids it does not know as they are.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"
#include "TestSupport/TestRuntime.h"

using namespace TransformTest;

namespace
{
// What the clone tests saw, in order: "awake <class> <mode>" and "children changed <name>".
std::vector<std::string> g_Log;

// A component with a value and two references.
class LinkComponent : public Vexel::Component
{
    // Supplies Super and the declaration of Transfer, which are used below without being written
    // out in the class.
    SK_DECLARE_OBJECT_CLASS(LinkComponent, Vexel::Component)
public:
    LinkComponent(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    void AwakeFromLoad(int32_t mode) override
    {
        // The base class wakes first. The mode goes into the log line, so a test can tell with
        // which mode a clone was awakened.
        Super::AwakeFromLoad(mode);
        g_Log.push_back("awake LinkComponent " + std::to_string(mode));
    }

    int32_t value = 0;
    // In MakeTree, target points into the tree and other points out of it, so a single copied
    // component shows both a rewritten and a kept reference.
    PPtr<Object> target;
    PPtr<Object> other;
};
// The tests expect these three fields in the copy. The references pass as PPtr, so their ids can
// be exchanged on the way.
template <class TransferFunction> void LinkComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(target, "target");
    transfer.Transfer(other, "other");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(LinkComponent)

// A named asset with a value and a reference, the way a material refers to its shader.
class LinkAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(LinkAsset, NamedObject)
public:
    LinkAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(int32_t mode) override { g_Log.push_back("awake LinkAsset " + std::to_string(mode)); }

    float value = 0.0f;
    PPtr<Object> reference;
};
template <class TransferFunction> void LinkAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(reference, "reference");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(LinkAsset)

void LogChildrenChanged(Object* receiver, int32_t, MessageData&)
{
    // The receiver is the link component, and its GetName answers with the name of its game
    // object: a link on "parent" logs "children changed parent".
    g_Log.push_back(std::string("children changed ") + receiver->GetName());
}

// The callback is tied to the LinkComponent class, so a game object without a link logs nothing.
// Tests that expect the message therefore add a link to the new parent first.
void InitializeLinkComponent()
{
    GetMessageHandler().RegisterMessageCallback(*LinkComponent::GetTypeStatic(), kOnTransformChildrenChanged,
                                                &LogChildrenChanged, nullptr);
}

// Handed to the engine start. The transform test classes come first; the ids 110 and 111 above
// FirstTest must stay clear of theirs. The initializer travels with LinkComponent's registration,
// so the callback is installed along with the class.
void RegisterCloneTestClasses()
{
    RegisterTransformTestClasses();
    RegisterObjectClass<LinkComponent>(ClassID::FirstTest + 110, {&InitializeLinkComponent});
    RegisterObjectClass<LinkAsset>(ClassID::FirstTest + 111);
}

class Cloning : public TransformModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterCloneTestClasses));
        // The log is a global and outlives a test, so lines of the previous one would spoil
        // comparisons of the whole log.
        g_Log.clear();
    }

    // Leaves the component unawakened. Callers run AwakeTree on the tree once it is put together.
    LinkComponent& AddLink(Transform& transform)
    {
        auto* link = Create<LinkComponent>();
        transform.GetGameObject().AddComponentNoNotify(*link);
        return *link;
    }

    // root -> (a -> a1, b); a1 and root carry links. Three levels, four game objects.
    //   root's link: value 1, target = a1's link, other = the outside asset
    //   a1's link:   value 2, target = root's game object, other = the outside transform
    void MakeTree()
    {
        root = &NewTransform("root");
        a = &NewTransform("a");
        a1 = &NewTransform("a1");
        b = &NewTransform("b");
        outside = &NewTransform("outside");
        asset = Create<LinkAsset>();
        rootLink = &AddLink(*root);
        a1Link = &AddLink(*a1);
        rootLink->value = 1;
        rootLink->target = a1Link;
        rootLink->other = asset;
        a1Link->value = 2;
        a1Link->target = &root->GetGameObject();
        a1Link->other = outside;
        // The order of the Attach calls fixes the child order: a is child 0 of root and b is child
        // 1, which the tests rely on when they fetch children by index.
        Attach(*root, *a);
        Attach(*a, *a1);
        Attach(*root, *b);
        SetLocalPosition(*a, Vector3f(1, 2, 3));
        AwakeTree(*root);
        AwakeTree(*outside);
        // Gives a1 a rotation and a scale as well, and since a is itself moved, a1's world
        // position differs from its local one. A test can thus tell which of the two was copied.
        SetLocalTRS(*a1, Vector3f(0, 1, 0), AxisAngle(Vector3f(0, 0, 1), 30), Vector3f(2, 2, 2));
        // Waking the sources writes log lines too; without this they would stand before those of
        // the clones.
        g_Log.clear();
    }

    Transform *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *outside = nullptr;
    LinkAsset* asset = nullptr;
    LinkComponent *rootLink = nullptr, *a1Link = nullptr;
};

// An unchecked cast that dereferences at once: use it only for a result that is a game object and
// not null. Clones of components and assets go through dynamic_cast instead.
GameObject& GameObjectOf(Object* object)
{
    return static_cast<GameObject&>(*object);
}
} // namespace

TEST_F(Cloning, AHierarchyIsCopiedWithReferencesIntoTheCopyAndOutsideReferencesKept)
{
    MakeTree();
    Object* result = CloneObject(root->GetGameObject());
    ASSERT_NE(result, nullptr);
    GameObject& copy = GameObjectOf(result);
    EXPECT_STREQ(copy.GetName(), "root(Clone)");
    EXPECT_STREQ(root->GetGameObject().GetName(), "root") << "the source keeps its name";

    Transform* copyRoot = copy.GetTransform();
    ASSERT_NE(copyRoot, nullptr);
    EXPECT_NE(copyRoot, root);
    EXPECT_EQ(copyRoot->GetParent(), nullptr);
    ExpectHierarchyMatchesTree(*copyRoot);
    // The copy must own a hierarchy record of its own; sharing the source's would tie the two
    // trees together.
    EXPECT_NE(copyRoot->GetHierarchy(), root->GetHierarchy());
    ASSERT_EQ(copyRoot->GetChildrenCount(), 2u);
    Transform* copyA = &copyRoot->GetChild(0);
    Transform* copyB = &copyRoot->GetChild(1);
    EXPECT_STREQ(copyA->GetName(), "a") << "children keep their names";
    EXPECT_STREQ(copyB->GetName(), "b");
    ASSERT_EQ(copyA->GetChildrenCount(), 1u);
    Transform* copyA1 = &copyA->GetChild(0);
    EXPECT_STREQ(copyA1->GetName(), "a1");

    // Local values travel with the entries.
    EXPECT_TRUE(NearlyEqual(copyA->GetLocalPosition(), Vector3f(1, 2, 3)));
    EXPECT_TRUE(NearlyEqual(copyA1->GetLocalRotation(), a1->GetLocalRotation()));
    EXPECT_TRUE(NearlyEqual(copyA1->GetLocalScale(), Vector3f(2, 2, 2)));
    // World positions agree because both roots are fatherless and the local values along the way
    // are equal.
    EXPECT_TRUE(NearlyEqual(copyA1->GetPosition(), a1->GetPosition()));
    // Fresh copies count as changed for scripts.
    SetHasChanged(*a1, false);
    // The source's flag was cleared after the clone was made, so a flag shared with the source
    // would read false here.
    EXPECT_TRUE(GetHasChanged(*copyA1));
    EXPECT_TRUE(GetHasChanged(*copyRoot));

    // Components: same classes in the same order, on the copied game objects.
    GameObject& copyRootObject = copyRoot->GetGameObject();
    ASSERT_EQ(copyRootObject.GetComponentCount(), 2u);
    EXPECT_EQ(&copyRootObject.GetComponentAtIndex(0), copyRoot);
    auto* copyRootLink = dynamic_cast<LinkComponent*>(&copyRootObject.GetComponentAtIndex(1));
    auto* copyA1Link = copyA1->GetGameObject().QueryComponent<LinkComponent>();
    ASSERT_NE(copyRootLink, nullptr);
    ASSERT_NE(copyA1Link, nullptr);
    EXPECT_NE(copyRootLink, rootLink);
    EXPECT_EQ(copyRootLink->GetGameObjectPtr(), &copyRootObject);
    EXPECT_EQ(copyA1Link->GetGameObjectPtr(), &copyA1->GetGameObject());

    // References into the copied hierarchy point at the copies; the others stay.
    EXPECT_EQ(copyRootLink->value, 1);
    // This reference runs down the tree to a component, while a1's runs up to a game object.
    // Together they show that remapping depends neither on the direction nor on the kind of
    // object, nor on which of the two was copied first.
    EXPECT_EQ(copyRootLink->target.GetInstanceID(), copyA1Link->GetInstanceID());
    EXPECT_EQ(copyRootLink->other.GetInstanceID(), asset->GetInstanceID());
    EXPECT_EQ(copyA1Link->value, 2);
    EXPECT_EQ(copyA1Link->target.GetInstanceID(), copyRootObject.GetInstanceID());
    EXPECT_EQ(copyA1Link->other.GetInstanceID(), outside->GetInstanceID());
    // The source is untouched.
    EXPECT_EQ(rootLink->target.GetInstanceID(), a1Link->GetInstanceID());
    EXPECT_EQ(a1Link->target.GetInstanceID(), root->GetGameObject().GetInstanceID());
    ExpectHierarchyMatchesTree(*root);

    // Awakened, and live: active in the hierarchy and found by path.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"awake LinkComponent 4", "awake LinkComponent 4"}));
    EXPECT_TRUE(copyRootObject.IsActive());
    // Only the top of the copy gets the suffix, so the path has it once, and the source's tree
    // under "root" cannot match.
    EXPECT_EQ(FindGameObjectByPath("root(Clone)/a/a1"), copyA1);
}

TEST_F(Cloning, CloningAComponentCopiesItsWholeGameObjectAndReturnsTheCopiedComponent)
{
    MakeTree();
    // The request names a component, but the game object is the unit that is copied. The answer
    // has to be the counterpart of the requested component, not the new game object.
    Object* result = CloneObject(*a1Link);
    auto* copyLink = dynamic_cast<LinkComponent*>(result);
    ASSERT_NE(copyLink, nullptr);
    EXPECT_NE(copyLink, a1Link);
    GameObject& copyObject = copyLink->GetGameObject();
    EXPECT_STREQ(copyObject.GetName(), "a1(Clone)");
    Transform* copyTransform = copyObject.GetTransform();
    ASSERT_NE(copyTransform, nullptr);
    EXPECT_EQ(copyTransform->GetParent(), nullptr) << "the copy of a child is a root";
    // The transform and the link: the components beside the requested one come along.
    EXPECT_EQ(copyObject.GetComponentCount(), 2u);
    // The root game object was not copied: the reference to it stays.
    EXPECT_EQ(copyLink->target.GetInstanceID(), root->GetGameObject().GetInstanceID());
    // Local values are the source's own, so the copy's world pose is its local pose.
    EXPECT_TRUE(NearlyEqual(copyTransform->GetPosition(), a1->GetLocalPosition()));
}

TEST_F(Cloning, AnAssetIsCopiedAlone)
{
    MakeTree();
    asset->SetName("shiny");
    asset->value = 0.5f;
    LinkAsset* shader = Create<LinkAsset>();
    asset->reference = shader;
    // Counted after the shader is created and right before the clone, so the difference is the
    // work of the clone alone. Copying the referenced asset too would give two more instead of
    // one.
    const size_t before = Object::GetLiveObjectCount();

    auto* copy = dynamic_cast<LinkAsset*>(CloneObject(*asset));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, asset);
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 1) << "one object, nothing else";
    EXPECT_STREQ(copy->GetName(), "shiny(Clone)");
    EXPECT_EQ(copy->value, 0.5f);
    EXPECT_EQ(copy->reference.GetInstanceID(), shader->GetInstanceID());
    // The whole log is compared: creating the shader wrote no line, and the clone wakes once.
    EXPECT_EQ(g_Log, std::vector<std::string>{"awake LinkAsset 4"});
}

TEST_F(Cloning, ClonesHaveHideFlagsZeroAndKeepActivation)
{
    MakeTree();
    root->GetGameObject().SetHideFlags(5);
    // Switches off b only, so the copy must carry one inactive child beside an active one.
    b->GetGameObject().SetActive(false);
    GameObject& copy = GameObjectOf(CloneObject(root->GetGameObject()));
    EXPECT_EQ(copy.GetHideFlags(), 0u);
    EXPECT_EQ(copy.GetTransform()->GetHideFlags(), 0u);
    Transform& copyB = copy.GetTransform()->GetChild(1);
    EXPECT_EQ(copyB.GetGameObject().GetHideFlags(), 0u);
    EXPECT_FALSE(copyB.GetGameObject().IsSelfActive());
    EXPECT_FALSE(copyB.GetGameObject().IsActive());
    EXPECT_TRUE(copy.GetTransform()->GetChild(0).GetGameObject().IsActive());

    // An inactive source gives an inactive copy.
    root->GetGameObject().SetActive(false);
    GameObject& inactive = GameObjectOf(CloneObject(root->GetGameObject()));
    EXPECT_FALSE(inactive.IsActive());
    // The child's own switch is still on; it counts as inactive only because its father is.
    EXPECT_FALSE(inactive.GetTransform()->GetChild(0).GetGameObject().IsActive());
}

TEST_F(Cloning, UnderAParentTheWorldPoseStaysOrTheLocalValuesStay)
{
    MakeTree();
    Transform& parent = NewTransform("parent");
    AddLink(parent);
    AwakeTree(parent);
    // Moved, turned and scaled, so keeping the world pose and keeping the local values give
    // different results. The scale is uniform, because a rotated child under uneven scales would
    // be sheared and its world scale could not be matched: here a world scale of s needs a local
    // scale of s/2.
    SetLocalTRS(parent, Vector3f(5, 0, 0), AxisAngle(Vector3f(0, 1, 0), 90), Vector3f(2, 2, 2));
    // Drops the line that the parent's own link wrote when it woke.
    g_Log.clear();

    // The subtree of a holds one link, the one on a1, hence the single awake line expected below.
    GameObject& stays = GameObjectOf(CloneObjectWithParent(a->GetGameObject(), parent, true));
    Transform* staysTransform = stays.GetTransform();
    EXPECT_EQ(staysTransform->GetParent(), &parent);
    EXPECT_TRUE(NearlyEqual(staysTransform->GetPosition(), a->GetPosition()));
    EXPECT_TRUE(NearlyEqual(staysTransform->GetRotation(), a->GetRotation()));
    EXPECT_TRUE(NearlyEqual(staysTransform->GetWorldScaleLossy(), a->GetWorldScaleLossy()));
    // Its child follows.
    EXPECT_TRUE(NearlyEqual(staysTransform->GetChild(0).GetPosition(), a1->GetPosition(), 1e-4f));
    // The parent hears of it once, after the copies woke.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"awake LinkComponent 4", "children changed parent"}));

    // The same source and parent with the flag off: the local values are taken over as they are,
    // so the parent's pose now moves the copy in the world.
    GameObject& local = GameObjectOf(CloneObjectWithParent(a->GetGameObject(), parent, false));
    Transform* localTransform = local.GetTransform();
    EXPECT_TRUE(NearlyEqual(localTransform->GetLocalPosition(), a->GetLocalPosition()));
    EXPECT_TRUE(NearlyEqual(localTransform->GetLocalScale(), a->GetLocalScale()));

    // Both copies are the parent's last children, in order, and the record stays consistent.
    ASSERT_EQ(parent.GetChildrenCount(), 2u);
    EXPECT_EQ(&parent.GetChild(0), staysTransform);
    EXPECT_EQ(&parent.GetChild(1), localTransform);
    ExpectHierarchyMatchesTree(parent);
}

// The new parent a1 lies inside the source, so the copy joins the very hierarchy it is taken from.
// The source has to be captured before the copy is linked in, or the copy would take in itself.
TEST_F(Cloning, CloningUnderADescendantOfTheSourceNestsTheCopy)
{
    MakeTree();
    GameObject& copy = GameObjectOf(CloneObjectWithParent(root->GetGameObject(), *a1, false));
    EXPECT_EQ(copy.GetTransform()->GetParent(), a1);
    ExpectHierarchyMatchesTree(*root);
    // Four transforms before, four more now; the copy holds the four of the source as they were.
    EXPECT_EQ(root->GetHierarchy()->GetUsedCount(), 8u);
    EXPECT_EQ(copy.GetTransform()->GetChildrenCount(), 2u);
    EXPECT_EQ(copy.GetTransform()->GetChild(0).GetChildrenCount(), 1u);
    // The source's a1 now has the copy as its child, while the copied a1 has none. This is the
    // proof that the tree was copied as it stood before.
    EXPECT_EQ(copy.GetTransform()->GetChild(0).GetChild(0).GetChildrenCount(), 0u);
}

TEST_F(Cloning, InstantiatePlacesTheCopyAtTheWorldPose)
{
    MakeTree();
    const Vector3f position(-3, 4, 7);
    const Quaternionf rotation = AxisAngle(Vector3f(1, 0, 0), 45);
    GameObject& copy = GameObjectOf(InstantiateObject(root->GetGameObject(), position, rotation));
    EXPECT_STREQ(copy.GetName(), "root(Clone)");
    EXPECT_TRUE(NearlyEqual(copy.GetTransform()->GetPosition(), position));
    EXPECT_TRUE(NearlyEqual(copy.GetTransform()->GetRotation(), rotation));

    Transform& parent = NewTransform("parent");
    AddLink(parent);
    AwakeTree(parent);
    // Under a turned and scaled parent the requested world pose differs from the local values, so
    // writing it straight into the local fields would fail below.
    SetLocalTRS(parent, Vector3f(5, 0, 0), AxisAngle(Vector3f(0, 1, 0), 90), Vector3f(2, 2, 2));
    g_Log.clear();
    // The component is what comes back, but the pose is applied to the transform of its game
    // object.
    auto* copyLink =
        dynamic_cast<LinkComponent*>(InstantiateObjectWithParent(*a1Link, parent, position, rotation));
    ASSERT_NE(copyLink, nullptr);
    Transform* placed = copyLink->GetGameObject().GetTransform();
    EXPECT_EQ(placed->GetParent(), &parent);
    EXPECT_TRUE(NearlyEqual(placed->GetPosition(), position, 1e-4f));
    EXPECT_TRUE(NearlyEqual(placed->GetRotation(), rotation));
    // Only the last entry counts here: the parent is told after the copy has been awakened.
    EXPECT_EQ(g_Log.back(), "children changed parent");

    // An asset has no transform: it is copied and named, not placed.
    auto* assetCopy = dynamic_cast<LinkAsset*>(InstantiateObject(*asset, position, rotation));
    ASSERT_NE(assetCopy, nullptr);
    // MakeTree gives the asset no name, so the suffix stands alone.
    EXPECT_STREQ(assetCopy->GetName(), "(Clone)");
}

TEST_F(Cloning, ALargeHierarchyGrowsTheTableAndKeepsEveryReference)
{
    // 40 game objects in a chain, each with a link to the root and one to its father's link:
    // 120 pairs, beyond the 64 reserved.
    Transform& top = NewTransform("top");
    // Both lists start with the top, so back() is valid in the first round of the loop.
    std::vector<Transform*> chain{&top};
    std::vector<LinkComponent*> links{&AddLink(top)};
    for (int i = 1; i < 40; ++i)
    {
        Transform& next = NewTransform(("n" + std::to_string(i)).c_str());
        LinkComponent& link = AddLink(next);
        link.value = i;
        link.target = &top.GetGameObject();
        // The new link is pushed only at the end of the round, so back() is still the father's.
        // Every link thus refers to an object one level up, and the top's link keeps both
        // references empty.
        link.other = links.back();
        Attach(*chain.back(), next);
        chain.push_back(&next);
        links.push_back(&link);
    }
    AwakeTree(top);

    // Belongs to the test, so that the pairs can be looked at after the clone. CloneObject offers
    // no such view.
    TempRemapTable table;
    Object* result = CloneWithRemapTable(top.GetGameObject(), nullptr, table);
    ASSERT_NE(result, nullptr);
    // Each of the 40 levels gives three pairs: game object, transform and link.
    EXPECT_EQ(table.size(), 120u);
    // Strictly ascending source ids mean that the table is sorted and that no source stands in it
    // twice.
    for (size_t i = 1; i < table.GetPairs().size(); ++i)
        EXPECT_LT(table.GetPairs()[i - 1].source, table.GetPairs()[i].source);
    // Cloning through the table does not wake the copies; this second step does it, from the same
    // pairs.
    AwakeClones(table);

    Transform* copy = static_cast<GameObject*>(result)->GetTransform();
    ExpectHierarchyMatchesTree(*copy);
    const LinkComponent* previous = copy->GetGameObject().QueryComponent<LinkComponent>();
    for (int i = 1; i < 40; ++i)
    {
        ASSERT_EQ(copy->GetChildrenCount(), 1u);
        copy = &copy->GetChild(0);
        const auto* link = copy->GetGameObject().QueryComponent<LinkComponent>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->value, i);
        EXPECT_EQ(link->target.GetInstanceID(), table.FindClone(top.GetGameObject().GetInstanceID()));
        // Walks down the copy beside its links: each must name the copied link one level up, not
        // the source's.
        EXPECT_EQ(link->other.GetInstanceID(), previous->GetInstanceID());
        previous = link;
    }
}

// FindClone answers 0 for an id it does not have, and the functor turns that answer back into the
// id it was given.
TEST(TempRemapTable, UnknownIdsMapToThemselves)
{
    TempRemapTable table;
    table.Add(-20, -100);
    table.Add(5, -102);
    table.Add(-40, -104);
    // The pairs went in as -20, 5, -40 and have to be in the order -40, -20, 5 before the first
    // lookup.
    table.Sort();
    EXPECT_EQ(table.FindClone(-40), -104);
    EXPECT_EQ(table.FindClone(5), -102);
    // -30 falls between two stored ids and 6 lies behind the last one, so a miss is tried in the
    // middle and at the end.
    EXPECT_EQ(table.FindClone(-30), 0);
    EXPECT_EQ(table.FindClone(6), 0);
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(functor.GenerateInstanceID(-20, 0), -100);
    EXPECT_EQ(functor.GenerateInstanceID(7, 0), 7);
    // The id 0 has no pair either and stays 0, so an empty reference remains empty in a clone.
    EXPECT_EQ(functor.GenerateInstanceID(0, 0), 0);
}
