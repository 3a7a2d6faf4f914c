#pragma once
// FastPropertyName: a shader property name interned as a 32-bit id, so that materials, sheets and
// render loops compare and look up integers only.
//
//   -1                        unset, printed "<noninit>"
//   0x00000000..0x3FFFFFFF    an interned name, numbered 0, 1, 2, ... in the order first seen
//   0x40000000 + i            the render device's built-in vector i (i < 110)
//   0x80000000 + i            built-in matrix i (i < 19)
//   0xC0000000 + i            built-in default texture i (i < 22: "white", "black", "red", ...)
//
// Built-in names (BuiltinShaderParams.h) keep their tagged ids and are never numbered; every name
// resolved once, built-in ones included, is in the table's ordered map. Ids are never removed or
// renumbered while the table lives. The name "<noninit>" resolves to -1; the empty name and long
// names are interned like any other.
//
// The table lives from the render-device module's object-model stage to its stop
// (CreatePropertyNameTable / DestroyPropertyNameTable); a resolving use before that (the string
// constructor) creates it. Init on a long-lived object made before the table exists is queued
// (up to kMaxDeferredPropertyNames declarations) and written when the table is created.
//
// Concurrency invariant: the map and the names array change only under the table's write lock
// and are read under its read lock; an insertion looks the name up again under the write lock, so
// two threads interning one new name get one id. GetName of a tagged id takes no lock. The
// deferred queue is touched only while the engine starts on the main thread.
#include <atomic>
#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    // Resolves at once, creating the table if it does not exist yet.
    explicit FastPropertyName(const char* name);
    // Resolves into this object; before the table exists the object is queued and written when
    // the table is created (this object and the name must stay valid until then).
    void Init(const char* name);
    // The name of the id, never null: "<noninit>" for -1 and for ids nobody issued.
    const char* GetName() const;
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & 0xC0000000u) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
};

constexpr int32_t kMaxDeferredPropertyNames = 500;

// The id of a fixed name, cached for one life of the name table: after the table is destroyed and
// made again (an engine restart numbers names anew) the name is resolved again. For names the
// engine's code uses in statics. Concurrency invariant: the cache word (table generation, id) is
// written whole with one atomic store, so a reader sees a generation together with its own id;
// the table is only ever made or destroyed while no other thread reads names.
class CachedPropertyName
{
public:
    explicit constexpr CachedPropertyName(const char* name) : m_Name(name) {}
    int32_t Get() const;

private:
    const char* m_Name;
    // Table generation << 32 | id; generation 0 never matches (the first table is generation 1).
    mutable std::atomic<uint64_t> m_Cache{0};
};
// The generation of the table in use (incremented each time one is made; 0 before the first).
uint32_t GetPropertyNameTableGeneration();

// The low 28 bits of the name's CRC-32 (the bytes without the terminator).
uint32_t PropertyNameHash(const char* name);
// The id of an interned name with that hash (of several, the one last in byte order), or -1.
int32_t FindPropertyNameByHash(uint32_t hash);

// Creates the table (built-in name tables included) and resolves the queued declarations, in
// the order they were made; a second call only resolves what was queued since.
void CreatePropertyNameTable();
// Frees the table and the built-in name tables; ids handed out before are stale.
void DestroyPropertyNameTable();
bool PropertyNameTableExists();
// Plain ids issued so far (the next plain id).
int32_t GetPropertyNameCount();
// Whether the table's map holds the name (built-in names once resolved, too).
bool IsPropertyNameInTable(const char* name);
// The id of a name without numbering a new one: true with the id for a name the table holds, for
// a built-in name and for "<noninit>" (-1); false for a plain name nobody resolved yet. Readers
// of data files use it so that names no shader or script uses do not join the table.
bool FindPropertyName(const char* name, int32_t& id);
