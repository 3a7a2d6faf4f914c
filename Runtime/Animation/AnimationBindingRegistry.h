#pragma once
// AnimationBindingRegistry: turns the name of an animated value (transform path, class id, script,
// attribute) into the address and type of the value on a concrete object, or into a custom binding
// that another module registered through the animation module (IAnimation::RegisterBinding).
//
//   AnimatedPropertyKey key;
//   MakeAnimatedPropertyKey("Body/Lamp", ClassID::Light, 0, "m_Intensity", false, key);
//   BoundProperty bound;
//   int32_t valueClass = BindAnimatedProperty(*registry, key, *lampTransform, bound);
//   // 100002 (float), 100001 (bool), a referenced class id, or -1 (unbound, record zeroed)
//   SetBoundFloat(bound, 0.5f);
//
// Built-in classes are resolved through a table of the class's bindable fields (the CRC-32 of each
// field's dotted path, its byte offset and value type), built once per class from the object's
// generated type tree. Class ids without a table slot (kClassTableSize and above) stay unbound.
// Script components are resolved the same way through a table per script class, built from the
// component's type tree over its managed instance and freed by FlushScriptTables, which also runs
// whenever the scripting manager makes its class tables anew (Scripting::RebuildScriptingClassTables).
//
// One registry exists while the animation module runs (GetAnimationBindingRegistry). The binding
// pass keeps its bound records in BoundPropertySet owners; WatchBoundObjects zeroes the records
// that point at an object when that object is destroyed, so no record is left dangling.
//
// Thread rules: main thread (class start-up and clean-up register bindings; animators bind and
// write on the main thread).
#include <cstddef>
#include <cstdint>
#include <vector>

class IAnimationBinding;
class Object;
class Transform;

// Value classes the bind operations answer.
constexpr int32_t kAnimatedBoolValueClass = 100001;
constexpr int32_t kAnimatedFloatValueClass = 100002;

// Types of the entries of a class table and of a BoundProperty.
enum BoundValueType : int32_t
{
    kBoundValueNone = 0,
    kBoundValueFloat = 5,
    kBoundValueBool = 6,
    kBoundValueGameObjectActive = 7,
    kBoundValueObjectReference = 9,
};

// The custom binding index of keys that name an animator value (class 95).
constexpr uint8_t kAnimatorValueBindingIndex = 8;

struct AnimatedPropertyKey
{
    uint32_t path = 0;      // CRC-32 of the transform path relative to the animator
    uint32_t attribute = 0; // CRC-32 of the attribute; an animator value's index; a binding's own code
    int32_t script = 0;     // instance id of the script asset for script properties
    uint16_t classID = 0;
    uint8_t customBinding = 0; // index of the custom binding that claimed the key, 0 when none
    uint8_t isObjectReferenceCurve = 0;
};

// A bound animated value. A zeroed record is unbound. For a custom binding, `customBinding` is set,
// `valueType` holds the binding index and `customIndex` the property index the binding chose.
struct BoundProperty
{
    void* valueAddress = nullptr;
    int32_t valueType = kBoundValueNone;
    IAnimationBinding* customBinding = nullptr;
    Object* target = nullptr;
    int32_t customIndex = -1;
    uint32_t attribute = 0;
    uint8_t isObjectReferenceCurve = 0;
};

// The three arrays of bound records an animator's value bindings keep (transforms, floats,
// object references); the destroy callback zeroes the records that point at a destroyed object.
struct BoundPropertySet
{
    BoundProperty* arrays[3] = {nullptr, nullptr, nullptr};
    uint32_t counts[3] = {0, 0, 0};
};

class AnimationBindingRegistry
{
public:
    static constexpr size_t kCustomBindingCount = 31;
    static constexpr int32_t kClassTableSize = 364;

    AnimationBindingRegistry();
    ~AnimationBindingRegistry();
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;

