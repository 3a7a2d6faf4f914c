#pragma once
// A solver system that writes into a shared atlas: it holds its atlas's SystemTextureRecord (null
// until its output textures exist) and gives back its two references to it when destroyed. After
// the solver wrote new output it commits the output and sets the changed flags of texture slots 0
// and 1, so the main thread uploads them.
//
// Thread rules: created and given its record on the main thread before the update manager takes
// it; destroyed and told about new output on the kit's worker.
#include "Platform/GIKit/CpuSystem.h"

struct SystemTextureRecord;

class AtlasedSystem : public gikit::CpuSystem
{
public:
    explicit AtlasedSystem(int32_t flags) : gikit::CpuSystem(flags) {}
    ~AtlasedSystem() override;
    void Destroy() override;
    void OnOutputWritten() override;

    SystemTextureRecord* GetTextureRecord() const { return m_Record; }
    void SetTextureRecord(SystemTextureRecord* record) { m_Record = record; }

private:
    SystemTextureRecord* m_Record = nullptr;
};
