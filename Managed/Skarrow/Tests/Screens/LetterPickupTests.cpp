// The letter event's track pickup (Managed/Skarrow/Screens/Run/LetterPickup.decl) in the running
// engine: track objects activated as a run's chunks bring them in, picked-up letters handed to the
// letter event's stand-in set as the timed-event manager's current event.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/LetterEvent.h"
#include "Skarrow/LetterPickup.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TrackObject.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"

namespace LetterPickupTesting
{
// One list of 26 meshes serves the whole fixture, with index 0 standing for 'A', so comparing mesh
// pointers is enough to tell which letter a pickup shows. m_Initial is in no pickup's list, so a
// filter that still shows it was given no letter model.
class LetterPickupTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because NewMesh looks up a managed class and runs its
        // constructor.
        SkarrowEngineTest::SetUp();
        m_Initial = NewMesh();
        for (int32_t i = 0; i < 26; ++i)
            m_Meshes.push_back(NewMesh());
    }
    void TearDown() override
    {
        // The scripted run and the letter-code test end with their event still current. The
        // manager and the letter event are therefore discarded here, ahead of the base tear-down,
        // so that a test such as the kind-8 one can begin by expecting no active letter event.
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_LetterEvent_Discard(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_TimedEventManager_t* Manager() { return Skarrow_TimedEventManager_get_Instance(nullptr); }
    static VexelEngine_Mesh_t* NewMesh()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        return mesh;
    }
    // The letter event of the word as the manager's current event.
    static Skarrow_LetterEvent_t* RunLetterEvent(const char* word, bool canCollect = true)
    {
        // The word and the collect flag are set before the event becomes current, so a pickup that
        // reads the manager never meets a half-prepared event. Each call replaces the previous
        // current event.
        Skarrow_LetterEvent_t* event = Skarrow_LetterEvent_Create(8, 3, nullptr);
        Skarrow_LetterEvent_set_Word(event, qorv::codegen::NewString(word), nullptr);
        Skarrow_LetterEvent_set_CanCollectLetters(event, canCollect, nullptr);
        Skarrow_TimedEventManager_set_CurrentEvent(Manager(), reinterpret_cast<QorvObject*>(event), nullptr);
        return event;
    }
    // A pickup on a track object with a mesh filter and the first `models` letter models, the
    // filter showing m_Initial.
    Skarrow_LetterPickup_t* NewPickup(const char* name, int32_t models = 26)
    {
        GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", nullptr);
        EngineString error;
        auto* pickup = reinterpret_cast<Skarrow_LetterPickup_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*go, GameClass("LetterPickup"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        // The filter and the models are wired by hand here. The filter is looked up on the same
        // object, so "MeshFilter" must stay in the component list above.
        pickup->letterMeshFilter = reinterpret_cast<VexelEngine_MeshFilter_t*>(
            Scripting::GetOrCreateManagedObject(go->QueryComponent<MeshFilter>()));
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(pickup->letterMeshFilter, m_Initial, nullptr);
        // The array takes its element class from an existing mesh, so SetUp must have filled
        // m_Meshes. `models` may be at most 26, as the loop indexes m_Meshes without a check; with
        // 3, only 'A', 'B' and 'C' have a model.
        pickup->letterMeshes = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(m_Meshes[0])->klass, models);
        for (int32_t i = 0; i < models; ++i)
            qorv::codegen::ArrayElement<VexelEngine_Mesh_t*>(pickup->letterMeshes, i) = m_Meshes[size_t(i)];
        return pickup;
    }
    // NewPickup adds no track object itself, so this lookup counts on one being there once the
    // LetterPickup has been added.
    static Skarrow_TrackObject_t* TrackOf(Skarrow_LetterPickup_t* pickup)
    {
        return SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(pickup, GameClass("TrackObject"));
    }
    static VexelEngine_Mesh_t* Shown(Skarrow_LetterPickup_t* pickup)
    {
        return VexelEngine_MeshFilter_get_sharedMesh_Wrapper(pickup->letterMeshFilter, nullptr);
    }
    // Keeps only the low byte of each UTF-16 unit, which is exact for the ASCII words used in
    // these tests.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }

    std::vector<VexelEngine_Mesh_t*> m_Meshes;
    VexelEngine_Mesh_t* m_Initial = nullptr;
};

