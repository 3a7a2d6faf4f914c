// The running character's sounds in the running engine (Managed/Skarrow/Screens/Run/CharacterSounds.decl):
// a scene with the session, the character, the two rides, the hoverboard, the game audio manager and
// the sound player; the events are raised through the fields and events the behaviour joined, and
// what played is read off the sound player's busy channels (each channel carries its clip's name).
// Frames run on a clock of 60 ticks a second.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Tests/Screens/ItemButtonsTestSupport.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/CharacterController.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterSounds.h"
#include "Skarrow/GameAudioManager.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/Ride.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SoundChannel.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"

namespace charactersounds_tests
{
// Time in seconds as the engine sees it. SetClock takes a plain function pointer, which cannot
// capture a fixture, so the value lives at namespace scope. It carries over between tests until
// SetUp puts it back to 1000.
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

// Builds the whole scene anew for each test and drives it frame by frame. Apart from the sound
// player, the objects are kept as instance ids and looked up again at each use, so a test can
// destroy one and then see that its id resolves to nothing.
class CharacterSoundsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_Clock = 1000.0;
        // The test clock goes in before the base set-up, so that engine time read from there on
        // comes from g_Clock and never jumps between two clocks.
        TimeManager::SetClock(&Clock);
        SkarrowEngineTest::SetUp();
        // Both options are set outright, so a test does not depend on what an earlier one or a
        // stored setting left behind.
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
        m_Player = reinterpret_cast<Skarrow_SoundPlayer_t*>(
            Add(*CreateGameObject("Sounds", "Transform", nullptr), "SoundPlayer"));
        GameObject* audio = CreateGameObject("GameAudio", "Transform", "AudioSource", nullptr);
        auto* manager = reinterpret_cast<Skarrow_GameAudioManager_t*>(Add(*audio, "GameAudioManager"));
        ASSERT_NE(manager, nullptr);
        manager->musicSource = reinterpret_cast<VexelEngine_AudioSource_t*>(
            Scripting::GetOrCreateManagedObject(audio->QueryComponent<AudioSource>()));
        // The ride loop at a pitch no default draws, so that its start shows.
        manager->loopAClip = NewClip("RideLoop", 1.0f);
        // Equal bounds leave a draw between them only one result, 0.5, which the ride test can
        // compare exactly.
        manager->loopAPitchMin = manager->loopAPitchMax = 0.5f;
        m_ManagerId = Native(reinterpret_cast<QorvObject*>(manager))->GetInstanceID();
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        m_CharacterId = Native(Add(*player, "Character"))->GetInstanceID();
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        Add(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        Add(*session, "TestRide");
        m_SessionId = Native(Add(*session, "GameSession"))->GetInstanceID();
        m_JetpackId =
            Native(Add(*CreateGameObject("Jetpack", "Transform", nullptr), "Jetpack"))->GetInstanceID();
        m_SecondId =
            Native(Add(*CreateGameObject("SecondRide", "Transform", nullptr), "SecondRide"))->GetInstanceID();
        m_BoardId =
            Native(Add(*CreateGameObject("Hoverboard", "Transform", nullptr), "Hoverboard"))->GetInstanceID();
        // Added after the character, the rides, the board and the manager, because its Start looks
        // all of them up and would miss one created later. It shares the player object with the
        // character.
        auto* sounds = reinterpret_cast<Skarrow_CharacterSounds_t*>(Add(*player, "CharacterSounds"));
        ASSERT_NE(sounds, nullptr);
        m_SoundsId = Native(reinterpret_cast<QorvObject*>(sounds))->GetInstanceID();
        // The fields must be filled before the first frame runs: Start builds keyedSounds from the
        // three keyed fields, and would otherwise copy nulls into it.
        Fill(sounds);
        // Lets Start run and the events be joined before the test body raises any of them.
        Frames(2);
    }
    void TearDown() override
    {
        // The clips belong to no game object of the scene, so the fixture destroys them itself
        // while the engine is still up. An id whose clip is already gone resolves to null and is
        // skipped.
        for (int32_t id : m_Clips)
            if (Object* clip = Object::IDToPointer(id))
                DestroyObjectImmediate(clip);
        SkarrowEngineTest::TearDown();
        // Taken off last, so that the base tear-down still runs on the test clock.
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before the frame, so each frame sees a step of one sixtieth of a
            // second; 20 frames make a third of a second.
            g_Clock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    // Adds a game script class by name and returns its managed object. A failure is reported with
    // the class name and the engine's error text, and the result is null; it is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QorvObject* Add(GameObject& host, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(host, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    // Looks the object up afresh and gives null once it is destroyed. The cast is unchecked, so T
    // has to be the class the id was taken from.
    template <class T> static T* ManagedOf(int32_t id)
    {
        Object* native = Object::IDToPointer(id);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }
    // Makes a clip with a name, a length and a frequency but no sample data: the tests need only
    // the name, to recognise it, and the length, to know when it ends. Its id is noted for
    // TearDown.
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
    // A sound of a short clip named `name`.
    Skarrow_SoundDefinition_t* Sound(const char* name)
    {
        auto* definition = qorv::codegen::New<Skarrow_SoundDefinition_t>(GameClass("SoundDefinition"));
        // The constructor runs before the clip is assigned, so no default it writes can replace
        // the clip.
        Skarrow_SoundDefinition_ctor(definition, nullptr);
        // A tenth of a second is 6 frames, well within the 20 frames PlayedBy waits on either side
        // of a raise.
        definition->clip = NewClip(name, 0.1f);
        return definition;
    }
    // Builds a managed array with one definition for each name; a null name leaves a null entry,
    // which is how the silent slot of the stumble sounds is made.
    QorvArray* Sounds(const std::vector<const char*>& names)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("SoundDefinition"), int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(array, int32_t(i)) =
                names[i] != nullptr ? Sound(names[i]) : nullptr;
        return array;
    }
    // Every field gets a clip name of its own, so the name read off a channel tells exactly which
    // field the behaviour picked.
    void Fill(Skarrow_CharacterSounds_t* s)
    {
        s->plainSound = Sound("plain");
        s->boardPowerSound = Sound("boardPower");
        s->boardSound = Sound("board");
        s->boardSoundAlt = Sound("boardAlt");
        s->keyedSound0 = Sound("keyed0");
        s->keyedSound1 = Sound("keyed1");
        s->keyedSound2 = Sound("keyed2");
        s->rideStartSound = Sound("rideStart");
        s->rideEndSound = Sound("rideEnd");
        // Indexed directly by the stumble's source, with a hole at 1 for the null entry case.
        s->zeroBasedSounds = Sounds({"hit0", nullptr, "hit2"});
        // The names follow the booster number, not the index: booster1 sits at index 0.
        s->oneBasedSounds = Sounds({"booster1", "booster2", "booster3"});
        s->plainSoundAlt = Sound("plainAlt");
        s->boardPowerSoundAlt = Sound("boardPowerAlt");
    }
    // Narrows each UTF-16 unit to one char, which is exact only for ASCII such as the clip names
    // here. A null string gives an empty one.
    static std::string Text(QorvString* text)
    {
        std::string out;
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    // The clips of the busy channels, ","-joined in channel order.
    std::string Playing() const
    {
        std::string out;
        auto* player = m_Player;
        for (int32_t i = 0; i < player->channels->_size; ++i)
        {
            auto* channel = qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(player->channels->_items, i);
            // Every busy channel is listed, so two sounds at once would read "plain,hit0". A test
            // that expects a single name thereby also checks that nothing else started. The ride
            // loop does not show up here, as it plays on the manager's own source.
            if (!channel->isFree)
                out += (out.empty() ? "" : ",") + Text(channel->name);
        }
        return out;
    }
    // What `raise` plays, after the earlier sounds have ended.
    std::string PlayedBy(const std::function<void()>& raise)
    {
        // Waits out whatever the previous case left playing; the check that follows catches a
        // sound that outlasts the wait, which would otherwise be counted as the next result.
        Frames(20);
        EXPECT_EQ(Playing(), "");
        raise();
        // Read before another frame runs, so the behaviour has to start its sound within the raise
        // itself; one started a frame later would not be seen.
        const std::string played = Playing();
        Frames(20);
        return played;
    }
    Skarrow_CharacterSounds_t* Behaviour() const { return ManagedOf<Skarrow_CharacterSounds_t>(m_SoundsId); }
    Skarrow_Character_t* CharacterOf() const { return ManagedOf<Skarrow_Character_t>(m_CharacterId); }
    Skarrow_GameSession_t* Session() const { return ManagedOf<Skarrow_GameSession_t>(m_SessionId); }
    Skarrow_Jetpack_t* Jetpack() const { return ManagedOf<Skarrow_Jetpack_t>(m_JetpackId); }
    Skarrow_SecondRide_t* Second() const { return ManagedOf<Skarrow_SecondRide_t>(m_SecondId); }
    Skarrow_Hoverboard_t* Board() const { return ManagedOf<Skarrow_Hoverboard_t>(m_BoardId); }
    Skarrow_GameAudioManager_t* Manager() const { return ManagedOf<Skarrow_GameAudioManager_t>(m_ManagerId); }

    // Held as a direct pointer, unlike the ids below, so the sound player has to stay alive for
    // the whole test.
    Skarrow_SoundPlayer_t* m_Player = nullptr;
    int32_t m_ManagerId = 0;
    int32_t m_CharacterId = 0;
    int32_t m_SessionId = 0;
    int32_t m_JetpackId = 0;
    int32_t m_SecondId = 0;
    int32_t m_BoardId = 0;
    int32_t m_SoundsId = 0;
    std::vector<int32_t> m_Clips;
};

// Start finds everything it hears and builds the keyed sounds from the three fields.
TEST_F(CharacterSoundsTest, StartFindsTheCharacterTheSessionTheRidesTheBoardAndTheMusic)
{
    Skarrow_CharacterSounds_t* sounds = Behaviour();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->character, CharacterOf());
    EXPECT_EQ(sounds->gameSession, Session());
    EXPECT_EQ(sounds->jetpack, Jetpack());
    EXPECT_EQ(sounds->secondRide, Second());
    EXPECT_EQ(sounds->hoverboard, Board());
    EXPECT_EQ(sounds->musicController, Manager());
    // These two checks stop the test before the element access below, which needs an array of at
    // least three entries.
    ASSERT_NE(sounds->keyedSounds, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(sounds->keyedSounds), 3);
    // Compares pointers: the array must hold the very definition of the field, not an equal copy.
    EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(sounds->keyedSounds, 2),
              sounds->keyedSound2);
}

