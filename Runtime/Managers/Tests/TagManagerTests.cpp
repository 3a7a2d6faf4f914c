/*
 * Checks the tag manager's two-way mapping between names and numbers for tags and layers, its
 * sorting layers, and how all three are read and written. Most tests build serialized bytes by
 * hand, read them into a manager and query it, because reading is what resets the manager to its
 * built-in names and then adds the project's own. Others add names directly and compare the log,
 * or read the layout of version 1, where each layer was a separate field. Each test starts its own
 * engine and produces its managers inside it.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Objects/TypeManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The serialized fields of a tag manager, written by hand in the machine's byte order.
class TagManagerData
{
public:
    // Writes a count and then each string. Returning the object allows chaining, and the order of
    // the calls is the order of the fields in the data.
    TagManagerData& Strings(const std::vector<std::string>& texts)
    {
        Int32(int32_t(texts.size()));
        for (const std::string& text : texts)
            Text(text);
        return *this;
    }
    // Writes a count and then a name and id for each layer. The unsigned id goes out through Int32
    // with its bits unchanged.
    TagManagerData& SortingLayers(const std::vector<std::pair<std::string, uint32_t>>& layers)
    {
        Int32(int32_t(layers.size()));
        for (const auto& [name, id] : layers)
        {
            Text(name);
            Int32(int32_t(id));
        }
        return *this;
    }
    const dynamic_array<uint8_t>& Bytes() const { return m_Data; }

private:
    void Int32(int32_t value) { Raw(&value, 4); }
    void Text(const std::string& text)
    {
        Int32(int32_t(text.size()));
        Raw(text.data(), text.size());
        // Pads to a multiple of four so that the next field starts aligned. "Enemy" takes 4 bytes
        // of length and 5 of text, so three zeros bring it to 12; "Coin" takes 8 and needs none.
        // Testing the total size works because every earlier field also ended on such a boundary.
        while (m_Data.size() % 4 != 0)
            m_Data.push_back(0);
    }
    void Raw(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            m_Data.push_back(static_cast<const uint8_t*>(data)[i]);
    }
    dynamic_array<uint8_t> m_Data{kMemTest};
};

class TagManagers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Takes up whatever is logged while the engine starts and the first manager is made, and
        // ends with SetUp, so a test's own capture begins empty.
        LogCapture quiet;
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        manager = NewManager();
    }

    void TearDown() override { StopTestEngine(); }

    static TagManager* NewManager()
    {
        return static_cast<TagManager*>(
            Object::Produce(TagManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Reads data with the given tags, layers and sorting layers into the manager.
    void Read(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
              const std::vector<std::pair<std::string, uint32_t>>& sortingLayers)
    {
        // The data carries no field names, so the calls must follow the manager's field order:
        // tags, layers, sorting layers.
        TagManagerData data;
        data.Strings(tags).Strings(layers).SortingLayers(sortingLayers);
        ASSERT_TRUE(ObjectsTest::ReadObject(*manager, data.Bytes(), false));
    }

    // The first eight entries stay empty because they belong to the engine. A count of 12 names
    // only layers 8 to 11, from "Layer8" to "Layer11".
    static std::vector<std::string> UserLayers(size_t count)
    {
        std::vector<std::string> layers(count);
        for (size_t i = 8; i < count; ++i)
            layers[i] = "Layer" + std::to_string(i);
        return layers;
    }

    TagManager* manager = nullptr;
};
} // namespace

TEST_F(TagManagers, StartsWithTheBuiltInVocabulary)
{
    const std::pair<const char*, int32_t> tags[] = {{"Untagged", 0},      {"Respawn", 1},    {"Finish", 2},
                                                    {"EditorOnly", 3},    {"MainCamera", 5}, {"Player", 6},
                                                    {"GameController", 7}};
    for (const auto& [name, id] : tags)
    {
        EXPECT_EQ(manager->TagFromName(name), id) << name;
        EXPECT_EQ(manager->NameOfTag(uint32_t(id)), name);
    }
    // An unknown name gives -1 and an unused id gives an empty name. Id 4 is a gap between
    // EditorOnly and MainCamera.
    EXPECT_EQ(manager->TagFromName("player"), -1); // case-sensitive
    EXPECT_EQ(manager->TagFromName(nullptr), -1);
    EXPECT_TRUE(manager->NameOfTag(4).empty());
    const std::pair<const char*, int32_t> layers[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (const auto& [name, index] : layers)
    {
        EXPECT_EQ(manager->LayerFromName(name), index) << name;
        EXPECT_EQ(manager->NameOfLayer(uint32_t(index)), name);
    }
    // The unnamed engine layers are never registered.
    EXPECT_EQ(manager->LayerFromName(""), -1);
    EXPECT_TRUE(manager->NameOfLayer(3).empty());
    ASSERT_EQ(manager->GetSortingLayerCount(), 1u);
    EXPECT_EQ(manager->GetSortingLayer(0).name, "Default");
    EXPECT_EQ(manager->GetSortingLayer(0).uniqueID, 0u);
}

TEST_F(TagManagers, ReadingAddsProjectTagsFrom20000AndUserLayers)
{
    std::vector<std::string> layers = UserLayers(32);
    layers[3] = "Three"; // an engine layer: data never names it
    layers[8] = "";
    LogCapture log;
    // Project tags get ids by position from 20000 on, so the repeated "Enemy" still uses up 20002.
    Read({"Enemy", "Coin", "Enemy"}, layers, {{"Default", 0}});

    EXPECT_EQ(manager->TagFromName("Player"), 6);
    EXPECT_EQ(manager->TagFromName("Enemy"), 20000);
    EXPECT_EQ(manager->TagFromName("Coin"), 20001);
    EXPECT_EQ(manager->NameOfTag(20002), "Enemy"); // both ids exist; the name maps to the first
    ASSERT_EQ(log.Messages().size(), 1u);
    // Only the second "Enemy" is reported, and as an ordinary log entry that carries the manager's
    // instance id.
    EXPECT_EQ(log.Messages()[0].message, "Default GameObject Tag: Enemy already registered");
    EXPECT_EQ(log.Messages()[0].mode, kLogModeLog);
    EXPECT_EQ(log.Messages()[0].instanceID, manager->GetInstanceID());

    EXPECT_TRUE(manager->NameOfLayer(3).empty());
    EXPECT_EQ(manager->LayerFromName("Three"), -1);
    EXPECT_EQ(manager->LayerFromName(""), 8); // the first unnamed user layer registered
    EXPECT_EQ(manager->LayerFromName("Layer9"), 9);
    EXPECT_EQ(manager->NameOfLayer(31), "Layer31");

    // Every read starts from the built-ins again.
    Read({"Coin"}, UserLayers(12), {});
    // Coin was 20001 after the first read. It is now the first project tag and gets 20000, so
    // these ids depend on the list and are not fixed to a name.
    EXPECT_EQ(manager->TagFromName("Coin"), 20000);
    EXPECT_EQ(manager->TagFromName("Enemy"), -1);
    EXPECT_EQ(manager->LayerFromName("Layer11"), 11);
    EXPECT_TRUE(manager->NameOfLayer(12).empty()); // a shorter list leaves the rest unnamed
    EXPECT_EQ(manager->LayerFromName("Layer31"), -1);
}

TEST_F(TagManagers, ALayerListLongerThan32UsesTheFirst32)
{
    Read({}, UserLayers(40), {{"Default", 0}});
    EXPECT_EQ(manager->NameOfLayer(31), "Layer31");
    // Entries from 32 on are dropped, so their names are not found under any index.
    EXPECT_EQ(manager->LayerFromName("Layer32"), -1);
    EXPECT_EQ(manager->LayerFromName("Layer39"), -1);
}

TEST_F(TagManagers, SortingLayersCountFromDefault)
{
    Read({}, UserLayers(32), {{"Back", 7}, {"Default", 0}, {"Front", 9}});
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 1);
    // The value is the position minus the position of "Default": Back gives 0 - 1 = -1 and Front
    // gives 2 - 1 = 1. The unique id only finds the entry.
    EXPECT_EQ(manager->SortingLayerValueForID(7), -1);
    EXPECT_EQ(manager->SortingLayerValueForID(0), 0);
    EXPECT_EQ(manager->SortingLayerValueForID(9), 1);
    EXPECT_EQ(manager->SortingLayerValueForID(12), 0); // unknown: like "Default"

    // Without a "Default" entry one is put in front, and everything else counts positive.
    Read({}, UserLayers(32), {{"Back", 7}, {"Front", 9}});
    ASSERT_EQ(manager->GetSortingLayerCount(), 3u);
    EXPECT_EQ(manager->GetSortingLayer(0).name, "Default");
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    // With "Default" inserted at position 0, Back moves to 1 and Front to 2, so nothing can sort
    // below the default layer.
    EXPECT_EQ(manager->SortingLayerValueForID(7), 1);
    EXPECT_EQ(manager->SortingLayerValueForID(9), 2);
}

TEST_F(TagManagers, TheSerializedFormRoundTrips)
{
    std::vector<std::string> layers = UserLayers(32);
    layers[20] = "";
    // The nameless tag in the middle takes id 20001, which pushes Coin to 20002.
    Read({"Enemy", "", "Coin"}, layers, {{"Back", 7}, {"Default", 0}, {"Front", 9}});
    // A tag added by hand with an id away from those that were read; it must be absent from the
    // copies.
    manager->AddTag(30001, "NotSaved");
    TagManager* copy = NewManager();
    TagManager* swapped = NewManager();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*manager, *copy, *swapped));
    for (TagManager* read : {copy, swapped})
    {
        EXPECT_EQ(read->TagFromName("Coin"), 20002);
        EXPECT_EQ(read->TagFromName("NotSaved"), -1);
        // This transfer keeps the empty tag as a placeholder, so Coin holds its id. The file form
        // below does not.
        EXPECT_TRUE(read->NameOfTag(20001).empty());
        EXPECT_EQ(read->NameOfTag(20001), manager->NameOfTag(20001));
        for (uint32_t i = 0; i < TagManager::kLayerCount; ++i)
            EXPECT_EQ(read->NameOfLayer(i), manager->NameOfLayer(i)) << i;
        ASSERT_EQ(read->GetSortingLayerCount(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(read->GetSortingLayer(i) == manager->GetSortingLayer(i)) << i;
        EXPECT_EQ(read->SortingLayerValueForID(7), -1);
    }

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*manager, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    std::vector<std::string> fields;
    // Node 0 is the root, and depth 1 marks its direct fields. Deeper nodes describe what the
    // vectors contain and are passed over.
    for (size_t i = 1; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).m_Depth == 1)
            fields.push_back(std::string(tree.GetName(i)) + ":" + tree.GetTypeName(i));
    EXPECT_EQ(fields, (std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}));

    // File data leaves the nameless tag out, and the ids after it move up on the next read.
    const dynamic_array<uint8_t> fileData = ObjectsTest::WriteObject(*manager, kPersistentPointersInFileForm);
    TagManager* fromFile = NewManager();
    ASSERT_TRUE(ObjectsTest::ReadObject(*fromFile, fileData, false));
    // Without the empty entry the list is Enemy, Coin, so Coin lands on 20001 instead of 20002.
    EXPECT_EQ(fromFile->TagFromName("Coin"), 20001);
}

TEST_F(TagManagers, DuplicateLayerNamesAndOutOfRangeIndicesAreLogged)
{
    LogCapture log;
    // Name to index and index to name are separate maps, and in each the first entry stays.
    // "Water" keeps pointing to 4 although layer 9 now shows that name too.
    manager->AddLayerName(9, "Water");
    // The reverse case: layer 4 keeps the name "Water", yet "Lava" becomes a second name that
    // leads to 4.
    manager->AddLayerName(4, "Lava");
    EXPECT_EQ(manager->LayerFromName("Water"), 4);
    EXPECT_EQ(manager->LayerFromName("Lava"), 4);
    EXPECT_EQ(manager->NameOfLayer(4), "Water");
    EXPECT_EQ(manager->NameOfLayer(9), "Water");
    // Tags follow the same rule: "Hero" finds id 6, while id 6 still reads as "Player".
    manager->AddTag(6, "Hero");
    EXPECT_EQ(manager->NameOfTag(6), "Player");
    EXPECT_EQ(manager->TagFromName("Hero"), 6);

    // Asking for a layer outside 0 to 31 logs an error as well as adding one does, which is why
    // the message appears twice below.
    EXPECT_TRUE(manager->NameOfLayer(32).empty());
    manager->AddLayerName(40, "Nowhere");
    EXPECT_EQ(manager->LayerFromName("Nowhere"), -1);
    std::vector<std::string> texts;
    for (const CapturedLog& entry : log.Messages())
        texts.push_back(entry.message);
    // The messages are compared in call order, three repeats and then two bounds errors. The
    // failed name lookups in between add none.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Default GameObject BitMask: Water already registered",
                         "Default GameObject BitMask for name: Lava already registered",
                         "Default GameObject Tag for name: Hero already registered",
                         "Layer index out of bounds",
                         "Layer index out of bounds",
                     }));
    EXPECT_EQ(log.Messages()[3].type, kLogTypeError);
}

TEST_F(TagManagers, TheManagerTableFindsIt)
{
    // The pointer form gives null while the slot is empty, so it can be asked before a manager is
    // set; the reference form is used only after that.
    EXPECT_EQ(GetTagManagerPtr(), nullptr);
    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    EXPECT_EQ(&GetTagManager(), manager);
    EXPECT_EQ(GetTagManager().TagFromName("Finish"), 2);
    EXPECT_STREQ(manager->GetName(), "TagManager");
}

namespace
{
// The tag manager as version 1 stored it: tags, then one string field per layer.
struct StoredTagManagerV1
{
    std::vector<std::string> tags;
    std::string layerNames[32];
    // How many layer fields are written. A smaller number leaves the last ones out of the layout
    // altogether, instead of writing them empty.
    int32_t fieldCount = 32;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as the older layout; the present manager writes version 2, with the
        // layers in one list.
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags");
        for (int32_t i = 0; i < fieldCount; ++i)
        {
            char name[64];
            // The index is part of the field name, as in "Builtin Layer 7" and "User Layer 8", so
            // a reader can match each field to its layer by name.
            std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layerNames[i], name);
        }
    }
};
} // namespace

TEST_F(TagManagers, VersionOneLayerFieldsNameTheUserLayers)
{
    StoredTagManagerV1 stored;
    stored.tags = {"Enemy"};
    stored.layerNames[2] = "NotAnEngineName";
    stored.layerNames[8] = "Ground";
    stored.layerNames[20] = "Lava";
    stored.fieldCount = 21; // fields for layers 21-31 are absent
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "other byte order" : "machine byte order");
        LogCapture log;
        // A new manager for each byte order, so names read in the first pass cannot make the
        // second one succeed.
        TagManager* read = NewManager();
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *read, swap));
        EXPECT_EQ(read->TagFromName("Enemy"), 20000);
        EXPECT_EQ(read->LayerFromName("Ground"), 8);
        EXPECT_EQ(read->LayerFromName("Lava"), 20);
        // The field of an engine layer is ignored even when it holds a name, just as in the list
        // form.
        EXPECT_EQ(read->LayerFromName("NotAnEngineName"), -1);
        EXPECT_EQ(read->NameOfLayer(0), "Default");
        EXPECT_TRUE(read->NameOfLayer(31).empty());
        // The old layout has no sorting layers, and id 0 still gets the value of "Default".
        EXPECT_EQ(read->SortingLayerValueForID(0), 0);
    }
}

TEST_F(TagManagers, TheCurrentVersionReadsThroughTheConvertingReader)
{
    Read({"Enemy", "Coin"}, UserLayers(32), {{"Back", 7}, {"Default", 0}});
    TypeTree tree(kMemTest);
    // The tree describes the layout of the bytes written next. The converting reader finds fields
    // through it, so both have to come from the same manager.
    ObjectsTest::GenerateObjectTypeTree(*manager, tree);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*manager);
    TagManager* read = NewManager();
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(tree, 0, read->GetMemoryLabel());
    // The reader needs its source and byte range, here the whole buffer, before the transfer, and
    // End closes the read after it.
    reader.InitRead(memory, 0, bytes.size());
    read->VirtualRedirectTransfer(reader);
    reader.End();
    EXPECT_EQ(read->TagFromName("Coin"), 20001);
    EXPECT_EQ(read->LayerFromName("Layer17"), 17);
    // Back stands at position 0 and "Default" at 1, so the value is again -1, the same as after a
    // plain read.
    EXPECT_EQ(read->SortingLayerValueForID(7), -1);
}
