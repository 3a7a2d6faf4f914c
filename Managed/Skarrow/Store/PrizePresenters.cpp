// Skarrow.PrizeKinds, PrizeIconRegistry and PrizeDisplayTable (PrizePresenters.decl). Main thread
// only.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PrizeDisplay.h"
#include "Skarrow/PrizeDisplayTable.h"
#include "Skarrow/PrizeIconRegistry.h"
#include "Skarrow/PrizeKinds.h"
#include "Skarrow/PrizeModel.h"
#include "Skarrow/RewardRecord.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Vector3.h"
#include "Skarrow/PrizePresenters.usages.h"

namespace
{
using DisplayMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_PrizeDisplay_t;
using DisplayMapOps = qorv::corlib::DictionaryOps<DisplayMap, int32_t, Skarrow_PrizeDisplay_t>;

// These are values of a record's rewardType, not prize kinds; GetPrizeKind turns the one into the
// other. Keys, for instance, are reward type 6 but prize kind 2.
constexpr int32_t kCoinsReward = 1;
constexpr int32_t kItemReward = 2;
constexpr int32_t kKeysReward = 6;
constexpr int32_t kCharacterReward = 8;
constexpr int32_t kCharacterUnlockReward = 10;
// The class's constants (its declaration).
constexpr const char* kNoDisplayText = "PrizeDisplayTable: no display settings for prize kind {0}";

// The class's constants (its declaration).
constexpr const char* kDeadPrefabText = "PrizeIconRegistry: the model prefab of prize kind {0} is destroyed";
// This text is filled with the record's rewardType, unlike the one above, since for an unmapped
// reward the prize kind would just read 0.
constexpr const char* kNoEntryText = "PrizeIconRegistry: no model prefab for reward type {0}";

// The class's constants (its declaration).
constexpr const char* kUnknownCharacterText = "PrizeKinds: no prize kind for character ";


struct DisplayRow
{
    float position[3];
    float rotation[3];
    // One factor for all three axes; GetDefault copies it into x, y and z.
    float scale;
};
// Prize kinds 1 to 9.
constexpr DisplayRow kDisplays[9] = {
    {{0, 2, 0}, {11, 15, 5.5f}, 10},         {{-2.3f, 0, 0}, {343, 50, 345}, 7},
    {{0, 0, 0}, {320.3f, 314.3f, 66.2f}, 11}, {{2, 0, 0}, {14, 22, 326.8f}, 13},
    {{0, 0, 0}, {13, 24, 319}, 14},           {{7, 5, 0}, {0.2f, 313.6f, 6.6f}, 14},
    {{2, 12, 0}, {17, 134, -53}, 14},         {{2, 5, 0}, {-16, 300, 36}, 14},
    {{1, 2, 0}, {-11, 315, 55}, 11}};

VexelEngine_Vector3_t PrizeVector(float x, float y, float z)
{
    VexelEngine_Vector3_t v{};
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Replaces the first {0} and returns a text without one unchanged. The unknown-character text has
// no placeholder, so its number is appended by the caller instead.
std::string PrizeText(const char* format, int32_t number)
{
    std::string text = format;
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(number));
    return text;
}
} // namespace

// Yields 1 to 9, the range kDisplays covers, or 0 when the record maps to no prize kind. Coins and
// keys are decided by rewardType alone, characters also by the character and items also by
// itemType.
extern "C" int32_t Skarrow_PrizeKinds_GetPrizeKind(Skarrow_RewardRecord_t* record, const QorvMethod*)
{
    qorv::codegen::NullCheck(record);
    if (record->rewardType == kKeysReward)
        return 2;
    if (record->rewardType == kCoinsReward)
        return 1;
    if (record->rewardType == kCharacterReward || record->rewardType == kCharacterUnlockReward)
    {
        switch (record->character)
        {
        case 19:
            return 9;
        case 28:
            return 6;
        case 40:
            return 8;
        case 58:
            return 7;
        default:
            // After the log the function goes on to return 0: the item test below cannot match,
            // because rewardType is 8 or 10 here.
            SkarrowStore::LogError(kUnknownCharacterText + std::to_string(record->character));
            break;
        }
    }
    if (record->rewardType == kItemReward)
        switch (record->itemType)
        {
        case 1:
            return 3;
        case 3:
            return 5;
        case 15:
            return 4;
        // An unlisted item type gives 0 without a log; callers find out through their own
        // missing-entry handling.
        default:
            break;
        }
    return 0;
}