// Chunks bring pickups in one after another; each picked-up pickup hands its letter to the event,
// so the next chunk's pickup carries the next letter of the word.
TEST_F(LetterPickupTest, AScriptedRunCollectsTheWordsLettersInOrder)
{
    Skarrow_LetterEvent_t* event = RunLetterEvent("RUN");
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The stats come from a shared instance that may already hold a count, so the test compares
    // the increase and not the total.
    const int32_t countedBefore = Skarrow_GameStats_get_PickupsType128(stats, nullptr);
    std::string shownLetters;
    Skarrow_LetterPickup_t* last = nullptr;
    for (int32_t chunk = 0; chunk < 3; ++chunk)
    {
        Skarrow_LetterPickup_t* pickup = NewPickup(("Letter" + std::to_string(chunk)).c_str());
        last = pickup;
        // NewPickup sets no letter, so the one found after this call comes from the activation. It
        // is asserted because a letter of 0 would turn the index below into a huge number. For
        // "RUN" the indices are 17, 20 and 13.
        Skarrow_TrackObject_Activate(TrackOf(pickup), nullptr);
        ASSERT_TRUE(Skarrow_LetterPickup_get_HasLetter(pickup, nullptr)) << chunk;
        shownLetters += char(pickup->letter);
        EXPECT_EQ(Shown(pickup), m_Meshes[size_t(pickup->letter - u'A')]) << "the letter's model";
        Skarrow_LetterPickup_OnPickedUp(pickup, nullptr);
        // The letter has to reach the event by the end of these two frames, since the next turn's
        // activation asks the event for the next missing letter.
        RunFrames(2);
        // Only the first two pickups are deactivated by the test. The third is left alone, so its
        // inactive object at the end must come from the completed word and not from this call.
        if (chunk < 2)
            Skarrow_TrackObject_Deactivate(TrackOf(pickup), nullptr);
    }
    EXPECT_EQ(shownLetters, "RUN");
    EXPECT_EQ(Utf8(Skarrow_LetterEvent_get_Collected(event, nullptr)), "RUN");
    EXPECT_EQ(Skarrow_GameStats_get_PickupsType128(stats, nullptr) - countedBefore, 3);
    EXPECT_TRUE(Skarrow_LetterEvent_IsComplete(event, nullptr));
    // The last pickup was still on the track when the word completed: it left.
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(last))->IsActive());
}

// With three models the valid indices are 0 to 2. 'D' gives 3, just past the end, 64 gives -1,
// just below 'A', and 'a' gives 32. Code 1 has no model either but still counts as a letter; only
// 0 means none.
TEST_F(LetterPickupTest, ALetterBelowAOrBeyondTheModelsKeepsTheModelAndZeroIsNoLetter)
{
    Skarrow_LetterPickup_t* pickup = NewPickup("Letter", 3);
    const struct
    {
        char16_t code;
        bool modelChanges;
    } cases[] = {{u'A', true}, {u'C', true}, {u'D', false}, {64, false}, {1, false}, {u'a', false}};
    for (const auto& c : cases)
    {
        // Each case starts from the initial mesh again. Otherwise 'D' would still show the model
        // of 'C' and look like a change.
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(pickup->letterMeshFilter, m_Initial, nullptr);
        Skarrow_LetterPickup_SetLetter(pickup, c.code, nullptr);
        EXPECT_EQ(pickup->letter, c.code) << "the letter is set whatever its model";
        EXPECT_EQ(Shown(pickup) != m_Initial, c.modelChanges) << int(c.code);
        EXPECT_TRUE(Skarrow_LetterPickup_get_HasLetter(pickup, nullptr));
    }
    // A letter 0 from the event leaves no letter and the model as it was.
    Skarrow_LetterEvent_t* zero = Skarrow_LetterEvent_Create(8, 3, nullptr);
    // A C string ends at its first zero, so a word holding the code 0 cannot be written as a
    // literal. A one-letter string is made and its character overwritten, which leaves the length
    // at 1: the event has a letter to give, and that letter is 0.
    QorvString* word = qorv::codegen::NewString("A");
    word->chars[0] = 0;
    Skarrow_LetterEvent_set_Word(zero, word, nullptr);
    Skarrow_LetterEvent_set_CanCollectLetters(zero, true, nullptr);
    Skarrow_TimedEventManager_set_CurrentEvent(Manager(), reinterpret_cast<QorvObject*>(zero), nullptr);
    Skarrow_LetterPickup_t* empty = NewPickup("Empty");
    Skarrow_TrackObject_Activate(TrackOf(empty), nullptr);
    EXPECT_FALSE(Skarrow_LetterPickup_get_HasLetter(empty, nullptr));
    EXPECT_EQ(Shown(empty), m_Initial);
}

