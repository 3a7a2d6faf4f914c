// The candidate sets' enumeration of their non-null entries and the named-object form over engine
// objects (WeightedTables.decl: CandidateSet<T>, NamedCandidateSet<T>, NamedWeightedObject): names
// copied from the objects, the total weight, the engine's comparison in ContainsObject, RemoveDead,
// destroyed objects kept out of the bag, and Pick that does not look at destruction.
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/NamedWeightedObject.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GameObject.h"

namespace CandidateSetFormsTesting
{
using IntSet = Skarrow_CandidateSet_1_Int32_t;
using IntEntries = Skarrow_CandidateSet_1_EntryEnumerator_Int32_t;
using ObjectSet = Skarrow_NamedCandidateSet_1_VexelEngine_GameObject_t;
using ObjectEntries = Skarrow_NamedCandidateSet_1_EntryEnumerator_VexelEngine_GameObject_t;
using NamedEntry = Skarrow_NamedWeightedObject_t;

// Checks candidate sets in two groups: integer and text sets on the game services, and sets of
// game objects on the engine fixture. For the second group, Make creates a native object with its
// managed wrapper, Entry puts the wrapper into a weighted record, and SetOf collects records into
// a set. Destroy ends the native object while the wrapper and its record remain, and the later
// tests compare how lookup, clean-up, bag and Pick treat such a leftover. Records must be made
// before Destroy, because making one reads the object's name.
class CandidateSetEnumerationTest : public GameServicesTest
{
};

// Forward only over the non-null entries, the entry list read afresh: an entry added during the
// walk is visited; restarting is the unsupported-operation error.
TEST_F(CandidateSetEnumerationTest, WalksTheNonNullEntriesForwardOnly)
{
    IntSet* set = SkarrowTests_ContainerHandlers_NewIntSet(nullptr);
    auto* first = SkarrowTests_ContainerHandlers_NewIntItem(1, 2, nullptr);
    auto* second = SkarrowTests_ContainerHandlers_NewIntItem(2, 1, nullptr);
    auto* third = SkarrowTests_ContainerHandlers_NewIntItem(3, 1, nullptr);
    // The casts give the nulls the entries' pointer type, since a braced list in a loop needs one
    // common element type.
    for (auto* entry : {first, static_cast<Skarrow_WeightedItem_1_Int32_t*>(nullptr), second,
                        static_cast<Skarrow_WeightedItem_1_Int32_t*>(nullptr)})
        Skarrow_CandidateSet_1_Add_Int32(set, entry, nullptr);
    // The cast gives the enumerator the concrete type that the EntryEnumerator calls below take.
    auto* walk = reinterpret_cast<IntEntries*>(Skarrow_CandidateSet_1_GetEnumerator_Int32(set, nullptr));
    std::vector<Skarrow_WeightedItem_1_Int32_t*> seen;
    while (Skarrow_CandidateSet_1_EntryEnumerator_MoveNext_Int32(walk, nullptr))
    {
        seen.push_back(Skarrow_CandidateSet_1_EntryEnumerator_get_Current_Int32(walk, nullptr));
        // The untyped Current must hand out the very same entry, only seen as a plain object.
        EXPECT_EQ(Skarrow_CandidateSet_1_EntryEnumerator_System_Collections_IEnumerator_get_Current_Int32(
                      walk, nullptr),
                  reinterpret_cast<QorvObject*>(seen.back()));
        // The set now holds first, null, second, null, third. The walk passes over the second null
        // and still reaches third, which an enumerator working on a copy would miss.
        if (seen.size() == 2)
            Skarrow_CandidateSet_1_Add_Int32(set, third, nullptr);
    }
    EXPECT_EQ(seen, (std::vector<Skarrow_WeightedItem_1_Int32_t*>{first, second, third}));
    // A finished walk stays finished when asked again.
    EXPECT_FALSE(Skarrow_CandidateSet_1_EntryEnumerator_MoveNext_Int32(walk, nullptr));
    EXPECT_EQ(RaisedBy([&] { Skarrow_CandidateSet_1_EntryEnumerator_Reset_Int32(walk, nullptr); })
                  .rfind("System.NotSupportedException", 0),
              0u);

    auto* nulls = SkarrowTests_ContainerHandlers_NewTextSet(nullptr);
    Skarrow_CandidateSet_1_Add_String(nulls, nullptr, nullptr);
    // Takes the untyped enumeration route this time; a set whose only entry is null ends at the
    // first step.
    auto* none = reinterpret_cast<Skarrow_CandidateSet_1_EntryEnumerator_String_t*>(
        Skarrow_CandidateSet_1_System_Collections_IEnumerable_GetEnumerator_String(nulls, nullptr));
    EXPECT_FALSE(Skarrow_CandidateSet_1_EntryEnumerator_MoveNext_String(none, nullptr));
}

class NamedCandidateSetTest : public SkarrowEngineTest
{
protected:
    // A fixed seed makes the draws repeatable, so the share measured from them does not vary
    // between runs. The constructor is a separate call after New.
    static Skarrow_RandomGenerator_t* Seeded(uint32_t seed)
    {
        auto* generator = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, seed, nullptr);
        return generator;
    }
    // A new game object and its managed wrapper.
    VexelEngine_GameObject_t* Make(const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // Remembers the native object, which Destroy needs later. Finding it by the returned
        // pointer relies on both calls giving the same wrapper for one object.
        m_Made[reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(made))] = made;
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(made));
    }
    // A wrapper that Make did not create, null included, makes at throw. The map entry stays
    // afterwards, so its native pointer must not be used again.
    void Destroy(VexelEngine_GameObject_t* managed) { DestroyObjectImmediate(m_Made.at(managed)); }
    // The factory takes the engine's base object type, hence the cast. A null target is allowed
    // and gives a record without a name.
    static NamedEntry* Entry(VexelEngine_GameObject_t* target, int32_t weight)
    {
        return SkarrowTests_ContainerHandlers_NewNamedEntry(reinterpret_cast<VexelEngine_Object_t*>(target),
                                                            weight, nullptr);
    }
    // Null entries are handed to Add like the others, so they take a place in the set.
    static ObjectSet* SetOf(const std::vector<NamedEntry*>& entries)
    {
        ObjectSet* set = SkarrowTests_ContainerHandlers_NewObjectSet(nullptr);
        for (NamedEntry* entry : entries)
            Skarrow_NamedCandidateSet_1_Add_VexelEngine_GameObject(set, entry, nullptr);
        return set;
    }
    // Reads by index, which shows null entries too, whereas the enumerator passes over them.
    static std::vector<NamedEntry*> Entries(ObjectSet* set)
    {
        std::vector<NamedEntry*> entries;
        for (int32_t i = 0; i < Skarrow_NamedCandidateSet_1_get_Count_VexelEngine_GameObject(set, nullptr);
             ++i)
            entries.push_back(Skarrow_NamedCandidateSet_1_get_Item_VexelEngine_GameObject(set, i, nullptr));
        return entries;
    }
    // Narrows each UTF-16 unit to one char, which is right only for ASCII text such as the names
    // used here.
    static std::string Text(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out.push_back(char(c));
        return out;
    }

    // From each wrapper to the native object behind it; filled by Make and never pruned.
    std::map<VexelEngine_GameObject_t*, GameObject*> m_Made;
};

