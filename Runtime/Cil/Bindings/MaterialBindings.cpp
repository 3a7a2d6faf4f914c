// The internal calls of VexelEngine.Material, of VexelEngine.Renderer's material slots and
// VexelEngine.Shader::Find, over the graphics module's materials and the shader registry.
// Property ids are the shader property ids of the property-name table (Shader.PropertyToID);
// the texture offset and scale calls take the name and look its id up themselves. A material
// argument that is null or destroyed fills its slot with instance id 0.
//
// Thread rules: main thread.
#include <cstdint>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
using EngineBindings::ArgumentAs;
using EngineBindings::ReceiverAs;

constexpr const char* kNullMaterialArrayMessage = "material array is null";
constexpr const char* kCopyFromNullMessage = "Trying to copy properties from null material.";

// Looked up each time: the class belongs to the running script runtime, which can stop and start
// again within one process.
QorvClass* MaterialClass()
{
    return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Material");
}

// The temporary native string lives until the end of the full expression, so its characters stay
// valid while the id is looked up. Only the integer index leaves the function, and nothing
// returned points into the freed text.
int32_t IdOfName(const QorvString* name)
{
    return FastPropertyName(Scripting::StringToNative(name).c_str()).index;
}

// A new Material array with one element per slot, each made by `element` from the slot.
template <class Element> QorvArray* MaterialArray(Renderer& renderer, Element element)
{
    // The slot count is read once and sizes both the array and the loop, so `element` is called
    // exactly once per slot, in ascending order, with slots 0 to count - 1. A renderer without
    // slots gives a zero-length array and `element` is not called.
    const int32_t count = renderer.GetMaterialCount();
    QorvArray* array = Scripting::NewArray(MaterialClass(), count);
    for (int32_t slot = 0; slot < count; ++slot)
        Scripting::SetArrayElement(array, slot, Scripting::GetOrCreateManagedObject(element(slot)));
    return array;
}

// Both material-array setters: one slot per element, holding its instance id (0 for null or
// destroyed elements).
void SetMaterialArray(Renderer& renderer, QorvArray* materials)
{
    // The check comes before the slot count is touched, so a null array raises and leaves the
    // renderer's materials as they were. An empty array is a valid argument and sets the count to
    // zero.
    if (materials == nullptr)
        Scripting::RaiseNullReferenceException("%s", kNullMaterialArrayMessage);
    const int32_t count = materials->maxLength;
    // The count is set before the slots are filled, so each index written below already exists.
    // The array's length replaces the old count: on a renderer with five slots, an array of A,
    // null, B leaves three, with slot 1 holding instance id 0.
    renderer.SetMaterialCount(count);
    for (int32_t slot = 0; slot < count; ++slot)
        renderer.SetMaterial(
            PPtr<Material>(ArgumentAs<Material>(Scripting::GetArrayElement(materials, slot))), slot);
}
} // namespace

// Shared helper for bindings that return string lists; the keyword getter below uses it. Each
// element becomes a managed string built from its bytes and explicit length, so the caller may
// release the native strings after the call. With a count of zero, `strings` is not read.
QorvArray* EngineBindings::NewStringArray(const EngineString* strings, size_t count)
{
    QorvArray* array = Scripting::NewArray(qorv_defaults.stringClass, int32_t(count));
    for (size_t i = 0; i < count; ++i)
        Scripting::SetArrayElement(array, int32_t(i),
                                   reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8Length(
                                       strings[i].c_str(), uint32_t(strings[i].size()))));
    return array;
}

