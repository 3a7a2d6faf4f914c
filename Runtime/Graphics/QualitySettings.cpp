/*
 * Holds the list of quality levels and an index into it, and pushes the chosen level's values to
 * the texture and screen code. Loading fills the list through Transfer, CheckConsistency brings
 * values and index into range, and AwakeFromLoad lets the saved preference replace the index
 * before ApplySettings runs. SetCurrentIndex follows the same path at run time and also saves the
 * choice. Code that indexes the list first handles an empty one and clamps the index, because the
 * two can change separately.
 */
#include "Runtime/Graphics/QualitySettings.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// Indexed by BuiltinLevel. The same strings are the field names that QualitySettings::Transfer
// looks up in version 3 data and older, so a changed name would no longer match its stored level.
constexpr const char* kBuiltinNames[QualitySetting::kBuiltinLevelCount] = {
    "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// With six levels, 9 becomes 5 and -1 becomes 0.
int32_t ClampIndex(int32_t index, size_t count)
{
    // Without this test the upper bound would be -1, below the lower one, which std::clamp does
    // not allow. The 0 returned here is no valid element, so callers that index the list must rule
    // out an empty one themselves.
    if (count == 0)
        return 0;
    return std::clamp(index, 0, int32_t(count) - 1);
}

// 0 for at most 1 sample, then 2, 4 or 8: the sample counts a render target can have.
int32_t ClampAntiAliasing(int32_t samples)
{
    // Counts round down to the nearest step: 3 gives 2, 7 gives 4 and 16 gives 8. Negative counts
    // end as 0.
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

// At least `minimum`; a stored NaN becomes the minimum too.
float AtLeast(float value, float minimum)
{
    // A comparison with NaN is false, so NaN takes the minimum; std::max(value, minimum) would
    // hand the NaN back.
    return value >= minimum ? value : minimum;
}

// 1..4 with 3 turned into 2.
int32_t ClampOneTwoFour(int32_t value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Installed as the engine service hook by InitializeClass. It can run while no settings manager
// exists, hence the pointer getter. Passing false leaves the screen alone, so the -1 is not looked
// at.
void ReapplyQualityLevel()
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->ApplySettings(-1, false);
}
} // namespace

QualitySetting::QualitySetting()
{
    // The other fields keep their member initialisers, which makes a default level equal to
    // Builtin(kFastest).
    name.assign(kBuiltinNames[kFastest]);
}

const char* QualitySetting::GetBuiltinName(int32_t level)
{
    // An index outside the table gives an empty string rather than null, so the result can go
    // straight into name.assign.
    return level >= 0 && level < kBuiltinLevelCount ? kBuiltinNames[level] : "";
}

QualitySetting QualitySetting::Builtin(int32_t level)
{
    QualitySetting q;
    q.name.assign(GetBuiltinName(level));
    // Fastest is just the defaults. An unknown level gets the same values, but under the empty
    // name assigned above.
    if (level <= kFastest || level >= kBuiltinLevelCount)
        return q;
    // Shared start of the five levels above Fastest; the top two raise blendWeights to 4 further
    // down.
    q.blendWeights = 2;
    q.textureQuality = 0;
    switch (level)
    {
    case kFast:
        q.shadowDistance = 20.0f;
        q.lodBias = 0.4f;
        q.particleRaycastBudget = 16;
        break;
    case kSimple:
        q.pixelLightCount = 1;
        q.shadows = 1;
        q.shadowDistance = 20.0f;
        q.anisotropicTextures = 1;
        q.vSyncCount = 1;
        q.lodBias = 0.7f;
        q.particleRaycastBudget = 64;
        break;
    case kGood:
        q.pixelLightCount = 2;
        q.shadows = 2;
        q.shadowResolution = 1;
        q.shadowCascades = 2;
        q.shadowDistance = 40.0f;
        q.anisotropicTextures = 1;
        q.vSyncCount = 1;
        q.softVegetation = q.realtimeReflectionProbes = q.billboardsFaceCameraPosition = true;
        q.lodBias = 1.0f;
        q.particleRaycastBudget = 256;
        break;
    case kBeautiful:
    case kFantastic:
    {
        // The top two levels differ only in pixel lights, cascades, shadow distance, LOD bias and
        // raycast budget, and Fantastic takes the larger number of each pair.
        const bool fantastic = level == kFantastic;
        q.pixelLightCount = fantastic ? 4 : 3;
        q.shadows = 2;
        q.shadowResolution = 2;
        q.shadowCascades = fantastic ? 4 : 2;
        q.shadowDistance = fantastic ? 150.0f : 70.0f;
        q.blendWeights = 4;
        q.anisotropicTextures = 2;
        q.antiAliasing = 2;
        q.vSyncCount = 1;
        q.softParticles = q.softVegetation = q.realtimeReflectionProbes = q.billboardsFaceCameraPosition =
            true;
        q.lodBias = fantastic ? 2.0f : 1.5f;
        q.particleRaycastBudget = fantastic ? 4096 : 1024;
        break;
    }
    default:
        break;
    }
    return q;
}

void QualitySetting::Clamp()
{
    // The cascade splits, the raycast budget and the async upload values are not touched here and
    // stay as they were set.
    pixelLightCount = std::max(pixelLightCount, 0);
    shadowDistance = AtLeast(shadowDistance, 0.0f);
    shadowNearPlaneOffset = AtLeast(shadowNearPlaneOffset, 0.0f);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampOneTwoFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    blendWeights = ClampOneTwoFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 2);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // The floor keeps the bias above zero, so a stored 0 or negative value becomes 0.01.
    lodBias = AtLeast(lodBias, 0.01f);
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

bool QualitySetting::operator==(const QualitySetting& o) const
{
    // Floats are compared exactly, so a level holding a NaN differs even from its own copy.
    // reservedScale counts too, although Transfer does not store it. A new field has to be added
    // here as well as in Transfer.
    return name == o.name && pixelLightCount == o.pixelLightCount && shadows == o.shadows &&
           shadowResolution == o.shadowResolution && shadowProjection == o.shadowProjection &&
           shadowCascades == o.shadowCascades && shadowDistance == o.shadowDistance &&
           shadowNearPlaneOffset == o.shadowNearPlaneOffset && shadowCascade2Split == o.shadowCascade2Split &&
           shadowCascade4Split == o.shadowCascade4Split && blendWeights == o.blendWeights &&
           textureQuality == o.textureQuality && anisotropicTextures == o.anisotropicTextures &&
           antiAliasing == o.antiAliasing && vSyncCount == o.vSyncCount && softParticles == o.softParticles &&
           softVegetation == o.softVegetation && realtimeReflectionProbes == o.realtimeReflectionProbes &&
           billboardsFaceCameraPosition == o.billboardsFaceCameraPosition && lodBias == o.lodBias &&
           maximumLODLevel == o.maximumLODLevel && particleRaycastBudget == o.particleRaycastBudget &&
           reservedScale == o.reservedScale && asyncUploadTimeSlice == o.asyncUploadTimeSlice &&
           asyncUploadBufferSize == o.asyncUploadBufferSize;
}

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", TransferMetaFlags(0x200000));
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", kMetaHidden);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    // Ends the run of bools so that the integers after it start aligned. A new bool belongs above
    // this call.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 stored vertical sync as a switch; without it the count stays as it is.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // DidReadLastProperty must directly follow its transfer. It separates a stored false,
            // which sets vSyncCount to 0, from an absent field, which leaves the count alone; a
            // stored true gives 1.
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastProperty())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