extern "C" void Skarrow_PrizeIconRegistry_ctor(Skarrow_PrizeIconRegistry_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrizeIconRegistry_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), qorv::codegen::NullCheck(self));
    // Starts with no models, so until the array is filled each lookup ends in the no-entry error.
    self->models = qorv::codegen::NewArray(QORV_CLASS("Skarrow.PrizeModel"), 0);
}

extern "C" VexelEngine_GameObject_t* Skarrow_PrizeIconRegistry_GetIconPrefab(Skarrow_PrizeIconRegistry_t* self,
                                                                            Skarrow_RewardRecord_t* record,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // This call also null-checks the record, before rewardType is read for the message at the end.
    const int32_t kind = Skarrow_PrizeKinds_GetPrizeKind(record, nullptr);
    QorvArray* models = self->models;
    // A null array counts as empty and takes the same no-entry path.
    const int32_t count = models != nullptr ? qorv::codegen::ArrayLength(models) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Skarrow_PrizeModel_t entry = qorv::codegen::ArrayElement<Skarrow_PrizeModel_t>(models, i);
        if (entry.kind != kind)
            continue;
        // The first entry of the kind decides. If its prefab is gone the search ends with null,
        // and a later entry of the same kind is not tried.
        if (SkarrowTools::Alive(entry.iconPrefab))
            return entry.iconPrefab;
        GAME_LOG_ERROR(SkarrowStore::Text(PrizeText(kDeadPrefabText, kind)),
                       VexelEngine_Component_get_gameObject_Wrapper(
                           reinterpret_cast<VexelEngine_Component_t*>(self), nullptr));
        return nullptr;
    }
    GAME_LOG_ERROR(SkarrowStore::Text(PrizeText(kNoEntryText, record->rewardType)),
                   VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                                nullptr));
    return nullptr;
}

// Creates the map on first use and again after Discard. The test and the store are not locked, so
// this depends on staying on one thread.
extern "C" DisplayMap* Skarrow_PrizeDisplayTable_get_Cache(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrizeDisplayTable_get_Cache);
    auto* statics = Skarrow_PrizeDisplayTable_Statics(QORV_CLASS("Skarrow.PrizeDisplayTable"));
    if (statics->cache == nullptr)
        statics->cache = DisplayMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.PrizeDisplay>"), 0, nullptr);
    return statics->cache;
}

// Only drops the reference: the next get_Cache starts an empty map and GetDisplay refills it from
// kDisplays as kinds are asked for.
extern "C" void Skarrow_PrizeDisplayTable_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrizeDisplayTable_Discard);
    Skarrow_PrizeDisplayTable_Statics(QORV_CLASS("Skarrow.PrizeDisplayTable"))->cache = nullptr;
}

extern "C" bool Skarrow_PrizeDisplayTable_GetDefault(int32_t kind, Skarrow_PrizeDisplay_t* display, const QorvMethod*)
{
    *display = Skarrow_PrizeDisplay_t{};
    // The output was cleared before this test, so a caller that gets false holds zeros and not its
    // earlier values.
    if (kind < 1 || kind > 9)
        return false;
    // Kinds start at one and rows at zero: kind 6 reads kDisplays[5], with position (7, 5, 0) and
    // scale 14.
    const DisplayRow& row = kDisplays[kind - 1];
    display->position = PrizeVector(row.position[0], row.position[1], row.position[2]);
    display->rotation = PrizeVector(row.rotation[0], row.rotation[1], row.rotation[2]);
    display->scale = PrizeVector(row.scale, row.scale, row.scale);
    return true;
}

// Looks in the cache first and falls back to the built-in row, so a value already cached under a
// kind wins over kDisplays.
extern "C" bool Skarrow_PrizeDisplayTable_GetDisplay(Skarrow_RewardRecord_t* record, Skarrow_PrizeDisplay_t* display,
                                                     const QorvMethod*)
{
    const int32_t kind = Skarrow_PrizeKinds_GetPrizeKind(record, nullptr);
    DisplayMap* cache = Skarrow_PrizeDisplayTable_get_Cache(nullptr);
    if (DisplayMapOps::TryGetValue(cache, kind, display))
        return true;
    // GetPrizeKind gives 0 to 9, so only kind 0 fails here. The failure is not cached, and such a
    // record logs an error on each call.
    if (!Skarrow_PrizeDisplayTable_GetDefault(kind, display, nullptr))
    {
        SkarrowStore::LogError(PrizeText(kNoDisplayText, kind));
        return false;
    }
    DisplayMapOps::Add(cache, kind, *display);
    return true;
}
