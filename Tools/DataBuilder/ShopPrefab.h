#pragma once
// The shop screen's prefab of the data builder (bodies in ShopPrefab.cpp): written by
// WriteShopPrefabs into kShopPrefabsFile, listed by ListShopPrefabs. The file holds its own copy of
// the synthetic atlas (kSyntheticAtlasSprites at the atlas's path ids) and, from kShopScreenPathID
// on, the root "ShopScreen" with the game's Skarrow.ShopScreen, listed under kShopScreenResource as
// the screen controller loads it: its scroll view "List" (a panel and Skarrow.UIScrollView) kShopListTop
// units above the screen's middle, whose table "Table" (Skarrow.UITable, one column sorted by name,
// pivot top) takes the rows, and the roots of the row prefabs the screen adds: "Top Row" (a banner
// with Skarrow.HeaderBar), "Promo Row", "Social Row" (Skarrow.SocialRewardPanel with its two button
// looks), "Section Header" (Skarrow.SectionHeader with its label and marker), "Consumable Row" and
// "Upgrade Row" (Skarrow.ShopItemRow over its frame, icon, four labels, price icon, price badge,
// buy button "Buy" with Skarrow.ShopPurchaseButton and its collider and, for upgrades, the level
// indicator "Levels"). Every row is kShopRowWidth x kShopRowHeight units with Skarrow.UIDragScrollView
// and a box collider; its labels print with a dynamic font over Liberation Sans stored in the file.
// The buy button's centre is kShopBuyButtonX units right of the row's centre.
#include <cstdint>

constexpr const char* kShopPrefabsFile = "shopprefabs.assets";
constexpr int64_t kShopScreenPathID = 100;
constexpr const char* kShopScreenResource = "ui/screens/shopscreen";
constexpr int32_t kShopRowWidth = 300;
constexpr int32_t kShopRowHeight = 40;
constexpr float kShopListTop = 110.0f;
constexpr float kShopBuyButtonX = 115.0f;
// Writes (and checks) kShopPrefabsFile in `folder`; like WriteSyntheticAtlas it needs the game's
// script classes and the scripting manager, and the shader and physics classes. False (logged) on
// failure.
bool WriteShopPrefabs(const char* folder);
// Loads `folder`'s kShopPrefabsFile and lists the shop screen with the running resource manager.
bool ListShopPrefabs(const char* folder);
