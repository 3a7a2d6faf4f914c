#pragma once
// UnloadUnusedAssetsOperation: closes the serialized files no longer needed (loading thread), then
// on the main thread collects the assets nothing refers to any more. The loading thread picks no
// other operation until the main-thread part has run. Progress is 0 until then and 1.0 after.
#include <cstdint>
#include "Runtime/SceneLoading/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemLabelId label, int32_t flags)
        : PreloadManagerOperation(label), m_Flags(flags)
    {
    }

    void Perform() override;
    void IntegrateMainThread() override;
    bool CanPerformWhileIntegrating() override { return false; }

protected:
    ~UnloadUnusedAssetsOperation() override = default;

private:
    int32_t m_Flags;
};