// C linkage keeps the function names unmangled, so each body's symbol is exactly its script class
// and member name. Renaming a body therefore changes the symbol it is bound by.
extern "C"
{
    // --- VexelEngine.Shader ----------------------------------------------------------------------
    QorvObject* VexelEngine_Shader_Find(QorvString* name)
    {
        // Without a script mapper the answer is null, and the name is not converted at all.
        ScriptMapper* mapper = GetScriptMapper();
        if (mapper == nullptr)
            return nullptr;
        return Scripting::GetOrCreateManagedObject(
            mapper->FindShader(Scripting::StringToNative(name).c_str()));
    }

    // --- VexelEngine.Material --------------------------------------------------------------------
    void VexelEngine_Material_Internal_CreateWithShader(QorvObject* mono, QorvObject* shader)
    {
        Shader* native = ArgumentAs<Shader>(shader);
        // The shader is checked before anything is created, so a null or destroyed one raises
        // without leaving behind a native material that has no wrapper.
        if (native == nullptr)
            RaiseNullReferenceException();
        // `mono` is the script object already under construction, so the new material is connected
        // to it. GetOrCreateManagedObject, used by the getters, would look for or make a wrapper
        // of its own.
        Scripting::ConnectScriptingWrapper(mono, Material::CreateMaterial(native, 0));
    }
    void VexelEngine_Material_Internal_CreateWithMaterial(QorvObject* mono, QorvObject* source)
    {
        Material* native = ArgumentAs<Material>(source);
        // CreateMaterialCopy takes a reference, so null has to be ruled out before the pointer is
        // dereferenced.
        if (native == nullptr)
            RaiseNullReferenceException();
        Scripting::ConnectScriptingWrapper(mono, Material::CreateMaterialCopy(*native, 0));
    }
    QorvObject* VexelEngine_Material_get_shader(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<Material>(self).GetShader());
    }
    void VexelEngine_Material_set_shader(QorvObject* self, QorvObject* shader)
    {
        // Unlike the creation calls, a null or destroyed shader does not raise here; it reaches
        // SetShader as a null pointer.
        ReceiverAs<Material>(self).SetShader(ArgumentAs<Shader>(shader));
    }
    void VexelEngine_Material_INTERNAL_CALL_SetColor(QorvObject* self, int32_t nameID,
                                                     const ColorRGBAf* color)
    {
        ReceiverAs<Material>(self).SetColor(nameID, *color);
    }
    void VexelEngine_Material_INTERNAL_CALL_GetColor(QorvObject* self, int32_t nameID, ColorRGBAf* value)
    {
        *value = ReceiverAs<Material>(self).GetColor(nameID);
    }
    void VexelEngine_Material_SetTexture(QorvObject* self, int32_t nameID, QorvObject* texture)
    {
        ReceiverAs<Material>(self).SetTexture(nameID, ArgumentAs<Texture>(texture));
    }
    QorvObject* VexelEngine_Material_GetTexture(QorvObject* self, int32_t nameID)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<Material>(self).GetTexture(nameID));
    }
    void VexelEngine_Material_Internal_GetTextureScaleAndOffset(QorvObject* material, QorvString* name,
                                                                Vector4f* output)
    {
        Material& native = ReceiverAs<Material>(material);
        *output = native.GetTextureScaleAndOffset(IdOfName(name));
    }
    void VexelEngine_Material_INTERNAL_CALL_SetTextureOffset(QorvObject* self, QorvString* propertyName,
                                                             const Vector2f* offset)
    {
        Material& material = ReceiverAs<Material>(self);
        const int32_t id = IdOfName(propertyName);
        // Scale and offset are stored as one vector, scale in x and y, offset in z and w, and can
        // only be written together. The current value is read first so the scale survives: with
        // (2, 2, 0, 0) stored, an offset of (0.5, 0) writes scale (2, 2) and offset (0.5, 0).
        const Vector4f current = material.GetTextureScaleAndOffset(id);
        material.SetTextureScaleAndOffset(id, Vector2f(current.x, current.y), *offset);
    }
    void VexelEngine_Material_INTERNAL_CALL_SetTextureScale(QorvObject* self, QorvString* propertyName,
                                                            const Vector2f* scale)
    {
        Material& material = ReceiverAs<Material>(self);
        const int32_t id = IdOfName(propertyName);
        // The mirror of the offset setter: z and w are carried over. With (1, 1, 0.5, 0.25)
        // stored, a scale of (4, 4) leaves (4, 4, 0.5, 0.25).
        const Vector4f current = material.GetTextureScaleAndOffset(id);
        material.SetTextureScaleAndOffset(id, *scale, Vector2f(current.z, current.w));
    }
    void VexelEngine_Material_SetFloat(QorvObject* self, int32_t nameID, float value)
    {
        ReceiverAs<Material>(self).SetFloat(nameID, value);
    }
    int32_t VexelEngine_Material_get_renderQueue(QorvObject* self)
    {
        // The getter asks for the actual queue while the setter below writes the custom one, so a
        // value read back need not equal the value last set.
        return ReceiverAs<Material>(self).GetActualRenderQueue();
    }
    void VexelEngine_Material_set_renderQueue(QorvObject* self, int32_t queue)
    {
        ReceiverAs<Material>(self).SetCustomRenderQueue(queue);
    }
    void VexelEngine_Material_CopyPropertiesFromMaterial(QorvObject* self, QorvObject* source)
    {
        Material& material = ReceiverAs<Material>(self);
        Material* from = ArgumentAs<Material>(source);
        // A missing source is logged and the material stays unchanged; no exception reaches the
        // script, in contrast to creating a material from a null source.
        if (from == nullptr)
        {
            SK_LOG_ERROR(kCopyFromNullMessage);
            return;
        }
        material.CopyPropertiesFromMaterial(*from);
    }
    void VexelEngine_Material_EnableKeyword(QorvObject* self, QorvString* keyword)
    {
        ReceiverAs<Material>(self).EnableKeyword(Scripting::StringToNative(keyword).c_str());
    }
    QorvArray* VexelEngine_Material_get_shaderKeywords(QorvObject* self)
    {
        // The names are gathered in temporary memory and turned into managed strings before the
        // array goes out of scope at the return.
        dynamic_array<EngineString> names(kMemTempAlloc);
        ReceiverAs<Material>(self).GetShaderKeywordNames(names);
        return EngineBindings::NewStringArray(names.data(), names.size());
    }

    // --- VexelEngine.Renderer's material slots ---------------------------------------------------
    QorvObject* VexelEngine_Renderer_get_material(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<Renderer>(self).GetInstantiatedMaterial(0));
    }
    void VexelEngine_Renderer_set_material(QorvObject* self, QorvObject* material)
    {
        Renderer& renderer = ReceiverAs<Renderer>(self);
        // Zero or one slot becomes exactly one, so slot 0 exists for the write below. A renderer
        // with more keeps them: with three slots, only slot 0 changes.
        if (renderer.GetMaterialCount() < 2)
            renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Material>(ArgumentAs<Material>(material)), 0);
    }
    QorvObject* VexelEngine_Renderer_get_sharedMaterial(QorvObject* self)
    {
        Renderer& renderer = ReceiverAs<Renderer>(self);
        // Slot 0 may be read only if it exists; a renderer without slots gives null.
        if (renderer.GetMaterialCount() < 1)
            return nullptr;
        return Scripting::GetOrCreateManagedObject(renderer.GetMaterial(0).Dereference());
    }
    QorvArray* VexelEngine_Renderer_get_materials(QorvObject* self)
    {
        Renderer& renderer = ReceiverAs<Renderer>(self);
        // The instantiating counterpart of the shared getter below, which dereferences what each
        // slot already holds. The lambda captures the renderer by reference, which is fine because
        // MaterialArray calls it only before returning.
        return MaterialArray(renderer, [&](int32_t slot) { return renderer.GetInstantiatedMaterial(slot); });
    }
    QorvArray* VexelEngine_Renderer_get_sharedMaterials(QorvObject* self)
    {
        Renderer& renderer = ReceiverAs<Renderer>(self);
        return MaterialArray(renderer,
                             [&](int32_t slot) { return renderer.GetMaterial(slot).Dereference(); });
    }
    void VexelEngine_Renderer_set_materials(QorvObject* self, QorvArray* materials)
    {
        SetMaterialArray(ReceiverAs<Renderer>(self), materials);
    }
    void VexelEngine_Renderer_set_sharedMaterials(QorvObject* self, QorvArray* materials)
    {
        // Same path as the materials setter: the given materials go into the slots themselves, and
        // the instantiated and shared variants differ only when read.
        SetMaterialArray(ReceiverAs<Renderer>(self), materials);
    }
} // extern "C"
