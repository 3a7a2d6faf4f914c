// The sound player's channel pool, the tick player and the layered ambience in the running engine,
// on frames of a clock the tests move. Clips are engine clips with a length and no samples.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AnimationEventRelay.h"
#include "Skarrow/AnimationSoundEvent.h"
#include "Skarrow/AnimationSoundEvents.h"
#include "Skarrow/AnimationSpeedFollower.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/DeveloperMode.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/SecondarySoundEvents.h"
#include "Skarrow/LayeredAmbience.h"
#include "Skarrow/SoundChannel.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/TickSoundPlayer.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/SoundEventHandlers.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"

namespace soundplayer_tests
{
// Time in seconds that the engine reads through SoundClock. It moves only when Frames adds a step,
// so a test covers minutes of game time without waiting. It sits at namespace scope because
// TimeManager::SetClock takes a plain function, which could not reach a fixture member.
double g_SoundClock = 0.0;

double SoundClock()
{
    return g_SoundClock;
}

// Base of the other fixtures here: it owns the test clock, the clips and the helpers that build
// players, definitions and channels. Helpers return managed objects; Native or SourceOf leads from
// those to the engine object whose volume, pitch or clip a test reads.
class GameSoundPlayer : public SkarrowEngineTest
{
protected:
    // The clock is installed before the base SetUp so that the engine already starts on test time.
    // Both options are then switched on explicitly, because some tests end with one of them off
    // and a refused play would look like a broken pool.
    void SetUp() override
    {
        // Each test starts from the same clock value, so its sums of steps do not depend on how
        // far earlier tests moved the clock.
        g_SoundClock = 1000.0;
        TimeManager::SetClock(&SoundClock);
        SkarrowEngineTest::SetUp();
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
        Frames(2);
    }
    // The order matters. The time scale belongs to the engine's time manager and one test sets it
    // to 0, so it goes back to 1 first. The clips are destroyed while the engine is still up, and
    // the test clock is removed last, so the base TearDown still runs on it.
    void TearDown() override
    {
        GetTimeManager().SetTimeScale(1.0f);
        // Clips are looked up by instance ID instead of being kept as pointers: a clip that has
        // already been destroyed is then skipped rather than destroyed twice.
        for (int32_t id : m_Clips)
            if (Object* clip = Object::IDToPointer(id))
                DestroyObjectImmediate(clip);
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count, double step = 1.0 / 60.0)
    {
        // The clock moves before each single frame, so every frame sees exactly one step pass.
        // Moving it once and then running all the frames would give one long frame followed by
        // frames of zero length. Six default frames make 0.1 s.
        for (int32_t i = 0; i < count; ++i)
        {
            g_SoundClock += step;
            RunFrames(1);
        }
    }
    // Frames of `step` until `seconds` have passed.
    static void Seconds(double seconds, double step = 1.0 / 60.0)
    {
        // The frame count is rounded to the nearest whole number: 0.25 s at 1/60 gives 15 frames
        // and 1.05 s at 0.01 gives 105. Truncating could lose a frame when the quotient lands just
        // below a whole number.
        Frames(int32_t(std::lround(seconds / step)), step);
    }
    // Builds a game object with only a Transform and adds the named game script to it. The result
    // is the managed script component, not its game object. A failure to add is recorded as a test
    // failure and gives null, so a caller that reads fields should check first.
    static QorvObject* Make(const char* name, const char* script)
    {
        GameObject* host = CreateGameObject(name, "Transform", nullptr);
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(*host, GameClass(script), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return component != nullptr ? Scripting::GetOrCreateManagedObject(component) : nullptr;
    }
    // The length is what the players' waits are measured against in these tests, so a clip without
    // samples is enough. The clip's ID is noted for TearDown, which is why this helper is not
    // static like its neighbours.
    VexelEngine_AudioClip_t* NewClip(const char* name, float seconds)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Length = seconds;
        clip->m_Frequency = 44100;
        m_Clips.push_back(clip->GetInstanceID());
        return reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    }
    // The defaults make each range a single value of 1, so a test that does not care about volume
    // or pitch gets an exact, repeatable sound. A null clip is allowed; the display name test uses
    // one.
    static Skarrow_SoundDefinition_t* Definition(VexelEngine_AudioClip_t* clip, float volumeMin = 1.0f,
                                                 float volumeMax = 1.0f, float pitchMin = 1.0f, float pitchMax = 1.0f)
    {
        auto* definition =
            reinterpret_cast<Skarrow_SoundDefinition_t*>(qorv::codegen::New(GameClass("SoundDefinition")));
        // New only allocates the object, so the constructor is called by hand. It must run before
        // the fields are filled, or its own defaults could replace the test's values.
        Skarrow_SoundDefinition_ctor(definition, nullptr);
        definition->clip = clip;
        definition->volumeMin = volumeMin;
        definition->volumeMax = volumeMax;
        definition->pitchMin = pitchMin;
        definition->pitchMax = pitchMax;
        return definition;
    }
    static Skarrow_SoundPlayer_t* NewPlayer()
    {
        return reinterpret_cast<Skarrow_SoundPlayer_t*>(Make("Sounds", "SoundPlayer"));
    }
    // Reads the backing array of the managed list directly. The index must stay below
    // channels->_size, since slots beyond that are not elements of the list.
    static Skarrow_SoundChannel_t* ChannelAt(Skarrow_SoundPlayer_t* player, int32_t index)
    {
        return qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(player->channels->_items, index);
    }
    // Takes a void pointer so that the differently typed managed source fields need no cast at the
    // call. No type is checked on the way, so the argument must really be a managed AudioSource.
    static AudioSource* SourceOf(void* managedSource)
    {
        return static_cast<AudioSource*>(Native(static_cast<QorvObject*>(managedSource)));
    }
    // Narrows each UTF-16 unit to one char. That is exact for the ASCII names used here; other
    // characters would be mangled and could compare equal by accident.
    static std::string Text(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // Instance IDs of the engine clips a test created, destroyed in TearDown. The speed follower
    // test adds its animation clips here as well.
    std::vector<int32_t> m_Clips;
};

// A sound whose volume and pitch ranges are single values plays them without drawing from the
// engine's random generator, which the track's content shares; a real range draws both.
// The definition's display name is the fixed text with the clip's name, or the no-clip text.
TEST_F(GameSoundPlayer, TheDefinitionsDisplayNameNamesItsClip)
{
    EXPECT_EQ(Text(Skarrow_SoundDefinition_GetDisplayName(Definition(NewClip("Jump", 1.0f)), nullptr)), "Sound Jump");
    EXPECT_EQ(Text(Skarrow_SoundDefinition_GetDisplayName(Definition(nullptr), nullptr)), "Sound (no clip)");
}

TEST_F(GameSoundPlayer, SingleValueRangesDrawNothingFromTheSharedGenerator)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    // One frame passes before the generator is read, so whatever the new player does in its first
    // frame stays outside the comparison.
    Frames(1);
    auto state = []
    {
        // The generator's whole state is four words. They are copied into a vector so that ==
        // compares the values; an equal state before and after a play means that nothing was drawn
        // in between.
        uint32_t words[4];
        GetGlobalRand().GetState(words);
        return std::vector<uint32_t>(words, words + 4);
    };
    const std::vector<uint32_t> before = state();
    Skarrow_SoundChannel_t* fixed = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
        player, Definition(NewClip("Fixed", 0.2f), 0.7f, 0.7f, 1.2f, 1.2f), false, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(state(), before);
    EXPECT_FLOAT_EQ(SourceOf(fixed->audioSource)->GetVolume(), 0.7f);
    EXPECT_FLOAT_EQ(SourceOf(fixed->audioSource)->GetPitch(), 1.2f);
    Skarrow_SoundChannel_t* varied = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
        player, Definition(NewClip("Varied", 0.2f), 0.2f, 0.4f, 0.5f, 0.6f), false, nullptr);
    ASSERT_NE(varied, nullptr);
    // The state is still the one read before the fixed sound, which left it unchanged, so the
    // difference comes from the varied sound alone. Its volume is a random value, hence only the
    // bounds 0.2 and 0.4 are checked.
    EXPECT_NE(state(), before);
    const float volume = SourceOf(varied->audioSource)->GetVolume();
    EXPECT_GE(volume, 0.2f);
    EXPECT_LE(volume, 0.4f);
}

