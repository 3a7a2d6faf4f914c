// The generated theme of the data builder (PlayerDataBuilder.h, kThemePrefabsFile): the theme asset,
// the theme manager and logic assets manager prefabs and a chunk with a placeholder row, made of
// coloured boxes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace ThemePrefabsFile
{
// Declared here, so that file-local helpers of other files built in one batch with this one are
// not found instead.
using DataBuilderObjects::AddGameObject;
using DataBuilderObjects::AddResolvedGameScript;
using DataBuilderObjects::AddScriptComponent;
using DataBuilderObjects::Construct;
using DataBuilderObjects::ListAdd;
using DataBuilderObjects::ObjectField;
using DataBuilderObjects::Fail;
using DataBuilderObjects::FileObjects;
using DataBuilderObjects::Make;
using DataBuilderObjects::SetIntField;
using DataBuilderObjects::SetObjectField;
using DataBuilderObjects::SetValueField;

// These two are the kinds of the transition gates. The theme's asset entries and zones take their
// kinds from kThemeKinds instead.
constexpr int32_t kType2 = 2;
constexpr int32_t kType4 = 4;

// What the file is made with: the game's classes, the shared cube mesh and one material per colour.
struct Maker
{
    // Must stay the first member: a maker is created as Maker maker{objects}, which fills this
    // reference and leaves the rest at their defaults. The map takes each object under its path
    // id, which becomes its place in the file.
    FileObjects& objects;
    // The next free path id. AddGameObject is handed the counter itself, and the code after such a
    // call relies on it having moved past the ids that the new object took.
    int64_t pathID = 1000;
    // Script assets come first in the file and the resources last: a script component reads its
    // fields once its script and the objects it names are loaded.
    int64_t scriptPathID = 1;
    // Set by BeginTheme, as is the cube. Nothing that makes a box may run before it.
    Shader* shader = nullptr;
    // One mesh serves all the boxes, which get their size from the scale of their transform.
    Mesh* cube = nullptr;
    // Keyed by the colour packed into 32 bits, so colours that round to the same 8-bit channels
    // share one texture and one material.
    std::map<uint32_t, Material*> materials;
    // Keyed by class name. A class that could not be resolved is kept as null, so it is searched
    // for and reported just once.
    std::map<std::string, CilScript*> scripts;

    // Looks a class up in the game's script assembly and namespace and returns null when it is not
    // there, without logging. Callers check the class, or what they made of it, themselves.
    QorvClass* GameClass(const char* name) const
    {
        return Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, name);
    }

    // The resolved script asset of the game's class, stored once.
    CilScript* Script(const char* name)
    {
        // A hit may be a stored null from an earlier failure. It is returned as it is, and the
        // message is not repeated.
        auto found = scripts.find(name);
        if (found != scripts.end())
            return found->second;
        QorvClass* klass = GameClass(name);
        CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
            Fail(std::string("the theme needs the game's class ") + name);
        scripts[name] = script;
        return script;
    }

    // A component of the game's class on the object, at the path id given (else the next one); its
    // managed instance.
    QorvObject* AddScript(GameObject& gameObject, const char* name, int64_t at = 0)
    {
        // An id of 0 stands for the next free one. A given id leaves the counter alone, which lets
        // the fixed resources keep their own id ranges. A missing script has already been reported
        // by Script, so the message below covers a failed component only.
        CilScript* script = Script(name);
        QorvObject* instance =
            script != nullptr ? AddScriptComponent(gameObject, *script, objects, at != 0 ? at : pathID++) : nullptr;
        if (script != nullptr && instance == nullptr)
            Fail(std::string(gameObject.GetName()) + " cannot carry a " + name);
        return instance;
    }

    // The unlit material over a 2 x 2 texture of the colour, stored once per colour.
    Material* Coloured(const ColorRGBAf& colour)
    {
        // Each channel is rounded to 8 bits: 0.5 * 255 + 0.5 = 128, so the grey (0.5, 0.5, 0.5, 1)
        // becomes 0x808080FF. Channels must lie in 0 to 1, as a larger value would spill into its
        // neighbour.
        const uint32_t key = (uint32_t(colour.r * 255.0f + 0.5f) << 24) | (uint32_t(colour.g * 255.0f + 0.5f) << 16) |
                             (uint32_t(colour.b * 255.0f + 0.5f) << 8) | uint32_t(colour.a * 255.0f + 0.5f);
        auto found = materials.find(key);
        if (found != materials.end())
            return found->second;
        Texture2D* texture = Make<Texture2D>();
        Material* material = Material::CreateMaterial(shader, 0);
        if (texture == nullptr || material == nullptr || !texture->InitTexture(2, 2, kTexFormatRGBA32))
            return nullptr;
        // The texture and its material share a name made from the decimal key, so equal colours
        // get equal names from one run to the next.
        const std::string name = "Colour " + std::to_string(key);
        texture->SetName(name.c_str());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, colour);
        texture->Apply(false, false);
        material->SetName(name.c_str());
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
        // Both are entered only once they are complete, so a failure above leaves no half-made
        // entry in the map.
        objects[pathID++] = texture;
        objects[pathID++] = material;
        materials[key] = material;
        return material;
    }

    // A box of the colour, scaled, at the local position under the parent (null: a root).
    GameObject* Box(const std::string& name, const ColorRGBAf& colour, const Vector3f& scale, GameObject* parent,
                    const Vector3f& position)
    {
        Material* material = Coloured(colour);
        GameObject* box = material != nullptr ? AddGameObject(name.c_str(), parent, position, objects, pathID) : nullptr;
        if (box == nullptr)
            return nullptr;
        // The scale sits on the box itself and children would inherit it. Composite prefabs
        // therefore hang their boxes under an unscaled root instead of under one another.
        SetLocalScale(*box->GetTransform(), scale);
        auto* filter = static_cast<MeshFilter*>(AddComponentByName(*box, "MeshFilter"));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*box, "MeshRenderer"));
        if (filter == nullptr || renderer == nullptr)
        {
            Fail("the box " + name + " cannot have a mesh filter and a mesh renderer");
            return nullptr;
        }
        // The two components take the ids right after the game object, which keeps a box together
        // in the file.
        objects[pathID++] = filter;
        objects[pathID++] = renderer;
        filter->SetSharedMesh(cube);
        // The slot has to exist before a material can be put into it.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        return box;
    }

    // An empty root holding a pair of boxes of the colour and height at x -38 and +38.
    GameObject* Pillars(const std::string& name, const ColorRGBAf& colour, float height)
    {
        // Boxes are placed by their middle, hence the half height: for a cube of unit size a
        // height of 30 puts the middle at 15 and the foot at 0. With a width of 8 the inner faces
        // lie at x -34 and +34.
        GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr ||
            Box(name + " left", colour, Vector3f(8, height, 60), root, Vector3f(-38, height * 0.5f, 45)) == nullptr ||
            Box(name + " right", colour, Vector3f(8, height, 60), root, Vector3f(38, height * 0.5f, 45)) == nullptr)
            return nullptr;
        return root;
    }

    // A bar across the track at height 28, or a pair of posts beside it.
    GameObject* Bar(const std::string& name, const ColorRGBAf& colour)
    {
        // The single box still gets a root of its own, so that the prefab's origin is on the
        // ground and its scale stays one.
        GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr || Box(name + " bar", colour, Vector3f(70, 3, 3), root, Vector3f(0, 28, 10)) == nullptr)
            return nullptr;
        return root;
    }
    GameObject* Posts(const std::string& name, const ColorRGBAf& colour)
    {
        // The posts are 3 wide at x -31 and +31, so they reach to 32.5 and stay clear of the
        // pillars, which begin at 34.
        GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr ||
            Box(name + " left", colour, Vector3f(3, 10, 3), root, Vector3f(-31, 5, 45)) == nullptr ||
            Box(name + " right", colour, Vector3f(3, 10, 3), root, Vector3f(31, 5, 45)) == nullptr)
            return nullptr;
        return root;
    }

    // Four boxes of the colour: a little tower and a step beside it, keyed for mesh combining.
    GameObject* Tower(const std::string& name, const ColorRGBAf& colour)
    {
        GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr)
            return nullptr;
        // The first three boxes stack without gaps: heights of 4 at the middles 2, 6 and 10 fill 0
        // to 4, 4 to 8 and 8 to 12. The fourth is the step, 2 high with its middle at 1.
        const Vector3f places[4] = {Vector3f(0, 2, 0), Vector3f(0, 6, 0), Vector3f(0, 10, 0), Vector3f(4, 1, -4)};
        const Vector3f sizes[4] = {Vector3f(8, 4, 8), Vector3f(6, 4, 6), Vector3f(4, 4, 4), Vector3f(3, 2, 3)};
        for (int i = 0; i < 4; ++i)
            if (Box(name + " box " + std::to_string(i), colour, sizes[i], root, places[i]) == nullptr)
                return nullptr;
        // The key is added last, when the boxes it stands for are in place. A root without it
        // counts as a failure.
        return AddScript(*root, "CombineKey") != nullptr ? root : nullptr;
    }
};

