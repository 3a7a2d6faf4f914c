/*
 * Makes engine objects and script components for data files, sets their script fields, and writes
 * them out with a check. The common thread is a FileObjects map from path id to object: the Add
 * functions put what they make into it, WriteAndVerify writes the map to a file and compares a
 * rewritten copy byte for byte, and DestroyObjects deletes what a map holds. The field setters
 * refuse a field the serializer would not store, so a lost value shows up as an error. Path ids
 * are handed out by the caller or advanced through a reference, and failures are logged or
 * returned as null or false.
 */
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include <algorithm>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace DataBuilderObjects
{
namespace
{

// Reads every object of the written file back and writes them again; the bytes must match the
// file's.
bool VerifyFile(const std::string& path, const FileObjects& written)
{
    PersistentManager* manager = GetPersistentManagerInstance();
    FileObjects loaded;
    SerializedFileWriter rewriter;
    // Zero means the load succeeded. After a failure the loop still runs, so that each object that
    // does not read back gets its own message.
    bool ok = manager->LoadFileCompletely(path.c_str()) == 0;
    for (const auto& entry : written)
    {
        const int32_t id = manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), entry.first);
        Object* object = Object::IDToPointer(id);
        // Recorded before the checks, so that an object of the wrong type is also destroyed at the
        // end. A missing one is recorded as null, which DestroyObjects skips.
        loaded[entry.first] = object;
        if (object == nullptr || object->GetType() != entry.second->GetType())
        {
            Fail(path + ": the object at path id " + std::to_string(entry.first) + " (" +
                 entry.second->GetClassName() + ") does not read back");
            ok = false;
            continue;
        }
        // A shader read back has unpacked its programs and dropped the packed ones, and once awake
        // it has built its runtime shader and freed its parsed form: it writes both again as the
        // builder gave them.
        if (object->Is<Shader>() && entry.second->Is<Shader>())
        {
            Shader& readBack = static_cast<Shader&>(*object);
            const Shader& source = static_cast<const Shader&>(*entry.second);
            readBack.GetParsedForm() = source.GetParsedForm();
            if (const ShaderPackedPrograms* packed = source.GetPackedPrograms())
                readBack.SetPackedPrograms(*packed);
        }
        // Quality settings read back take their current level from the preferences of whoever runs
        // the builder; they write the level the builder gave them.
        if (object->Is<QualitySettings>() && entry.second->Is<QualitySettings>())
            static_cast<QualitySettings&>(*object).SetStoredIndex(
                static_cast<const QualitySettings&>(*entry.second).GetCurrentIndex());
        // The same path id as in the first write is used, because the ids are part of the bytes
        // being compared.
        rewriter.AddObject(*object, entry.first);
    }
    dynamic_array<uint8_t> onDisk(kMemTempAlloc), again(kMemTempAlloc);
    // Once an object has failed to read back, the byte comparison is skipped, since it could only
    // report the same trouble again.
    if (ok && !ReadBytes(path, onDisk))
    {
        Fail(path + ": the file cannot be read back");
        ok = false;
    }
    // The sizes are compared before the contents because this form of std::equal reads as many
    // bytes from `onDisk` as `again` holds and would run past a shorter file.
    if (ok && (!rewriter.WriteToMemory(path.c_str(), again) || again.size() != onDisk.size() ||
               !std::equal(again.begin(), again.end(), onDisk.begin())))
    {
        Fail(path + ": the objects read back do not write the same bytes");
        ok = false;
    }
    // Only the loaded copies go; the objects in `written` remain the caller's. This happens on
    // failure as well, so a failed check leaves no copies behind.
    DestroyObjects(loaded);
    manager->UnloadStream(path.c_str(), true);
    return ok;
}

const QorvField* FindField(QorvObject* instance, const char* name)
{
    // A null instance is accepted and logged as a missing script, so callers can pass on a
    // component that was not made without testing it first.
    const QorvField* field = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, name) : nullptr;
    if (field == nullptr)
        Fail(std::string(instance != nullptr ? instance->klass->name : "a missing script") + " has no field " + name);
    return field;
}