// Follows the sound option through three stages: a request while it is off, switching it off
// during playback, and the later release of the channels. A channel's free flag and its source's
// playing state are separate things, and the test relies on that.
TEST_F(GameSoundPlayer, SoundOptionGatesPlayingAndSwitchingOffStopsWithoutFreeing)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    ASSERT_NE(player, nullptr);
    // The pool already has its five channels when the component has been added, before any frame
    // has run.
    ASSERT_EQ(player->channels->_size, 5);
    VexelEngine_AudioClip_t* clips[] = {NewClip("Coin", 1.0f), NewClip("Jump", 1.0f), NewClip("Roll", 1.0f)};

    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    EXPECT_EQ(Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, Definition(clips[0]), false, nullptr),
              nullptr);
    // A refused request must leave no trace. A source without a clip shows that the option was
    // checked before a channel was chosen and given its clip.
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(ChannelAt(player, i)->isFree);
        EXPECT_EQ(SourceOf(ChannelAt(player, i)->audioSource)->GetAudioClip(), nullptr) << "source " << i << " touched";
    }

    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    for (VexelEngine_AudioClip_t* clip : clips)
        ASSERT_NE(Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, Definition(clip), false, nullptr),
                  nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(ChannelAt(player, i)->isFree) << i;
    // Six frames are 0.1 s, so the one-second clips are well inside their playback when the option
    // goes off.
    Frames(6);
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    // No frame runs between the setter and these checks, so switching the option off has to stop
    // the sources within the call itself.
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(SourceOf(ChannelAt(player, i)->audioSource)->IsPlaying()) << i;
        EXPECT_FALSE(ChannelAt(player, i)->isFree) << "stopping does not free channel " << i;
    }
    // Together with the six frames above, 1.3 s have passed since the plays. The wait that frees a
    // channel goes on after its source is stopped, so the channels become free at their usual
    // time.
    Seconds(1.2);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(ChannelAt(player, i)->isFree) << i;
}

