#pragma once
// The settings' friends leaderboard and the tier event screen (bodies in GameMenusFriendsTier.cpp):
// each written into a file of its own, one of the game's data files listed in the folders of the
// game's scenes only, under the resource path the screen controller loads it from, with its own
// copy of the synthetic atlas, a dynamic font over Liberation Sans (ScreenPrefabMaker.h), and, from
// kFriendsTierScreenPathID on, the screen's root with its own panel and camera (the menu screens'
// camera), a backdrop, a title showing one of the game's texts and the game's Skarrow.LabelTrace.
// - "SettingsFriendsScreen": the game's Skarrow.FriendsLeaderboardScreen over a table view (a
//   clipping panel, Skarrow.TableScrollView and Skarrow.TableView), its invite object and notice
//   label, the entry row, header row and footer row prefabs (Skarrow.LeaderboardEntryCell and
//   Skarrow.LeaderboardHeaderCell), and the test friends of kFriendsTestFriends (GameMenusSocial.h),
//   which it lists while the player is logged in to no social service. The settings page's
//   "Friends" button opens it.
// - "TierEventScreen": the game's Skarrow.TierEventScreen with its header labels and bar, the row
//   container and the row prefab (Skarrow.TierEventItem: background, title, reward, progress and
//   time labels, the progress bar, the reached, missed and lock marks, the preview anchor), the
//   event-over message, the reward catalogue's preview models and the tier badges' models (small lit
//   cubes under an empty root, which the screen places), and the game's Skarrow.TierEventSample
//   with the tiers of kTierEventSampleTiers, which fill the tiered event while none runs. The main
//   menu's "Tier event" button opens it.
#include <cstdint>

constexpr int64_t kFriendsTierScreenPathID = 100;
constexpr const char* kGameSettingsFriendsFile = "gamesettingsfriends.assets";
constexpr const char* kGameTierEventFile = "gametierevent.assets";
constexpr const char* kSettingsFriendsScreenName = "SettingsFriendsScreen";
constexpr const char* kTierEventScreenName = "TierEventScreen";
constexpr const char* kSettingsFriendsScreenResource = "ui/screens/settingsfriendsscreen";
constexpr const char* kTierEventScreenResource = "ui/screens/tiereventscreen";
// The game's texts of the two screens' own labels (LanguageResources.cpp).
constexpr int32_t kSettingsFriendsTitleText = 2450;
constexpr int32_t kSettingsFriendsButtonText = 2451;
constexpr int32_t kSettingsFriendsInviteText = 2452;
constexpr int32_t kTierEventButtonText = 2453;
// The tiers' titles.
constexpr int32_t kTierTitleTexts[] = {2454, 2455, 2456};
// The tier event screen's tiers while no event runs (Skarrow.TierEvent.Fill): the first tier reached
// and over, the second running for 60 more hours with 1200 of its 2000 metres, the third to come
// with a badge for its reward.
constexpr const char* kTierEventSampleTiers =
    "500 500 2454 2 0 -12 500 0 | Coins | Coins won\n"
    "2000 1200 2455 1 0 60 3 1 | Keys | Keys won\n"
    "5000 0 2456 0 1 132 1 1 | Mystery box | Mystery box won\n";
constexpr int32_t kTierEventSampleCurrent = 2;
// The settings page's "Friends" button (units of the page, whose middle is the screen's), between
// the reminders' toggle and the version label.
constexpr float kSettingsFriendsButtonX = 80.0f;
constexpr float kSettingsFriendsButtonY = -66.0f;
// The main menu's "Tier event" button: below the column of the friends, tournament and events
// buttons (GameMenusSocial.h).
constexpr float kTierEventButtonX = 250.0f;
constexpr float kTierEventButtonY = -80.0f;
// Write (and check) the screens' files in `folder`; they need the game's script classes, the
// scripting manager, and the shader classes. False (logged) on failure.
bool WriteGameSettingsFriendsPrefab(const char* folder);
bool WriteGameTierEventPrefab(const char* folder);
