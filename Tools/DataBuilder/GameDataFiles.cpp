// The table of the game's data files and the listing of their resources.
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/CurrencyShopPrefab.h"
#include "Tools/DataBuilder/DebugScreenPrefabs.h"
#include "Tools/DataBuilder/GameMenusFriendsTier.h"
#include "Tools/DataBuilder/GameMenusOffers.h"
#include "Tools/DataBuilder/GameMenusSocial.h"
#include "Tools/DataBuilder/GamePlayerScreens.h"
#include "Tools/DataBuilder/GoalsScreenPrefab.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/ShopPrefab.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace GameDataFilesTable
{
// Ties each game data file to the function that writes it and to the resource paths its objects
// answer to, in one table built at compile time. WriteGameDataFiles runs the writers in table
// order; ListGameDataFile later loads a written file and registers its paths with the resource
// manager. Writing needs a scripting manager, which GameScriptsScope supplies for its lifetime
// when the process has none. Some resource paths stand in two lists, with the listing value
// keeping one object for the game's scenes and the other for the remaining scenes.
constexpr GameDataResource kTrackResources[] = {{kTrackChunkPrefabs[0].pathID, kTrackChunkPrefabs[0].resourcePath},
                                                {kTrackChunkPrefabs[1].pathID, kTrackChunkPrefabs[1].resourcePath},
                                                {kTrackChunkPrefabs[2].pathID, kTrackChunkPrefabs[2].resourcePath},
                                                {kTrackChunkPrefabs[3].pathID, kTrackChunkPrefabs[3].resourcePath},
                                                {kRouteManagerPathID, kRouteManagerResource}};
constexpr GameDataResource kBoardResources[] = {{kBoardPrefabs[0].pathID, kBoardPrefabs[0].resourcePath},
                                                {kBoardPrefabs[1].pathID, kBoardPrefabs[1].resourcePath},
                                                {kBoardPrefabs[2].pathID, kBoardPrefabs[2].resourcePath}};
constexpr GameDataResource kAtlasResources[] = {{kSyntheticAtlasPathID, kSyntheticAtlasResource}};
constexpr GameDataResource kUIAnimatorResources[] = {{kUIAnimatorPanelPathID, kUIAnimatorPanelResource}};
// The path IDs and paths are taken from the prefab table, so changing them there is enough; adding
// a prefab needs a new row here too, which the size check below enforces.
constexpr GameDataResource kTrackDeviceResources[] = {
    {kTrackDevicePrefabs[0].pathID, kTrackDevicePrefabs[0].resourcePath},
    {kTrackDevicePrefabs[1].pathID, kTrackDevicePrefabs[1].resourcePath},
    {kTrackDevicePrefabs[2].pathID, kTrackDevicePrefabs[2].resourcePath},
    {kTrackDevicePrefabs[3].pathID, kTrackDevicePrefabs[3].resourcePath},
    {kTrackDevicePrefabs[4].pathID, kTrackDevicePrefabs[4].resourcePath},
    {kTrackDevicePrefabs[5].pathID, kTrackDevicePrefabs[5].resourcePath}};
// These two rows come from single constants and not from a prefab array, so no size check guards
// them: a further root in the pickup file must be added by hand.
constexpr GameDataResource kPickupManagerResources[] = {{kPickupManagerPathID, kPickupManagerResource},
                                                        {kPickupSpawnPointPathID, kPickupSpawnPointResource}};
// The one extra row is the route manager: four chunk prefabs make five resources. A chunk added to
// kTrackChunkPrefabs without a row here stops the build instead of leaving a prefab that cannot be
// found by path.
static_assert(std::size(kTrackResources) == std::size(kTrackChunkPrefabs) + 1);
static_assert(std::size(kTrackDeviceResources) == std::size(kTrackDevicePrefabs));
// A wardrobe's path IDs are its block's base plus a slot offset, and the macro writes the four
// rows of one block. The outfit shader is a single object listed under six paths, so its path ID
// repeats on purpose. In all there are 3 models, 1 prop blend, 3 x 4 wardrobe rows and 6 shader
// paths, which makes 22.
constexpr GameDataResource kCharacterFixedResources[] = {
    {kCharacterModelPrefabs[0].pathID, kCharacterModelPrefabs[0].resourcePath},
    {kCharacterModelPrefabs[1].pathID, kCharacterModelPrefabs[1].resourcePath},
    {kCharacterModelPrefabs[2].pathID, kCharacterModelPrefabs[2].resourcePath},
    {kCharacterModelPropBlendPathID, kCharacterModelPropBlendResource},
#define SKARROW_WARDROBE_RESOURCES(i)                                                                        \
    {kCharacterWardrobe[i].pathID + kWardrobeModel, kCharacterWardrobe[i].modelResource},                   \
        {kCharacterWardrobe[i].pathID + kWardrobeOutfit, kCharacterWardrobe[i].outfitResource},             \
        {kCharacterWardrobe[i].pathID + kWardrobeSkinTexture, kCharacterWardrobe[i].skinResource},          \
        {kCharacterWardrobe[i].pathID + kWardrobeHeadTexture, kCharacterWardrobe[i].headResource}
    SKARROW_WARDROBE_RESOURCES(0),
    SKARROW_WARDROBE_RESOURCES(1),
    SKARROW_WARDROBE_RESOURCES(2),
#undef SKARROW_WARDROBE_RESOURCES
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[0]},
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[1]},
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[2]},
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[3]},
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[4]},
    {kCharacterOutfitShaderPathID, kCharacterOutfitShaderResources[5]}};
