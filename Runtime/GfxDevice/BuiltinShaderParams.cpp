/*
 * Gives the built-in shader parameters their names and finds a parameter's index from its name. A
 * parameter's index is its position in a fixed name array, and further spellings map onto the same
 * indices. InitBuiltinShaderParams builds one sorted table per kind, which FindBuiltinParam
 * searches by bisection; until then, and after CleanupBuiltinShaderParams, lookups fail and array
 * lengths read as 1. Getting a name from an index uses the fixed arrays directly and works at any
 * time. The per-object matrices are computed on request from the world, view and projection
 * matrices passed in.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Vector4f& vector : vectors)
        vector = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Runs after the clearing loop, which would otherwise undo it. The eight light positions start
    // as (1, 0, 0, 0), so none of them is a zero vector.
    for (int i = 0; i < 8; ++i)
        vectors[kBuiltinVectorLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& matrix : matrices)
        matrix.SetZero();
}

namespace
{
// The order is tied to the switch in ComputeBuiltinPerObjectMatrix: position 2 is the world matrix
// there and 3 its inverse. A name added here needs its own case, or it gets the default one.
const char* const kPerObjectNames[kBuiltinPerObjectMatrixCount] = {
    "glstate_matrix_mvp",  "glstate_matrix_modelview0",           "vexel_ObjectToWorld",
    "vexel_WorldToObject", "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};

// Positions are the parameter indices, and kVectorAlternatives refers to them by number. An entry
// inserted in the middle would shift all later ones, so that "_ShadowOffsets" at 45, for example,
// would name a different vector.
const char* const kVectorNames[kBuiltinVectorCount] = {
    "vexel_LightColor0",
    "vexel_LightColor1",
    "vexel_LightColor2",
    "vexel_LightColor3",
    "vexel_LightColor4",
    "vexel_LightColor5",
    "vexel_LightColor6",
    "vexel_LightColor7",
    "vexel_LightPosition0",
    "vexel_LightPosition1",
    "vexel_LightPosition2",
    "vexel_LightPosition3",
    "vexel_LightPosition4",
    "vexel_LightPosition5",
    "vexel_LightPosition6",
    "vexel_LightPosition7",
    "vexel_SpotDirection0",
    "vexel_SpotDirection1",
    "vexel_SpotDirection2",
    "vexel_SpotDirection3",
    "vexel_SpotDirection4",
    "vexel_SpotDirection5",
    "vexel_SpotDirection6",
    "vexel_SpotDirection7",
    "vexel_LightAtten0",
    "vexel_LightAtten1",
    "vexel_LightAtten2",
    "vexel_LightAtten3",
    "vexel_LightAtten4",
    "vexel_LightAtten5",
    "vexel_LightAtten6",
    "vexel_LightAtten7",
    "vexel_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "vexel_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "vexel_OrthoParams",
    "_LightPositionRange",
    "vexel_Ambient",
    "vexel_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "vexel_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "vexel_ShadowSplitSpheres0",
    "vexel_ShadowSplitSpheres1",
    "vexel_ShadowSplitSpheres2",
    "vexel_ShadowSplitSpheres3",
    "vexel_ShadowSplitSqRadii",
    "vexel_ShadowCascadeScales",
    "vexel_ShadowFadeCenterAndType",
    "vexel_LODFade",
    "vexel_LightmapST",
    "vexel_DynamicLightmapST",
    "vexel_SHAr",
    "vexel_SHAg",
    "vexel_SHAb",
    "vexel_SHBr",
    "vexel_SHBg",
    "vexel_SHBb",
    "vexel_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "vexel_DeltaTime",
    "vexel_4LightPosX0",
    "vexel_4LightPosY0",
    "vexel_4LightPosZ0",
    "vexel_4LightAtten0",
    "vexel_FogStart",
    "vexel_FogEnd",
    "vexel_FogDensity",
    "vexel_FogColor",
    "vexel_FogParams",
    "vexel_NPOTScale",
    "vexel_CameraWorldClipPlanes0",
    "vexel_CameraWorldClipPlanes1",
    "vexel_CameraWorldClipPlanes2",
    "vexel_CameraWorldClipPlanes3",
    "vexel_CameraWorldClipPlanes4",
    "vexel_CameraWorldClipPlanes5",
    "vexel_AmbientSky",
    "vexel_AmbientEquator",
    "vexel_AmbientGround",
    "vexel_IndirectSpecColor",
    "vexel_SpecCube0_HDR",
    "vexel_SpecCube0_BoxMax",
    "vexel_SpecCube0_BoxMin",
    "vexel_SpecCube0_ProbePosition",
    "vexel_SpecCube1_HDR",
    "vexel_SpecCube1_BoxMax",
    "vexel_SpecCube1_BoxMin",
    "vexel_SpecCube1_ProbePosition",
    "vexel_BillboardNormal",
    "vexel_BillboardTangent",
    "vexel_BillboardCameraParams",
    "vexel_ProbeVolumeMin",
    "vexel_ProbeVolumeSizeInv",
    "vexel_ProbeVolumeParams",
    "vexel_StereoEyeIndex",
};

// The same rule holds here: kMatrixAlternatives counts on "vexel_WorldToShadow0" being at 6 and
// "vexel_WorldToLight" at 15.
const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "glstate_matrix_projection",
    "vexel_MatrixV",
    "vexel_MatrixInvV",
    "vexel_MatrixVP",
    "vexel_WorldToCamera",
    "vexel_CameraToWorld",
    "vexel_WorldToShadow0",
    "vexel_WorldToShadow1",
    "vexel_WorldToShadow2",
    "vexel_WorldToShadow3",
    "vexel_LightmapMatrix",
    "vexel_Projector",
    "vexel_ProjectorDistance",
    "vexel_ProjectorClip",
    "vexel_GUIClipTextureMatrix",
    "vexel_WorldToLight",
    "vexel_CameraProjection",
    "vexel_CameraInvProjection",
    "vexel_ProbeVolumeWorldToObject",
};

// These have no alternative spellings; "gray" and "grey" are two separate entries with indices 3
// and 4.
const char* const kTextureNames[kBuiltinTextureCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "vexel_Lightmap",
    "vexel_LightmapInd",
    "vexel_DynamicLightmap",
    "vexel_DynamicDirectionality",
    "vexel_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "vexel_RandomRotation16",
    "vexel_NHxRoughness",
    "vexel_SpecCube0",
    "vexel_SpecCube1",
    "vexel_ProbeVolumeSH",
};

// Another name for an existing index. With an arrayLength above 0 it names a whole array whose
// first element is at index: "vexel_LightColor" with 0 and 8 covers vectors 0 to 7.
struct NamedIndex
{
    const char* name;
    int32_t index;
    int16_t arrayLength; // 0: an ordinary alternative name
};

const NamedIndex kPerObjectAlternatives[] = {{"_Object2World", 2, 0}, {"_World2Object", 3, 0}};

const NamedIndex kVectorAlternatives[] = {
    {"glstate_light0_diffuse", 0, 0},
    {"glstate_light1_diffuse", 1, 0},
    {"glstate_light2_diffuse", 2, 0},
    {"glstate_light3_diffuse", 3, 0},
    {"glstate_light0_position", 8, 0},
    {"glstate_light1_position", 9, 0},
    {"glstate_light2_position", 10, 0},
    {"glstate_light3_position", 11, 0},
    {"glstate_light0_attenuation", 24, 0},
    {"glstate_light1_attenuation", 25, 0},
    {"glstate_light2_attenuation", 26, 0},
    {"glstate_light3_attenuation", 27, 0},
    {"glstate_light0_spotDirection", 16, 0},
    {"glstate_light1_spotDirection", 17, 0},
    {"glstate_light2_spotDirection", 18, 0},
    {"glstate_light3_spotDirection", 19, 0},
    {"vexel_LightColor", 0, 8},
    {"vexel_LightPosition", 8, 8},
    {"vexel_SpotDirection", 16, 8},
    {"vexel_LightAtten", 24, 8},
    {"_ShadowOffsets", 45, 4},
    {"vexel_ShadowSplitSpheres", 53, 4},
    {"vexel_CameraWorldClipPlanes", 85, 6},
};

const NamedIndex kMatrixAlternatives[] = {
    {"_World2Shadow", 6, 0},          {"_World2Shadow0", 6, 0},      {"vexel_World2Shadow", 6, 0},
    {"vexel_World2Shadow0", 6, 0},    {"_World2Shadow1", 7, 0},      {"vexel_World2Shadow1", 7, 0},
    {"_World2Shadow2", 8, 0},         {"vexel_World2Shadow2", 8, 0}, {"_World2Shadow3", 9, 0},
    {"vexel_World2Shadow3", 9, 0},    {"_WorldToCamera", 4, 0},      {"_CameraToWorld", 5, 0},
    {"_GUIClipTextureMatrix", 14, 0}, {"_LightMatrix0", 15, 0},      {"_Projector", 11, 0},
    {"_ProjectorDistance", 12, 0},    {"_ProjectorClip", 13, 0},     {"vexel_WorldToShadow", 6, 4},
};

// Sorting moves entries away from their original positions, so each one carries its index. The
// name points at a string literal and is not owned.
struct Entry
{
    const char* name;
    int32_t index;
};

struct Table
{
    // Kept in strcmp order after Build, as the binary search requires.
    dynamic_array<Entry> entries{kMemDynamicArray};
    // Addressed by parameter index, not by position in entries. Stays empty for kinds built
    // without lengths.
    dynamic_array<int16_t> arrayLengths{kMemDynamicArray};
};

struct Tables
{
    Table tables[kBuiltinTableCount];
};

// Null whenever the tables don't exist, and every reader tests for that. It is a plain pointer, so
// setting up and cleaning up must not overlap with lookups on other threads.
Tables* s_Tables = nullptr;

// Collects the main names and the alternatives in one list, then sorts it. A name must be unique
// within its table, because the search returns a single match and std::sort gives equal names no
// fixed order.
void Build(Table& table, const char* const* names, int count, const NamedIndex* alternatives,
           int alternativeCount, bool withLengths)
{
    table.entries.reserve(size_t(count + alternativeCount));
    for (int i = 0; i < count; ++i)
        table.entries.push_back(Entry{names[i], i});
    // Every parameter counts as a single element until an array name says otherwise. This has to
    // come before the loop below, which overwrites some of these lengths.
    if (withLengths)
        table.arrayLengths.resize_initialized(size_t(count), int16_t(1));
    for (int i = 0; i < alternativeCount; ++i)
    {
        // Several names may share one index. The length is stored under that index, so
        // "vexel_LightColor0" reports 8 just as "vexel_LightColor" does.
        table.entries.push_back(Entry{alternatives[i].name, alternatives[i].index});
        if (withLengths && alternatives[i].arrayLength > 0)
            table.arrayLengths[size_t(alternatives[i].index)] = alternatives[i].arrayLength;
    }
    std::sort(table.entries.begin(), table.entries.end(),
              [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
}

// Falls back to 1, a single element, when the tables are missing, the index is out of range or the
// kind has no lengths.
int16_t ArrayLength(BuiltinParamTable kind, int32_t index)
{
    if (s_Tables == nullptr)
        return 1;
    const dynamic_array<int16_t>& lengths = s_Tables->tables[kind].arrayLengths;
    if (index < 0 || size_t(index) >= lengths.size())
        return 1;
    return lengths[size_t(index)];
}

const char* NameOf(const char* const* names, int count, int32_t index)
{
    // The unsigned comparison covers negative indices as well: -1 becomes 4294967295 and fails.
    // Callers get a placeholder text and never null.
    if (uint32_t(index) >= uint32_t(count))
        return "<noninit>";
    return names[index];
}
} // namespace

void InitBuiltinShaderParams()
{
    // A repeated call keeps the existing tables, so index lookups go on working undisturbed.
    if (s_Tables != nullptr)
        return;
    s_Tables = SK_NEW(Tables, kMemDynamicArray)();
    // The element counts come from sizeof, so an alternative added to an array is picked up
    // without further changes. Only vectors and matrices record array lengths.
    Build(s_Tables->tables[kBuiltinTablePerObject], kPerObjectNames, kBuiltinPerObjectMatrixCount,
          kPerObjectAlternatives, int(sizeof(kPerObjectAlternatives) / sizeof(NamedIndex)), false);
    Build(s_Tables->tables[kBuiltinTableVector], kVectorNames, kBuiltinVectorCount, kVectorAlternatives,
          int(sizeof(kVectorAlternatives) / sizeof(NamedIndex)), true);
    Build(s_Tables->tables[kBuiltinTableMatrix], kMatrixNames, kBuiltinMatrixCount, kMatrixAlternatives,
          int(sizeof(kMatrixAlternatives) / sizeof(NamedIndex)), true);
    Build(s_Tables->tables[kBuiltinTableTexture], kTextureNames, kBuiltinTextureCount, nullptr, 0, false);
}

void CleanupBuiltinShaderParams()
{
    SK_DELETE(s_Tables, kMemDynamicArray);
    // Clearing the pointer makes later lookups fail cleanly and lets InitBuiltinShaderParams build
    // the tables again.
    s_Tables = nullptr;
}

bool AreBuiltinShaderParamsInitialized()
{
    return s_Tables != nullptr;
}

// The match is exact and case-sensitive. On failure outIndex keeps its old value; it may be null
// when only the existence of the name matters. Looking up "_Object2World" among the per-object
// matrices yields 2, the same as "vexel_ObjectToWorld".
bool FindBuiltinParam(BuiltinParamTable table, const char* name, int32_t* outIndex)
{
    if (s_Tables == nullptr || name == nullptr || table < 0 || table >= kBuiltinTableCount)
        return false;
    const dynamic_array<Entry>& entries = s_Tables->tables[table].entries;
    const Entry* found = std::lower_bound(entries.begin(), entries.end(), name,
                                          [](const Entry& entry, const char* key)
                                          { return std::strcmp(entry.name, key) < 0; });
    // lower_bound returns the first name that is not smaller, which may be a different one or the
    // end, so equality still has to be tested.
    if (found == entries.end() || std::strcmp(found->name, name) != 0)
        return false;
    if (outIndex != nullptr)
        *outIndex = found->index;
    return true;
}

bool FindBuiltinVectorParam(const char* name, int32_t* outIndex)
{
    return FindBuiltinParam(kBuiltinTableVector, name, outIndex);
}

bool FindBuiltinMatrixParam(const char* name, int32_t* outIndex)
{
    return FindBuiltinParam(kBuiltinTableMatrix, name, outIndex);
}

bool FindBuiltinTextureParam(const char* name, int32_t* outIndex)
{
    return FindBuiltinParam(kBuiltinTableTexture, name, outIndex);
}

// Only the first element of an array reports its length: index 85 gives 6 for the clip planes,
// while 86 gives 1.
int16_t GetBuiltinVectorArrayLength(int32_t index)
{
    return ArrayLength(kBuiltinTableVector, index);
}

int16_t GetBuiltinMatrixArrayLength(int32_t index)
{
    return ArrayLength(kBuiltinTableMatrix, index);
}

const char* GetBuiltinPerObjectMatrixName(int32_t index)
{
    return NameOf(kPerObjectNames, kBuiltinPerObjectMatrixCount, index);
}

const char* GetBuiltinVectorName(int32_t index)
{
    return NameOf(kVectorNames, kBuiltinVectorCount, index);
}

const char* GetBuiltinMatrixName(int32_t index)
{
    return NameOf(kMatrixNames, kBuiltinMatrixCount, index);
}

const char* GetBuiltinTextureName(int32_t index)
{
    return NameOf(kTextureNames, kBuiltinTextureCount, index);
}

// Index follows kPerObjectNames. Only index 0 uses deviceProjection. A matrix that can't be
// inverted, such as one with a zero scale, gives an all-zero result instead of leaving out unset.
void ComputeBuiltinPerObjectMatrix(int32_t index, const Matrix4x4f& deviceProjection, const Matrix4x4f& world,
                                   const Matrix4x4f& worldView, Matrix4x4f& out)
{
    switch (index)
    {
    case 0:
        // Projection is the left factor, so a point goes through the world-view matrix first.
        MultiplyMatrices4x4(deviceProjection, worldView, out);
        break;
    case 1:
        out = worldView;
        break;
    case 2:
        out = world;
        break;
    case 3:
        if (!InvertMatrix4x4Full(world, out))
            out.SetZero();
        break;
    case 4:
        out = worldView;
        // Transposed in place after copying, since worldView itself is const.
        out.Transpose();
        break;
    // Takes index 5 and any value without a case. The inverse transpose keeps normals
    // perpendicular under uneven scaling: a scale of 2 along x becomes 0.5.
    default:
        if (!InvertMatrix4x4Full(worldView, out))
            out.SetZero();
        out.Transpose();
        break;
    }
}