    // Appends (class id, index) unless that pair is registered, and stores the binding at the
    // index (the binding of an index serves every class registered under it); an index outside
    // the table is refused with an error.
    void RegisterBinding(int32_t classID, int32_t index, IAnimationBinding* binding);
    // Removes the registration; the slot is cleared when no other registration uses the index.
    void UnregisterBinding(int32_t classID, int32_t index);
    IAnimationBinding* GetBinding(int32_t index) const;
    // The binding of the registration (class id, index), or null.
    IAnimationBinding* FindBinding(int32_t classID, int32_t index) const;
    size_t GetRegistrationCount() const { return m_CustomClasses.size(); }
    // Registration i in registration order (index below the count).
    int32_t GetRegisteredClass(size_t i) const { return m_CustomClasses[i].classID; }
    int32_t GetRegisteredIndex(size_t i) const { return m_CustomClasses[i].index; }

    // The first registration, in registration order, whose class the key's class derives from and
    // whose binding accepts the attribute; 0 when none.
    uint8_t ClaimKey(const char* attributeName, AnimatedPropertyKey& key) const;

    // Frees every script class table (built-in class tables stay).
    void FlushScriptTables();

    struct TableEntry
    {
        uint32_t hash;
        uint32_t offset;
        int32_t type;
        int32_t referencedClassID;
    };
    struct BindingTable
    {
        const void* owner = nullptr; // the script class for script tables, null for built-in classes
        int32_t classID = 0;
        std::vector<TableEntry> entries; // sorted by hash, ascending
    };
    // The table of a built-in class, built from `object` on first use; null for ids without a slot.
    const BindingTable* GetClassTable(int32_t classID, Object& object);
    // The script table built for the script class, or null.
    const BindingTable* FindScriptTable(const void* owner) const;
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    // Appends a script table (owned by the registry until the next flush).
    void AddScriptTable(BindingTable* table) { m_ScriptTables.push_back(table); }

private:
    struct Registration
    {
        int32_t classID;
        int32_t index;
    };
    std::vector<Registration> m_CustomClasses;
    IAnimationBinding* m_CustomBindings[kCustomBindingCount] = {};
    BindingTable* m_ClassTables[kClassTableSize] = {};
    std::vector<BindingTable*> m_ScriptTables;
};

// The registry while the animation module runs, else null.
AnimationBindingRegistry* GetAnimationBindingRegistry();
void CreateAnimationBindingRegistry();
void DestroyAnimationBindingRegistry();

// Fills the key (see the header comment); without a registry no custom binding claims it.
void MakeAnimatedPropertyKey(const char* path, int32_t classID, int32_t script, const char* attributeName,
                             bool isObjectReferenceCurve, AnimatedPropertyKey& outKey);
// True for a key that names an animator value (class 95, custom binding 8).
bool IsAnimatorValueKey(const AnimatedPropertyKey& key);

// Each answers the value class (kAnimatedBoolValueClass, kAnimatedFloatValueClass, or the
// referenced class id) or -1 with a zeroed record.
//
// Script properties: the script component (class 114) on the transform's game object whose script
// asset has the key's script instance id, with a managed instance. Its class's table (float and
// bool fields of the instance, and fields that reference engine objects other than script
// components, as type kBoundValueObjectReference) is built on first use and kept until the next
// FlushScriptTables; the record's address points into the managed instance.
int32_t BindScriptProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                           Transform& transform, BoundProperty& out);
int32_t BindBuiltinProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                            Transform& transform, BoundProperty& out);
int32_t BindCustomProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                           Transform& transform, BoundProperty& out);
// Dispatches by key: custom bindings, animator values (100002, nothing bound), "m_IsActive" of a
// game object on a non-empty path, script properties, built-in properties.
int32_t BindAnimatedProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                             Transform& transform, BoundProperty& out);

float GetBoundFloatValue(const BoundProperty& bound);
// The instance id of the referenced engine object (0 for none); custom bindings answer themselves.
int32_t GetBoundObjectReference(const BoundProperty& bound);
// Writes a float; true when a stored field changed (bool fields take |value| > 0.001 as true).
bool SetBoundFloat(const BoundProperty& bound, float value);

// Registers the destroy callback with `owner` on every record's target (once per pair).
void WatchBoundObjects(const BoundProperty* records, size_t count, BoundPropertySet* owner);
void UnwatchBoundObjects(const BoundProperty* records, size_t count, BoundPropertySet* owner);
// The destroy callback: on event 2 zeroes every record of the owner that refers to the object.
void ClearBindingsToDestroyedObject(void* owner, Object* object, int32_t event);
