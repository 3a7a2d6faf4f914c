// Native audio effect plug-ins: a test native plug-in module (Runtime/NativePlugins) offering a
// gain effect and a spatializer, a second plug-in offering an effect of the same name, the
// registry's refreshes, instances created through the adapter, and the side-chain buffer's
// clearing by the DSP clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioDSPClock.h"
#include "Runtime/Audio/AudioPlugins.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;

SK_DECLARE_MODULE(NativePlugins);

namespace
{
struct GainState
{
    float gain = 1.0f;
    float sideChainSum = 0.0f; // what the last block read from its side-chain buffer
};

// The plug-in's own data per instance.
std::map<NativeAudioEffectState*, GainState>& Gains()
{
    static std::map<NativeAudioEffectState*, GainState> gains;
    return gains;
}

int32_t GainCreate(NativeAudioEffectState* state)
{
    Gains()[state] = GainState();
    return kAudioEffectOK;
}

GainState* GainOf(NativeAudioEffectState* state)
{
    return &Gains()[state];
}

int32_t GainRelease(NativeAudioEffectState* state)
{
    Gains().erase(state);
    return kAudioEffectOK;
}

int32_t GainProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                    int32_t)
{
    GainState& gain = *GainOf(state);
    gain.sideChainSum = 0.0f;
    for (size_t n = 0; n < size_t(length) * size_t(inChannels); ++n)
    {
        out[n] = in[n] * gain.gain;
        if (state->sideChainBuffer != nullptr)
            gain.sideChainSum += state->sideChainBuffer[n];
    }
    return kAudioEffectOK;
}

int32_t GainSet(NativeAudioEffectState* state, int32_t index, float value)
{
    if (index != 0)
        return 1;
    GainOf(state)->gain = value;
    return kAudioEffectOK;
}

int32_t GainGet(NativeAudioEffectState* state, int32_t index, float* value, char*)
{
    if (index != 0)
        return 1;
    *value = GainOf(state)->gain;
    return kAudioEffectOK;
}

int32_t HalfAttenuation(NativeAudioEffectState*, float, float attenuation, float* result)
{
    *result = attenuation * 0.5f;
    return 0;
}

int32_t SpatializerCreate(NativeAudioEffectState* state)
{
    if (state->spatializerData == nullptr)
        return 1;
    state->spatializerData->distanceAttenuation = &HalfAttenuation;
    return kAudioEffectOK;
}

// Runs in the middle of the test spatializer's process (null: nothing), which records the source
// translation its block holds before and after it.
std::function<void()> g_DuringSpatializerProcess;
float g_TranslationBefore[3] = {};
float g_TranslationAfter[3] = {};

int32_t SpatializerProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length,
                           int32_t inChannels, int32_t outChannels)
{
    std::memcpy(out, in, size_t(length) * size_t(std::min(inChannels, outChannels)) * sizeof(float));
    const NativeAudioSpatializerData& block = *state->spatializerData;
    std::memcpy(g_TranslationBefore, &block.sourceMatrix[12], sizeof(g_TranslationBefore));
    if (g_DuringSpatializerProcess)
        g_DuringSpatializerProcess();
    std::memcpy(g_TranslationAfter, &block.sourceMatrix[12], sizeof(g_TranslationAfter));
    return kAudioEffectOK;
}

NativeAudioParameterDefinition g_GainParameter = {"Gain", "x", "Linear gain", 0.0f, 4.0f, 1.0f, {0.0f, 0.0f}};

NativeAudioEffectDefinition Definition(const char* name, uint32_t version, uint64_t flags)
{
    NativeAudioEffectDefinition definition{};
    definition.structSize = uint32_t(kAudioEffectDefinitionSize32);
    definition.parameterDefinitionSize = uint32_t(kAudioParameterDefinitionSize32);
    definition.interfaceVersion = kAudioPluginInterfaceVersion;
    definition.pluginVersion = version;
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.create = &GainCreate;
    definition.release = &GainRelease;
    definition.process = &GainProcess;
    definition.parameterCount = 1;
    definition.parameters = &g_GainParameter;
    definition.setFloatParameter = &GainSet;
    definition.getFloatParameter = &GainGet;
    return definition;
}

NativeAudioEffectDefinition g_First[2];
NativeAudioEffectDefinition g_Second[1];

int FirstEffects(NativeAudioEffectDefinition** definitions)
{
    *definitions = g_First;
    return 2;
}

