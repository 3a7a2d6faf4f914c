/*
 * Tests the legacy Animation component from the outside: playing, queueing and fading states,
 * blending them into transforms, and driving materials, fields and active flags through curves.
 * Most tests add clips, start states, advance the component with UpdateAnimation or set times and
 * call Sample, then read the scene objects back. UpdateAnimation takes an absolute time, not a
 * step, so successive calls pass growing values. Clips mostly last one second and run evenly
 * between two keys, which lets the expected value be worked out from the time. Later tests cover
 * culling, the player loop, network records, and objects destroyed while an update is running.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LogCapture.h"

using namespace LegacyAnimationTest;

namespace
{
// Compares each component on its own, with the tolerance included. A NaN on either side makes the
// comparison false, so a broken pose cannot pass as a match.
bool Near(const Vector3f& a, const Vector3f& b, float epsilon = 1e-5f)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
           std::fabs(a.z - b.z) <= epsilon;
}

class AnimationComponentTest : public LegacyAnimationTest
{
protected:
    // The base set-up has to run first, since it provides the rig the clips are added to. Walk
    // moves the hips along X and loops; jump moves them along Y and plays once. The axis thus
    // tells which clip was sampled, and the distance equals the seconds played.
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        walk = &MakeClip("walk", 1.0f, 2);
        AddPositionCurve(*walk, "Hips", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        jump = &MakeClip("jump", 1.0f, 1);
        AddPositionCurve(*jump, "Hips", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        animation = &AddAnimation(*root, {walk, jump});
    }

    AnimationClip* walk = nullptr;
    AnimationClip* jump = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationComponentTest, PlayOfAMissingNameLogsTheNotFoundTextAndReturnsTrue)
{
    LogCapture log;
    // Play reports true even for a name it cannot find, so a caller cannot use the result to
    // detect a missing clip. PlayQueued does tell, by returning null.
    EXPECT_TRUE(animation->Play("swim"));
    EXPECT_TRUE(
        log.Contains("The animation state swim could not be played because it couldn't be found!\n"
                     "Please attach an animation clip with the name 'swim' or call this function only "
                     "for existing animations."));
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->PlayQueued("swim"), nullptr);
}

TEST_F(AnimationComponentTest, PlayModeOneQueues)
{
    // This mode makes Play queue the state. The request becomes a clone that stays disabled until
    // an update finds nothing left to wait for; here nothing is playing, so the first update
    // starts it.
    EXPECT_TRUE(animation->Play("jump", Animation::kPlayQueuedDeprecated));
    EXPECT_EQ(animation->GetQueueLength(), 1u);
    AnimationState* clone = animation->GetState("jump - Queued Clone");
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_TRUE(animation->IsPlaying("jump") == false);
    animation->UpdateAnimation(0.1);
    EXPECT_TRUE(clone->GetEnabled());
    // The clone counts as playing under the name of the state it was made from, so callers need
    // not know the clone's own name.
    EXPECT_TRUE(animation->IsPlaying("jump"));
    EXPECT_EQ(animation->GetQueueLength(), 0u);
}

TEST_F(AnimationComponentTest, TwoQueuedPlaysMakeTwoClonesAndGetStateReturnsTheFirst)
{
    animation->Play("walk");
    AnimationState* first = animation->PlayQueued("jump");
    AnimationState* second = animation->PlayQueued("jump");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetName(), "jump - Queued Clone");
    EXPECT_EQ(second->GetName(), "jump - Queued Clone");
    EXPECT_EQ(first->GetParentName(), "jump");
    // Walk, jump and the two clones. The clones share one name, so a lookup by name reaches only
    // the first, and the second is reachable through the pointer that PlayQueued returned.
    EXPECT_EQ(animation->GetStateCount(), 4);
    EXPECT_EQ(animation->GetState("jump - Queued Clone"), first);
    // The walk loops: the queue waits.
    animation->UpdateAnimation(5.0);
    EXPECT_FALSE(first->GetEnabled());
    EXPECT_EQ(animation->GetQueueLength(), 2u);
}

TEST_F(AnimationComponentTest, AQueuedCloneThatRunsOutIsDeletedInTheSameUpdate)
{
    animation->Play("walk");
    // Mode 1 starts the clone at once instead of waiting for walk to end, which is why it is
    // enabled before any update.
    AnimationState* clone = animation->PlayQueued("jump", 1);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_EQ(animation->GetStateCount(), 3);
    animation->UpdateAnimation(0.5);
    EXPECT_EQ(animation->GetStateCount(), 3);
    // The clone started at time 0 and lasts one second: at 0.5 it is still playing, at 1.2 it has
    // ended. The same update that notices the end removes it, leaving walk and jump.
    animation->UpdateAnimation(1.2);
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_EQ(animation->GetState("jump - Queued Clone"), nullptr);
}

TEST_F(AnimationComponentTest, ACloneStoppedByStopIsDeletedByTheNextUpdate)
{
    animation->PlayQueued("jump", 1);
    animation->Stop();
    // Stop only disables the clone. Clones are cleared away during an update, so the state is
    // still counted until the next one.
    EXPECT_EQ(animation->GetStateCount(), 3);
    animation->UpdateAnimation(0.1);
    EXPECT_EQ(animation->GetStateCount(), 2);
}

TEST_F(AnimationComponentTest, CrossFadeFadesTheOtherStatesOfTheLayerAndLeavesOtherLayers)
{
    AnimationClip& wave = MakeClip("wave", 1.0f, 2);
    AddPositionCurve(wave, "Spine", Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    animation->AddClip(&wave, "wave");
    // On a layer of its own, wave survives both the Play call for walk and the first cross-fade,
    // which act on layer 0.
    animation->GetState("wave")->SetLayer(1);
    animation->Play("walk");
    animation->Play("wave");
    animation->CrossFade("jump", 0.5f);
    AnimationState* walkState = animation->GetState("walk");
    // Walk is marked as fading instead of being switched off, because it has to keep contributing
    // while its weight goes down over the half second.
    EXPECT_TRUE(walkState->HasFlag(AnimationState::kFading));
    EXPECT_TRUE(animation->GetState("wave")->GetEnabled());
    EXPECT_FALSE(animation->GetState("wave")->HasFlag(AnimationState::kFading));
    // A fade length of 0 takes effect immediately, and this mode reaches across layers: wave and
    // walk are both off, and jump has its full weight without an update in between.
    animation->CrossFade("jump", 0.0f, Animation::kStopAll);
    EXPECT_FALSE(animation->GetState("wave")->GetEnabled());
    EXPECT_FALSE(walkState->GetEnabled());
    EXPECT_EQ(animation->GetState("jump")->GetWeight(), 1.0f);
}

TEST_F(AnimationComponentTest, AddClipWithAFrameRangeCutsACopy)
{
    AnimationClip& source = MakeClip("long", 3.0f);
    // The sample rate turns frames into seconds. At 10 frames per second, frames 10 to 20 are
    // seconds 1 to 2 of the source.
    source.SetSampleRate(10.0f);
    AddPositionCurve(source, "Hips", Vector3f(0, 0, 0), Vector3f(3, 0, 0), 3.0f);
    animation->AddClip(&source, "middle", 10, 20, false);
    ASSERT_EQ(animation->GetOwnedClipCopies().size(), 1u);
    AnimationState* state = animation->GetState("middle");
    ASSERT_NE(state, nullptr);
    AnimationClip* copy = state->GetClip();
    ASSERT_NE(copy, &source);
    EXPECT_STREQ(copy->GetName(), "middle");
    // The cut is shifted to begin at 0. The source's x equals its time, so the copy runs from 1 to
    // 2 over its own single second.
    EXPECT_NEAR(copy->GetRange().first, 0.0f, 1e-6f);
    EXPECT_NEAR(copy->GetRange().second, 1.0f, 1e-5f);
    EXPECT_NEAR(copy->m_PositionCurves[0].curve.EvaluateClamp(0.0f).x, 1.0f, 1e-5f);
    EXPECT_NEAR(copy->m_PositionCurves[0].curve.EvaluateClamp(1.0f).x, 2.0f, 1e-5f);
    EXPECT_NEAR(source.GetRange().second, 3.0f, 1e-6f);
    // The copy goes with the component.
    const int32_t copyID = copy->GetInstanceID();
    // From here on the copy is looked up by its id, because the component owns it and the pointer
    // would be dangling after this call.
    DestroyObjectImmediate(animation);
    EXPECT_EQ(Object::IDToPointer(copyID), nullptr);
}

TEST_F(AnimationComponentTest, CullingByVisibilityWithoutARendererNeverAnimates)
{
    animation->m_CullingType = 1;
    animation->Play("walk");
    // With this culling type the component joins the manager's list only while a tracked renderer
    // is visible. The rig has none, so the call leaves it out and the update below never reaches
    // it.
    animation->AddToManager();
    EXPECT_FALSE(animation->IsInManager());
    UpdateLegacyAnimations(0.5, false);
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0, 0, 0)));
    // Always animating: the manager updates and samples it.
    animation->m_CullingType = 0;
    animation->AddToManager();
    EXPECT_TRUE(animation->IsInManager());
    UpdateLegacyAnimations(0.5, false);
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0.5f, 0, 0)));
    // A physics component is updated only inside the fixed step.
    animation->m_AnimatePhysics = true;
    // Added again after the flag has changed, so that the component is handled by the pass the
    // flag asks for.
    animation->AddToManager();
    // The second argument tells whether the call belongs to the fixed step. The ordinary pass at
    // 0.75 leaves x at 0.5; the fixed pass at the same time moves it to 0.75.
    UpdateLegacyAnimations(0.75, false);
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0.5f, 0, 0)));
    UpdateLegacyAnimations(0.75, true);
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0.75f, 0, 0)));
}

TEST_F(AnimationComponentTest, GetStateAtIndexRefusesABadIndex)
{
    LogCapture log;
    // Two states give the valid indices 0 and 1, so 2 is the first one past the end. Too high and
    // negative indices both yield null and a log entry.
    EXPECT_EQ(animation->GetStateAtIndex(2), nullptr);
    EXPECT_EQ(animation->GetStateAtIndex(-1), nullptr);
    EXPECT_TRUE(log.Contains("Animation State out of bounds!"));
    EXPECT_NE(animation->GetStateAtIndex(1), nullptr);
}

TEST_F(AnimationComponentTest, RemoveClipByAnUnknownNameLeavesTheStates)
{
    EXPECT_EQ(animation->GetStateCount(), 2);
    animation->RemoveClip("swim");
    EXPECT_EQ(animation->GetStateCount(), 2);
    animation->RemoveClip("jump");
    EXPECT_EQ(animation->GetStateCount(), 1);
    // Removal also works by clip; this takes away the state that plays walk, the last one left.
    animation->RemoveClip(walk);
    EXPECT_EQ(animation->GetStateCount(), 0);
}

// ---- Blending ----

class AnimationBlendTest : public LegacyAnimationTest
{
protected:
    // Both keys hold the same value, so the sampled result depends on the weights and layers alone
    // and not on the time.
    AnimationClip& ConstantClip(const char* name, const char* path, const Vector3f& value)
    {
        AnimationClip& clip = MakeClip(name, 1.0f, 2);
        AddPositionCurve(clip, path, value, value);
        return clip;
    }
    // Switches a state on directly instead of through Play or CrossFade, so several states can be
    // active in one layer with exactly the weights given.
    AnimationState& Enable(const char* name, float weight, int32_t layer = 0)
    {
        AnimationState* state = animation->GetState(name);
        EXPECT_NE(state, nullptr);
        state->SetEnabled(true, 0.0);
        state->SetWeight(weight);
        state->SetLayer(layer);
        return *state;
    }
    Animation* animation = nullptr;
};

TEST_F(AnimationBlendTest, HigherLayersTakeTheirWeightFirst)
{
    animation = &AddAnimation(*root, {&ConstantClip("a", "Hips", Vector3f(1, 0, 0)),
                                      &ConstantClip("b", "Hips", Vector3f(0, 1, 0)),
                                      &ConstantClip("c", "Hips", Vector3f(0, 0, 1))});
    // Layer 1 is served first and uses 0.3 + 0.3 = 0.6 of the total weight. Layer 0 gets the
    // remaining 0.4 although c asks for 1, which gives (0.3, 0.3, 0.4).
    Enable("a", 0.3f, 1);
    Enable("b", 0.3f, 1);
    Enable("c", 1.0f, 0);
    animation->Sample();
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0.3f, 0.3f, 0.4f)));
}

TEST_F(AnimationBlendTest, ALoneStateIsNormalisedToTheFullPose)
{
    animation = &AddAnimation(*root, {&ConstantClip("a", "Hips", Vector3f(2, 4, 6))});
    // Nothing else claims the other half of the weight, so the pose is divided by the 0.5 in use.
    // Without that step the hips would end at (1, 2, 3).
    Enable("a", 0.5f);
    animation->Sample();
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(2, 4, 6)));
}

TEST_F(AnimationBlendTest, OppositeQuaternionsDoNotCancel)
{
    const Quaternionf q = NormalizeSafe(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    // A quaternion and its negation describe the same rotation. A plain weighted sum of the two
    // would be 0.5q - 0.5q = 0, so the blend has to bring them to the same sign before adding.
    const Quaternionf negated(-q.x, -q.y, -q.z, -q.w);
    AnimationClip& a = MakeClip("a", 1.0f, 2);
    AddRotationCurve(a, "Hips", q, q);
    AnimationClip& b = MakeClip("b", 1.0f, 2);
    AddRotationCurve(b, "Hips", negated, negated);
    animation = &AddAnimation(*root, {&a, &b});
    Enable("a", 0.5f);
    Enable("b", 0.5f);
    animation->Sample();
    const Quaternionf result = hips->GetLocalRotation();
    // The absolute value accepts either sign, since both stand for the expected rotation.
    EXPECT_NEAR(std::fabs(Dot(result, q)), 1.0f, 1e-5f);
}

TEST_F(AnimationBlendTest, MixingTransformsRestrictAHigherLayerStateToItsBones)
{
    AnimationClip& base = MakeClip("base", 1.0f, 2);
    AddPositionCurve(base, "Hips", Vector3f(1, 0, 0), Vector3f(1, 0, 0));
    AddPositionCurve(base, "Hips/Spine", Vector3f(1, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& upper = MakeClip("upper", 1.0f, 2);
    AddPositionCurve(upper, "Hips", Vector3f(0, 5, 0), Vector3f(0, 5, 0));
    AddPositionCurve(upper, "Hips/Spine", Vector3f(0, 5, 0), Vector3f(0, 5, 0));
    animation = &AddAnimation(*root, {&base, &upper});
    Enable("base", 1.0f, 0);
    // Upper has full weight on the higher layer and would otherwise take both bones. Limited to
    // the spine, it leaves the hips to base, so they stay at (1, 0, 0) and not (0, 5, 0).
    Enable("upper", 1.0f, 1).AddMixingTransform(*spine, true);
    animation->Sample();
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(1, 0, 0)));
    EXPECT_TRUE(Near(spine->GetLocalPosition(), Vector3f(0, 5, 0)));
}

TEST_F(AnimationBlendTest, AnAdditiveStateAddsItsDifferenceFromTheFirstKey)
{
    AnimationClip& base = ConstantClip("base", "Hips", Vector3f(1, 0, 0));
    AnimationClip& lean = MakeClip("lean", 1.0f, 2);
    AddPositionCurve(lean, "Hips", Vector3f(0, 0, 0), Vector3f(0, 2, 0));
    animation = &AddAnimation(*root, {&base, &lean});
    Enable("base", 1.0f);
    AnimationState& additive = Enable("lean", 0.5f);
    // Mode 1 makes the state additive: it is left out of the normal weighting and contributes its
    // difference from its first key, scaled by its weight.
    additive.SetBlendMode(1);
    animation->Sample();
    // At its first key it adds nothing.
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(1, 0, 0)));
    // Half-way through, y is 1, which is 1 away from the first key; at weight 0.5 this adds 0.5.
    // The base keeps its full x of 1, because the additive state takes no share from it.
    additive.SetTime(0.5);
    animation->Sample();
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(1, 0.5f, 0)));
}

TEST_F(AnimationBlendTest, ACurveOnAMissingPathIsNeverWritten)
{
    animation = &AddAnimation(*root, {&ConstantClip("a", "Nowhere", Vector3f(1, 1, 1))});
    Enable("a", 1.0f);
    animation->Sample();
    // The curve is still counted even though its path leads to no transform, so the count says
    // nothing about whether a target was found.
    EXPECT_EQ(animation->GetBoundCurveCount(), 1u);
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0, 0, 0)));
}

TEST_F(AnimationBlendTest, ADestroyedTargetRebindsInsteadOfWritingIntoIt)
{
    animation = &AddAnimation(*root, {&ConstantClip("a", "Hips/Spine", Vector3f(1, 1, 1))});
    Enable("a", 1.0f);
    animation->Sample();
    EXPECT_TRUE(Near(spine->GetLocalPosition(), Vector3f(1, 1, 1)));
    // The component's binding points at this spine. The next Sample has to notice that the target
    // is gone and bind again, or it would write into freed memory.
    DestroyObjectImmediate(&spine->GetGameObject());
    // The fixture's own pointer is cleared as well, so nothing uses it after the object is gone.
    spine = nullptr;
    animation->Sample();
    EXPECT_EQ(animation->GetBoundCurveCount(), 1u);
}
} // namespace

#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
TEST_F(AnimationComponentTest, ThePlayerLoopDrivesBothListsAndWaitsForATimeManager)
{
    // The two callbacks are fetched from the slots the player loop itself calls, so the test also
    // covers their registration. They must differ, as one serves ordinary frames and the other the
    // physics step.
    PlayerLoopFunction normal = GetPlayerLoopCallbacks().slots[kPlayerLoopAnimation];
    PlayerLoopFunction physics = GetPlayerLoopCallbacks().slots[kPlayerLoopAnimationWithPhysics];
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(physics, nullptr);
    EXPECT_NE(normal, physics);
    animation->Play("walk");
    animation->AddToManager();
    // Without a time manager the phases do nothing.
    normal();
    physics();
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0, 0, 0)));
}
} // namespace

namespace
{
// Culling type 1 follows the renderer below the rig through its object events.
TEST_F(AnimationComponentTest, CullingByVisibilityFollowsTheRenderersBelowTheRig)
{
    // This local name hides the fixture's transform of the same name, hence the explicit `this`.
    GameObject& spine = *this->spine->GetGameObjectPtr();
    // Added before Play, so the renderer is already there when the component collects what to
    // track.
    auto* renderer = static_cast<Renderer*>(AddComponentUnchecked(spine, ClassID::SpriteRenderer));
    ASSERT_NE(renderer, nullptr);
    animation->m_CullingType = 1;
    animation->Play("walk");
    EXPECT_EQ(animation->GetTrackedRendererCount(), 1u) << "collected with the states";
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInManager());
    // Only the state's time is changed; the hips are not moved until something samples. The
    // position seen after SetVisible therefore comes from the visibility event and not from an
    // update.
    animation->GetState("walk")->SetTime(0.5);

    // Becoming visible joins the list and shows the current pose at once.
    renderer->SetVisible();
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->IsInManager());
    EXPECT_TRUE(Near(hips->GetLocalPosition(), Vector3f(0.5f, 0, 0)));
    renderer->ClearVisible();
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInManager());

    // A destroyed renderer is dropped; the component stays culled.
    renderer->SetVisible();
    // Destroyed while it counts as visible. The component has to take back that visibility along
    // with the entry, or it would go on animating for a renderer that can never report itself
    // hidden.
    DestroyObjectImmediate(renderer);
    EXPECT_EQ(animation->GetTrackedRendererCount(), 0u);
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInManager());
}

// A component destroyed while it tracks a renderer takes its event back: the renderer's later
// visibility changes reach nothing.
TEST_F(AnimationComponentTest, ADestroyedComponentLeavesNoEventOnItsRenderers)
{
    auto* renderer =
        static_cast<Renderer*>(AddComponentUnchecked(*spine->GetGameObjectPtr(), ClassID::SpriteRenderer));
    ASSERT_NE(renderer, nullptr);
    animation->m_CullingType = 1;
    animation->Play("walk");
    ASSERT_EQ(animation->GetTrackedRendererCount(), 1u);
    DestroyObjectImmediate(animation);
    animation = nullptr;
    // If an event were still registered, these two calls would run into the destroyed component.
    // There is no value to compare; getting through both calls is the test.
    renderer->SetVisible();
    renderer->ClearVisible();
    SUCCEED();
}
} // namespace

namespace
{
// Material curves write into the renderer's own instance of its material, made on the first write;
// the shared material keeps its values. Expressions pick the slot, the property and a component.
TEST_F(AnimationComponentTest, MaterialCurvesWriteTheRenderersOwnMaterialInstance)
{
    auto* renderer =
        static_cast<Renderer*>(AddComponentUnchecked(*spine->GetGameObjectPtr(), ClassID::SpriteRenderer));
    ASSERT_NE(renderer, nullptr);
    auto* shared = static_cast<Material*>(
        Object::Produce(Object::ClassIDToRTTI(ClassID::Material), 0, kMemBaseObject, kCreateObjectDefault));
    // Without a shader a material keeps the properties it stores.
    shared->GetSavedProperties().floats[FastPropertyName("_Glow").index] = 0.0f;
    shared->GetSavedProperties().colors[FastPropertyName("_Color").index] = ColorRGBAf(0, 0, 0, 0);
    shared->GetSavedProperties().colors[FastPropertyName("_Tint").index] = ColorRGBAf(0, 0, 0, 0);
    // The slot has to exist before a material can be put into it. One slot also makes "[3]" in the
    // clip below refer to a slot past the end.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(shared->GetInstanceID()), 0);
    AnimationClip& glow = MakeClip("glow", 1.0f);
    // The first five curves are valid and have reached their midpoints at 0.5: glow 1, green 0.5,
    // tint alpha 0.5, offset x 2 and scale y 2. The last three name a missing slot, a missing
    // colour component and a missing path, and must be ignored without disturbing the others.
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "_Glow", 0.0f, 2.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "_Color.g", 0.0f, 1.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "[0]._Tint.a", 1.0f, 0.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "_MainTex.offset.x", 0.0f, 4.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "_MainTex.scale.y", 1.0f, 3.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "[3]._Glow", 0.0f, 1.0f);
    AddFloatCurve(glow, "Hips/Spine", ClassID::Material, "_Color.q", 0.0f, 1.0f);
    AddFloatCurve(glow, "Nowhere", ClassID::Material, "_Glow", 0.0f, 1.0f);
    animation->AddClip(&glow, "glow");
    animation->Play("glow");
    // Plays from time 0: this call samples the first keys, the next one the middle of the clip.
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);

    const int32_t own = renderer->GetMaterial(0).GetInstanceID();
    ASSERT_NE(own, shared->GetInstanceID()) << "an own instance on the first write";
    auto* instance = static_cast<Material*>(Object::IDToPointer(own));
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->GetFloat(FastPropertyName("_Glow").index), 1.0f);
    EXPECT_FLOAT_EQ(instance->GetColor(FastPropertyName("_Color").index).g, 0.5f);
    EXPECT_FLOAT_EQ(instance->GetColor(FastPropertyName("_Tint").index).a, 0.5f);
    // The vector holds the scale in x and y and the offset in z and w, so offset x is read from z.
    const Vector4f scaleOffset = instance->GetTextureScaleAndOffset(FastPropertyName("_MainTex").index);
    EXPECT_FLOAT_EQ(scaleOffset.z, 2.0f) << "offset x";
    EXPECT_FLOAT_EQ(scaleOffset.y, 2.0f) << "scale y";
    EXPECT_EQ(shared->GetFloat(FastPropertyName("_Glow").index), 0.0f) << "the shared material is untouched";
    EXPECT_EQ(renderer->GetMaterialCount(), 1) << "a slot past the count is not written";

    animation->UpdateAnimation(0.75);
    // The same id after a further sample shows that later writes reuse the instance and do not
    // copy the material each time.
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), own) << "one instance";
    EXPECT_FLOAT_EQ(instance->GetFloat(FastPropertyName("_Glow").index), 1.5f);
}

// A property of another class goes through the binding registered with the module for that class.
TEST_F(AnimationComponentTest, OtherClassesAnimateThroughTheirRegisteredBinding)
{
    auto* target =
        static_cast<AnimatedFloat*>(AddComponentUnchecked(*hips->GetGameObjectPtr(), kAnimatedFloatClassID));
    ASSERT_NE(target, nullptr);
    AnimationClip& pulse = MakeClip("pulse", 1.0f);
    // Only m_Value is known to the binding. At 0.25 it has gone a quarter of the way from 0 to 10,
    // which is 2.5; the curve for m_Other must not add to the number of writes.
    AddFloatCurve(pulse, "Hips", kAnimatedFloatClassID, "m_Value", 0.0f, 10.0f);
    AddFloatCurve(pulse, "Hips", kAnimatedFloatClassID, "m_Other", 0.0f, 10.0f);
    animation->AddClip(&pulse, "pulse");
    animation->Play("pulse");
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.25);
    EXPECT_FLOAT_EQ(target->value, 2.5f);
    EXPECT_EQ(target->writes, 2) << "one write per sample; the unknown attribute binds nothing";
}
} // namespace

namespace
{
// The network state records: 12 bytes each, the padding left as it was, the count cut to the states.
TEST_F(AnimationComponentTest, NetworkRecordsReadAndWriteTheStatesInOrder)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetStateCount(*animation), 2);
    animation->Play("walk");
    animation->GetState("walk")->SetTime(0.25);
    AnimationStateNetworkRecord records[3];
    // The pattern marks each byte, so anything ReadStates does not write can be recognised
    // afterwards. The array has one record more than there are states, and the call passes 3 to
    // check the limit.
    std::memset(records, 0xA5, sizeof(records));
    provider->ReadStates(*animation, records, 3);
    for (int32_t i = 0; i < 2; ++i)
    {
        const AnimationState& state = *animation->GetStateAtIndex(i);
        EXPECT_EQ(records[i].enabled, state.GetEnabled() ? 1 : 0) << i;
        EXPECT_EQ(records[i].weight, state.GetWeight()) << i;
        // The record stores the time as a float while the state keeps a double, so the state's
        // value is narrowed before the exact comparison.
        EXPECT_EQ(records[i].time, float(state.GetTime())) << i;
        for (uint8_t byte : records[i].padding)
            EXPECT_EQ(byte, 0xA5) << "padding is not written";
    }
    const unsigned char* beyond = reinterpret_cast<const unsigned char*>(&records[2]);
    for (size_t i = 0; i < sizeof(records[2]); ++i)
        ASSERT_EQ(beyond[i], 0xA5) << "a record beyond the states is not written";

    AnimationState& jump = *animation->GetState("jump");
    // The position of jump is looked up instead of assumed, because records match states by index
    // and carry no name.
    const int32_t jumpIndex = animation->GetStateAtIndex(0) == &jump ? 0 : 1;
    AnimationStateNetworkRecord incoming[2];
    // Starting from the current values means that writing both records back changes jump only. The
    // weight 0.5 and the time 0.75 are exact in binary, so they can be compared without a
    // tolerance.
    provider->ReadStates(*animation, incoming, 2);
    incoming[jumpIndex] = {1, {0, 0, 0}, 0.5f, 0.75f};
    provider->WriteStates(*animation, incoming, 2);
    EXPECT_TRUE(jump.GetEnabled());
    EXPECT_EQ(jump.GetWeight(), 0.5f);
    EXPECT_EQ(jump.GetTime(), 0.75);
    EXPECT_EQ(jump.GetWrappedTime(), 0.75f) << "the wrapped time follows";
    // This change must not arrive: the count of -1 below means that no record is applied, so jump
    // stays enabled.
    incoming[jumpIndex].enabled = 0;
    provider->WriteStates(*animation, incoming, -1);
    EXPECT_TRUE(jump.GetEnabled()) << "a negative count writes nothing";

    LogCapture log;
    // A component of another class is refused with 0 states and a log entry instead of being
    // treated as an Animation.
    EXPECT_EQ(provider->GetStateCount(*hips), 0);
    EXPECT_TRUE(log.Contains("not an Animation component"));
}
} // namespace

namespace
{
// Activating a game object runs script code: the active flags are written after every other value
// (of all clips and the additive pass), and code that then removes the clips or destroys the
// component leaves the sample cleanly.
TEST_F(AnimationComponentTest, ActiveFlagsAreWrittenLastBecauseActivationRunsScripts)
{
    GameObject& spineObject = *spine->GetGameObjectPtr();
    auto* probe = static_cast<ActivationProbe*>(AddComponentUnchecked(spineObject, kActivationProbeClassID));
    ASSERT_NE(probe, nullptr);
    // The spine has to start inactive, since the probe's code runs only on a change from inactive
    // to active.
    spineObject.SetActive(false);
    AnimationClip& show = MakeClip("show", 1.0f);
    AddFloatCurve(show, "Hips/Spine", ClassID::GameObject, "m_IsActive", 1.0f, 1.0f);
    AnimationClip& slide = MakeClip("slide", 1.0f);
    // Bound after the active flag: the first clips animate only the hips.
    AddPositionCurve(slide, "Hips/Spine", Vector3f(0, 0, 0), Vector3f(0, 0, 4));
    animation->AddClip(&show, "show");
    animation->AddClip(&slide, "slide");
    // On a separate layer show keeps playing when slide starts, so both clips take part in the
    // same sample.
    animation->GetState("show")->SetLayer(1);
    animation->Play("show");
    animation->Play("slide");
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    ASSERT_TRUE(spineObject.IsActive()) << "the curve activates the spine";

    // A state at another time, seen by the probe's code when the spine becomes active.
    spineObject.SetActive(false);
    // Starts at a value that no curve produces, so a callback that never ran cannot be mistaken
    // for a good result.
    Vector3f seen(-1, -1, -1);
    probe->onActivate = [&]
    {
        seen = spine->GetLocalPosition();
        animation->RemoveClip(std::string("slide"));
        animation->RemoveClip(std::string("show"));
    };
    // At 0.75 slide has moved the spine three quarters of the way to z = 4, which is the 3 the
    // probe must see. Had the flag been written in curve order, the probe would still have seen
    // the position of the earlier sample.
    animation->UpdateAnimation(0.75);
    EXPECT_TRUE(spineObject.IsActive());
    EXPECT_TRUE(Near(seen, Vector3f(0, 0, 3))) << "the other clip's pose was written first";
    // Walk and jump remain; both clips that were being sampled were removed from inside their own
    // update.
    EXPECT_EQ(animation->GetStateCount(), 2);
    // One more update after the removal shows that no state or binding of the removed clips is
    // still in use.
    animation->UpdateAnimation(0.8);

    // Code that destroys the component on activation ends the update there.
    animation->Play("walk");
    AnimationClip& again = MakeClip("again", 1.0f);
    AddFloatCurve(again, "Hips/Spine", ClassID::GameObject, "m_IsActive", 1.0f, 1.0f);
    animation->AddClip(&again, "again");
    animation->GetState("again")->SetLayer(1);
    animation->Play("again");
    spineObject.SetActive(false);
    probe->onActivate = [&]
    {
        DestroyObjectImmediate(animation);
        animation = nullptr;
    };
    // The callback clears the fixture's pointer during the call, so the call is made through a
    // copy. The copy dangles once UpdateAnimation returns and is not used again.
    Animation* doomed = animation;
    // Activation is the last thing the sample does, yet the update must still touch no member
    // after it, because the component no longer exists when the callback returns.
    doomed->UpdateAnimation(1.0);
    EXPECT_EQ(animation, nullptr);
}
} // namespace

namespace
{
// The time TestClock reports. It moves only when the test changes it, so the result does not
// depend on how fast the test runs.
double s_Clock = 0.0;
double TestClock()
{
    return s_Clock;
}

// A state that starts playing is stamped with the time manager's time: a component that never
// updated does not run its first play from time 0 (skipping the clip's time and firing every
// event on the way).
TEST_F(AnimationComponentTest, APlayStartsAtTheTimeManagersTime)
{
    s_Clock = 0.0;
    TimeManager::SetClock(&TestClock);
    auto* time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(time, nullptr);
    // Play looks for the manager in this context, so the manager has to be registered before the
    // state is started.
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    time->ResetTime(true);
    // Ten steps bring the manager to a time clearly above 0. The exact figure is read back and
    // used below, so the test relies only on its being greater than 0.5.
    for (int i = 0; i < 10; ++i)
    {
        s_Clock += 0.1;
        time->Update();
    }
    const double now = time->GetCurrentTime();
    ASSERT_GT(now, 0.5);
    animation->Play("jump");
    // The update comes 0.25 after the start, so the state must stand at 0.25. Stamped with 0, it
    // would have been advanced by the whole of now + 0.25.
    animation->UpdateAnimation(now + 0.25);
    EXPECT_NEAR(animation->GetState("jump")->GetTime(), 0.25, 1e-9);
    EXPECT_TRUE(animation->GetState("jump")->GetEnabled()) << "the once clip has time left";

    // Taken out of the context before it is destroyed, so later tests find no dangling manager.
    // The clock is reset for the same reason, as it would otherwise stay at the test's frozen
    // time.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    DestroyObjectImmediate(time);
    TimeManager::SetClock(nullptr);
}
} // namespace

namespace
{
// Fields of a component's stored form: a float takes the blended value, a bool is set when the
// value's magnitude exceeds 0.001; the object is told once per sample (AwakeFromLoad mode 16).
TEST_F(AnimationComponentTest, FloatAndBoolFieldsAreWrittenThroughTheStoredForm)
{
    auto* thing =
        static_cast<FieldThing*>(AddComponentUnchecked(*hips->GetGameObjectPtr(), kFieldThingClassID));
    ASSERT_NE(thing, nullptr);
    // Clears whatever was counted while the component was added, so that only notifications from
    // sampling remain.
    thing->animatedAwakes = 0;
    AnimationClip& tune = MakeClip("tune", 1.0f);
    // At 0.25 the speed is a quarter of 8, which is 2, and the flag's value is 0.25, well over the
    // threshold. The int field and the unknown field are there to show that they are passed over
    // while the other two still work.
    AddFloatCurve(tune, "Hips", kFieldThingClassID, "m_Speed", 0.0f, 8.0f);
    AddFloatCurve(tune, "Hips", kFieldThingClassID, "m_Flag", 0.0f, 1.0f);
    AddFloatCurve(tune, "Hips", kFieldThingClassID, "m_Count", 0.0f, 10.0f);
    AddFloatCurve(tune, "Hips", kFieldThingClassID, "m_Missing", 0.0f, 10.0f);
    animation->AddClip(&tune, "tune");
    animation->Play("tune");
    animation->UpdateAnimation(0.0);
    EXPECT_EQ(thing->m_Speed, 0.0f);
    EXPECT_FALSE(thing->m_Flag) << "no magnitude at 0";
    animation->UpdateAnimation(0.25);
    EXPECT_FLOAT_EQ(thing->m_Speed, 2.0f);
    EXPECT_TRUE(thing->m_Flag);
    EXPECT_EQ(thing->m_Count, 0) << "an int field is not animated";
    // Two updates give two notifications although each one writes two fields: the object is told
    // after its fields are written, not once per field.
    EXPECT_EQ(thing->animatedAwakes, 2) << "once per sample";
}
} // namespace

namespace
{
// The clip list resolves through the persistent manager: a clip not yet in memory is loaded when
// the states are built (this one is no legacy clip, so it gets the warning and no state); an
// entry of id 0 is null without asking the manager.
TEST_F(AnimationComponentTest, TheClipListLoadsWhatIsNotInMemory)
{
    // Created before anything asks for the states, because building them is what looks up the
    // clips.
    FakePersistentManager persistent;
    const int32_t stored = persistent.AddObject("sharedassets0.assets", 7, AnimationClip::GetTypeStatic());
    GameObject& other = MakeChild("Other", *root->GetTransform());
    Animation& late = AddAnimation(other, {});
    // The entries are put straight into the list, which builds no states. The load count is
    // therefore still 0 until the first query.
    late.m_Animations.push_back(PPtr<AnimationClip>(0));
    late.m_Animations.push_back(PPtr<AnimationClip>(stored));
    late.m_Animations.push_back(PPtr<AnimationClip>(walk->GetInstanceID()));
    EXPECT_EQ(persistent.GetObjectsLoaded(), 0);
    LogCapture log;
    // This query builds the states. Of the three entries the null and the non-legacy clip give
    // none, which leaves walk.
    EXPECT_EQ(late.GetStateCount(), 1) << "walk";
    EXPECT_EQ(persistent.GetObjectsLoaded(), 1) << "the stored clip, and nothing for id 0";
    EXPECT_NE(Object::IDToPointer(stored), nullptr);
    EXPECT_TRUE(log.Contains("must be marked as Legacy"));
}
} // namespace

namespace
{
// Each affected transform announces one change per sample with the bits of what the curves write;
// a component that animates physics adds the animation bit.
TEST_F(AnimationComponentTest, EachAffectedTransformAnnouncesOneChangeWithTheWrittenBits)
{
    auto* listener = static_cast<TransformChangeListener*>(
        AddComponentUnchecked(*hips->GetGameObjectPtr(), kTransformChangeListenerClassID));
    ASSERT_NE(listener, nullptr);
    AnimationClip& bend = MakeClip("bend", 1.0f, 2);
    // The position curve is on the hips and the rotation curve on the spine below them, so the
    // test can tell whether the hips are announced once or once for each curve.
    AddPositionCurve(bend, "Hips", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AddRotationCurve(bend, "Hips/Spine", Quaternionf(0, 0, 0, 1), NormalizeSafe(Quaternionf(0, 0.3f, 0, 1)));
    animation->AddClip(&bend, "bend");
    animation->Play("bend");
    animation->UpdateAnimation(0.0);
    // Drops what was announced during the set-up and the first sample, leaving exactly one sample
    // to examine.
    listener->changes.clear();
    animation->UpdateAnimation(0.25);
    // The hips have only a position curve, yet the rotation bit is expected too: the bits are
    // gathered from the curves written in the sample, not for each transform separately.
    const int32_t written = kTransformChangedPosition | kTransformChangedRotation;
    EXPECT_EQ(listener->changes, std::vector<int32_t>{written}) << "one announcement for the hips";

    animation->m_AnimatePhysics = true;
    listener->changes.clear();
    animation->UpdateAnimation(0.5);
    // Comparing with a list of one element checks the number of announcements and their bits
    // together.
    EXPECT_EQ(listener->changes, std::vector<int32_t>{int32_t(written | kTransformChangedAnimation)});
}
} // namespace