// The character's lane changes, up and down, on foot and on boards of each kind with and without a
// ride current.
TEST_F(CharacterSoundsTest, ALaneChangePlaysTheSoundOfItsDirectionBoardAndRide)
{
    // NoRide leaves the session's current ride null, while DefaultRide sets it to the session's
    // own default ride. The table expects the two to sound alike.
    enum RideCase
    {
        NoRide,
        JetpackRide,
        SecondRideCurrent,
        DefaultRide
    };
    struct Case
    {
        bool riding;
        bool kind1;
        RideCase ride;
        bool higher;
        const char* expected;
    };
    // On foot the board's kind and the ride make no difference, as the third row shows with kind 1
    // and the jetpack. A kind 1 board has the power sounds only with no ride or the default one;
    // with the jetpack or the second ride it falls back to the ordinary board sounds, which the
    // other kind uses throughout. A higher lane picks the Alt sound of each pair.
    const Case cases[] = {
        {false, false, NoRide, false, "plain"},
        {false, false, NoRide, true, "plainAlt"},
        {false, true, JetpackRide, true, "plainAlt"},
        {true, true, NoRide, false, "boardPower"},
        {true, true, DefaultRide, true, "boardPowerAlt"},
        {true, true, JetpackRide, false, "board"},
        {true, true, JetpackRide, true, "boardAlt"},
        {true, true, SecondRideCurrent, true, "boardAlt"},
        {true, false, NoRide, false, "board"},
        {true, false, DefaultRide, true, "boardAlt"},
    };
    for (const Case& c : cases)
    {
        // The state is written straight into the live objects and must still stand after the 20
        // frames PlayedBy runs before it raises the event.
        Board()->riding = c.riding;
        Board()->partKind1 = c.kind1;
        Skarrow_Ride_t* ride = nullptr;
        if (c.ride == JetpackRide)
            ride = reinterpret_cast<Skarrow_Ride_t*>(Jetpack());
        else if (c.ride == SecondRideCurrent)
            ride = reinterpret_cast<Skarrow_Ride_t*>(Second());
        else if (c.ride == DefaultRide)
            ride = Session()->defaultRide;
        Session()->currentRide = ride;
        EXPECT_EQ(
            PlayedBy([&] { Skarrow_Character_RaiseLaneChangeStarted(CharacterOf(), c.higher, nullptr); }),
            c.expected)
            << "riding " << c.riding << " kind 1 " << c.kind1 << " ride " << c.ride << " higher " << c.higher;
    }
    Session()->currentRide = nullptr;
}