// The script-side object of an engine object, created on first request. Null passes through, so
// results of failed steps can be handed in directly.
QorvObject* Managed(Object* native)
{
    return native != nullptr ? Scripting::GetOrCreateManagedObject(native) : nullptr;
}

// The class of the named field of the instance's class; null (logged) when it has none.
QorvClass* FieldClass(QorvObject* instance, const char* name)
{
    // Goes by the declared type of the field and not by its value, so it also works for structs
    // and for references that are still null. A null instance ends in the same message as a
    // missing field.
    const QorvField* field = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, name) : nullptr;
    if (field == nullptr)
    {
        Fail(std::string("the theme's script class has no field ") + name);
        return nullptr;
    }
    return qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
}

// Sets a member of a value-type element stored at `element` (an unboxed value of `valueClass`).
bool SetMember(void* element, QorvClass* valueClass, const char* name, const void* value, size_t size)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(valueClass, name);
    if (field == nullptr)
    {
        Fail(std::string(valueClass->name) + " has no field " + name);
        return false;
    }
    // Field offsets count from the start of a boxed object, header included, but the element has
    // no header. The first field of a struct has the offset sizeof(QorvObject) and so lands at
    // byte 0. The size is not compared with the field, so the caller must pass the one of its
    // type.
    std::memcpy(static_cast<uint8_t*>(element) + qorv::vm::Field::GetOffset(field) - sizeof(QorvObject), value, size);
    return true;
}

// An EnvironmentKind value of the type without variant, as the managed struct lays it out.
bool SetKind(QorvObject* instance, const char* name, int32_t type)
{
    QorvClass* kindClass = FieldClass(instance, name);
    if (kindClass == nullptr)
        return false;
    // Stands in for the unboxed struct, which must fit into these 16 bytes. Clearing it first
    // means that a field not written below is handed over as zero.
    uint8_t value[16] = {};
    const int32_t none = 0;
    if (!SetMember(value, kindClass, "type", &type, sizeof(type)) ||
        !SetMember(value, kindClass, "variant", &none, sizeof(none)))
        return false;
    return SetValueField(instance, name, value);
}

bool SetColour(QorvObject* instance, const char* name, const ColorRGBAf& colour)
{
    // The four floats are handed over as they lie in memory, so the script field must have the
    // same layout as ColorRGBAf.
    return SetValueField(instance, name, &colour);
}

