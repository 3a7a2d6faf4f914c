// Object liveness over a started runtime: which objects a walk from a root or from the static
// fields reports, in batches of 64, under a filter class, with the world stopped and the marks
// gone again afterwards.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Liveness.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/ExtendedProgram.h"

namespace qorv::vm::test
{

namespace
{

// What the callbacks saw. The callbacks run with the world stopped, so they only fill storage
// reserved beforehand.
struct Reports
{
    std::vector<QorvObject*> objects;
    std::vector<int32_t> batches;
    bool overflow = false;

    Reports()
    {
        objects.reserve(8192);
        batches.reserve(256);
    }
    std::set<QorvObject*> Set() const { return {objects.begin(), objects.end()}; }
};

void Collect(QorvObject** objects, int32_t count, void* userData)
{
    auto* reports = static_cast<Reports*>(userData);
    if (reports->objects.size() + size_t(count) > reports->objects.capacity() ||
        reports->batches.size() == reports->batches.capacity())
    {
        reports->overflow = true;
        return;
    }
    reports->objects.insert(reports->objects.end(), objects, objects + count);
    reports->batches.push_back(count);
}

// 's' for each world-stopped callback, 'r' for each world-started one; and whether an object to
// watch carried a mark when the world had just been restarted.
char g_WorldEvents[64];
int g_WorldEventCount = 0;
QorvObject* g_Watched = nullptr;
int g_MarkedAtRestart = 0;
void WorldStopped()
{
    if (g_WorldEventCount < 64)
        g_WorldEvents[g_WorldEventCount++] = 's';
}
void WorldStarted()
{
    if (g_WorldEventCount < 64)
        g_WorldEvents[g_WorldEventCount++] = 'r';
    if (g_Watched != nullptr && (reinterpret_cast<uintptr_t>(g_Watched->klass) & 1) != 0)
        ++g_MarkedAtRestart;
}
std::string WorldEvents()
{
    return std::string(g_WorldEvents, g_WorldEventCount);
}

class LivenessTest : public ExtendedProgramTest
{
protected:
    void SetUp() override
    {
        ExtendedProgramTest::SetUp();
        // Every calculation stops the world with the collector's signals.
        SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
        g_WorldEventCount = 0;
        ASSERT_TRUE(StartExtended(
            [this](RuntimeProgram& p)
            {
                meta::MetadataBuilder& b = p.builder;
                const meta::TypeId objectT = b.TypeOf(p.object);
                const uint16_t staticField = kFieldAttributePublic | kFieldAttributeStatic;
                auto add = [&](meta::AssemblyId assembly, const char* ns, const char* name,
                               meta::TypeKind kind, meta::TypeId parent)
                {
                    meta::TypeDesc d;
                    d.name = name;
                    d.namespaceName = ns;
                    d.kind = kind;
                    d.parent = parent;
                    return b.AddType(assembly, d);
                };
                m_NodeDef = add(p.game, "Game", "LiveNode", meta::TypeKind::kClass, objectT);
                m_PairDef = add(p.game, "Game", "LivePair", meta::TypeKind::kStruct, b.TypeOf(p.valueType));
                m_ChildDef = add(p.game, "Game", "LiveChild", meta::TypeKind::kClass, b.TypeOf(m_NodeDef));
                m_LeafDef = add(p.game, "Game", "LiveLeaf", meta::TypeKind::kClass, objectT);
                m_RootsDef = add(p.game, "Game", "LiveRoots", meta::TypeKind::kClass, objectT);
                m_CoreDef = add(p.corlib, "System", "LivenessCoreHolder", meta::TypeKind::kClass, objectT);
                const meta::TypeId nodeT = b.TypeOf(m_NodeDef);
                const meta::TypeId intT = b.Primitive(kQorvTypeI4);
                b.AddField(m_PairDef, {"count", intT});
                b.AddField(m_PairDef, {"node", nodeT});
                b.AddField(m_NodeDef, {"next", nodeT});
                b.AddField(m_NodeDef, {"other", nodeT});
                b.AddField(m_NodeDef, {"payload", objectT});
                b.AddField(m_NodeDef, {"pair", b.TypeOf(m_PairDef)});
                b.AddField(m_LeafDef, {"value", intT});
                b.AddField(m_RootsDef, {"count", intT, staticField});
                b.AddField(m_RootsDef, {"node", nodeT, staticField});
                b.AddField(m_RootsDef, {"pair", b.TypeOf(m_PairDef), staticField});
                b.AddField(m_CoreDef, {"kept", nodeT, staticField});
            }));
        m_Node = ClassOf(m_NodeDef);
        m_Pair = ClassOf(m_PairDef);
        m_Child = ClassOf(m_ChildDef);
        m_Leaf = ClassOf(m_LeafDef);
        m_Roots = ClassOf(m_RootsDef);
        m_Core = ClassOf(m_CoreDef);
        for (QorvClass* klass : {m_Node, m_Pair, m_Child, m_Leaf, m_Roots, m_Core})
            ASSERT_TRUE(Class::Init(klass));
    }

