/*
 * Lets the animation system read and write particle system properties as floats, found by the
 * CRC32 hash of their names. Each module has a constant table that maps a name to a field and its
 * storage kind, and a stateless class over that table which reads and writes by index. The
 * constructor gathers all tables into one list sorted by hash; lookups search that list and pass
 * on to the module's class. Create must run before the shared binding can be fetched, and Destroy
 * unregisters it before freeing it. The functions at the end set the play-on-awake flag across a
 * whole hierarchy of systems.
 */
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// Tells ReadField and WriteField which type the untyped field pointer really has. A kind that does
// not match the field makes them read or write memory as the wrong type, and the compiler cannot
// notice it.
enum PropertyKind : uint8_t
{
    // The field is a MinMaxCurve, of which just the scalar is bound; its keys are out of reach for
    // animation.
    kPropertyCurve,
    kPropertyFloat,
    kPropertyBool,
    kPropertyInt,
    // The field is the whole ColorRGBA32, and the entry's channel picks the byte.
    kPropertyColorByte,
    // The three main settings: channel 0 looping, 1 simulationSpeed, 2 the start delay's scalar.
    kPropertyMainSetting,
};

// One property: its index in its class, name, value kind, mapping and field.
struct PropertyField
{
    // The number BindValue gives out and GetValue and SetValue take back. It must be unique within
    // its table but repeats from table to table, so it means something just together with the
    // binding object.
    int32_t index;
    // Hashed into the attribute by which a curve finds the property. Changing a single letter
    // gives another hash, and curves bound under the old one no longer resolve.
    const char* name;
    // The value kind reported to the animation system, kB or kF. It is separate from the storage
    // kind: a bool field can be announced as a float.
    int32_t typeId;
    PropertyKind kind;
    // Gives the address of the field inside a given system. Null for the main settings, so the
    // kind has to be checked before it is called.
    void* (*field)(ParticleSystem& system);
    // Read for colour bytes and main settings; the other kinds ignore it and hold 0.
    int32_t channel;
};

// Short names that keep the table rows narrow.
constexpr int32_t kB = kParticleValueKindBool;
constexpr int32_t kF = kParticleValueKindFloat;

// Makes a lambda without captures, which converts to a plain function pointer and so can stand in
// a constexpr table. The expression has to name the system s and must yield an object that
// outlives the call, since its address is returned.
#define SK_PARTICLE_FIELD(expr) [](ParticleSystem& s) -> void* { return &(expr); }

// Returns a reference, so one function serves reading and writing. A channel other than 0, 1 or 2
// gives alpha.
uint8_t& ColorChannel(ColorRGBA32& c, int32_t channel)
{
    return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}

// Brings each kind to a float: a bool becomes 1 or 0, and a colour byte keeps its range of 0 to
// 255 instead of being scaled to 0 to 1.
float ReadField(const PropertyField& entry, ParticleSystem& system)
{
    switch (entry.kind)
    {
    case kPropertyCurve:
        // The scalar as stored, not the curve evaluated at some time.
        return static_cast<MinMaxCurve*>(entry.field(system))->scalar;
    case kPropertyFloat:
        return *static_cast<float*>(entry.field(system));
    case kPropertyBool:
        return *static_cast<bool*>(entry.field(system)) ? 1.0f : 0.0f;
    case kPropertyInt:
        // A float holds whole numbers exactly up to 16777216; a larger integer may come back
        // rounded.
        return float(*static_cast<int32_t*>(entry.field(system)));
    case kPropertyColorByte:
        return float(ColorChannel(*static_cast<ColorRGBA32*>(entry.field(system)), entry.channel));
    case kPropertyMainSetting:
    {
        // These live in the settings rather than in a module, and their entries have no field
        // function to call.
        const ParticleSystemSettings& settings = system.GetSettings();
        return entry.channel == 0 ? (settings.looping ? 1.0f : 0.0f)
                                 : entry.channel == 1 ? settings.simulationSpeed : settings.startDelay.scalar;
    }
    }
    // Reached just by a kind outside the enum.
    return 0.0f;
}