// Whether a file keeps the field's value, by the script serializer's own field selection. A value
// set in any other field would be lost when the file is written, with nothing to tell.
bool StoredField(const QorvField* field)
{
    // Fills in the description that the serializer's field selection takes as input. Asking that
    // same selection keeps this answer in step with what is really written, attributes and field
    // type included.
    ScriptFieldInfo info;
    info.field = const_cast<QorvField*>(field);
    info.type = field->type;
    info.typeCode = field->type->type;
    info.typeClass = qorv::vm::Class::FromType(field->type);
    info.attributes = field->type->attrs;
    info.name = field->name;
    info.coreClasses = GetCoreScriptingClasses();
    // The selection needs a command list to write to. The list is thrown away and only the yes or
    // no is used.
    SerializationCommandList list;
    return SelectScriptField(list, field->parent, 0, info, info.coreClasses);
}

// The field of that name for a value the file is to keep; none (logged) when the class has no such
// field or does not store it.
const QorvField* FindStoredField(QorvObject* instance, const char* name)
{
    const QorvField* field = FindField(instance, name);
    if (field != nullptr && !StoredField(field))
    {
        Fail(std::string(instance->klass->name) + "'s field " + name + " is not stored with the object");
        return nullptr;
    }
    return field;
}
} // namespace

// False also for an empty or missing file, whose length is zero. The buffer is resized without
// being filled, so its contents mean something only when this returns true.
bool ReadBytes(const std::string& path, dynamic_array<uint8_t>& bytes)
{
    const EngineString file(path.c_str());
    const uint64_t length = GetFileLength(file);
    bytes.resize_uninitialized(size_t(length));
    return length > 0 && ReadFileRange(file, bytes.data(), 0, size_t(length));
}

// Only logs. The caller still has to return false or clear its own flag.
void Fail(const std::string& text)
{
    SK_LOG_ERROR(("Player data: " + text).c_str());
}

// Deletes what the file's objects are: game objects with their components, then the components
// without a game object (script assets), then the rest (their scripts among them). An object left
// alive would stay paired with its place in the file and be found there, stale, by the next load.
void DestroyObjects(const FileObjects& objects)
{
    // Ids are kept instead of pointers because destroying one object can take others with it, such
    // as the children of a game object. Looking the id up again just before each deletion skips
    // those already gone.
    std::vector<int32_t> gameObjects, loneComponents, others;
    for (const auto& entry : objects)
    {
        if (entry.second == nullptr)
            continue;
        if (entry.second->Is<GameObject>())
            gameObjects.push_back(entry.second->GetInstanceID());
        else if (!entry.second->Is<Vexel::Component>())
            others.push_back(entry.second->GetInstanceID());
        else if (static_cast<Vexel::Component*>(entry.second)->GetGameObjectPtr() == nullptr)
            loneComponents.push_back(entry.second->GetInstanceID());
    }
    for (const std::vector<int32_t>* ids : {&gameObjects, &loneComponents})
        for (int32_t id : *ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object, true);
    for (int32_t id : others)
        if (Object* object = Object::IDToPointer(id))
            Object::DeleteObjectInternal(object);
}

// Writes the objects at their path ids to `name` in `folder`, then has VerifyFile read the result
// back. It destroys nothing, so the caller keeps the objects whatever the outcome.
bool WriteAndVerify(const std::string& folder, const char* name, const FileObjects& objects)
{
    SerializedFileWriter writer;
    // A null entry or a refused object stops here, before the file is opened for writing.
    for (const auto& entry : objects)
        if (entry.second == nullptr || !writer.AddObject(*entry.second, entry.first))
        {
            Fail(std::string(name) + ": an object cannot be added");
            return false;
        }
    const std::string path = folder + "/" + name;
    if (!writer.WriteToFile(path.c_str(), path.c_str()))
    {
        Fail(path + ": cannot be written");
        return false;
    }
    return VerifyFile(path, objects);
}

// A game object with a Transform under `parent` (null: a root), recorded in the file's objects.
GameObject* AddGameObject(const char* name, GameObject* parent, const Vector3f& position,
                          FileObjects& objects, int64_t& nextPathID)
{
    // On success two path ids are used: starting from 200, the game object gets 200, its transform
    // 201, and the counter ends at 202. When the object cannot be made the counter stays where it
    // was.
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    Transform* transform = gameObject->GetTransform();
    if (parent != nullptr)
        SetParent(*transform, parent->GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*transform, position);
    objects[nextPathID++] = gameObject;
    objects[nextPathID++] = transform;
    return gameObject;
}

