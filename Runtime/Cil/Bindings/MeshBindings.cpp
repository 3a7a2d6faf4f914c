// The internal calls of VexelEngine.Mesh, MeshFilter, Sprite and SpriteRenderer, and of
// VexelEngine.Renderer apart from its material slots, over the mesh and graphics modules.
// Vertex channels are numbered as scripts number them: 0 positions, 1 normals, 2 colours, 3 to 6
// the texture coordinate sets, 7 tangents (the mesh's own numbering). Arrays cross without
// intermediate copies: setters hand element 0's address and the count to the mesh, getters fill
// a new managed array of the channel's element class.
//
// Thread rules: main thread.
#include <algorithm>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/Bindings/MeshBindings.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"

namespace
{
using EngineBindings::ArgumentAs;
using EngineBindings::ReceiverAs;
using EngineBindings::SafeLength;

// A null array gives a null address, which SetChannelData counts as no elements. Element 0 starts
// at the same place whatever the element's size, so one call serves Vector3, Color32 and int
// arrays alike.
const void* Storage(QorvArray* array)
{
    return array != nullptr ? Scripting::GetArrayElementAddress(array, 0, 1) : nullptr;
}

// Has no null test, unlike Storage: its callers pass an array they have just made and have found
// to need at least one element.
void* WritableStorage(QorvArray* array)
{
    return Scripting::GetArrayElementAddress(array, 0, 1);
}

// Prefers the class already held in the core class table and looks it up by name only when that
// entry is null. The lookup may find nothing, so the result can be null and GetChannelData tests
// for it.
QorvClass* EngineValueClass(QorvClass* cached, const char* name)
{
    return cached != nullptr ? cached : Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
}

// Copies the indices into a new managed Int32 array. No indices give an array of length 0, not
// null, so a script can read its length without a test.
QorvArray* NewIntArray(const std::vector<int>& values)
{
    QorvArray* array = Scripting::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
    // An empty vector may have a null data pointer and an empty array has no element 0 to address,
    // so the copy is skipped.
    if (!values.empty())
        std::memcpy(WritableStorage(array), values.data(), values.size() * sizeof(int));
    return array;
}
} // namespace

// Accepts any number a script may send: 4 gives "uv2", while -1 and 8 give "unknown" instead of
// reading outside the table.
const char* MeshBindings::ChannelName(int32_t channel)
{
    // The position in this table is the channel number, so the order must follow the mesh's
    // channel numbering.
    static const char* const kNames[] = {"vertices", "normals", "colors", "uv",
                                         "uv2",      "uv3",     "uv4",    "tangents"};
    return channel >= 0 && channel < 8 ? kNames[channel] : "unknown";
}

// The element type behind the untyped address follows from the channel, and for colours also from
// the format. The caller must pass an array of that type, since nothing here can check it.
void MeshBindings::SetChannelData(Mesh& mesh, int32_t channel, int32_t format, int32_t dimension,
                                  const void* values, int32_t count)
{
    // Without this a null array sent with a positive count would have the mesh read elements from
    // address 0.
    if (values == nullptr)
        count = 0;
    switch (channel)
    {
    case kVertexChannelPosition:
        mesh.SetVertices(static_cast<const Vector3f*>(values), uint32_t(count));
        break;
    case kVertexChannelNormal:
        mesh.SetNormals(static_cast<const Vector3f*>(values), count);
        break;
    case kVertexChannelColor:
        // Format matters for colours only. It picks between four bytes and four floats per
        // element, so a wrong format would misread the whole array.
        if (format != 0)
            mesh.SetColors32(static_cast<const ColorRGBA32*>(values), count);
        else
            mesh.SetColors(static_cast<const ColorRGBAf*>(values), count);
        break;
    case kVertexChannelTangent:
        mesh.SetTangents(static_cast<const Vector4f*>(values), count);
        break;
    // The texture coordinate sets share one setter, numbered from 0: channel 5 becomes set 2. A
    // channel that is none of the known ones, such as -1 or 8, leaves the mesh unchanged.
    default:
        if (channel >= kVertexChannelTexCoord0 && channel < kVertexChannelTexCoord0 + 4)
            mesh.SetUv(channel - kVertexChannelTexCoord0, static_cast<const float*>(values), dimension,
                       count);
        break;
    }
}