// The counterpart of ReadField. Main settings are written first and return early; the module
// fields follow after the job sync.
void WriteField(const PropertyField& entry, ParticleSystem& system, float value)
{
    // Handled apart because field is null for these entries and the switch below calls it.
    if (entry.kind == kPropertyMainSetting)
    {
        ParticleSystemSettings& settings = system.GetSettings();
        if (entry.channel == 0)
            settings.looping = value != 0.0f;
        else if (entry.channel == 1)
            settings.simulationSpeed = value;
        else
        {
            settings.startDelay.scalar = value;
            // The optimized form is built from the curve's values, so it has to be rebuilt after
            // the scalar has changed, not before.
            settings.startDelay.BuildOptimizedCurves();
        }
        return;
    }
    // Particle jobs may still be working with the module fields, so they are synced before a field
    // is changed. Without a manager the write goes ahead directly.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->SyncJobs(true);
    switch (entry.kind)
    {
    case kPropertyCurve:
    {
        auto* curve = static_cast<MinMaxCurve*>(entry.field(system));
        // Order matters here too: first the scalar, then the rebuild that reads it.
        curve->scalar = value;
        curve->BuildOptimizedCurves();
        break;
    }
    case kPropertyFloat:
        *static_cast<float*>(entry.field(system)) = value;
        break;
    // Values other than 0 count as true, so -1 and 0.5 do, and so does NaN, since NaN compares
    // unequal to 0.
    case kPropertyBool:
        *static_cast<bool*>(entry.field(system)) = value != 0.0f;
        break;
    // The conversion cuts off the fraction: 2.9 becomes 2 and -2.9 becomes -2. The limit
    // 2147483520 is the largest float below 2 to the power of 31; the largest int itself would
    // round up to that power and overflow in the conversion.
    case kPropertyInt:
        // Out-of-range and NaN values stop at the ends of the type instead of being undefined.
        *static_cast<int32_t*>(entry.field(system)) =
            std::isnan(value) ? 0 : int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f));
        break;
    case kPropertyColorByte:
    {
        // A channel holds 0..255: larger values stop at 255 instead of wrapping round.
        const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 255.0f);
        // The fraction is dropped rather than rounded, so 127.9 is stored as 127.
        ColorChannel(*static_cast<ColorRGBA32*>(entry.field(system)), entry.channel) = uint8_t(clamped);
        break;
    }
    // Already dealt with at the top; the case keeps the switch covering each kind.
    case kPropertyMainSetting:
        break;
    }
}

// A module's binding class over its property table.
template <const PropertyField* Fields, size_t Count>
class ModulePropertyBindings : public IParticleSystemModulePropertyBindings
{
public:
    // Appends this table's entries to the shared list. Each entry carries this object and the
    // index, so the list can be sorted afterwards without losing the way back to the field.
    void AddBindings(dynamic_array<PropertyBindingEntry>& list) const override
    {
        for (size_t k = 0; k < Count; ++k)
            list.push_back(PropertyBindingEntry{ComputeCRC32(Fields[k].name), this, Fields[k].typeId, Fields[k].index});
    }
    // An index that is not in the table reads as 0, which a caller cannot tell from a property
    // that holds 0.
    float GetValue(ParticleSystem& system, int32_t index) const override
    {
        const PropertyField* entry = Find(index);
        return entry != nullptr ? ReadField(*entry, system) : 0.0f;
    }
    // An unknown index is ignored without a message.
    void SetValue(ParticleSystem& system, int32_t index, float value) const override
    {
        if (const PropertyField* entry = Find(index))
            WriteField(*entry, system, value);
    }

private:
    // Compares the stored index instead of using it as a position, so the rows of a table can be
    // reordered freely as long as their numbers stay. A linear search is enough, as the longest
    // table has 24 rows.
    static const PropertyField* Find(int32_t index)
    {
        for (size_t k = 0; k < Count; ++k)
            if (Fields[k].index == index)
                return &Fields[k];
        return nullptr;
    }
};

// Four channels of a gradient colour, indices first .. first + 3.
#define SK_COLOR_FIELDS(first, prefix, expr)                                                               \
    {first, prefix ".r", kF, kPropertyColorByte, SK_PARTICLE_FIELD(expr), 0},                              \
        {first + 1, prefix ".g", kF, kPropertyColorByte, SK_PARTICLE_FIELD(expr), 1},                      \
        {first + 2, prefix ".b", kF, kPropertyColorByte, SK_PARTICLE_FIELD(expr), 2},                      \
    {                                                                                                      \
        first + 3, prefix ".a", kF, kPropertyColorByte, SK_PARTICLE_FIELD(expr), 3                         \
    }

