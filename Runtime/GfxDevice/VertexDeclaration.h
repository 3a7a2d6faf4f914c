#pragma once
// Vertex channel layouts and the declarations devices make of them. A layout names, for each of
// the eight vertex channels (position, normal, colour, texture coordinates 0 to 3, tangent), the
// stream, byte offset, format and dimension; a dimension of 0 means the channel is absent. Layouts
// compare byte-wise over all 32 bytes.
#include <cstdint>
#include "Runtime/Geometry/VertexLayout.h"

// A device's immutable description of one layout; back-ends derive their own.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const ChannelInfoArray& layout) : m_Layout(layout) {}
    virtual ~VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;

    const ChannelInfoArray& GetLayout() const { return m_Layout; }

private:
    ChannelInfoArray m_Layout;
};
