#pragma once
// The shadow keywords of a keyword set for one light: what the receivers of the forward loop and
// the casters of the depth pass draw with.
//
// Thread rules: none of its own (the caller owns the set).
#include <cstdint>

class ShaderKeywordSet;

// "SHADOWS_SOFT" on exactly when shadowType is 2 and soft is set; "SHADOWS_SPLIT_SPHERES" on
// exactly for a directional light (type 1) with shadows (shadowType not 0) and projection 1; of
// "SHADOWS_DEPTH", "SHADOWS_SCREEN" and "SHADOWS_CUBE" exactly one on: "SHADOWS_SCREEN" with
// screenSpace, else "SHADOWS_CUBE" for a point light (type 2), else "SHADOWS_DEPTH".
void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, int32_t projection,
                       bool screenSpace, bool soft);