// Checks the order in which a request picks its channel: one that last played the same clip and is
// free, then one never used, then another free one, and with all of them busy the first. Each
// stage sets up the pool for the next, so the waits between them cannot be dropped.
TEST_F(GameSoundPlayer, ChannelChoiceRepeatsTakesOverAndKeepsClips)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    VexelEngine_AudioClip_t* coin = NewClip("Coin", 0.5f);
    VexelEngine_AudioClip_t* other = NewClip("Other", 0.5f);
    Skarrow_SoundDefinition_t* definition = Definition(coin);

    Skarrow_SoundChannel_t* first = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, definition, false, nullptr);
    Skarrow_SoundChannel_t* second = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, definition, false, nullptr);
    EXPECT_EQ(first, ChannelAt(player, 0));
    EXPECT_EQ(second, ChannelAt(player, 1)) << "the first channel is busy";
    EXPECT_EQ(Text(first->name), "Coin");
    EXPECT_EQ(CountGameObjectsNamed("Coin"), 2);

    // Longer than the 0.5 s clips and the short margin a channel stays busy after its clip, so
    // both channels are free again.
    Seconds(0.7);
    ASSERT_TRUE(first->isFree);
    // A repeat takes the channel that last played the clip and does not assign the clip again.
    SourceOf(first->audioSource)->SetAudioClip(static_cast<AudioClip*>(Native(reinterpret_cast<QorvObject*>(other))));
    EXPECT_EQ(Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, definition, false, nullptr), first);
    // The source still holds the clip put in by hand. Had the repeat assigned its own clip, coin
    // would be back here.
    EXPECT_EQ(SourceOf(first->audioSource)->GetAudioClip(),
              static_cast<AudioClip*>(Native(reinterpret_cast<QorvObject*>(other))));
    // Frees channel 0 once more. The pool now has two free channels that were used, 0 and 1, and
    // three that were never used, which is the starting point for the order checked next.
    Seconds(0.7);

    // Five busy channels: the sixth request takes over the first.
    Skarrow_SoundChannel_t* taken[6] = {};
    for (int32_t i = 0; i < 6; ++i)
    {
        // A new clip per request keeps any of them from counting as a repeat. No frame runs in the
        // loop and the clips last 2 s, so every channel taken stays busy up to the sixth request.
        const std::string name = "Clip" + std::to_string(i);
        taken[i] = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
            player, Definition(NewClip(name.c_str(), 2.0f)), false, nullptr);
    }
    // Never used channels first (2, 3, 4), then the last free one (1, then 0).
    const int32_t order[5] = {2, 3, 4, 1, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(taken[i], ChannelAt(player, order[i])) << i;
    // Channel 0 was also taken[4], so the sixth sound replaces Clip4, which had only just started.
    // The name shows that the channel now belongs to the new sound.
    EXPECT_EQ(taken[5], ChannelAt(player, 0));
    EXPECT_EQ(Text(taken[5]->name), "Clip5");
}

// Guards the wait that frees a channel. Each play begins one, and on a takeover the wait of the
// replaced sound must no longer free the channel, or the new sound's channel could be handed out
// while it is still playing.
TEST_F(GameSoundPlayer, ATakenOverChannelIsNotCutShortByTheEarlierSoundsEnd)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    for (int32_t i = 0; i < 5; ++i)
    {
        const std::string name = "Short" + std::to_string(i);
        ASSERT_NE(Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
                      player, Definition(NewClip(name.c_str(), 0.5f)), false, nullptr),
                  nullptr);
    }
    // At 0.3 s the 0.5 s clips are all still busy, so the next request has to take over channel 0
    // instead of finding a free one.
    Seconds(0.3);
    Skarrow_SoundChannel_t* taken = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
        player, Definition(NewClip("Long", 2.0f)), false, nullptr);
    ASSERT_EQ(taken, ChannelAt(player, 0));
    // Now at 1.0 s: the short sounds are over, as channel 1 shows, while Long, started at 0.3 s,
    // plays until 2.3 s. The next wait leads to 2.5 s, past its end.
    Seconds(0.7);
    EXPECT_FALSE(taken->isFree) << "the earlier sound's end leaves the new sound playing";
    EXPECT_TRUE(ChannelAt(player, 1)->isFree);
    Seconds(1.5);
    EXPECT_TRUE(taken->isFree);
}

TEST_F(GameSoundPlayer, FixedRangesPlayExactlyAndWaitsRunOnGameTime)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    Skarrow_SoundChannel_t* channel = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
        player, Definition(NewClip("Second", 1.0f), 0.5f, 0.5f, 1.0f, 1.0f), false, nullptr);
    ASSERT_NE(channel, nullptr);
    // Exact comparison is right here because 0.5 and 1.0 have exact binary forms. The 0.7 and 1.2
    // of the generator test do not, so that test compares with a tolerance.
    EXPECT_EQ(SourceOf(channel->audioSource)->GetVolume(), 0.5f);
    EXPECT_EQ(SourceOf(channel->audioSource)->GetPitch(), 1.0f);
    // Steps of 0.01 s place the checks closely around the release: still busy after 1.05 s, free
    // after 1.15 s. The one-second clip therefore holds its channel for a short margin beyond its
    // length.
    Seconds(1.05, 0.01);
    EXPECT_FALSE(channel->isFree) << "busy until 1.1 s";
    Seconds(0.1, 0.01);
    EXPECT_TRUE(channel->isFree);

    // In this overload the caller's volume and pitch take the place of the definition's ranges,
    // which are 1 for both here.
    channel = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Single_Single(player, Definition(NewClip("Paused", 1.0f)),
                                                                              0.25f, 1.5f, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(SourceOf(channel->audioSource)->GetVolume(), 0.25f);
    EXPECT_EQ(SourceOf(channel->audioSource)->GetPitch(), 1.5f);
    GetTimeManager().SetTimeScale(0.0f);
    // The test clock moves on by 3 s, far beyond the clip's length, but scaled time stands still.
    // A wait on real time would free the channel here.
    Seconds(3.0);
    EXPECT_FALSE(channel->isFree) << "no game time passes at time scale 0";
    GetTimeManager().SetTimeScale(1.0f);
    Seconds(1.2);
    EXPECT_TRUE(channel->isFree);

    // A looping sound keeps its channel.
    channel = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, Definition(NewClip("Loop", 0.2f)), true,
                                                                         nullptr);
    // Five times the length of the clip, so a channel that was released after one pass would be
    // free by now.
    Seconds(1.0);
    EXPECT_FALSE(channel->isFree);
    EXPECT_TRUE(SourceOf(channel->audioSource)->GetLoop());
}

