// The clip set binding: the union of the clips' curve bindings as one value layout, constant
// transform bindings, per-clip curve maps, curve-driven parameters and unbindable values.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"

namespace ClipSetBindingTest
{
// Plain numbers take the place of path hashes, since the binding compares path IDs and has no need
// of the names behind them.
constexpr uint32_t kHips = 0x1001, kSpine = 0x1002, kHead = 0x1003;

// The attribute picks the transform part and thereby how many curves the binding takes: 1 is
// position (3 curves), 2 rotation (4), 3 scale (3) and 4 Euler angles (3). For Euler angles
// customType also carries the rotation order.
StoredGenericBinding TransformBinding(uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    StoredGenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = 4;
    binding.customType = customType;
    return binding;
}

StoredGenericBinding AnimatorFloat(const char* name, uint8_t customType = 0)
{
    StoredGenericBinding binding;
    // Uses the same hash as the parameter IDs, which is how a curve named "Speed" comes to drive
    // the parameter "Speed".
    binding.attribute = ComputeCRC32(name);
    binding.classID = uint16_t(ClassID::Animator);
    binding.customType = customType;
    return binding;
}

// A clip: its bindings with the baked constant whose curves are, in curve order, `streamed`
// rising curves then the `constants` values.
struct TestClip
{
    // Bindings take curves in list order, so their widths must add up to streamed plus constants.
    // Clip A of the first test has 5 + 3 = 8 curves: rotation takes 0-3, "Speed" takes 4 and
    // position takes 5-7.
    TestClip(uint32_t streamed, std::vector<float> constants, std::vector<StoredGenericBinding> list)
        : bindings(std::move(list))
    {
        AnimationTest::ClipBaker baker;
        for (uint32_t i = 0; i < streamed; ++i)
            baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
        for (float value : constants)
            baker.AddConstantCurve(value);
        // The baked constant is allocated from blob and stays valid only as long as this object
        // does.
        muscle = baker.Bake(blob);
    }
    ClipSetSource Source() const
    {
        ClipSetSource source;
        // The source borrows everything from this TestClip, which must outlive it. The address
        // also serves as the clip's identity, which the tests find again in clipBindings.
        source.clip = this;
        source.muscle = muscle;
        source.bindings = bindings.data();
        source.bindingCount = bindings.size();
        return source;
    }
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* muscle = nullptr;
    std::vector<StoredGenericBinding> bindings;
};

struct Built
{
    explicit Built(std::vector<ClipSetSource> sources, const motrix::ValueArrayConstant* parameters = nullptr)
    {
        set = CreateClipSetBinding(sources.data(), sources.size(), parameters, arena);
    }
    // The set has to go back to the arena it came from. The destructor body runs before the
    // members are destroyed, so the arena is still alive here.
    ~Built() { DestroyClipSetBinding(set, arena); }
    const motrix::ValueConstant& Value(uint32_t i) const { return set->values->m_ValueArray[i]; }
    AnimationTest::ArenaAllocator arena;
    ClipSetBinding* set = nullptr;
};
} // namespace ClipSetBindingTest

