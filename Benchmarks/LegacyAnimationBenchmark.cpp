// 500 legacy Animation components on rigs of 30 bones, each cross-fading two looping clips (both
// states enabled at weights 0.6 and 0.4, every bone with a position and a rotation curve in each
// clip): one frame advances every component (UpdateAnimation: state times, weights, blending by
// layer, quaternion accumulation, writes with transform-change notification). Against a plain
// scalar loop at -O3 that evaluates the same curves at the same times, blends them with the same
// weights and writes the same transforms. Items are bone writes (position + rotation). Compare
// medians of interleaved repetitions: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kRigs = 500;
constexpr int kBones = 30;
constexpr float kFrame = 1.0f / 60.0f;

struct Rig
{
    Animation* animation = nullptr;
    std::vector<Transform*> bones;
};

AnimationClip* s_Clips[2] = {};
std::vector<Rig> s_Rigs;

AnimationClip* MakeClip(const char* name, float phase)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = 2;
    for (int bone = 0; bone < kBones; ++bone)
    {
        const std::string path = "b" + std::to_string(bone);
        Vector3Curve position;
        position.path = path;
        RotationCurve rotation;
        rotation.path = path;
        for (int key = 0; key < 4; ++key)
        {
            const float t = key / 3.0f;
            const float a = phase + bone * 0.1f + t * 2.0f;
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(std::sin(a), 0.1f * bone, std::cos(a))));
            rotation.curve.AddKey(KeyframeTpl<Quaternionf>(
                t, NormalizeSafe(Quaternionf(0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)))));
        }
        clip->m_PositionCurves.push_back(position);
        clip->m_RotationCurves.push_back(rotation);
    }
    clip->NotifyUsers();
    return clip;
}

void Prepare()
{
    s_Clips[0] = MakeClip("a", 0.0f);
    s_Clips[1] = MakeClip("b", 1.0f);
    for (int r = 0; r < kRigs; ++r)
    {
        GameObject* root = CreateGameObject("rig", "Transform", nullptr);
        Rig rig;
        for (int bone = 0; bone < kBones; ++bone)
        {
            GameObject* child = CreateGameObject(("b" + std::to_string(bone)).c_str(), "Transform", nullptr);
            SetParent(*child->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
            rig.bones.push_back(child->GetTransform());
        }
        rig.animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
        rig.animation->m_PlayAutomatically = false;
        rig.animation->m_Animations.push_back(PPtr<AnimationClip>(s_Clips[0]));
        rig.animation->m_Animations.push_back(PPtr<AnimationClip>(s_Clips[1]));
        rig.animation->Play("a");
        rig.animation->GetState("b")->SetEnabled(true, 0.0);
        rig.animation->GetState("a")->SetWeight(0.6f);
        rig.animation->GetState("b")->SetWeight(0.4f);
        s_Rigs.push_back(std::move(rig));
    }
}

void BM_LegacyAnimationComponents(benchmark::State& state)
{
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        for (Rig& rig : s_Rigs)
            rig.animation->UpdateAnimation(time);
    }
    state.SetItemsProcessed(state.iterations() * kRigs * kBones);
}
BENCHMARK(BM_LegacyAnimationComponents)->Unit(benchmark::kMicrosecond);

// Compiled at -O3 whatever the build's level.
[[gnu::optimize("O3")]] void BM_PlainScalarLoop(benchmark::State& state)
{
    double time = 0.0;
    const float weights[2] = {0.6f, 0.4f};
    for (auto _ : state)
    {
        time += kFrame;
        const double length = 1.0;
        const float wrapped = static_cast<float>(time - length * std::floor(time / length));
        for (Rig& rig : s_Rigs)
            for (int bone = 0; bone < kBones; ++bone)
            {
                Vector3f position(0.0f, 0.0f, 0.0f);
                Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
                for (int c = 0; c < 2; ++c)
                {
                    position += s_Clips[c]->m_PositionCurves[bone].curve.EvaluateClamp(wrapped) * weights[c];
                    const Quaternionf q = s_Clips[c]->m_RotationCurves[bone].curve.EvaluateClamp(wrapped);
                    rotation += Dot(rotation, q) < 0.0f ? q * -weights[c] : q * weights[c];
                }
                SetLocalPosition(*rig.bones[bone], position);
                SetLocalRotation(*rig.bones[bone], NormalizeSafe(rotation));
            }
    }
    state.SetItemsProcessed(state.iterations() * kRigs * kBones);
}
BENCHMARK(BM_PlainScalarLoop)->Unit(benchmark::kMicrosecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &Prepare)