// The triple of placement with the prefab on both sides.
QorvObject* BothSides(Maker& maker, GameObject* prefab)
{
    // Fills just the field "Both" and leaves the others as the constructor set them. A failed step
    // gives null, which the caller has to handle.
    QorvObject* triple = Construct(maker.GameClass("ThemeAssetTriple"));
    return triple != nullptr && SetObjectField(triple, "Both", Managed(prefab)) ? triple : nullptr;
}

// The kind's entry in the group: one variant of start, middle and end pillar pairs.
bool AddKind(Maker& maker, QorvObject* group, int32_t type, const std::string& tag, const ColorRGBAf& colour,
             float height, GameObject*& middle)
{
    // The factor also scales alpha, so the end colours are put together again with an alpha of 1.
    // For the green (0.2, 0.8, 0.3) this gives (0.12, 0.48, 0.18, 1).
    const ColorRGBAf ends = colour * 0.6f;
    // The start and end pairs stand half as high again as the middle, so with a height of 30 they
    // reach 45.
    GameObject* start = maker.Pillars(tag + " start", ColorRGBAf(ends.r, ends.g, ends.b, 1), height * 1.5f);
    // The middle pair is handed back through the reference, because SetVariants needs the same
    // prefab to attach its cheaper versions to.
    middle = maker.Pillars(tag + " middle", colour, height);
    GameObject* end = maker.Pillars(tag + " end", ColorRGBAf(ends.r, ends.g, ends.b, 1), height * 1.5f);
    QorvObject* entry = Construct(maker.GameClass("ThemeKindAssets"));
    QorvObject* record = Construct(maker.GameClass("ThemeVariantAssets"));
    // All the parts are made first and checked together. On failure the objects already entered
    // stay in the map, so the caller must give up the whole file.
    if (start == nullptr || middle == nullptr || end == nullptr || entry == nullptr || record == nullptr)
        return false;
    if (!SetObjectField(record, "Start", BothSides(maker, start)) ||
        !SetObjectField(record, "Middle", BothSides(maker, middle)) ||
        !SetObjectField(record, "End", BothSides(maker, end)))
        return false;
    QorvArray* variants = qorv::codegen::NewArray(maker.GameClass("ThemeVariantAssets"), 1);
    qorv::codegen::ArrayElement<QorvObject*>(variants, 0) = record;
    // The entry joins the group's list last, after its kind and variants are set, so the list does
    // not get an unfinished entry.
    return SetKind(entry, "Kind", type) && SetObjectField(entry, "Variants", reinterpret_cast<QorvObject*>(variants)) &&
           ListAdd(ObjectField(group, "Kinds"), entry);
}

// The three generic towers mapped to the themed ones in the prefab group "Props".
bool SetPrefabGroups(Maker& maker, QorvObject* theme, GameObject* const (&generic)[3], GameObject* const (&themed)[3])
{
    QorvClass* groupClass = maker.GameClass("GenericAndThemePrefabGroup");
    QorvClass* mappingClass = maker.GameClass("GenericAndThemePrefab");
    if (groupClass == nullptr || mappingClass == nullptr)
    {
        Fail("the theme needs the game's prefab mapping types");
        return false;
    }
    // The mapping is a struct, so the array holds the values themselves. They are written in place
    // through the element's address, not stored as references like the arrays of classes
    // elsewhere.
    QorvArray* mappings = qorv::codegen::NewArray(mappingClass, 3);
    const uint32_t mappingSize = qorv::vm::Array::GetElementSize(mappings->object.klass);
    for (size_t i = 0; i < 3; ++i)
    {
        void* element = qorv::vm::Array::GetElementAddress(mappings, mappingSize, i);
        // For a reference field the bytes to copy are the pointer itself, which is why the address
        // of the local variable is passed.
        QorvObject* from = Managed(generic[i]);
        QorvObject* to = Managed(themed[i]);
        if (!SetMember(element, mappingClass, "GenericPrefab", &from, sizeof(from)) ||
            !SetMember(element, mappingClass, "ThemePrefab", &to, sizeof(to)))
            return false;
    }
    QorvArray* groups = qorv::codegen::NewArray(groupClass, 1);
    // The group is a struct too, and its array has a single element.
    void* group = qorv::vm::Array::GetElementAddress(groups, qorv::vm::Array::GetElementSize(groups->object.klass), 0);
    QorvString* name = qorv::codegen::NewString("Props");
    return SetMember(group, groupClass, "Name", &name, sizeof(name)) &&
           SetMember(group, groupClass, "PrefabMappings", &mappings, sizeof(mappings)) &&
           SetObjectField(theme, "PrefabGroups", reinterpret_cast<QorvObject*>(groups));
}

// Type4's middle pillars with their medium and low variants.
bool SetVariants(Maker& maker, QorvObject* theme, GameObject* type4Middle)
{
    // Both stand lower than the full pair of 30, at 20 and 12, and have other colours, so the
    // variant in use can be told by sight.
    GameObject* medium = maker.Pillars("T4 middle medium", ColorRGBAf(0.9f, 0.8f, 0.25f, 1), 20);
    GameObject* low = maker.Pillars("T4 middle low", ColorRGBAf(0.6f, 0.6f, 0.6f, 1), 12);
    QorvObject* variant = Construct(maker.GameClass("PerformanceVariant"));
    if (medium == nullptr || low == nullptr || variant == nullptr ||
        !SetObjectField(variant, "Name", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("T4 middle"))) ||
        !SetObjectField(variant, "Prefab", Managed(type4Middle)) ||
        !SetObjectField(variant, "MediumVariant", Managed(medium)) ||
        !SetObjectField(variant, "LowVariant", Managed(low)))
        return false;
    QorvArray* variants = qorv::codegen::NewArray(maker.GameClass("PerformanceVariant"), 1);
    qorv::codegen::ArrayElement<QorvObject*>(variants, 0) = variant;
    if (!SetObjectField(theme, "PerformanceVariants", reinterpret_cast<QorvObject*>(variants)))
        return false;
    // The preload entry names the prefab by its transform, while the performance variant above
    // takes the game object. The script fields have different types, so the two must not be
    // swapped.
    QorvObject* preload = Construct(maker.GameClass("PreloadEntry"));
    return preload != nullptr &&
           SetObjectField(preload, "Name", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("T4 middle"))) &&
           SetObjectField(preload, "Prefab", Managed(type4Middle->GetTransform())) &&
           SetIntField(preload, "HighPerformance", 1) && SetIntField(preload, "MediumPerformance", 1) &&
           SetIntField(preload, "LowPerformance", 2) && ListAdd(ObjectField(theme, "Preload"), preload);
}

