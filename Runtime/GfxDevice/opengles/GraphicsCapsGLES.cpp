/*
 * Turns the current GL context's version, strings, extension list and limits into the GraphicsCaps
 * structure. InitGraphicsCapsGLES has to run first: it settles the context level, then the vendor
 * flags, then the features and texture formats, many of them computed from fields set just before.
 * InitRenderTextureCapsGLES builds on those results, tries candidate formats on small framebuffers
 * and ends by calling InitRenderTextureCreationCapsGLES, which derives the sample masks. The small
 * Has... helpers hold the rules that decide between context level and extension. With the clamp
 * option on the command line, many features that rest on an extension are reported as absent.
 */
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include <cstring>
#include <initializer_list>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF; // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLenum kMaxSamplesIMG = 0x9135;           // GL_MAX_SAMPLES_IMG

// True as soon as one name is present, so a list means "or" and an empty list gives false. Where a
// feature needs several extensions together, callers join separate calls with &&.
bool AnyExtension(const GLDispatchGLES& dispatch, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (dispatch.HasExtension(name))
            return true;
    return false;
}

// Plain case-sensitive substring search, so a short part such as "Mali" matches anywhere in the
// text.
bool Contains(const EngineString& text, const char* part)
{
    return std::strstr(text.c_str(), part) != nullptr;
}

// The version string split at spaces into at most four words (the fourth is the rest).
int SplitVersion(const char* version, EngineString words[4])
{
    int count = 0;
    const char* at = version;
    while (*at != '\0' && count < 4)
    {
        while (*at == ' ')
            ++at;
        if (*at == '\0')
            break;
        // The fourth word takes the remainder with its spaces: "OpenGL ES 3.2 build 7 x" gives
        // "OpenGL", "ES", "3.2" and "build 7 x". Runs of spaces count as one separator, and
        // trailing spaces add no empty word.
        if (count == 3)
        {
            words[count++] = at;
            break;
        }
        const char* end = at;
        while (*end != '\0' && *end != ' ')
            ++end;
        words[count++].assign(at, size_t(end - at));
        at = end;
    }
    return count;
}

// Reads digits up to the first other character: "3.2" gives 3, and text without a leading digit
// gives 0.
int32_t LeadingDecimal(const char* text)
{
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        // Checked before the multiplication, so the largest result is 100000000 * 10 + 9 =
        // 1000000009, which still fits in int32_t. Further digits are ignored.
        if (value > 100000000)
            break;
        value = value * 10 + (*text - '0');
    }
    return value;
}

// Estimates video memory from the device's total memory: the size in MB is rounded up to a power
// of two and a quarter of that is reported. A device reporting 2900 MB gives 4096 / 4 = 1024,
// while exactly 2048 MB stays at 2048 and gives 512. Returns 0 when the memory size can't be read.
float VideoMemoryMB()
{
    uint64_t bytes = 0;
    if (!DeviceHardwareMemoryBytes(bytes))
        return 0.0f;
    uint64_t megabytes = bytes >> 20;
    uint64_t power = 1;
    while (power < megabytes)
        power <<= 1;
    // The division is done in integers, so a power of 1 or 2 gives 0 rather than a fraction.
    return float(power / 4);
}

// Prints the list in pieces of at most 1023 characters, so 2500 characters come out as lines of
// 1023, 1023 and 454. The cut ignores word boundaries: an extension name may be split over two
// lines, which matters when searching the log.
void LogExtensionList(const EngineString& list)
{
    if (list.empty())
    {
        LogMessage("glGetString(GL_EXTENSIONS) - failure", 0, __FILE__, __LINE__, kLogModeLog);
        return;
    }
    const size_t piece = 1023;
    for (size_t at = 0; at < list.size(); at += piece)
    {
        EngineString part(list.c_str() + at, list.size() - at < piece ? list.size() - at : piece,
                          kMemGfxDevice);
        ConsolePrintf("%s\n", part.c_str());
    }
}

// Indexed by context level, one row for each level from 0 to 12, with the unused tail of a row
// left at zero. A change to a row must be matched in kProgramKindCounts, since readers take the
// length from there and not from the zeros.
const int32_t kProgramKinds[13][4] = {{0}, {5},    {4},    {4, 3},    {4, 3, 2}, {6},      {6},
                                      {6}, {6, 7}, {6, 7}, {6, 7, 8}, {6, 7, 8}, {6, 7, 8}};
const int32_t kProgramKindCounts[13] = {0, 1, 1, 2, 3, 1, 1, 1, 2, 2, 3, 3, 3};
} // namespace

// Gives an upper bound for the requested level from the version the context reports. The caller
// only ever lowers its level to this result, so kGLLevelCore45 serves as "no reason to lower".
// Above the ES levels, 4.x maps to x + 7 (4.1 gives 8), 3.0 to 3.2 give 5 and 3.3 gives 6.
int32_t DetectContextLevelGLES(int32_t requestedLevel, int32_t majorVersion, int32_t minorVersion)
{
    if (requestedLevel == kGLLevelES20)
        return kGLLevelES20;
    if (requestedLevel > kGLLevelES31AEP)
    {
        if (majorVersion == 4)
            return minorVersion + 7;
        if (majorVersion == 3)
            return minorVersion < 3 ? 5 : 6;
        return kGLLevelCore45;
    }
    // Reached for ES requests above ES 2. A 2.x or 3.0 context pulls the request down to that
    // level; 3.1 and later fall through to the "keep it" value, so a request for kGLLevelES31AEP
    // survives on a 3.1 context without any extension check here.
    if (majorVersion == 2)
        return kGLLevelES20;
    if (majorVersion == 3 && minorVersion == 0)
        return kGLLevelES30;
    return kGLLevelCore45;
}

// Both the texture format and the render texture format setup ask this, so the two agree on red
// and red-green formats. The level test comes before the clamp: from ES 3.0 and on desktop levels
// these formats are core and the clamp can't remove them.
bool HasTextureRGGLES(const GLDispatchGLES& dispatch, int32_t level, bool clamped)
{
    if (level >= kGLLevelES30)
        return true;
    if (clamped)
        return false;
    return AnyExtension(dispatch, {"GL_EXT_texture_rg", "GL_ARB_texture_rg"});
}

