#pragma once
// Mesh: the geometry asset (class "Mesh", persistent id 43, a named object): vertices in up to
// eight channels, 16-bit indices split into sub-meshes, blend shapes, bone weights and bind poses.
// The CPU data lives in a reference-counted SharedMeshData and the device buffers in a
// SharedMeshRenderingData, so that render jobs and the render thread keep reading a record while
// the main thread edits a private copy: every edit unshares the record first (copy-on-write).
//
// Users (renderers) get "OnDidModifyMesh", "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete";
// listeners get the destroyed and bounds-changed operations. The device buffers are brought up to
// date lazily by UploadMeshData before a draw.
//
// The messages of the edits (errors; the vertex-count and index messages name the mesh):
//   "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."
//   "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced
//    by the triangles array."
//   "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices
//    array." (the channel's name)
//   "failed setting triangles. triangles is NULL"
//   "Failed setting triangles. Submesh index is out of bounds."
//   "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."
//   "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d,
//    VertexCount: %d"
//   "Failed getting triangles. Submesh topology is lines or points."
//   "Failed getting triangles. Submesh index is out of bounds."
//   "Bone influences index is not within the number of bones."
//
// Invariants: the mesh holds one reference to each shared record; sub-mesh index ranges lie in the
// index buffer, packed in sub-mesh order; a loaded mesh whose data breaks these (or names vertices,
// blend-shape vertices or bones that do not exist) is refused when it is read.
//
// Thread rules: main thread (and the loading thread while it reads the mesh); readers elsewhere
// only through references to the shared records.
#include <cstdint>
#include <vector>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

class GfxBuffer;
struct MessageIdentifier;
class Mesh;

// The channel names of messages: "vertices", "normals", "colors", "uv", "uv2", "uv3", "uv4",
// "tangents".
const char* GetMeshChannelName(int channel);

// The most vertices SetVertices accepts.
constexpr uint32_t kMeshMaxVertices = 65535;

// Flags of Mesh::SetIndices.
enum MeshSetIndicesFlags : uint32_t
{
    kMeshIndices16Bit = 1u << 0,
    kMeshIndicesCollisionChanged = 1u << 2,
    kMeshIndicesDontRecalculateBounds = 1u << 5,
};

// Bits of the mesh's state flags.
enum MeshStateFlags : uint8_t
{
    kMeshVerticesDirty = 1u << 0,
    kMeshIndicesDirty = 1u << 1,
    kMeshDynamic = 1u << 2,
    kMeshDeviceHint = 1u << 3,
    kMeshColorsInDeviceOrder = 1u << 4,
};

// A node of a mesh's user list (a renderer drawing it); the owner gets the mesh messages.
using MeshUserNode = OwnerListNode<Object>;

// What a mesh tells its listeners.
class IMeshListener
{
public:
    virtual void OnMeshDestroyed(Mesh& mesh) = 0;
    virtual void OnMeshBoundsChanged(Mesh& mesh) = 0;

protected:
    ~IMeshListener() = default;
};

// A node of a mesh's listener list; the owner hears of the mesh's bounds and destruction.
using MeshListenerNode = OwnerListNode<IMeshListener>;

// The collision meshes the physics module made of this mesh.
struct MeshCollisionData
{
    void* convexMesh = nullptr;
    void* triangleMesh = nullptr;
    // The vertices or indices changed since the meshes were made.
    bool changed = false;
};