// An inactive prefab of one box of the colour and size carrying the game's class (null: none); the
// script wakes before the object is switched off, so a background object has gathered its renderers.
GameObject* ScriptedBox(Maker& maker, const std::string& name, const ColorRGBAf& colour, const Vector3f& scale,
                        const char* script)
{
    // The box is made as a root at the origin, since it is meant to be copied and placed by the
    // scripts.
    GameObject* box = maker.Box(name, colour, scale, nullptr, Vector3f(0, 0, 0));
    if (box == nullptr || (script != nullptr && maker.AddScript(*box, script) == nullptr))
        return nullptr;
    box->SetActive(false);
    return box;
}

// A skyline layer of one block prefab at the layer index, lifted by `height`.
QorvObject* SkylineLayer(Maker& maker, const char* name, int32_t index, float height, const ColorRGBAf& colour,
                         const Vector3f& size)
{
    GameObject* block = ScriptedBox(maker, name, colour, size, "BackgroundLayerObject");
    QorvObject* layer = Construct(maker.GameClass("BackgroundLayer"));
    QorvClass* objectClass = maker.GameClass("BackgroundLayerObject");
    if (block == nullptr || layer == nullptr || objectClass == nullptr)
        return nullptr;
    // The array holds components of the script class and not game objects, so the block's script
    // has to be found first.
    QorvArray* skyline = qorv::codegen::NewArray(objectClass, 1);
    Object* component = nullptr;
    // ScriptedBox adds a single script, and the mesh filter and renderer are no CilBehaviour, so
    // the search has one match.
    for (size_t i = 0; i < block->GetComponentCount(); ++i)
        if (block->GetComponentAtIndex(i).Is<CilBehaviour>())
            component = &block->GetComponentAtIndex(i);
    qorv::codegen::ArrayElement<QorvObject*>(skyline, 0) = Managed(component);
    // Kept in a variable because SetValueField takes the address of the value to copy.
    const Vector3f offset(0, height, 0);
    return SetObjectField(layer, "Name", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(name))) &&
                   SetIntField(layer, "LayerIndex", index) && SetValueField(layer, "Offset", &offset) &&
                   SetObjectField(layer, "SkylineObjects", reinterpret_cast<QorvObject*>(skyline))
               ? layer
               : nullptr;
}

// A gate over the track: two posts `width` apart, `height` high, and a bar of the colour, an
// inactive pooled prefab.
GameObject* Gate(Maker& maker, const std::string& name, const ColorRGBAf& colour, float width, float height)
{
    GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), maker.objects, maker.pathID);
    // For a width of 80 and a height of 40 the posts stand at x -40 and +40. The bar is 86 wide
    // with its middle at 43, so it rests on the posts at 40 and ends flush with their outer faces.
    const float half = width * 0.5f;
    if (root == nullptr ||
        maker.Box(name + " left", colour, Vector3f(6, height, 6), root, Vector3f(-half, height * 0.5f, 0)) == nullptr ||
        maker.Box(name + " right", colour, Vector3f(6, height, 6), root, Vector3f(half, height * 0.5f, 0)) == nullptr ||
        maker.Box(name + " bar", colour, Vector3f(width + 6, 6, 6), root, Vector3f(0, height + 3, 0)) == nullptr)
        return nullptr;
    // Switched off at the root after the parts are attached, which hides the whole gate at once.
    root->SetActive(false);
    return root;
}

// A transition side of one prefab.
QorvObject* TransitionSide(Maker& maker, GameObject* prefab)
{
    QorvObject* config = Construct(maker.GameClass("TransitionConfig"));
    QorvObject* entry = Construct(maker.GameClass("TransitionPrefabEntry"));
    QorvClass* kindClass = maker.GameClass("EnvironmentKind");
    if (config == nullptr || entry == nullptr || kindClass == nullptr)
        return nullptr;
    // An empty array and not null: the side excludes no kind, and the script still gets an array
    // to walk.
    QorvArray* excluded = qorv::codegen::NewArray(kindClass, 0);
    // The prefab is checked here and not earlier, so a gate that could not be made turns into a
    // null side, which the caller checks.
    return prefab != nullptr && SetObjectField(entry, "Prefab", Managed(prefab->GetTransform())) &&
                   SetIntField(entry, "Weight", 1) && ListAdd(ObjectField(config, "Entries"), entry) &&
                   SetObjectField(config, "ExcludedKinds", reinterpret_cast<QorvObject*>(excluded))
               ? config
               : nullptr;
}

