// VexelEngine.Mesh, Renderer and Sprite (Rendering.decl): the members built on their internal
// calls. The mesh's array members check access before they read or write a channel, choose each
// channel's element format and dimension, and check sub-mesh indices before the triangle calls.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Mesh.usages.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Sprite.h"
#include "VexelEngine/SpriteRenderer.h"

namespace
{
// The script numbering of the vertex channels and component formats.
enum Channel : int32_t
{
    // These numbers are handed to the engine calls unchanged as the channel argument, so
    // renumbering one would make its accessors reach a different channel. The sequence jumps from
    // 4 to 7; 5 and 6 have no name here.
    kVertices = 0,
    kNormals = 1,
    kColors = 2,
    kUV = 3,
    kUV2 = 4,
    kTangents = 7,
};
// A format and a dimension travel together to the engine calls. The float format is paired with
// DefaultDimension, while the Color32 format is paired with a literal 1.
constexpr int32_t kFloatFormat = 0;
constexpr int32_t kColor32Format = 2;

// Gives the number of float components in one element of a channel, which has to agree with the
// element class the getters name: 3 goes with Vector3 and 2 with Vector2.
int32_t DefaultDimension(int32_t channel)
{
    // The last branch is a catch-all rather than a test for the UV channels. kTangents (7) gives 4
    // and kUV2 (4) gives 2, but an unnamed number such as 5 would also give 2, so a new channel of
    // another width needs its own case.
    return channel == kVertices || channel == kNormals  ? 3
           : channel == kColors || channel == kTangents ? 4
                                                        : 2;
}

// Lets the setters accept a null array: the engine call then gets a null array with length 0
// instead of this code reading a header through a null pointer.
int32_t SafeLength(QorvArray* array)
{
    return array != nullptr ? array->maxLength : 0;
}

// Only the pointer type changes. No array is created or copied, and null stays null.
System_Array_t* AsArray(QorvArray* array)
{
    return reinterpret_cast<System_Array_t*>(array);
}

// Shared body of the channel setters. Without access the values are dropped: an error naming the
// channel is printed and the setter returns normally, so the caller gets no result to test.
void SetSizedArrayForChannel(VexelEngine_Mesh_t* self, int32_t channel, int32_t format, int32_t dimension,
                             QorvArray* values)
{
    if (VexelEngine_Mesh_get_canAccess_Wrapper(self, nullptr))
        VexelEngine_Mesh_SetArrayForChannelImpl_Wrapper(self, channel, format, dimension, AsArray(values),
                                                        SafeLength(values), nullptr);
    else
        VexelEngine_Mesh_PrintErrorCantAccessMesh_Wrapper(self, channel, nullptr);
}

// Shared body of the channel getters. elementClass is used just for the empty arrays made here; a
// filled array comes from the engine call, which is told its element type through format and
// dimension. The two descriptions must therefore match, or the getter would return differently
// typed arrays depending on the mesh's state.
QorvArray* GetAllocArrayFromChannel(VexelEngine_Mesh_t* self, int32_t channel, int32_t format,
                                    int32_t dimension, QorvClass* elementClass)
{
    // Access is settled before HasChannel is asked, so an inaccessible mesh reports an error even
    // when the channel is absent.
    if (!VexelEngine_Mesh_get_canAccess_Wrapper(self, nullptr))
    {
        VexelEngine_Mesh_PrintErrorCantAccessMesh_Wrapper(self, channel, nullptr);
        return qorv::codegen::NewArray(elementClass, 0);
    }
    // A missing channel is an ordinary case: no error is printed, and the caller gets a new array
    // of length 0, just as it does when access is refused.
    if (VexelEngine_Mesh_HasChannel_Wrapper(self, channel, nullptr))
        return reinterpret_cast<QorvArray*>(
            VexelEngine_Mesh_GetAllocArrayFromChannelImpl_Wrapper(self, channel, format, dimension, nullptr));
    return qorv::codegen::NewArray(elementClass, 0);
}

// Access and the index range of a sub-mesh for the triangle calls.
bool CheckCanAccessSubmeshTriangles(VexelEngine_Mesh_t* self, int32_t submesh)
{
    // Access comes first so that a refused mesh prints the access error alone, whatever index was
    // passed.
    if (!VexelEngine_Mesh_get_canAccess_Wrapper(self, nullptr))
    {
        VexelEngine_Mesh_PrintErrorCantAccessMeshForIndices_Wrapper(self, nullptr);
        return false;
    }
    // With two sub-meshes, 0 and 1 pass while 2 and -1 print the index error. The test for
    // negatives matters because -1 is the value the triangles property passes to the same engine
    // calls; here it is turned away before it can reach them.
    if (submesh >= 0 && submesh < VexelEngine_Mesh_get_subMeshCount_Wrapper(self, nullptr))
        return true;
    VexelEngine_Mesh_PrintErrorBadSubmeshIndexTriangles_Wrapper(self, nullptr);
    return false;
}
} // namespace

