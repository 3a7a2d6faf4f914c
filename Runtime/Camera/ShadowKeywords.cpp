/*
 * Turns the shadow state of one light into keywords in the caller's set: the soft and split-sphere
 * keywords are each settled on their own, then one of the three map keywords is chosen.
 */
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, int32_t projection,
                       bool screenSpace, bool soft)
{
    if (shadowType == 2 && soft)
        keywords.Enable(kKeywordShadowsSoft);
    else
        keywords.Disable(kKeywordShadowsSoft);
    if (lightType == kLightDirectional && projection == 1 && shadowType != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    // All three go off first, so a choice left by an earlier light cannot stay on beside the new
    // one.
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    if (screenSpace)
        keywords.Enable(kKeywordShadowsScreen);
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
        keywords.Enable(kKeywordShadowsDepth);
}
