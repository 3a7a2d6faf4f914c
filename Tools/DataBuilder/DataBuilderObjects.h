#pragma once
// What the data builder's files are made of, shared by its writers (internal to the library): the
// objects of one file by path id, made, written, read back and checked, then destroyed; game
// objects and script components recorded in a file's objects; the game's script fields set by name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/Object.h"

class CilScript;
class GameObject;
class Material;
struct ColorRGBAf;

namespace DataBuilderObjects
{
// The objects of one file by path id.
using FileObjects = std::map<int64_t, Object*>;

// Logs "Player data: <text>" as an error.
void Fail(const std::string& text);

// A new object of the class, reset; null when the build does not register the class.
template <class T> T* Make()
{
    Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    return static_cast<T*>(object);
}

// The whole file's bytes; false when it cannot be read or is empty.
bool ReadBytes(const std::string& path, dynamic_array<uint8_t>& bytes);

// Deletes what the file's objects are: game objects with their components, then components without
// a game object (script assets), then the rest.
void DestroyObjects(const FileObjects& objects);

// Writes the objects as the file `name` of `folder`, reads every object back and writes them again;
// the bytes must match the file's. False (logged) otherwise.
bool WriteAndVerify(const std::string& folder, const char* name, const FileObjects& objects);

// Makes the file's objects with `make` (bool(FileObjects&)), writes and checks them, and destroys
// them again. False (logged) when they cannot be made or written.
template <class MakeObjects> bool WriteObjects(const std::string& folder, const char* name, MakeObjects&& make)
{
    FileObjects objects;
    const bool made = make(objects);
    const bool ok = made && WriteAndVerify(folder, name, objects);
    if (!made)
        Fail(std::string(name) + ": its objects cannot be made");
    DestroyObjects(objects);
    return ok;
}

// A game object with a Transform under `parent` (null: a root) at the local position, recorded
// (the game object, then its transform) from `nextPathID` on.
GameObject* AddGameObject(const char* name, GameObject* parent, const Vector3f& position, FileObjects& objects,
                          int64_t& nextPathID);

// A script asset of the game's assembly naming the class, stored in the file unresolved (the loading
// game finds the class and makes the component's fields), and a component of it on the object;
// both recorded from `pathID` on.
bool AddGameScript(GameObject& gameObject, const char* className, FileObjects& objects, int64_t& pathID);

// A script asset of the game's class, resolved, at its path id.
CilScript* AddResolvedGameScript(QorvClass* klass, FileObjects& objects, int64_t pathID);

// A component of the script on the object, recorded at its path id; its managed instance.
QorvObject* AddScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects, int64_t pathID);

// AddScriptComponent for a scene's objects: the component is attached without waking, so its
// script's constructor runs but no Awake or OnEnable does in the builder (a scene's scripts find
// the running game they expect only in the player).
QorvObject* AddUnwokenScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects,
                                      int64_t pathID);

// Where the running engine has the player's forward-lit shader (kLitCubeShaderName), a material of it
// named `name` tinted `colour` over a white 2 x 2 texture (the shader tints its main texture; without
// one it draws black), recorded at `materialPathID` and the texture at `texturePathID`; null when the
// engine has no such shader (or the objects cannot be made).
Material* MakeLitColourMaterial(const char* name, const ColorRGBAf& colour, FileObjects& objects,
                                int64_t materialPathID, int64_t texturePathID);

// Sets the named field of the managed instance: a value field from the bytes at `value` (of the
// field's type), a reference field to `reference`. False (logged) when the instance is null or its
// class has no such field.
bool SetValueField(QorvObject* instance, const char* name, const void* value);
bool SetIntField(QorvObject* instance, const char* name, int32_t value);
bool SetObjectField(QorvObject* instance, const char* name, QorvObject* reference);

// A new managed object of the class with its parameterless constructor run; null when the class is
// null or the constructor throws.
QorvObject* Construct(QorvClass* klass);

// The value of the named reference field of the instance; null when it has none or it is unset.
QorvObject* ObjectField(QorvObject* instance, const char* name);

// Appends the reference to the managed list (a List<T> of a reference type): its item array grows
// by one. False (logged) when the list is null or not a list.
bool ListAdd(QorvObject* list, QorvObject* element);

// The track file's main route (PlayerDataBuilder.h, kTrackRoutePieces) over its chunks' managed
// instances, one per entry of kTrackChunkPrefabs, recorded at their path ids. False (logged) when
// the game's classes are missing or a field cannot be set.
bool AddTrackRoutePrefabs(const std::vector<QorvObject*>& chunks, FileObjects& objects);
// The game scene's power-ups under and beside the player (GameScenePowerups.cpp; the objects are
// described with kGameScenePowerups in PlayerDataBuilder.h). False (logged) on failure.
bool AddGameScenePowerups(GameObject& player, FileObjects& objects, int64_t& pathID);

} // namespace DataBuilderObjects
