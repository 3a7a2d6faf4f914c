#pragma once
// The process-wide texture quality values the quality settings push: the texture mip limit (how
// many leading mip levels uploads drop) and the anisotropic filtering mode (0 off, 1 per texture,
// 2 forced on). Thread rules: main thread.
#include <cstdint>

// reload: the textures already uploaded are told to upload again with the new limit.
void SetGlobalTextureMipLimit(int32_t limit, bool reload);
int32_t GetGlobalTextureMipLimit();
void SetGlobalAnisotropicMode(int32_t mode);
int32_t GetGlobalAnisotropicMode();