int SecondEffects(NativeAudioEffectDefinition** definitions)
{
    *definitions = g_Second;
    return 1;
}

const NativePluginEntry kFirstPlugin = {nullptr, nullptr, nullptr, &FirstEffects, nullptr, nullptr};
const NativePluginEntry kSecondPlugin = {nullptr, nullptr, nullptr, &SecondEffects, nullptr, nullptr};

bool StartTestAudioPlugins()
{
    g_First[0] = Definition("Test Gain", 1, kAudioEffectFlagSideChainTarget);
    g_First[1] = Definition("Test Spatializer", 1, kAudioEffectFlagSpatializer);
    g_First[1].create = &SpatializerCreate;
    g_First[1].release = nullptr;
    g_First[1].process = &SpatializerProcess;
    g_First[1].setFloatParameter = nullptr;
    g_First[1].getFloatParameter = nullptr;
    g_Second[0] = Definition("Test Gain", 2, 0);
    return NativePlugins::RegisterPlugin(kFirstPlugin) && NativePlugins::RegisterPlugin(kSecondPlugin);
}

void StopTestAudioPlugins()
{
    NativePlugins::UnregisterPlugin(kFirstPlugin);
    NativePlugins::UnregisterPlugin(kSecondPlugin);
}

const ModuleDescriptor* const kTestAudioPluginNeeds[] = {&kNativePluginsModule};
const ModuleStage kTestAudioPluginStages[] = {
    {kEngineLevelObjectModel, &StartTestAudioPlugins, &StopTestAudioPlugins}};
SK_DEFINE_MODULE(TestAudioEffectPlugins, kTestAudioPluginNeeds, nullptr, kTestAudioPluginStages);

class AudioPluginTest : public audiotest::AudioScene
{
protected:
    void SetUp() override
    {
        StopTestEngine();
        const ModuleDescriptor* const modules[] = {&kTestAudioEffectPluginsModule};
        EngineStartOptions options;
        options.level = kEngineLevelServices;
        options.extraModules = modules;
        ASSERT_TRUE(StartEngine(options));
        StartAudio(audiokit::kOutputNoSoundNRT, nullptr, nullptr, false);
    }
};

