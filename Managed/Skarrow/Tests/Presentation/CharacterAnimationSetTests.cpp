// The character's clip set in the running engine, over a character model with its name lists and
// layer component, a character and a board animation and code-built legacy clips: the override
// per owned outfit, the name lists each category fills, the clips added once to the character and
// every time to the board, the layer entries of the first Apply, and the refusals
// (Managed/Skarrow/Presentation/CharacterAnimationSet.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/AnimationLayerEntry.h"
#include "Skarrow/AnimationLayers.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterAnimationSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/ClipPair.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitAnimationSet.h"
#include "Skarrow/TwoTextRecord.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Type.h"

namespace CharacterAnimationSetTesting
{
using Set = Skarrow_CharacterAnimationSet_t;
using Outfit = Skarrow_OutfitAnimationSet_t;
using Pair = Skarrow_ClipPair_t;
using Pairs = System_Collections_Generic_List_1_Skarrow_ClipPair_t;
using PairOps = qorv::corlib::ListOps<Pairs, Pair*>;
using Outfits = System_Collections_Generic_List_1_Skarrow_OutfitAnimationSet_t;
using OutfitOps = qorv::corlib::ListOps<Outfits, Outfit*>;
using ManagedClip = VexelEngine_AnimationClip_t;
using Clips = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipOps = qorv::corlib::ListOps<Clips, ManagedClip*>;
using Ids = System_Collections_Generic_List_1_Int32_t;
using IdOps = qorv::corlib::ListOps<Ids, int32_t>;
using Entries = System_Collections_Generic_List_1_Skarrow_AnimationLayerEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_AnimationLayerEntry_t*>;

// A null string comes back as "(null)", so a comparison can tell a text that was not set from one
// that is empty. The text record test at the end depends on that difference.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length) : std::string("(null)");
}