bool HasMultisampledRenderToTextureGLES(const GLDispatchGLES& dispatch, bool clamped)
{
    return !clamped && AnyExtension(dispatch, {"GL_EXT_multisampled_render_to_texture",
                                               "GL_IMG_multisampled_render_to_texture"});
}

// Reads caps.gles.versionNumber, so the version string must have been parsed before the call.
// Immutable storage is core in ES 3.0 and desktop 4.2 (level 9); the levels between depend on the
// extensions.
bool HasTextureStorageGLES(const GLDispatchGLES& dispatch, const GraphicsCaps& caps, int32_t level,
                           bool clamped)
{
    if ((level >= kGLLevelES30 && level <= kGLLevelES31AEP) || level >= 9)
        return true;
    if (clamped)
        return false;
    if (dispatch.HasExtension("GL_ARB_texture_storage"))
        return true;
    if (!dispatch.HasExtension("GL_EXT_texture_storage"))
        return false;
    // At the ES 2 level the EXT extension alone is not enough: either the maximum mip level can be
    // set, or the driver's version string names ES 3 or later, as when an ES 2 level runs on an ES
    // 3 driver.
    if (level == kGLLevelES20 && !dispatch.HasExtension("GL_APPLE_texture_max_level"))
        return caps.gles.versionNumber > 2;
    return true;
}

// At the ES 2 level the NV route needs both extensions: one supplies the draw-buffer call, the
// other the additional colour attachment points. The result decides whether maxMRTs may exceed 1.
bool HasDrawBuffersGLES(const GLDispatchGLES& dispatch, int32_t level)
{
    if (level >= kGLLevelES30 && level <= kGLLevelCore45)
        return true;
    if (level == kGLLevelES20)
        return dispatch.HasExtension("WEBGL_draw_buffers") ||
               (dispatch.HasExtension("GL_NV_draw_buffers") &&
                dispatch.HasExtension("GL_NV_fbo_color_attachments"));
    return false;
}

// Depends on the vendor flags, which must be set before the call. On the three GPU families tested
// here the extension is ignored even when the driver lists it.
bool HasDisjointTimerQueryGLES(const GLDispatchGLES& dispatch, const GraphicsCaps& caps, bool clamped)
{
    if (caps.gles.isNvidia || caps.gles.isTegra || caps.gles.isAdreno || clamped)
        return false;
    return dispatch.HasExtension("GL_EXT_disjoint_timer_query");
}