TEST(AnimatorClipSetBinding, ConstantTransformsEqualInEveryClipGoAfterTheVaryingOnes)
{
    using namespace ClipSetBindingTest;
    // Clip A: spine rotation streamed (curves 0-3), "Speed" streamed (4), hips position constant.
    TestClip a(5, {1.0f, 2.0f, 3.0f},
               {TransformBinding(kSpine, 2), AnimatorFloat("Speed"), TransformBinding(kHips, 1)});
    // Clip B: the same hips position, a head scale constant.
    TestClip b(0, {1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f},
               {TransformBinding(kHips, 1), TransformBinding(kHead, 3)});
    AnimationTest::ArenaAllocator parameterArena;
    motrix::ValueArrayConstant* parameters =
        motrix::CreateValueArrayConstant(motrix::kFloatType, 2, parameterArena);
    parameters->m_ValueArray[0].m_ID = ComputeCRC32("Jump");
    // "Speed" is entry 1 here and is also animated by clip A, whereas no clip has a curve for
    // "Jump".
    parameters->m_ValueArray[1].m_ID = ComputeCRC32("Speed");
    Built built({a.Source(), b.Source()}, parameters);
    ClipSetBinding& set = *built.set;

    ASSERT_EQ(set.transformBindings.size(), 3u);
    // Only the spine varies. The hips have equal constants in both clips, and the head is constant
    // in the one clip that has it; being absent from clip A does not make it vary.
    EXPECT_EQ(set.varyingTransformCount, 1u);
    EXPECT_EQ(set.transformBindings[0].pathID, kSpine);
    EXPECT_EQ(set.transformBindings[1].pathID, kHips) << "constants by attribute: position before scale";
    EXPECT_EQ(set.transformBindings[2].pathID, kHead);
    EXPECT_EQ(std::vector<float>(set.constantTransformValues.begin(), set.constantTransformValues.end()),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f}));

    // Floats first, then the transforms with an index per type.
    ASSERT_EQ(set.values->m_Count, 4u);
    EXPECT_EQ(built.Value(0).m_ID, ComputeCRC32("Speed"));
    EXPECT_EQ(built.Value(0).m_Type, uint32_t(motrix::kFloatType));
    EXPECT_EQ(built.Value(1).m_Type, uint32_t(motrix::kQuaternionType));
    EXPECT_EQ(built.Value(2).m_Type, uint32_t(motrix::kPositionType));
    EXPECT_EQ(built.Value(2).m_ID, kHips);
    EXPECT_EQ(built.Value(3).m_Type, uint32_t(motrix::kScaleType));
    // The index counts within one type, and each of the four types occurs once, so every value is
    // the first of its kind.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(built.Value(i).m_Index, 0u);

    // Each clip's maps point at its own curves.
    const ClipSetBindingEntry& clipA = set.clips[0];
    // A map entry is the clip's first curve for that value, or -1 when the clip lacks it. Clip A
    // has no head scale, hence the -1 in its scale map.
    EXPECT_EQ(clipA.maps[ClipSetBindingEntry::kRotationMap][0], 0);
    EXPECT_EQ(clipA.maps[ClipSetBindingEntry::kFloatMap][0], 4);
    EXPECT_EQ(clipA.maps[ClipSetBindingEntry::kPositionMap][0], 5);
    EXPECT_EQ(clipA.maps[ClipSetBindingEntry::kScaleMap][0], -1);
    // Curves 0-4 feed the varying rotation and the float. The hips curves 5-7 lie beyond them and
    // are constant, so sampling can stop at 5; clip B has only constants and samples none.
    EXPECT_EQ(clipA.sampledCurveCount, 5u) << "past the last varying binding";
    const ClipSetBindingEntry& clipB = set.clips[1];
    EXPECT_EQ(clipB.maps[ClipSetBindingEntry::kPositionMap][0], 0);
    EXPECT_EQ(clipB.maps[ClipSetBindingEntry::kScaleMap][0], 3);
    EXPECT_EQ(clipB.maps[ClipSetBindingEntry::kRotationMap][0], -1);
    EXPECT_EQ(clipB.sampledCurveCount, 0u);
    ASSERT_EQ(set.clipBindings.size(), 2u);
    EXPECT_EQ(set.clipBindings[0].clip, &a);
    EXPECT_EQ(set.clipBindings[0].binding, &clipA.binding);
    EXPECT_EQ(clipA.binding.m_FloatCurves[0], 4);

    // A curve on a parameter's id drives it.
    ASSERT_EQ(set.parameterCurveValues.size(), 2u);
    // One entry per parameter, holding the index of the float value that drives it: "Jump" has
    // none, and "Speed" takes float value 0.
    EXPECT_EQ(set.parameterCurveValues[0], -1);
    EXPECT_EQ(set.parameterCurveValues[1], 0);
    EXPECT_EQ(set.gravityWeightIndex, -1);
    EXPECT_EQ(set.flags, 0);

    // The binding pass's view.
    const AnimatorBindingInput input = MakeAnimatorBindingInput(set);
    EXPECT_EQ(input.floatKeyCount, 1u);
    EXPECT_EQ(input.transformBindingCount, 3u);
    EXPECT_EQ(input.animatedTransformCount, 1u);
    // The constants are packed one binding after another: the hips position fills 0-2, so index 3
    // is the first component of the head scale.
    EXPECT_EQ(input.constantValues[3], 0.5f);
}

TEST(AnimatorClipSetBinding, AConstantThatDiffersBetweenClipsVaries)
{
    using namespace ClipSetBindingTest;
    // The two positions agree in x and y and differ only in z, 3 against 4. One differing
    // component is enough to make the whole binding vary, so all three curves are sampled and no
    // constant is kept.
    TestClip a(0, {1.0f, 2.0f, 3.0f}, {TransformBinding(kHips, 1)});
    TestClip b(0, {1.0f, 2.0f, 4.0f}, {TransformBinding(kHips, 1)});
    Built built({a.Source(), b.Source()});
    EXPECT_EQ(built.set->varyingTransformCount, 1u);
    EXPECT_TRUE(built.set->constantTransformValues.empty());
    EXPECT_EQ(built.set->clips[1].sampledCurveCount, 3u);
}

TEST(AnimatorClipSetBinding, EulerMeetsRotationAndUnbindableValuesGetNoIndex)
{
    using namespace ClipSetBindingTest;
    // Clip A animates the spine rotation; clip B the same spine by Euler angles (order 14 - 10).
    TestClip a(4, {}, {TransformBinding(kSpine, 2)});
    // Four streamed curves: three for the Euler angles and one for the float, whose custom type 8
    // makes it a value that cannot be bound.
    TestClip b(4, {}, {TransformBinding(kSpine, 4, 14), AnimatorFloat("Unbound", 8)});
    b.muscle->m_IndexArray[3] = 2; // a motion slot, sampled up to curve 2
    // The default-constructed source plays the part of a missing clip, and it comes last so that
    // its entry can be checked at index 2.
    Built built({a.Source(), b.Source(), ClipSetSource{}});
    const ClipSetBinding& set = *built.set;
    ASSERT_EQ(set.rotationCount, 1u) << "one rotation value for both";
    EXPECT_TRUE(set.floatKeys.empty());
    // The shared spine rotation is the only value; the unbindable float adds neither a key nor a
    // slot in the layout.
    ASSERT_EQ(set.values->m_Count, 1u);
    EXPECT_EQ(set.clips[1].maps[ClipSetBindingEntry::kEulerMap][0], 0);
    EXPECT_EQ(set.clips[1].maps[ClipSetBindingEntry::kEulerOrderMap][0], 4);
    // Clip B reaches the shared rotation value through its Euler map and clip A through its
    // rotation map. Within one clip only one of the two is set for the spine, and the other stays
    // at -1.
    EXPECT_EQ(set.clips[1].maps[ClipSetBindingEntry::kRotationMap][0], -1);
    EXPECT_EQ(set.clips[0].maps[ClipSetBindingEntry::kRotationMap][0], 0);
    EXPECT_EQ(set.flags, 1) << "a motion slot is bound";
    // A missing clip has an entry that does not count.
    EXPECT_FALSE(set.clips[2].counts);
    // The missing clip keeps its place in the list, so indices into clipBindings still match the
    // order of the sources.
    EXPECT_EQ(set.clipBindings[2].binding, nullptr);
}
