// The main route of the track file (PlayerDataBuilder.h, kTrackRoutePieces): the section pieces over
// the file's chunks, the route section that builds them and the route manager prefab the game's
// session makes its route manager from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace TrackRoutePrefabsFile
{
using DataBuilderObjects::AddGameObject;
using DataBuilderObjects::AddResolvedGameScript;
using DataBuilderObjects::AddScriptComponent;
using DataBuilderObjects::Construct;
using DataBuilderObjects::Fail;
using DataBuilderObjects::FileObjects;
using DataBuilderObjects::ListAdd;
using DataBuilderObjects::ObjectField;
using DataBuilderObjects::SetIntField;
using DataBuilderObjects::SetObjectField;

// Script assets lie after the chunks' (1 to 3), before every object that uses them.
constexpr int64_t kPieceScriptPathID = 4;
constexpr int64_t kSectionScriptPathID = 5;
constexpr int64_t kManagerScriptPathID = 6;
constexpr int64_t kFirstPiecePathID = 50000;
constexpr int64_t kSectionPathID = 50060;
constexpr float kBlockUnits = 90.0f;
constexpr int32_t kMainRouteLayer = 2;

QorvClass* GameClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, name);
    if (klass == nullptr)
        Fail(std::string("the track's route needs the game's class ") + name);
    return klass;
}

// The index of the chunk prefab of that many blocks in kTrackChunkPrefabs; -1 when there is none.
int32_t ChunkIndex(int32_t blocks)
{
    for (size_t i = 0; i < std::size(kTrackChunkPrefabs); ++i)
        if (kTrackChunkPrefabs[i].blocks == blocks)
            return int32_t(i);
    return -1;
}

// A root game object at `pathID` with a component of the script (the next path ids); its managed
// instance, or null.
QorvObject* AddScriptedRoot(const char* name, CilScript& script, FileObjects& objects, int64_t pathID)
{
    GameObject* root = AddGameObject(name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    return root != nullptr ? AddScriptComponent(*root, script, objects, pathID) : nullptr;
}

// A section piece over the chunks of the blocks (0: none): the first is the start stage, the last the
// end stage; a piece of one chunk has only its start stage. It may follow itself.
QorvObject* AddPiece(const char* name, std::initializer_list<int32_t> blocks, CilScript& script,
                     QorvClass* entryClass, const std::vector<QorvObject*>& chunks, FileObjects& objects,
                     int64_t pathID)
{
    QorvObject* piece = AddScriptedRoot(name, script, objects, pathID);
    if (piece == nullptr || !SetIntField(ObjectField(piece, "usageRule"), "cooldownUses", 0))
        return nullptr;
    std::vector<int32_t> used;
    for (int32_t count : blocks)
        if (count > 0)
            used.push_back(count);
    int32_t length = 0;
    for (size_t i = 0; i < used.size(); ++i)
    {
        const int32_t index = ChunkIndex(used[i]);
        QorvObject* entry = Construct(entryClass);
        if (index < 0 || entry == nullptr || !SetObjectField(entry, "prefab", chunks[size_t(index)]))
        {
            Fail(std::string("the track piece ") + name + " names a chunk the file does not have");
            return nullptr;
        }
        const char* stage = i == 0 ? "startChunks" : (i + 1 == used.size() ? "endChunks" : "middleChunks");
        if (!ListAdd(ObjectField(piece, stage), entry))
            return nullptr;
        length += int32_t(float(used[i]) * kBlockUnits);
    }
    return SetIntField(piece, "length", length) ? piece : nullptr;
}
} // namespace TrackRoutePrefabsFile

namespace DataBuilderObjects
{
bool AddTrackRoutePrefabs(const std::vector<QorvObject*>& chunks, FileObjects& objects)
{
    using namespace TrackRoutePrefabsFile;
    QorvClass* pieceClass = GameClass("SectionChunkSet");
    QorvClass* sectionClass = GameClass("BuilderRouteSection");
    QorvClass* managerClass = GameClass("RouteManager");
    QorvClass* builderClass = GameClass("SectionRouteBuilder");
    QorvClass* chunkEntryClass = GameClass("ChunkEntry");
    QorvClass* keyedClass = GameClass("KeyedSectionEntry");
    QorvClass* sectionEntryClass = GameClass("SectionEntry");
    if (pieceClass == nullptr || sectionClass == nullptr || managerClass == nullptr || builderClass == nullptr ||
        chunkEntryClass == nullptr || keyedClass == nullptr || sectionEntryClass == nullptr ||
        chunks.size() != std::size(kTrackChunkPrefabs))
        return false;
    CilScript* pieceScript = AddResolvedGameScript(pieceClass, objects, kPieceScriptPathID);
    CilScript* sectionScript = AddResolvedGameScript(sectionClass, objects, kSectionScriptPathID);
    CilScript* managerScript = AddResolvedGameScript(managerClass, objects, kManagerScriptPathID);
    if (pieceScript == nullptr || sectionScript == nullptr || managerScript == nullptr)
        return false;

    int64_t pathID = kFirstPiecePathID;
    QorvObject* start =
        AddPiece("StartPiece", {kTrackChunkPrefabs[0].blocks}, *pieceScript, chunkEntryClass, chunks, objects, pathID);
    pathID += 3;
    std::vector<QorvObject*> middle;
    for (const auto& blocks : kTrackRoutePieces)
    {
        const std::string name = "MiddlePiece" + std::to_string(middle.size() + 1);
        QorvObject* piece =
            AddPiece(name.c_str(), {blocks[0], blocks[1]}, *pieceScript, chunkEntryClass, chunks, objects, pathID);
        if (piece == nullptr)
            return false;
        middle.push_back(piece);
        pathID += 3;
    }
    if (start == nullptr)
        return false;

    QorvObject* section = AddScriptedRoot("MainSection", *sectionScript, objects, kSectionPathID);
    QorvObject* builder = Construct(builderClass);
    QorvObject* first = Construct(keyedClass);
    if (section == nullptr || builder == nullptr || first == nullptr || !SetIntField(builder, "layer", kMainRouteLayer) ||
        !SetIntField(first, "key", 0) || !SetObjectField(first, "section", start) ||
        !ListAdd(ObjectField(builder, "startSections"), first))
        return false;
    for (QorvObject* piece : middle)
    {
        QorvObject* entry = Construct(sectionEntryClass);
        if (entry == nullptr || !SetObjectField(entry, "prefab", piece) ||
            !ListAdd(ObjectField(builder, "middleSections"), entry))
            return false;
    }
    if (!SetObjectField(section, "configuredBuilder", builder))
        return false;

    // The manager's first section is due 30 s into a run; later ones every 60 s and 10 s more each.
    // An automated run lays the same main route (its override section).
    QorvObject* manager = AddScriptedRoot("RouteManager", *managerScript, objects, kRouteManagerPathID);
    return manager != nullptr && SetObjectField(manager, "defaultSectionPrefab", section) &&
           SetObjectField(manager, "overrideSectionPrefab", section) &&
           SetIntField(manager, "initialDueTime", 30) && SetIntField(manager, "baseInterval", 60) &&
           SetIntField(manager, "intervalIncrement", 10);
}
} // namespace DataBuilderObjects