TEST_F(GameSoundPlayer, OnlyTheFirstPlayerStaysAndDeveloperModeSetsTheOptions)
{
    // Developer mode has to be on before the player exists, as the player sets the options while
    // it is being created. Sound is switched off first and music is on from SetUp, so both values
    // must flip for the checks to hold.
    Skarrow_DeveloperMode_set_IsEnabled(true, nullptr);
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    Skarrow_SoundPlayer_t* player = NewPlayer();
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    Skarrow_DeveloperMode_set_IsEnabled(false, nullptr);
    auto* statics = Skarrow_SoundPlayer_Statics(GameClass("SoundPlayer"));
    EXPECT_EQ(statics->instance, player);

    Skarrow_SoundPlayer_t* second = NewPlayer();
    // The second player's component is gone after this frame. Its managed object lives on without
    // an engine object behind it, which is what the null from Native shows below.
    Frames(1);
    EXPECT_EQ(statics->instance, player);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(second)), nullptr) << "the second player removes its component";
    // Five and not ten: the second player leaves no channels of its own behind.
    EXPECT_EQ(CountGameObjectsNamed("SoundChannel"), 5);
}

// Drives the pause callback directly and checks that the player stores the music position on pause
// and puts it back on resume. The music channel exists only after SetMusicLoop is called with the
// music option on.
TEST_F(GameSoundPlayer, MusicChannelKeepsItsPositionAcrossAPause)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
    Skarrow_SoundPlayer_SetMusicLoop(player, true, nullptr);
    EXPECT_EQ(player->musicChannel, nullptr) << "nothing with the music option off";
    Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
    Skarrow_SoundPlayer_SetMusicLoop(player, true, nullptr);
    ASSERT_NE(player->musicChannel, nullptr);
    EXPECT_EQ(player->channels->_size, 5) << "the music channel is outside the pool";
    AudioSource* music = SourceOf(player->musicChannel->audioSource);
    EXPECT_TRUE(music->GetLoop());

    VexelEngine_AudioSource_t* managedMusic = player->musicChannel->audioSource;
    VexelEngine_AudioSource_set_clip_Wrapper(managedMusic, NewClip("Music", 10.0f), nullptr);
    VexelEngine_AudioSource_Play_UInt64_Wrapper(managedMusic, 0, nullptr);
    VexelEngine_AudioSource_set_time_Wrapper(managedMusic, 2.5f, nullptr);
    // Read back from the source, so that the stored time is compared with what the source reports.
    // The separate check against 2.5 below shows that the source took the position at all.
    const float before = VexelEngine_AudioSource_get_time_Wrapper(managedMusic, nullptr);
    Skarrow_SoundPlayer_OnApplicationPause(player, true, nullptr);
    EXPECT_TRUE(player->musicPaused);
    EXPECT_EQ(player->musicPausedTime, before);
    // Moves the source away from its position during the pause. Without this step the last
    // comparison would also hold if the resume restored nothing.
    Skarrow_SoundChannel_Rewind(player->musicChannel, nullptr);
    Skarrow_SoundPlayer_OnApplicationPause(player, false, nullptr);
    EXPECT_FALSE(player->musicPaused);
    EXPECT_NEAR(VexelEngine_AudioSource_get_time_Wrapper(managedMusic, nullptr), before, 1e-3f);
    EXPECT_NEAR(before, 2.5f, 1e-3f) << "the source keeps a position";
    // A resume with no pause before it, which must leave the paused flag false.
    Skarrow_SoundPlayer_OnApplicationPause(player, false, nullptr);
    EXPECT_FALSE(player->musicPaused) << "a second resume changes nothing";
}

TEST_F(GameSoundPlayer, NextFramePlaysOneFrameLaterAndChannelsLeaveThePool)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    Skarrow_SoundPlayer_PlayAtNextFrame(player, Definition(NewClip("Later", 1.0f)), nullptr);
    EXPECT_TRUE(ChannelAt(player, 0)->isFree);
    Frames(2);
    EXPECT_FALSE(ChannelAt(player, 0)->isFree);
    EXPECT_EQ(Text(ChannelAt(player, 0)->name), "Later");

    // Channel 4 has not played anything, so it still carries the name SoundChannel, which the
    // count below depends on.
    Skarrow_SoundChannel_t* last = ChannelAt(player, 4);
    Skarrow_SoundChannel_StopAndDestroy(last, nullptr);
    Frames(1);
    EXPECT_EQ(player->channels->_size, 4);
    // Three of the original five: one was destroyed and channel 0 now carries the name Later.
    EXPECT_EQ(CountGameObjectsNamed("SoundChannel"), 3);

    // The fade-out lowers the volume to 0, then removes the channel.
    Skarrow_SoundChannel_t* fading = Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
        player, Definition(NewClip("Fading", 5.0f)), true, nullptr);
    ASSERT_NE(fading, nullptr);
    // FadeOut only returns an enumerator; nothing fades until it is started as a coroutine. The
    // player hosts it because the channel is destroyed at its end. The sound loops, so its channel
    // is not freed in the meantime.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(player), Skarrow_SoundChannel_FadeOut(fading, 0.5f, nullptr),
        nullptr);
    // Half of the 0.5 s fade from volume 1, so about 0.5 is expected. The wide bounds allow for
    // the frame in which the fade begins.
    Seconds(0.25);
    const float half = SourceOf(fading->audioSource)->GetVolume();
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    // 0.65 s after the start the fade is over. The pool goes from the four channels left above to
    // three.
    Seconds(0.4);
    EXPECT_EQ(player->channels->_size, 3);
    EXPECT_EQ(CountGameObjectsNamed("Fading"), 0);
}

