#pragma once
// RenderNodeList: one frame's render nodes of the visible renderers and their per-frame draw data.
// A renderer adds its node (AddRenderNode fills what every renderer shares: world matrix, transform
// type, renderer kind, static batching and the custom property sheet), then sets its draw data and
// callbacks. The draw data comes from the list's frame memory (blocks of at least 32 KiB, valid
// until Release). Release runs every node's release callback through the device and empties the
// list; the destructor releases what is left.
//
// Thread rules: main thread (the render loop's preparation); the nodes are read by the draw code.
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Memory/DynamicArray.h"

class BaseRenderer;
class GfxDevice;

class RenderNodeList
{
public:
    static constexpr size_t kFrameBlockSize = 32 * 1024;

    explicit RenderNodeList(GfxDevice& device);
    ~RenderNodeList();
    RenderNodeList(const RenderNodeList&) = delete;
    RenderNodeList& operator=(const RenderNodeList&) = delete;

    // A new node filled from the renderer's transform data; its index.
    int AddRenderNode(BaseRenderer& renderer);
    RenderNode& GetNode(int index) { return m_Nodes[size_t(index)]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[size_t(index)]; }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    // Frame memory rounded up to 4 bytes (null when none can be had), valid until Release.
    void* AllocateFrameMemory(size_t bytes);
    // The queue the draw code reads.
    RenderNodeQueue GetQueue() const
    {
        return RenderNodeQueue{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())};
    }
    GfxDevice& GetDevice() const { return m_Device; }
    // Runs the release callbacks, empties the nodes and frees the frame memory.
    void Release();

private:
    struct Block
    {
        uint8_t* memory;
        size_t size;
        size_t used;
    };
    GfxDevice& m_Device;
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<Block> m_Blocks;
};
