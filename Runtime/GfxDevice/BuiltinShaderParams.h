#pragma once
// Built-in shader parameters: the engine-provided values shaders read by name (per-object
// transforms, lights, fog, shadows, camera and time parameters, default textures). Every device
// keeps the current values in BuiltinShaderParamValues; a shader property name that matches a
// built-in name resolves to its index here instead of an ordinary property id.
//
// The lookup tables are built once (InitBuiltinShaderParams) and freed with
// CleanupBuiltinShaderParams; lookups compare bytes exactly. Alternative names resolve to the same
// index; an array name (vexel_LightColor, ...) resolves to its first index and records the array's
// length there.
//
// Thread rules: Init and Cleanup on the main thread while nothing looks names up; lookups from any
// thread in between.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

constexpr int kBuiltinPerObjectMatrixCount = 6;
constexpr int kBuiltinVectorCount = 110;
constexpr int kBuiltinMatrixCount = 19;
constexpr int kBuiltinTextureCount = 22;

// Indices the device itself writes.
enum BuiltinVectorIndex : int32_t
{
    kBuiltinVectorLightPosition0 = 8,
    kBuiltinVectorProjectionParams = 38,
};
enum BuiltinMatrixIndex : int32_t
{
    kBuiltinMatrixProjection = 0,
    kBuiltinMatrixView = 1,
    kBuiltinMatrixInverseView = 2,
    kBuiltinMatrixViewProjection = 3,
};

// A built-in texture record: five 32-bit integers, (0, 0, 1, 0, -1) until set.
struct BuiltinTextureRecord
{
    int32_t values[5] = {0, 0, 1, 0, -1};
};

// The values every device keeps.
struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureRecord textures[kBuiltinTextureCount];
};

// Property ids of built-ins carry their kind in the top two bits (FastPropertyName).
constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;
constexpr uint32_t kBuiltinTagMask = 0xC0000000u;

enum BuiltinParamTable : int32_t
{
    kBuiltinTablePerObject = 0,
    kBuiltinTableVector = 1,
    kBuiltinTableMatrix = 2,
    kBuiltinTableTexture = 3,
    kBuiltinTableCount = 4,
};

// Builds the tables once; a second call does nothing.
void InitBuiltinShaderParams();
// Frees the tables; lookups then find nothing until the next Init.
void CleanupBuiltinShaderParams();
bool AreBuiltinShaderParamsInitialized();

// Exact-name lookups; on success the index is written (when outIndex is not null).
bool FindBuiltinParam(BuiltinParamTable table, const char* name, int32_t* outIndex);
bool FindBuiltinVectorParam(const char* name, int32_t* outIndex);
bool FindBuiltinMatrixParam(const char* name, int32_t* outIndex);
bool FindBuiltinTextureParam(const char* name, int32_t* outIndex);
// 1 for an ordinary entry; the array length at the first index of an array name.
int16_t GetBuiltinVectorArrayLength(int32_t index);
int16_t GetBuiltinMatrixArrayLength(int32_t index);

// The canonical name of an index; "<noninit>" out of range.
const char* GetBuiltinPerObjectMatrixName(int32_t index);
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);

// The value of a per-object built-in matrix (0 model-view-projection, 1 model-view,
// 2 object-to-world, 3 world-to-object, 4 transposed model-view, 5 inverse-transposed model-view)
// from the device projection, the world matrix and the world-view matrix. A matrix that cannot be
// inverted gives zeros where its inverse is asked for.
void ComputeBuiltinPerObjectMatrix(int32_t index, const Matrix4x4f& deviceProjection, const Matrix4x4f& world,
                                   const Matrix4x4f& worldView, Matrix4x4f& out);
