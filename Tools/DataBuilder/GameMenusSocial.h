#pragma once
// The game's friends leaderboard, tournament and timed-event screens (bodies in GameMenusSocial.cpp):
// each written into a file of its own, one of the game's data files listed in the folders of the
// game's scenes only, under the resource path the screen controller loads it from. Each file holds
// its own copy of the synthetic atlas and a dynamic font over Liberation Sans (ScreenPrefabMaker.h)
// and, from kSocialScreenPathID on, the screen's root with its own panel and camera "Screen Camera"
// (the menu screens' camera, MenuScreenPrefabs.h), a backdrop, a title label and the game's
// Skarrow.LabelTrace, which logs the screen's label texts each time it shows.
// - "FriendsLeaderboardScreen": the game's Skarrow.FriendsBoardScreen listing the test friends of
//   kFriendsTestFriends whatever the log-in (the game's social services give no friends here) over
//   the game's Skarrow.SocialFriendsScreen (the combined, social network and
//   Game Center lists, each a UIGrid of rows kFriendsRowHeight units high, their tab roots, the
//   header and the two connect-row parents) and the row prefab "Friend Row"
//   (Skarrow.FriendsLeaderboardRow over its stripe, place, picture, name and score).
// - "TournamentScreen": the game's Skarrow.TournamentScreen with its list (a panel,
//   Skarrow.TableScrollView and Skarrow.TableView), its title and prize, the banner, unclaimed and
//   information objects (the information block says that no tournament runs), the loading
//   indicator, the list area, and the row, header, separator, filler and social row prefabs.
// - "EventsScreen": the game's Skarrow.TimedEventScreen with its countdown label and the labels that
//   say the event's kind has no content.
#include <cstdint>
#include <iterator>

constexpr int64_t kSocialScreenPathID = 100;
constexpr const char* kGameFriendsFile = "gamefriends.assets";
constexpr const char* kGameTournamentFile = "gametournament.assets";
constexpr const char* kGameEventsFile = "gameevents.assets";
constexpr const char* kFriendsScreenName = "FriendsLeaderboardScreen";
constexpr const char* kTournamentScreenName = "TournamentScreen";
constexpr const char* kEventsScreenName = "EventsScreen";
constexpr const char* kFriendsScreenResource = "ui/screens/friendsleaderboardscreen";
constexpr const char* kTournamentScreenResource = "ui/screens/tournamentscreen";
constexpr const char* kEventsScreenResource = "ui/screens/eventsscreen";
// The friends the leaderboard lists while the player is logged in to no social service.
constexpr const char* kFriendsTestFriends = "5200 Mara\n3100 Oskar\n1800 Lena\n900 Teo\n250 Ida\n";
constexpr int32_t kFriendsRowHeight = 33;
constexpr int32_t kFriendsRowWidth = 360;
// The titles the screens' labels show (the label trace logs them).
constexpr const char* kFriendsTitle = "Friends";
constexpr const char* kTournamentTitle = "Tournament";
constexpr const char* kEventsTitle = "Events";
// The main menu's buttons to the three screens: a column right of the menu's groups, kSocialButtonsX
// units from the screen's middle, at the heights of kSocialButtonsY (friends, tournament, events).
constexpr float kSocialButtonsX = 250.0f;
constexpr float kSocialButtonsY[] = {55.0f, 10.0f, -35.0f};
constexpr int32_t kSocialButtonWidth = 110;
constexpr int32_t kSocialButtonHeight = 34;
// Write (and check) the screens' files in `folder`; they need the game's script classes, the
// scripting manager, and the shader classes. False (logged) on failure.
bool WriteGameFriendsPrefab(const char* folder);
bool WriteGameTournamentPrefab(const char* folder);
bool WriteGameEventsPrefab(const char* folder);
// The main menu's buttons: their objects' names, the labels they show and the screens they open.
struct SocialMenuButton
{
    const char* name;
    const char* label;
    const char* screen;
};
constexpr SocialMenuButton kSocialMenuButtons[] = {{"Friends Button", kFriendsTitle, kFriendsScreenName},
                                                   {"Tournament Button", kTournamentTitle, kTournamentScreenName},
                                                   {"Events Button", kEventsTitle, kEventsScreenName}};
static_assert(std::size(kSocialMenuButtons) == std::size(kSocialButtonsY));