// Holds the scene the tests share: a character model with its layer component on a child object,
// two animations and one set. Apply is handed the set and the animations but not the model, so the
// tests read its effect afterwards from the model's name lists, the layer entries and the
// animation states.
class CharacterAnimationSetTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the objects made below exist only while
        // the base fixture is ready.
        SkarrowUIScreenTest::SetUp();
        GameObject* modelObject = Make("CharacterModel");
        m_Model = AddScript<Skarrow_CharacterModel_t>(modelObject, GameClass("CharacterModel"));
        // The layer component sits on a child of the model object. The last test destroys this
        // child, and Apply then reports that the model has no animation layers.
        GameObject* layersObject = Make("Layers", modelObject);
        m_Layers = AddScript<Skarrow_AnimationLayers_t>(layersObject, GameClass("AnimationLayers"));
        // The array holds the addresses of the four fields so that the loop can assign them. Each
        // bone gets a transform of its own, which lets the layer test recognise a bone by
        // comparing pointers.
        VexelEngine_Transform_t** bones[] = {&m_Layers->bone1, &m_Layers->bone2, &m_Layers->bone3, &m_Layers->bone4};
        const char* boneNames[] = {"Bone1", "Bone2", "Bone3", "Bone4"};
        for (int i = 0; i < 4; ++i)
            *bones[i] = Managed<VexelEngine_Transform_t>(Make(boneNames[i], layersObject)->GetTransform());
        m_Body = NewAnimation("Body");
        m_Board = NewAnimation("Board");
        m_Set = NewSet();
    }
    void TearDown() override
    {
        // The static belongs to the class and outlives the fixture. Clearing it here keeps a
        // reference to this test's model from carrying over into the next test.
        Skarrow_CharacterModel_Statics(GameClass("CharacterModel"))->instance = nullptr;
        SkarrowUIScreenTest::TearDown();
    }
    static Animation* NewAnimation(const char* name)
    {
        // The cast is unchecked and holds only because the class ID asked for is that of
        // Animation; the two must be changed together.
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*Make(name), ClassID::Animation));
        animation->m_PlayAutomatically = false;
        return animation;
    }
    // The set is a scriptable object, so it is created through the engine's CreateInstance, which
    // takes a System.Type object. That is why the class is turned into a type and then into its
    // reflection object. Pairs and outfits are allocated directly with New instead.
    static Set* NewSet()
    {
        auto* set = reinterpret_cast<Set*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("CharacterAnimationSet")))),
            nullptr));
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one, so a failure is recorded here and the null pointer still goes back to the caller.
        EXPECT_NE(set, nullptr);
        return set;
    }
    // Builds a one-second clip that moves x from 0 to 1, sampled 30 times a second. The name
    // matters most: the tests look up animation states and compare name lists by it, so clips that
    // must be told apart need different names.
    static ManagedClip* NewClip(const char* name)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        clip->SetSampleRate(30.0f);
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        // The curve was pushed straight into the clip's member, so the notification has to come
        // after it.
        clip->NotifyUsers();
        return Managed<ManagedClip>(clip);
    }
    // Without a second argument the pair has no board clip, which Apply accepts. A missing
    // character clip is the case it refuses, as the test with the broken pair shows.
    static Pair* NewPair(ManagedClip* character, ManagedClip* board = nullptr)
    {
        auto* pair = qorv::codegen::New<Pair>(GameClass("ClipPair"));
        pair->characterClip = character;
        pair->boardClip = board;
        return pair;
    }
    // Only the id and the flag are set. A test that wants the record to supply clips adds a
    // category list with Fill.
    static Outfit* NewOutfit(int32_t id, bool required)
    {
        auto* outfit = qorv::codegen::New<Outfit>(GameClass("OutfitAnimationSet"));
        outfit->outfitId = id;
        outfit->requiresOutfit = required;
        return outfit;
    }
    // The category list of the set, the override or the defaults with one pair of a new clip.
    template <class Holder> Pair* Fill(Holder* holder, int32_t category, const std::string& name)
    {
        // A new list replaces whatever the category held, so filling the same category twice
        // leaves just the second clip. The layer test uses this to swap "Run" for "RunAgain".
        Pairs* list = NewPairs();
        Pair* pair = NewPair(NewClip(name.c_str()));
        PairOps::Add(list, pair);
        *CategoryField(holder, category) = list;
        return pair;
    }
    // Returns the address of the field so that callers can replace the list itself. Categories
    // count from 1: category 10 is fields[9]. The index is not checked, so the category must lie
    // between 1 and 10. The set and the outfit record both work as Holder because their ten fields
    // have the same names.
    template <class Holder> static Pairs** CategoryField(Holder* holder, int32_t category)
    {
        Pairs** fields[] = {&holder->category1, &holder->category2, &holder->category3, &holder->category4,
                            &holder->category5, &holder->category6, &holder->category7, &holder->category8,
                            &holder->category9, &holder->category10};
        return fields[category - 1];
    }
    // The list class is read from the declaration of the field that will hold it, so the generic
    // instance matches the field without its name being spelled out.
    static Pairs* NewPairs() { return PairOps::New(FieldClass("CharacterAnimationSet", "category1")); }
    static QorvClass* FieldClass(const char* klass, const char* field)
    {
        return qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(GameClass(klass), field)));
    }
    // Builds the list of owned outfit ids. An empty vector gives an empty list, not null, so
    // "nothing owned" is passed to Apply as a real list.
    static Ids* Owned(const std::vector<int32_t>& ids)
    {
        Ids* list = IdOps::New(
            qorv::codegen::ClassFromName("System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib"));
        for (int32_t id : ids)
            IdOps::Add(list, id);
        return list;
    }
    // The list of clips already added, which Apply both reads and extends. Passing the same list
    // to two calls or a new one to each decides whether the character gets its clips again.
    static Clips* NewUsedList() { return ClipOps::New(FieldClass("AnimationClipPlayer", "loopClips")); }
    std::vector<std::string> NameList(int32_t number) const
    {
        std::vector<std::string> names;
        // A null array and an array of length 0 both come out as an empty vector, so callers of
        // this helper cannot tell them apart.
        QorvArray* list = Skarrow_CharacterAnimationNames_GetList(m_Model->names, number, nullptr);
        for (int32_t i = 0; list != nullptr && i < qorv::codegen::ArrayLength(list); ++i)
            names.push_back(Utf8(qorv::codegen::ArrayElement<QorvString*>(list, i)));
        return names;
    }
    // Runs the fixture's set with both animations. Tests that need another set or no board
    // animation call the managed method directly.
    void Apply(Outfit* defaults, Clips* used, Ids* owned)
    {
        Skarrow_CharacterAnimationSet_Apply(m_Set, Managed<VexelEngine_Animation_t>(m_Body),
                                            Managed<VexelEngine_Animation_t>(m_Board), defaults, used, owned, nullptr);
    }
    Skarrow_CharacterModel_t* m_Model = nullptr;
    // Points to a destroyed component for part of the last test, until a new layer component is
    // assigned to it.
    Skarrow_AnimationLayers_t* m_Layers = nullptr;
    Animation* m_Body = nullptr;
    Animation* m_Board = nullptr;
    Set* m_Set = nullptr;
};