class Mesh : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
public:
    Mesh(MemLabelId label, ObjectCreationMode mode);

    // --- Object operations -----------------------------------------------------------------------
    // Mesh::Cleanup: users and listeners are told and unlinked, collision meshes and device buffers
    // released, both shared records dropped and the sort id returned.
    void CleanupBeforeDestroy() override;
    // Skin caches cleared, formats made fit for the device, dirty data uploaded, the CPU copy of a
    // non-readable mesh without bone weights freed (unless kept), a sort id taken.
    void AwakeFromLoad(int32_t mode) override;
    // An empty readable mesh with one empty sub-mesh.
    void Reset() override;

    // --- Shared data -----------------------------------------------------------------------------
    void UnshareMeshData();
    void UnshareRenderingData();
    // One more reference for the caller, who releases it (label of SharedMeshData).
    SharedMeshData* AcquireSharedMeshData() const;
    const SharedMeshData& GetSharedData() const { return *m_SharedData; }
    const SharedMeshRenderingData& GetRenderingData() const { return *m_RenderingData; }
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }
    uint32_t GetVertexCount() const { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetChannelsMask() const { return m_SharedData->vertexData.GetChannelMask(); }
    bool HasChannel(int channel) const { return m_SharedData->vertexData.HasChannel(channel); }

    // --- Vertex channels -------------------------------------------------------------------------
    void SetVertices(const Vector3f* vertices, uint32_t count);
    void SetNormals(const Vector3f* normals, int count);
    void SetTangents(const Vector4f* tangents, int count);
    // Set 0-3 are channels 3-6; dimension 1-4.
    void SetUv(int set, const float* values, int dimension, int count);
    void SetColors(const ColorRGBAf* colors, int count);
    void SetColors32(const ColorRGBA32* colors, int count);
    // Resizes to count vertices with exactly `channels`, in the default formats and streams.
    void ResizeVertices(uint32_t count, uint32_t channels);
    // The full form: channels in addChannels (or new in `channels`) take the given formats.
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t addChannels, const StreamMasks& streams,
                        const ChannelFormats& formats);
    // Copies count vertices laid out as the mesh stores them (every channel interleaved in stream
    // 0, vertexSize bytes each) into its vertex data; false, copying nothing, when the mesh's count
    // or layout differs.
    bool SetInterleavedVertexData(const void* vertices, uint32_t count, uint32_t vertexSize);
    // Re-creates one channel in another format and dimension (values converted).
    void FormatVertexChannel(int channel, int format, int dimension);
    // Positions as three floats each (converted from the stored format).
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractColorArray32(ColorRGBA32* out) const;
    // One channel converted into `count` components per vertex (floats, zero where the channel
    // lacks them); false when the channel is absent.
    bool ExtractChannelFloats(int channel, int dimension, float* out) const;
    int GetBlendShapeChannelCount() const { return int(m_Shapes.channels.size()); }

    // --- Indices and sub-meshes ------------------------------------------------------------------
    uint32_t GetSubMeshCount() const { return uint32_t(m_SharedData->subMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedData->subMeshes[index]; }
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t flags);
    // The raw splice, without checks.
    void SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, int topology, uint32_t flags);
    void GetTriangles(std::vector<int>& out, uint32_t subMesh) const;
    void AppendTriangles(std::vector<int>& out, uint32_t subMesh) const;
    void GetAllTriangles(std::vector<int>& out) const;
    // The sub-mesh's indices as stored (any topology); empty for an out-of-range index.
    void GetIndices(std::vector<int>& out, uint32_t subMesh) const;
    const uint16_t* GetSubMeshIndexData(uint32_t subMesh) const;
    void RecalculateSubMeshVertexRange(uint32_t subMesh);
    int GetPrimitiveCount() const;
    void ByteSwapIndices();

    // --- Bounds ----------------------------------------------------------------------------------
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t subMesh);
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }

    // --- State and notifications -----------------------------------------------------------------
    void SetChannelsDirty(uint32_t changedChannels, bool indicesChanged);
    void NotifyObjectUsers(const MessageIdentifier& message);
    // Users get the bounds message, then every listener OnMeshBoundsChanged.
    void NotifyBoundsChanged();
    void MarkDynamic();
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    uint8_t GetStateFlags() const { return m_StateFlags; }
    void SetDeviceHint(bool hint);
    bool IsDirty() const { return (m_StateFlags & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0; }

    // --- Users and listeners ---------------------------------------------------------------------
    // Links the node at the head of the user list (out of any list it was in before).
    void AddObjectUser(MeshUserNode& node);
    void AddListener(MeshListenerNode& node);
    size_t CountUsers() const;

    // --- Device data -----------------------------------------------------------------------------
    void UploadMeshData();
    void UnloadFromGfxDevice();
    bool GetMeshBuffers(MeshBuffers& out, uint32_t shaderChannels, const Mesh* additionalStreams = nullptr,
                        bool append = false);
    const void* GetBoneWeights(int bonesPerVertex);
    GfxBuffer* GetBoneWeightsBuffer(int bonesPerVertex);
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    // The largest bone index the bone weights name (0 without weights), -2 when one is negative.
    int32_t GetMaxBoneIndex();
    void ClearSkinCaches();
    // Formats the device cannot read become floats; the colour order follows the device.
    void FormatVerticesForDevice();

    // --- Collision -------------------------------------------------------------------------------
    // Cooked on first use; a mesh whose vertices or indices changed since cooking releases both
    // and cooks afresh.
    void* GetTriangleCollisionMesh();
    void* GetConvexCollisionMesh();
    const MeshCollisionData& GetCollisionData() const { return m_CollisionMesh; }

    // --- Skin, bind poses, blend shapes ----------------------------------------------------------
    const dynamic_array<BoneInfluence>& GetBoneWeightsArray() const { return m_SharedData->skin; }
    void SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_SharedData->bindPoses; }
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetWriteBlendShapeData() { return m_Shapes; }

    // --- Fields ----------------------------------------------------------------------------------
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    uint32_t GetSortID() const { return m_SortID; }
    int32_t GetOwnerInstanceID() const { return m_Owner; }
    void SetOwnerInstanceID(int32_t owner) { m_Owner = owner; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    // The CRC-32 of each bone's path (one per bind pose) and of the root bone's, as importers set
    // them; a skinned renderer binds an animator's skeleton through them.
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count)
    {
        m_BoneNameHashes.assign(hashes, hashes + count);
    }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

    // The class callbacks: the sort id pool and the message table entries.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Mesh() override;

private:
    void ReleaseCollisionMeshes();
    void DropChangedCollisionMeshes();
    friend class CompressedMesh;
    friend struct MeshStoredForm;

    SharedMeshData& WriteData() { return *m_SharedData; }
    StreamMasks DefaultStreamsFor(uint32_t channels) const;
    void WriteChannel(int channel, const void* source, uint32_t componentSize, uint32_t components);
    // A null or empty array removes the channel; an array of another length than the vertices is
    // refused with an error (false); otherwise the channel takes the format and the values.
    bool ReplaceChannel(int channel, const void* source, int count, int format, int dimension,
                        uint32_t componentSize);
    // The colours of a UNorm8 colour channel between stored and device order.
    void SwapColorOrder(bool toDeviceOrder);
    void FreeBoneWeightBuffers();
    bool ValidateAfterRead();
    void RefuseLoadedData(const char* reason);

    SharedMeshData* m_SharedData = nullptr;
    SharedMeshRenderingData* m_RenderingData = nullptr;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateFlags = kMeshVerticesDirty | kMeshIndicesDirty;
    AABB m_LocalAABB = AABB::zero;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MaxBoneIndex = -1;
    GfxBuffer* m_BoneWeightBuffers[3] = {};
    MeshCollisionData m_CollisionMesh;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_SortID = 0;
    OwnerList<Object> m_Users;
    OwnerList<IMeshListener> m_Listeners;
    int32_t m_Owner = 0;
};

void RegisterClass_Mesh();