// A stumble plays the entry of its source; a null entry and a source past the array are silent.
TEST_F(CharacterSoundsTest, AStumblePlaysTheEntryOfItsSourceAndANullEntryIsSilent)
{
    // Source 1 hits the null entry, 3 is the first index past the end and -1 lies below the array;
    // all three must end in silence rather than in a bad access.
    const std::pair<int32_t, const char*> cases[] = {{0, "hit0"}, {1, ""}, {2, "hit2"}, {3, ""}, {-1, ""}};
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(PlayedBy(
                      [&]
                      {
                          // Raises the event through the character's own field, without going
                          // through a real stumble. Only the source varies; the other arguments
                          // stay fixed.
                          SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(CharacterOf()->stumbled),
                                                             source, int32_t(2), int32_t(1),
                                                             qorv::codegen::NewString("Wall"), true);
                      }),
                  expected)
            << source;
}

// The session's jetpack stacks play the keyed sounds 0 to 2; the in-run boosters the one-based
// entries 1 to 3; values outside are silent.
TEST_F(CharacterSoundsTest, JetpackStacksAndBoosterUsesPlayTheirNumberedSounds)
{
    // The count is the index itself, so 2 plays keyed2 and 3 is already past the end.
    const std::pair<int32_t, const char*> stacks[] = {{0, "keyed0"}, {1, "keyed1"}, {2, "keyed2"}, {3, ""}};
    for (const auto& [count, expected] : stacks)
        EXPECT_EQ(PlayedBy(
                      [&] {
                          SkarrowCallbacks::SafeInvoke<void>(
                              SkarrowEvents::Read(Session()->jetpackChargesChanged), count);
                      }),
                  expected)
            << count;
    // The number is one more than the index: 1 plays the entry at index 0 and 3 the last one, at
    // index 2. The values 0 and 4 step just outside on either side.
    const std::pair<int32_t, const char*> boosters[] = {
        {1, "booster1"}, {2, "booster2"}, {3, "booster3"}, {0, ""}, {4, ""}};
    for (const auto& [used, expected] : boosters)
        EXPECT_EQ(PlayedBy([&] { SkarrowItemButtonsTesting::RaiseBoosterUsed(used); }), expected) << used;
}

