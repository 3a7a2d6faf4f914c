#pragma once
// The procedural system's conversation with the kit (Platform/Substance), on the system's worker:
// linking the package assemblies of a pass into one linked graph with one engine handle
// (PackSubstances), describing each output's channels (ShuffleOutputs), and computing a material's
// changed outputs (ComputeMaterial) with the memory budget of the handle in use.
//
// Thread rules: everything runs on the worker except ReleaseLinkedDataUser, which either thread may
// call; the collision callback reads the state being pushed through one global, so one pass runs at
// a time (the worker is the only caller).
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Procedural/ProceduralTypes.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

struct SubstanceHandle;
struct SubstanceLinkerHandle;

// The graph data of a package (SubstanceArchive), shared by the materials of the package.
class SubstancePackageData : public ThreadSharedObject
{
public:
    std::string assembly;
    // Worker only, during a link pass.
    bool pushedInPass = false;
    std::set<std::string> pushedNames;
    // Linked graphs kept per prototype for materials with flag bit 7 (worker only).
    std::map<std::string, std::string> linkedByPrototype;
};

struct LinkedSubstanceData
{
    // The linked graph: owned, or one of the package's kept graphs (not owned).
    std::string ownedData;
    const std::string* data = nullptr;
    SubstanceHandle* handle = nullptr;
    std::atomic<int32_t> users{1};
    std::atomic<int32_t> integrations{0};
    bool dataNotOwned = false;
    int32_t currentBudgetLevel = 0;
    int32_t baseBudgetLevel = 4;
};
// Drops one user; the last one releases the kit handle (queued as command 10 when the main thread
// releases while the worker is busy) and frees the record.
void ReleaseLinkedDataUser(LinkedSubstanceData* data);

// Memory budget of a level: 0 -> 64 MiB, 1 -> 128 MiB, 2 -> 256 MiB, 3 -> 0, above 3 -> 1.
uint32_t SubstanceMemoryBudget(int32_t level);

// Results of one computation: texture instance id -> output.
using SubstanceResults = std::map<int32_t, SubstanceOutput>;

void PackSubstances(std::vector<ProceduralMaterialState*>& states);
// The channel description of an output record (also what ShuffleOutputs hands the kit).
void BuildShuffleDescription(const ProceduralOutputRecord& record, struct SubstanceShuffleDescription& out);
int ShuffleOutputs(SubstanceLinkerHandle* handle, std::vector<ProceduralOutputRecord>& outputs,
                   std::vector<SubstanceInput>& inputs);
// True when outputs were produced (or read from the cache), false for no result.
bool ComputeMaterial(ProceduralMaterialState& state, SubstanceResults& results);
void SetCurrentLinkedData(LinkedSubstanceData* data);
void SetMemoryBudget(LinkedSubstanceData* data, bool active);
