#pragma once
// SharedMeshRenderingData: the device side of a mesh, shared by reference count with the render
// thread and draw code: the index buffer, four vertex streams {buffer, stride} and the mesh's cached
// vertex format. The buffers are released explicitly (ReleaseBuffers) before the record goes; its
// destructor releases nothing.
//
// Also here: the buffer set of a mesh for a draw (FillMeshBuffers), which batching, instancing and
// the mesh renderers' draw data share.
//
// Thread rules: written by the mesh while the count is 1; read by any holder of a reference.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class SharedMeshData;

constexpr MemLabelId kSharedMeshRenderingDataLabel = kMemVertexData;

class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    SharedMeshRenderingData() = default;
    // Count 1; the same buffer handles, strides and format.
    SharedMeshRenderingData(const SharedMeshRenderingData& other) = default;
    ~SharedMeshRenderingData() override = default;

    // Deletes the index buffer and every stream buffer, zeroes the strides and forgets the format.
    void ReleaseBuffers(GfxDevice& device);
    void ReleaseIndexBuffer(GfxDevice& device);
    void ReleaseStream(GfxDevice& device, int stream);

    bool HasStreams() const;

    GfxBuffer* indexBuffer = nullptr;
    GfxDevice::VertexStreamSource streams[kMaxMeshBufferStreams];
    VertexFormat* vertexFormat = nullptr;
};

// The buffers of a mesh for a draw of the wanted channels: the index buffer, the non-empty streams,
// the default streams of channels the mesh lacks and the declaration (from the given device).
// False, with the output cleared, when the mesh has no format or no vertices.
bool FillMeshBuffers(GfxDevice& device, const SharedMeshData& mesh, const SharedMeshRenderingData& rendering,
                     uint32_t wantedChannels, MeshBuffers& out);
