#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TestRuntime.h"

namespace RectTransformTest
{
// Counts "OnRectTransformDimensionsChange" and "OnRectTransformRemoved" on its game object.
class DimensionsRecorder : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(DimensionsRecorder, Vexel::Component)
public:
    DimensionsRecorder(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    static void InitializeClass();
    int32_t dimensionChanges = 0;
    int32_t removals = 0;
    // Runs after a dimensions change was counted, as a script's handler would.
    std::function<void()> onDimensionsChange;
};

namespace
{
void CountDimensionChange(Object* receiver, int32_t, MessageData&)
{
    auto* recorder = static_cast<DimensionsRecorder*>(receiver);
    ++recorder->dimensionChanges;
    if (recorder->onDimensionsChange)
        recorder->onDimensionsChange();
}
void CountRemoval(Object* receiver, int32_t, MessageData&)
{
    ++static_cast<DimensionsRecorder*>(receiver)->removals;
}
} // namespace

void DimensionsRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnRectTransformDimensionsChange, &CountDimensionChange,
                                    nullptr);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnRectTransformRemoved, &CountRemoval, nullptr);
}

template <class TransferFunction> void DimensionsRecorder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void RegisterClasses()
{
    RegisterObjectClass<DimensionsRecorder>(ClassID::FirstTest + 20, {&DimensionsRecorder::InitializeClass});
}
} // namespace RectTransformTest

SK_IMPLEMENT_OBJECT_SERIALIZE(RectTransformTest::DimensionsRecorder)

namespace
{
using RectTransformTest::DimensionsRecorder;
using UI::RectTransform;

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

class RectTransformFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RectTransformTest::RegisterClasses));
    }
    void TearDown() override { StopTestEngine(); }

    RectTransform& NewElement(const char* name, RectTransform* parent = nullptr)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "RectTransform", "DimensionsRecorder", nullptr);
        EXPECT_NE(gameObject, nullptr);
        RectTransform& rect = *gameObject->QueryComponent<RectTransform>();
        if (parent != nullptr)
            SetParent(rect, parent, kSetParentKeepLocal);
        return rect;
    }
    // A parent whose rect is (-100, -50, 200, 100).
    RectTransform& NewParent200x100()
    {
        RectTransform& parent = NewElement("Canvas");
        parent.SetSizeDelta(Vector2f(200, 100));
        ExpectRect(parent.GetRect(), -100, -50, 200, 100);
        return parent;
    }
    static DimensionsRecorder& Recorder(RectTransform& rect)
    {
        return *rect.GetGameObject().QueryComponent<DimensionsRecorder>();
    }
};
} // namespace

TEST_F(RectTransformFixture, TheDefaultElementUnderA200x100Parent)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    child.UpdateRecursive(true);
    ExpectRect(child.GetRect(), -50, -50, 100, 100);
    const Vector3f position = child.GetLocalPosition();
    EXPECT_FLOAT_EQ(position.x, 0.0f);
    EXPECT_FLOAT_EQ(position.y, 0.0f);
    EXPECT_EQ(child.GetAnchorMin().x, 0.5f);
    EXPECT_EQ(child.GetSizeDelta().x, 100.0f);
}

TEST_F(RectTransformFixture, StretchAnchorsFollowTheParentWithTheSizeDeltaAsMargin)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));
    ExpectRect(child.GetRect(), -100, -50, 200, 100);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().x, 0.0f);

    child.SetSizeDelta(Vector2f(-20, -20));
    ExpectRect(child.GetRect(), -90, -40, 180, 80);
    const Rectf inParent = child.GetRectInParentSpace();
    EXPECT_FLOAT_EQ(inParent.x, -90.0f); // 10 units inside the parent's left edge at -100
    EXPECT_FLOAT_EQ(inParent.GetXMax(), 90.0f);
    EXPECT_FLOAT_EQ(inParent.y, -40.0f);
    EXPECT_FLOAT_EQ(inParent.GetYMax(), 40.0f);

    // The parent grows: the stretched child follows.
    parent.SetSizeDelta(Vector2f(400, 100));
    EXPECT_FLOAT_EQ(child.GetRect().width, 380.0f);
}

TEST_F(RectTransformFixture, PivotMessagesOnlyOnAChange)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    RectTransform& stretched = NewElement("Stretched", &child);
    stretched.SetAnchorMin(Vector2f(0, 0));
    stretched.SetAnchorMax(Vector2f(1, 1));
    child.UpdateRecursive(false);
    Recorder(child).dimensionChanges = 0;
    Recorder(stretched).dimensionChanges = 0;

    child.SetPivot(child.GetPivot());
    // Within ten float steps counts as the same value.
    child.SetPivot(Vector2f(std::nextafter(0.5f, 1.0f), 0.5f));
    EXPECT_EQ(Recorder(child).dimensionChanges, 0);

    child.SetPivot(Vector2f(0, 0));
    EXPECT_EQ(Recorder(child).dimensionChanges, 1);
    ExpectRect(child.GetRect(), 0, 0, 100, 100);
    // The descendant's size did not change, so it hears nothing.
    EXPECT_EQ(Recorder(stretched).dimensionChanges, 0);

    child.SetSizeDelta(Vector2f(50, 50));
    EXPECT_EQ(Recorder(child).dimensionChanges, 2);
    EXPECT_EQ(Recorder(stretched).dimensionChanges, 1);
    EXPECT_FLOAT_EQ(stretched.GetRect().width, 150.0f); // 100 of its own size delta + 50
}

