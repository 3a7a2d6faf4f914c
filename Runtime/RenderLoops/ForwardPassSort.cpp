#include "Runtime/RenderLoops/ForwardPassSort.h"
#include "Runtime/RenderLoops/RenderSort.h"

void SortForwardPasses(ForwardPassEntry* entries, size_t count, const RenderObjectData* objects,
                       const RenderNode* nodes, bool opaque, bool frontToBack)
{
    if (count < 2)
        return;
    if (opaque)
        RenderSort(entries, entries + count, int64_t(count),
                   ForwardOpaquePassLess{objects, nodes, frontToBack});
    else
        RenderSort(entries, entries + count, int64_t(count), ForwardTransparentPassLess{objects, nodes});
}

bool CompareReflectionProbes(const ReflectionProbeSortRecord* a, const ReflectionProbeSortRecord* b)
{
    const int32_t importanceA = a != nullptr ? a->importance : 1;
    const int32_t importanceB = b != nullptr ? b->importance : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const auto size = [](const ReflectionProbeSortRecord* probe)
    {
        if (probe == nullptr)
            return 0.0f;
        return probe->halfSize[0] * probe->halfSize[0] + probe->halfSize[1] * probe->halfSize[1] +
               probe->halfSize[2] * probe->halfSize[2];
    };
    return size(a) > size(b);
}
