/*
 * Checks that animation clips and the Animation component survive being written and read back, and
 * that clips report ranges, lengths and changes correctly. The fixture starts the test engine
 * before each test and stops it afterwards, so objects come from Create and belong to that run.
 * Most serialization tests fill a clip, turn it into bytes with WriteObject, sometimes patch those
 * bytes at computed offsets, then read them into a fresh object. Old formats are imitated by small
 * structs that write just the fields an earlier version had. Notification tests attach a
 * RecordingUser or a MotionListener and count what arrives.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

using namespace ObjectsTest;

namespace
{
// An object that uses clips: counts the clip messages it receives.
class MotionListener : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(MotionListener, NamedObject)
public:
    MotionListener(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int modified = 0;
    int deleted = 0;
};

// Passes straight to the base class, so the two counters are not serialized and start at 0 in each
// new listener.
template <class TransferFunction> void MotionListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(MotionListener)

void CountModified(Object* receiver, int32_t, MessageData&)
{
    // The cast has no runtime check. It holds because this callback is registered for the
    // MotionListener type alone.
    ++static_cast<MotionListener*>(receiver)->modified;
}

void CountDeleted(Object* receiver, int32_t, MessageData&)
{
    ++static_cast<MotionListener*>(receiver)->deleted;
}

void InitializeMotionListener()
{
    // The parameter type is taken from the message constant itself, so the registration and the
    // message definition cannot drift apart.
    GetMessageHandler().RegisterMessageCallback(*MotionListener::GetTypeStatic(), kOnDidModifyMotion,
                                                &CountModified, kOnDidModifyMotion.parameterType);
    GetMessageHandler().RegisterMessageCallback(*MotionListener::GetTypeStatic(), kOnDidDeleteMotion,
                                                &CountDeleted, kOnDidDeleteMotion.parameterType);
}

void RegisterListener()
{
    // The initializer goes in with the class registration, which ties the two message callbacks to
    // the class. Without them the listener's counters would stay at 0.
    RegisterObjectClass<MotionListener>(ClassID::FirstTest + 740, {&InitializeMotionListener});
}

class AnimationClipTest : public testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs against an engine
    // that did not start. TearDown still runs in that case.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterListener)); }
    void TearDown() override { StopTestEngine(); }

    // Produces the object through the engine's type system instead of with new. The static_cast is
    // valid because the type passed to Produce is T's own.
    template <class T> T* Create()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};

// Builds a two-key curve from the identity rotation at firstTime to a quarter turn about y at time
// 1; 0.7071068 is both the sine and the cosine of 45 degrees. Callers pass a firstTime below 1 to
// keep the keys in order, and a negative one to provoke the negative-time warning.
RotationCurve MakeRotationCurve(const char* path, float firstTime)
{
    RotationCurve curve;
    curve.path = path;
    curve.curve.AddKey(KeyframeTpl<Quaternionf>(firstTime, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    curve.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f)));
    return curve;
}

// The argument last is the time of the second key, not its value, so it sets where the curve ends.
// MakeFloatCurve("a", 4, 2.0f) covers 0 to 2 seconds with values going from 1 to 2.
FloatCurve MakeFloatCurve(const char* attribute, int32_t classID, float last)
{
    FloatCurve curve;
    curve.attribute = attribute;
    curve.path = "Root/Hips";
    curve.classID = classID;
    curve.curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.curve.AddKey(Keyframe(last, 2.0f));
    return curve;
}

// Puts exactly one entry in each list it touches, which is why the tests can check for a size of 1
// and index element 0. It leaves m_Compressed alone, so a caller can choose the compressed form
// afterwards.
void FillClip(AnimationClip& clip)
{
    clip.SetName("walk");
    clip.m_Legacy = true;
    clip.m_RotationCurves.push_back(MakeRotationCurve("Root", 0.0f));
    Vector3Curve position;
    position.path = "Root/Hips";
    position.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(1.0f, 2.0f, 3.0f)));
    clip.m_PositionCurves.push_back(position);
    clip.m_FloatCurves.push_back(MakeFloatCurve("m_Intensity", 108, 2.0f));
    PPtrCurve sprites;
    sprites.attribute = "m_Sprite";
    sprites.classID = 212;
    // The key holds an empty object reference, so the round trip needs no second object to
    // resolve.
    sprites.curve.push_back(PPtrKeyframe{0.25f, {}});
    clip.m_PPtrCurves.push_back(sprites);
    clip.m_SampleRate = 30.0f;
    clip.m_WrapMode = 2;
    clip.m_Bounds = AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    StoredGenericBinding binding;
    binding.path = 11;
    binding.attribute = 22;
    binding.classID = 4;
    clip.m_ClipBindingConstant.genericBindings.push_back(binding);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    event.data = "left";
    event.intParameter = 3;
    clip.m_Events.push_back(event);
}

// Copies with memcpy because a stream offset need not be aligned for an int32_t. The value is
// taken in the machine's own byte order, so this suits unswapped streams, and the caller must
// leave at least 4 bytes after position.
int32_t ReadInt(const dynamic_array<uint8_t>& bytes, size_t position)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + position, 4);
    return value;
}

// Compares bare node names at every depth and ignores the parent, so a nested field with the same
// name also counts as a match.
bool TreeHasField(const TypeTree& tree, const char* name)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetName(i), name) == 0)
            return true;
    return false;
}

struct RecordingUser : IAnimationClipUser
{
    int changes = 0;
    int destroyed = 0;
    void OnClipChanged(AnimationClip&) override { ++changes; }
    void OnClipDestroyed(AnimationClip&) override { ++destroyed; }
};
} // namespace

TEST_F(AnimationClipTest, ClipRoundTripsInBothByteOrders)
{
    AnimationClip* clip = Create<AnimationClip>();
    FillClip(*clip);
    AnimationClip* copy = Create<AnimationClip>();
    AnimationClip* swapped = Create<AnimationClip>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*clip, *copy, *swapped));
    // Both results get the same checks: a fault in byte swapping shows up in swapped alone, while
    // a field missing from the transfer shows up in both.
    for (AnimationClip* read : {copy, swapped})
    {
        EXPECT_STREQ(read->GetName(), "walk");
        EXPECT_TRUE(read->m_Legacy);
        ASSERT_EQ(read->m_RotationCurves.size(), 1u);
        EXPECT_EQ(read->m_RotationCurves[0].path, "Root");
        // Exact comparison is right here because an uncompressed clip stores its floats bit for
        // bit. The compressed test below needs a tolerance.
        EXPECT_EQ(read->m_RotationCurves[0].curve.GetKey(1).value.y, 0.7071068f);
        ASSERT_EQ(read->m_FloatCurves.size(), 1u);
        EXPECT_EQ(read->m_FloatCurves[0].attribute, "m_Intensity");
        EXPECT_EQ(read->m_FloatCurves[0].classID, 108);
        EXPECT_EQ(read->m_PPtrCurves[0].curve[0].time, 0.25f);
        EXPECT_EQ(read->m_SampleRate, 30.0f);
        EXPECT_EQ(read->m_Bounds, clip->m_Bounds);
        EXPECT_EQ(read->m_ClipBindingConstant.genericBindings[0].attribute, 22u);
        EXPECT_EQ(read->m_Events[0].functionName, "Step");
        // The source clip never had a muscle constant, yet reading creates one, and its memory
        // comes from the clip's own allocator.
        EXPECT_NE(read->GetClipAllocator().GetFirstBlock(), nullptr);
    }
}

TEST_F(AnimationClipTest, CompressedClipStoresAnEmptyRotationListAndRestoresItsCurves)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->SetName("clip");
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("Root/Spine", 0.0f));
    AnimationClip* copy = Create<AnimationClip>();
    AnimationClip* swapped = Create<AnimationClip>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*clip, *copy, *swapped));

    // The offsets follow from the name: 4 bytes of length, 4 of text, 3 bools and 1 byte of
    // padding make 12. The ordinary rotation count is therefore at 12 and the compressed count at
    // 16. A name of another length would move both.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    // "clip" (4 + 4), three bools and padding, then the rotation list and the compressed list.
    EXPECT_EQ(ReadInt(bytes, 12), 0);
    EXPECT_EQ(ReadInt(bytes, 16), 1);
    for (AnimationClip* read : {copy, swapped})
    {
        ASSERT_EQ(read->m_RotationCurves.size(), 1u);
        EXPECT_EQ(read->m_RotationCurves[0].path, "Root/Spine");
        ASSERT_EQ(read->m_RotationCurves[0].curve.GetKeyCount(), 2);
        // Compression is lossy for rotations, so the value may differ by up to 0.01 from the
        // original.
        EXPECT_NEAR(read->m_RotationCurves[0].curve.GetKey(1).value.y, 0.7071068f, 0.01f);
        EXPECT_FLOAT_EQ(read->m_RotationCurves[0].curve.GetKey(1).time, 1.0f);
    }
}

TEST_F(AnimationClipTest, SkipFlagLeavesCompressedCurvesOut)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("Root", 0.0f));
    TypeTree tree(kMemTest);
    // The tree is generated with the same flag as the write below, so it describes exactly the
    // bytes that write produces.
    ObjectsTest::GenerateObjectTypeTree(*clip, tree, kClipSkipCompressedCurves);
    EXPECT_FALSE(TreeHasField(tree, "m_CompressedRotationCurves"));
    TypeTree full(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*clip, full);
    EXPECT_TRUE(TreeHasField(full, "m_CompressedRotationCurves"));

    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip, kClipSkipCompressedCurves);
    EXPECT_LT(bytes.size(), ObjectsTest::WriteObject(*clip).size());
    AnimationClip* copy = Create<AnimationClip>();
    // The reader must get the flag the writer used. Otherwise it would expect a compressed list
    // that is not in the stream and misread everything after it.
    EXPECT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false, kClipSkipCompressedCurves));
    EXPECT_TRUE(copy->m_Compressed);
    // A compressed clip writes its ordinary rotation list empty, and the flag drops the compressed
    // list too. The rotations are therefore gone from this stream, though m_Compressed still says
    // true.
    EXPECT_TRUE(copy->m_RotationCurves.empty());
}

TEST_F(AnimationClipTest, ClipWithoutAConstantReadsBackANewConstant)
{
    AnimationClip* clip = Create<AnimationClip>();
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    AnimationClip* copy = Create<AnimationClip>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    // The stored size is 0, so the constant is read but not offered.
    EXPECT_EQ(copy->GetMuscleClip(), nullptr);
    // GetMuscleClip returns null for a stored size of 0, while GetMuscleClipConstant still gives
    // access to the constant that was built during the read.
    EXPECT_NE(copy->GetClipAllocator().GetFirstBlock(), nullptr);
    const motrix::ClipMuscleConstant* constant = copy->GetMuscleClipConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_StopTime, 1.0f);
    // Index entries start at -1, not 0, because 0 would be a valid index. Two far-apart entries
    // are sampled to show that the fill reaches beyond the start of the array.
    EXPECT_EQ(constant->m_IndexArray[0], -1);
    EXPECT_EQ(constant->m_IndexArray[154], -1);
    ASSERT_NE(constant->m_Clip.Get(), nullptr);
    EXPECT_EQ(constant->m_Clip->m_StreamedClip.dataSize, 0u);
    EXPECT_NE(constant->m_Clip->m_Binding.Get(), nullptr);
}

namespace
{
// Stands in for a clip saved by an earlier version. The order and names in Transfer are the stored
// layout, so changing them changes what the reader is tested against.
struct StoredOldClip
{
    EngineString m_Name{kMemTest};
    int16_t version = 4;
    bool m_Legacy = false;
    bool hasAnimationType = false;
    int32_t m_AnimationType = 1;
    dynamic_array<FloatCurve> m_FloatCurves{kMemTest};
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Legacy, "m_Legacy");
        transfer.Align();
        transfer.Transfer(m_FloatCurves, "m_FloatCurves");
        // Leaving the field out is a different case from storing 0: a version 5 clip without it
        // must become legacy, whatever value the member holds.
        if (hasAnimationType)
            transfer.Transfer(m_AnimationType, "m_AnimationType");
    }
};
} // namespace

TEST_F(AnimationClipTest, OldVersionsRenameRootMotionCurves)
{
    struct Case
    {
        int16_t version;
        int32_t classID;
        const char* expected;
    };
    // The rename needs both conditions: class 95 and a version of at most 4. The second row fails
    // on the class and the third on the version, so both keep "MotionQ.w".
    const Case cases[] = {{4, 95, "RootQ.w"}, {4, 94, "MotionQ.w"}, {5, 95, "MotionQ.w"}, {3, 95, "RootQ.w"}};
    for (const Case& c : cases)
    {
        // The trace packs the case into one number: version 4 with class 95 shows as 4095 in a
        // failure.
        SCOPED_TRACE(c.version * 1000 + c.classID);
        StoredOldClip stored;
        stored.version = c.version;
        stored.m_FloatCurves.push_back(MakeFloatCurve("MotionQ.w", c.classID, 1.0f));
        stored.m_FloatCurves.push_back(MakeFloatCurve("MotionT.x", c.classID, 1.0f));
        AnimationClip* clip = Create<AnimationClip>();
        ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *clip, false));
        ASSERT_EQ(clip->m_FloatCurves.size(), 2u);
        EXPECT_EQ(clip->m_FloatCurves[0].attribute, c.expected);
        EXPECT_EQ(clip->m_FloatCurves[1].attribute,
                  c.classID == 95 && c.version <= 4 ? "RootT.x" : "MotionT.x");
    }
}

TEST_F(AnimationClipTest, OldVersionsTakeLegacyFromTheAnimationType)
{
    struct Case
    {
        int16_t version;
        bool storedLegacy;
        bool hasType;
        int32_t type;
        bool legacy;
    };
    // Up to version 5 the animation type decides and overrides the stored bool: row two stores
    // true but type 2 gives false, and row three stores false but type 1 gives true. From version
    // 6 the stored bool decides and the type is ignored, as the last two rows show.
    const Case cases[] = {
        {5, false, false, 0, true}, {5, true, true, 2, false}, {5, false, true, 1, true},
        {6, false, true, 1, false}, {6, true, false, 0, true},
    };
    for (bool swap : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.version * 100 + c.type * 10 + c.hasType);
            StoredOldClip stored;
            stored.version = c.version;
            stored.m_Legacy = c.storedLegacy;
            stored.hasAnimationType = c.hasType;
            stored.m_AnimationType = c.type;
            AnimationClip* clip = Create<AnimationClip>();
            ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *clip, swap));
            EXPECT_EQ(clip->m_Legacy, c.legacy);
        }
}

namespace
{
// Imitates earlier Animation layouts. The two stores flags choose which culling fields are
// written, so one struct can produce a stream with the old bool, with the newer integer, or with
// both.
struct StoredOldAnimation
{
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    int16_t version = 2;
    bool storesOnlyIfVisible = true;
    bool m_AnimateOnlyIfVisible = true;
    bool storesCulling = false;
    int32_t m_CullingType = 0;
    static const char* GetTypeString() { return "Animation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        if (storesOnlyIfVisible)
            transfer.Transfer(m_AnimateOnlyIfVisible, "m_AnimateOnlyIfVisible");
        // Pads after the one-byte bool so that the 4-byte culling type starts on a 4-byte
        // boundary.
        transfer.Align();
        if (storesCulling)
            transfer.Transfer(m_CullingType, "m_CullingType");
    }
};
} // namespace

TEST_F(AnimationClipTest, AnimationCullingTypeFromOlderVersions)
{
    struct Case
    {
        int16_t version;
        bool onlyIfVisible;
        bool storesCulling;
        int32_t culling;
        int32_t expected;
    };
    // In version 2 the bool supplies the result when no culling type is stored: true gives 1,
    // false gives 0. A stored type takes precedence, so row four yields 0 although the bool is
    // true. Version 3 ignores the bool. Stored types 2 and 3 both read back as 1.
    const Case cases[] = {
        {2, true, false, 0, 1}, {2, false, false, 0, 0}, {2, false, true, 3, 1},
        {2, true, true, 0, 0},  {3, true, false, 0, 0},  {3, false, true, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version * 100 + c.onlyIfVisible * 10 + c.culling);
        StoredOldAnimation stored;
        stored.version = c.version;
        stored.m_AnimateOnlyIfVisible = c.onlyIfVisible;
        stored.storesCulling = c.storesCulling;
        stored.m_CullingType = c.culling;
        Animation* animation = Create<Animation>();
        ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *animation, false));
        EXPECT_EQ(animation->m_CullingType, c.expected);
    }
}

TEST_F(AnimationClipTest, AnimationRoundTripsAndMapsCullingTypes)
{
    Animation* animation = Create<Animation>();
    AnimationClip* clip = Create<AnimationClip>();
    animation->m_Animation = clip;
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_WrapMode = 2;
    animation->m_AnimatePhysics = true;
    animation->m_CullingType = 1;
    Animation* copy = Create<Animation>();
    Animation* swapped = Create<Animation>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*animation, *copy, *swapped));
    EXPECT_EQ(swapped->m_Animation, animation->m_Animation);
    EXPECT_EQ(swapped->m_Animations.size(), 1u);
    EXPECT_TRUE(swapped->m_AnimatePhysics);

    // The mapping happens on reading, not on writing: the stream still holds 3 and the copy ends
    // up with 1.
    animation->m_CullingType = 3;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*animation);
    // The culling type is the last field written, so it occupies the final 4 bytes. A field added
    // after it would break this offset.
    EXPECT_EQ(ReadInt(bytes, bytes.size() - 4), 3);
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    EXPECT_EQ(copy->m_CullingType, 1);
}

TEST_F(AnimationClipTest, RangeCoversCurvesEventsAndObjectReferenceFrames)
{
    AnimationClip* clip = Create<AnimationClip>();
    // A clip with no curves and no events reports 0 to 1 instead of an empty range, and clearing
    // an already empty clip keeps that.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    clip->ClearCurves(false);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));

    clip->m_FloatCurves.push_back(MakeFloatCurve("a", 4, 2.0f));
    AnimationEvent event;
    event.time = 2.5f;
    clip->AddEvent(event);
    // The curve ends at 2 and the event lies at 2.5, so the event sets the end of the range.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 2.5f));
    EXPECT_EQ(clip->GetRangeLength(), 2.5f);

    AnimationClip* sprites = Create<AnimationClip>();
    sprites->SetSampleRate(30.0f);
    PPtrCurve curve;
    curve.curve.push_back(PPtrKeyframe{0.0f, {}});
    curve.curve.push_back(PPtrKeyframe{1.0f, {}});
    sprites->m_PPtrCurves.push_back(curve);
    // Pushing into m_PPtrCurves directly tells the clip nothing, so the load step is run before
    // the range is checked.
    sprites->AwakeFromLoad(kAwakeFromLoadDefault);
    // An object reference is held for one whole frame after its last key. At 30 samples per second
    // the end is 1 + 1/30, about 1.0333.
    EXPECT_NEAR(sprites->GetRange().second, 1.0333f, 1e-4f);
    AnimationEvent notANumber;
    // A NaN time must not spread into the range, so the end stays where the sprite keys put it.
    notANumber.time = std::nanf("");
    sprites->m_Events.push_back(notANumber);
    sprites->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_NEAR(sprites->GetRange().second, 1.0333f, 1e-4f);
}

TEST_F(AnimationClipTest, UsersHearOfChangesAndOfTheClipGoingAway)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->m_FloatCurves.push_back(MakeFloatCurve("a", 4, 2.0f));
    RecordingUser user;
    AnimationClipUserNode node(&user);
    clip->AddUser(node);
    clip->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(user.changes, 1);
    clip->NotifyUsers();
    EXPECT_EQ(user.changes, 2);

    AnimationEvent inside;
    inside.time = 1.0f;
    // An event at 1 lies inside the 0 to 2 range of the curve, so the range stays the same and
    // users are not called. The next event, at 3, extends the range and does cause a call.
    clip->AddEvent(inside);
    EXPECT_EQ(user.changes, 2);
    AnimationEvent beyond;
    beyond.time = 3.0f;
    clip->AddEvent(beyond);
    EXPECT_EQ(user.changes, 3);

    // Clearing removes the curves and notifies once, but both events stay.
    clip->ClearCurves(true);
    EXPECT_EQ(user.changes, 4);
    EXPECT_TRUE(clip->m_FloatCurves.empty());
    EXPECT_EQ(clip->m_Events.size(), 2u);

    // The clip pointer is dead after this call, so only the user and the node are examined. The
    // node has to be out of the list by then, as the clip that held it is gone.
    DestroyObjectImmediate(clip);
    EXPECT_EQ(user.destroyed, 1);
    EXPECT_FALSE(node.IsInList());
}

TEST_F(AnimationClipTest, MotionOperationsComeFromTheMuscleClip)
{
    AnimationClip* clip = Create<AnimationClip>();
    // A new clip has no muscle constant yet, so its length is 0 and not the default range of 1.
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_FALSE(clip->IsLooping());
    EXPECT_FALSE(clip->IsHumanMotion());
    StoredGenericBinding muscle;
    // A single binding with class 95 and attribute 14 is enough to turn IsHumanMotion from false
    // to true.
    muscle.classID = 95;
    muscle.attribute = 14;
    clip->m_ClipBindingConstant.genericBindings.push_back(muscle);
    EXPECT_TRUE(clip->IsHumanMotion());

    // Read a clip whose constant stops at 2 and loops.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    AnimationClip* copy = Create<AnimationClip>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    // Reading gave the copy a constant whose stop time is 1, so its length is now 1, while the
    // freshly created clip reported 0.
    EXPECT_EQ(copy->GetLength(), 1.0f);
    EXPECT_EQ(copy->GetApparentSpeed(), 0.0f);
}

TEST_F(AnimationClipTest, NonLegacyClipIsRefusedByTheLegacyCheck)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->SetName("run");
    Animation* animation = Create<Animation>();
    animation->SetName("Hero");
    LogCapture log;
    // A null clip is treated as nothing assigned: the result is null and no message is logged.
    // Only a real clip that is not legacy earns the error.
    EXPECT_EQ(CheckLegacyClip(nullptr, *animation), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(CheckLegacyClip(clip, *animation), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              std::string("The AnimationClip 'run' used by the Animation component '") +
                  animation->GetName() + "' must be marked as Legacy.");
    clip->m_Legacy = true;
    EXPECT_EQ(CheckLegacyClip(clip, *animation), clip);
}

TEST_F(AnimationClipTest, NegativeTimeKeysAreReportedOncePerCompressedWrite)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->SetName("jump");
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("A", -0.2f));
    clip->m_RotationCurves.push_back(MakeRotationCurve("B", -0.5f));
    // The capture has to exist before the write, because the warning is logged while the curves
    // are being compressed.
    LogCapture log;
    ObjectsTest::WriteObject(*clip);
    // Two curves have negative first keys, -0.2 and -0.5, but the warning is about the clip as a
    // whole and appears once.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(
        log.Messages()[0].message,
        "Animation Clip jump contains negative time keys. This may cause your animation to look wrong, as "
        "negative time keys are not supported in compressed animation clips!");
}

TEST_F(AnimationClipTest, CompressedCurveWithDisagreeingKeyCountsIsLeftOut)
{
    AnimationClip* clip = Create<AnimationClip>();
    clip->SetName("broken");
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("Good", 0.0f));
    clip->m_RotationCurves.push_back(MakeRotationCurve("Bad", 0.0f));
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    // Find the second curve's values "m_NumItems" (2) right after its times and make it 3.
    const char* path = "Bad";
    size_t at = 0;
    // The bound i + 3 keeps memcmp inside the buffer. Offset 0 can mean "not found" because the
    // stream begins with the length of the clip name, so the path cannot start there.
    for (size_t i = 0; i + 3 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, path, 3) == 0)
        {
            at = i;
            break;
        }
    ASSERT_NE(at, 0u);
    // Path padded to 4, times: count, data (count 4 + bytes padded), bit size and padding.
    size_t position = at + 4;
    const int32_t timeBytes = ReadInt(bytes, position + 4);
    // Steps over the times: their count, the byte count, the data rounded up to a multiple of 4,
    // and the bit size with its padding. With 5 data bytes, (5 + 3) & ~3 is 8, so the step is 4 +
    // 4 + 8 + 4 = 20.
    position += 4 + 4 + ((timeBytes + 3) & ~3) + 4;
    // Confirms that the walk landed on the value count before it is overwritten. If the layout
    // changes, the test stops here and does not corrupt some other field.
    ASSERT_EQ(ReadInt(bytes, position), 2);
    const int32_t three = 3;
    std::memcpy(bytes.data() + position, &three, 4);

    AnimationClip* copy = Create<AnimationClip>();
    LogCapture log;
    ObjectsTest::ReadObject(*copy, bytes, false);
    // The damage is confined to one curve: "Bad" is dropped with a message, and "Good", stored
    // before it, is kept.
    ASSERT_EQ(copy->m_RotationCurves.size(), 1u);
    EXPECT_EQ(copy->m_RotationCurves[0].path, "Good");
    EXPECT_TRUE(log.Contains("AnimationClip 'broken': the compressed rotation curve 'Bad' is corrupt"));
}

// The writer's output in the three reading modes of the clip reader fuzz target (a leading mode
// byte: 0 plain, 1 the other byte order, 2 the converting reader with the clip's own tree), plain
// and compressed. With SKARROW_WRITE_ANIMATION_FUZZ_SEEDS set to a folder the seeds are written
// there.
TEST_F(AnimationClipTest, TheWritersOutputReadsBackInEveryModeOfTheFuzzTarget)
{
    const char* folder = std::getenv("SKARROW_WRITE_ANIMATION_FUZZ_SEEDS");
    for (bool compressed : {false, true})
    {
        AnimationClip* source = Create<AnimationClip>();
        FillClip(*source);
        source->m_Compressed = compressed;
        TypeTree tree(kMemTest);
        ObjectsTest::GenerateObjectTypeTree(*source, tree);
        const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
        dynamic_array<uint8_t> swapped(kMemTest);
        std::string error;
        // Swapping needs the tree, because the raw bytes do not show where a 4-byte number ends
        // and text or single bytes begin.
        ASSERT_TRUE(TransferTest::SwapStreamByTypeTree(tree, bytes, swapped, error)) << error;
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE(compressed * 10 + mode);
            // Only mode 1 takes the swapped bytes. Modes 0 and 2 share the native stream and
            // differ in the reader that consumes it.
            const dynamic_array<uint8_t>& input = mode == 1 ? swapped : bytes;
            AnimationClip* read = Create<AnimationClip>();
            LogCapture log;
            if (mode == 2)
            {
                MemoryCacheReader memory(input);
                TypeTreeConvertingReader reader(tree, 0, read->GetMemoryLabel());
                // InitRead must come before the transfer, since it gives the reader its source and
                // byte range, and End closes the read. The tree describes these very bytes, so the
                // stored and current layouts agree.
                reader.InitRead(memory, 0, input.size());
                read->VirtualRedirectTransfer(reader);
                reader.End();
            }
            else
                EXPECT_TRUE(ObjectsTest::ReadObject(*read, input, mode == 1));
            // The streamed part is evaluated only when the check fails, so Messages()[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
            ASSERT_EQ(read->m_RotationCurves.size(), 1u);
            EXPECT_EQ(read->m_Events.size(), 1u);
            EXPECT_EQ(read->m_FloatCurves.size(), 1u);
            // An unset or empty variable means that nothing is written. The folder must already
            // exist, as fopen does not create it.
            if (folder != nullptr && *folder != 0)
            {
                const std::string path = std::string(folder) + "/" + (compressed ? "compressed" : "plain") +
                                         (mode == 0   ? "-native"
                                          : mode == 1 ? "-swapped"
                                                      : "-converting-own-tree") +
                                         ".bin";
                FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr) << path;
                const uint8_t modeByte = uint8_t(mode);
                // The mode byte comes first in the file, followed by the stream, so a swapped seed
                // starts with 1.
                std::fwrite(&modeByte, 1, 1, file);
                std::fwrite(input.data(), 1, input.size(), file);
                std::fclose(file);
            }
        }
    }
}

namespace
{
// The stream position of "m_MuscleClipSize" in the bytes of a clip without bindings and events:
// the size, the constant (1784 bytes at its capacities), the two empty binding lists, the events.
size_t MuscleClipSizePosition(const dynamic_array<uint8_t>& bytes)
{
    // Counts back from the end: 4 for the event count, 8 for two empty list counts, 1784 for the
    // constant and 4 for the size itself, 1800 in total. In a stream of 2000 bytes the size is at
    // 200. Bindings or events in the clip would make the result wrong.
    return bytes.size() - 4 - 8 - 1784 - 4;
}
} // namespace

TEST_F(AnimationClipTest, StoredMuscleClipSizeReservesOneBlockAndASmallSizeChainsMore)
{
    AnimationClip* clip = Create<AnimationClip>();
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    const size_t position = MuscleClipSizePosition(bytes);
    // Guards the computed offset: a clip that never had a constant stores 0 here, so another value
    // means that the layout has moved.
    ASSERT_EQ(ReadInt(bytes, position), 0);
    struct Case
    {
        uint32_t stored;
        size_t blocks;
    };
    // The stored size becomes the capacity of the first block. 100000 bytes hold everything, so
    // one block is enough. 64 bytes cannot hold the constant, so a second block is chained on and
    // the read still succeeds.
    for (const Case& c : {Case{100000, 1}, Case{64, 2}})
    {
        SCOPED_TRACE(c.stored);
        std::memcpy(bytes.data() + position, &c.stored, 4);
        AnimationClip* read = Create<AnimationClip>();
        ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
        EXPECT_EQ(read->GetMuscleClipSize(), c.stored);
        // The same constant bytes are now offered by GetMuscleClip, because the stored size is no
        // longer 0.
        ASSERT_NE(read->GetMuscleClip(), nullptr);
        EXPECT_EQ(read->GetMuscleClip()->m_StopTime, 1.0f);
        EXPECT_EQ(read->GetClipAllocator().GetBlockCount(), c.blocks);
        EXPECT_EQ(read->GetClipAllocator().GetFirstBlock()->capacity, c.stored);
        // The size is carried through unchanged.
        const dynamic_array<uint8_t> again = ObjectsTest::WriteObject(*read);
        EXPECT_EQ(uint32_t(ReadInt(again, position)), c.stored);
    }
}

TEST_F(AnimationClipTest, ReadingTwiceKeepsTheConstantAndItsClipRecord)
{
    AnimationClip* clip = Create<AnimationClip>();
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    AnimationClip* read = Create<AnimationClip>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    const motrix::ClipMuscleConstant* constant = read->GetMuscleClipConstant();
    ASSERT_NE(constant, nullptr);
    const motrix::Clip* first = constant->m_Clip.Get();
    // The allocator position serves as a measure of use: if the second read allocated anything,
    // this pointer would move.
    const uint8_t* position = read->GetClipAllocator().GetPosition();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    EXPECT_EQ(read->GetMuscleClipConstant(), constant);
    EXPECT_EQ(constant->m_Clip.Get(), first);
    // Nothing new was needed: the arrays are empty and the clip record is kept.
    EXPECT_EQ(read->GetClipAllocator().GetPosition(), position);
}

TEST_F(AnimationClipTest, ObjectUsersHearOfModifiedAndDeletedMotions)
{
    AnimationClip* clip = Create<AnimationClip>();
    MotionListener* listener = Create<MotionListener>();
    AnimationClipObjectUserNode node(listener);
    clip->AddObjectUser(node);
    clip->SetName("idle");
    // The first name differs from the one the clip had, so it counts as a modification.
    EXPECT_EQ(listener->modified, 1);
    clip->SetName("idle");
    EXPECT_EQ(listener->modified, 1) << "an unchanged name sends nothing";
    clip->NotifyUsers();
    clip->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    clip->ClearCurves(false);
    // One from the rename plus one each from NotifyUsers, AwakeFromLoad and ClearCurves makes 4.
    // ClearCurves notifies even though this clip has no curves.
    EXPECT_EQ(listener->modified, 4);
    EXPECT_EQ(listener->deleted, 0);
    DestroyObjectImmediate(clip);
    EXPECT_EQ(listener->deleted, 1);
}

namespace
{
TEST_F(AnimationClipTest, NewClipReportsTheDefaultRangeAndCurveEditsRefreshIt)
{
    AnimationClip* clip = Create<AnimationClip>();
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    Vector3Curve curve;
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.25f, Vector3f(0, 0, 0)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(1, 0, 0)));
    clip->m_PositionCurves.push_back(curve);
    // The curve was added directly to the member, so this call is what brings the cached range up
    // to date as well as informing users.
    clip->NotifyUsers();
    // The range starts at the first key, 0.25, and is not stretched back to 0.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.25f, 2.0f));
    DestroyObjectImmediate(clip);
}
} // namespace
