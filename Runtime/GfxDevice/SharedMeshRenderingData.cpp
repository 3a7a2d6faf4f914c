/*
 * Frees the device buffers that a shared mesh record points to, and gathers those buffers into the
 * set a draw binds. Releasing nulls each handle right after its deletion, so a second release does
 * nothing. Filling leaves the record unchanged and takes no reference on it, so the filled set is
 * usable only until the record's buffers are released.
 */
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Geometry/SharedMeshData.h"

void SharedMeshRenderingData::ReleaseIndexBuffer(GfxDevice& device)
{
    if (indexBuffer != nullptr)
        device.DeleteBuffer(indexBuffer);
    indexBuffer = nullptr;
}

void SharedMeshRenderingData::ReleaseStream(GfxDevice& device, int stream)
{
    GfxDevice::VertexStreamSource& source = streams[stream];
    if (source.buffer != nullptr)
    {
        device.DeleteBuffer(source.buffer);
        source.buffer = nullptr;
        source.stride = 0;
    }
}

void SharedMeshRenderingData::ReleaseBuffers(GfxDevice& device)
{
    ReleaseIndexBuffer(device);
    for (int s = 0; s < kMaxMeshBufferStreams; ++s)
        ReleaseStream(device, s);
    // Only the pointer is dropped, the format itself is not deleted here. From now on
    // FillMeshBuffers returns false for this record.
    vertexFormat = nullptr;
}

bool SharedMeshRenderingData::HasStreams() const
{
    for (const GfxDevice::VertexStreamSource& stream : streams)
        if (stream.buffer != nullptr)
            return true;
    return false;
}

bool FillMeshBuffers(GfxDevice& device, const SharedMeshData& mesh, const SharedMeshRenderingData& rendering,
                     uint32_t wantedChannels, MeshBuffers& out)
{
    // Cleared before the early return, so a reused output never carries buffers of an earlier
    // mesh.
    out = MeshBuffers();
    if (rendering.vertexFormat == nullptr || mesh.GetVertexCount() == 0)
        return false;
    out.indexBuffer = rendering.indexBuffer;
    // Slots up to the last used one keep their numbers (an empty slot between two used ones stays
    // empty), so the declaration's stream numbers name the right buffers.
    int used = 0;
    for (int s = 0; s < kMaxMeshBufferStreams; ++s)
        if (rendering.streams[s].buffer != nullptr)
            used = s + 1;
    for (int s = 0; s < used; ++s)
        out.AppendStream(rendering.streams[s].buffer, rendering.streams[s].stride);
    // Runs after the mesh's own slots are in, so those keep the numbers 0 to used - 1.
    AddDefaultVertexStreams(device, out, int(mesh.GetVertexCount()), wantedChannels,
                            rendering.vertexFormat->GetAvailableChannels());
    out.declaration = rendering.vertexFormat->GetVertexDeclaration(device, wantedChannels);
    return out.indexBuffer != nullptr || out.streamCount > 0;
}
