#pragma once
// Avatar: the asset that carries one character's AvatarConstant (class "Avatar", persistent id 90).
// Stored form after "m_Name": "m_AvatarSize" (unsigned int, the blob's stored byte size),
// "m_Avatar" (the constant) and "m_TOS" (a map of unsigned int to string, carried through; a key
// stored twice keeps its first string). The avatar owns every byte of its constant through its own
// chained allocator (4096-byte blocks): the first read reserves the stored size and builds the
// constant, later reads read over it in place. Its dependents (animators) hear
// "OnDidModifyAvatar" after it loads and before it goes.
//
// Thread rules: main thread; the constant is read-only after loading.
#include <cstdint>
#include <map>
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"

namespace motrix
{
struct AvatarConstant;
}

class Avatar : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Avatar, NamedObject)
public:
    using StringTable = std::map<uint32_t, EngineString>;

    Avatar(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    // Rebuilds the human skeleton index array when its count differs from the human skeleton's.
    void CheckConsistency() override;

    // Null before the first read.
    const motrix::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // A constant with a human whose skeleton has at least one node.
    bool HasHumanDescription() const;
    // The strings are only carried through reading and writing.
    StringTable& GetTOS() { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    DependentList& GetDependents() { return m_Dependents; }
    // A builder makes a constant from the avatar's own allocator and hands it over.
    motrix::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetAvatarConstant(motrix::AvatarConstant* constant) { m_Avatar = constant; }

    static constexpr size_t kBlockSize = 4096;

protected:
    ~Avatar() override = default;

private:
    // A default constant (empty skeletons, no human, root-motion index -1) from the allocator, after
    // reserving `reserve` bytes.
    void CreateDefaultConstant(uint32_t reserve);

    motrix::memory::ChainedAllocator m_Allocator;
    motrix::AvatarConstant* m_Avatar = nullptr;
    StringTable m_TOS;
    uint32_t m_AvatarSize = 0;
    DependentList m_Dependents;
};

void RegisterClass_Avatar();