// A script asset of the game's assembly stored in the level, and a component of it on the object.
bool AddGameScript(GameObject& gameObject, const char* className, FileObjects& objects, int64_t& pathID)
{
    CilScript* script = Make<CilScript>();
    if (script == nullptr)
        return false;
    // The class is given by name only and is not looked up here, so this works without a scripting
    // manager or when the class is not found.
    script->Init(className, kLevel0ScriptNamespace, kLevel0ScriptAssembly, false);
    // The script goes into the map before the component is tried. If the component fails, the
    // script is still recorded and is deleted along with the rest of the map.
    objects[pathID++] = script;
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
    if (behaviour == nullptr)
        return false;
    behaviour->SetScript(script);
    objects[pathID++] = behaviour;
    return true;
}

// Adds the script by its resolved class when that can be found and by name otherwise. On success
// both ways use two path ids, the script asset's first and the component's after it, so the ids
// that follow do not depend on which way was taken.
bool AddSceneScript(GameObject& gameObject, const char* className, FileObjects& objects, int64_t& pathID)
{
    QorvClass* klass = GetCilManagerPtr() != nullptr
                           ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className)
                           : nullptr;
    if (klass == nullptr)
        return AddGameScript(gameObject, className, objects, pathID);
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    // The second id is used up only if the script was made, because the right side of the && is
    // not evaluated otherwise. Callers should not count on the counter after a failure.
    const bool added =
        script != nullptr && AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) != nullptr;
    if (!added)
        Fail(std::string("the game scene cannot hold a ") + className);
    return added;
}

// A script asset of the game's class, resolved, at its path id; refused when the id is taken (the
// object there would be lost from the file and its references would reach the script instead).
CilScript* AddResolvedGameScript(QorvClass* klass, FileObjects& objects, int64_t pathID)
{
    if (objects.count(pathID) != 0)
    {
        SK_LOG_ERROR((std::string("Player data: path id ") + std::to_string(pathID) +
                      " is taken; the script asset cannot be written there")
                         .c_str());
        return nullptr;
    }
    CilScript* script = Make<CilScript>();
    if (script == nullptr)
        return nullptr;
    script->InitFromClass(klass);
    script->SetClass(klass);
    objects[pathID] = script;
    return script;
}

// A component of the script on the object, recorded at its path id; its managed instance.
QorvObject* AddScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects, int64_t pathID)
{
    // Adds the component through the ordinary path, in contrast to AddUnwokenScriptComponent. The
    // id is not checked for an earlier entry, so it has to be free.
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
    if (behaviour == nullptr)
        return nullptr;
    objects[pathID] = behaviour;
    behaviour->SetScript(&script);
    return behaviour->GetCachedScriptingObject();
}

QorvObject* AddUnwokenScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects,
                                      int64_t pathID)
{
    // The component is produced by hand and attached without notification, so adding it does not
    // set off what AddComponentUnchecked may start on the object. The script is set only after
    // attaching, as in AddScriptComponent.
    Object* object = Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* behaviour = static_cast<CilBehaviour*>(object);
    behaviour->Reset();
    gameObject.AddComponentNoNotify(*behaviour);
    objects[pathID] = behaviour;
    behaviour->SetScript(&script);
    return behaviour->GetCachedScriptingObject();
}

// Makes two objects, a white texture and the material that uses it, each at a path id of its own;
// the two ids must differ and be free. Returns null when the shader is not loaded, and in that
// case nothing has been made.
Material* MakeLitColourMaterial(const char* name, const ColorRGBAf& colour, FileObjects& objects,
                                int64_t materialPathID, int64_t texturePathID)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* lit = mapper != nullptr ? mapper->FindShader(kLitCubeShaderName) : nullptr;
    if (lit == nullptr)
        return nullptr;
    auto* white = Make<Texture2D>();
    if (white == nullptr || !white->InitTexture(2, 2, kTexFormatRGBA32))
    {
        // The texture is not in the map yet, so nobody else would delete it.
        if (white != nullptr)
            Object::DeleteObjectInternal(white);
        return nullptr;
    }
    white->SetName((std::string(name) + " White").c_str());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
    white->Apply(false, false);
    // Recorded before the material is made, so a failure there leaves the texture to whoever
    // destroys the map's objects.
    objects[texturePathID] = white;
    Material* material = Material::CreateMaterial(lit, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetColor(FastPropertyName("_Color").index, colour);
    material->SetTexture(FastPropertyName("_MainTex").index, white);
    objects[materialPathID] = material;
    return material;
}