// The far world: two skyline layers (mountains behind houses), the distant towers 400 to 600 beside
// the track every 360 units, and a gate leaving Type4 and one entering Type2.
bool SetFarEnvironment(Maker& maker, QorvObject* theme)
{
    // The background object already belongs to the theme's script instance. It is fetched and
    // filled in here, not replaced, so the colours set by MakeTheme stay.
    QorvObject* background = ObjectField(theme, "Background");
    QorvObject* mountains =
        SkylineLayer(maker, "Mountains", 0, 150, ColorRGBAf(0.45f, 0.5f, 0.7f, 1), Vector3f(220, 400, 1));
    QorvObject* houses = SkylineLayer(maker, "Houses", 1, 60, ColorRGBAf(0.8f, 0.45f, 0.3f, 1), Vector3f(130, 160, 1));
    if (background == nullptr || mountains == nullptr || houses == nullptr)
        return false;
    // The position in the array equals the layer index given above: 0 for the mountains and 1 for
    // the houses.
    QorvArray* layers = qorv::codegen::NewArray(maker.GameClass("BackgroundLayer"), 2);
    qorv::codegen::ArrayElement<QorvObject*>(layers, 0) = mountains;
    qorv::codegen::ArrayElement<QorvObject*>(layers, 1) = houses;
    const float spacing = 100.0f;
    if (!SetObjectField(background, "Layers", reinterpret_cast<QorvObject*>(layers)) ||
        !SetValueField(background, "LayerSpacing", &spacing))
        return false;

    // The parallax scale replaces the tower root's scale: the size is its body's.
    int64_t& pathID = maker.pathID;
    GameObject* tower = AddGameObject("Distant tower", nullptr, Vector3f(0, 0, 0), maker.objects, pathID);
    if (tower == nullptr)
        return false;
    // Unlike in ScriptedBox, the root is switched off before its script is added, so the script
    // does not wake while the prefab is being made.
    tower->SetActive(false);
    if (maker.AddScript(*tower, "DistantSceneryObject") == nullptr ||
        maker.Box("Distant tower body", ColorRGBAf(0.3f, 0.3f, 0.35f, 1), Vector3f(60, 300, 60), tower,
                  Vector3f(0, 150, 0)) == nullptr)
        return false;
    QorvObject* item = Construct(maker.GameClass("DistantSceneryItem"));
    QorvObject* settings = ObjectField(theme, "DistantEnvironment");
    // Transform is a class of the engine's assembly, so GameClass, which searches the game's own,
    // would not find it.
    QorvClass* transformClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Transform");
    if (item == nullptr || transformClass == nullptr)
        return false;
    QorvArray* prefabs = qorv::codegen::NewArray(transformClass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(prefabs, 0) = Managed(tower->GetTransform());
    const float minX = 400.0f, maxX = 600.0f, itemSpacing = 360.0f, probability = 1.0f;
    QorvArray* items = qorv::codegen::NewArray(maker.GameClass("DistantSceneryItem"), 1);
    qorv::codegen::ArrayElement<QorvObject*>(items, 0) = item;
    if (!SetObjectField(item, "Name", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("Towers"))) ||
        !SetObjectField(item, "Prefabs", reinterpret_cast<QorvObject*>(prefabs)) ||
        !SetValueField(item, "MinX", &minX) || !SetValueField(item, "MaxX", &maxX) ||
        !SetValueField(item, "Spacing", &itemSpacing) || !SetValueField(item, "Probability", &probability) ||
        !SetObjectField(theme, "DistantEnvironmentGroups", reinterpret_cast<QorvObject*>(items)))
        return false;
    // The script may leave this field null. The settings are created then with their defaults, and
    // an instance that is already there is kept.
    if (settings == nullptr)
    {
        settings = Construct(maker.GameClass("DistantScenerySettings"));
        if (settings == nullptr || !SetObjectField(theme, "DistantEnvironment", settings))
            return false;
    }

    GameObject* exitGate = Gate(maker, "T4 exit gate", ColorRGBAf(0.9f, 0.8f, 0.2f, 1), 80, 40);
    GameObject* entryGate = Gate(maker, "T2 entry gate", ColorRGBAf(0.85f, 0.3f, 0.6f, 1), 100, 55);
    QorvObject* leaving = Construct(maker.GameClass("EnvironmentTransitions"));
    QorvObject* entering = Construct(maker.GameClass("EnvironmentTransitions"));
    QorvObject* exitSide = TransitionSide(maker, exitGate);
    QorvObject* entrySide = TransitionSide(maker, entryGate);
    // A transition has two sides, but each of these uses one: leaving Type4 has its gate under
    // "From" and entering Type2 under "To". The opposite side gets an empty configuration in place
    // of null.
    if (leaving == nullptr || entering == nullptr || exitSide == nullptr || entrySide == nullptr ||
        !SetKind(leaving, "Kind", kType4) || !SetObjectField(leaving, "From", exitSide) ||
        !SetObjectField(leaving, "To", Construct(maker.GameClass("TransitionConfig"))) ||
        !SetKind(entering, "Kind", kType2) || !SetObjectField(entering, "To", entrySide) ||
        !SetObjectField(entering, "From", Construct(maker.GameClass("TransitionConfig"))))
        return false;
    // TransitionSide has given the sides with a gate their empty exclusion list. The two empty
    // configurations were constructed in place, so they are read back from their fields to get the
    // same.
    for (QorvObject* config : {ObjectField(leaving, "To"), ObjectField(entering, "From")})
        if (!SetObjectField(config, "ExcludedKinds",
                            reinterpret_cast<QorvObject*>(qorv::codegen::NewArray(maker.GameClass("EnvironmentKind"), 0))))
            return false;
    QorvArray* transitions = qorv::codegen::NewArray(maker.GameClass("EnvironmentTransitions"), 2);
    qorv::codegen::ArrayElement<QorvObject*>(transitions, 0) = leaving;
    qorv::codegen::ArrayElement<QorvObject*>(transitions, 1) = entering;
    return SetObjectField(theme, "Transitions", reinterpret_cast<QorvObject*>(transitions));
}

