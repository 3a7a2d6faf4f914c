#pragma once
// The main menu's and the run results screen's prefabs of the data builder (bodies in
// MenuScreenPrefabs.cpp): written by WriteMenuScreenPrefabs into kMenuScreenPrefabsFile, listed by
// ListMenuScreenPrefabs. The file holds its own copy of the synthetic atlas and a dynamic font over
// Liberation Sans; from kMainMenuPathID on the root "MainScreen" with the game's
// Skarrow.FrontendScreen, listed under kMainMenuResource: its six button groups (group 3, the play
// button "Play" with a change-screen button to kMenuPlayTarget and its collider, and a sibling
// inside group 2), the six labels of its fixed texts, the hidden feature buttons (event, video
// with its two looks, offers, second offer, featured board), the store badge, the intro animation
// and the highscore label; from kResultsScreenPathID on the root "RunEnd" with the game's
// Skarrow.RunResultsScreen, listed under kResultsScreenResource: its score, coins and total labels
// with their titles, the coin icon, the callout, the replay area, the hidden event banner, event
// panel and second panel, the friends panel object, and the tap area "Tap Area" over the whole
// screen (kResultsTapWidth x kResultsTapHeight units, a box collider and a UIButtonMessage that
// sends "SkipCount" to the screen), with the continue button "Continue Button" below it (a
// change-screen button to the main menu).
#include <cstdint>
#include "Tools/DataBuilder/DataBuilderObjects.h"

constexpr const char* kMenuScreenPrefabsFile = "menuscreenprefabs.assets";
constexpr int64_t kMainMenuPathID = 100;
constexpr int64_t kResultsScreenPathID = 400;
constexpr const char* kMainMenuResource = "ui/screens/mainscreen";
constexpr const char* kResultsScreenResource = "ui/screens/runend";
constexpr const char* kMenuPlayTarget = "GameScreen";
// The screen the results' continue button returns to.
constexpr const char* kMenuScreenName = "MainScreen";
// The results' continue button's centre, below the tap area.
constexpr float kResultsContinueX = 0.0f;
constexpr float kResultsContinueY = -135.0f;
// The play button's centre (units from the screen's middle) and the results' tap area.
constexpr float kMenuPlayX = 0.0f;
constexpr float kMenuPlayY = -10.0f;
// The game menu's goals and coins (currency shop) buttons (units from the screen's middle), left of
// the menu.
constexpr float kMenuGoalsX = -215.0f;
constexpr float kMenuGoalsY = 55.0f;
constexpr float kMenuCoinsY = 10.0f;
constexpr int32_t kResultsTapWidth = 300;
constexpr int32_t kResultsTapHeight = 220;
// Writes (and checks) kMenuScreenPrefabsFile in `folder`; it needs the game's script classes, the
// scripting manager, and the shader and physics classes. False (logged) on failure.
bool WriteMenuScreenPrefabs(const char* folder);
// Loads `folder`'s kMenuScreenPrefabsFile and lists both screens with the running resource manager.
bool ListMenuScreenPrefabs(const char* folder);

// The game scene's results screen: written by WriteResultsScreenPrefab into kResultsScreenPrefabFile,
// one of the game's data files, listed under kResultsScreenResource. It is the results prefab above
// (the same parts at the same path ids over the file's own copy of the atlas and the font), with the
// game's Skarrow.RunResultsScreenTrace on its root in place of the plain screen, so that a scripted
// run of the player logs the screen controller's calls on it and its coin count, and with a UIPanel
// on its root and its own camera "Results Camera" below it (orthographic, depth 15, clearing to a dark
// blue, drawing the default layer, with the game's Skarrow.UICamera), so that it draws in the game
// scene without the reward popup's camera. False (logged) on failure.
constexpr const char* kResultsScreenPrefabFile = "resultsscreen.assets";
constexpr const char* kResultsScreenTraceClass = "RunResultsScreenTrace";
bool WriteResultsScreenPrefab(const char* folder);

