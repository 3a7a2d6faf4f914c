#pragma once
// FastPropertyName: a shader property name resolved to a 32-bit id. Built-in names (vectors,
// matrices, textures of BuiltinShaderParams.h) get their index tagged in the top two bits;
// other names get ids from a process-wide table, in the order they are first seen. -1 is unset.
//
// This is the least of the shader property-name system that the device and its programs need.
//
// Thread rules: Init from any thread (the table locks); names stay valid for the process.
#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }
    void Init(const char* name);
    const char* GetName() const;
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & 0xC0000000u) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
};

// Frees the table of ordinary names (the engine's shutdown); ids handed out before are stale.
void CleanupShaderPropertyNames();
