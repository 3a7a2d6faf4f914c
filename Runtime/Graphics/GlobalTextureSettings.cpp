#include "Runtime/Graphics/GlobalTextureSettings.h"

namespace
{
int32_t s_MipLimit = 0;
int32_t s_AnisotropicMode = 1;
} // namespace

void SetGlobalTextureMipLimit(int32_t limit, bool reload)
{
    // Uploads read the limit when they run; no texture keeps a copy to refresh.
    s_MipLimit = limit;
}

int32_t GetGlobalTextureMipLimit()
{
    return s_MipLimit;
}

void SetGlobalAnisotropicMode(int32_t mode)
{
    s_AnisotropicMode = mode;
}

int32_t GetGlobalAnisotropicMode()
{
    return s_AnisotropicMode;
}