// The jetpack's start plays the ride start unless silent and switches the ride loop on (the loop
// starts at its own pitch); its end plays the ride end. The second ride's start and end do the same.
TEST_F(CharacterSoundsTest, RideStartsAndEndsPlayTheirSoundsAndSwitchTheRideLoop)
{
    // The fixture never assigns this source, so the check below makes sure the manager has one
    // before its pitch is touched.
    auto* loop = static_cast<AudioSource*>(Native(reinterpret_cast<QorvObject*>(Manager()->loopASource)));
    ASSERT_NE(loop, nullptr);
    auto started = [&](const std::function<void()>& raise)
    {
        // Puts the pitch away from 0.5 first. Without this, the 0.5 left by an earlier start would
        // let a later start pass even if the loop was not switched on.
        loop->SetPitch(1.0f);
        const std::string played = PlayedBy(raise);
        EXPECT_FLOAT_EQ(loop->GetPitch(), 0.5f) << "the ride loop did not start";
        return played;
    };
    auto endJetpack = [&]
    { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Jetpack()->onEnded), false); };
    EXPECT_EQ(
        started([&]
                { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Jetpack()->onStarted), false); }),
        "rideStart");
    EXPECT_EQ(PlayedBy(endJetpack), "rideEnd");
    // The silent flag drops only the start sound: the played text is empty, yet the pitch check in
    // started still demands that the loop begins.
    EXPECT_EQ(
        started([&] { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Jetpack()->onStarted), true); }),
        "");
    EXPECT_EQ(PlayedBy(endJetpack), "rideEnd");
    EXPECT_EQ(started([&] { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Second()->onStarted)); }),
              "rideStart");
    EXPECT_EQ(
        PlayedBy([&] { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Second()->onEnded), true); }),
        "rideEnd");
}

// With the sound option off nothing plays; once the behaviour is gone its events are left and
// raising them plays nothing.
TEST_F(CharacterSoundsTest, NothingPlaysWithSoundOffOrAfterTheBehaviourIsDestroyed)
{
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    EXPECT_EQ(PlayedBy([&] { Skarrow_Character_RaiseLaneChangeStarted(CharacterOf(), true, nullptr); }), "");
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    // The same raise is heard again with the option back on, which shows that the silence before
    // came from the option and not from an event nobody had joined.
    EXPECT_EQ(PlayedBy([&] { Skarrow_Character_RaiseLaneChangeStarted(CharacterOf(), true, nullptr); }),
              "plainAlt");
    // Sound is on again at this point, so the silence expected below can only come from the
    // behaviour being gone.
    DestroyObjectImmediate(Object::IDToPointer(m_SoundsId));
    ASSERT_EQ(Object::IDToPointer(m_SoundsId), nullptr);
    EXPECT_EQ(PlayedBy(
                  [&]
                  {
                      // The character, the rides and the session are still alive and their events
                      // are raised together. A handler left behind would show by its clip:
                      // plainAlt, rideStart, rideEnd, keyed1 or booster1.
                      Skarrow_Character_RaiseLaneChangeStarted(CharacterOf(), true, nullptr);
                      SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Jetpack()->onStarted), false);
                      SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Second()->onEnded), false);
                      SkarrowCallbacks::SafeInvoke<void>(
                          SkarrowEvents::Read(Session()->jetpackChargesChanged), 1);
                      SkarrowItemButtonsTesting::RaiseBoosterUsed(1);
                  }),
              "");
}
} // namespace charactersounds_tests