// The theme asset (at `themePathID`, kThemeResources[0] in the theme file) with everything it
// refers to.
// Appends the number to a script list of integers, as ListAdd does for references.
bool ListAddNumber(QorvObject* list, int32_t number)
{
    // Works on the list's own storage fields, the array and the count, because the number is not a
    // reference and ListAdd cannot take it. A null list is caught here, so callers can pass an
    // unchecked field.
    const QorvField* items = list != nullptr ? qorv::vm::Class::GetFieldFromName(list->klass, "_items") : nullptr;
    const QorvField* size = list != nullptr ? qorv::vm::Class::GetFieldFromName(list->klass, "_size") : nullptr;
    if (items == nullptr || size == nullptr)
    {
        Fail("the theme has no environment zone settings");
        return false;
    }
    QorvArray* old = nullptr;
    int32_t count = 0;
    qorv::vm::Field::GetValue(list, items, &old);
    qorv::vm::Field::GetValue(list, size, &count);
    // The element class comes from the declared type of the field, so it is known even when the
    // list has no array yet.
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(items));
    // The new array has exactly one place more than the list has numbers. With a count of 0
    // nothing is copied and the old array is not touched.
    QorvArray* grown = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), count + 1);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<int32_t>(grown, i) = qorv::codegen::ArrayElement<int32_t>(old, i);
    qorv::codegen::ArrayElement<int32_t>(grown, count) = number;
    ++count;
    // A reference is passed to SetValue as the pointer itself, a plain number by its address. The
    // array is stored before the count, so the count does not run ahead of the array.
    qorv::vm::Field::SetValue(list, items, grown);
    qorv::vm::Field::SetValue(list, size, &count);
    return true;
}

// The run's environment zones: blocks of the first theme kind open zones of the first list, blocks
// of the second kind zones of the second list.
bool SetZoneSettings(QorvObject* theme)
{
    QorvObject* settings = ObjectField(theme, "ZoneSettings");
    if (settings == nullptr)
    {
        Fail("the theme has no environment zone settings");
        return false;
    }
    // The second list is filled only if the first succeeded. A missing list is reported by
    // ListAddNumber.
    return ListAddNumber(ObjectField(settings, "firstKinds"), kThemeKinds[0]) &&
           ListAddNumber(ObjectField(settings, "secondKinds"), kThemeKinds[1]);
}

// Builds the theme asset and fills its script instance step by step: colours, segment parts, the
// two environment kinds, then the settings that refer to them. The towers come from BeginTheme,
// and the path id can be chosen so that a scene can hold the theme too.
QorvObject* MakeTheme(Maker& maker, GameObject* const (&generic)[3], GameObject* const (&themed)[3],
                      int64_t themePathID = kThemeResources[0].pathID)
{
    CilScript* script = maker.Script("Theme");
    auto* asset = Make<CilBehaviour>();
    if (script == nullptr || asset == nullptr)
        return nullptr;
    asset->SetName("Generated");
    // The asset has a fixed path id outside the running counter, so others can refer to it without
    // knowing how many objects were made before it.
    maker.objects[themePathID] = asset;
    asset->SetScript(script);
    // The instance is there only once the script is set, so the order of these lines matters. The
    // fields below are set on this instance.
    QorvObject* theme = asset->GetCachedScriptingObject();
    if (theme == nullptr)
    {
        Fail("the theme asset has no script instance");
        return nullptr;
    }
    QorvObject* background = ObjectField(theme, "Background");
    const ColorRGBAf sky(kThemeSkyColour[0], kThemeSkyColour[1], kThemeSkyColour[2], kThemeSkyColour[3]);
    if (background == nullptr || !SetColour(background, "TopColor", ColorRGBAf(0.35f, 0.55f, 0.9f, 1)) ||
        !SetColour(background, "BottomColor", sky) || !SetColour(theme, "ShadeColor", ColorRGBAf(0.2f, 0.25f, 0.35f, 1)))
        return nullptr;

    QorvObject* parts = ObjectField(theme, "SegmentParts");
    // The part set is filled through its own script method with two parameters, an index and a
    // transform, so that the script does its own bookkeeping.
    const QorvMethod* set = parts != nullptr ? qorv::vm::Class::GetMethodFromName(parts->klass, "Set", 2) : nullptr;
    if (set == nullptr)
    {
        Fail("the theme has no segment part set");
        return nullptr;
    }
    for (int32_t i = 0; i < 15; ++i)
    {
        const float hue = float(i) / 15.0f;
        // Red rises and green falls along the row while blue repeats in steps of three. Part 0 is
        // (0.3, 0.8, 0.4) and part 14 is about (0.95, 0.33, 0.8), so each part can be told from
        // its neighbours.
        const ColorRGBAf colour(0.3f + 0.7f * hue, 0.8f - 0.5f * hue, 0.4f + 0.4f * float(i % 3) / 2.0f, 1.0f);
        GameObject* part =
            maker.Box("Part " + std::to_string(i), colour, Vector3f(18, 4, 84), nullptr, Vector3f(0, 0, 0));
        if (part == nullptr)
            return nullptr;
        QorvObject* transform = Managed(part->GetTransform());
        int32_t index = i;
        // Arguments of a value type are passed by address and references as the pointer itself.
        // The index is a copy, so the call does not see the loop's own counter.
        void* arguments[2] = {&index, transform};
        // A script exception comes back through this pointer and not as a C++ exception, so it has
        // to be looked at after the call.
        QorvException* raised = nullptr;
        qorv::vm::Runtime::Invoke(set, parts, arguments, &raised);
        if (raised != nullptr)
            return nullptr;
    }

    QorvObject* group = Construct(maker.GameClass("ThemeAssetGroup"));
    GameObject* type4Middle = nullptr;
    GameObject* type2Middle = nullptr;
    // Both kinds are put into the group before the group joins the theme's list, under the key 0.
    // The first kind stands 30 high and the second 45.
    if (group == nullptr || !SetIntField(group, "Key", 0) ||
        !AddKind(maker, group, kThemeKinds[0], "T4", ColorRGBAf(0.2f, 0.8f, 0.3f, 1), 30, type4Middle) ||
        !AddKind(maker, group, kThemeKinds[1], "T2", ColorRGBAf(0.25f, 0.4f, 0.95f, 1), 45, type2Middle) ||
        !ListAdd(ObjectField(theme, "EnvironmentAssets"), group))
        return nullptr;
    // Must follow AddKind, which supplies the middle prefab that SetVariants refers to.
    if (!SetVariants(maker, theme, type4Middle) || !SetPrefabGroups(maker, theme, generic, themed) ||
        !SetFarEnvironment(maker, theme) || !SetZoneSettings(theme))
        return nullptr;
    return theme;
}