TEST_F(AudioPluginTest, TwoPluginsOfferingTheSameEffectNameKeepTheFirst)
{
    uint32_t count = 0;
    AudioPluginRegistryEntry* entries = RefreshAudioPluginRegistry(count);
    ASSERT_EQ(count, 2u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(entries[i].adapter->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Test Gain", "Test Spatializer"}));
    AudioPluginRegistryEntry* gain = FindAudioPlugin("Test Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->adapter->GetDefinition().pluginVersion, 1u) << "the first plug-in's definition";
    // A second refresh matches every definition to its entry and adds nothing.
    RefreshAudioPluginRegistry(count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(gain->adapter->GetReferenceCount(), 1);

    std::vector<AudioPluginRegistryEntry*> spatializers;
    CollectSpatializers(spatializers);
    ASSERT_EQ(spatializers.size(), 1u);
    EXPECT_STREQ(spatializers[0]->adapter->GetName(), "Test Spatializer");
}

// The instance state carries the host version, the clock record and the side-chain flag; the
// parameters reach the plug-in; the spatializer's block starts with identity matrices and keeps
// the callback its create set.
TEST_F(AudioPluginTest, InstancesCarryTheirStateAndSpatializersTheirDataBlock)
{
    DSP* gain = CreatePluginDSP(*FindAudioPlugin("Test Gain"), Kit(), nullptr, nullptr, nullptr);
    ASSERT_NE(gain, nullptr);
    NativeAudioEffectState* state = GetPluginState(gain);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->structSize, kAudioEffectStateInterfaceSize32);
    EXPECT_EQ(state->hostInterfaceVersion, kAudioPluginInterfaceVersion);
    EXPECT_EQ(state->dspClock, &GetAudioDSPClockRecord());
    EXPECT_NE(state->flags & kAudioEffectStateFlagSideChainTarget, 0u);
    EXPECT_EQ(state->sampleRate, 48000u);
    EXPECT_EQ(gain->setParameter(0, 2.5f), kOK);
    float value = 0.0f;
    EXPECT_EQ(gain->getParameter(0, &value), kOK);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(gain->setParameter(1, 1.0f), kErrInvalidParam) << "one parameter";

    NativeAudioSpatializerData* data = nullptr;
    DSP* spatializer = CreatePluginDSP(*FindAudioPlugin("Test Spatializer"), Kit(), nullptr, nullptr, &data);
    ASSERT_NE(spatializer, nullptr);
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(data->listenerMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(data->sourceMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    float attenuated = 0.0f;
    ASSERT_NE(data->distanceAttenuation, nullptr);
    EXPECT_EQ(data->distanceAttenuation(GetPluginState(spatializer), 3.0f, 0.8f, &attenuated), 0);
    EXPECT_FLOAT_EQ(attenuated, 0.4f);
    EXPECT_EQ(gain->release(), kOK);
    EXPECT_EQ(spatializer->release(), kOK);
}

// A plug-in that leaves the list between two refreshes loses its entries; a DSP made from one of
// them keeps its adapter (and the copied definition) alive until it is released.
TEST_F(AudioPluginTest, APluginRemovedBetweenRefreshesLeavesItsEntriesOutWhileCreatedUnitsLive)
{
    AudioPluginRegistryEntry* spatializerEntry = FindAudioPlugin("Test Spatializer");
    ASSERT_NE(spatializerEntry, nullptr);
    AudioPluginAdapter* adapter = spatializerEntry->adapter;
    DSP* made = CreatePluginDSP(*spatializerEntry, Kit(), nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(adapter->GetReferenceCount(), 2);

    ASSERT_TRUE(NativePlugins::UnregisterPlugin(kFirstPlugin));
    uint32_t count = 0;
    AudioPluginRegistryEntry* entries = RefreshAudioPluginRegistry(count);
    ASSERT_EQ(count, 1u) << "only the gain the second plug-in also offers is left";
    EXPECT_STREQ(entries[0].adapter->GetName(), "Test Gain");
    EXPECT_EQ(entries[0].adapter->GetDefinition().pluginVersion, 1u) << "matched by name, the entry stays";
    EXPECT_EQ(FindAudioPlugin("Test Spatializer"), nullptr);

    // The unit still runs on its own reference: its definition is the adapter's copy.
    EXPECT_EQ(adapter->GetReferenceCount(), 1);
    EXPECT_STREQ(adapter->GetName(), "Test Spatializer");
    float buffer[64] = {};
    NativeAudioEffectState* state = GetPluginState(made);
    ASSERT_NE(state, nullptr);
    DSPState kitState{made, state};
    EXPECT_EQ(PluginProcess(&kitState, buffer, buffer, 32, 2, 2), kOK);
    EXPECT_EQ(made->release(), kOK); // frees the adapter (the address sanitizer checks the order)
    ASSERT_TRUE(NativePlugins::RegisterPlugin(kFirstPlugin));
}

// A side-chain target reads what the sends wrote for the block it processes when the blocks follow
// each other without a gap, and finds the buffer cleared for the next one; after a gap the stale
// sends are cleared before it processes.
TEST_F(AudioPluginTest, ASideChainTargetReadsTheCurrentBlocksSendsAndClearsTheBufferAfterIt)
{
    constexpr uint32_t kLength = 16;
    constexpr int32_t kChannels = 2;
    std::vector<float> sideChain(kLength * kChannels, 0.0f);
    DSP* target = CreatePluginDSP(*FindAudioPlugin("Test Gain"), Kit(), nullptr, sideChain.data(), nullptr);
    ASSERT_NE(target, nullptr);
    NativeAudioEffectState* state = GetPluginState(target);
    DSPState kitState{target, state};
    std::vector<float> in(kLength * kChannels, 0.25f), out(kLength * kChannels, 0.0f);
    AudioDSPClockRecord& clock = GetAudioDSPClockRecord();
    const uint64_t saved = clock.masterClock.load();
    auto block = [&](uint64_t tick, float sends)
    {
        std::fill(sideChain.begin(), sideChain.end(), sends);
        clock.masterClock.store(tick);
        EXPECT_EQ(PluginProcess(&kitState, in.data(), out.data(), kLength, kChannels, kChannels), kOK);
        return GainOf(state)->sideChainSum;
    };
    block(1000, 0.0f); // the first block sets the previous tick
    EXPECT_FLOAT_EQ(block(1000 + kLength, 0.5f), 0.5f * kLength * kChannels) << "no gap: this block's sends";
    for (float s : sideChain)
        EXPECT_EQ(s, 0.0f) << "cleared for the next block";
    EXPECT_FLOAT_EQ(block(1000 + 5 * kLength, 0.5f), 0.0f) << "after a gap the buffer is cleared first";
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    clock.masterClock.store(saved);
    EXPECT_EQ(target->release(), kOK);
}

TEST_F(AudioPluginTest, CallbacksWithoutAStateAnswerTheInvalidHandleCode)
{
    DSPState empty{nullptr, nullptr};
    float sample = 0.0f;
    EXPECT_EQ(PluginProcess(&empty, &sample, &sample, 1, 1, 1), Result(36));
    EXPECT_EQ(PluginSetParameter(&empty, 0, 1.0f), Result(36));
    // A plug-in callback that fails makes the kit callback answer 80.
    DSP* gain = CreatePluginDSP(*FindAudioPlugin("Test Gain"), Kit(), nullptr, nullptr, nullptr);
    DSPState kitState{gain, GetPluginState(gain)};
    EXPECT_EQ(PluginSetParameter(&kitState, 3, 1.0f), kErrUnsupported);
    gain->release();
}
// The source writes its spatializer's block on the main thread while the plug-in's process may
// be reading it on the mixer thread: the main thread moving the source in the middle of a process
// leaves the block the process reads as it was, and the next process gets the new position.
TEST_F(AudioPluginTest, ASpatializersBlockChangesOnlyBetweenItsProcesses)
{
    m_Manager->m_SpatializerPlugin = "Test Spatializer";
    AudioClip& clip = Clip("tone.wav", 0.5f, audiotest::Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.m_Spatialize = true;
    source.Play();
    DSP* spatializer = source.GetSpatializerDSP();
    ASSERT_NE(spatializer, nullptr);
    DSPState kitState{spatializer, GetPluginState(spatializer)};
    std::vector<float> in(64, 0.25f), out(64, 0.0f);
    Transform& transform = *source.GetGameObject().QueryComponent<Transform>();
    SetPosition(transform, Vector3f(1.0f, 2.0f, 3.0f));
    source.UpdateChannels3D();
    ASSERT_EQ(PluginProcess(&kitState, in.data(), out.data(), 32, 2, 2), kOK);
    EXPECT_EQ(g_TranslationBefore[1], 2.0f) << "the process takes what the source published";
    g_DuringSpatializerProcess = [&]
    {
        SetPosition(transform, Vector3f(7.0f, 8.0f, 9.0f));
        source.UpdateChannels3D();
    };
    ASSERT_EQ(PluginProcess(&kitState, in.data(), out.data(), 32, 2, 2), kOK);
    g_DuringSpatializerProcess = nullptr;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_TranslationAfter[i], g_TranslationBefore[i]) << "the block changed under the process, " << i;
    EXPECT_EQ(g_TranslationBefore[1], 2.0f);
    ASSERT_EQ(PluginProcess(&kitState, in.data(), out.data(), 32, 2, 2), kOK);
    EXPECT_EQ(g_TranslationBefore[0], 7.0f);
    EXPECT_EQ(g_TranslationBefore[1], 8.0f);
    EXPECT_EQ(g_TranslationBefore[2], 9.0f);
    EXPECT_EQ(source.GetSpatializerData()->sourceMatrix[13], 8.0f) << "the main thread's copy";
}

// A spatializing source makes the unit of the spatializer the settings name: on its dry group before
// the filters, on its wet group after them with "SpatializePostEffects"; a name no plug-in offers
// warns and leaves the source without one.
TEST_F(AudioPluginTest, ASpatializingSourceMakesTheSettingsSpatializerUnit)
{
    auto chainOf = [](ChannelGroup* group)
    {
        std::vector<DSP*> chain;
        DSP* head = nullptr;
        group->getDSPHead(&head);
        int32_t inputs = 0;
        head->getNumInputs(&inputs);
        for (int32_t i = 0; i < inputs; ++i)
        {
            DSP* input = nullptr;
            head->getInput(i, &input, nullptr);
            chain.push_back(input);
        }
        return chain;
    };
    m_Manager->m_SpatializerPlugin = "Test Spatializer";
    AudioClip& clip = Clip("tone.wav", 0.5f, audiotest::Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.m_Spatialize = true;
    source.Play();
    DSP* spatializer = source.GetSpatializerDSP();
    ASSERT_NE(spatializer, nullptr);
    ASSERT_NE(source.GetSpatializerData(), nullptr);
    EXPECT_EQ(source.GetSpatializerData()->distanceAttenuation, &HalfAttenuation);
    std::vector<DSP*> dry = chainOf(source.GetDryGroup());
    EXPECT_NE(std::find(dry.begin(), dry.end(), spatializer), dry.end());
    // The spatializer's distance callback answers the attenuation (half the linear rolloff here),
    // and its block receives the blend and the source's matrix (the listener's: none is enabled).
    m_Manager->SetListener(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    source.m_RolloffMode = kRolloffLinear;
    source.m_MinDistance = 1.0f;
    source.m_MaxDistance = 10.0f;
    source.SetSpatialBlend(1.0f);
    SetPosition(*source.GetGameObject().QueryComponent<Transform>(), Vector3f(0.0f, 2.0f, 0.0f));
    source.UpdateChannels3D();
    const float distance = std::sqrt(13.0f);
    EXPECT_NEAR(source.GetSpatializerAttenuation(), 0.5f * (1.0f - (distance - 1.0f) / 9.0f), 1e-5f);
    EXPECT_EQ(source.GetSpatializerData()->spatialBlend, 1.0f);
    EXPECT_EQ(source.GetSpatializerData()->sourceMatrix[13], 2.0f) << "the translation's y";
    EXPECT_EQ(source.GetSpatializerData()->listenerMatrix[13], 2.0f);
    EXPECT_EQ(source.GetMainChannel()->GetBufferedPanLevel(), 0.0f) << "the kit's channel stays 2D";

    source.m_SpatializePostEffects = true;
    source.ApplyFilters();
    std::vector<DSP*> wet = chainOf(source.GetWetGroup());
    EXPECT_NE(std::find(wet.begin(), wet.end(), spatializer), wet.end());
    source.SetSpatialize(false);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);

    m_Manager->m_SpatializerPlugin = "No Such Spatializer";
    LogCapture log;
    source.SetSpatialize(true);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    EXPECT_TRUE(log.Contains(kAudioSourceSpatializerMissingMessage));
}
// The spatializer's attenuation (half the linear rolloff at 3 units here): before the filters the
// channels carry it and the spatializer's input gain is 1; after them (on the wet group) the
// input gain carries it and the channels play at the plain volume. Either way the output (the
// test spatializer passes its input through) is the centred tone times the attenuation, once.
TEST_F(AudioPluginTest, TheSpatializersInputGainCarriesTheAttenuationAfterTheFilters)
{
    static std::vector<float> s_Output;
    DSPDescription tapDescription;
    tapDescription.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        s_Output.insert(s_Output.end(), in, in + size_t(length) * channels);
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* tap = nullptr;
    ASSERT_EQ(Kit().createDSP(&tapDescription, &tap), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(Kit().getMasterChannelGroup(&master), kOK);
    ASSERT_EQ(master->addDSP(tap, nullptr), kOK);
    m_Manager->m_SpatializerPlugin = "Test Spatializer";
    m_Manager->SetListener(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    AudioClip& clip = Clip("tone.wav", 2.0f, audiotest::Tone(440.0f, 48000));
    const float attenuation = 0.5f * (1.0f - 2.0f / 9.0f);
    for (const bool postEffects : {false, true})
    {
        AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
        source.SetAudioClip(&clip);
        source.m_RolloffMode = kRolloffLinear;
        source.m_MinDistance = 1.0f;
        source.m_MaxDistance = 10.0f;
        source.SetSpatialBlend(1.0f);
        source.m_Spatialize = true;
        source.m_SpatializePostEffects = postEffects;
        source.Play();
        Frames(4);
        DSP* spatializer = source.GetSpatializerDSP();
        ASSERT_NE(spatializer, nullptr);
        DSPConnection* input = nullptr;
        ASSERT_EQ(spatializer->getInput(0, nullptr, &input), kOK);
        float gain = 0.0f;
        input->getMix(&gain);
        EXPECT_NEAR(gain, postEffects ? attenuation : 1.0f, 1e-5f) << postEffects;
        EXPECT_NEAR(source.GetMainChannel()->m_Volume, postEffects ? 1.0f : attenuation, 1e-5f) << postEffects;
        float factor = 0.0f;
        source.GetDryGroup()->getAudibilityFactor(&factor);
        EXPECT_EQ(factor, 1.0f);
        s_Output.clear();
        Frames(20);
        double sum = 0.0;
        for (float x : s_Output)
            sum += double(x) * x;
        const double rms = s_Output.empty() ? 0.0 : std::sqrt(sum / double(s_Output.size()));
        EXPECT_NEAR(rms, 0.25 * attenuation, 0.25 * attenuation * 0.03) << postEffects;
        source.Stop(true);
    }
    tap->release();
}
} // namespace