// Covers three reasons for a pickup to stay out of the event: no current event, a current event of
// another kind, and a letter event that is closed for collecting.
TEST_F(LetterPickupTest, WithoutALetterEventNothingIsSubscribedOrCollected)
{
    const struct
    {
        const char* name;
        int32_t event; // 0 none, 2 another kind, 8 a letter event that cannot collect now
    } cases[] = {{"none", 0}, {"basic", 2}, {"closed", 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The letter event is created in every case, even where it is replaced as the current one
        // straight away, so that there is an event whose collected letters can be checked
        // afterwards.
        Skarrow_LetterEvent_t* letters = RunLetterEvent("AB", c.event == 8 ? false : true);
        if (c.event == 0)
            Skarrow_TimedEventManager_set_CurrentEvent(Manager(), nullptr, nullptr);
        else if (c.event == 2)
            Skarrow_TimedEventManager_set_CurrentEvent(
                Manager(), reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr)), nullptr);
        Skarrow_LetterPickup_t* pickup = NewPickup(c.name);
        // The letter is given by hand, as no event supplies one here. Without it, Collect would
        // have nothing to hand over and the check below would prove little.
        Skarrow_LetterPickup_SetLetter(pickup, u'A', nullptr);
        Skarrow_TrackObject_Activate(TrackOf(pickup), nullptr);
        EXPECT_FALSE(pickup->subscribed) << "nothing subscribed";
        EXPECT_EQ(pickup->letter, u'A') << "the pickup keeps its letter";
        Skarrow_LetterPickup_Collect(pickup, nullptr);
        // In the "closed" case the letter event is still the current one, so Collect can reach it;
        // this test leaves its collected letters unchecked there.
        if (c.event != 8)
        {
            EXPECT_EQ(Utf8(Skarrow_LetterEvent_get_Collected(letters, nullptr)), "") << "collected nothing";
        }
        // The letters-changed notification reaches no pickup of these cases.
        Skarrow_LetterEvent_t* other = RunLetterEvent("A");
        // One 'A' completes the one-letter word, the same state in which the last pickup of the
        // scripted run left the track. This pickup never subscribed, so it has to stay active.
        Skarrow_LetterEvent_Collect(other, u'A', nullptr);
        EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(pickup))->IsActive()) << "not removed";
        Skarrow_TimedEventManager_set_CurrentEvent(Manager(), nullptr, nullptr);
    }
}
// The letter event is read as its class: a kind-8 event of another class is no letter event, and
// the lookup logs the mismatch once per reading.
TEST_F(LetterPickupTest, AKindEightEventOfAnotherClassIsNoLetterEventAndIsLogged)
{
    // With no current event the lookup gives null, and with a real letter event it gives that same
    // object. Both readings come before the log capture, so they are not part of the count below.
    EXPECT_EQ(Skarrow_LetterPickup_ActiveLetterEvent(nullptr), nullptr);
    Skarrow_LetterEvent_t* letters = RunLetterEvent("AB");
    EXPECT_EQ(Skarrow_LetterPickup_ActiveLetterEvent(nullptr), letters);
    Skarrow_TimedEventManager_set_CurrentEvent(
        Manager(), reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(8, 1, nullptr)), nullptr);
    LogCapture log;
    // This query goes by the event's kind alone and so answers true, while the lookup on the next
    // line also needs the class and gives null. Code that wants to use the event must therefore
    // test the lookup's result, not this answer.
    EXPECT_TRUE(Skarrow_LetterPickup_IsLetterEventActive(nullptr));
    EXPECT_EQ(Skarrow_LetterPickup_ActiveLetterEvent(nullptr), nullptr);
    // The two calls above may log one message between them. The count is asserted because the next
    // lines read the first entry.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_NE(log.Messages()[0].message.find("Skarrow.LetterEvent"), std::string::npos)
        << log.Messages()[0].message;
    // Asked only after the messages were counted, so anything this call logs does not disturb the
    // count.
    EXPECT_FALSE(Skarrow_LetterPickup_CanCollectLetters(nullptr));
    Skarrow_TimedEventManager_set_CurrentEvent(Manager(), nullptr, nullptr);
}
} // namespace LetterPickupTesting
