// The listener and the built-in filters over the kit's non-real-time output: the low-pass cutoff
// rule and who sets it, the high-pass clamps, and two listeners that both route their filters
// while only the first drives the sources.
#include <gtest/gtest.h>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Objects/AddComponent.h"

using namespace audiokit;
using audiotest::AudioScene;

namespace
{
class AudioListenerTest : public AudioScene
{
protected:
    void SetUp() override { StartAudio(); }

    GameObject& Object(const char* name, const char* component = nullptr)
    {
        GameObject* object = CreateGameObject(name, "Transform", component, nullptr);
        m_Objects.push_back(object);
        return *object;
    }

    template <class T> T& Add(GameObject& object)
    {
        Vexel::Component* component = AddComponentByName(object, T::GetTypeString());
        EXPECT_NE(component, nullptr);
        return *static_cast<T*>(component);
    }

    // A filter put on the game object the way a loaded scene does it, without the component rules.
    template <class T> T& AddLoaded(GameObject& object)
    {
        auto* filter =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        filter->Reset();
        object.AddComponentInternal(*filter);
        filter->AwakeFromLoad(0);
        return *filter;
    }

    static float Parameter(DSP* dsp, int32_t index)
    {
        float value = -1.0f;
        EXPECT_EQ(dsp != nullptr ? dsp->getParameter(index, &value) : kErrInvalidHandle, kOK);
        return value;
    }

    // The units in the chain of the manager's "FX_IgnoreVol" group, nearest the output first.
    std::vector<DSP*> IgnoreVolumeChain()
    {
        DSP* head = nullptr;
        m_Manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head);
        int32_t inputs = 0;
        head->getNumInputs(&inputs);
        std::vector<DSP*> chain;
        for (int32_t i = 0; i < inputs; ++i)
        {
            DSP* input = nullptr;
            head->getInput(i, &input, nullptr);
            DSPType type = kDSPTypeUnknown;
            if (input != nullptr && input->getType(&type) == kOK && type != kDSPTypeMixer)
                chain.push_back(input);
        }
        return chain;
    }
};

// A low-pass with neither a source nor a listener on its game object applies only its resonance:
// nobody sets its cutoff, which stays the kit unit's own default.
TEST_F(AudioListenerTest, ALowPassWithoutSourceOrListenerKeepsTheKitsDefaultCutoff)
{
    GameObject& object = Object("Alone");
    AudioLowPassFilter& lowPass = AddLoaded<AudioLowPassFilter>(object);
    lowPass.m_LowpassResonanceQ = 3.0f;
    lowPass.UpdateParameters();
    Frames(3);
    ASSERT_NE(lowPass.GetDSP(), nullptr);
    EXPECT_EQ(Parameter(lowPass.GetDSP(), kDSPFilterCutoff), 5000.0f);
    EXPECT_EQ(Parameter(lowPass.GetDSP(), kDSPFilterResonance), 3.0f);
    bool bypass = true;
    lowPass.GetDSP()->getBypass(&bypass);
    EXPECT_FALSE(bypass) << "an enabled filter is not bypassed";
    lowPass.SetEnabled(false);
    lowPass.GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
}

// A kit restart releases the unit of a filter that neither a source nor a listener holds: the
// filter forgets it and makes a live one on its next need (the released one would be freed memory
// under the address sanitizer).
TEST_F(AudioListenerTest, ALoneFiltersUnitGoesWithTheKitAndComesBackAfterARestart)
{
    GameObject& object = Object("Alone");
    AudioHighPassFilter& highPass = AddLoaded<AudioHighPassFilter>(object);
    Frames(1);
    ASSERT_NE(highPass.GetDSP(), nullptr);
    m_Manager->RestartAudioSystem();
    EXPECT_EQ(highPass.GetDSP(), nullptr) << "the unit went with the kit";
    DSP* made = highPass.GetOrCreateDSP();
    ASSERT_NE(made, nullptr);
    highPass.m_CutoffFrequency = 1234.0f;
    highPass.UpdateParameters();
    EXPECT_EQ(Parameter(made, kDSPFilterCutoff), 1234.0f) << "a live unit of the new kit";
    highPass.SetEnabled(false);
    bool bypass = false;
    made->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    Frames(2);
}