extern "C" void VexelEngine_Mesh_ctor(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_ctor);
    // The base constructor runs before Internal_Create is given the object, so the engine side is
    // set up on an already constructed base.
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    VexelEngine_Mesh_Internal_Create_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_Mesh_Clear_Managed(VexelEngine_Mesh_t* self, const QorvMethod*)
{
    // The parameterless form is the Boolean overload with its flag fixed to true.
    VexelEngine_Mesh_Clear_Boolean_Wrapper(self, true, nullptr);
}

extern "C" QorvArray* VexelEngine_Mesh_get_vertices(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_vertices);
    return GetAllocArrayFromChannel(self, kVertices, kFloatFormat, DefaultDimension(kVertices),
                                    QORV_CLASS("VexelEngine.Vector3"));
}

extern "C" void VexelEngine_Mesh_set_vertices(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    // A null value is not rejected here; with access granted it goes to the engine as a null array
    // of length 0. The other channel setters behave the same way.
    SetSizedArrayForChannel(self, kVertices, kFloatFormat, DefaultDimension(kVertices), value);
}

extern "C" QorvArray* VexelEngine_Mesh_get_normals(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_normals);
    // Normals share the vertices' layout, three floats per element, and differ from them only in
    // the channel number.
    return GetAllocArrayFromChannel(self, kNormals, kFloatFormat, DefaultDimension(kNormals),
                                    QORV_CLASS("VexelEngine.Vector3"));
}

extern "C" void VexelEngine_Mesh_set_normals(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    SetSizedArrayForChannel(self, kNormals, kFloatFormat, DefaultDimension(kNormals), value);
}

extern "C" QorvArray* VexelEngine_Mesh_get_uv(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_uv);
    // Two floats per element, matching Vector2. DefaultDimension reaches this through its
    // catch-all branch.
    return GetAllocArrayFromChannel(self, kUV, kFloatFormat, DefaultDimension(kUV),
                                    QORV_CLASS("VexelEngine.Vector2"));
}

extern "C" void VexelEngine_Mesh_set_uv(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    SetSizedArrayForChannel(self, kUV, kFloatFormat, DefaultDimension(kUV), value);
}

extern "C" QorvArray* VexelEngine_Mesh_get_uv2(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_uv2);
    return GetAllocArrayFromChannel(self, kUV2, kFloatFormat, DefaultDimension(kUV2),
                                    QORV_CLASS("VexelEngine.Vector2"));
}

extern "C" void VexelEngine_Mesh_set_uv2(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    SetSizedArrayForChannel(self, kUV2, kFloatFormat, DefaultDimension(kUV2), value);
}

extern "C" void VexelEngine_Mesh_set_tangents(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    // Four floats per element, so an array of 10 tangents is passed with length 10 and dimension
    // 4: the length counts elements, not floats.
    SetSizedArrayForChannel(self, kTangents, kFloatFormat, DefaultDimension(kTangents), value);
}

extern "C" QorvArray* VexelEngine_Mesh_get_colors32(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_colors32);
    // The dimension is 1 because a Color32 is passed as one packed value.
    // DefaultDimension(kColors) would give 4, which describes a colour of four floats and does not
    // fit this format.
    return GetAllocArrayFromChannel(self, kColors, kColor32Format, 1, QORV_CLASS("VexelEngine.Color32"));
}

extern "C" void VexelEngine_Mesh_set_colors32(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    // Must use the same format and dimension as the getter, so that both describe the channel's
    // elements alike.
    SetSizedArrayForChannel(self, kColors, kColor32Format, 1, value);
}

extern "C" QorvArray* VexelEngine_Mesh_get_triangles(VexelEngine_Mesh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_get_triangles);
    if (!VexelEngine_Mesh_get_canAccess_Wrapper(self, nullptr))
    {
        // Indices belong to no vertex channel, so this error call takes no channel number, unlike
        // the one in the channel helpers.
        VexelEngine_Mesh_PrintErrorCantAccessMeshForIndices_Wrapper(self, nullptr);
        return qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
    }
    // The property names no sub-mesh and passes -1, a value CheckCanAccessSubmeshTriangles never
    // lets through from GetTriangles.
    return VexelEngine_Mesh_GetTrianglesImpl_Wrapper(self, -1, nullptr);
}