// --- TickSoundPlayer ------------------------------------------------------------------------------------

class GameTickSoundPlayer : public GameSoundPlayer
{
protected:
    Skarrow_TickSoundPlayer_t* NewTicker()
    {
        auto* ticker = reinterpret_cast<Skarrow_TickSoundPlayer_t*>(Make("Ticker", "TickSoundPlayer"));
        return ticker;
    }
};

// Ticks are observed through the source's pitch, which each tick sets to 2 to the power of the
// octaves: 0 gives 1, 1 gives 2 and 0.5 gives the square root of 2. The closing tick has pitch 2
// whatever was set before.
TEST_F(GameTickSoundPlayer, PitchFollowsOctavesAndStopClosesWithOneHighTick)
{
    Skarrow_TickSoundPlayer_t* ticker = NewTicker();
    ASSERT_NE(ticker, nullptr);
    AudioSource* source = SourceOf(ticker->source);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.3f);

    Skarrow_TickSoundPlayer_Play(ticker, 0.0f, nullptr);
    EXPECT_EQ(source->GetPitch(), 1.0f) << "the first tick plays at once";
    Skarrow_TickSoundPlayer_Play(ticker, 1.0f, nullptr);
    EXPECT_EQ(source->GetPitch(), 1.0f) << "a play while running changes only the following ticks";
    Seconds(0.1, 0.01);
    EXPECT_EQ(source->GetPitch(), 2.0f);
    Skarrow_TickSoundPlayer_Play(ticker, 0.5f, nullptr);
    Seconds(0.07, 0.01);
    EXPECT_FLOAT_EQ(source->GetPitch(), std::sqrt(2.0f));

    // The closing tick: marked pitches show exactly one more tick, then none.
    Skarrow_TickSoundPlayer_Stop(ticker, nullptr);
    // No tick in this test uses 0.75, so the value works as a marker: if it is still there after a
    // wait, no tick played; if it changed, one did.
    source->SetPitch(0.75f);
    Seconds(0.07, 0.01);
    EXPECT_EQ(source->GetPitch(), 2.0f);
    source->SetPitch(0.75f);
    // More than four times the 0.07 s in which a running loop ticks at least once, so an unchanged
    // marker means that the loop has ended.
    Seconds(0.3, 0.01);
    EXPECT_EQ(source->GetPitch(), 0.75f) << "the loop ended after its closing tick";
}

// A Play that follows Stop before the closing tick withdraws the stop, and the loop already
// running carries on. A second loop would show in two ways: an immediate first tick, or ticks that
// continue after the last closing tick.
TEST_F(GameTickSoundPlayer, PlayBeforeTheClosingTickKeepsOneLoop)
{
    Skarrow_TickSoundPlayer_t* ticker = NewTicker();
    AudioSource* source = SourceOf(ticker->source);
    Skarrow_TickSoundPlayer_Play(ticker, 0.0f, nullptr);
    Skarrow_TickSoundPlayer_Stop(ticker, nullptr);
    Skarrow_TickSoundPlayer_Play(ticker, 1.0f, nullptr);
    EXPECT_EQ(source->GetPitch(), 1.0f) << "no second loop starts with a tick of its own";
    Seconds(0.07, 0.01);
    // Pitch 2 stands for one octave up as well as for the closing tick. The single tick after the
    // next Stop then shows that the loop was still running at this point.
    EXPECT_EQ(source->GetPitch(), 2.0f) << "the loop goes on at the new pitch";
    Skarrow_TickSoundPlayer_Stop(ticker, nullptr);
    source->SetPitch(0.75f);
    Seconds(0.07, 0.01);
    EXPECT_EQ(source->GetPitch(), 2.0f) << "one closing tick";
    source->SetPitch(0.75f);
    Seconds(0.3, 0.01);
    EXPECT_EQ(source->GetPitch(), 0.75f) << "no second loop ticks on";
    // After the loop has ended a Play starts a new one.
    Skarrow_TickSoundPlayer_Play(ticker, 0.0f, nullptr);
    EXPECT_EQ(source->GetPitch(), 1.0f);
}

TEST_F(GameTickSoundPlayer, StopRightAfterPlayAndSoundOff)
{
    Skarrow_TickSoundPlayer_t* ticker = NewTicker();
    AudioSource* source = SourceOf(ticker->source);
    Skarrow_TickSoundPlayer_Play(ticker, 0.0f, nullptr);
    Skarrow_TickSoundPlayer_Stop(ticker, nullptr);
    EXPECT_EQ(source->GetPitch(), 1.0f) << "the first tick";
    Seconds(0.07, 0.01);
    EXPECT_EQ(source->GetPitch(), 2.0f) << "one closing tick";
    source->SetPitch(0.75f);
    Seconds(0.3, 0.01);
    EXPECT_EQ(source->GetPitch(), 0.75f);

    // With sound off the Play is refused as a whole: the playing flag stays false and its octave
    // value 1 is not stored.
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    Skarrow_TickSoundPlayer_Play(ticker, 1.0f, nullptr);
    EXPECT_FALSE(ticker->playing);
    EXPECT_EQ(ticker->pitchOctaves, 0.0f);
    // Stop without a running loop must not add a closing tick, so the 0.75 marker set earlier has
    // to survive the wait.
    Skarrow_TickSoundPlayer_Stop(ticker, nullptr);
    Seconds(0.3, 0.01);
    EXPECT_EQ(source->GetPitch(), 0.75f) << "nothing plays with sound off";
}