TEST_F(NamedCandidateSetTest, EntriesCopyTheNameAndSumTheirWeights)
{
    VexelEngine_GameObject_t* a = Make("VariantA");
    VexelEngine_GameObject_t* b = Make("VariantB");
    // The weight of -1 is stored as 1, and that stored value is what the total uses.
    NamedEntry* plain = Entry(a, -1);
    EXPECT_EQ(Text(plain->name), "VariantA");
    EXPECT_EQ(plain->weight, 1);
    EXPECT_EQ(Entry(nullptr, 2)->name, nullptr);
    ObjectSet* set = SetOf({plain, nullptr, Entry(b, 3)});
    // 1 for the first record plus 3 for the last; the null entry between them adds nothing.
    EXPECT_EQ(Skarrow_NamedCandidateSet_1_get_TotalWeight_VexelEngine_GameObject(set, nullptr), 4);
    EXPECT_EQ(Text(Skarrow_NamedCandidateSet_1_Describe_VexelEngine_GameObject(set, nullptr)),
              "NamedCandidateSet(empty=false, weight=4)");
    // The name stays the one copied when the record was made.
    m_Made.at(a)->SetName("Renamed");
    EXPECT_EQ(Text(plain->name), "VariantA");

    // The first call takes the record out, the second finds none. The total falls from 4 to 3.
    EXPECT_TRUE(Skarrow_NamedCandidateSet_1_Remove_VexelEngine_GameObject(set, plain, nullptr));
    EXPECT_FALSE(Skarrow_NamedCandidateSet_1_Remove_VexelEngine_GameObject(set, plain, nullptr));
    EXPECT_EQ(Skarrow_NamedCandidateSet_1_get_TotalWeight_VexelEngine_GameObject(set, nullptr), 3);
    // The enumeration walks the non-null entries only.
    auto* walk = reinterpret_cast<ObjectEntries*>(
        Skarrow_NamedCandidateSet_1_GetEnumerator_VexelEngine_GameObject(set, nullptr));
    int32_t walked = 0;
    // Counts only the steps with a non-null entry. The set still holds the null entry and the
    // record of b, so the result is 1.
    while (Skarrow_NamedCandidateSet_1_EntryEnumerator_MoveNext_VexelEngine_GameObject(walk, nullptr))
        walked += Skarrow_NamedCandidateSet_1_EntryEnumerator_get_Current_VexelEngine_GameObject(
                      walk, nullptr) != nullptr;
    EXPECT_EQ(walked, 1);
}

