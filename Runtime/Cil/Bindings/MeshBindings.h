#pragma once
// The native bodies of the internal calls of VexelEngine.Mesh, MeshFilter, Sprite and the
// renderer's enabled flag, bounds and sorting order, and the conversions they share.
#include <cstdint>

class Mesh;
class Sprite;
struct QorvArray;

namespace MeshBindings
{
constexpr const char* kCantAccessMessage = "Not allowed to access %s on mesh '%s'";
constexpr const char* kCantAccessIndicesMessage = "Not allowed to access triangles/indices on mesh '%s'";
constexpr const char* kBadSubmeshTrianglesMessage =
    "Failed getting triangles. Submesh index is out of bounds.";
constexpr const char* kBadSubmeshIndicesMessage = "Failed getting indices. Submesh index is out of bounds.";
constexpr const char* kCantRecalculateBoundsMessage = "Not allowed to call RecalculateBounds() on mesh '%s'";
constexpr const char* kNegativeSubMeshCountMessage = "subMeshCount can't be set to negative value";
constexpr const char* kTextureRectMessage = "Sprite is not rectangle-packed. TextureRect is invalid.";
constexpr const char* kTextureRectOffsetMessage =
    "Sprite is not rectangle-packed. TextureRectOffset is invalid.";

// "vertices", "normals", "colors", "uv" to "uv4", "tangents" for channels 0 to 7.
const char* ChannelName(int32_t channel);
// Writes channel 0-7 from `count` elements (Vector3 positions and normals, Color or, for a
// format other than 0, Color32 colours, Vector2/3/4 texture coordinates by dimension, Vector4
// tangents); null values count as none, which removes a channel other than the positions.
void SetChannelData(Mesh& mesh, int32_t channel, int32_t format, int32_t dimension, const void* values,
                    int32_t count);
// A new array of the channel's element class with one element per vertex (empty when the mesh
// lacks the channel); null for a channel outside 0-7.
QorvArray* GetChannelData(const Mesh& mesh, int32_t channel, int32_t format, int32_t dimension);
// Packed, not in rectangle mode: the low two bits of the render data's packing settings are 1.
bool IsPackedTightly(const Sprite& sprite);
// A script's sorting order kept in the renderer's 16 bits: values beyond the range stop at its
// ends instead of wrapping (40000 stores 32767).
int16_t ClampSortingOrder(int32_t order);
} // namespace MeshBindings
