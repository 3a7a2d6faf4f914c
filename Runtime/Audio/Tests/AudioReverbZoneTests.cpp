// Reverb zones kept by the audio manager: a zone set up in the kit follows its game object, asks
// for its preset or its own properties, and the sources' reverb send (the reverb zone mix curve,
// the bypass) decides how much of a click reaches its tail on the kit's output; the kit restart
// sets the zone up again.
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;
using namespace audiotest;

namespace
{
class AudioReverbZoneTest : public MasterTapScene
{
protected:
    // The RMS of the left output from 50 to 150 ms after a 10 ms click of `source`.
    double Tail(AudioSource& source, AudioClip& click)
    {
        Frames(150); // an earlier tail dies away (3.2 s: below -180 dB)
        Left().clear();
        source.SetAudioClip(&click);
        source.Play();
        Frames(10);
        double sum = 0.0;
        const size_t from = 2400, to = 7200;
        // The click starts with the first frame mixed after Play.
        size_t start = 0;
        while (start < Left().size() && Left()[start] == 0.0f)
            ++start;
        for (size_t i = start + from; i < start + to && i < Left().size(); ++i)
            sum += double(Left()[i]) * Left()[i];
        source.Stop(true);
        return std::sqrt(sum / double(to - from));
    }

};

TEST_F(AudioReverbZoneTest, AZoneFollowsItsObjectAndAsksForItsPresetOrItsOwnProperties)
{
    GameObject* place = CreateGameObject("Hall", "Transform", nullptr);
    m_Objects.push_back(place);
    SetPosition(*place->QueryComponent<Transform>(), Vector3f(3.0f, 4.0f, 5.0f));
    AudioReverbZone zone(place->GetInstanceID());
    zone.m_MinDistance = 2.0f;
    zone.m_MaxDistance = 6.0f;
    zone.m_ReverbPreset = 8;
    m_Manager->AddReverbZone(&zone);
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    Vector at;
    float minimum = 0.0f, maximum = 0.0f;
    zone.GetKitReverb()->get3DAttributes(&at, &minimum, &maximum);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.z, 5.0f);
    EXPECT_EQ(minimum, 2.0f);
    EXPECT_EQ(maximum, 6.0f);
    ReverbProperties asked, preset;
    zone.GetKitReverb()->getProperties(&asked);
    ASSERT_EQ(GetReverbPreset(8, &preset), kOK);
    EXPECT_EQ(asked.decayTime, preset.decayTime);
    EXPECT_EQ(asked.room, preset.room);

    zone.m_ReverbPreset = kReverbZoneUserPreset;
    zone.m_Properties.room = -300;
    zone.m_Properties.decayTime = 2.5f;
    zone.m_Properties.reflectionsDelay = 0.05f;
    SetPosition(*place->QueryComponent<Transform>(), Vector3f(-1.0f, 0.0f, 0.0f));
    Frames(1);
    zone.GetKitReverb()->getProperties(&asked);
    EXPECT_EQ(asked.room, -300);
    EXPECT_EQ(asked.decayTime, 2.5f);
    EXPECT_EQ(asked.reflectionsDelay, 0.05f);
    EXPECT_EQ(asked.environment, 0) << "the off preset under the zone's own values";
    zone.GetKitReverb()->get3DAttributes(&at, nullptr, nullptr);
    EXPECT_EQ(at.x, -1.0f) << "the frame step follows the transform";

    // A kit restart releases the kit reverb and sets the zone up again (the kit's close frees the
    // fixture's tap).
    m_Manager->RestartAudioSystem();
    m_Tap = nullptr;
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    zone.GetKitReverb()->getProperties(&asked);
    EXPECT_EQ(asked.room, -300);
    m_Manager->RemoveReverbZone(&zone);
    EXPECT_EQ(zone.GetKitReverb(), nullptr);
    EXPECT_TRUE(m_Manager->GetReverbZones().empty());
}

// The source's reverb zone mix reaches the zone as its send: 1 the full tail, 0.5 about 6 dB
// less, 0 or "BypassReverbZones" none; with no zone there is no tail at all.
TEST_F(AudioReverbZoneTest, TheSourcesReverbZoneMixSetsHowMuchOfItsSoundReachesTheZone)
{
    AudioClip& click = Clip("click.wav", 0.01f, Tone(700.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetSpatialBlend(0.0f);
    m_Manager->SetListener(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Tail(source, click), 0.0) << "no zone";

    GameObject* place = CreateGameObject("Hall", "Transform", nullptr);
    m_Objects.push_back(place);
    AudioReverbZone zone(place->GetInstanceID());
    zone.m_MinDistance = 5.0f;
    zone.m_MaxDistance = 10.0f;
    zone.m_ReverbPreset = kReverbZoneUserPreset;
    zone.m_Properties.room = 0;
    zone.m_Properties.roomHF = 0;
    zone.m_Properties.reflections = -10000;
    zone.m_Properties.reverb = 0;
    zone.m_Properties.decayTime = 1.0f;
    zone.m_Properties.decayHFRatio = 1.0f;
    m_Manager->AddReverbZone(&zone);
    const double full = Tail(source, click);
    ASSERT_GT(full, 1e-4);
    struct Case
    {
        float mix;
        bool bypass;
        double decibels; // relative to the full tail; below -200: none
    } cases[] = {{0.5f, false, 20.0 * std::log10(0.5)}, {0.0f, false, -1000.0}, {1.0f, true, -1000.0}};
    for (const Case& c : cases)
    {
        source.m_ReverbZoneMixCustomCurve = AnimationCurve();
        source.m_ReverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, c.mix));
        source.m_BypassReverbZones = c.bypass;
        const double level = Tail(source, click);
        if (c.decibels < -200.0)
            EXPECT_LT(level, full * 1e-6) << c.mix << " " << c.bypass;
        else
            EXPECT_NEAR(20.0 * std::log10(level / full), c.decibels, 0.3) << c.mix;
    }
    m_Manager->RemoveReverbZone(&zone);
}
} // namespace
