// The renderers whose material properties an Animator animates: listed once when the animator
// binds, their property sheets released when it is deactivated.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Handed to StartTestEngine as the callback that registers the Animator class, which MakeAnimator
// later adds by its class ID.
void RegisterBoundRendererClasses()
{
    RegisterClass_Animator();
}

// One material-property curve of the clip: `property` of the renderer on the child `path`.
struct MaterialCurve
{
    // Hashed whole with CRC32, so it has to equal the name given to AddRendererChild; "Body" finds
    // the direct child "Body".
    std::string path;
    // Given without the "material." prefix, which MakeAnimator puts in front: "_Tint.r" becomes
    // "material._Tint.r", a curve on a single channel.
    std::string property;
};

// Builds a character whose children carry the renderers, plus a clip and controller that animate
// some of them. The three pointers belong to the fixture and TearDown destroys what they hold, so
// a helper that stops halfway leaves nothing behind.
class AnimatorBoundRenderers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterBoundRendererClasses));
        ASSERT_NE(GetAnimationBindingRegistry(), nullptr);
        ASSERT_NE(GetAnimationBindingRegistry()->FindBinding(ClassID::Renderer,
                                                             kRendererMaterialPropertyBindingKind),
                  nullptr)
            << "the renderer class registers its material-property binding with the animation module";
        character = CreateGameObject("Character", "Transform", nullptr);
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp skips the test body but not TearDown, so each pointer may still
        // be null here. The character goes first because its animator refers to the controller,
        // and the controller was made from the clip.
        if (character != nullptr)
            DestroyObjectImmediate(character);
        // Runs between the animator's end and that of its assets, so that whatever the director
        // still has queued is dealt with while the controller and clip exist.
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        if (controller != nullptr)
            DestroyObjectImmediate(controller);
        if (clip != nullptr)
            DestroyObjectImmediate(clip);
        StopTestEngine();
    }

    Renderer* AddRendererChild(const char* name)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        // The parent link makes the child's path relative to the character just its name, which is
        // what the curve's path hash is compared with.
        SetParent(*child->GetTransform(), character->GetTransform(), kSetParentKeepLocal);
        return static_cast<Renderer*>(AddComponentUnchecked(*child, ClassID::SpriteRenderer));
    }

    // A looping clip whose curves rise from 0 at 0 s to 1 at 1 s, played by a one-state controller
    // on a new animator of the character.
    Animator* MakeAnimator(const std::vector<MaterialCurve>& curves)
    {
        AnimationTest::ClipBaker baker;
        // One streamed curve per entry, in the same order as the bindings pushed below; the clip
        // pairs curves and bindings by position, so both loops must walk the list alike.
        for (size_t i = 0; i < curves.size(); ++i)
            baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
        clip = BakedClipTest::NewBakedClip("Glow", baker);
        if (clip == nullptr)
            return nullptr;
        for (const MaterialCurve& curve : curves)
        {
            GenericBinding generated;
            const std::string attribute = "material." + curve.property;
            // Any result other than 1 abandons the animator. The caller sees null and fails its
            // own assertion, while the clip is already in the fixture for TearDown.
            if (GetRendererMaterialPropertyBinding().GenerateBinding(attribute.c_str(), false, generated) !=
                1)
                return nullptr;
            StoredGenericBinding binding;
            binding.path = ComputeCRC32(curve.path.c_str());
            binding.attribute = generated.attribute;
            // Names the base Renderer class although the components are SpriteRenderers, because
            // the material-property binding is registered under ClassID::Renderer, as SetUp
            // checks.
            binding.classID = uint16_t(ClassID::Renderer);
            binding.customType = uint8_t(kRendererMaterialPropertyBindingKind);
            clip->m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        controller = AnimationTest::NewLoopingStateController(*clip, "Glow");
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        // Only stores the controller; the tests call EnsureReady themselves, so they choose when
        // the renderers get listed.
        if (animator != nullptr)
            animator->m_Controller = controller;
        return animator;
    }

    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }

    // Returns an ordered copy, so the comparisons check which renderers are listed and how often,
    // but not the order in which the binding found them.
    static std::vector<int32_t> Sorted(const dynamic_array<int32_t>& ids)
    {
        std::vector<int32_t> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    GameObject* character = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
};
} // namespace

TEST_F(AnimatorBoundRenderers, EachAnimatedRendererIsListedOnceAndDeactivationReleasesItsPropertySheet)
{
    Renderer* body = AddRendererChild("Body");
    Renderer* lamp = AddRendererChild("Lamp");
    Renderer* idle = AddRendererChild("Idle");
    ASSERT_TRUE(body != nullptr && lamp != nullptr && idle != nullptr);
    // Three curves over two renderers: a list with one entry per curve would hold three IDs, while
    // the expected one holds two.
    Animator* animator = MakeAnimator({{"Body", "_Glow"}, {"Lamp", "_Glow"}, {"Body", "_Tint.r"}});
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    std::vector<int32_t> expected{body->GetInstanceID(), lamp->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(animator->GetAnimatedRenderers()), expected)
        << "two curves on Body list it once; Idle is not animated";

    Frame(0.5f);
    ASSERT_NE(body->GetCustomPropertySheet(), nullptr)
        << "the animated values go to the renderer's own sheet";
    ASSERT_NE(lamp->GetCustomPropertySheet(), nullptr);
    // Gives Idle a sheet of its own. Without it the later check that Idle keeps its sheet would
    // have nothing to look at.
    idle->GetCustomProperties().SetFloat(1, 2.0f);

    // A rebind lists the same renderers again, each still once.
    animator->ReleaseBindings();
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_EQ(Sorted(animator->GetAnimatedRenderers()), expected);

    // Deactivation has to do three things at once: drop the sheets of the listed renderers, empty
    // the list and release the bindings. The list is needed to find the sheets, so it can be
    // emptied only after them.
    character->SetActive(false);
    EXPECT_EQ(body->GetCustomPropertySheet(), nullptr);
    EXPECT_EQ(lamp->GetCustomPropertySheet(), nullptr);
    EXPECT_NE(idle->GetCustomPropertySheet(), nullptr)
        << "a renderer the animator does not animate keeps its sheet";
    EXPECT_TRUE(animator->GetAnimatedRenderers().empty());
    EXPECT_FALSE(animator->IsReady()) << "deactivation releases the bindings";
}

TEST_F(AnimatorBoundRenderers, ADestroyedRendererIsSkippedWhenTheSheetsAreReleased)
{
    Renderer* body = AddRendererChild("Body");
    Renderer* lamp = AddRendererChild("Lamp");
    ASSERT_TRUE(body != nullptr && lamp != nullptr);
    Animator* animator = MakeAnimator({{"Body", "_Glow"}, {"Lamp", "_Glow"}});
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_EQ(animator->GetAnimatedRenderers().size(), 2u);
    Frame(0.25f);
    // The list holds instance IDs, not pointers, so Lamp's entry outlives the object and the
    // release has to cope with an ID that no longer leads to a renderer.
    DestroyObjectImmediate(lamp);
    // Called directly rather than through deactivation, so Lamp's dead entry is met by this
    // function alone. Body must still lose its sheet and the list must end up empty, dead entry
    // included.
    animator->ReleaseRendererPropertyBlocks();
    EXPECT_EQ(body->GetCustomPropertySheet(), nullptr);
    EXPECT_TRUE(animator->GetAnimatedRenderers().empty());
    // A second release finds nothing to do.
    animator->ReleaseRendererPropertyBlocks();
    EXPECT_TRUE(animator->GetAnimatedRenderers().empty());
}
