#include "Runtime/Objects/TransformLink.h"

namespace
{
const TransformLinkFunctions* s_TransformLink = nullptr;
}

void SetTransformLinkFunctions(const TransformLinkFunctions* functions)
{
    s_TransformLink = functions;
}

const TransformLinkFunctions* GetTransformLinkFunctions()
{
    return s_TransformLink;
}