// The listener sets its low-pass cutoff from the curve's first key (the listener has no distance):
// 1 gives 22000 Hz, 0 and any negative value 10 Hz, the default key about 5008 Hz.
TEST_F(AudioListenerTest, TheCutoffCurveMapsOneToTwentyTwoKilohertzAndZeroOrLessToTenHertz)
{
    struct Case
    {
        float value;
        float hz;
    };
    const Case cases[] = {{1.0f, 22000.0f}, {0.0f, 10.0f}, {-1.0f, 10.0f}, {2.0f, 22000.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(LowPassCutoffFromCurveValue(c.value), c.hz) << c.value;
    EXPECT_NEAR(LowPassCutoffFromCurveValue(AudioLowPassFilter::kDefaultCurveValue), 5008.0f, 1.0f);

    GameObject& ears = Object("Ears", "AudioListener");
    AudioLowPassFilter& lowPass = AddLoaded<AudioLowPassFilter>(ears);
    AudioListener& listener = *ears.QueryComponent<AudioListener>();
    for (const Case& c : {cases[0], cases[1], cases[2]})
    {
        const Keyframe key(0.0f, c.value);
        lowPass.GetLowpassLevelCurve().SetKeys(&key, 1);
        listener.DoUpdate();
        EXPECT_EQ(Parameter(lowPass.GetDSP(), kDSPFilterCutoff), c.hz) << c.value;
    }
}

TEST_F(AudioListenerTest, HighPassValuesOutsideTheirRangesAreClamped)
{
    GameObject& object = Object("Alone");
    AudioHighPassFilter& highPass = AddLoaded<AudioHighPassFilter>(object);
    highPass.m_CutoffFrequency = 5.0f;
    highPass.m_HighpassResonanceQ = 20.0f;
    highPass.CheckConsistency();
    EXPECT_EQ(highPass.m_CutoffFrequency, 10.0f);
    EXPECT_EQ(highPass.m_HighpassResonanceQ, 10.0f);
    highPass.UpdateParameters();
    EXPECT_EQ(Parameter(highPass.GetDSP(), kDSPFilterCutoff), 10.0f);
}

// Both listeners put their filters at the head of "FX_IgnoreVol"; the first in the manager's list
// is the one whose place sources hear from, even after the second one moves.
TEST_F(AudioListenerTest, TwoListenersBothRouteTheirFiltersButOnlyTheFirstDrivesTheSources)
{
    GameObject& first = Object("First", "AudioListener");
    AudioLowPassFilter& firstFilter = Add<AudioLowPassFilter>(first);
    GameObject& second = Object("Second", "AudioListener");
    AudioHighPassFilter& secondFilter = Add<AudioHighPassFilter>(second);
    SetPosition(*first.QueryComponent<Transform>(), Vector3f(1.0f, 0.0f, 0.0f));
    SetPosition(*second.QueryComponent<Transform>(), Vector3f(-7.0f, 0.0f, 0.0f));
    Frames(1);

    const std::vector<DSP*> chain = IgnoreVolumeChain();
    EXPECT_NE(std::find(chain.begin(), chain.end(), firstFilter.GetDSP()), chain.end());
    EXPECT_NE(std::find(chain.begin(), chain.end(), secondFilter.GetDSP()), chain.end());

    EXPECT_EQ(m_Manager->GetFirstAudioListener(), first.QueryComponent<AudioListener>());
    EXPECT_EQ(m_Manager->GetListenerPosition(), Vector3f(1.0f, 0.0f, 0.0f));
    Vector position;
    Kit().get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position.x, 1.0f);

    AudioSource& source = Source("s", Vector3f(4.0f, 0.0f, 0.0f));
    source.m_RolloffMode = kRolloffLinear;
    source.m_MinDistance = 1.0f;
    source.m_MaxDistance = 10.0f;
    // 3 m from the first listener (11 m from the second): gain 1 - 2 / 9.
    EXPECT_NEAR(source.GetSpatializerAttenuation(), 1.0f - 2.0f / 9.0f, 1e-5f);

    // Once the first goes, the second takes over at once.
    first.QueryComponent<AudioListener>()->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetListenerPosition(), Vector3f(-7.0f, 0.0f, 0.0f));
}

// A filter added while the listener runs joins the chain through "OnDidAddComponent"; the last
// component ends up first.
TEST_F(AudioListenerTest, AFilterAddedLaterJoinsTheHeadOfTheChain)
{
    GameObject& ears = Object("Ears", "AudioListener");
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(ears);
    AudioHighPassFilter& highPass = Add<AudioHighPassFilter>(ears);
    const std::vector<DSP*> chain = IgnoreVolumeChain();
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0], highPass.GetDSP());
    EXPECT_EQ(chain[1], lowPass.GetDSP());
}
} // namespace
