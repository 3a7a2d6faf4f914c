// The mixer object and its runtime over the kit's non-real-time output, on mixer constants built in
// memory and the mixer classes registered with test ids (no type record registers them in the
// program): mute and solo, effect bypass, the suspend level, the transition curve, and a source
// routed to a muted group.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;

namespace
{
constexpr int32_t kTestMixerID = 90870;
constexpr int32_t kTestMixerGroupID = 90871;

void RegisterMixerClasses()
{
    RegisterObjectClass<AudioMixer>(kTestMixerID);
    RegisterObjectClass<AudioMixerGroup>(kTestMixerGroupID);
}

// A constant in one block (its offsets are relative, so the block stays valid as a whole).
// Parameters: 0 .. groups-1 the group volumes (dB), then one wet level (dB) per effect.
struct TestMixerConstant
{
    static constexpr uint32_t kMaxGroups = 8;
    static constexpr uint32_t kMaxEffects = 4;

    AudioMixerConstant constant{};
    AudioMixerGroupConstant groups[kMaxGroups]{};
    AudioMixerGUID guids[kMaxGroups]{};
    char names[kMaxGroups * 8]{};
    AudioMixerEffectConstant effects[kMaxEffects]{};
    AudioMixerSnapshotConstant snapshot{};
    float values[kMaxGroups + kMaxEffects]{};

    // `parents[i]` is the parent of group i (group 0 has none).
    explicit TestMixerConstant(const std::vector<uint32_t>& parents)
    {
        constant.groupCount = uint32_t(parents.size());
        char* name = names;
        for (uint32_t i = 0; i < constant.groupCount; ++i)
        {
            groups[i].parentIndex = i == 0 ? kAudioMixerNoParent : parents[i];
            groups[i].volumeIndex = int32_t(i);
            groups[i].pitchIndex = -1;
            guids[i].bytes[0] = uint8_t(0x40 + i);
            name += std::snprintf(name, 8, "G%u", i) + 1;
        }
        constant.groups.Set(groups);
        constant.groupGUIDs.Set(guids);
        constant.groupNames.Set(names);
        constant.snapshotCount = 1;
        constant.snapshots.Set(&snapshot);
        snapshot.values.Set(values);
        Link();
    }

    // A built-in kit effect (the low-pass) on `group` with its wet level at `wetDb`.
    void AddEffect(int32_t group, int32_t sendTarget, float wetDb)
    {
        AudioMixerEffectConstant& effect = effects[constant.effectCount];
        effect.type = kDSPTypeLowPass;
        effect.groupIndex = group;
        effect.sendTargetEffectIndex = sendTarget;
        effect.wetLevelIndex = int32_t(constant.groupCount + constant.effectCount);
        effect.drySourceEffectIndex = -1;
        values[effect.wetLevelIndex] = wetDb;
        ++constant.effectCount;
        constant.effects.Set(effects);
        Link();
    }

    void Link() { constant.parameterCount = constant.groupCount + constant.effectCount; }
};

class AudioMixerTest : public audiotest::AudioScene
{
protected:
    AudioMixerTest() { m_ExtraClasses = &RegisterMixerClasses; }
    void SetUp() override { StartAudio(); }
    void TearDown() override
    {
        for (Object* object : m_MixerObjects)
            Object::DeleteObjectInternal(object);
        m_MixerObjects.clear();
        AudioScene::TearDown();
    }

    // Constants live until the mixers made from them are gone (TearDown).
    TestMixerConstant& NewConstant(const std::vector<uint32_t>& parents)
    {
        m_Constants.push_back(std::make_unique<TestMixerConstant>(parents));
        return *m_Constants.back();
    }