SK_INSTANTIATE_TRANSFER(QualitySetting)

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

void QualitySettings::Reset()
{
    Super::Reset();
    // Cleared first so that a repeated reset does not append six more levels. Pushing in enum
    // order makes each list index equal its BuiltinLevel value, which the kFantastic index below
    // relies on.
    m_QualitySettings.clear();
    for (int32_t level = 0; level < QualitySetting::kBuiltinLevelCount; ++level)
        m_QualitySettings.push_back(QualitySetting::Builtin(level));
    m_CurrentQuality = QualitySetting::kFantastic;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Filling an empty list comes before the index clamp, so after this method the index names a
    // real level.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(QualitySetting::Builtin(QualitySetting::kGood));
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampIndex(m_CurrentQuality, m_QualitySettings.size());
}

void QualitySettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded index serves only as the default for a missing preference. The clamp comes after
    // the lookup because the saved number may stem from a longer list: a saved 5 with three levels
    // selects 2.
    m_CurrentQuality =
        ClampIndex(PlayerPrefs::GetInt(kPreferenceKey, m_CurrentQuality), m_QualitySettings.size());
    ApplySettings(-1, false);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_QualitySettings.empty())
    {
        // Lets callers hold a valid reference even when there are no levels; it is built on the
        // first such call.
        static const QualitySetting s_Defaults;
        return s_Defaults;
    }
    // Clamped again because SetStoredIndex takes any number. The reference points into the list,
    // so it must not be kept across a change of the levels.
    return m_QualitySettings[size_t(ClampIndex(m_CurrentQuality, m_QualitySettings.size()))];
}