// With several records, one qualifies if its id is 0, or if it is both required and owned, and the
// last such record wins. For records 5 and 0 with 5 owned both qualify, so index 1 is chosen. A
// single record follows another rule in these cases: ownership alone decides, so outfit 0 is
// refused when not owned and outfit 5 is taken without the required flag.
TEST_F(CharacterAnimationSetTest, TheOverrideIsTheLastQualifyingRecordWithOutfitZeroAlwaysQualifying)
{
    struct Record
    {
        int32_t id;
        bool required;
    };
    struct Case
    {
        const char* what;
        std::vector<Record> records;
        std::vector<int32_t> owned;
        // Otherwise an index into records, which is also the index into the objects made from
        // them.
        int32_t chosen; // -1: a new empty override
    };
    const Case cases[] = {
        {"outfit 0 with none owned", {{5, true}, {0, false}}, {}, 1},
        {"outfit 0 after an owned one wins", {{5, true}, {0, false}}, {5}, 1},
        {"an owned one after outfit 0 wins", {{0, false}, {5, true}}, {5}, 1},
        {"outfit 0 before one not owned", {{0, false}, {5, true}}, {}, 0},
        {"the owned one of two", {{5, true}, {7, true}}, {7}, 1},
        {"none qualifies", {{5, true}, {7, true}}, {}, -1},
        {"owned but not required", {{5, false}, {7, true}}, {5}, -1},
        {"one record owned", {{5, false}}, {5}, 0},
        {"one record not owned", {{5, true}}, {}, -1},
        {"one record of outfit 0 not owned", {{0, false}}, {}, -1},
        {"one record of outfit 0 owned", {{0, false}}, {0}, 0},
        {"no records", {}, {3}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one set, so records left from the case before would take part in the
        // choice.
        OutfitOps::Clear(m_Set->outfits);
        // Keeps the created records in table order, so the chosen one can be checked by identity
        // and not just by equal field values.
        std::vector<Outfit*> made;
        for (const Record& r : c.records)
        {
            made.push_back(NewOutfit(r.id, r.required));
            OutfitOps::Add(m_Set->outfits, made.back());
        }
        Outfit* chosen = Skarrow_CharacterAnimationSet_ChooseOverride(m_Set, Owned(c.owned), nullptr);
        ASSERT_NE(chosen, nullptr);
        if (c.chosen >= 0)
            EXPECT_EQ(chosen, made[size_t(c.chosen)]);
        else
        {
            for (Outfit* record : made)
                EXPECT_NE(chosen, record);
            // An override with no list in any of the ten categories supplies nothing, which leaves
            // each category to the set or the defaults.
            for (int32_t category = 1; category <= 10; ++category)
                EXPECT_EQ(Skarrow_OutfitAnimationSet_GetCategory(chosen, category, nullptr), nullptr) << category;
        }
    }
    // Through Apply: the outfit-0 record after the owned outfit's gives the stand names.
    Fill(m_Set, 1, "SetStand");
    // The set and both records supply category 1 under different names, so the name that arrives
    // shows which source was used. Outfit 5 is owned and qualifies too; it loses because the
    // outfit 0 record comes after it.
    Outfit* owned = NewOutfit(5, true);
    Fill(owned, 1, "OutfitStand");
    Outfit* fallback = NewOutfit(0, false);
    Fill(fallback, 1, "DefaultOverrideStand");
    OutfitOps::Clear(m_Set->outfits);
    OutfitOps::Add(m_Set->outfits, owned);
    OutfitOps::Add(m_Set->outfits, fallback);
    Apply(nullptr, NewUsedList(), Owned({5}));
    EXPECT_EQ(NameList(1), std::vector<std::string>{"DefaultOverrideStand"});
}

TEST_F(CharacterAnimationSetTest, EachCategoryFillsItsNameListsAndCategoryNineNone)
{
    for (int32_t category = 1; category <= 10; ++category)
        Fill(m_Set, category, "cat" + std::to_string(category));
    // The snapshot must be taken before Apply overwrites the lists. at(0) throws on an empty list,
    // so each of the 44 lists has to start with at least one name.
    const std::vector<std::string> defaults44 = [&]
    {
        std::vector<std::string> names;
        for (int32_t list = 1; list <= 44; ++list)
            names.push_back(NameList(list).at(0));
        return names;
    }();
    Apply(nullptr, NewUsedList(), Owned({}));
    // Maps a list number to the name expected in it. One category can feed several lists: category
    // 2 goes to lists 2, 3 and 4, and category 3 to lists 5 and 6. Numbers absent here, such as 7,
    // must keep their default, and "cat9" does not appear at all.
    const std::map<int32_t, std::string> written = {{1, "cat1"},  {2, "cat2"},  {3, "cat2"},  {4, "cat2"},
                                                    {5, "cat3"},  {6, "cat3"},  {8, "cat4"},  {11, "cat5"},
                                                    {12, "cat6"}, {13, "cat7"}, {17, "cat8"}, {18, "cat10"}};
    for (int32_t list = 1; list <= 44; ++list)
    {
        auto it = written.find(list);
        if (it != written.end())
            EXPECT_EQ(NameList(list), std::vector<std::string>{it->second}) << "list " << list;
        else
            EXPECT_EQ(NameList(list), std::vector<std::string>{defaults44[size_t(list - 1)]}) << "list " << list;
    }
    // Category 9 is included on purpose: it writes no name list, yet its clip must still reach the
    // character.
    for (int32_t category = 1; category <= 10; ++category)
    {
        const std::string name = "cat" + std::to_string(category);
        EXPECT_NE(m_Body->GetState(name), nullptr) << name << " is on the character's animation";
    }
}

// The source is chosen for each category separately, and an empty list counts as no list. Category
// 6 shows this: the override's list exists but has no pairs, so list 12 receives "set6".
TEST_F(CharacterAnimationSetTest, EachCategoryTakesTheOverrideThenTheSetThenTheDefaults)
{
    Outfit* chosen = NewOutfit(0, false);
    // This is the set's only record, so it is chosen just because the Apply below passes 0 as an
    // owned id. With an empty owned list the override would be a new empty one and list 1 would
    // read "set1".
    OutfitOps::Add(m_Set->outfits, chosen);
    Outfit* defaults = NewOutfit(0, false);
    // 1: the override's; 6: an empty override list takes the set's; 7: an empty set list takes the
    // defaults'; 8: the set's before the defaults'; 10: nothing anywhere.
    Fill(chosen, 1, "override1");
    Fill(m_Set, 1, "set1");
    *CategoryField(chosen, 6) = NewPairs();
    Fill(m_Set, 6, "set6");
    Fill(defaults, 7, "defaults7");
    Fill(m_Set, 8, "set8");
    Fill(defaults, 8, "defaults8");
    Apply(defaults, NewUsedList(), Owned({0}));
    EXPECT_EQ(NameList(1), std::vector<std::string>{"override1"});
    EXPECT_EQ(NameList(12), std::vector<std::string>{"set6"});
    EXPECT_EQ(NameList(13), std::vector<std::string>{"defaults7"});
    EXPECT_EQ(NameList(17), std::vector<std::string>{"set8"});
    // List 18 starts out with a default name, as the snapshot in the previous test requires, so an
    // empty result means that the name was replaced and not left alone.
    EXPECT_TRUE(NameList(18).empty()) << "an empty category writes an empty list";
}

TEST_F(CharacterAnimationSetTest, ASharedClipGoesToTheCharacterOnceAndToTheBoardEachTime)
{
    ManagedClip* shared = NewClip("Shared");
    ManagedClip* sharedBoard = NewClip("SharedBoard");
    // Each category gets its own list and its own pair; only the two clips are shared. The single
    // entry in the used list therefore shows that clips are compared, not pairs. Category 9 adds a
    // third use without writing any names.
    for (int32_t category : {1, 6, 9})
    {
        Pairs* list = NewPairs();
        PairOps::Add(list, NewPair(shared, sharedBoard));
        *CategoryField(m_Set, category) = list;
    }
    m_Set->baseClip = NewClip("Base");
    Clips* used = NewUsedList();
    Apply(nullptr, used, Owned({}));
    // Stops the test on a wrong count, since the next line reads entry 0.
    ASSERT_EQ(ClipOps::Count(used), 1) << "one entry for the three pairs";
    EXPECT_EQ(ClipOps::Get(used, 0), shared);
    EXPECT_EQ(NameList(1), std::vector<std::string>{"Shared"});
    EXPECT_EQ(NameList(12), std::vector<std::string>{"Shared"});
    ASSERT_NE(m_Body->GetState("Shared"), nullptr);
    ASSERT_NE(m_Board->GetState("SharedBoard"), nullptr);
    EXPECT_NE(m_Board->GetState("Base"), nullptr) << "the base clip goes to the board";
    EXPECT_EQ(m_Body->GetState("Base"), nullptr);
    EXPECT_EQ(Utf8(m_Model->names->defaultSecondaryName), "Base");
    // A clip added again gets a new state: marks on the states show which animation took it again.
    m_Body->GetState("Shared")->SetSpeed(7.0f);
    // Both states now run at 7, while a newly made state runs at 1. After the next Apply the
    // character still shows 7, so its state was kept, and the board shows 1, so its state was
    // replaced.
    m_Board->GetState("SharedBoard")->SetSpeed(7.0f);
    Apply(nullptr, used, Owned({}));
    EXPECT_FLOAT_EQ(m_Body->GetState("Shared")->GetSpeed(), 7.0f) << "the used list holds it: not added again";
    EXPECT_FLOAT_EQ(m_Board->GetState("SharedBoard")->GetSpeed(), 1.0f) << "the board takes it every time";
    EXPECT_EQ(ClipOps::Count(used), 1);
    m_Body->GetState("Shared")->SetSpeed(7.0f);
    // The clip is still on the character's animation, but the new list does not name it. The used
    // list, not the animation, decides whether a clip is added.
    Apply(nullptr, NewUsedList(), Owned({}));
    EXPECT_FLOAT_EQ(m_Body->GetState("Shared")->GetSpeed(), 1.0f) << "a new used list adds it again";
    // AddClipOnce itself: nothing for a missing clip or animation.
    Skarrow_CharacterAnimationSet_AddClipOnce(Managed<VexelEngine_Animation_t>(m_Body), nullptr, used, nullptr);
    // The count stays at 1 after this call, so a clip that could not be added to an animation is
    // not recorded as used either.
    Skarrow_CharacterAnimationSet_AddClipOnce(nullptr, NewClip("Nowhere"), used, nullptr);
    EXPECT_EQ(ClipOps::Count(used), 1);
}

// Entries are built once per set, while names are written on every Apply. The flag layersApplied
// on the set separates the two, and the reset counter on the layer component shows that the second
// call does not clear the entries.
TEST_F(CharacterAnimationSetTest, LayerEntriesAreAddedOnTheFirstApplyOnly)
{
    // Categories 3 and 4 are given two pairs each, because a difference in length between them is
    // logged.
    Pairs* three = NewPairs();
    PairOps::Add(three, NewPair(NewClip("LandA")));
    PairOps::Add(three, NewPair(NewClip("LandB")));
    m_Set->category3 = three;
    Pairs* four = NewPairs();
    PairOps::Add(four, NewPair(NewClip("FollowA")));
    PairOps::Add(four, NewPair(NewClip("FollowB")));
    m_Set->category4 = four;
    Fill(m_Set, 2, "Run");
    Fill(m_Set, 5, "Roll");
    // A stale entry the reset removes.
    auto* stale = qorv::codegen::New<Skarrow_AnimationLayerEntry_t>(GameClass("AnimationLayerEntry"));
    // The entry has no bone and would be listed as "Stale/3/0". Its absence from the expected list
    // shows that the reset runs before the new entries are added.
    Skarrow_AnimationLayerEntry_ctor(stale, qorv::codegen::NewString("Stale"), 3, nullptr, nullptr);
    Skarrow_AnimationLayers_AddEntry(m_Layers, stale, nullptr);
    EXPECT_FALSE(m_Set->layersApplied);
    Apply(nullptr, NewUsedList(), Owned({}));
    EXPECT_TRUE(m_Set->layersApplied);
    EXPECT_EQ(m_Layers->resets, 1);
    // Reads the live list at every call, so the same lambda serves for the check after the first
    // Apply and after the second.
    const auto entries = [&]
    {
        std::vector<std::string> listed;
        for (int32_t i = 0; i < EntryOps::Count(m_Layers->entries); ++i)
        {
            Skarrow_AnimationLayerEntry_t* entry = EntryOps::Get(m_Layers->entries, i);
            VexelEngine_Transform_t* bones[] = {m_Layers->bone1, m_Layers->bone2, m_Layers->bone3, m_Layers->bone4};
            // Zero means that the entry's bone is none of the four; otherwise the number is the
            // bone's position counted from 1.
            int bone = 0;
            for (int b = 0; b < 4; ++b)
                bone = entry->bone == bones[b] ? b + 1 : bone;
            listed.push_back(Utf8(entry->clipName) + "/" + std::to_string(entry->kind) + "/" + std::to_string(bone));
        }
        return listed;
    };
    // Each text is clip name, kind and bone number. A category 3 clip gives two entries, kind 1 on
    // bone 1 and kind 2 on bone 2. The category 2 clip gives one, and the category 5 clip gives
    // two, on bones 3 and 4. Category 4 adds none. The order is part of the check: category 3
    // first, then 2, then 5.
    const std::vector<std::string> expected = {"LandA/1/1", "LandA/2/2", "LandB/1/1", "LandB/2/2",
                                               "Run/0/1",   "Roll/0/3",  "Roll/4/4"};
    EXPECT_EQ(entries(), expected);
    // After this the names and the entries differ: list 2 reads "RunAgain" while the layer entry
    // still carries "Run" from the first call.
    Fill(m_Set, 2, "RunAgain");
    Apply(nullptr, NewUsedList(), Owned({}));
    EXPECT_EQ(m_Layers->resets, 1);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(NameList(2), std::vector<std::string>{"RunAgain"}) << "the names are written every time";
}

// Categories are handled in ascending order and each writes its names before the next begins. An
// exception in category 4 therefore leaves the work of categories 1 to 3 in place and undoes
// nothing.
TEST_F(CharacterAnimationSetTest, APairWithoutACharacterClipRaisesAfterTheEarlierCategories)
{
    Fill(m_Set, 1, "s1");
    Fill(m_Set, 2, "s2");
    Fill(m_Set, 3, "s3");
    Pairs* broken = NewPairs();
    // The board clip is present so that the test can also show that it is not added before the
    // missing character clip is noticed.
    PairOps::Add(broken, NewPair(nullptr, NewClip("BoardOnly")));
    m_Set->category4 = broken;
    Fill(m_Set, 5, "s5");
    // Lists 8 and 11 belong to categories 4 and 5. Their contents are saved before the call
    // because they must come out unchanged.
    const std::vector<std::string> list8 = NameList(8);
    const std::vector<std::string> list11 = NameList(11);
    EXPECT_EQ(RaisedBy([&] { Apply(nullptr, NewUsedList(), Owned({})); }),
              "System.Exception: CharacterAnimationSet: a clip pair without a character clip");
    for (int32_t list : {1, 2, 3, 4, 5, 6})
        EXPECT_EQ(NameList(list).size(), 1u) << list;
    // List 6 is the last one category 3 writes, so its content shows that this category was
    // completed.
    EXPECT_EQ(NameList(6), std::vector<std::string>{"s3"});
    EXPECT_EQ(NameList(8), list8) << "the failing category writes nothing";
    EXPECT_EQ(NameList(11), list11) << "the later ones are not reached";
    EXPECT_EQ(m_Board->GetState("BoardOnly"), nullptr) << "no board clip without its character clip";
    // The flag stays off because the exception comes before the layer step, so the set does not
    // count its layers as done.
    EXPECT_FALSE(m_Set->layersApplied);
}

TEST_F(CharacterAnimationSetTest, ALengthMismatchIsLoggedAndAMissingModelOrLayerComponentRefused)
{
    // Two clips in category 3 against one in category 4. The mismatch is only reported: both names
    // are still written and the layers are still applied.
    Pairs* three = NewPairs();
    PairOps::Add(three, NewPair(NewClip("LandA")));
    PairOps::Add(three, NewPair(NewClip("LandB")));
    m_Set->category3 = three;
    Fill(m_Set, 4, "FollowA");
    // Cleared before each call whose message is checked, so that a match can come only from that
    // call.
    m_Log.Clear();
    Apply(nullptr, NewUsedList(), Owned({}));
    EXPECT_TRUE(m_Log.Contains("CharacterAnimationSet: categories 3 and 4 differ in length"));
    EXPECT_EQ(NameList(5), (std::vector<std::string>{"LandA", "LandB"})) << "and goes on";
    EXPECT_TRUE(m_Set->layersApplied);

    // Without the layer component: logged, names written, layers left for a later Apply.
    Set* second = NewSet();
    // A second set is needed because m_Set already has layersApplied on, and Apply would not try
    // the layers again for it.
    Fill(second, 1, "SecondStand");
    Fill(second, 2, "SecondRun");
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(m_Layers)));
    m_Log.Clear();
    Skarrow_CharacterAnimationSet_Apply(second, Managed<VexelEngine_Animation_t>(m_Body), nullptr, nullptr,
                                        NewUsedList(), Owned({}), nullptr);
    EXPECT_TRUE(m_Log.Contains("CharacterAnimationSet: the character model has no animation layers"));
    EXPECT_EQ(NameList(1), std::vector<std::string>{"SecondStand"});
    EXPECT_FALSE(second->layersApplied);
    GameObject* modelObject = GameObjectOf(reinterpret_cast<QorvObject*>(m_Model));
    // Made as a child of the same model object, where the next Apply finds it. The flag was left
    // off by the failed attempt, so this call adds the entries.
    GameObject* layersObject = Make("NewLayers", modelObject);
    m_Layers = AddScript<Skarrow_AnimationLayers_t>(layersObject, GameClass("AnimationLayers"));
    Skarrow_CharacterAnimationSet_Apply(second, Managed<VexelEngine_Animation_t>(m_Body), nullptr, nullptr,
                                        NewUsedList(), Owned({}), nullptr);
    EXPECT_TRUE(second->layersApplied);
    // Category 1 gives no layer entry and category 2 gives one, so the two filled categories
    // result in a count of 1.
    EXPECT_EQ(EntryOps::Count(m_Layers->entries), 1) << "the run clip's entry";

    // Without a character model: logged, nothing written.
    DestroyObjectImmediate(modelObject);
    m_Log.Clear();
    Set* third = NewSet();
    Fill(third, 1, "ThirdStand");
    Skarrow_CharacterAnimationSet_Apply(third, Managed<VexelEngine_Animation_t>(m_Body), nullptr, nullptr,
                                        NewUsedList(), Owned({}), nullptr);
    EXPECT_TRUE(m_Log.Contains("CharacterAnimationSet: no character model to apply to"));
    // The clip is missing from the animation as well, so the check for a model comes before any
    // clip is added.
    EXPECT_EQ(m_Body->GetState("ThirdStand"), nullptr);
}

TEST_F(CharacterAnimationSetTest, TheTwoTextRecordStartsWithTwoEmptyTexts)
{
    auto* record = qorv::codegen::New<Skarrow_TwoTextRecord_t>(GameClass("TwoTextRecord"));
    // The constructor is a separate call after New, and the test checks the two texts as they
    // stand once it has run.
    Skarrow_TwoTextRecord_ctor(record, nullptr);
    EXPECT_EQ(Utf8(record->first), "");
    EXPECT_EQ(Utf8(record->second), "");
}
} // namespace CharacterAnimationSetTesting