    AudioMixer& NewMixer(const TestMixerConstant& constant)
    {
        auto* mixer = static_cast<AudioMixer*>(
            Object::Produce(AudioMixer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        mixer->SetName("TestMixer");
        mixer->SetConstant(&constant.constant);
        m_MixerObjects.push_back(mixer);
        return *mixer;
    }

    AudioMixerGroup& NewGroup(AudioMixer& mixer, const TestMixerConstant& constant, uint32_t index)
    {
        auto* group = static_cast<AudioMixerGroup*>(
            Object::Produce(AudioMixerGroup::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        group->SetAudioMixerInstanceID(mixer.GetInstanceID());
        group->SetGUID(constant.guids[index]);
        m_MixerObjects.insert(m_MixerObjects.begin(), group);
        return *group;
    }

    static std::vector<int> Muted(const AudioMixer& mixer, const TestMixerConstant& constant)
    {
        std::vector<int> muted;
        for (uint32_t i = 0; i < constant.constant.groupCount; ++i)
            muted.push_back(mixer.GetRuntime()->groups[i].muted);
        return muted;
    }

    std::vector<std::unique_ptr<TestMixerConstant>> m_Constants;
    std::vector<Object*> m_MixerObjects;
};

// Groups: 0 master; 1 and 2 under the master; 3 and 4 under 1.
const std::vector<uint32_t> kTree = {0, 0, 0, 1, 1};

TEST_F(AudioMixerTest, SoloingALeafMutesEveryGroupWithoutASoloedGroupOnItsPathSiblingsIncluded)
{
    TestMixerConstant& constant = NewConstant(kTree);
    constant.groups[3].solo = 1;
    AudioMixer& mixer = NewMixer(constant);
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_EQ(Muted(mixer, constant), (std::vector<int>{1, 1, 1, 0, 1}));
    // A muted group answers the "MuteGroup"; the soloed leaf its own group.
    EXPECT_EQ(mixer.GetGroupChannelGroup(constant.guids[4]), mixer.GetRuntime()->muteGroup);
    EXPECT_EQ(mixer.GetGroupChannelGroup(constant.guids[3]), mixer.GetRuntime()->groups[3].group);
    AudioMixerGUID unknown{};
    EXPECT_EQ(mixer.GetGroupChannelGroup(unknown), nullptr);
}

TEST_F(AudioMixerTest, MutingAParentMutesItsDescendantsWhileNothingIsSoloed)
{
    TestMixerConstant& constant = NewConstant(kTree);
    constant.groups[1].mute = 1;
    AudioMixer& mixer = NewMixer(constant);
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_EQ(Muted(mixer, constant), (std::vector<int>{0, 1, 0, 1, 1}));
}

// The mixer's bypass step applies to an effect whose send target is -3 only while its wet level
// is 0.
TEST_F(AudioMixerTest, AnEffectWithSendTargetMinusThreeIsBypassedOnlyAtWetLevelZero)
{
    TestMixerConstant& constant = NewConstant(kTree);
    constant.AddEffect(2, -3, -6.0206f);
    AudioMixer& mixer = NewMixer(constant);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerEffectRuntime& effect = mixer.GetRuntime()->effects[0];
    ASSERT_NE(effect.dsp, nullptr);
    EXPECT_NEAR(effect.wetLevel, 0.5f, 0.01f);
    bool bypass = true;
    mixer.UpdateBypass();
    effect.dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass) << "wet 0.5";
    effect.wetLevel = 0.0f;
    mixer.UpdateBypass();
    effect.dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass) << "wet 0";
}

TEST_F(AudioMixerTest, TheSuspendThresholdPassesItsLevelOnlyWithTheFlag)
{
    TestMixerConstant& constant = NewConstant(kTree);
    AudioMixer& mixer = NewMixer(constant);
    mixer.m_SuspendThreshold = -40.0f;
    mixer.m_EnableSuspend = true;
    EXPECT_NEAR(mixer.GetSuspendLevel(), 0.0001f, 0.000005f);
    mixer.m_EnableSuspend = false;
    EXPECT_EQ(mixer.GetSuspendLevel(), 0.0f);
}

TEST(AudioMixerMath, TheTransitionCurveAndTheFastFunctions)
{
    EXPECT_NEAR(TransitionCurve(0.5f, 1.0f), 0.5f, 0.01f);
    for (float x : {0.0f, 0.3f, 0.9f})
        EXPECT_EQ(TransitionCurve(x, 0.0f), 1.0f) << x;
    EXPECT_NEAR(AudioMixerFastLog2(8.0f), 3.0f, 0.01f);
    EXPECT_NEAR(AudioMixerFastExp2(-1.5f), 0.35355f, 0.005f);
    EXPECT_EQ(AudioMixerFastExp2(-1000.0f), 0.0f) << "clamped at -127";
    EXPECT_NEAR(AudioMixerGain(-6.0206f), 0.5f, 0.005f);
    EXPECT_EQ(AudioMixerGain(-80.0f), 0.0f);
}

// A source whose output group is a muted group of a mixer plays into the mixer's "MuteGroup".
TEST_F(AudioMixerTest, ASourceRoutedToAMutedGroupPlaysIntoTheMuteGroup)
{
    TestMixerConstant& constant = NewConstant(kTree);
    constant.groups[2].mute = 1;
    AudioMixer& mixer = NewMixer(constant);
    AudioMixerGroup& muted = NewGroup(mixer, constant, 2);
    AudioMixerGroup& open = NewGroup(mixer, constant, 1);
    AudioClip& clip = Clip("tone.wav", 0.5f, audiotest::Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.SetOutputAudioMixerGroupInstanceID(muted.GetInstanceID());
    source.Play();
    Frames(1);
    ASSERT_NE(mixer.GetRuntime(), nullptr) << "playing made the runtime";
    ChannelGroup* parent = nullptr;
    ASSERT_NE(source.GetWetGroup(), nullptr);
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, mixer.GetRuntime()->muteGroup);

    source.SetOutputAudioMixerGroupInstanceID(open.GetInstanceID());
    source.AssignOutputGroup();
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, mixer.GetRuntime()->groups[1].group);
    // The mixer's master feeds "FX_UseVol" once its output is routed.
    mixer.GetRuntime()->groups[0].group->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(m_Manager->GetMixers().size(), 1u);
}

// An output group whose mixer gives no channel group routes to the device output with an error.
TEST_F(AudioMixerTest, AnOutputGroupWithoutAChannelGroupRoutesToTheDeviceOutput)
{
    TestMixerConstant& constant = NewConstant(kTree);
    AudioMixer& target = NewMixer(constant);
    AudioMixerGroup& group = NewGroup(target, constant, 1);
    AudioMixerGUID missing{};
    missing.bytes[0] = 0x7F;
    group.SetGUID(missing);
    TestMixerConstant& ownConstant = NewConstant(kTree);
    AudioMixer& mixer = NewMixer(ownConstant);
    mixer.SetOutputGroupInstanceID(group.GetInstanceID());
    LogCapture log;
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_TRUE(
        log.Contains("Invalid AudioMixerGroup output for mixer: TestMixer, routing directly to device "
                     "output."));
    ChannelGroup* parent = nullptr;
    mixer.GetRuntime()->groups[0].group->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FX_UseVolume());