// The name of the magnitude entry lacks the ending .scalar although its field is a curve, so the
// kind column decides how it is accessed, not the name.
constexpr PropertyField kClampVelocityFields[] = {
    {0, "ClampVelocityModule.x.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetClampVelocityModule().x), 0},
    {1, "ClampVelocityModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetClampVelocityModule().y), 0},
    {2, "ClampVelocityModule.z.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetClampVelocityModule().z), 0},
    {3, "ClampVelocityModule.magnitude", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetClampVelocityModule().magnitude), 0},
    {4, "ClampVelocityModule.dampen", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetClampVelocityModule().dampen), 0},
};
// The attribute names with m_ differ from the field names beside them; the string is what gets
// hashed and must stay. Both flags are stored as bool, yet collidesWithDynamic is reported as a
// float and interiorCollisions as a bool.
constexpr PropertyField kCollisionFields[] = {
    {0, "CollisionModule.m_Dampen.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetCollisionModule().dampen), 0},
    {1, "CollisionModule.m_Bounce.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetCollisionModule().bounce), 0},
    {2, "CollisionModule.m_EnergyLossOnCollision.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetCollisionModule().energyLossOnCollision), 0},
    {3, "CollisionModule.minKillSpeed", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetCollisionModule().minKillSpeed), 0},
    {4, "CollisionModule.maxKillSpeed", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetCollisionModule().maxKillSpeed), 0},
    {5, "CollisionModule.collidesWithDynamic", kF, kPropertyBool,
     SK_PARTICLE_FIELD(s.GetCollisionModule().collidesWithDynamic), 0},
    {6, "CollisionModule.interiorCollisions", kB, kPropertyBool,
     SK_PARTICLE_FIELD(s.GetCollisionModule().interiorCollisions), 0},
    {7, "CollisionModule.radiusScale", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetCollisionModule().radiusScale), 0},
};
// Each colour macro takes four indices, 0 to 3 and 4 to 7, so the range continues at 8.
constexpr PropertyField kColorBySpeedFields[] = {
    SK_COLOR_FIELDS(0, "ColorBySpeedModule.gradient.minColor", s.GetColorBySpeedModule().gradient.minColor),
    SK_COLOR_FIELDS(4, "ColorBySpeedModule.gradient.maxColor", s.GetColorBySpeedModule().gradient.maxColor),
    {8, "ColorBySpeedModule.range.x", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetColorBySpeedModule().range.x), 0},
    {9, "ColorBySpeedModule.range.y", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetColorBySpeedModule().range.y), 0},
};
// Animates the two colours of the gradient object; its other contents have no entry.
constexpr PropertyField kColorFields[] = {
    SK_COLOR_FIELDS(0, "ColorModule.gradient.minColor", s.GetColorModule().gradient.minColor),
    SK_COLOR_FIELDS(4, "ColorModule.gradient.maxColor", s.GetColorModule().gradient.maxColor),
};
// The names with cnt lead to the smallest count of a burst and those with cntmax to the largest,
// four slots each, with the slot number at the end. A count written as 3.7 is stored as 3.
constexpr PropertyField kEmissionFields[] = {
    {0, "EmissionModule.rateOverTime.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetEmissionModule().rateOverTime),
     0},
    {1, "EmissionModule.rateOverDistance.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetEmissionModule().rateOverDistance), 0},
    {2, "EmissionModule.cnt0", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMinCount[0]), 0},
    {3, "EmissionModule.cnt1", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMinCount[1]), 0},
    {4, "EmissionModule.cnt2", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMinCount[2]), 0},
    {5, "EmissionModule.cnt3", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMinCount[3]), 0},
    {6, "EmissionModule.cntmax0", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMaxCount[0]), 0},
    {7, "EmissionModule.cntmax1", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMaxCount[1]), 0},
    {8, "EmissionModule.cntmax2", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMaxCount[2]), 0},
    {9, "EmissionModule.cntmax3", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstMaxCount[3]), 0},
    {10, "EmissionModule.time0", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetEmissionModule().burstTime[0]), 0},
    {11, "EmissionModule.time1", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetEmissionModule().burstTime[1]), 0},
    {12, "EmissionModule.time2", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetEmissionModule().burstTime[2]), 0},
    {13, "EmissionModule.time3", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetEmissionModule().burstTime[3]), 0},
    {14, "EmissionModule.m_BurstCount", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetEmissionModule().burstCount), 0},
};
// A plain float, so a write needs no rebuild, unlike the curves of the other modules.
constexpr PropertyField kExternalForcesFields[] = {
    {0, "ExternalForcesModule.multiplier", kF, kPropertyFloat,
     SK_PARTICLE_FIELD(s.GetExternalForcesModule().multiplier), 0},
};
// The flag is reported as a bool, the three axes as floats.
constexpr PropertyField kForceFields[] = {
    {0, "ForceModule.x.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetForceModule().x), 0},
    {1, "ForceModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetForceModule().y), 0},
    {2, "ForceModule.z.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetForceModule().z), 0},
    {3, "ForceModule.randomizePerFrame", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetForceModule().randomizePerFrame), 0},
};
// The attribute says m_Curve where the field is called curve.
constexpr PropertyField kInheritVelocityFields[] = {
    {0, "InheritVelocityModule.m_Curve.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetInheritVelocityModule().curve), 0},
};
// The first three rows have no field function, and their channel selects the setting: 0 looping, 1
// simulationSpeed, 2 the scalar of startDelay. The two colours take 11 to 14 and 15 to 18, so a
// row added between them would collide with the macro's numbers. The rotation without an axis
// letter stands after X and Y.
constexpr PropertyField kInitialFields[] = {
    {0, "looping", kB, kPropertyMainSetting, nullptr, 0},
    {1, "simulationSpeed", kF, kPropertyMainSetting, nullptr, 1},
    {2, "startDelay", kF, kPropertyMainSetting, nullptr, 2},
    {3, "InitialModule.startLifetime.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startLifetime),
     0},
    {4, "InitialModule.startSpeed.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startSpeed), 0},
    {5, "InitialModule.startSize.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startSize), 0},
    {6, "InitialModule.startSizeY.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startSizeY), 0},
    {7, "InitialModule.startSizeZ.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startSizeZ), 0},
    {8, "InitialModule.startRotationX.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetInitialModule().startRotationX), 0},
    {9, "InitialModule.startRotationY.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetInitialModule().startRotationY), 0},
    {10, "InitialModule.startRotation.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetInitialModule().startRotation),
     0},
    SK_COLOR_FIELDS(11, "InitialModule.startColor.minColor", s.GetInitialModule().startColor.minColor),
    SK_COLOR_FIELDS(15, "InitialModule.startColor.maxColor", s.GetInitialModule().startColor.maxColor),
    {19, "InitialModule.randomizeRotationDirection", kF, kPropertyFloat,
     SK_PARTICLE_FIELD(s.GetInitialModule().randomizeRotationDirection), 0},
    {20, "InitialModule.gravityModifier.scalar", kF, kPropertyCurve,
     SK_PARTICLE_FIELD(s.GetInitialModule().gravityModifier), 0},
};
// Mixes three kinds: a plain float for the ratio, bools for the flags, and curves for range and
// intensity, whose writes trigger a rebuild.
constexpr PropertyField kLightsFields[] = {
    {0, "LightsModule.ratio", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetLightsModule().ratio), 0},
    {1, "LightsModule.randomDistribution", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetLightsModule().randomDistribution),
     0},
    {2, "LightsModule.useParticleColor", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetLightsModule().useParticleColor), 0},
    {3, "LightsModule.sizeAffectsRange", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetLightsModule().sizeAffectsRange), 0},
    {4, "LightsModule.alphaAffectsIntensity", kB, kPropertyBool,
     SK_PARTICLE_FIELD(s.GetLightsModule().alphaAffectsIntensity), 0},
    {5, "LightsModule.rangeCurve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetLightsModule().rangeCurve), 0},
    {6, "LightsModule.intensityCurve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetLightsModule().intensityCurve),
     0},
};
// The names ending in .scalar are curves; frequency and the two octave values are plain floats
// without a rebuild.
constexpr PropertyField kNoiseFields[] = {
    {0, "NoiseModule.strength.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().strength), 0},
    {1, "NoiseModule.strengthY.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().strengthY), 0},
    {2, "NoiseModule.strengthZ.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().strengthZ), 0},
    {3, "NoiseModule.frequency", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetNoiseModule().frequency), 0},
    {4, "NoiseModule.damping", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetNoiseModule().damping), 0},
    {5, "NoiseModule.octaveMultiplier", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetNoiseModule().octaveMultiplier), 0},
    {6, "NoiseModule.octaveScale", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetNoiseModule().octaveScale), 0},
    {7, "NoiseModule.scrollSpeed.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().scrollSpeed), 0},
    {8, "NoiseModule.remap.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().remap), 0},
    {9, "NoiseModule.remapY.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().remapY), 0},
    {10, "NoiseModule.remapZ.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetNoiseModule().remapZ), 0},
};
// The third angle entry is called curve, following x and y. Both ends of the speed range are bound
// one by one, and nothing here keeps x below y.
constexpr PropertyField kRotationBySpeedFields[] = {
    {0, "RotationBySpeedModule.x.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationBySpeedModule().x), 0},
    {1, "RotationBySpeedModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationBySpeedModule().y), 0},
    {2, "RotationBySpeedModule.curve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationBySpeedModule().curve),
     0},
    {3, "RotationBySpeedModule.range.x", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetRotationBySpeedModule().range.x),
     0},
    {4, "RotationBySpeedModule.range.y", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetRotationBySpeedModule().range.y),
     0},
};
// Same order as in the by-speed table: x, y, then curve.
constexpr PropertyField kRotationFields[] = {
    {0, "RotationModule.x.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationModule().x), 0},
    {1, "RotationModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationModule().y), 0},
    {2, "RotationModule.curve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetRotationModule().curve), 0},
};
// The one bound value of this module, an integer: animated values between two whole numbers are
// cut off, so 1.9 still selects 1.
constexpr PropertyField kShapeFields[] = {
    {0, "ShapeModule.m_MeshMaterialIndex", kF, kPropertyInt, SK_PARTICLE_FIELD(s.GetShapeModule().meshMaterialIndex),
     0},
};
// Here curve comes first and y and z follow, unlike the rotation tables, where it comes last.
constexpr PropertyField kSizeBySpeedFields[] = {
    {0, "SizeBySpeedModule.curve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeBySpeedModule().curve), 0},
    {1, "SizeBySpeedModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeBySpeedModule().y), 0},
    {2, "SizeBySpeedModule.z.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeBySpeedModule().z), 0},
    {3, "SizeBySpeedModule.range.x", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetSizeBySpeedModule().range.x), 0},
    {4, "SizeBySpeedModule.range.y", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetSizeBySpeedModule().range.y), 0},
};
// The same order of axes as the by-speed table, without the range.
constexpr PropertyField kSizeFields[] = {
    {0, "SizeModule.curve.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeModule().curve), 0},
    {1, "SizeModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeModule().y), 0},
    {2, "SizeModule.z.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetSizeModule().z), 0},
};
// Holds four colours of four channels each, starting at 7, 11, 16 and 20, with widthOverTrail at
// 15 between the pairs. Indices 0 to 23 are taken, so a new row continues at 24.
constexpr PropertyField kTrailFields[] = {
    {0, "TrailModule.ratio", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetTrailModule().ratio), 0},
    {1, "TrailModule.lifetime.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetTrailModule().lifetime), 0},
    {2, "TrailModule.minVertexDistance", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetTrailModule().minVertexDistance),
     0},
    {3, "TrailModule.dieWithParticles", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetTrailModule().dieWithParticles), 0},
    {4, "TrailModule.sizeAffectsWidth", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetTrailModule().sizeAffectsWidth), 0},
    {5, "TrailModule.sizeAffectsLifetime", kB, kPropertyBool, SK_PARTICLE_FIELD(s.GetTrailModule().sizeAffectsLifetime),
     0},
    {6, "TrailModule.inheritParticleColor", kB, kPropertyBool,
     SK_PARTICLE_FIELD(s.GetTrailModule().inheritParticleColor), 0},
    SK_COLOR_FIELDS(7, "TrailModule.colorOverLifetime.minColor", s.GetTrailModule().colorOverLifetime.minColor),
    SK_COLOR_FIELDS(11, "TrailModule.colorOverLifetime.maxColor", s.GetTrailModule().colorOverLifetime.maxColor),
    {15, "TrailModule.widthOverTrail.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetTrailModule().widthOverTrail),
     0},
    SK_COLOR_FIELDS(16, "TrailModule.colorOverTrail.minColor", s.GetTrailModule().colorOverTrail.minColor),
    SK_COLOR_FIELDS(20, "TrailModule.colorOverTrail.maxColor", s.GetTrailModule().colorOverTrail.maxColor),
};
// A single plain float; colliders and actions of the module are not bound here.
constexpr PropertyField kTriggerFields[] = {
    {0, "TriggerModule.radiusScale", kF, kPropertyFloat, SK_PARTICLE_FIELD(s.GetTriggerModule().radiusScale), 0},
};
// Both are curves, so each write also rebuilds the optimized form.
constexpr PropertyField kUVFields[] = {
    {0, "UVModule.frameOverTime.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetUVModule().frameOverTime), 0},
    {1, "UVModule.startFrame.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetUVModule().startFrame), 0},
};
// Three independent curves; an animation may drive one axis and leave the other two as they are.
constexpr PropertyField kVelocityFields[] = {
    {0, "VelocityModule.x.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetVelocityModule().x), 0},
    {1, "VelocityModule.y.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetVelocityModule().y), 0},
    {2, "VelocityModule.z.scalar", kF, kPropertyCurve, SK_PARTICLE_FIELD(s.GetVelocityModule().z), 0},
};

#undef SK_COLOR_FIELDS
#undef SK_PARTICLE_FIELD

// Shortens the base class in the macro below. The table is a template argument, so it needs static
// storage and its address becomes part of the type.
template <const PropertyField* Fields, size_t Count> using Bindings = ModulePropertyBindings<Fields, Count>;
} // namespace

// Defines one final class per table and takes the row count from the array itself, so adding a row
// to a table needs no change here.
#define SK_MODULE_BINDINGS(Name, specs)                                                                      \
    class Name final : public Bindings<specs, sizeof(specs) / sizeof(specs[0])>                              \
    {                                                                                                        \
    };
SK_MODULE_BINDINGS(ClampVelocityModulePropertyBindings, kClampVelocityFields)
SK_MODULE_BINDINGS(CollisionModulePropertyBindings, kCollisionFields)
SK_MODULE_BINDINGS(ColorBySpeedModulePropertyBindings, kColorBySpeedFields)
SK_MODULE_BINDINGS(ColorModulePropertyBindings, kColorFields)
SK_MODULE_BINDINGS(EmissionModulePropertyBindings, kEmissionFields)
SK_MODULE_BINDINGS(ExternalForcesModulePropertyBindings, kExternalForcesFields)
SK_MODULE_BINDINGS(ForceModulePropertyBindings, kForceFields)
SK_MODULE_BINDINGS(InheritVelocityModulePropertyBindings, kInheritVelocityFields)
SK_MODULE_BINDINGS(InitialModulePropertyBindings, kInitialFields)
SK_MODULE_BINDINGS(LightsModulePropertyBindings, kLightsFields)
SK_MODULE_BINDINGS(NoiseModulePropertyBindings, kNoiseFields)
SK_MODULE_BINDINGS(RotationBySpeedModulePropertyBindings, kRotationBySpeedFields)
SK_MODULE_BINDINGS(RotationModulePropertyBindings, kRotationFields)
SK_MODULE_BINDINGS(ShapeModulePropertyBindings, kShapeFields)
SK_MODULE_BINDINGS(SizeBySpeedModulePropertyBindings, kSizeBySpeedFields)
SK_MODULE_BINDINGS(SizeModulePropertyBindings, kSizeFields)
SK_MODULE_BINDINGS(TrailModulePropertyBindings, kTrailFields)
SK_MODULE_BINDINGS(TriggerModulePropertyBindings, kTriggerFields)
SK_MODULE_BINDINGS(UVModulePropertyBindings, kUVFields)
SK_MODULE_BINDINGS(VelocityModulePropertyBindings, kVelocityFields)
#undef SK_MODULE_BINDINGS

namespace
{
// The stateless binding objects, in registration order.
const ClampVelocityModulePropertyBindings kClampVelocityBindings;
// Entries of the sorted list keep pointers to these objects, so they have static storage and
// outlast the list built from them.
const CollisionModulePropertyBindings kCollisionBindings;
const ColorBySpeedModulePropertyBindings kColorBySpeedBindings;
const ColorModulePropertyBindings kColorBindings;
const ExternalForcesModulePropertyBindings kExternalForcesBindings;
const EmissionModulePropertyBindings kEmissionBindings;
const ForceModulePropertyBindings kForceBindings;
const InheritVelocityModulePropertyBindings kInheritVelocityBindings;
const InitialModulePropertyBindings kInitialBindings;
const LightsModulePropertyBindings kLightsBindings;
const NoiseModulePropertyBindings kNoiseBindings;
const RotationBySpeedModulePropertyBindings kRotationBySpeedBindings;
const RotationModulePropertyBindings kRotationBindings;
const ShapeModulePropertyBindings kShapeBindings;
const SizeBySpeedModulePropertyBindings kSizeBySpeedBindings;
const SizeModulePropertyBindings kSizeBindings;
const TrailModulePropertyBindings kTrailBindings;
const TriggerModulePropertyBindings kTriggerBindings;
const UVModulePropertyBindings kUVBindings;
const VelocityModulePropertyBindings kVelocityBindings;

// The constructor walks this array, so a module whose object is missing here cannot be found by
// any lookup. A new module needs its table, its class, its object and a line in this array.
const IParticleSystemModulePropertyBindings* const kAllBindings[] = {
    &kClampVelocityBindings, &kCollisionBindings,      &kColorBySpeedBindings,    &kColorBindings,
    &kExternalForcesBindings, &kEmissionBindings,      &kForceBindings,           &kInheritVelocityBindings,
    &kInitialBindings,       &kLightsBindings,         &kNoiseBindings,           &kRotationBySpeedBindings,
    &kRotationBindings,      &kShapeBindings,          &kSizeBySpeedBindings,     &kSizeBindings,
    &kTrailBindings,         &kTriggerBindings,        &kUVBindings,              &kVelocityBindings};

// The single shared instance, owned by the create and destroy functions below; null before the
// first and after the second.
ParticleSystemPropertyBinding* s_Binding = nullptr;
} // namespace

// Collects the entries of all modules, then sorts them once; the lookups depend on that order, so
// nothing may be appended afterwards without sorting again.
ParticleSystemPropertyBinding::ParticleSystemPropertyBinding() : m_Table(kMemParticles)
{
    for (const IParticleSystemModulePropertyBindings* bindings : kAllBindings)
        bindings->AddBindings(m_Table);
    // Compares the hashes as signed numbers, so 0x80000000 comes before 0. FindProperty must use
    // the same comparison, or its binary search would miss entries that are there.
    std::sort(m_Table.begin(), m_Table.end(), [](const PropertyBindingEntry& a, const PropertyBindingEntry& b)
              { return int32_t(a.nameHash) < int32_t(b.nameHash); });
}

// Binary search by hash; null when no property has it. If two names ever had the same hash, just
// the first of them in the list would be reachable.
const PropertyBindingEntry* ParticleSystemPropertyBinding::FindProperty(uint32_t hash) const
{
    const auto it = std::lower_bound(m_Table.begin(), m_Table.end(), hash,
                                     [](const PropertyBindingEntry& e, uint32_t key)
                                     { return int32_t(e.nameHash) < int32_t(key); });
    // lower_bound gives the first entry that is not smaller, which may be a different property or
    // the end, so both are checked.
    return it != m_Table.end() && it->nameHash == hash ? &*it : nullptr;
}

// The name has to match exactly, letter case and module prefix included, since just its hash is
// compared.
const PropertyBindingEntry* ParticleSystemPropertyBinding::FindProperty(const char* name) const
{
    return FindProperty(ComputeCRC32(name));
}

// Looks the property up by the curve's attribute hash at each call, then lets the module's binding
// read it. An unknown attribute or an unsuitable target gives 0.
float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    const PropertyBindingEntry* entry = FindProperty(curve.attribute);
    // The cast gives null for a null target and for an object of another type, so both end in the
    // 0 below.
    auto* system = dynamic_cast<ParticleSystem*>(curve.targetObject);
    return entry != nullptr && system != nullptr ? entry->binding->GetValue(*system, entry->index) : 0.0f;
}

// Same lookup as for reading; when the property or the system is missing, nothing is written.
void ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    const PropertyBindingEntry* entry = FindProperty(curve.attribute);
    auto* system = dynamic_cast<ParticleSystem*>(curve.targetObject);
    if (entry != nullptr && system != nullptr)
        entry->binding->SetValue(*system, entry->index, value);
}

// Fills in attribute and isPPtrCurve in either case and reports by 1 or 0 whether the name is a
// known property, so the caller has to look at the result before using the binding.
int32_t ParticleSystemPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    outBinding.attribute = ComputeCRC32(attribute);
    outBinding.isPPtrCurve = isPPtrCurve;
    return FindProperty(outBinding.attribute) != nullptr ? 1 : 0;
}

// Turns a stored binding into the property's index and returns its value kind, or -1 on failure,
// in which case outIndex is left untouched. The object is not looked at.
int32_t ParticleSystemPropertyBinding::BindValue(Object&, const GenericBinding& binding, int32_t& outIndex) const
{
    // The properties here are numbers and flags, so a binding marked as isPPtrCurve is refused
    // even when its attribute is known.
    if (binding.isPPtrCurve)
        return -1;
    const PropertyBindingEntry* entry = FindProperty(binding.attribute);
    if (entry == nullptr)
        return -1;
    outIndex = entry->index;
    return entry->typeId;
}

// Can be called repeatedly: an existing instance is kept. Without an animation interface nothing
// is created, and a later call may try again.
void CreateParticleSystemPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = SK_NEW(ParticleSystemPropertyBinding, kMemParticles)();
    // Registered under a pair of class and index, which the destroy function must repeat exactly
    // to remove it.
    animation->RegisterBinding(ClassID::ParticleSystem, kParticleSystemAnimationBindingIndex, s_Binding);
}

// Does nothing when no instance exists, so a second call is harmless.
void DestroyParticleSystemPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    // Unregistered before the delete, so the animation system does not keep a pointer to freed
    // memory. If the interface is already gone, the instance is still freed.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(ClassID::ParticleSystem, kParticleSystemAnimationBindingIndex);
    SK_DELETE(s_Binding, kMemParticles);
    // Makes the getter return null again and allows a new create.
    s_Binding = nullptr;
}

// Null until the create function has succeeded, so callers have to check the result.
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding()
{
    return s_Binding;
}

namespace
{
// Null when the transform has no game object or the object has no particle system; the two
// functions below treat both as the end of the hierarchy.
ParticleSystem* ParticleSystemOf(const Transform& transform)
{
    GameObject* object = transform.GetGameObjectPtr();
    return object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
}
} // namespace

// Climbs from parent to parent as long as the direct parent also has a particle system, and
// returns the topmost one. An object without a system breaks the chain: with systems on A and C
// but not on B between them, the root for C is C itself. A system without a parent is its own
// root.
ParticleSystem& FindRootParticleSystem(ParticleSystem& system)
{
    ParticleSystem* root = &system;
    for (;;)
    {
        // Each missing link, be it object, transform or parent, leaves above null and ends the
        // climb at the present root.
        GameObject* object = root->GetGameObjectPtr();
        Transform* transform = object != nullptr ? object->QueryComponent<Transform>() : nullptr;
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        ParticleSystem* above = parent != nullptr ? ParticleSystemOf(*parent) : nullptr;
        if (above == nullptr)
            return *root;
        root = above;
    }
}

// Sets the flag on this system, then goes down through the children that have a system themselves.
// A child without one is not entered, so systems below it keep their value; this is the same rule
// by which the root is found.
void SetPlayOnAwakeRecursive(ParticleSystem& system, bool value)
{
    system.GetSettings().playOnAwake = value;
    GameObject* object = system.GetGameObjectPtr();
    Transform* transform = object != nullptr ? object->QueryComponent<Transform>() : nullptr;
    // Without a transform there are no children to visit, but the system's own flag has been set
    // by then.
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = ParticleSystemOf(transform->GetChild(i)))
            SetPlayOnAwakeRecursive(*child, value);
}

// Starts at the root, so the call has the same effect whichever system of a connected hierarchy it
// is given: parents and siblings change along with it.
void SetParticleSystemPlayOnAwake(ParticleSystem& system, bool value)
{
    SetPlayOnAwakeRecursive(FindRootParticleSystem(system), value);
}