// Works in two steps: the channel, format and dimension choose the managed element class and its
// number of floats, then the mesh writes straight into the new array's storage. Class and float
// count must agree, because the array is sized by the first and filled by the second.
QorvArray* MeshBindings::GetChannelData(const Mesh& mesh, int32_t channel, int32_t format, int32_t dimension)
{
    CoreScriptingClasses* classes = GetCoreScriptingClasses();
    QorvClass* elementClass = nullptr;
    // Stays 0 for Color32, whose elements are bytes and not floats; the extraction below uses that
    // to choose its path.
    int32_t components = 0;
    // Must come before the plain colour test, which matches the same channel with any format.
    if (channel == kVertexChannelColor && format != 0)
        elementClass = EngineValueClass(classes->color32, "Color32");
    else if (channel == kVertexChannelColor)
        elementClass = EngineValueClass(classes->color, "Color"), components = 4;
    else if (channel == kVertexChannelPosition || channel == kVertexChannelNormal)
        elementClass = EngineValueClass(classes->vector3, "Vector3"), components = 3;
    else if (channel == kVertexChannelTangent)
        elementClass = EngineValueClass(classes->vector4, "Vector4"), components = 4;
    else if (channel >= kVertexChannelTexCoord0 && channel < kVertexChannelTexCoord0 + 4)
    {
        // A dimension outside 2 to 4 falls back to 2, so 0, 1 or 5 all give a Vector2 array. The
        // element class therefore follows the request, not the dimension the mesh stores.
        components = dimension >= 2 && dimension <= 4 ? dimension : 2;
        elementClass = components == 2   ? EngineValueClass(classes->vector2, "Vector2")
                       : components == 3 ? EngineValueClass(classes->vector3, "Vector3")
                                         : EngineValueClass(classes->vector4, "Vector4");
    }
    // Reached with null in two cases: the channel is outside 0 to 7, or the element class could
    // not be found.
    if (elementClass == nullptr)
        return nullptr;
    // A known channel the mesh lacks gives an empty array, which keeps it apart from the null of
    // an unknown channel.
    const int32_t count = mesh.HasChannel(channel) ? int32_t(mesh.GetVertexCount()) : 0;
    QorvArray* array = Scripting::NewArray(elementClass, count);
    // Returns before any storage is asked for, since an empty array has no element 0.
    if (count == 0)
        return array;
    // The array holds exactly one element per vertex: for 100 vertices with normals that is 100
    // Vector3, room for 300 floats.
    if (components == 0)
        mesh.ExtractColorArray32(static_cast<ColorRGBA32*>(WritableStorage(array)));
    else
        mesh.ExtractChannelFloats(channel, components, static_cast<float*>(WritableStorage(array)));
    return array;
}

bool MeshBindings::IsPackedTightly(const Sprite& sprite)
{
    // The mask drops the higher settings bits before comparing: 5 (binary 101) leaves 1 and is
    // true, while 2 and 3 are false although bits are set.
    return (sprite.GetRenderData().settingsRaw & 3u) == 1u;
}

int16_t MeshBindings::ClampSortingOrder(int32_t order)
{
    // The clamp runs on the 32-bit value, so the cast that follows can no longer change it: -40000
    // becomes -32768, and 12 stays 12.
    return int16_t(std::clamp(order, -32768, 32767));
}