// Fills caps from the context current on this thread. `level` goes in as the requested level and
// comes back lowered if the context can't reach it, so callers must use the returned value. The
// order of the sections matters: level, then strings and vendor flags, then features, then the
// format tables, each reading fields written before it. Moving a block up can make it read a field
// that isn't set yet.
void InitGraphicsCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps, int32_t& level)
{
    GraphicsCapsGLES& gles = caps.gles;
    const bool clamped = HasARGV(CommandLineOption::kForceClamped);
    // This lambda does not look at `clamped`, unlike its namesake in InitRenderTextureCapsGLES. A
    // feature that should vanish under the clamp has to test it at its own line.
    auto ext = [&dispatch](std::initializer_list<const char*> names)
    { return AnyExtension(dispatch, names); };

    // ---- Context level
    if (level == kGLLevelES20)
    {
        // GL_MAJOR_VERSION and GL_MINOR_VERSION can't be queried in ES 2.0, so the version is set
        // by hand at this level.
        gles.majorVersion = 2;
        gles.minorVersion = 0;
    }
    else
    {
        gles.majorVersion = dispatch.GetInteger(GL_MAJOR_VERSION);
        gles.minorVersion = dispatch.GetInteger(GL_MINOR_VERSION);
    }
    const int32_t detected = DetectContextLevelGLES(level, gles.majorVersion, gles.minorVersion);
    // Only ever lowers: a request for kGLLevelCore45 on a 4.1 context becomes 8, while a 4.6
    // context yields 13 and leaves the request alone.
    if (detected < level)
        level = detected;
    gles.level = level;
    // These shorthands must follow the lowering above, or features would be granted for the level
    // asked for rather than the one obtained. The desktop levels are numbered above the ES ones,
    // so `level >= 6` style tests exclude ES.
    const bool es = level >= kGLLevelES20 && level <= kGLLevelES31AEP;
    const bool es2 = level == kGLLevelES20;
    const bool es3x = level >= kGLLevelES30 && level <= kGLLevelES31AEP;
    const bool es31 = level == kGLLevelES31 || level == kGLLevelES31AEP;
    const bool desktop = level > kGLLevelES31AEP;
    const bool gl33 = level >= 6;
    const bool gl40 = level >= 7;
    const bool gl41 = level >= 8;
    const bool gl42 = level >= 9;
    const bool gl43 = level >= 10;

    // ---- Strings and vendor
    caps.rendererString = dispatch.GetString(1);
    caps.vendorString = dispatch.GetString(0);
    caps.driverVersionString = dispatch.GetString(2);
    gles.isClamped = clamped;
    EngineString words[4] = {EngineString(kMemGfxDevice), EngineString(kMemGfxDevice),
                             EngineString(kMemGfxDevice), EngineString(kMemGfxDevice)};
    const int wordCount = SplitVersion(caps.driverVersionString.c_str(), words);
    // ES drivers begin the string with "OpenGL" and it is kept as it is; a desktop string such as
    // "4.5.0 ..." gets the prefix, so fixedVersionString starts with "OpenGL" either way.
    if (wordCount > 0 && words[0] == "OpenGL")
        caps.fixedVersionString = caps.driverVersionString;
    else
    {
        caps.fixedVersionString = "OpenGL ";
        caps.fixedVersionString.append(caps.driverVersionString);
    }
    const bool openGLES = wordCount >= 2 && words[0] == "OpenGL" && words[1] == "ES";
    caps.driverLibraryString = "n/a";
    if (openGLES && wordCount >= 4)
        caps.driverLibraryString = words[3];
    // Holds the major version only: "OpenGL ES 3.2 ..." gives 3. Desktop contexts, and strings
    // without a third word, give 0. It reflects the driver, so it can be 3 while the level is ES
    // 2.
    gles.versionNumber = openGLES && wordCount >= 3 ? LeadingDecimal(words[2].c_str()) : 0;

    gles.isPowerVR = Contains(caps.rendererString, "PowerVR");
    gles.isPowerVR = true;
    gles.isMali = Contains(caps.rendererString, "Mali");
    gles.isAdreno = Contains(caps.rendererString, "Adreno");
    gles.isTegra = Contains(caps.rendererString, "Tegra");
    gles.isIntel = Contains(caps.rendererString, "Intel");
    gles.isNvidia = Contains(caps.rendererString, "NVIDIA");
    gles.isAMD = Contains(caps.rendererString, "AMD") || Contains(caps.rendererString, "ATI");
    // Searched in the vendor string, whereas the Mali to AMD checks above search the renderer
    // string.
    gles.isVivante = Contains(caps.vendorString, "Vivante");
    // Stays false above the ES 2 level whatever the GPU. The entries are substrings, so "Adreno
    // (TM) 2" also covers "Adreno (TM) 225".
    gles.isLowEndES2Gpu = false;
    if (es2)
        for (const char* name :
             {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX", "Adreno (TM) 2",
              "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV", "Bluestacks"})
            if (Contains(caps.rendererString, name))
                gles.isLowEndES2Gpu = true;

    {
        FormatBuffer text("Renderer: %s\n", caps.rendererString.c_str());
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        text.Format("Vendor:   %s\n", caps.vendorString.c_str());
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        text.Format("Version:  %s\n", caps.driverVersionString.c_str());
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        text.Format("GLES:     %d\n", gles.versionNumber);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        EngineString list(kMemGfxDevice);
        dispatch.GetExtensionsString(list);
        LogExtensionList(list);
    }

    // ---- General fields
    caps.reservedFloat = 0.0f;
    caps.reservedWord = 0;
    // Not a monotonic function of the level number, because ES and desktop levels share one scale:
    // levels 2 and 5 to 7 give 40, 8 and 9 give 41, and levels 3, 4 and 10 upwards fall through to
    // 50.
    caps.shaderLevel = es2                                                      ? 30
                       : (level == 2 || level == 5 || level == 6 || level == 7) ? 40
                       : (level == 8 || level == 9)                             ? 41
                                                                                : 50;
    caps.activeTier = 0; // the platform reports no device generation above 17
    caps.requiredVertexChannels = 134;
    caps.videoMemoryMB = VideoMemoryMB();
    caps.usesOpenGLClipSpace = true;
    caps.reservedInt = 1;
    caps.maxAnisotropy = 1;
    // The limit is only a valid query where the extension exists. Otherwise maxAnisotropy stays 1,
    // which makes hasAnisoFilter false below.
    if (!clamped && ext({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisotropy = dispatch.GetInteger(kMaxTextureMaxAnisotropy);
    GLint units = dispatch.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // Capped at 32: a driver reporting 96 combined units yields 32, one reporting 16 keeps 16.
    caps.maxTexUnits = units > 32 ? 32 : units;
    caps.maxTexImageUnits = caps.maxTexUnits;
    caps.maxTextureSize = dispatch.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = dispatch.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = dispatch.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    caps.hasNonES2Features = !es2;
    caps.maxComputeBufferInputs = 0;
    caps.maxRandomWrites = 0;
    caps.hasAnisoFilter = caps.maxAnisotropy > 1;
    caps.hasMipLevelBias = desktop;
    caps.hasMipMaxLevel = es2 ? ext({"GL_APPLE_texture_max_level"}) : true;
    // The && keeps the stereo query away from ES contexts, where GL has no such state.
    caps.hasStereoRendering = desktop && dispatch.GetInteger(kGLStereo) == 1;

    // Multisampling.
    caps.hasMultiSampleAutoResolve = HasMultisampledRenderToTextureGLES(dispatch, clamped);
    if (!es2)
        caps.hasMultiSample = true;
    else if (clamped)
        caps.hasMultiSample = false;
    else if (caps.hasMultiSampleAutoResolve)
        caps.hasMultiSample = true;
    else if (ext({"GL_ARB_framebuffer_object"}) || ext({"GL_APPLE_framebuffer_multisample"}))
        caps.hasMultiSample = true;
    else
        caps.hasMultiSample = ext({"GL_NV_framebuffer_multisample"}) && ext({"GL_NV_framebuffer_blit"});
    gles.maxSamples = 1;
    if (caps.hasMultiSample || caps.hasMultiSampleAutoResolve)
    {
        // The IMG extension defines its own enum for the sample limit, so the query has to match
        // the extension found.
        gles.maxSamples = dispatch.GetInteger(
            ext({"GL_IMG_multisampled_render_to_texture"}) ? kMaxSamplesIMG : GL_MAX_SAMPLES);
        // A reported limit of 0 withdraws both multisample flags. maxSamples then returns to 1,
        // the value used without multisampling, and the sample masks built from it later come out
        // empty.
        if (gles.maxSamples == 0)
        {
            caps.hasMultiSample = false;
            caps.hasMultiSampleAutoResolve = false;
            gles.maxSamples = 1;
        }
    }
    caps.reservedFlagA = true;
    // Blend state per colour target is core from desktop 4.0. Levels 5 and 6 need the extension,
    // and ES levels report false.
    caps.hasSeparateMRTBlend = gl40                         ? true
                               : (level == 5 || level == 6) ? ext({"GL_ARB_draw_buffers_blend"})
                                                            : false;
    caps.reservedFlagB = true;
    caps.hasBlendMinMax = es2 ? ext({"GL_EXT_blend_minmax"}) : true;
    // kGLLevelES31AEP is exempt from the clamp because the Android Extension Pack itself includes
    // advanced blending; the extension must still be listed. The same exemption returns for
    // geometry shaders, tessellation and ASTC. The coherent variant below is not part of the pack,
    // so the clamp removes it at every level.
    caps.hasBlendAdvanced = (clamped && level != kGLLevelES31AEP)
                                ? false
                                : ext({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasBlendAdvancedCoherent =
        clamped ? false
                : ext({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    caps.reservedFlagC = true;
    caps.hasHalfFloatFiltering =
        es2 ? ext({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"}) : true;
    caps.hasFloatFiltering = desktop ? true : ext({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    caps.hasDepthTextureFiltering = !es2;
    caps.isDesktopLevel = desktop;
    caps.isESLevel = es;
    caps.has3DTextures = es2 ? ext({"GL_OES_texture_3D"}) : true;
    // OpenGL ES names the cube-map-array extension OES or EXT (core from 3.2); desktop GL ARB. The
    // OpenGL ES 2 level has no layered textures to make one of, whatever the context reports.
    const bool es32 = es3x && (gles.majorVersion > 3 || (gles.majorVersion == 3 && gles.minorVersion >= 2));
    caps.hasCubeArrayTextures =
        gl40             ? true
        : clamped || es2 ? false
                         : es32 || ext({"GL_ARB_texture_cube_map_array", "GL_OES_texture_cube_map_array",
                                        "GL_EXT_texture_cube_map_array"});
    // ES 2.0 by itself only samples non-power-of-two textures with clamped coordinates and without
    // mipmaps. An ES 2 level therefore gets 1 unless one of the extensions lifts that limit, and
    // the clamp forces 1.
    if (desktop || es3x)
        caps.npotSupport = 2;
    else if (clamped)
        caps.npotSupport = 1;
    else
        caps.npotSupport = ext({"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    // At the ES 2 level both extensions are required: sRGB for plain textures alone does not
    // count. The flag also decides whether the 8-bit formats get sRGB sample masks in
    // InitRenderTextureCreationCapsGLES.
    caps.hasSRGBReadWrite = (desktop || es3x)   ? true
                            : (es2 && !clamped) ? ext({"GL_EXT_sRGB"}) && ext({"GL_EXT_pvrtc_sRGB"})
                                                : false;
    caps.supportsLinearRendering = caps.hasSRGBReadWrite;
    // Below desktop 4.3 and ES 3.1 the three extensions are needed together, since compute
    // programs here also use images and shader-storage blocks. This flag gates the storage,
    // counter and image limits queried below and the random-write formats at the end.
    if (gl43 || es31)
        caps.hasComputeShaders = true;
    else if (clamped)
        caps.hasComputeShaders = false;
    else
        caps.hasComputeShaders = ext({"GL_ARB_compute_shader"}) && ext({"GL_ARB_shader_image_load_store"}) &&
                                 ext({"GL_ARB_shader_storage_buffer_object"});
    // Depth comparison and shadow samplers are core from OpenGL ES 3.0 on (and on desktop levels);
    // ES 3 contexts need not list the ES 2 extension (Mesa does not).
    caps.hasNativeShadowMaps = desktop || es3x || ext({"GL_EXT_shadow_samplers"});
    caps.hasNativeShadowMapsCopy = caps.hasNativeShadowMaps;
    caps.hasNativeDepthTexture =
        es2 ? ext({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                   "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"})
            : true;
    caps.hasShadowCompare = caps.hasNativeShadowMaps;
    caps.defaultLoadActionDontCare = true;
    caps.reservedFlagE = true;
    caps.isDesktopLevelCopy = desktop;
    caps.hasGPUSkinning = false;
    caps.hasVertexHalfFloat = (desktop || es3x)   ? true
                              : (es2 && !clamped) ? ext({"GL_OES_vertex_half_float"})
                                                  : false;
    caps.hasSparseTextures = clamped ? false : ext({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"});
    caps.isES2Level = es2;
    caps.srgbBlitNeedsToggle = false;
    caps.srgbWriteFollowsTarget = false;

    // ---- The GLES part
    GLint attributes = dispatch.GetInteger(GL_MAX_VERTEX_ATTRIBS);
    // Takes the smaller of the driver's limit and the engine's own maximum, so attribute locations
    // stay below both.
    gles.maxVertexAttribs = attributes > kGLMaxVertexAttributes ? kGLMaxVertexAttributes : attributes;
    gles.hasVertexTextures = dispatch.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    gles.hasUniformBuffers = (desktop || es3x)   ? true
                             : (es2 && !clamped) ? ext({"GL_ARB_uniform_buffer_object"})
                                                 : false;
    // The block limits are only queried where uniform buffers exist; otherwise these two fields
    // are not written here. Bindings are capped at 64, so a driver reporting 84 gives 64.
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = dispatch.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
        const GLint bindings = dispatch.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS);
        gles.maxUniformBufferBindings = bindings > 64 ? 64 : bindings;
    }
    // Instancing needs uniform buffers.
    if (!gles.hasUniformBuffers)
        caps.hasInstancing = false;
    else if (desktop)
        caps.hasInstancing = level >= 8;
    else if (es3x)
        caps.hasInstancing = true;
    else
        caps.hasInstancing = !clamped && ext({"GL_NV_draw_instanced", "GL_EXT_draw_instanced",
                                              "GL_ARB_draw_instanced", "ANGLE_instanced_arrays"});
    caps.reservedFlagD = false;
    // Counts the buffers that can be captured into at once: none at ES 2, up to 4 with desktop 4.0
    // or the extension (a driver reporting 8 gives 4), and 1 elsewhere.
    if (es2)
        gles.maxTransformFeedbackBuffers = 0;
    else if (gl40 || (level >= 2 && level <= 6 && !clamped && ext({"GL_ARB_transform_feedback3"})))
    {
        const GLint buffers = dispatch.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS);
        gles.maxTransformFeedbackBuffers = buffers > 4 ? 4 : buffers;
    }
    else
        gles.maxTransformFeedbackBuffers = 1;
    if (caps.hasComputeShaders)
    {
        const GLint storage = dispatch.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS);
        gles.maxShaderStorageBufferBindings = storage > 24 ? 24 : storage;
        const GLint counters = dispatch.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS);
        gles.maxAtomicCounterBufferBindings = counters > 8 ? 8 : counters;
        const GLint images = dispatch.GetInteger(GL_MAX_IMAGE_UNITS);
        // The smaller of the storage and image limits serves for both inputs and random writes.
        // With 96 storage bindings and 8 image units, storage is first capped to 24 and the result
        // is 8. Without compute both stay at the 0 set earlier.
        caps.maxComputeBufferInputs =
            gles.maxShaderStorageBufferBindings < images ? gles.maxShaderStorageBufferBindings : images;
        caps.maxRandomWrites = caps.maxComputeBufferInputs;
    }
    // ES 2.0 reports this limit in four-component vectors and has no component query, hence the
    // factor: 256 vectors become 1024 components.
    gles.maxVertexUniformComponents = es2 ? 4 * dispatch.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS)
                                          : dispatch.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // A level outside the table uses row 0, whose count is 0, so the program kinds are then all
    // zero instead of being read out of bounds.
    const int levelIndex = level >= 0 && level <= kGLLevelCore45 ? level : 0;
    gles.programKindCount = kProgramKindCounts[levelIndex];
    for (int i = 0; i < kMaxGLESProgramKinds; ++i)
        gles.programKinds[i] = i < gles.programKindCount ? kProgramKinds[levelIndex][i] : 0;
    gles.defaultRenderTextureFormat = 0;
    // Only a desktop default framebuffer with exactly 5, 6 and 5 colour bits changes the default
    // from 0 to 4. The bit queries are skipped on ES.
    if (desktop && dispatch.GetInteger(GL_RED_BITS) == 5 && dispatch.GetInteger(GL_GREEN_BITS) == 6 &&
        dispatch.GetInteger(GL_BLUE_BITS) == 5)
        gles.defaultRenderTextureFormat = 4;
    gles.hasCopyBuffer = (desktop || es3x) ? true : (es2 && !clamped) ? ext({"GL_ARB_copy_buffer"}) : false;
    gles.genericBufferTarget = gles.hasCopyBuffer ? 2 : 1;
    gles.invalidateDontCareSurfaces = gles.isAdreno;
    gles.clearDontCareSurfaces = gles.isPowerVR || gles.isMali;
    gles.hasTextureSRGBDecode = clamped ? false : ext({"GL_EXT_texture_sRGB_decode"});
    gles.hasFramebufferSRGBEnable = false;
    gles.reservedFlag0 = false;
    gles.hasES3Compatibility = desktop && ext({"GL_ARB_ES3_compatibility"});
    gles.hasES31Compatibility = desktop && ext({"GL_ARB_ES3_1_compatibility"});
    gles.useProgramBinaryCache = false;
    gles.hasProgramBinaryRetrievableHint = false;
    if (desktop)
        gles.hasGeometryShaders = true;
    else if (clamped && level != kGLLevelES31AEP)
        gles.hasGeometryShaders = false;
    else
        gles.hasGeometryShaders =
            ext({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader"});
    if (gl40)
        gles.hasTessellation = true;
    else if (clamped && level != kGLLevelES31AEP)
        gles.hasTessellation = false;
    else
        gles.hasTessellation =
            ext({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader"});
    gles.hasKHRDebug = false;
    gles.reservedFlag1 = false;
    gles.hasDebugLabel = ext({"GL_EXT_debug_label"});
    if (desktop || es3x)
        gles.hasBlitFramebuffer = true;
    else if (es2 && !clamped)
        gles.hasBlitFramebuffer = (ext({"GL_NV_framebuffer_blit"}) && ext({"GL_NV_read_buffer"})) ||
                                  ext({"GL_ARB_framebuffer_blit"});
    else
        gles.hasBlitFramebuffer = false;
    // The APPLE extension brings separate read and draw bindings without a general blit, so this
    // can be true while hasBlitFramebuffer is false.
    gles.hasReadDrawFramebuffer = gles.hasBlitFramebuffer || ext({"GL_APPLE_framebuffer_multisample"});
    // The format tests attach to and check this target, so it must be set before
    // InitRenderTextureCapsGLES runs. Vivante GPUs use the draw target where it exists; others use
    // GL_FRAMEBUFFER.
    gles.framebufferTarget =
        gles.hasReadDrawFramebuffer && gles.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    gles.hasMultisampleBlitScaled = clamped ? false : ext({"GL_EXT_framebuffer_multisample_blit_scaled"});
    if (gl43 || es3x)
        gles.hasInvalidateFramebuffer = true;
    else
        gles.hasInvalidateFramebuffer =
            !clamped && ext({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"});
    gles.hasDrawBuffers = HasDrawBuffersGLES(dispatch, level);
    if (desktop)
        gles.desktopES2CompatWorkaround = !ext({"GL_ARB_ES2_compatibility"}) || gles.isIntel || gles.isAMD;
    else
        gles.desktopES2CompatWorkaround = false;
    gles.hasDepth24 = es2 ? ext({"GL_OES_depth24"}) : true;

    // Texture swizzle.
    if (Contains(caps.rendererString, "Radeon HD 2") || Contains(caps.rendererString, "Radeon HD 3") ||
        Contains(caps.rendererString, "Radeon HD 4"))
        gles.textureSwizzleSupport = 0;
    else if (es3x || level >= 6)
        gles.textureSwizzleSupport = 2;
    else if (level == 5)
        gles.textureSwizzleSupport = 1;
    else if (clamped)
        gles.textureSwizzleSupport = 0;
    else if (ext({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"}))
        gles.textureSwizzleSupport = 2;
    else if (ext({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                  "GL_IMG_texture_format_BGRA8888"}))
        gles.textureSwizzleSupport = 1;
    else
        gles.textureSwizzleSupport = 0;

    gles.hasTextureStorage = HasTextureStorageGLES(dispatch, caps, level, clamped);
    gles.isNotDesktopLevel = es;
    gles.hasTextureBaseLevel = !es2;
    if (gl43 || level == kGLLevelES31AEP)
        gles.hasCopyImage = true;
    else
        gles.hasCopyImage = !clamped && ext({"GL_ARB_copy_image", "GL_OES_copy_image", "GL_EXT_copy_image"});
    // On ES levels this depends only on a command line option; no extension or version is
    // consulted.
    gles.hasSeamlessCubeMap = desktop ? true : HasARGV("force-desktop-glcontext");
    // Outside the ES 2 level this is false; at that level it repeats the call made for
    // hasTextureStorage with the same arguments.
    gles.hasTextureStorageES2 = es2 ? HasTextureStorageGLES(dispatch, caps, kGLLevelES20, clamped) : false;
    gles.hasSamplerObjects = (gl33 || es3x) ? true : !clamped && ext({"GL_ARB_sampler_objects"});
    gles.hasMapBuffer = desktop ? true : !clamped && ext({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"});
    gles.hasMapBufferRange =
        (desktop || es3x) ? true
                          : (es2 && !clamped) && ext({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"});
    gles.useMappedDynamicVBO = false;
    // A level of kGLLevelES31 or more, which takes in the desktop levels because they are numbered
    // higher. ES 3.0 contexts report false here.
    gles.hasVertexArrayObjects = level >= kGLLevelES31;
    gles.hasDrawIndirect = (gl40 || es31) ? true : !clamped && ext({"GL_ARB_draw_indirect"});
    gles.hasDrawBaseVertex =
        desktop ? true
                : !clamped && ext({"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                                   "GL_ARB_draw_elements_base_vertex"});
    gles.hasPackedDepthStencil =
        (desktop || es3x) ? true : ext({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"});
    gles.hasFenceSync = !es2;
    gles.hasProgramPointSize = !es2;
    gles.hasHighpFloatInFragment = true;
    // High precision is optional in ES 2.0 fragment shaders, and an unsupported precision is
    // reported as zeros for range and precision. The variables start at zero, so an unavailable
    // entry point also reads as "not supported". PrepareFragmentSourceGLES then declares mediump
    // instead of highp.
    if (es2)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (dispatch.gl.glGetShaderPrecisionFormat != nullptr)
            dispatch.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        gles.hasHighpFloatInFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    gles.hasShaderTextureLod = es2 ? ext({"GL_EXT_shader_texture_lod"}) : true;
    gles.reservedFlag2 = false;
    gles.noBinaryCacheForGeometry = false;
    gles.reservedFlag3 = false;
    gles.noImmutableS3TCStorage = gles.isVivante;
    gles.hasTexStorageFullMips = es2 ? ext({"GL_APPLE_texture_max_level"}) : true;
    // When true, this also turns off hasStencilInDepthTexture below, even if packed depth-stencil
    // is available.
    gles.noSeparateStencilWithPackedDepth = es2 && gles.isAdreno && !ext({"GL_OES_depth_texture_cube_map"});
    gles.useBufferTargetByUsage = gles.isMali;
    gles.clearAlphaBeforePresent = false;
    gles.hasPolygonMode = desktop;
    // The float version of the call is core in ES and in desktop 4.1. Desktop levels 5 to 7 get it
    // through the ES 2 compatibility extension.
    if (gl41 || es)
        gles.hasClearDepthf = true;
    else
        gles.hasClearDepthf = level >= 5 && level <= 7 && !clamped && ext({"GL_ARB_ES2_compatibility"});
    gles.hasDisjointTimerQuery = HasDisjointTimerQueryGLES(dispatch, caps, clamped);
    if (es)
        gles.hasImplementationColorRead = true;
    else if (gl41)
        gles.hasImplementationColorRead = !gles.isIntel;
    else
        gles.hasImplementationColorRead = !clamped && ext({"GL_ARB_ES2_compatibility"}) && !gles.isIntel;
    gles.hasInternalFormatQuery = gl43 ? true : !clamped && ext({"GL_ARB_internalformat_query2"});
    gles.hasNVDepthNonlinear = clamped ? false : ext({"GL_NV_depth_nonlinear"});
    gles.hasNVCoverageSample = clamped ? false : ext({"GL_NV_coverage_sample"});
    gles.hasRenderToMipLevels = true;

    // Fields that follow from others.
    caps.has2DArrayTextures = !es2 && !gles.isVivante;
    // The layer limit is only queried when array textures are usable. Otherwise the count is 1
    // rather than 0, so a single slice remains valid.
    caps.maxTextureArraySlices =
        caps.has2DArrayTextures ? dispatch.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    caps.has3DAndArrayTextures = caps.has3DTextures && caps.has2DArrayTextures;
    caps.hasStencilInDepthTexture =
        caps.hasNativeDepthTexture && !gles.noSeparateStencilWithPackedDepth && gles.hasPackedDepthStencil;
    if (gles.hasDrawBuffers)
    {
        GLint attachments = dispatch.GetInteger(GL_MAX_COLOR_ATTACHMENTS);
        // Keeps the count between 1 and 8, so a driver that answers 0 still leaves one colour
        // target.
        caps.maxMRTs = attachments < 1 ? 1 : attachments > 8 ? 8 : attachments;
    }
    else
        caps.maxMRTs = 1;
    // Passing false for the clamp is right in the last branch, as the clamped case has already
    // been answered by the branch before it. The vendor exclusions in HasDisjointTimerQueryGLES
    // still apply.
    caps.hasTimerQuery = gl33      ? true
                         : clamped ? false
                                   : ext({"GL_ARB_timer_query", "GL_NV_timer_query"}) ||
                                         HasDisjointTimerQueryGLES(dispatch, caps, false);
    caps.copyTextureSupport = gles.hasCopyImage ? 31u : 0u;

    // Texture formats.
    const bool rg = HasTextureRGGLES(dispatch, level, clamped);
    const bool halfTextures =
        (desktop || es3x) ? true
                          : es2 && !clamped && ext({"GL_OES_texture_half_float", "GL_ARB_texture_float"});
    const bool floatTextures =
        (desktop || es3x) ? true : es2 && !clamped && ext({"GL_OES_texture_float", "GL_ARB_texture_float"});
    // AMD renderers report no ETC2 whatever the level or extensions say. This also affects format
    // 34 below, which then needs an ETC1 extension.
    const bool etc2 = gles.isAMD ? false
                      : (gl43 || es3x)
                          ? true
                          : !clamped && ext({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"});
    // The array is indexed by texture format code. Codes 0, 22, 23, 28, 29 and 37 to 40 are not
    // written in this function and keep what caps held on entry.
    bool* formats = caps.supportsTextureFormat;
    for (int code : {1, 3, 4, 7, 13, 21})
        formats[code] = true;
    for (int code : {2, 5, 6})
        formats[code] = false;
    formats[8] = desktop;
    // ES levels need the 16-bit normalised extension as well as full swizzle support; on desktop
    // the swizzle support alone decides.
    formats[9] = gles.textureSwizzleSupport == 2 && (es ? ext({"GL_EXT_texture_norm16"}) : true);
    const bool s3tc =
        desktop ? true
                : !clamped && ext({"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                                   "WEBKIT_WEBGL_compressed_texture_s3tc"});
    formats[10] = formats[11] = formats[12] = s3tc;
    formats[14] = gles.textureSwizzleSupport != 0;
    // Needs both halves: two-channel or one-channel storage and half-float data. At the ES 2 level
    // these come from separate extensions, so either one alone leaves the formats off. Formats 18
    // and 19 follow the same rule with full floats.
    formats[15] = formats[16] = rg && halfTextures;
    formats[17] = halfTextures;
    formats[18] = formats[19] = rg && floatTextures;
    formats[20] = floatTextures;
    formats[24] = formats[25] = gl42 ? true : !clamped && ext({"GL_ARB_texture_compression_bptc"});
    formats[26] = formats[27] =
        desktop ? true
                : !clamped && ext({"GL_ARB_texture_compression_rgtc", "GL_EXT_texture_compression_rgtc"});
    const bool pvrtc =
        !clamped && ext({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    for (int code = 30; code <= 33; ++code)
        formats[code] = pvrtc;
    // ETC2 decoders also read ETC1 data, so ETC2 support is enough by itself and the ETC1
    // extensions matter only without it.
    formats[34] =
        etc2 || (!clamped && ext({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"}));
    formats[35] = formats[36] =
        !clamped && ext({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                         "WEBGL_compressed_texture_atc"});
    for (int code = 41; code <= 47; ++code)
        formats[code] = etc2;
    // The extension is asked for even at the AEP level; the level only lifts the clamp.
    const bool astc = (level == kGLLevelES31AEP || !clamped) &&
                      ext({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    for (int code = 48; code <= 59; ++code)
        formats[code] = astc;

    // Random writes.
    for (bool& supported : caps.supportsRandomWriteOnRenderTextureFormat)
        supported = false;
    if (caps.hasComputeShaders)
    {
        for (int code : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteOnRenderTextureFormat[code] = true;
        if (desktop)
            for (int code : {8, 12, 13, 15, 16, 18})
                caps.supportsRandomWriteOnRenderTextureFormat[code] = true;
    }
}

// Finds out whether a format can be rendered to by attaching a 16 x 16 texture of it to a
// framebuffer and asking GL for completeness. Needs a current context and a filled caps.gles,
// since the level, texture storage flag and framebuffer target are read from there. A format
// without a table row or internal format, or a context without the entry points, gives false
// before any GL object is created.
bool TestRenderTextureFormatGLES(GLDispatchGLES& dispatch, const GraphicsCaps& caps, int renderTextureFormat)
{
    const GLFormatRowGLES* row = dispatch.tables.RenderTextureFormat(renderTextureFormat, false);
    const GLEntryPointsGLES& gl = dispatch.gl;
    if (row == nullptr || row->internalFormat == 0 || gl.glGenTextures == nullptr ||
        gl.glGenFramebuffers == nullptr)
        return false;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    dispatch.BindTexture(0, texture, 2);
    // Immutable storage takes the sized internal format. The fallback differs by level:
    // glTexImage2D in ES 2.0 requires the internal format to equal the pixel format, so `format`
    // is passed twice there.
    if (caps.gles.hasTextureStorage && gl.glTexStorage2D != nullptr)
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, row->internalFormat, 16, 16);
    else
        gl.glTexImage2D(GL_TEXTURE_2D, 0,
                        GLint(caps.gles.level == kGLLevelES20 ? row->format : row->internalFormat), 16, 16, 0,
                        row->format, row->type, nullptr);
    FramebufferHandleGLES framebuffer = dispatch.GenFramebuffer();
    dispatch.BindFramebuffer(2, framebuffer);
    gl.glFramebufferTexture2D(caps.gles.framebufferTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.glCheckFramebufferStatus(caps.gles.framebufferTarget) == GL_FRAMEBUFFER_COMPLETE;
    // Both objects are unbound before they are deleted. Afterwards texture unit 0 and the
    // framebuffer binding are at name 0, not at what was bound before the test, so callers must
    // not rely on earlier bindings.
    const FramebufferHandleGLES defaultFramebuffer{0, dispatch.CurrentContext()};
    dispatch.BindFramebuffer(2, defaultFramebuffer);
    dispatch.BindTexture(0, 0, 2);
    gl.glDeleteTextures(1, &texture);
    dispatch.DeleteFramebuffer(framebuffer, defaultFramebuffer);
    return complete;
}

// Runs after InitGraphicsCapsGLES, from which it takes the level, the clamp and the depth and
// shadow flags. Where a version or extension condition is paired with a real framebuffer test, the
// condition comes first and && skips the GL work when it fails.
void InitRenderTextureCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps)
{
    const int32_t level = caps.gles.level;
    const bool clamped = caps.gles.isClamped;
    const bool modern = level >= kGLLevelES30;
    // Here the clamp is part of the lambda, so under the clamp each extension query in this
    // function answers false.
    auto ext = [&dispatch, clamped](std::initializer_list<const char*> names)
    { return !clamped && AnyExtension(dispatch, names); };
    const bool rg = HasTextureRGGLES(dispatch, level, clamped);
    // True from ES 3.0 on without asking for an extension, although float colour buffers are not
    // renderable in plain ES 3.0. The framebuffer test beside each use settles it: format 11 on
    // such a context passes this condition and is then rejected as incomplete.
    const bool floatColor =
        modern || ext({"GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float"});
    const bool halfColor = modern || ext({"GL_EXT_color_buffer_half_float", "GL_ARB_texture_float"});
    const bool packedFloat =
        modern || (ext({"GL_APPLE_color_buffer_packed_float"}) && ext({"GL_APPLE_texture_packed_float"})) ||
        ext({"GL_EXT_packed_float"});
    const bool rgb10a2 = level == kGLLevelES20 ? ext({"GL_EXT_texture_type_2_10_10_10_REV"}) : true;
    auto test = [&](int code) { return TestRenderTextureFormatGLES(dispatch, caps, code); };
    // Indexed by render texture format code. Codes 7, 9, 20 and 21 are not set here. Formats 0, 1,
    // 3, 10 and 16 are decided without a framebuffer test.
    bool* formats = caps.supportsRenderTextureFormat;
    formats[0] = true;
    formats[1] = caps.hasNativeDepthTexture;
    formats[3] = caps.hasNativeShadowMaps;
    for (int code : {4, 5, 6})
        formats[code] = test(code);
    formats[12] = rg && floatColor && test(12);
    formats[14] = rg && floatColor && test(14);
    formats[11] = floatColor && test(11);
    formats[13] = rg && halfColor && test(13);
    formats[15] = rg && halfColor && test(15);
    formats[2] = halfColor && test(2);
    formats[8] = rgb10a2 && test(8);
    for (int code : {17, 18, 19})
        formats[code] = level != kGLLevelES20 && test(code);
    formats[16] = rg;
    formats[10] = false;
    formats[22] = packedFloat && test(22);
    // Must stay last: it reads the supportsRenderTextureFormat entries filled above, and a format
    // not yet marked would get an empty sample mask.
    InitRenderTextureCreationCapsGLES(dispatch, caps);
}

// Derives how render textures may be created, mainly the permitted sample counts for each format.
// It creates no GL objects itself and relies on hasMultiSample, maxSamples and
// supportsRenderTextureFormat being final.
void InitRenderTextureCreationCapsGLES(const GLDispatchGLES& dispatch, GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool desktop = gles.level > kGLLevelES31AEP;
    auto ext = [&dispatch, &gles](const char* name)
    { return !gles.isClamped && dispatch.HasExtension(name); };

    // Bit n for every count n of 2, 4 and 8 that the device's sample limit allows.
    uint32_t samples = 0;
    // A limit of 4 sets bits 2 and 4, giving 4 + 16 = 20; a limit of 8 adds bit 8 for 276. A limit
    // of 1 leaves the mask at 0. One sample has no bit of its own.
    if (caps.hasMultiSample)
        for (int32_t n : {2, 4, 8})
            if (n <= gles.maxSamples)
                samples |= 1u << n;

    // Multisampled float colour buffers need the float colour-buffer extensions on ES (ES 3.0
    // makes them renderable without samples at most); integer formats never take samples on ES.
    const uint32_t floatSamples = desktop || ext("GL_EXT_color_buffer_float") ? samples : 0u;
    // The float extension is accepted as well because it also makes the 16-bit float formats
    // renderable. On ES the clamp hides both extensions, leaving float and half formats without
    // multisampling.
    const uint32_t halfSamples =
        desktop || ext("GL_EXT_color_buffer_half_float") || ext("GL_EXT_color_buffer_float") ? samples : 0u;
    for (int32_t code = 0; code < kRTFormatCount; ++code)
    {
        // A format that can't be rendered to keeps 0, whatever the sample limit.
        uint32_t mask = 0;
        if (caps.supportsRenderTextureFormat[code])
        {
            switch (code)
            {
            case kRTFormatDepth:
            case kRTFormatShadowMap:
                mask = 0; // depth-only targets are sampled, never resolved
                break;
            case kRTFormatRGBAInt:
            case kRTFormatRGInt:
            case kRTFormatRInt:
                mask = desktop ? samples : 0u;
                break;
            case kRTFormatRGBAFloat:
            case kRTFormatRGFloat:
            case kRTFormatRFloat:
                mask = floatSamples;
                break;
            case kRTFormatRGBAHalf:
            case kRTFormatRGHalf:
            case kRTFormatRHalf:
            case kRTFormatRG11B10Float:
                mask = halfSamples;
                break;
            default:
                mask = samples;
                break;
            }
        }
        caps.renderTextureSampleMasks[code] = mask;
        // sRGB surfaces exist for the 8-bit formats only when sRGB rendering does.
        const bool eightBit = code == kRTFormatRGBA8 || code == kRTFormatBGRA8;
        // Only the two 8-bit formats can lose their mask here; for the other formats the sRGB
        // entry is a copy of the linear one.
        caps.renderTextureSampleMasksSRGB[code] = eightBit && !caps.hasSRGBReadWrite ? 0u : mask;
    }
    // Depth buffers take the plain sample mask, independent of the zero given above to depth and
    // shadow map colour codes.
    for (uint32_t& mask : caps.depthFormatSampleMasks)
        mask = samples;

    // Cube faces are framebuffer attachments from ES 2.0 on; a 3D texture's layers need ES 3.0
    // (or the ES 2.0 3D-texture extension, which brings its own attachment call).
    caps.hasRenderToCubemap = true;
    // Above the ES 2 level this holds regardless of has3DTextures; at ES 2 it follows the 3D
    // texture extension.
    caps.hasRenderTo3D = gles.level != kGLLevelES20 || caps.has3DTextures;
    caps.hasMipMappedRenderTextures = true;
    caps.noMipMappedVolumeRenderTextures = false;
    // Multisampled surfaces are renderbuffers here: they are resolved into a texture to be sampled.
    caps.hasMultisampledTextureSampling = false;
    caps.hasSampleableDepthRenderTexture = caps.hasNativeDepthTexture;
    // GL stores rows bottom-up: render textures need the flipped projection.
    caps.noRenderTextureFlip = false;
}
