/*
 * Collects render nodes one by one and hands out frame memory for their draw data from a chain of
 * blocks. Space comes from the last block only, so the tail of an earlier block stays unused once
 * a new one is added. Release works in a fixed order: the callbacks run first, because a node's
 * draw data may lie in those blocks, and then the nodes and the blocks go.
 */
#include "Runtime/Graphics/RenderNodeList.h"
#include <algorithm>
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Memory/Memory.h"

RenderNodeList::RenderNodeList(GfxDevice& device)
    : m_Device(device), m_Nodes(kMemRenderer), m_Blocks(kMemRenderer)
{
}

RenderNodeList::~RenderNodeList()
{
    Release();
}

int RenderNodeList::AddRenderNode(BaseRenderer& renderer)
{
    // The bounds query brings the cached transform data up to date.
    renderer.GetWorldAABB();
    RenderNode& node = m_Nodes.emplace_back();
    node.worldMatrix = renderer.GetWorldMatrix();
    node.transformType = uint32_t(renderer.GetTransformType());
    node.rendererType = uint8_t(renderer.GetRendererType());
    node.staticBatch = renderer.IsPartOfStaticBatch();
    const SharedShaderPropertySheet* custom = renderer.GetCustomPropertySheet();
    node.properties = custom != nullptr ? &custom->sheet : nullptr;
    return int(m_Nodes.size() - 1);
}

void* RenderNodeList::AllocateFrameMemory(size_t bytes)
{
    // Rounds up to a multiple of 4, so 5 bytes take 8. A request above kFrameBlockSize gets a
    // block of exactly its own size.
    bytes = (bytes + 3) & ~size_t(3);
    if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < bytes)
    {
        const size_t size = std::max(bytes, kFrameBlockSize);
        uint8_t* memory = static_cast<uint8_t*>(AllocateWithLabel(size, kDefaultMemoryAlignment, kMemRenderer,
                                                                  kAllocateMayFail, __FILE__, __LINE__));
        if (memory == nullptr)
            return nullptr;
        m_Blocks.push_back(Block{memory, size, 0});
    }
    Block& block = m_Blocks.back();
    void* result = block.memory + block.used;
    block.used += bytes;
    return result;
}

void RenderNodeList::Release()
{
    for (RenderNode& node : m_Nodes)
        if (node.releaseCallback != nullptr)
            node.releaseCallback(m_Device, node.drawData);
    m_Nodes.clear();
    for (Block& block : m_Blocks)
        FreeWithLabel(block.memory, kMemRenderer);
    m_Blocks.clear();
}