// ContainsObject is the engine's comparison: a destroyed object's entry equals null.
TEST_F(NamedCandidateSetTest, ContainsObjectUsesTheEnginesComparison)
{
    VexelEngine_GameObject_t* a = Make("A");
    VexelEngine_GameObject_t* b = Make("B");
    VexelEngine_GameObject_t* other = Make("Other");
    ObjectSet* set = SetOf({Entry(a, 1), nullptr, Entry(b, 1)});
    auto contains = [&](VexelEngine_GameObject_t* target)
    {
        return Skarrow_NamedCandidateSet_1_ContainsObject_VexelEngine_GameObject(
            set, reinterpret_cast<VexelEngine_Object_t*>(target), nullptr);
    };
    EXPECT_TRUE(contains(a));
    EXPECT_TRUE(contains(b));
    EXPECT_FALSE(contains(other));
    // The set does hold a null entry, yet null is not found: a missing record is not a record with
    // a null object.
    EXPECT_FALSE(contains(nullptr));
    Destroy(b);
    // The wrapper of b still exists, but the engine's comparison now treats it as null, so the
    // same question gets the opposite answer.
    EXPECT_TRUE(contains(nullptr));
    EXPECT_FALSE(contains(other));
}

// From the last to the first: dead and null-object entries go, null entries and the order of the
// survivors stay.
TEST_F(NamedCandidateSetTest, RemoveDeadKeepsTheOrderOfTheSurvivors)
{
    VexelEngine_GameObject_t* a = Make("A");
    VexelEngine_GameObject_t* b = Make("B");
    VexelEngine_GameObject_t* c = Make("C");
    VexelEngine_GameObject_t* d = Make("D");
    NamedEntry* ea = Entry(a, 1);
    NamedEntry* ec = Entry(c, 1);
    // A record that exists but has no object. It is removed, unlike the null entry in the set,
    // which is kept.
    NamedEntry* empty = Entry(nullptr, 1);
    ObjectSet* set = SetOf({ea, Entry(b, 1), nullptr, ec, empty, Entry(d, 1)});
    // One dead entry lies in the middle and one at the end. Going backwards, taking an entry out
    // does not shift those still to be looked at.
    Destroy(b);
    Destroy(d);
    Skarrow_NamedCandidateSet_1_RemoveDead_VexelEngine_GameObject(set, nullptr);
    // Of the six entries, those of b and d are dead and empty has no object, which leaves ea, the
    // null and ec.
    EXPECT_EQ(Entries(set), (std::vector<NamedEntry*>{ea, nullptr, ec}));
    // A second pass finds nothing to remove and changes nothing.
    Skarrow_NamedCandidateSet_1_RemoveDead_VexelEngine_GameObject(set, nullptr);
    EXPECT_EQ(Entries(set), (std::vector<NamedEntry*>{ea, nullptr, ec}));
}