    // The address of a field of an object (or, with a null object, of a static field).
    uint8_t* FieldAddress(QorvClass* klass, QorvObject* object, const char* name)
    {
        QorvField* field = Class::GetFieldFromName(klass, name);
        EXPECT_NE(field, nullptr) << name;
        uint8_t* base = object != nullptr ? reinterpret_cast<uint8_t*>(object)
                                          : static_cast<uint8_t*>(klass->staticFields);
        return base + field->offset;
    }
    void Set(QorvObject* object, const char* name, QorvObject* value)
    {
        memcpy(FieldAddress(object->klass, object, name), &value, sizeof(value));
    }
    void SetStatic(QorvClass* klass, const char* name, QorvObject* value)
    {
        memcpy(FieldAddress(klass, nullptr, name), &value, sizeof(value));
    }
    // The "node" field of the struct stored at `pair`.
    void SetPairNode(uint8_t* pair, QorvObject* value)
    {
        memcpy(pair + Class::GetFieldFromName(m_Pair, "node")->offset - kObjectHeaderSize, &value,
               sizeof(value));
    }
    QorvObject* Node() { return Object::New(m_Node); }

    // One calculation: Begin, the walks, End.
    template <class Walks> Reports Calculate(QorvClass* filter, Walks walks, int32_t requestedCount = 0)
    {
        Reports reports;
        LivenessState* state =
            LivenessState::Begin(filter, requestedCount, &Collect, &reports, &WorldStarted, &WorldStopped);
        walks(state);
        LivenessState::End(state);
        EXPECT_FALSE(reports.overflow);
        return reports;
    }