extern "C"
{
    // --- VexelEngine.Renderer (without the material slots) -----------------------------------------
    bool VexelEngine_Renderer_get_enabled(QorvObject* self)
    {
        return ReceiverAs<Renderer>(self).GetEnabled();
    }
    void VexelEngine_Renderer_set_enabled(QorvObject* self, bool value)
    {
        ReceiverAs<Renderer>(self).SetEnabled(value);
    }
    void VexelEngine_Renderer_INTERNAL_get_bounds(QorvObject* self, AABB* value)
    {
        Renderer& renderer = ReceiverAs<Renderer>(self);
        const AABB bounds = renderer.GetWorldAABB();
        const Vector3f& extent = bounds.GetExtent();
        // A box with no extent on all three axes is reported with its centre at the origin too, so
        // an empty box at (5, 2, 0) comes back as all zeros. A box that is flat on one or two axes
        // only keeps its centre.
        if (extent.x == 0.0f && extent.y == 0.0f && extent.z == 0.0f)
            *value = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        else
            *value = bounds;
    }
    int32_t VexelEngine_Renderer_get_sortingOrder(QorvObject* self)
    {
        return ReceiverAs<Renderer>(self).GetSortingOrder();
    }
    void VexelEngine_Renderer_set_sortingOrder(QorvObject* self, int32_t value)
    {
        // Clamped first because the renderer keeps 16 bits; a script that reads the order back may
        // get the range's end instead of the value it set.
        ReceiverAs<Renderer>(self).SetSortingOrder(MeshBindings::ClampSortingOrder(value));
    }

    // --- VexelEngine.MeshFilter ------------------------------------------------------------------
    QorvObject* VexelEngine_MeshFilter_get_mesh(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<MeshFilter>(self).GetInstantiatedMesh());
    }
    void VexelEngine_MeshFilter_set_mesh(QorvObject* self, QorvObject* value)
    {
        ReceiverAs<MeshFilter>(self).SetInstantiatedMesh(ArgumentAs<Mesh>(value));
    }
    QorvObject* VexelEngine_MeshFilter_get_sharedMesh(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<MeshFilter>(self).GetSharedMesh());
    }
    void VexelEngine_MeshFilter_set_sharedMesh(QorvObject* self, QorvObject* value)
    {
        Mesh* mesh = ArgumentAs<Mesh>(value);
        // The filter is handed the mesh's instance ID and not its address; 0 stands for no mesh,
        // so assigning null clears the reference.
        ReceiverAs<MeshFilter>(self).SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);
    }

    // --- VexelEngine.Mesh ------------------------------------------------------------------------
    void VexelEngine_Mesh_Internal_Create(QorvObject* mono)
    {
        // The order of the steps matters: the mesh is produced and reset to its defaults, then
        // tied to the script object that is being constructed, and only then awakened, marked as
        // created by code.
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Raising leaves the function, so the steps below can rely on a mesh.
        if (mesh == nullptr)
            RaiseNullReferenceException();
        mesh->Reset();
        Scripting::ConnectScriptingWrapper(mono, mesh);
        mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    }
    void VexelEngine_Mesh_Clear(QorvObject* self, bool keepVertexLayout)
    {
        ReceiverAs<Mesh>(self).Clear(keepVertexLayout);
    }
    bool VexelEngine_Mesh_get_canAccess(QorvObject* self)
    {
        return ReceiverAs<Mesh>(self).IsReadable();
    }
    void VexelEngine_Mesh_PrintErrorCantAccessMesh(QorvObject* self, int32_t channel)
    {
        Mesh& mesh = ReceiverAs<Mesh>(self);
        // The channel's name comes first and the mesh's second, as the message expects: channel 4
        // on a mesh named Rock logs "Not allowed to access uv2 on mesh 'Rock'".
        SK_LOG_ERROR(
            FormatBuffer(MeshBindings::kCantAccessMessage, MeshBindings::ChannelName(channel), mesh.GetName())
                .Text());
    }
    void VexelEngine_Mesh_PrintErrorCantAccessMeshForIndices(QorvObject* self)
    {
        SK_LOG_ERROR(
            FormatBuffer(MeshBindings::kCantAccessIndicesMessage, ReceiverAs<Mesh>(self).GetName()).Text());
    }
    void VexelEngine_Mesh_PrintErrorBadSubmeshIndexTriangles(QorvObject* self)
    {
        // The text does not name the mesh; its instance ID goes with the log entry instead.
        SK_LOG_ERROR_OBJ(MeshBindings::kBadSubmeshTrianglesMessage, ReceiverAs<Mesh>(self).GetInstanceID());
    }
    void VexelEngine_Mesh_PrintErrorBadSubmeshIndexIndices(QorvObject* self)
    {
        SK_LOG_ERROR_OBJ(MeshBindings::kBadSubmeshIndicesMessage, ReceiverAs<Mesh>(self).GetInstanceID());
    }
    void VexelEngine_Mesh_SetArrayForChannelImpl(QorvObject* self, int32_t channel, int32_t format,
                                                 int32_t dimension, QorvArray* values, int32_t arraySize)
    {
        // The count is the smaller of the size the script states and the array's real length. A
        // buffer of 8 elements with 5 in use passes 5, and a stated size of 10 over 6 elements
        // passes 6, so the mesh never reads past the array.
        MeshBindings::SetChannelData(ReceiverAs<Mesh>(self), channel, format, dimension, Storage(values),
                                     std::min(arraySize, SafeLength(values)));
    }
    QorvArray* VexelEngine_Mesh_GetAllocArrayFromChannelImpl(QorvObject* self, int32_t channel,
                                                             int32_t format, int32_t dimension)
    {
        return MeshBindings::GetChannelData(ReceiverAs<Mesh>(self), channel, format, dimension);
    }
    bool VexelEngine_Mesh_HasChannel(QorvObject* self, int32_t channel)
    {
        // Answered before the receiver is resolved, so -1 gives false without touching the mesh.
        if (channel == -1)
            return false;
        const Mesh& mesh = ReceiverAs<Mesh>(self);
        // The range test has to come first, because the channel is used as an index into the
        // vertex data. A dimension of 0 there marks a channel that is not present.
        return channel >= 0 && channel < kVertexChannelCount &&
               mesh.GetVertexData().GetChannel(channel).dimension != 0;
    }
    QorvArray* VexelEngine_Mesh_GetTrianglesImpl(QorvObject* self, int32_t submesh)
    {
        const Mesh& mesh = ReceiverAs<Mesh>(self);
        std::vector<int> triangles;
        // Submesh -1 asks for the triangles of the whole mesh in one array.
        if (submesh == -1)
            mesh.GetAllTriangles(triangles);
        else
            mesh.GetTriangles(triangles, uint32_t(submesh));
        return NewIntArray(triangles);
    }
    void VexelEngine_Mesh_SetTrianglesImpl(QorvObject* self, int32_t submesh, QorvArray* triangles,
                                           int32_t arraySize, bool calculateBounds)
    {
        Mesh& mesh = ReceiverAs<Mesh>(self);
        // Here -1 means the array replaces all triangles: the mesh is cut down to one submesh and
        // the indices go into submesh 0.
        if (submesh == -1)
        {
            mesh.SetSubMeshCount(1, false);
            submesh = 0;
        }
        // The mesh's flag is an opt-out, so the script's choice is inverted: true passes 0 and
        // false passes the flag.
        const uint32_t flags = calculateBounds ? 0u : uint32_t(kMeshIndicesDontRecalculateBounds);
        mesh.SetIndices(Storage(triangles), uint32_t(std::min(arraySize, SafeLength(triangles))),
                        uint32_t(submesh), kMeshTopologyTriangles, flags);
    }
    int32_t VexelEngine_Mesh_get_blendShapeCount(QorvObject* self)
    {
        return ReceiverAs<Mesh>(self).GetBlendShapeChannelCount();
    }
    void VexelEngine_Mesh_RecalculateBounds(QorvObject* self)
    {
        Mesh& mesh = ReceiverAs<Mesh>(self);
        // A mesh that is not readable keeps its old bounds and logs an error; nothing is raised to
        // the script.
        if (mesh.IsReadable())
            mesh.RecalculateBounds();
        else
            SK_LOG_ERROR(FormatBuffer(MeshBindings::kCantRecalculateBoundsMessage, mesh.GetName()).Text());
    }
    int32_t VexelEngine_Mesh_get_vertexCount(QorvObject* self)
    {
        return int32_t(ReceiverAs<Mesh>(self).GetVertexCount());
    }
    int32_t VexelEngine_Mesh_get_subMeshCount(QorvObject* self)
    {
        return int32_t(ReceiverAs<Mesh>(self).GetSubMeshCount());
    }
    void VexelEngine_Mesh_set_subMeshCount(QorvObject* self, int32_t count)
    {
        Mesh& mesh = ReceiverAs<Mesh>(self);
        // Refused before the cast to unsigned, which would turn -1 into 4294967295 submeshes. The
        // mesh keeps its present count.
        if (count < 0)
        {
            SK_LOG_ERROR(MeshBindings::kNegativeSubMeshCountMessage);
            return;
        }
        mesh.SetSubMeshCount(uint32_t(count), true);
    }
    void VexelEngine_Mesh_MarkDynamic(QorvObject* self)
    {
        Mesh& mesh = ReceiverAs<Mesh>(self);
        // On a mesh that is not readable this does nothing and, unlike RecalculateBounds, logs
        // nothing.
        if (mesh.IsReadable())
            mesh.MarkDynamic();
    }

    // --- VexelEngine.Sprite ----------------------------------------------------------------------
    void VexelEngine_Sprite_INTERNAL_get_rect(QorvObject* self, Rectf* value)
    {
        *value = ReceiverAs<Sprite>(self).m_Rect;
    }
    QorvObject* VexelEngine_Sprite_get_texture(QorvObject* self)
    {
        // The render data holds a reference to the texture, not a pointer, so it is resolved on
        // each call.
        return Scripting::GetOrCreateManagedObject(
            ReceiverAs<Sprite>(self).GetRenderData().texture.Dereference());
    }
    void VexelEngine_Sprite_INTERNAL_get_textureRect(QorvObject* self, Rectf* value)
    {
        const Sprite& sprite = ReceiverAs<Sprite>(self);
        // Raising leaves the function before the output is written, so a tightly packed sprite
        // never hands out a rectangle.
        if (MeshBindings::IsPackedTightly(sprite))
            Scripting::RaiseVexelException("%s", MeshBindings::kTextureRectMessage);
        *value = sprite.GetRenderData().textureRect;
    }
    void VexelEngine_Sprite_Internal_GetTextureRectOffset(QorvObject* sprite, Vector2f* output)
    {
        const Sprite& native = ReceiverAs<Sprite>(sprite);
        // The same rule as for the texture rectangle, with a message of its own.
        if (MeshBindings::IsPackedTightly(native))
            Scripting::RaiseVexelException("%s", MeshBindings::kTextureRectOffsetMessage);
        *output = native.GetRenderData().textureRectOffset;
    }
} // extern "C"
