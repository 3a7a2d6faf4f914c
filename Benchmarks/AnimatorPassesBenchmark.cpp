// 200 Animators on generic rigs of 50 bones, each playing a controller of two layers (a base layer
// and an override layer at weight 0.5, each a looping clip that moves every bone): one frame runs
// the director's motion and output passes (state machines, evaluation of both layers and their
// mix, the values written to the bones). The state machines, the evaluation and the transform
// writes run as job iterations over runs of animators (the writes one tree each) on 1, 2 and 4
// job workers, with the waiting main thread helping; the events, behaviour messages, motion steps
// and change messages stay on the main thread. The peer is the same passes run as a plain loop on
// one thread (no job system). Items are animators. Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"

namespace
{
constexpr int kAnimators = 200;
constexpr int kBones = 50;
constexpr float kFrame = 1.0f / 60.0f;

AnimationClip* s_Clips[2] = {};
AnimatorController* s_Controller = nullptr;
std::vector<Animator*> s_Animators;

dynamic_array<uint8_t> WriteStored(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    writer.CompleteWriting();
    return bytes;
}

dynamic_array<uint8_t> WriteConstant(motrix::ClipMuscleConstant& constant, motrix::BlobTransferContext& context)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    motrix::ScopedBlobTransfer scope(writer, context);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<motrix::ClipMuscleConstant>::Transfer(constant, writer);
    writer.CompleteWriting();
    return bytes;
}

// A looping clip moving bones "b0".."b49" along sine-like keys; its muscle constant is baked and
// put into the clip's stored form, which the clip then reads.
AnimationClip* MakeClip(const char* name, float phase)
{
    AnimationTest::ClipBaker baker;
    for (int bone = 0; bone < kBones; ++bone)
        for (int axis = 0; axis < 3; ++axis)
        {
            const float a = phase + 0.1f * float(bone) + float(axis);
            baker.AddStreamedCurve({{0.0f, std::sin(a), 1.0f, 1.0f},
                                    {0.5f, std::cos(a), -1.0f, -1.0f},
                                    {1.0f, std::sin(a), 1.0f, 1.0f}});
        }
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    const dynamic_array<uint8_t> bytes = WriteStored(*clip);
    motrix::memory::ChainedAllocator scratch;
    motrix::BlobTransferContext defaultContext{&scratch};
    motrix::ClipMuscleConstant defaults;
    const size_t defaultSize = WriteConstant(defaults, defaultContext).size();
    const size_t at = bytes.size() - 4 - 8 - defaultSize;
    motrix::memory::ChainedAllocator blob(1u << 20); // one page: offsets reach every part
    motrix::ClipMuscleConstant* constant = baker.Bake(blob);
    constant->m_LoopTime = true;
    motrix::BlobTransferContext context{&blob};
    const dynamic_array<uint8_t> baked = WriteConstant(*constant, context);
    dynamic_array<uint8_t> out(kMemTempAlloc);
    out.insert(out.end(), bytes.begin(), bytes.begin() + at);
    out.insert(out.end(), baked.begin(), baked.end());
    out.insert(out.end(), bytes.begin() + at + defaultSize, bytes.end());
    const uint32_t size = uint32_t(baked.size());
    std::memcpy(out.data() + at - 4, &size, 4);
    MemoryCacheReader memory(out);
    StreamedReader reader(0, clip->GetMemoryLabel());
    reader.GetCachedReader().InitRead(memory, 0, out.size());
    clip->VirtualRedirectTransfer(reader);
    for (int bone = 0; bone < kBones; ++bone)
    {
        StoredGenericBinding position;
        position.path = ComputeCRC32(("b" + std::to_string(bone)).c_str());
        position.attribute = 1;
        position.classID = 4;
        clip->m_ClipBindingConstant.genericBindings.push_back(position);
    }
    return clip;
}

void Prepare()
{
    s_Clips[0] = MakeClip("base", 0.0f);
    s_Clips[1] = MakeClip("over", 1.0f);
    if (s_Clips[0]->GetMuscleClip() == nullptr || s_Clips[1]->GetMuscleClip() == nullptr)
    {
        benchmark::AddCustomContext("error", "the baked clips were not read");
        return;
    }
    s_Controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    AnimationTest::ControllerDesc desc;
    AnimationTest::StateDesc base{"Base"};
    base.trees = {AnimationTest::OneLeafTree(0)};
    base.loop = true;
    AnimationTest::StateDesc over{"Over"};
    over.trees = {AnimationTest::OneLeafTree(1)};
    over.loop = true;
    AnimationTest::StateMachineDesc baseMachine;
    baseMachine.states = {base};
    AnimationTest::StateMachineDesc overMachine;
    overMachine.states = {over};
    desc.stateMachines = {baseMachine, overMachine};
    AnimationTest::LayerDesc baseLayer;
    AnimationTest::LayerDesc overLayer;
    overLayer.stateMachine = 1;
    overLayer.defaultWeight = 0.5f;
    desc.layers = {baseLayer, overLayer};
    s_Controller->SetControllerConstant(AnimationTest::BuildController(desc, s_Controller->GetAllocator()));
    s_Controller->GetClipList().push_back(PPtr<AnimationClip>(s_Clips[0]));
    s_Controller->GetClipList().push_back(PPtr<AnimationClip>(s_Clips[1]));
    s_Controller->AwakeFromLoad(0);
    for (int a = 0; a < kAnimators; ++a)
    {
        GameObject* root = CreateGameObject("rig", "Transform", nullptr);
        for (int bone = 0; bone < kBones; ++bone)
        {
            GameObject* child = CreateGameObject(("b" + std::to_string(bone)).c_str(), "Transform", nullptr);
            SetParent(*child->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
        }
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*root, ClassID::Animator));
        animator->m_Controller = s_Controller;
        animator->m_ApplyRootMotion = false;
        if (!animator->EnsureReady())
        {
            benchmark::AddCustomContext("error", "an animator could not bind");
            return;
        }
        s_Animators.push_back(animator);
    }
    benchmark::AddCustomContext("animators", std::to_string(s_Animators.size()));
}

void Frame()
{
    DirectorManager* director = GetDirectorManager();
    director->AdvanceFrameTime(kFrame, kFrame, 1.0f);
    director->UpdatePhase(3);
    director->UpdatePhase(4);
}

// The engine's queue with the benchmark's worker count (0: no job system); recreated when the
// count changes.
void UseEngineWorkers(int workers)
{
    if (JobSystemExists() && GetJobWorkerCount() == workers)
        return;
    if (JobSystemExists())
        DestroyJobQueue();
    if (workers > 0)
        CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, workers);
}

// Argument: job workers.
void BM_AnimatorPasses_DirectorJobs(benchmark::State& state)
{
    UseEngineWorkers(int(state.range(0)));
    for (auto _ : state)
        Frame();
    state.SetItemsProcessed(state.iterations() * int64_t(s_Animators.size()));
}
BENCHMARK(BM_AnimatorPasses_DirectorJobs)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnimatorPasses_PlainLoop(benchmark::State& state)
{
    UseEngineWorkers(0);
    for (auto _ : state)
        Frame();
    state.SetItemsProcessed(state.iterations() * int64_t(s_Animators.size()));
}
BENCHMARK(BM_AnimatorPasses_PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RegisterClasses()
{
    RegisterClass_Animator();
}
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, &RegisterClasses, &Prepare)
