// The animation playable base: the walk through foreign nodes, the animation root, inputs-changed
// and the two steps that bracket an evaluation.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class CountingAnimationNode : public AnimationPlayable
{
public:
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override
    {
        ++evaluations;
        AnimationPlayable::Evaluate(context, params, output);
    }
    int evaluations = 0;
};

class AnimationPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override
    {
        for (Playable* node : m_Nodes)
            PlayableGraph::DeleteNode(node);
        StopTestEngine();
    }
    CountingAnimationNode* NewAnimation()
    {
        auto* node = SK_NEW(CountingAnimationNode, kMemDirector)();
        m_Nodes.push_back(node);
        return node;
    }
    Playable* NewForeign()
    {
        m_Nodes.push_back(SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kGenericMixerPlayable));
        return m_Nodes.back();
    }
    std::vector<Playable*> m_Nodes;
};

TEST_F(AnimationPlayableTest, AForeignNodeIsPassedThroughItsInputZero)
{
    CountingAnimationNode* root = NewAnimation();
    Playable* foreign = NewForeign();
    CountingAnimationNode* leaf = NewAnimation();
    CountingAnimationNode* ignored = NewAnimation();
    ASSERT_EQ(ConnectAnimation(leaf, foreign, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(ignored, foreign, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(foreign, root, -1, -1), 1);
    EXPECT_EQ(root->FindAnimationInput(0), leaf);
    EXPECT_EQ(root->FindAnimationInput(1), nullptr);

    motrix::EvaluationContext context;
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output;
    root->Evaluate(context, params, output);
    EXPECT_EQ(leaf->evaluations, 1);
    EXPECT_EQ(ignored->evaluations, 0) << "a foreign node's other inputs are not animation inputs";

    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(leaf), nullptr) << "its consumer is foreign";
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), root);
    CountingAnimationNode* top = NewAnimation();
    ASSERT_EQ(ConnectAnimation(root, top, -1, -1), 1);
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), top);
    root->Outputs().push_back(PlayableConnection{}); // a second consumer port
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), nullptr);
    EXPECT_STREQ(root->GetTypeName(), "AnimationPlayable");
}

TEST_F(AnimationPlayableTest, AReplacedInputKeepsInputsChangedUntilAnInternalConnect)
{
    CountingAnimationNode* root = NewAnimation();
    CountingAnimationNode* first = NewAnimation();
    CountingAnimationNode* second = NewAnimation();
    ASSERT_EQ(ConnectAnimation(first, root, -1, -1), 1);
    EXPECT_FALSE(root->HasInputsChanged());
    PlayableGraph::Disconnect(root, 0);
    ASSERT_EQ(PlayableGraph::Connect(second, root, -1, 0), 1) << "replaces input 0";
    EXPECT_TRUE(root->HasInputsChanged());
    EXPECT_TRUE(root->HasInputsChanged()) << "asking does not clear it";
    CountingAnimationNode* parent = NewAnimation();
    ASSERT_EQ(PlayableGraph::Connect(root, parent, -1, -1), 1);
    EXPECT_TRUE(parent->HasInputsChanged()) << "an input's change shows above";
    ASSERT_EQ(ConnectAnimation(NewAnimation(), root, -1, -1), 1);
    EXPECT_FALSE(root->HasInputsChanged());

    PlayableGraph::Disconnect(root, 0);
    ASSERT_EQ(PlayableGraph::Connect(first, root, -1, 0), 1);
    EXPECT_TRUE(root->HasInputsChanged());
    motrix::EvaluationContext context;
    root->CapturePose(context, nullptr);
    EXPECT_FALSE(root->HasInputsChanged()) << "a capture clears it too";
}

TEST_F(AnimationPlayableTest, EndEvaluationTurnsDisplacementsIntoVelocities)
{
    struct Case
    {
        float dt;
        bool keepDisplacement;
        float expected;
    };
    for (const Case& c : {Case{0.0f, false, 0.0f}, Case{0.5f, false, 2.0f}, Case{0.5f, true, 1.0f}})
    {
        motrix::RootMotionFrame motion;
        motion.m_Velocity = motrix::float4{1.0f, -1.0f, 0.5f, 7.0f};
        motion.m_AngularVelocity = motrix::float4{0.0f, 1.0f, 0.0f, 7.0f};
        motrix::EvaluationBuffer buffer;
        buffer.m_Motion = &motion;
        motrix::EvaluationContext context;
        context.m_RootMotion = 1;
        motrix::AvatarFrameInput input;
        input.m_DeltaTime = c.dt;
        input.m_KeepDisplacement = c.keepDisplacement ? 1 : 0;
        motrix::EvaluationParams params;
        params.m_Input = &input;
        motrix::EvaluationOutput output;
        output.m_Buffer = &buffer;
        EndEvaluation(context, params, output);
        EXPECT_EQ(motion.m_DeltaTime, c.dt);
        EXPECT_FLOAT_EQ(motion.m_Velocity.x, 1.0f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_Velocity.y, -1.0f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_Velocity.z, 0.5f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_AngularVelocity.y, c.expected) << c.dt;
        EXPECT_EQ(motion.m_Velocity.w, 7.0f) << "w is left alone";
    }
}
} // namespace