// The fixed ones, then the four of every generated character.
constexpr auto kCharacterModelResources = []
{
    // The size is fixed at compile time: 22 fixed rows and, for example, two generated characters
    // would give 30. The braces give the array a value from the start, and a fill that ran past
    // the end would fail to compile, because the whole lambda is evaluated as a constant.
    std::array<GameDataResource, std::size(kCharacterFixedResources) + 4 * std::size(kGeneratedCharacters)> list{};
    size_t n = 0;
    // The fixed rows are copied first and `n` carries on into the next loop, so the two parts
    // follow each other without a gap and fill the array exactly.
    for (const GameDataResource& fixed : kCharacterFixedResources)
        list[n++] = fixed;
    for (size_t i = 0; i < std::size(kGeneratedCharacters); ++i)
    {
        // Each generated character owns a block of path IDs: the first starts at the base, the
        // second one stride later. The stride has to be larger than the largest slot offset, or
        // the last objects of one block would share IDs with the next.
        const int64_t pathID = kGeneratedCharacterPathID + kGeneratedCharacterStride * int64_t(i);
        // The slot offsets are the same ones the fixed wardrobe rows use, so both kinds of
        // character must be written with the same layout inside a block.
        list[n++] = {pathID + kWardrobeModel, kGeneratedCharacters[i].modelResource};
        list[n++] = {pathID + kWardrobeOutfit, kGeneratedCharacters[i].outfitResource};
        list[n++] = {pathID + kWardrobeSkinTexture, kGeneratedCharacters[i].skinResource};
        list[n++] = {pathID + kWardrobeHeadTexture, kGeneratedCharacters[i].headResource};
    }
    return list;
}();
// The screens scene's main screen and continue popup stand in for the game's own (kGameMenuResources).
constexpr GameDataResource kScreenResources[] = {
    {kScreensScenePrefabs[0].pathID, kScreensScenePrefabs[0].resourcePath, GameDataListing::kOtherScenesOnly},
    {kScreensScenePrefabs[1].pathID, kScreensScenePrefabs[1].resourcePath, GameDataListing::kOtherScenesOnly},
    {kScreensScenePrefabs[2].pathID, kScreensScenePrefabs[2].resourcePath, GameDataListing::kOtherScenesOnly},
    {kScreensScenePrefabs[3].pathID, kScreensScenePrefabs[3].resourcePath},
    {kScreensScenePrefabs[4].pathID, kScreensScenePrefabs[4].resourcePath},
    {kScreensScenePrefabs[5].pathID, kScreensScenePrefabs[5].resourcePath},
    {kScreensScenePrefabs[6].pathID, kScreensScenePrefabs[6].resourcePath},
    {kScreenPrefabCurrencyBarPathID, "ui/shared/currencybar"},
    {kContinuePopupPrefab.pathID, kContinuePopupPrefab.resourcePath, GameDataListing::kOtherScenesOnly},
    {kMissionsScreenPrefab.pathID, kMissionsScreenPrefab.resourcePath}};
