#pragma once
// The currency shop screen's prefab of the data builder (bodies in CurrencyShopPrefab.cpp): written
// by WriteCurrencyShopPrefabs into kCurrencyShopPrefabsFile, listed by ListCurrencyShopPrefabs. The
// file holds its own copy of the synthetic atlas (kSyntheticAtlasSprites at the atlas's path ids)
// and, from kCurrencyShopScreenPathID on, the root "CurrencyShopScreen" with the game's
// Skarrow.CurrencyShopScreen (the earn section shown, row depth kCurrencyShopRowDepth), listed under
// kCurrencyShopScreenResource as the screen controller loads it: its scroll view "List" (a panel and
// Skarrow.UIScrollView) kCurrencyShopListTop units above the screen's middle, whose table "Table"
// (Skarrow.UITable, one column sorted by name, pivot top) takes the rows, and the roots of the row
// prefabs the screen adds: "Header Row" (Skarrow.SectionHeader with its label and marker), "Pack
// Row" (Skarrow.NoticeBubble over its frame, icon, tag, title and body labels), "More Row", and the
// earn rows "Video Row", "Social Row" and "Entry Row" (Skarrow.EarnEntryRow with its title,
// description and amount labels, icon and further behaviour). Every row is kCurrencyShopRowWidth
// units wide with Skarrow.UIDragScrollView; its labels print with a dynamic font over Liberation
// Sans stored in the file.
#include <cstdint>

constexpr const char* kCurrencyShopPrefabsFile = "currencyshopprefabs.assets";
constexpr int64_t kCurrencyShopScreenPathID = 100;
constexpr const char* kCurrencyShopScreenResource = "ui/screens/currencyshopscreen";
constexpr int32_t kCurrencyShopRowWidth = 300;
constexpr int32_t kCurrencyShopRowHeight = 36;
constexpr int32_t kCurrencyShopRowDepth = 3;
constexpr float kCurrencyShopListTop = 110.0f;
// Writes (and checks) kCurrencyShopPrefabsFile in `folder`; like WriteSyntheticAtlas it needs the
// game's script classes and the scripting manager, and the shader and physics classes. False
// (logged) on failure.
bool WriteCurrencyShopPrefabs(const char* folder);
// Loads `folder`'s kCurrencyShopPrefabsFile and lists the currency shop screen with the running
// resource manager.
bool ListCurrencyShopPrefabs(const char* folder);