    // A mixer without a constant cannot be initialised.
    AudioMixer& empty = NewMixer(constant);
    empty.SetConstant(nullptr);
    log.Clear();
    empty.Update(0.02f);
    EXPECT_TRUE(log.Contains("Mixer is not initialized"));
}

// Every frame the runtime follows the snapshot: a group's volume reaches its kit group as its
// audibility factor.
TEST_F(AudioMixerTest, TheFrameStepPushesGroupVolumesIntoTheKit)
{
    TestMixerConstant& constant = NewConstant(kTree);
    constant.values[1] = -6.0206f;
    AudioMixer& mixer = NewMixer(constant);
    ASSERT_TRUE(mixer.EnsureRuntime());
    Frames(1);
    float factor = 0.0f;
    mixer.GetRuntime()->groups[1].group->getAudibilityFactor(&factor);
    EXPECT_NEAR(factor, 0.5f, 0.005f);
    mixer.GetRuntime()->groups[2].group->getAudibilityFactor(&factor);
    EXPECT_NEAR(factor, 1.0f, 0.001f);
}
// A group effect's dry path: a high-pass (which all but removes a 100 Hz tone) at wet 0.5 on group
// 1 leaves the tone at (1 - 0.5) of its level; with a dry source effect (wet -20 dB) the dry path
// also weighs that effect's gain, 0.1. Measured on the kit's output.
TEST_F(AudioMixerTest, AGroupEffectsDryPathCarriesItsInputByOneMinusWetTimesItsDrySource)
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
    AudioClip& clip = Clip("low.wav", 2.0f, audiotest::Tone(100.0f, 48000));

    auto level = [&](bool withDrySource)
    {
        TestMixerConstant& constant = NewConstant(kTree);
        constant.AddEffect(1, -1, -6.0206f);
        constant.effects[0].type = kDSPTypeHighPass;
        constant.AddEffect(2, -1, -20.0f);
        if (withDrySource)
            constant.effects[0].drySourceEffectIndex = 1;
        AudioMixer& mixer = NewMixer(constant);
        AudioMixerGroup& group = NewGroup(mixer, constant, 1);
        AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
        source.SetSpatialBlend(0.0f);
        source.SetAudioClip(&clip);
        source.SetOutputAudioMixerGroupInstanceID(group.GetInstanceID());
        source.Play();
        Frames(4);
        s_Output.clear();
        Frames(20);
        const AudioMixerEffectRuntime& effect = mixer.GetRuntime()->effects[0];
        EXPECT_NE(effect.dry, nullptr) << "an effect with a wet level has a dry path";
        float dry = 0.0f;
        if (effect.dry != nullptr)
            effect.dry->getMix(&dry);
        EXPECT_NEAR(dry, withDrySource ? 0.05f : 0.5f, 0.001f);
        source.Stop(true);
        double sum = 0.0;
        for (float x : s_Output)
            sum += double(x) * x;
        return s_Output.empty() ? 0.0 : std::sqrt(sum / double(s_Output.size()));
    };
    // A centred mono tone of amplitude 0.5: 0.5 / sqrt(2) × cos(pi / 4) = 0.25 RMS on each side.
    EXPECT_NEAR(level(false), 0.25 * 0.5, 0.25 * 0.5 * 0.05);
    EXPECT_NEAR(level(true), 0.25 * 0.05, 0.25 * 0.05 * 0.05);
    tap->release();
}
} // namespace