TEST_F(RectTransformFixture, MovingTheTransformMovesTheAnchoredPosition)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    child.SetAnchoredPosition(Vector2f(5, 5));
    EXPECT_FLOAT_EQ(child.GetLocalPosition().x, 5.0f);

    SetLocalPosition(child, Vector3f(25, -10, 3));
    EXPECT_FLOAT_EQ(child.GetAnchoredPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(child.GetAnchoredPosition().y, -10.0f);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().z, 3.0f);
    ExpectRect(child.GetRect(), -50, -50, 100, 100);

    // Anchors that dictate the position: the first move starts from the anchored place.
    child.SetPositionFromAnchors();
    SetLocalPosition(child, Vector3f(30, -10, 3));
    EXPECT_FLOAT_EQ(child.GetAnchoredPosition().x, 25.0f);
}

TEST_F(RectTransformFixture, ApproximateEqualityCountsFloatSteps)
{
    const float one = 1.0f;
    float tenAway = one;
    for (int i = 0; i < 10; ++i)
        tenAway = std::nextafter(tenAway, 2.0f);
    EXPECT_TRUE(RectTransform::ApproximatelyEqual(one, tenAway));
    EXPECT_FALSE(RectTransform::ApproximatelyEqual(one, std::nextafter(tenAway, 2.0f)));
    EXPECT_TRUE(RectTransform::ApproximatelyEqual(0.0f, -0.0f));
    EXPECT_FALSE(RectTransform::ApproximatelyEqual(1e-45f, -1e-45f));
}

TEST_F(RectTransformFixture, RemovalTellsTheWholeSubtree)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    parent.Deactivate(1);
    EXPECT_EQ(Recorder(parent).removals, 1);
    EXPECT_EQ(Recorder(child).removals, 1);
    parent.Deactivate(0);
    EXPECT_EQ(Recorder(parent).removals, 1);
}

TEST_F(RectTransformFixture, ReParentingKeepsTheWorldPositionAndSize)
{
    RectTransform& parent = NewParent200x100();
    RectTransform& child = NewElement("Child", &parent);
    RectTransform& other = NewElement("Other");
    other.SetSizeDelta(Vector2f(40, 40));
    SetLocalPosition(other, Vector3f(300, 0, 0));
    Vector3f position;
    Vector2f size;
    child.GetWorldPositionAndSize(position, size);
    SetParent(child, &other, kSetParentKeepLocal);
    child.SetWorldPositionAndSize(position, size, true);
    Vector3f after;
    Vector2f afterSize;
    child.GetWorldPositionAndSize(after, afterSize);
    EXPECT_NEAR(after.x, position.x, 1e-4f);
    EXPECT_NEAR(after.y, position.y, 1e-4f);
    EXPECT_FLOAT_EQ(afterSize.x, size.x);
    EXPECT_FLOAT_EQ(afterSize.y, size.y);
}

// A dimensions handler may destroy anything at once: the walk over the children goes on with those
// still there and ends when the transform it is in is gone.
TEST_F(RectTransformFixture, ADimensionsHandlerMayDestroyItsParentASiblingOrItself)
{
    enum class Target
    {
        kParent,
        kSibling,
        kItself,
    };
    for (Target target : {Target::kParent, Target::kSibling, Target::kItself})
    {
        SCOPED_TRACE(int(target));
        RectTransform& parent = NewParent200x100();
        RectTransform& first = NewElement("First", &parent);
        RectTransform& second = NewElement("Second", &parent);
        for (RectTransform* child : {&first, &second})
            child->SetAnchorMax(Vector2f(1, 1));
        const int32_t ids[3] = {parent.GetGameObject().GetInstanceID(), first.GetGameObject().GetInstanceID(),
                                second.GetGameObject().GetInstanceID()};
        Recorder(first).onDimensionsChange = [&, target]
        {
            const int32_t doomed = ids[target == Target::kParent ? 0 : target == Target::kSibling ? 2 : 1];
            DestroyObjectImmediate(Object::IDToPointer(doomed));
        };
        const int32_t parentChanges = Recorder(parent).dimensionChanges;
        const int32_t secondChanges = Recorder(second).dimensionChanges;
        parent.SetSizeDelta(Vector2f(300, 100));
        GameObject* parentLeft = LiveObjectOfID<GameObject>(ids[0]);
        GameObject* secondLeft = LiveObjectOfID<GameObject>(ids[2]);
        EXPECT_EQ(parentLeft == nullptr, target == Target::kParent);
        EXPECT_EQ(secondLeft == nullptr, target != Target::kItself);
        if (parentLeft != nullptr)
        {
            EXPECT_EQ(Recorder(parent).dimensionChanges, parentChanges + 1) << "the parent hears of it last";
        }
        if (secondLeft != nullptr)
        {
            EXPECT_EQ(Recorder(second).dimensionChanges, secondChanges + 1);
        }
        if (parentLeft != nullptr)
            DestroyObjectImmediate(parentLeft);
    }
}