// The logic assets manager's prefab (kThemeResources[2]).
bool MakeLogicAssets(Maker& maker)
{
    // A copy of the fixed id, used as a counter of its own: the root takes its ids from it and the
    // script the next one. The bars and posts below go on with the maker's running ids.
    int64_t rootID = kThemeResources[2].pathID;
    GameObject* root = AddGameObject("LogicAssetsManager", nullptr, Vector3f(0, 0, 0), maker.objects, rootID);
    QorvObject* manager = root != nullptr ? maker.AddScript(*root, "LogicAssetsManager", rootID) : nullptr;
    if (manager == nullptr)
        return false;
    // Its wake parents it under the scene's hierarchy container and registers it: the prefab is a
    // root again.
    SetParent(*root->GetTransform(), nullptr, kSetParentKeepLocal);
    QorvObject* assets = ObjectField(manager, "Assets");
    // One theme kind with the colours of its three prefabs. The type name goes into the object
    // names and also forms the names of the script fields.
    struct Row
    {
        const char* type;
        ColorRGBAf start, middle, end;
    };
    const Row rows[] = {{"Type16", ColorRGBAf(0.95f, 0.95f, 0.95f, 1), ColorRGBAf(0.85f, 0.85f, 0.85f, 1),
                         ColorRGBAf(0.95f, 0.95f, 0.95f, 1)},
                        {"Type2", ColorRGBAf(0.2f, 0.85f, 0.9f, 1), ColorRGBAf(0.1f, 0.55f, 0.55f, 1),
                         ColorRGBAf(0.15f, 0.2f, 0.5f, 1)},
                        {"Type4", ColorRGBAf(0.95f, 0.85f, 0.1f, 1), ColorRGBAf(0.95f, 0.5f, 0.1f, 1),
                         ColorRGBAf(0.6f, 0.2f, 0.7f, 1)}};
    for (const Row& row : rows)
    {
        const std::string type = row.type;
        // A start and an end are bars across the track, and a middle is a pair of posts beside it.
        GameObject* start = maker.Bar("Logic " + type + " start", row.start);
        GameObject* middle = maker.Posts("Logic " + type + " middle", row.middle);
        GameObject* end = maker.Bar("Logic " + type + " end", row.end);
        if (start == nullptr || middle == nullptr || end == nullptr ||
            !SetObjectField(assets, (type + "Start").c_str(), Managed(start->GetTransform())) ||
            !SetObjectField(assets, (type + "Middle").c_str(), Managed(middle->GetTransform())) ||
            !SetObjectField(assets, (type + "End").c_str(), Managed(end->GetTransform())))
            return false;
    }
    return true;
}

// The placeholder row (kThemeResources[3]): an inactive root with the three lanes after it in the
// file.
bool MakePlaceholderRow(Maker& maker, GameObject* const (&generic)[3])
{
    int64_t rootID = kThemeResources[3].pathID;
    GameObject* root = AddGameObject("PlaceholderRow", nullptr, Vector3f(0, 0, 0), maker.objects, rootID);
    if (root == nullptr)
        return false;
    // Inactive: the placeholders wake in their instance, once it is placed and activated.
    root->SetActive(false);
    // The lanes follow their root in the file.
    maker.pathID = rootID;
    for (int lane = 0; lane < 3; ++lane)
    {
        const std::string name = "Lane " + std::to_string(lane);
        // Lanes 0, 1 and 2 lie at x -20, 0 and +20.
        GameObject* holder =
            AddGameObject(name.c_str(), root, Vector3f(float(lane - 1) * 20.0f, 0, 30), maker.objects, maker.pathID);
        if (holder == nullptr)
            return false;
        QorvObject* source = nullptr;
        // The components are added in this order and take consecutive ids. The prefab source is
        // remembered on the way, because its field is set once the lane is complete.
        for (const char* component :
             {"TrackObject", "RandomListSelector", "SinglePrefabSource", "PlaceholderContainer", "CombinedMeshPlaceholder"})
        {
            QorvObject* added = maker.AddScript(*holder, component);
            if (added == nullptr)
                return false;
            if (std::strcmp(component, "SinglePrefabSource") == 0)
                source = added;
        }
        // Lane i refers to generic tower i, the same tower that SetPrefabGroups maps to a themed
        // one.
        if (source != nullptr && !SetObjectField(source, "prefab", Managed(generic[lane]->GetTransform())))
            return false;
    }
    return true;
}