// --- LayeredAmbience --------------------------------------------------------------------------------------

class GameLayeredAmbience : public GameSoundPlayer
{
protected:
    // An ambience of `clipCount` 30-second clips over a 30-second base loop, with short timings so
    // 60 s hold many cycles.
    Skarrow_LayeredAmbience_t* NewAmbience(int32_t clipCount)
    {
        // The host stays inactive while the component is added and its clips and times are filled
        // in. The component's start-up then runs on SetActive(true) with everything in place; on
        // an active host it would meet empty fields.
        GameObject* host = CreateGameObject("Ambience", "Transform", nullptr);
        host->SetActive(false);
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(*host, GameClass("LayeredAmbience"), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        auto* ambience =
            reinterpret_cast<Skarrow_LayeredAmbience_t*>(Scripting::GetOrCreateManagedObject(component));
        ambience->baseClip = NewClip("Base", 30.0f);
        // The element class of the array is taken from the base clip's managed object, so the
        // array is one of audio clips with no class lookup needed.
        ambience->layerClips =
            qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(ambience->baseClip)->klass, clipCount);
        for (int32_t i = 0; i < clipCount; ++i)
        {
            const std::string name = "Layer" + std::to_string(i);
            qorv::codegen::ArrayElement<VexelEngine_AudioClip_t*>(ambience->layerClips, i) = NewClip(name.c_str(), 30.0f);
        }
        ambience->minFadeTime = 0.5f;
        ambience->maxFadeTime = 2.0f;
        ambience->minHoldTime = 0.5f;
        ambience->maxHoldTime = 2.0f;
        ambience->minPauseTime = 0.0f;
        ambience->maxPauseTime = 1.0f;
        host->SetActive(true);
        return ambience;
    }
    // Slots run from 0 to 4, as the ambience has five layers. The sources exist only once the
    // component has started.
    static VexelEngine_AudioSource_t* Layer(Skarrow_LayeredAmbience_t* ambience, int32_t slot)
    {
        return qorv::codegen::ArrayElement<VexelEngine_AudioSource_t*>(ambience->layerSources, slot);
    }
};

// Samples the five layers after every frame for 1200 frames of 0.05 s, which is 60 s. Seven clips
// for five layers leave two spare, so a layer that changes its clip can always find one that no
// other layer holds.
TEST_F(GameLayeredAmbience, LayersNeverShareAClipAndRestartAtTheBaseTime)
{
    Skarrow_LayeredAmbience_t* ambience = NewAmbience(7);
    Frames(1);
    ASSERT_NE(ambience->layerSources, nullptr);
    AudioSource* base = SourceOf(ambience->baseSource);
    EXPECT_TRUE(base->GetLoop());
    EXPECT_FLOAT_EQ(base->GetVolume(), 0.2f);
    // Starts as null, so the first pass counts every layer as a restart and checks its position
    // too. Five of the restarts counted at the end are these first ones.
    AudioClip* previous[5] = {};
    int32_t restarts = 0;
    for (int32_t frame = 0; frame < 1200; ++frame)
    {
        std::set<AudioClip*> held;
        for (int32_t slot = 0; slot < 5; ++slot)
        {
            AudioSource* layer = SourceOf(Layer(ambience, slot));
            AudioClip* clip = layer->GetAudioClip();
            ASSERT_NE(clip, nullptr);
            // insert reports false when the clip is already in the set, that is, when an earlier
            // slot holds it in the same frame.
            EXPECT_TRUE(held.insert(clip).second) << "two layers share a clip at frame " << frame;
            EXPECT_LE(layer->GetVolume(), 0.6f + 1e-5f);
            if (clip != previous[slot])
            {
                ++restarts;
                // Every clip is 30 s long like the base loop, so positions can be compared
                // directly, also after the base has wrapped around.
                EXPECT_NEAR(layer->GetSecPosition(), base->GetSecPosition(), 1e-3f) << "slot " << slot;
            }
            previous[slot] = clip;
        }
        // Stops at the first frame with a failure; otherwise one broken rule could be reported
        // again for up to 1200 frames.
        if (HasFatalFailure() || HasFailure())
            return;
        Frames(1, 0.05);
    }
    EXPECT_GT(restarts, 15) << "the layers cycled";
}

// Four clips for five layers, so one layer finds every clip taken. A search that kept trying until
// a clip came free within the same frame would never return, so getting past the wait is itself
// part of the check.
TEST_F(GameLayeredAmbience, TooFewClipsWaitInsteadOfHanging)
{
    Skarrow_LayeredAmbience_t* ambience = NewAmbience(4);
    Seconds(20.0, 0.05);
    std::set<AudioClip*> playing;
    for (int32_t slot = 0; slot < 5; ++slot)
        if (AudioClip* clip = SourceOf(Layer(ambience, slot))->GetAudioClip(); clip != nullptr)
            playing.insert(clip);
    EXPECT_LE(playing.size(), 4u);
    EXPECT_TRUE(m_Log.Contains("fewer layer clips than layers"));
}

// --- Animation sound events and the speed follower ------------------------------------------------------------