// The bag holds each live object as often as its weight; a destroyed object never enters it (its
// entry stops filling), while Pick does not look at destruction.
TEST_F(NamedCandidateSetTest, DestroyedObjectsStayOutOfTheBagButNotOutOfPick)
{
    VexelEngine_GameObject_t* a = Make("A");
    VexelEngine_GameObject_t* b = Make("B");
    VexelEngine_GameObject_t* c = Make("C");
    VexelEngine_GameObject_t* gone = Make("Gone");
    // The places in the bag should be 3 for a, 1 for b and none for c, whose weight is 0. The 2 of
    // gone must not count once it is destroyed.
    ObjectSet* set = SetOf({Entry(a, 3), Entry(b, 1), Entry(c, 0), Entry(gone, 2)});
    // Made before Destroy as well, as a set whose only object will be a destroyed one.
    ObjectSet* dead = SetOf({Entry(gone, 1)});
    Destroy(gone);
    // The name is read from the object when the record is made: a destroyed object has none.
    EXPECT_EQ(RaisedBy([&] { Entry(gone, 1); }).rfind("System.NullReferenceException", 0), 0u);
    Skarrow_RandomGenerator_t* random = Seeded(2026);
    std::map<VexelEngine_GameObject_t*, int> counts;
    // A null result would also be counted under its own key, so the size check below would notice
    // it.
    for (int i = 0; i < 4000; ++i)
        counts[Skarrow_NamedCandidateSet_1_Next_VexelEngine_GameObject(set, random, nullptr)] += 1;
    EXPECT_EQ(counts.size(), 2u);
    // a holds 3 of 4 places, so its share is 0.75; the tolerance of 0.02 allows about 80 draws out
    // of 4000 either way.
    EXPECT_NEAR(counts[a] / 4000.0, 0.75, 0.02);
    // 3 + 1 = 4: neither the weight 0 nor the destroyed object left a place in the bag.
    EXPECT_EQ(Skarrow_ShuffleBag_1_get_Count_VexelEngine_GameObject(set->bag, nullptr), 4);

    // The only object is destroyed, so the bag gets nothing and Next answers null. Pick on the
    // same set still returns the wrapper, so its caller may receive a destroyed object.
    EXPECT_EQ(Skarrow_NamedCandidateSet_1_Next_VexelEngine_GameObject(dead, random, nullptr), nullptr);
    EXPECT_EQ(Skarrow_NamedCandidateSet_1_Pick_VexelEngine_GameObject(dead, random, nullptr), gone);
    // Emptiness depends on the records, not on living objects: a lone null entry counts as empty,
    // a record of a destroyed object does not.
    EXPECT_TRUE(Skarrow_NamedCandidateSet_1_get_IsEmpty_VexelEngine_GameObject(SetOf({nullptr}), nullptr));
    EXPECT_FALSE(Skarrow_NamedCandidateSet_1_get_IsEmpty_VexelEngine_GameObject(dead, nullptr));
}
} // namespace CandidateSetFormsTesting