// Seven screens from the scene's table plus the currency bar, the continue popup and the missions
// screen make ten rows.
static_assert(std::size(kScreenResources) == std::size(kScreensScenePrefabs) + 3);
constexpr GameDataResource kGameMenuResources[] = {
    {kMainMenuPathID, kMainMenuResource, GameDataListing::kGameScenesOnly},
    {kGameContinuePopupPathID, kGameContinuePopupResource, GameDataListing::kGameScenesOnly},
    {kGameStorePopupPathID, kGameStorePopupResource, GameDataListing::kGameScenesOnly},
    {kGameTopBarPathID, kGameTopBarResource, GameDataListing::kGameScenesOnly}};
static_assert(std::string_view(kScreensScenePrefabs[2].resourcePath) == kGameTopBarResource);
// The game's menu screens with their own cameras; the screens scene's shop screen stands in for the
// shop there.
constexpr GameDataResource kGameShopResources[] = {
    {kShopScreenPathID, kShopScreenResource, GameDataListing::kGameScenesOnly}};
// Index 1 is bound to the shop by this check, so reordering kScreensScenePrefabs breaks the build
// here and not a load at run time.
static_assert(std::string_view(kScreensScenePrefabs[1].resourcePath) == kShopScreenResource);
constexpr GameDataResource kGameCurrencyShopResources[] = {
    {kCurrencyShopScreenPathID, kCurrencyShopScreenResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameGoalsResources[] = {
    {kGoalsScreenPathID, kGoalsScreenResource, GameDataListing::kGameScenesOnly}};
// The friends, tournament and events screens all use kSocialScreenPathID. That does not clash,
// because a path ID only has to be unique within its own file and each of the three screens has a
// file to itself.
constexpr GameDataResource kGameFriendsResources[] = {
    {kSocialScreenPathID, kFriendsScreenResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameTournamentResources[] = {
    {kSocialScreenPathID, kTournamentScreenResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameEventsResources[] = {
    {kSocialScreenPathID, kEventsScreenResource, GameDataListing::kGameScenesOnly}};
// The menu's offer popups, offer wall and tip popups (GameMenusOffers.h).
constexpr GameDataResource kGameOffersResources[] = {
    {kOffersBoardPopupPathID, kBoardOfferPopupResource, GameDataListing::kGameScenesOnly},
    {kOffersCharacterPopupPathID, kCharacterOfferPopupResource, GameDataListing::kGameScenesOnly},
    {kOffersWallPathID, kOfferWallScreenResource, GameDataListing::kGameScenesOnly},
    {kOffersTipPathID, kTipPopupResources[0], GameDataListing::kGameScenesOnly},
    {kOffersTipPathID + kOffersTipStride, kTipPopupResources[1], GameDataListing::kGameScenesOnly},
    {kOffersTipPathID + 2 * kOffersTipStride, kTipPopupResources[2], GameDataListing::kGameScenesOnly},
    {kOffersTipPathID + 3 * kOffersTipStride, kTipPopupResources[3], GameDataListing::kGameScenesOnly},
    {kOffersTipPathID + 4 * kOffersTipStride, kTipPopupResources[4], GameDataListing::kGameScenesOnly},
    {kOffersTipPathID + 5 * kOffersTipStride, kTipPopupResources[5], GameDataListing::kGameScenesOnly},
    {kOffersNativeAdPathID, kNativeAdViewResource, GameDataListing::kGameScenesOnly}};
// The four besides the tips are the two offer popups, the offer wall and the native ad view; with
// six tips that makes ten. Tip i sits i strides after kOffersTipPathID, so a seventh would need a
// row with 6 * kOffersTipStride.
static_assert(std::size(kGameOffersResources) == 4 + std::size(kTipPopupResources));
// Together with the check below and those for the top bar and the shop, this covers the four rows
// of kScreenResources marked for other scenes only: each has a counterpart for the game's scenes
// under the same path.
static_assert(std::string_view(kScreensScenePrefabs[0].resourcePath) == kMainMenuResource);
static_assert(std::string_view(kContinuePopupPrefab.resourcePath) == kGameContinuePopupResource);
// The settings' friends leaderboard and the tier event screen (GameMenusFriendsTier.h).
constexpr GameDataResource kGameSettingsFriendsResources[] = {
    {kFriendsTierScreenPathID, kSettingsFriendsScreenResource, GameDataListing::kGameScenesOnly}};
// Shares its path ID with the settings' friends screen above, which again works because the two
// are written to different files.
constexpr GameDataResource kGameTierEventResources[] = {
    {kFriendsTierScreenPathID, kTierEventScreenResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameSettingsResources[] = {
    {kGameSettingsPathID, kGameSettingsResource, GameDataListing::kGameScenesOnly},
    {kOptionListPopupPathID, kOptionListPopupResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameCharacterResources[] = {
    {kGameCharacterPathID, kGameCharacterResource, GameDataListing::kGameScenesOnly}};
constexpr GameDataResource kGameBoardsResources[] = {
    {kGameBoardsPathID, kGameBoardsResource, GameDataListing::kGameScenesOnly}};
// The four roots lie far apart in path IDs, at 100, 1000, 2000 and 3000, which leaves each one a
// range for its child objects. A root moved in the header is picked up here through its constant.
constexpr GameDataResource kGameDebugResources[] = {
    {kDebugMenuPathID, kDebugMenuResource, GameDataListing::kGameScenesOnly},
    {kDebugInfoScreenPathID, kDebugInfoScreenResource, GameDataListing::kGameScenesOnly},
    {kFpsOverlayPathID, kFpsOverlayResource, GameDataListing::kGameScenesOnly},
    {kMemoryOverlayPathID, kMemoryOverlayResource, GameDataListing::kGameScenesOnly}};
// No listing value is named here, so the row takes the default of GameDataResource.
constexpr GameDataResource kResultsScreenResources[] = {{kResultsScreenPathID, kResultsScreenResource}};
constexpr GameDataResource kLoadingScreenResources[] = {
    {kLoadingScreenTexturePathID, kLoadingScreenTextureResource}};
// Counts the fixed rows from their sources: 3 + 1 + 4 x 3 + 6 = 22. A further wardrobe entry or
// shader path has to be given its rows before this compiles again.
static_assert(std::size(kCharacterFixedResources) ==
              std::size(kCharacterModelPrefabs) + 1 + 4 * std::size(kCharacterWardrobe) +
                  std::size(kCharacterOutfitShaderResources));
static_assert(std::size(kBoardResources) == std::size(kBoardPrefabs));

// A row holds the file's name, its writer, its resource rows and their number; pointer and count
// must come from the same array, as nothing else bounds the loop in ListGameDataFile. Names must
// be unique, because FindGameDataFile returns the first match. A row added here is written and
// found without further changes to the functions below.
constexpr GameDataFile kFiles[] = {
    {kTrackPrefabsFile, &WriteTrackPrefabs, kTrackResources, std::size(kTrackResources)},
    {kBoardPrefabsFile, &WriteBoardPrefabs, kBoardResources, std::size(kBoardResources)},
    {kSyntheticAtlasFile, &WriteSyntheticAtlas, kAtlasResources, std::size(kAtlasResources)},
    {kUIAnimatorFile, &WriteUIAnimator, kUIAnimatorResources, std::size(kUIAnimatorResources)},
    {kTrackDevicesFile, &WriteTrackDevicePrefabs, kTrackDeviceResources, std::size(kTrackDeviceResources)},
    {kThemePrefabsFile, &WriteThemePrefabs, kThemeResources, std::size(kThemeResources)},
    {kPickupManagerFile, &WritePickupManagerPrefab, kPickupManagerResources,
     std::size(kPickupManagerResources)},
    {kCharacterModelPrefabsFile, &WriteCharacterModelPrefabs, kCharacterModelResources.data(),
     std::size(kCharacterModelResources)},
    {kLoadingScreenAssetsFile, &WriteLoadingScreenAssets, kLoadingScreenResources,
     std::size(kLoadingScreenResources)},
    {kScreenPrefabsFile, &WriteScreenPrefabs, kScreenResources, std::size(kScreenResources)},
    {kResultsScreenPrefabFile, &WriteResultsScreenPrefab, kResultsScreenResources,
     std::size(kResultsScreenResources)},
    {kGameMenusFile, &WriteGameMenuPrefabs, kGameMenuResources, std::size(kGameMenuResources)},
    {kGameShopFile, &WriteGameShopPrefab, kGameShopResources, std::size(kGameShopResources)},
    {kGameCurrencyShopFile, &WriteGameCurrencyShopPrefab, kGameCurrencyShopResources,
     std::size(kGameCurrencyShopResources)},
    {kGameGoalsFile, &WriteGameGoalsPrefab, kGameGoalsResources, std::size(kGameGoalsResources)},
    {kGameFriendsFile, &WriteGameFriendsPrefab, kGameFriendsResources, std::size(kGameFriendsResources)},
    {kGameTournamentFile, &WriteGameTournamentPrefab, kGameTournamentResources,
     std::size(kGameTournamentResources)},
    {kGameEventsFile, &WriteGameEventsPrefab, kGameEventsResources, std::size(kGameEventsResources)},
    {kGameOffersFile, &WriteGameOffersPrefabs, kGameOffersResources, std::size(kGameOffersResources)},
    {kGameSettingsFile, &WriteGameSettingsPrefab, kGameSettingsResources, std::size(kGameSettingsResources)},
    {kGameCharacterFile, &WriteGameCharacterPrefab, kGameCharacterResources, std::size(kGameCharacterResources)},
    {kGameBoardsFile, &WriteGameBoardsPrefab, kGameBoardsResources, std::size(kGameBoardsResources)},
    {kGameDebugFile, &WriteGameDebugPrefabs, kGameDebugResources, std::size(kGameDebugResources)},
    {kGameSettingsFriendsFile, &WriteGameSettingsFriendsPrefab, kGameSettingsFriendsResources,
     std::size(kGameSettingsFriendsResources)},
    {kGameTierEventFile, &WriteGameTierEventPrefab, kGameTierEventResources, std::size(kGameTierEventResources)},
};
} // namespace GameDataFilesTable

// Hands out the constant table itself, so the caller must not free it and may keep the pointer for
// the life of the program. `count` is overwritten whatever it held.
const GameDataFile* GetGameDataFiles(size_t& count)
{
    count = std::size(GameDataFilesTable::kFiles);
    return GameDataFilesTable::kFiles;
}

// Compares the bare file name exactly, case included and without a folder; a name with a path in
// front finds nothing and gives null. `name` itself must not be null.
const GameDataFile* FindGameDataFile(const char* name)
{
    for (const GameDataFile& file : GameDataFilesTable::kFiles)
        if (std::strcmp(file.name, name) == 0)
            return &file;
    return nullptr;
}

// Registers each row of `file`, whatever its listing value says: picking the files and rows that
// suit a scene is up to the caller. The file must already have been written to `folder`. Nothing
// is registered when the load fails, since the loop starts only after it.
bool ListGameDataFile(const char* folder, const GameDataFile& file)
{
    ResourceManager* resources = GetResourceManagerPtr();
    PersistentManager* manager = GetPersistentManagerInstance();
    SK_REFUSE_IF(resources == nullptr || manager == nullptr, false,
                 "Player data: game data is listed with a running resource manager");
    // The same string serves for loading and for the ID lookup below, as the persistent manager is
    // asked for objects by this path.
    const std::string path = std::string(folder) + "/" + file.name;
    if (manager->LoadFileCompletely(path.c_str()) != 0)
    {
        SK_LOG_ERROR(("Player data: " + path + ": cannot be loaded").c_str());
        return false;
    }
    // Turns each path ID into an instance ID and registers that under the resource path: for the
    // debug file, "debug/fpsoverlay" leads to the object with path ID 2000.
    for (size_t i = 0; i < file.resourceCount; ++i)
        resources->AddResource(file.resources[i].resourcePath,
                               PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(
                                   path.c_str(), file.resources[i].pathID)));
    return true;
}

// Does nothing at all when a scripting manager already runs, so in that case no tag manager is
// made either and the process keeps its own layers and tags. Otherwise the scope owns what it
// makes. A failure is only logged, since a constructor returns no result; WriteGameDataFiles then
// refuses because it finds no manager.
GameScriptsScope::GameScriptsScope()
{
    if (GetCilManagerPtr() != nullptr)
        return;
    Object* object = Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        SK_LOG_ERROR("Player data: the game's scripts need the scripting manager's class");
        return;
    }
    m_Made = static_cast<CilManager*>(object);
    m_Made->Reset();
    dynamic_array<EngineString> names(kMemTempAlloc);
    for (const char* name : kPlayerAssemblyNames)
        names.push_back(EngineString(name));
    // The names are set before AwakeFromLoad so that the manager wakes knowing its assemblies, and
    // it is put in the context first so that code running during the wake can already find it.
    m_Made->SetAssemblyNames(names);
    SetManagerPtrInContext(ManagerContext::kCilManager, m_Made);
    m_Made->AwakeFromLoad(0);
    // The game's prefabs wake with the game's layers and tags (a chunk tags its volume).
    if (GetManagerPtrFromContext(ManagerContext::kTagManager) == nullptr)
        if (Object* tags = Object::Produce(TagManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault))
        {
            m_MadeTags = static_cast<TagManager*>(tags);
            m_MadeTags->Reset();
            for (const GameLayer& layer : kGameLayers)
                m_MadeTags->AddLayerName(uint32_t(layer.number), layer.name);
            // Tags are numbered by their order in kGameTags, the third getting kFirstUserTag + 2,
            // so reordering that list changes the numbers. Layers carry their number with them and
            // may stand in any order.
            uint32_t tag = TagManager::kFirstUserTag;
            for (const char* name : kGameTags)
                m_MadeTags->AddTag(tag++, name);
            SetManagerPtrInContext(ManagerContext::kTagManager, m_MadeTags);
        }
}

// Takes down only what the constructor made, tags first and the scripting manager last. A context
// slot is cleared before its object is deleted so that it never points at freed memory, and only
// if it still holds that object: a manager installed in the meantime stays in place.
GameScriptsScope::~GameScriptsScope()
{
    if (m_MadeTags != nullptr)
    {
        if (GetManagerPtrFromContext(ManagerContext::kTagManager) == m_MadeTags)
            SetManagerPtrInContext(ManagerContext::kTagManager, nullptr);
        Object::DeleteObjectInternal(m_MadeTags);
    }
    if (m_Made == nullptr)
        return;
    if (GetCilManagerPtr() == m_Made)
        SetManagerPtrInContext(ManagerContext::kCilManager, nullptr);
    Object::DeleteObjectInternal(m_Made);
}

// Must run while a scripting manager is in place, for instance inside a GameScriptsScope. The
// manager is tested before the class lookup, so the lookup does not run without one. The first
// writer that fails ends the run with false, and the files written before it stay in the folder.
bool WriteGameDataFiles(const char* folder)
{
    // Any class of the game's assembly shows that the runtime runs it.
    if (GetCilManagerPtr() == nullptr ||
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, kLevel0ScriptClass) == nullptr)
    {
        SK_LOG_ERROR("Player data: the game's data files need the script runtime with the game's assembly and "
                     "a scripting manager that opens it");
        return false;
    }
    for (const GameDataFile& file : GameDataFilesTable::kFiles)
        if (!file.write(folder))
            return false;
    return true;
}