class GameAnimationSounds : public GameSoundPlayer
{
protected:
    // A character with its sound table and, on a child, the event relay.
    Skarrow_CharacterSoundEvents_t* NewCharacter(Skarrow_AnimationEventRelay_t** relay)
    {
        // The rig with its relay is complete and parented before the sound table is added to the
        // character, so the table can find the relay below it from its first callback on. The
        // relay is handed back through the pointer argument.
        GameObject* character = CreateGameObject("Character", "Transform", nullptr);
        GameObject* rig = CreateGameObject("Rig", "Transform", nullptr);
        SetParent(*rig->GetTransform(), character->GetTransform(), kSetParentKeepLocal);
        EngineString error;
        *relay = reinterpret_cast<Skarrow_AnimationEventRelay_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*rig, GameClass("AnimationEventRelay"), &error)));
        auto* events = reinterpret_cast<Skarrow_CharacterSoundEvents_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*character, GameClass("CharacterSoundEvents"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        // Only the four sounds the tests listen for are set. Their clip names are what Busy looks
        // for in the channels.
        events->footstepLeft = Definition(NewClip("StepLeft", 0.2f));
        events->grind = Definition(NewClip("Grind", 0.2f));
        events->celebrate = Definition(NewClip("Celebrate", 0.2f));
        events->cheer = Definition(NewClip("Cheer", 0.2f));
        return events;
    }
    // True while a channel in use carries the clip's name. The free flag is checked as well, so a
    // name left over from a finished sound does not count.
    static bool Busy(Skarrow_SoundPlayer_t* player, const char* clip)
    {
        for (int32_t i = 0; i < player->channels->_size; ++i)
            if (!ChannelAt(player, i)->isFree && Text(ChannelAt(player, i)->name) == clip)
                return true;
        return false;
    }
    static QorvString* Name(const char* text) { return qorv::codegen::NewString(text); }
};

// The table has entries of three kinds: plain ones, ones that depend on the session and ones that
// play only if sounds are enabled. With the switch off only the last kind may fall silent, so one
// of each is fired and the channels are searched for its clip.
TEST_F(GameAnimationSounds, SoundsEnabledSilencesOnlyThePlayIfEnabledEntries)
{
    Skarrow_SoundPlayer_t* player = NewPlayer();
    Skarrow_AnimationEventRelay_t* relay = nullptr;
    Skarrow_CharacterSoundEvents_t* character = NewCharacter(&relay);
    ASSERT_TRUE(character->soundsEnabled);
    Skarrow_CharacterSoundEvents_SetUp(character, nullptr);
    auto* table = reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(character);
    EXPECT_EQ(table->events->_size, 60);
    EXPECT_EQ(Skarrow_AnimationSoundEvents_CountAt(table, Name("runLong"), 110, nullptr), 1);
    EXPECT_EQ(Skarrow_AnimationSoundEvents_CountAt(table, Name("celebrateIdle"), 518, nullptr), 1);

    Skarrow_CharacterSoundEvents_set_SoundsEnabled(character, false, nullptr);
    // No frame runs between these calls and the checks, so even the 0.2 s sounds are still busy
    // when Busy looks for them.
    Skarrow_AnimationSoundEvents_FireFrame(table, Name("celebrateIdle"), 5, nullptr);
    Skarrow_AnimationSoundEvents_FireFrame(table, Name("celebrateIdle"), 39, nullptr);
    Skarrow_AnimationSoundEvents_FireFrame(table, Name("grindLeft"), 0, nullptr);
    Skarrow_AnimationSoundEvents_FireFrame(table, Name("run"), 1, nullptr);
    EXPECT_FALSE(Busy(player, "Celebrate"));
    EXPECT_FALSE(Busy(player, "Cheer"));
    EXPECT_TRUE(Busy(player, "Grind")) << "the session-dependent entries still play";
    EXPECT_TRUE(Busy(player, "StepLeft")) << "plain entries still play";

    Skarrow_CharacterSoundEvents_set_SoundsEnabled(character, true, nullptr);
    // Through the relay: the table's handler plays the entry.
    Skarrow_AnimationSoundEvent_t* cheer = nullptr;
    // The entry is searched by clip name and frame, so the test does not depend on the order in
    // which the table was filled.
    for (int32_t i = 0; i < table->events->_size; ++i)
    {
        auto* entry = qorv::codegen::ArrayElement<Skarrow_AnimationSoundEvent_t*>(table->events->_items, i);
        if (Text(entry->clipName) == "celebrateIdle" && entry->frame == 39)
            cheer = entry;
    }
    ASSERT_NE(cheer, nullptr);
    Skarrow_AnimationEventRelay_FireSoundEvent(relay, cheer, nullptr);
    EXPECT_TRUE(Busy(player, "Cheer"));
}

// Entries are fired in the order they were added, and the third one destroys the table they belong
// to. FireFrame has to notice this after the callback and stop, without raising an exception and
// without calling the last entry of frame 3.
TEST_F(GameAnimationSounds, ACallbackThatDestroysTheTableEndsTheFrame)
{
    GameObject* model = CreateGameObject("Model", "Transform", nullptr);
    EngineString error;
    auto* table = reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*model, GameClass("AnimationSoundEvents"), &error)));
    ASSERT_NE(table, nullptr) << error.c_str();
    // The destroying handler acts on this target, so it must be set before the frame is fired.
    SkarrowTests_SoundEventHandlers_SetTarget(table, nullptr);
    Skarrow_AnimationSoundCallback_t* record = SkarrowTests_SoundEventHandlers_Recorder(nullptr);
    Skarrow_AnimationSoundEvents_AddEntry(table, Name("wave"), 3, nullptr, record, nullptr);
    Skarrow_AnimationSoundEvents_AddEntry(table, Name("wave"), 4, nullptr, record, nullptr);
    Skarrow_AnimationSoundEvents_AddEntry(table, Name("wave"), 3, nullptr,
                                          SkarrowTests_SoundEventHandlers_Destroyer(nullptr), nullptr);
    Skarrow_AnimationSoundEvents_AddEntry(table, Name("wave"), 3, nullptr, record, nullptr);
    // The record is shared between tests, so it is emptied just before the call under test.
    SkarrowTestRecord::Calls().clear();
    EXPECT_EQ(RaisedBy([&] { Skarrow_AnimationSoundEvents_FireFrame(table, Name("wave"), 3, nullptr); }), "");
    // Of the four entries, the first writes its frame, the second belongs to frame 4 and is passed
    // over, the third destroys, and the fourth would have added another "entry 3;" had the loop
    // gone on.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "entry 3;destroy;");
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(table)), nullptr);
}

