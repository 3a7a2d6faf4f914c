/*
 * Checks how blend trees turn parameter values into node weights, a list of weighted leaves and a
 * duration, for one-dimensional, direct and two-dimensional trees. TreeFixture builds a controller
 * around one tree, Set writes parameters into its value array, and Evaluate fills a workspace and
 * an output that the helpers then read. Both are reused by the next evaluation of the same
 * fixture, so a result has to be checked before evaluating again. Node weights cover the leaves
 * without weight too, while the output lists only the weighted ones.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Animation/Runtime/BlendTreeEvaluation.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ControllerFixtures.h"

using namespace motrix;

namespace
{
// One tree of a one-state controller with the given float parameters (all 0), evaluated in a
// workspace set of one motion set.
class TreeFixture
{
public:
    // A workspaceNodes of 0 sizes the workspace to the tree. Another value makes it deliberately
    // smaller or larger than the tree needs.
    TreeFixture(const AnimationTest::BlendTreeDesc& tree, const std::vector<std::string>& parameters,
                uint32_t workspaceNodes = 0)
    {
        AnimationTest::ControllerDesc desc;
        for (const std::string& name : parameters)
            desc.parameters.push_back({name, kFloatType, 0.0f});
        AnimationTest::StateDesc state{"State"};
        state.trees = {tree};
        AnimationTest::StateMachineDesc machine;
        machine.states = {state};
        desc.stateMachines = {machine};
        m_Constant = AnimationTest::BuildController(desc, m_Allocator);
        // The value array is laid out from the controller's value description, so the two have to
        // be used as a pair. The input below only borrows both pointers, which stay valid as long
        // as the fixture.
        m_Values = CreateValueArray(*m_Constant->m_Values.Get(), m_Allocator);
        const uint32_t nodes = workspaceNodes != 0 ? workspaceNodes : uint32_t(tree.nodes.size());
        m_Set = CreateBlendTreeWorkspaceSet(1, nodes, nodes, m_Allocator);
        input.m_ValuesConstant = m_Constant->m_Values.Get();
        input.m_Values = m_Values;
    }
    ~TreeFixture()
    {
        // The objects built from the constant go first and the constant itself last. The live
        // count must then be 0, so each test with a fixture also checks that these destroy
        // functions give everything back.
        DestroyBlendTreeWorkspaceSet(m_Set, m_Allocator);
        DestroyValueArray(m_Values, m_Allocator);
        DestroyRuntimeControllerConstant(m_Constant, m_Allocator);
        EXPECT_EQ(m_Allocator.live, 0);
    }

    const BlendTreeConstant& Tree() const
    {
        // The controller has one state machine with one state, so the tree is the first entry at
        // each level.
        return *m_Constant->m_StateMachineArray[0]
                    ->m_StateConstantArray[0]
                    ->m_BlendTreeConstantArray[0]
                    .Get();
    }
    void Set(const std::string& name, float value)
    {
        // There are two indices here. The name's ID finds the parameter's entry in the
        // description, and the m_Index of that entry is the slot in the array of floats. The first
        // one must not be used on the float array directly.
        const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), AnimationTest::NameID(name));
        // A fatal assertion in a helper only leaves the helper. After an unknown name the test is
        // marked as failed but goes on with the old values.
        ASSERT_GE(index, 0) << name;
        m_Values->m_FloatValues[m_Constant->m_Values->m_ValueArray[size_t(index)].m_Index] = value;
    }
    BlendTreeOutput& Evaluate(const std::vector<float>& lengths = {})
    {
        return EvaluateTree(Tree(), lengths);
    }
    // Evaluates any tree, not only the fixture's own, with the fixture's parameters and in its
    // workspace. That is how a test can run a second tree over what the first one left behind.
    BlendTreeOutput& EvaluateTree(const BlendTreeConstant& tree, const std::vector<float>& lengths = {})
    {
        // The clip list only points into the vector, which is enough because it is used for this
        // one call. An empty vector means that no clip has a known length.
        BlendTreeClipLengths clips{lengths.data(), uint32_t(lengths.size())};
        EvaluateBlendTree(tree, input, Output(), Workspace(), clips);
        return Output();
    }
    BlendTreeOutput& Output() { return *m_Set->m_Outputs[0]; }
    BlendTreeWorkspace& Workspace() { return *m_Set->m_Workspaces[0]; }
    const float* NodeWeights() { return Workspace().m_NodeWeights; }
    std::vector<float> LeafWeights(size_t leaves)
    {
        std::vector<float> weights(leaves, 0.0f);
        // Node 0 is the root, so child i of a flat tree is node i + 1. This holds only for trees
        // whose leaves are all direct children of the root, stored in order.
        for (size_t i = 1; i <= leaves; ++i)
            weights[i - 1] = NodeWeights()[i];
        return weights;
    }

    BlendTreeInput input;

private:
    AnimationTest::ArenaAllocator m_Allocator;
    ControllerConstant* m_Constant = nullptr;
    ValueArray* m_Values = nullptr;
    BlendTreeWorkspaceSet* m_Set = nullptr;
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected,
                   float tolerance = 1e-5f)
{
    // The sizes have to match before the loop, which would otherwise read past the end of the
    // shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "child " << i;
}

size_t ListedLeaves(const BlendTreeOutput& output)
{
    size_t count = 0;
    // A clip index of -1 ends the list. A full list has no such entry, so the capacity has to be
    // tested first.
    while (count < output.m_Capacity && output.m_Leaves[count].m_ClipIndex != -1)
        ++count;
    return count;
}

// Eight children on the unit circle (east first, counter-clockwise) and, first, one at the centre.
std::vector<Vector2f> NineDirections()
{
    std::vector<Vector2f> positions{Vector2f(0, 0)};
    for (int i = 0; i < 8; ++i)
    {
        // Steps of 45 degrees. The sines and cosines are rounded, so the positions on the axes are
        // not exactly 0 or 1, and tests on them need a tolerance.
        const float angle = float(i) * 3.14159265f / 4.0f;
        positions.push_back(Vector2f(std::cos(angle), std::sin(angle)));
    }
    return positions;
}
} // namespace

TEST(BlendTreeEvaluation, OneDimensionalWeights)
{
    const float thresholds[] = {0.0f, 1.0f, 2.0f};
    struct Case
    {
        float value;
        std::vector<float> weights;
    };
    // Only the two thresholds around the value get weight: 1.5 gives (2 - 1.5) / (2 - 1) = 0.5 to
    // each neighbour, and 0.25 gives 0.75 and 0.25. Values outside the range give the full weight
    // to the nearest end.
    for (const Case& c :
         {Case{1.5f, {0.0f, 0.5f, 0.5f}}, Case{5.0f, {0.0f, 0.0f, 1.0f}}, Case{-3.0f, {1.0f, 0.0f, 0.0f}},
          Case{1.0f, {0.0f, 1.0f, 0.0f}}, Case{0.25f, {0.75f, 0.25f, 0.0f}}})
    {
        SCOPED_TRACE(c.value);
        std::vector<float> weights(3);
        Blend1dWeights(thresholds, 3, c.value, weights.data());
        ExpectWeights(weights, c.weights);
    }
    // Equal thresholds: a zero denominator gives 1.
    const float equal[] = {1.0f, 1.0f};
    EXPECT_EQ(Blend1dWeight(equal, 2, 0, 1.0f), 1.0f);
}

TEST(BlendTreeEvaluation, DirectWeightsAreNormalisedAboveOne)
{
    struct Case
    {
        const char* name;
        float a, b;
        bool normalized;
        std::vector<float> weights;
    };
    // Weights are divided by their sum only when the flag is set and the sum is above 1: 0.8 + 0.6
    // = 1.4 gives 0.571 and 0.429, while 0.3 + 0.2 stays as it is and is not scaled up. In the
    // negative case the sum is 1.2 - 0.5 = 0.7, so 1.2 is kept although it is above 1, and the
    // negative weight itself becomes 0.
    for (const Case& c : {Case{"normalised", 0.8f, 0.6f, true, {0.8f / 1.4f, 0.6f / 1.4f}},
                          Case{"normalised 0.7", 0.8f, 0.7f, true, {0.8f / 1.5f, 0.7f / 1.5f}},
                          Case{"as they are", 0.8f, 0.7f, false, {0.8f, 0.7f}},
                          Case{"negative reduces the sum", 1.2f, -0.5f, true, {1.2f, 0.0f}},
                          Case{"below one", 0.3f, 0.2f, true, {0.3f, 0.2f}}})
    {
        SCOPED_TRACE(c.name);
        TreeFixture fixture(AnimationTest::DirectTree({"A", "B"}, c.normalized), {"A", "B"});
        fixture.Set("A", c.a);
        fixture.Set("B", c.b);
        fixture.Evaluate();
        ExpectWeights(fixture.LeafWeights(2), c.weights);
    }
    // A child with an empty parameter name and one whose parameter the controller does not have
    // both get 0. The remaining 0.8 is below 1 and stays unchanged.
    TreeFixture fixture(AnimationTest::DirectTree({"A", "", "Missing"}, true), {"A"});
    fixture.Set("A", 0.8f);
    fixture.Evaluate();
    ExpectWeights(fixture.LeafWeights(3), {0.8f, 0.0f, 0.0f});
}

TEST(BlendTreeEvaluation, SimpleDirectionalWeights)
{
    const std::vector<Vector2f> square{Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1)};
    struct Case
    {
        const char* name;
        std::vector<Vector2f> positions;
        float x, y;
        std::vector<float> weights;
    };
    // For the point (0.25, 0.25) the children at (1, 0) and (0, 1) get 0.25 each. The missing 0.5
    // is shared by all four, 0.125 each, which makes 0.375, 0.375, 0.125 and 0.125. At (1, 1) the
    // two shares add up to 2 and are divided by it, so nothing is left to share out.
    for (const Case& c : {
             Case{"zero without a centre: 1/n each", square, 0, 0, {0.25f, 0.25f, 0.25f, 0.25f}},
             Case{"zero with a centre", {Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1)}, 0, 0, {0, 1, 0}},
             Case{"two centres leave all 0",
                  {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 0)},
                  0.5f,
                  0.5f,
                  {0, 0, 0}},
             Case{"on a child", square, 1, 0, {1, 0, 0, 0}},
             Case{"between two, inside", square, 0.25f, 0.25f, {0.375f, 0.375f, 0.125f, 0.125f}},
             Case{"between two, outside", square, 1, 1, {0.5f, 0.5f, 0, 0}},
             Case{"one child", {Vector2f(1, 0)}, 3, 3, {1}},
             Case{"opposite sides span nothing", {Vector2f(1, 0), Vector2f(-1, 0)}, 0, 1, {0.5f, 0.5f}},
         })
    {
        SCOPED_TRACE(c.name);
        AnimationTest::BlendTreeDesc desc =
            AnimationTest::Blend2dTree(kBlend2dSimpleDirectional, "X", "Y", c.positions);
        TreeFixture fixture(desc, {"X", "Y"});
        fixture.Set("X", c.x);
        fixture.Set("Y", c.y);
        fixture.Evaluate();
        ExpectWeights(fixture.LeafWeights(c.positions.size()), c.weights);
    }
}

TEST(BlendTreeEvaluation, FreeformBlendsGiveFullWeightOnAChildAndSumToOne)
{
    for (uint32_t type : {uint32_t(kBlend2dFreeformDirectional), uint32_t(kBlend2dFreeformCartesian)})
    {
        SCOPED_TRACE(type);
        // The centre comes first in the list, so both the middle and the rim are tested as exact
        // child positions.
        const std::vector<Vector2f> positions = NineDirections();
        TreeFixture fixture(AnimationTest::Blend2dTree(type, "X", "Y", positions), {"X", "Y"});
        for (size_t child = 0; child < positions.size(); ++child)
        {
            SCOPED_TRACE(child);
            fixture.Set("X", positions[child].x);
            fixture.Set("Y", positions[child].y);
            fixture.Evaluate();
            std::vector<float> expected(positions.size(), 0.0f);
            // On a child's own position no neighbour may keep any influence, apart from rounding.
            expected[child] = 1.0f;
            ExpectWeights(fixture.LeafWeights(positions.size()), expected, 1e-4f);
        }
        // Two points inside the circle, at lengths of about 0.32 and 0.92, and one well outside at
        // 2.5, where the weights still have to add up to 1.
        for (const Vector2f& p : {Vector2f(0.3f, 0.1f), Vector2f(-0.6f, 0.7f), Vector2f(2.0f, -1.5f)})
        {
            fixture.Set("X", p.x);
            fixture.Set("Y", p.y);
            fixture.Evaluate();
            float sum = 0.0f;
            for (float w : fixture.LeafWeights(positions.size()))
            {
                // Without this check a negative weight could be balanced by one above 1 and the
                // sum would still look right.
                EXPECT_GE(w, 0.0f);
                sum += w;
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f);
        }
    }
}

TEST(BlendTreeEvaluation, OneLeafTreeDuration)
{
    // The leaf's duration works as a factor on the clip length, and its sign as the direction of
    // play. Clip 1 is 2.0 long, so the tree lasts 2.0 * 1.5 = 3.0 both times, while the speed is
    // 0.667 or -0.667.
    for (float duration : {1.5f, -1.5f})
    {
        SCOPED_TRACE(duration);
        TreeFixture fixture(AnimationTest::OneLeafTree(1, duration), {});
        const BlendTreeOutput& output = fixture.Evaluate({0.5f, 2.0f});
        ASSERT_EQ(ListedLeaves(output), 1u);
        EXPECT_EQ(output.m_Leaves[0].m_Weight, 1.0f);
        EXPECT_EQ(output.m_Leaves[0].m_ClipIndex, 1);
        EXPECT_FLOAT_EQ(output.m_Leaves[0].m_Speed, 1.0f / duration);
        EXPECT_EQ(output.m_Leaves[0].m_InputIndex, 0u);
        EXPECT_FLOAT_EQ(output.m_Duration, 3.0f);
    }
    // A clip the list does not hold has length 0.
    TreeFixture fixture(AnimationTest::OneLeafTree(5, 1.0f), {});
    // Clip 5 is outside a list of one. The lookup has to answer 0 instead of reading past the
    // list. The leaf still has weight, so the duration is 0 and not the 1 of a tree without
    // weighted leaves.
    EXPECT_EQ(fixture.Evaluate({1.0f}).m_Duration, 0.0f);
}

TEST(BlendTreeEvaluation, UnweightedLeavesKeepTheirInputIndex)
{
    // The clip indices start at 3, so the children play clips 3, 4 and 5, and a clip index cannot
    // be mistaken for a child index.
    TreeFixture fixture(AnimationTest::Blend1dTree("Speed", {0.0f, 1.0f, 2.0f}, 3), {"Speed"});
    fixture.Set("Speed", 2.0f);
    const BlendTreeOutput& output = fixture.Evaluate();
    ASSERT_EQ(ListedLeaves(output), 1u);
    EXPECT_EQ(output.m_Leaves[0].m_ClipIndex, 5);
    // Only the third child has weight, so it moves up to the front of the list. Its input index
    // still says 2, which is what ties the entry to its place in the tree.
    EXPECT_EQ(output.m_Leaves[0].m_InputIndex, 2u);
}

TEST(BlendTreeEvaluation, DurationIsRenormalisedBelowWeightOne)
{
    TreeFixture fixture(AnimationTest::DirectTree({"A", "B"}, false), {"A", "B"});
    const std::vector<float> lengths{2.0f, 4.0f};
    fixture.Set("A", 0.25f);
    fixture.Set("B", 0.25f);
    // The weighted lengths add up to 0.5 + 1.0 = 1.5 at a total weight of 0.5, and dividing gives
    // 3.0, as if the weights had summed to 1.
    EXPECT_FLOAT_EQ(fixture.Evaluate(lengths).m_Duration, (2.0f * 0.25f + 4.0f * 0.25f) / 0.5f);
    fixture.Set("A", 1.0f);
    fixture.Set("B", 1.0f);
    // The total weight is now 2, and above 1 there is no division: 2 + 4 = 6.
    EXPECT_FLOAT_EQ(fixture.Evaluate(lengths).m_Duration, 6.0f);
    fixture.Set("A", 0.0f);
    fixture.Set("B", 0.0f);
    const BlendTreeOutput& none = fixture.Evaluate(lengths);
    // With no weight at all the division would be 0 / 0, so the duration is set to 1.
    EXPECT_EQ(none.m_Duration, 1.0f);
    EXPECT_EQ(ListedLeaves(none), 0u);
}

// A node whose parameter is missing blends none of its children, whatever an earlier node or
// evaluation left in the child-weight scratch.
TEST(BlendTreeEvaluation, MissingParameterGivesItsChildrenNoWeight)
{
    TreeFixture fixture(AnimationTest::Blend1dTree("Speed", {0.0f, 1.0f, 2.0f}), {"Speed"});
    fixture.Set("Speed", 1.5f);
    // This evaluation is here for what it leaves in the workspace: weights of 0.5 that would show
    // up in the next tree if they were not cleared.
    fixture.Evaluate();
    ExpectWeights(fixture.LeafWeights(3), {0.0f, 0.5f, 0.5f});

    AnimationTest::ArenaAllocator heap;
    const AnimationTest::ControllerDesc none;
    // The tree is built against a controller without parameters and in its own allocator. It has
    // to be destroyed with that same allocator, not with the fixture's.
    BlendTreeConstant* orphan =
        AnimationTest::BuildBlendTree(AnimationTest::Blend1dTree("Missing", {0.0f, 1.0f, 2.0f}), none, heap);
    const BlendTreeOutput& output = fixture.EvaluateTree(*orphan, {1.0f, 1.0f, 1.0f});
    ExpectWeights(fixture.LeafWeights(3), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(ListedLeaves(output), 0u);
    EXPECT_EQ(output.m_Duration, 1.0f);
    DestroyBlendTreeConstant(orphan, heap);

    // The same inside one tree: a direct root over a node whose parameter is missing.
    AnimationTest::BlendTreeDesc nested = AnimationTest::DirectTree({"Speed", "Speed"}, false);
    nested.nodes[2] = AnimationTest::Blend1dTree("Missing", {0.0f, 1.0f}).nodes[0];
    // Child indices count within the whole tree. The copied node still has the indices of the tree
    // it came from, so they have to be pointed at the two leaves appended below as nodes 3 and 4.
    nested.nodes[2].children = {3, 4};
    nested.nodes.push_back(AnimationTest::OneLeafTree(7).nodes[0]);
    nested.nodes.push_back(AnimationTest::OneLeafTree(8).nodes[0]);
    TreeFixture inner(nested, {"Speed"});
    inner.Set("Speed", 1.0f);
    inner.Evaluate();
    EXPECT_EQ(inner.NodeWeights()[1], 1.0f);
    // Their parent, node 2, has a weight of 1 from the root, so these zeros can only come from the
    // parent's missing parameter.
    EXPECT_EQ(inner.NodeWeights()[3], 0.0f);
    EXPECT_EQ(inner.NodeWeights()[4], 0.0f);
}

TEST(BlendTreeEvaluation, TreesLargerThanTheWorkspaceAreEvaluatedAsFarAsItReaches)
{
    TreeFixture fixture(AnimationTest::Blend1dTree("Speed", {0.0f, 1.0f, 2.0f}), {"Speed"}, 2);
    // With a large enough workspace this value would give the first child the full weight, so an
    // empty list can only come from the size limit.
    fixture.Set("Speed", 0.0f);
    const BlendTreeOutput& output = fixture.Evaluate({1.0f});
    // The root's three children do not fit a workspace of two nodes: nothing is blended.
    EXPECT_EQ(ListedLeaves(output), 0u);
    EXPECT_EQ(output.m_Duration, 1.0f);
}