RenderSettings* MakeGameRenderSettings()
{
    // An undefined type index means the class is not registered in this program, so no object of
    // it can be made.
    if (RenderSettings::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    RenderSettings* settings = Make<RenderSettings>();
    if (settings == nullptr)
        return nullptr;
    settings->m_AmbientMode = kLitCubeAmbientMode;
    // Sky, equator and ground get the same colour, so the ambient light does not vary with
    // direction.
    settings->m_AmbientSkyColor = settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor =
        ColorRGBAf(0.3f, 0.3f, 0.35f, 1);
    return settings;
}

// `value` must point to a variable of the field's own type, since nothing here checks it: an
// int32_t for an int field, a bool for a bool field, a Vector2f for a vector. Reference fields go
// through SetObjectField.
bool SetValueField(QorvObject* instance, const char* name, const void* value)
{
    const QorvField* field = FindStoredField(instance, name);
    if (field == nullptr)
        return false;
    qorv::vm::Field::SetValue(instance, field, value);
    return true;
}

bool SetIntField(QorvObject* instance, const char* name, int32_t value)
{
    return SetValueField(instance, name, &value);
}

bool SetObjectField(QorvObject* instance, const char* name, QorvObject* reference)
{
    // The type of `reference` is not checked against the field. Null is passed on like any other
    // value and leaves the field empty.
    const QorvField* field = FindStoredField(instance, name);
    if (field == nullptr)
        return false;
    // A reference field takes the reference itself.
    qorv::vm::Field::SetValue(instance, field, reference);
    return true;
}
// Allocation alone does not run a constructor, so the parameterless one is looked up and invoked
// here. A class without one still yields an object, with its fields as allocated; one whose
// constructor throws yields null.
QorvObject* Construct(QorvClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    QorvObject* made = qorv::codegen::New<QorvObject>(klass);
    if (const QorvMethod* ctor = qorv::vm::Class::GetMethodFromName(klass, ".ctor", 0))
    {
        // An exception from the managed constructor arrives through this pointer instead of being
        // thrown into the native code.
        QorvException* raised = nullptr;
        qorv::vm::Runtime::Invoke(ctor, made, nullptr, &raised);
        if (raised != nullptr)
            return nullptr;
    }
    return made;
}

QorvObject* ObjectField(QorvObject* instance, const char* name)
{
    // Looks the field up directly and not through FindField, so a missing instance or field gives
    // null without a message. The field must hold a reference, because the value is written into a
    // pointer.
    const QorvField* field = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, name) : nullptr;
    QorvObject* value = nullptr;
    if (field != nullptr)
        qorv::vm::Field::GetValue(instance, field, &value);
    return value;
}

// Appends to a managed list by writing its two private fields, without calling its Add method. The
// list must hold references, since elements are copied as pointers.
bool ListAdd(QorvObject* list, QorvObject* element)
{
    const QorvField* items = list != nullptr ? qorv::vm::Class::GetFieldFromName(list->klass, "_items") : nullptr;
    const QorvField* size = list != nullptr ? qorv::vm::Class::GetFieldFromName(list->klass, "_size") : nullptr;
    if (items == nullptr || size == nullptr)
    {
        Fail(list == nullptr ? "a script list to fill is missing" : "a script list cannot be filled");
        return false;
    }
    QorvArray* old = nullptr;
    int32_t count = 0;
    qorv::vm::Field::GetValue(list, items, &old);
    qorv::vm::Field::GetValue(list, size, &count);
    // The element class comes from the field's declared type and not from the old array, so it is
    // available even when that array is null. With a count of zero the copy loop does not touch
    // the old array either.
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(items));
    // A new array is made for each addition, exactly one longer than the count. A list with 2
    // elements in an array of 4 gets an array of 3: elements 0 and 1 are copied, the new one goes
    // to index 2 and the size becomes 3.
    QorvArray* grown = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), count + 1);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(grown, i) = qorv::codegen::ArrayElement<QorvObject*>(old, i);
    qorv::codegen::ArrayElement<QorvObject*>(grown, count) = element;
    ++count;
    // The array is a reference and is passed as it is, while the size is a plain value and is
    // passed by address. Both have to be written, or the list would not see the new element.
    qorv::vm::Field::SetValue(list, items, grown);
    qorv::vm::Field::SetValue(list, size, &count);
    return true;
}
} // namespace DataBuilderObjects
