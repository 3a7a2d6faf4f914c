#pragma once
// The text forms the kit reads (docs/SUBSTANCE_ASSEMBLY.md): a graph assembly, which a package
// holds and the linker takes, and a linked graph, which the linker writes and the engine takes.
// Both are lines of words; a reader refuses any line it does not know, a bad number, a type out of
// 0-10, a channel out of 0-3 and more than kSubstanceGraphMaxItems items.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Substance/SubstanceKit.h"

constexpr size_t kSubstanceGraphMaxItems = 4096;

struct SubstanceGraphInput
{
    uint32_t identifier = 0;
    int32_t type = 0; // the kit's value type, 0-10
    uint32_t instance = 0;
    std::string name;
    float values[4] = {};
    bool constant = false;
};

// A drawing output of an assembly: flat colour, vertical gradient (first at the top), checker of
// cells x cells squares (first in the top-left one), or the flat colour of a float input's value.
struct SubstanceGraphSource
{
    enum Kind : int32_t
    {
        kFlat,
        kGradient,
        kChecker,
        kInput,
    };
    uint32_t identifier = 0;
    uint32_t instance = 0;
    Kind kind = kFlat;
    float first[4] = {};
    float second[4] = {};
    int32_t cells = 1;
    std::string inputName;
};

// A shuffled output of a linked graph.
struct SubstanceGraphOutput
{
    uint32_t identifier = 0;
    uint8_t pixelFormat = 0;
    uint32_t mipCount = 1;
    SubstanceShuffleDescription description{};
};

struct SubstanceGraphData
{
    std::string graphName;
    std::vector<SubstanceGraphInput> inputs;
    std::vector<SubstanceGraphSource> sources;
    std::vector<SubstanceGraphOutput> outputs;
};

// Assemblies: "skarrow-substance-assembly 1", then "graph", "input" and "output" lines.
bool ParseSubstanceAssembly(const char* text, size_t size, SubstanceGraphData& graph);
std::string WriteSubstanceAssembly(const std::vector<SubstanceGraphData>& graphs);
// Linked graphs: "skarrow-substance-linked 1", then "input", "constant", "source", "shuffle".
bool ParseSubstanceLinkedGraph(const char* text, size_t size, SubstanceGraphData& graph);
std::string WriteSubstanceLinkedGraph(const SubstanceGraphData& graph);