extern "C" void VexelEngine_Mesh_set_triangles(VexelEngine_Mesh_t* self, QorvArray* value, const QorvMethod*)
{
    if (!VexelEngine_Mesh_get_canAccess_Wrapper(self, nullptr))
    {
        VexelEngine_Mesh_PrintErrorCantAccessMeshForIndices_Wrapper(self, nullptr);
        return;
    }
    // The true is the calculateBounds argument, fixed here because a property setter has no
    // parameter for it. Only access is checked, as there is no caller-supplied index.
    VexelEngine_Mesh_SetTrianglesImpl_Wrapper(self, -1, AsArray(value), SafeLength(value), true, nullptr);
}

extern "C" QorvArray* VexelEngine_Mesh_GetTriangles(VexelEngine_Mesh_t* self, int32_t submesh,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mesh_GetTriangles);
    if (CheckCanAccessSubmeshTriangles(self, submesh))
        return VexelEngine_Mesh_GetTrianglesImpl_Wrapper(self, submesh, nullptr);
    // A refused mesh or a bad index gives an empty array rather than null, so a caller can loop
    // over the result without a null test.
    return qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
}

extern "C" void VexelEngine_Mesh_SetTriangles_Int32Array_Int32_Boolean(VexelEngine_Mesh_t* self,
                                                                       QorvArray* triangles, int32_t submesh,
                                                                       bool calculateBounds,
                                                                       const QorvMethod*)
{
    // When the check fails it has already printed the reason, and the triangles are left as they
    // were.
    if (CheckCanAccessSubmeshTriangles(self, submesh))
        VexelEngine_Mesh_SetTrianglesImpl_Wrapper(self, submesh, AsArray(triangles), SafeLength(triangles),
                                                  calculateBounds, nullptr);
}

extern "C" void VexelEngine_Mesh_SetTriangles_Int32Array_Int32(VexelEngine_Mesh_t* self, QorvArray* triangles,
                                                               int32_t submesh, const QorvMethod*)
{
    // Leaving out the flag means true, the same choice the triangles property makes.
    VexelEngine_Mesh_SetTriangles_Int32Array_Int32_Boolean(self, triangles, submesh, true, nullptr);
}

extern "C" AABB VexelEngine_Renderer_get_bounds(VexelEngine_Renderer_t* self, const QorvMethod*)
{
    // The engine call returns its result through a pointer, so a local is zeroed, filled and
    // returned by value. The sprite and colour getters below follow the same pattern.
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    VexelEngine_Renderer_INTERNAL_get_bounds_Wrapper(self, &bounds, nullptr);
    return bounds;
}

extern "C" Rectf VexelEngine_Sprite_get_rect(VexelEngine_Sprite_t* self, const QorvMethod*)
{
    Rectf rect{};
    VexelEngine_Sprite_INTERNAL_get_rect_Wrapper(self, &rect, nullptr);
    return rect;
}

extern "C" Rectf VexelEngine_Sprite_get_textureRect(VexelEngine_Sprite_t* self, const QorvMethod*)
{
    Rectf rect{};
    VexelEngine_Sprite_INTERNAL_get_textureRect_Wrapper(self, &rect, nullptr);
    return rect;
}

extern "C" Vector2f VexelEngine_Sprite_get_textureRectOffset(VexelEngine_Sprite_t* self, const QorvMethod*)
{
    Vector2f offset(0.0f, 0.0f);
    VexelEngine_Sprite_Internal_GetTextureRectOffset_Wrapper(self, &offset, nullptr);
    return offset;
}

extern "C" void VexelEngine_SpriteRenderer_set_sprite(VexelEngine_SpriteRenderer_t* self,
                                                      VexelEngine_Sprite_t* value, const QorvMethod*)
{
    VexelEngine_SpriteRenderer_SetSprite_INTERNAL_Wrapper(self, value, nullptr);
}

extern "C" ColorRGBAf VexelEngine_SpriteRenderer_get_color(VexelEngine_SpriteRenderer_t* self,
                                                           const QorvMethod*)
{
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_SpriteRenderer_INTERNAL_get_color_Wrapper(self, &color, nullptr);
    return color;
}

extern "C" void VexelEngine_SpriteRenderer_set_color(VexelEngine_SpriteRenderer_t* self, ColorRGBAf value,
                                                     const QorvMethod*)
{
    // The engine call takes an address, and this is the address of the function's own by-value
    // copy, which lives only until the function returns.
    VexelEngine_SpriteRenderer_INTERNAL_set_color_Wrapper(self, &value, nullptr);
}