    meta::TypeDefId m_NodeDef, m_PairDef, m_ChildDef, m_LeafDef, m_RootsDef, m_CoreDef;
    QorvClass *m_Node = nullptr, *m_Pair = nullptr, *m_Child = nullptr, *m_Leaf = nullptr, *m_Roots = nullptr,
              *m_Core = nullptr;
};

TEST_F(LivenessTest, NullRootReportsNothing)
{
    const Reports reports =
        Calculate(m_Node, [](LivenessState* state) { LivenessState::FromRoot(nullptr, state); });
    EXPECT_TRUE(reports.batches.empty());
    EXPECT_EQ(WorldEvents(), "sr") << "stopped once, started once";
}

TEST_F(LivenessTest, EachReachableObjectIsReportedOncePerCalculation)
{
    // root -> a, b; a -> c; b -> c; c -> root.
    QorvObject* root = Node();
    QorvObject* a = Node();
    QorvObject* b = Node();
    QorvObject* c = Node();
    Set(root, "next", a);
    Set(root, "other", b);
    Set(a, "next", c);
    Set(b, "next", c);
    Set(c, "other", root);
    QorvObject* unreached = Node();
    Set(unreached, "next", root);

    // A static field of a class outside the core library reaches c again and d through a
    // struct; the core library's static reaches e, which is not a root.
    QorvObject* d = Node();
    QorvObject* e = Node();
    SetStatic(m_Roots, "node", c);
    SetPairNode(FieldAddress(m_Roots, nullptr, "pair"), d);
    SetStatic(m_Core, "kept", e);

    const Reports fromRoot =
        Calculate(m_Node, [&](LivenessState* state) { LivenessState::FromRoot(root, state); });
    EXPECT_EQ(fromRoot.Set(), (std::set<QorvObject*>{root, a, b, c}));
    EXPECT_EQ(fromRoot.objects.size(), 4u) << "c is reached twice and reported once";

    const Reports both = Calculate(m_Node,
                                   [&](LivenessState* state)
                                   {
                                       LivenessState::FromRoot(root, state);
                                       LivenessState::FromStatics(state);
                                       LivenessState::FromRoot(a, state);
                                   });
    ASSERT_EQ(both.objects.size(), 5u);
    EXPECT_EQ(std::set<QorvObject*>(both.objects.begin(), both.objects.begin() + 4),
              (std::set<QorvObject*>{root, a, b, c}));
    EXPECT_EQ(both.objects[4], d) << "the statics add only d: c was reported already, e is a core static";
    EXPECT_EQ(both.batches, (std::vector<int32_t>{4, 1}));

    const Reports statics =
        Calculate(m_Node, [&](LivenessState* state) { LivenessState::FromStatics(state); });
    EXPECT_EQ(statics.Set(), (std::set<QorvObject*>{c, root, a, b, d}));
    EXPECT_EQ(statics.Set().count(e), 0u) << "core-library statics are not roots";
    SetStatic(m_Roots, "node", nullptr);
    SetPairNode(FieldAddress(m_Roots, nullptr, "pair"), nullptr);
    SetStatic(m_Core, "kept", nullptr);
}

TEST_F(LivenessTest, MatchesComeInBatchesOf64)
{
    const struct
    {
        int32_t matches;
        std::vector<int32_t> batches;
    } cases[] = {
        {1, {1}}, {63, {63}}, {64, {64}}, {65, {64, 1}}, {129, {64, 64, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.matches);
        // The array itself is no match; its elements are.
        QorvArray* nodes = Array::NewFromElementClass(m_Node, c.matches);
        for (int32_t i = 0; i < c.matches; ++i)
            Array::Element<QorvObject*>(nodes, i) = Node();
        const Reports reports =
            Calculate(m_Node, [&](LivenessState* state) { LivenessState::FromRoot(&nodes->object, state); });
        EXPECT_EQ(reports.batches, c.batches);
        EXPECT_EQ(reports.Set().size(), size_t(c.matches));
    }
}

TEST_F(LivenessTest, FilterSelectsTheClassAndItsDerivedClasses)
{
    QorvObject* node = Node();
    QorvObject* child = Object::New(m_Child);
    QorvObject* leaf = Object::New(m_Leaf);
    QorvObject* text = &String::New("text")->object;
    Set(node, "next", child);
    Set(node, "payload", leaf);
    Set(child, "payload", text);
    const struct
    {
        const char* name;
        QorvClass* filter;
        std::set<QorvObject*> reported;
    } cases[] = {
        {"LiveNode: itself and LiveChild", m_Node, {node, child}},
        {"LiveChild", m_Child, {child}},
        {"LiveLeaf: reached through objects that do not match", m_Leaf, {leaf}},
        {"no filter: everything", nullptr, {node, child, leaf, text}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Reports reports =
            Calculate(c.filter, [&](LivenessState* state) { LivenessState::FromRoot(node, state); });
        EXPECT_EQ(reports.Set(), c.reported);
        EXPECT_EQ(reports.objects.size(), c.reported.size());
    }
}

TEST_F(LivenessTest, ReferencesInStructsArraysAndObjectsWithoutADescriptor)
{
    ASSERT_NE(m_Node->gcDescriptor, 0u) << "nodes take the bitmap path";
    QorvClass* wider = ClassOf(m_Program->wider);
    ASSERT_EQ(wider->gcDescriptor, 0u) << "Wider takes the field path";

    // node.pair.node -> inPair; pairs[70].node -> inArray (past the first drain of the pending
    // stack); wider.last -> inWider.
    QorvObject* node = Node();
    QorvObject* inPair = Node();
    SetPairNode(FieldAddress(m_Node, node, "pair"), inPair);
    QorvArray* pairs = Array::NewFromElementClass(m_Pair, 80);
    QorvObject* inArray = Node();
    SetPairNode(static_cast<uint8_t*>(Array::GetElementAddress(pairs, pairs->object.klass->elementSize, 70)),
                inArray);
    Set(node, "payload", &pairs->object);
    QorvObject* wide = Object::New(wider);
    QorvObject* inWider = Node();
    Set(wide, "last", inWider);
    Set(inPair, "payload", wide);

    const Reports reports =
        Calculate(m_Node, [&](LivenessState* state) { LivenessState::FromRoot(node, state); });
    EXPECT_EQ(reports.Set(), (std::set<QorvObject*>{node, inPair, inArray, inWider}));
}

TEST_F(LivenessTest, GrowingTheVisitedListRestartsTheWorldWithoutMarks)
{
    // A chain longer than the 4,000 entries the visited list starts with.
    constexpr int kLength = 5000;
    QorvObject* head = Node();
    QorvObject* tail = head;
    for (int i = 1; i < kLength; ++i)
    {
        QorvObject* next = Node();
        Set(tail, "next", next);
        tail = next;
    }
    QorvClass* seenDuringGrowth = nullptr;
    g_Watched = head; // the first object visited: marked long before the list grows
    g_MarkedAtRestart = 0;
    const Reports reports = Calculate(m_Node,
                                      [&](LivenessState* state)
                                      {
                                          LivenessState::FromRoot(head, state);
                                          seenDuringGrowth = head->klass;
                                      });
    EXPECT_EQ(reports.Set().size(), size_t(kLength));
    EXPECT_EQ(reports.batches.size(), size_t(kLength / 64 + 1));
    EXPECT_EQ(reports.batches.back(), kLength % 64);
    EXPECT_EQ(WorldEvents(), "srsr") << "Begin, the growth's restart and stop, End";
    g_Watched = nullptr;
    EXPECT_EQ(g_MarkedAtRestart, 0) << "other threads never meet a marked class word";
    EXPECT_NE(reinterpret_cast<uintptr_t>(seenDuringGrowth) & 1, 0u) << "marked while the calculation runs";
    for (QorvObject* object : reports.objects)
        ASSERT_EQ(object->klass, m_Node) << "no mark is left after End";
}

TEST_F(LivenessTest, FlatEntriesRunACalculation)
{
    QorvObject* node = Node();
    QorvObject* next = Node();
    Set(node, "next", next);
    Reports reports;
    void* state =
        qorv_liveness_calculation_begin(m_Node, 0, &Collect, &reports, &WorldStarted, &WorldStopped);
    qorv_liveness_calculation_from_root(node, state);
    qorv_liveness_calculation_from_statics(state);
    qorv_liveness_calculation_end(state);
    EXPECT_EQ(reports.Set(), (std::set<QorvObject*>{node, next}));
    EXPECT_EQ(reports.batches, (std::vector<int32_t>{2}));
    EXPECT_EQ(WorldEvents(), "sr");
}

} // namespace

} // namespace qorv::vm::test