// The shader, the cube and the generic and themed towers every theme file starts with.
bool BeginTheme(Maker& maker, GameObject* (&generic)[3], GameObject* (&themed)[3])
{
    ScriptMapper* mapper = GetScriptMapper();
    maker.shader = mapper != nullptr ? mapper->FindShader("Unlit/Texture") : nullptr;
    // Everything the theme depends on is tested before anything is made, so a missing part gives
    // one message. The type index shows whether the mesh class is registered, which MakeCubeMesh
    // needs.
    if (maker.GameClass("Theme") == nullptr || GetCilManagerPtr() == nullptr || maker.shader == nullptr ||
        Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the theme needs the game's script classes, the scripting manager, the mesh classes and the loaded "
             "\"Unlit/Texture\" shader");
        return false;
    }
    maker.cube = MakeCubeMesh();
    if (maker.cube == nullptr)
        return false;
    // The cube takes the first running id, so in a theme file it stands at 1000 and in a scene at
    // the first id given.
    maker.objects[maker.pathID++] = maker.cube;
    const ColorRGBAf towerColours[3] = {ColorRGBAf(0.9f, 0.25f, 0.2f, 1), ColorRGBAf(0.2f, 0.8f, 0.3f, 1),
                                        ColorRGBAf(0.25f, 0.4f, 0.95f, 1)};
    const char* towerNames[3] = {"Red tower", "Green tower", "Blue tower"};
    // The position in the two arrays is what pairs a generic tower with its themed one, so both
    // must be filled in the same order. The three grey towers share one material.
    for (int i = 0; i < 3; ++i)
    {
        generic[i] = maker.Box(std::string("Generic tower ") + std::to_string(i), ColorRGBAf(0.5f, 0.5f, 0.5f, 1),
                               Vector3f(6, 12, 6), nullptr, Vector3f(0, 0, 0));
        themed[i] = maker.Tower(towerNames[i], towerColours[i]);
        if (generic[i] == nullptr || themed[i] == nullptr)
            return false;
    }
    return true;
}

bool MakeThemePrefabs(FileObjects& objects)
{
    // Starts with the default ids: scripts from 1 and the other objects from 1000.
    Maker maker{objects};
    GameObject* generic[3] = {};
    GameObject* themed[3] = {};
    if (!BeginTheme(maker, generic, themed))
        return false;
    QorvObject* theme = MakeTheme(maker, generic, themed);
    if (theme == nullptr)
        return false;

    // The manager comes after the theme because its field refers to the theme's instance. Its
    // object and script use the ids of the fixed resource, not the running counter.
    int64_t managerID = kThemeResources[1].pathID;
    GameObject* managerObject = AddGameObject("ThemeManager", nullptr, Vector3f(0, 0, 0), objects, managerID);
    QorvObject* manager = managerObject != nullptr ? maker.AddScript(*managerObject, "ThemeManager", managerID) : nullptr;
    if (manager == nullptr || !SetObjectField(manager, "CurrentTheme", theme))
        return false;
    // The row must stay last, since it moves the running counter into its own range.
    return MakeLogicAssets(maker) && MakePlaceholderRow(maker, generic);
}
} // namespace ThemePrefabsFile

bool WriteThemePrefabs(const char* folder)
{
    // Without the persistent manager the call is refused with a message and returns false before
    // anything is built.
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the theme needs the persistent manager");
    // WriteObjects gets the function that fills the map. If that returns false, the objects made
    // so far are not a complete theme.
    return DataBuilderObjects::WriteObjects(folder, kThemePrefabsFile, &ThemePrefabsFile::MakeThemePrefabs);
}

namespace DataBuilderObjects
{
// Puts the same theme into the objects of a scene in place of a file of its own, with ids counted
// from the two starts given. The logic assets and the placeholder row are not made here.
bool AddSceneTheme(FileObjects& objects, int64_t firstScriptPathID, int64_t firstPathID)
{
    using namespace ThemePrefabsFile;
    Maker maker{objects};
    maker.scriptPathID = firstScriptPathID;
    maker.pathID = firstPathID;
    GameObject* generic[3] = {};
    GameObject* themed[3] = {};
    if (!BeginTheme(maker, generic, themed))
        return false;
    // The asset's offset is also the upper end of the range searched for prefabs below, so the
    // prefabs together have to need fewer ids than this offset.
    QorvObject* theme = MakeTheme(maker, generic, themed, firstPathID + kSceneThemeAssetOffset);
    if (theme == nullptr)
        return false;
    // The theme's prefabs lie under one inactive holder: they are copied, never shown themselves.
    int64_t holderID = firstPathID + kSceneThemeHolderOffset;
    GameObject* holder = AddGameObject("Theme Prefabs", nullptr, Vector3f(0, 0, 0), objects, holderID);
    if (holder == nullptr)
        return false;
    holder->SetActive(false);
    // The id range keeps the scene's other objects out, the cast drops meshes, textures and
    // components, and the parent test picks roots, so the boxes inside a prefab stay where they
    // are. Parenting does not change the map, so it can be done while walking it.
    for (const auto& [pathID, object] : objects)
        if (pathID >= firstPathID && pathID < firstPathID + kSceneThemeAssetOffset)
            if (auto* prefab = dynamic_cast<GameObject*>(object); prefab != nullptr && prefab != holder &&
                                                                  prefab->GetTransform()->GetParent() == nullptr)
                SetParent(*prefab->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    int64_t managerID = firstPathID + kSceneThemeManagerOffset;
    // Made after the loop and outside the holder, so the manager stays an active root while the
    // prefabs are switched off with their holder.
    GameObject* managerObject = AddGameObject("ThemeManager", nullptr, Vector3f(0, 0, 0), objects, managerID);
    QorvObject* manager = managerObject != nullptr ? maker.AddScript(*managerObject, "ThemeManager", managerID) : nullptr;
    return manager != nullptr && SetObjectField(manager, "CurrentTheme", theme);
}
} // namespace DataBuilderObjects