void QualitySettings::SetCurrentIndex(int32_t index, bool applyExpensiveChanges)
{
    // Taken before the index is overwritten, since ApplySettings compares the old level with the
    // new one.
    const int32_t previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index, m_QualitySettings.size());
    PlayerPrefs::SetInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int32_t previous, bool applyExpensiveChanges)
{
    // Without this return GetCurrent would supply its defaults, and those would be pushed as if
    // they were a chosen level.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& current = GetCurrent();
    Texture::SetAnisotropicFilteringMode(current.anisotropicTextures);
    Texture::SetMasterTextureLimit(current.textureQuality, true);
    // The two texture values above go out on every call; only the screen work below depends on the
    // flag.
    if (!applyExpensiveChanges)
        return;
    // A previous level that no longer exists counts as different.
    const bool known = previous >= 0 && size_t(previous) < m_QualitySettings.size();
    // The !known test comes first, so a bad previous index is never used on the list. Among the
    // built-in levels, Simple to Good matches in both values and skips the screen, while Good to
    // Beautiful changes anti-aliasing from 0 to 2 and re-applies it.
    if (!known || m_QualitySettings[size_t(previous)].antiAliasing != current.antiAliasing ||
        m_QualitySettings[size_t(previous)].vSyncCount != current.vSyncCount)
        ApplyScreenSettings();
}

void QualitySettings::ApplyScreenSettings()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ReapplyResolution();
}

// Names come out in list order, so a position in the result is a valid argument for
// SetCurrentIndex.
dynamic_array<EngineString> QualitySettings::GetQualityNames() const
{
    dynamic_array<EngineString> names(kMemDynamicArray);
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetLevels(const dynamic_array<QualitySetting>& levels)
{
    // Replaces the list without clamping the level values, saving the preference or applying
    // anything; a caller that wants the new values in effect must call ApplySettings. Only the
    // index is fitted: 5 with two levels becomes 1.
    m_QualitySettings = levels;
    m_CurrentQuality = ClampIndex(m_CurrentQuality, m_QualitySettings.size());
}

void QualitySettings::SetAntiAliasing(int32_t value)
{
    if (m_QualitySettings.empty())
        return;
    QualitySetting& current =
        m_QualitySettings[size_t(ClampIndex(m_CurrentQuality, m_QualitySettings.size()))];
    // An unchanged value returns before the screen is asked to re-apply its resolution.
    if (current.antiAliasing == value)
        return;
    // Stored raw first, then rounded by CheckConsistency, so 5 ends as 4 before the screen work
    // starts.
    current.antiAliasing = value;
    CheckConsistency();
    ApplyScreenSettings();
}

void QualitySettings::SetShadowDistance(float value)
{
    if (m_QualitySettings.empty())
        return;
    // Nothing is pushed, because shadow code reads the distance from the current level when it
    // needs it. A NaN is stored as 0, like a negative distance.
    m_QualitySettings[size_t(ClampIndex(m_CurrentQuality, m_QualitySettings.size()))].shadowDistance =
        AtLeast(value, 0.0f);
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // The version tests stack from newer to older: version 4 data takes this block only,
        // version 3 also the next one, and version 2 the shadowProjection step inside that as
        // well.
        if (transfer.IsStoredVersionAtMost(4))
        {
            // These numbers survive for fields the stored data lacks.
            int32_t standalone = 3, webPlayer = 3, mobile = 2;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
            m_CurrentQuality = mobile;
            // Only a list of exactly six levels is renamed; a list of another length keeps its
            // stored names.
            if (m_QualitySettings.size() == size_t(QualitySetting::kBuiltinLevelCount))
            {
                for (int32_t level = 0; level < QualitySetting::kBuiltinLevelCount; ++level)
                    m_QualitySettings[size_t(level)].name.assign(QualitySetting::GetBuiltinName(level));
            }
        }
        if (transfer.IsStoredVersionAtMost(3))
        {
            // The levels were six fields named after the built-in levels.
            dynamic_array<QualitySetting> levels(kMemDynamicArray);
            for (int32_t level = 0; level < QualitySetting::kBuiltinLevelCount; ++level)
            {
                // Starting from the built-in level means a field absent from the old data keeps
                // that level's value instead of the general default.
                QualitySetting setting = QualitySetting::Builtin(level);
                transfer.Transfer(setting, QualitySetting::GetBuiltinName(level));
                // Replaces the member default of 1 for data this old.
                if (transfer.IsStoredVersionAtMost(2))
                    setting.shadowProjection = 0;
                levels.push_back(setting);
            }
            // Takes the place of whatever the newer list field gave above, so this has to run
            // after that transfer.
            m_QualitySettings = levels;
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

QualitySettings& GetQualitySettings()
{
    // Dereferences the manager, so it may only be called once the global managers are loaded;
    // otherwise use GetQualitySettingsPtr and test for null.
    return *static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromContext(ManagerContext::kQualitySettings));
}

void QualitySettings::InitializeClass()
{
    // Registered through a function pointer, so the caller of the hook needs no knowledge of this
    // class.
    GetEngineServices().reapplyQualityLevel = &ReapplyQualityLevel;
}

void QualitySettings::CleanupClass()
{
    // Undoes InitializeClass, so the hook does not outlast the class registration.
    GetEngineServices().reapplyQualityLevel = nullptr;
}

void RegisterClass_QualitySettings()
{
    RegisterObjectClass<QualitySettings>(
        QualitySettings::kPersistentTypeID,
        {&QualitySettings::InitializeClass, nullptr, &QualitySettings::CleanupClass});
}