TEST_F(GameAnimationSounds, TheSecondTableHas51EntriesOver16ClipsWithinFrames0To22)
{
    GameObject* model = CreateGameObject("Model", "Transform", nullptr);
    EngineString error;
    auto* secondary = reinterpret_cast<Skarrow_SecondarySoundEvents_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*model, GameClass("SecondarySoundEvents"), &error)));
    ASSERT_NE(secondary, nullptr);
    // Builds the table by hand. The size is asserted before the loop because the loop indexes the
    // backing array up to 51.
    Skarrow_SecondarySoundEvents_BuildEvents(secondary, nullptr);
    auto* table = reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(secondary);
    ASSERT_EQ(table->events->_size, 51);
    std::set<std::string> clips;
    for (int32_t i = 0; i < 51; ++i)
    {
        auto* entry = qorv::codegen::ArrayElement<Skarrow_AnimationSoundEvent_t*>(table->events->_items, i);
        clips.insert(Text(entry->clipName));
        EXPECT_GE(entry->frame, 0);
        EXPECT_LE(entry->frame, 22);
    }
    EXPECT_EQ(clips.size(), 16u);
    // No sound player and no sounds: firing plays nothing and raises nothing.
    EXPECT_EQ(RaisedBy([&] { Skarrow_AnimationSoundEvents_FireFrame(table, Name("idle"), 1, nullptr); }), "");
}

// The follower sets the speed of the run state from the session's speed ratio on the first state
// event, and only once. Later events and further followers on the same object must leave it alone,
// or the factor would be applied again.
TEST_F(GameAnimationSounds, TheSpeedFollowsTheRunOnceForEveryFollower)
{
    GameObject* sessionHost = CreateGameObject("Session", "Transform", nullptr);
    EngineString error;
    auto* session = reinterpret_cast<Skarrow_GameSession_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*sessionHost, GameClass("GameSession"), &error)));
    ASSERT_NE(session, nullptr) << error.c_str();
    ASSERT_NE(session->speedSettings, nullptr);
    // Setting the speed relative to minSpeed gives a ratio of 1.4 whatever the settings contain.
    Skarrow_GameSession_set_Speed(session, session->speedSettings->minSpeed * 1.4f, nullptr);
    ASSERT_NEAR(Skarrow_GameSession_get_SpeedRatio(session, nullptr), 1.4f, 1e-5f);

    GameObject* root = CreateGameObject("Runner", "Transform", nullptr);
    GameObject* rig = CreateGameObject("Rig", "Transform", nullptr);
    SetParent(*rig->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    auto* relay = reinterpret_cast<Skarrow_AnimationEventRelay_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*rig, GameClass("AnimationEventRelay"), &error)));
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
    ASSERT_NE(animation, nullptr);
    animation->m_PlayAutomatically = false;
    for (const char* name : {"run", "jump"})
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        m_Clips.push_back(clip->GetInstanceID());
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    // The follower comes last, after the relay on the child and the animation with both clips, so
    // everything it works with already exists when it is added.
    auto* first = reinterpret_cast<Skarrow_AnimationSpeedFollower_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*root, GameClass("AnimationSpeedFollower"), &error)));
    ASSERT_NE(first, nullptr) << error.c_str();
    EXPECT_EQ(first->sensitivity, 0.5f);
    auto* managedAnimation = reinterpret_cast<VexelEngine_Animation_t*>(Scripting::GetOrCreateManagedObject(animation));
    QorvClass* eventClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AnimationEvent");
    ASSERT_NE(eventClass, nullptr);
    // Takes the place of the engine sending an animation event: it builds the event by hand, names
    // the state as its sender and passes it to the relay, which the follower listens to.
    auto fire = [&](const char* stateName) {
        auto* fired = reinterpret_cast<VexelEngine_AnimationEvent_t*>(qorv::codegen::New(eventClass));
        VexelEngine_AnimationEvent_ctor(fired, nullptr);
        fired->m_Source = 1;
        fired->m_StateSender = VexelEngine_Animation_GetState_Wrapper(managedAnimation, Name(stateName), nullptr);
        Skarrow_AnimationEventRelay_FireStateEvent(relay, fired, nullptr);
    };
    fire("run");
    // 1 + (1.4 - 1) * 0.5 = 1.2: the part of the ratio above 1 is weighted by the sensitivity of
    // 0.5 checked above.
    EXPECT_FLOAT_EQ(animation->GetState("run")->GetSpeed(), 1.2f);

    // A second follower and a second event: nothing changes.
    Skarrow_GameSession_set_Speed(session, session->speedSettings->minSpeed * 2.0f, nullptr);
    // The session now runs at twice the minimum speed, for which the same formula would give 1.5.
    // The run state staying at 1.2 shows that neither this follower nor a repeated event sets it
    // anew, and jump keeps its speed of 1.
    AddComponentFromScripting(*root, GameClass("AnimationSpeedFollower"), &error);
    fire("jump");
    fire("run");
    EXPECT_FLOAT_EQ(animation->GetState("jump")->GetSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(animation->GetState("run")->GetSpeed(), 1.2f);
}
} // namespace soundplayer_tests
