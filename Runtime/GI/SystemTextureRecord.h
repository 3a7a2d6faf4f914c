#pragma once
// The output textures one system atlas shares among its systems: the RGBM textures of the
// solver's outputs 0 and 1 (slots 0 and 1) and the directionality texture (slot 2), each with a
// changed flag, and the count of system references (two per system of the atlas, plus the one a
// new record starts with).
//
// Invariant: the reference count changes only by atomic adds (systems give theirs back on the
// kit's worker while the main thread acquires and sweeps), the changed flags are set on the kit's
// worker after a system's output was written (release) and read and cleared on the main thread
// (acquire), and the slots are touched on the main thread only.
//
// Invariant: the pixels of the output slots (0 and 1) are written by the kit's worker and read by
// an upload only while that thread holds pixelLock, so an upload never reads an image the solver
// is writing.
#include <atomic>
#include <cstdint>
#include <mutex>

class Texture2D;

struct SystemTextureRecord
{
    static constexpr int kSlotCount = 3;
    static constexpr int kDirectionalitySlot = 2;

    // Instance ids of the textures; 0 for an empty slot.
    int32_t textures[kSlotCount] = {0, 0, 0};
    std::atomic<bool> changed[kSlotCount] = {false, false, false};
    std::atomic<int32_t> systemReferences{1};
    // Held by the solver while it writes a system's rectangle (its updater's BeginUpdate to
    // EndUpdate) and by the main thread while it uploads the slot textures.
    std::mutex pixelLock;

    // The live texture of a slot, null when the slot is empty or its texture is gone.
    Texture2D* GetTexture(int slot) const;
    void MarkOutputChanged();
};

// Destroys the record's textures (those still alive) unless systems still use it, in which case
// it logs "Attempting to release atlas texture that is in use. Cannot release texture." and keeps
// everything; true when released. The caller frees the record.
bool ReleaseTextureRecord(SystemTextureRecord& record);