// The game's main menu and continue popup: written by WriteGameMenuPrefabs into kGameMenusFile, one of
// the game's data files, listed in the folders of the game's scenes only (the screens scene keeps its
// logging stand-ins of both). From kMainMenuPathID on the main menu of the menu prefabs above, whose
// play button carries the game's Skarrow.PlayScreen and a UIButtonMessage calling its OnPlay (a run
// starts and the HUD shows; group 1 opens the character screen, group 6 the settings screen, the
// button above the play button the board selection, and "Goals Button" and "Coins Button", labelled,
// left of the menu, the goals screen and the currency shop), with its own panel and camera "Menu
// Camera" (orthographic, depth 15, clearing the depth only, over the world camera's view); from kGameContinuePopupPathID on the root
// "ContinuePopup" with the game's Skarrow.ContinuePopup: its title, its price "Price"
// (Skarrow.ContinuePriceLabel over a group of the price label and a key icon), its countdown bar
// "Bar" (Skarrow.ContinueCountdownBar over a horizontally filled sprite), the pay button "Pay
// Button" (a UIButtonMessage calling OnPayPressed) and the decline button "Decline Button"
// (Skarrow.ContinueDeclineButton), with its own panel and camera "Continue Camera" (depth 18,
// clearing the depth only); from kGameTopBarPathID on the top bar "TopBar" (the game's
// Skarrow.ScreenTrace, a backdrop and the back button "Back Button", a change-screen button to the
// main menu) with its camera "Top Bar Camera" (depth 16, clearing the depth only); from
// kGameStorePopupPathID on the store's popup "StorePopup" (the game's
// Skarrow.StoreOfferPopup with its title and text and the buttons "BuyButton", "CancelButton" and
// "OkButton", each with Skarrow.StoreOfferButton) with its camera "Store Camera" (depth 19). False
// (logged) on failure.
constexpr const char* kGameMenusFile = "gamemenus.assets";
constexpr int64_t kGameContinuePopupPathID = 600;
constexpr const char* kGameContinuePopupResource = "ui/popups/continuepopup";
// The continue popup's buttons (units from the popup's middle, 640 virtual pixels of height).
constexpr float kContinuePayX = -55.0f;
constexpr float kContinueDeclineX = 55.0f;
constexpr float kContinueButtonsY = -48.0f;
constexpr int64_t kGameStorePopupPathID = 800;
constexpr const char* kGameStorePopupResource = "ui/popups/storepopup";
constexpr float kStoreBuyX = -55.0f;
constexpr float kStoreCancelX = 55.0f;
constexpr float kStoreOkX = 0.0f;
constexpr float kStoreButtonsY = -40.0f;
constexpr int64_t kGameTopBarPathID = 1000;
constexpr const char* kGameTopBarResource = "ui/screens/topbar";
// The top bar's back button (units from the screen's middle).
constexpr float kTopBarBackX = -500.0f;
constexpr float kTopBarY = 290.0f;
bool WriteGameMenuPrefabs(const char* folder);

// The game's copies of the shop, currency shop and goals screens' prefabs (ShopPrefab.h,
// CurrencyShopPrefab.h, GoalsScreenPrefab.h), each with its own panel and camera "Screen Camera"
// (orthographic, depth 15, clearing to a dark blue), in files of their own listed under the same
// resource paths in the folders of the game's scenes only. False (logged) on failure.
constexpr const char* kGameShopFile = "gameshop.assets";
constexpr const char* kGameCurrencyShopFile = "gamecurrencyshop.assets";
constexpr const char* kGameGoalsFile = "gamegoals.assets";
bool WriteGameShopPrefab(const char* folder);
bool WriteGameCurrencyShopPrefab(const char* folder);
bool WriteGameGoalsPrefab(const char* folder);

namespace MenuScreenPrefabData
{
// Writes `file` in `folder`: the prefab `make` makes, with the menu screens' own panel and camera
// "Screen Camera" (as the game's shop's) on its root at `rootPathID`. False (logged) on failure.
bool WriteWithOwnCamera(const char* folder, const char* file, bool (*make)(DataBuilderObjects::FileObjects&),
                        int64_t rootPathID);
// The menu screens' own panel and camera "Screen Camera" on the root at `rootPathID` of a file being
// made, their objects after every object the file holds. False (logged) on failure.
bool AddGameScreenCamera(DataBuilderObjects::FileObjects& objects, int64_t rootPathID);
// An overlay's own panel and camera "Overlay Camera" on the root at `rootPathID`: drawn after every
// screen and the run (depth kOverlayCameraDepth), clearing only the depth, so that the overlay stays
// over whatever shows.
constexpr float kOverlayCameraDepth = 25.0f;
// The depth of a popup's own panel (the offer, tip, native ad and option list popups): a widget's
// tap depth counts its panel's depth in thousands, so every widget of a popup takes a tap before
// the widgets of the screens under it, which sit on panels of depth 0 to 3. A panel inside a popup
// takes a depth above this one.
constexpr int32_t kPopupPanelDepth = 10;
// The store's popup opens over the other popups too (a purchase with too few coins on an offer
// popup), so its panel lies above theirs.
constexpr int32_t kStorePopupPanelDepth = 20;
bool AddGameOverlayCamera(DataBuilderObjects::FileObjects& objects, int64_t rootPathID);
// A popup's own panel (depth kPopupPanelDepth) and camera "Popup Camera" on the root at
// `rootPathID`: drawn over the menu and its top bar, and also drawing the menu character's layer,
// on which the offer popups show the featured character. False (logged) on failure.
bool AddGamePopupCamera(DataBuilderObjects::FileObjects& objects, int64_t rootPathID);
} // namespace MenuScreenPrefabData
