#pragma once
// Animated particle settings. Animation clips address a particle system's settings by name
// ("InitialModule.startSize.scalar", "EmissionModule.cntmax0", "looping"); the particle systems'
// one animation binding (ParticleSystemPropertyBinding, persistent type 198, binding kind 27)
// resolves a name by its CRC-32 to a module's property-binding object and a property index, and
// reads and writes the value as a float.
//
// Each module with animatable settings has one stateless binding class (IParticleSystemModule-
// PropertyBindings). The kinds of property and how a float maps onto them:
//   curve scalar  the MinMaxCurve's scalar; a write rebuilds its optimized forms
//   float         the field
//   bool          reads 1.0 or 0.0; any value other than 0.0 sets it
//   int           reads the field as float; a write truncates toward zero
//   colour byte   one channel of a MinMaxGradient's minimum or maximum colour, 0..255; a write
//                 truncates toward zero and clamps to 0..255 (300 stores 255, -5 stores 0)
// Value kind 100001 is registered for the on/off settings, 100002 for every other property.
// A write waits for the running particle jobs first, except the three main settings "looping",
// "simulationSpeed" and "startDelay" of the initial module, which go to the system directly.
//
// Thread rules: main thread. The table is built once and only read afterwards.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/AnimationBinding.h"

class ParticleSystem;
class IParticleSystemModulePropertyBindings;

constexpr int32_t kParticleSystemAnimationBindingIndex = 27;
constexpr int32_t kParticleValueKindBool = 100001;
constexpr int32_t kParticleValueKindFloat = 100002;

// One animatable property in the binding's table.
struct PropertyBindingEntry
{
    uint32_t nameHash;
    const IParticleSystemModulePropertyBindings* binding;
    int32_t typeId;
    int32_t index;
};

class IParticleSystemModulePropertyBindings
{
public:
    // Appends one entry per property of the class, in index order.
    virtual void AddBindings(dynamic_array<PropertyBindingEntry>& list) const = 0;
    // The value of property `index` of this class's module in the system; 0.0 past the last.
    virtual float GetValue(ParticleSystem& system, int32_t index) const = 0;
    // Stores the value; nothing (and no wait) past the last property.
    virtual void SetValue(ParticleSystem& system, int32_t index, float value) const = 0;

protected:
    ~IParticleSystemModulePropertyBindings() = default;
};

class ParticleSystemPropertyBinding : public IAnimationBinding
{
public:
    // Builds the table of every module's properties, sorted by signed name hash.
    ParticleSystemPropertyBinding();

    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Writes the name's CRC-32 into the binding in every case; 1 when the table has it.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The value kind of the bound name, or -1 for object-reference curves and unknown names.
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }

    // The entry of a name hash, or null.
    const PropertyBindingEntry* FindProperty(uint32_t hash) const;
    // By name (tests and the script side): the entry, or null.
    const PropertyBindingEntry* FindProperty(const char* name) const;
    const dynamic_array<PropertyBindingEntry>& GetTable() const { return m_Table; }

private:
    dynamic_array<PropertyBindingEntry> m_Table;
};

// Created and registered with the animation module by the particle system's class start-up when
// the animation module is present (null otherwise); the class clean-up takes it back.
void CreateParticleSystemPropertyBinding();
void DestroyParticleSystemPropertyBinding();
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();

// The topmost particle system of the unbroken chain of particle-system ancestors of system.
ParticleSystem& FindRootParticleSystem(ParticleSystem& system);
// playOnAwake of system and of its particle-system descendants; a child without a particle system
// hides everything below it.
void SetPlayOnAwakeRecursive(ParticleSystem& system, bool value);
// playOnAwake of the whole group of system (from its root).
void SetParticleSystemPlayOnAwake(ParticleSystem& system, bool value);
