#pragma once
// The goals screen's prefab of the data builder (bodies in GoalsScreenPrefab.cpp): written by
// WriteGoalsScreenPrefabs into kGoalsScreenPrefabsFile, listed by ListGoalsScreenPrefabs. The file
// holds its own copy of the synthetic atlas and, from kGoalsScreenPathID on, the root "GoalsScreen"
// with the game's Skarrow.GoalsScreen, listed under kGoalsScreenResource as the screen controller
// loads it: its recycling list "List" kGoalsListY units from the screen's middle (a panel with its
// default clip region of 300 x 200, Skarrow.TableScrollView and Skarrow.TableView) and the roots of
// the three row prefabs: "Goal Card"
// (Skarrow.GoalCard over its background, title, description, reward, percent and progress, the
// medal and three stage cells (Skarrow.MedalView), the claim button and the stage markers),
// "Completed Goal" (Skarrow.CompletedGoalCell with its title and medal) and "Header"
// (Skarrow.SectionHeader with its label and marker). The rows are kGoalsListWidth units wide.
#include <cstdint>

constexpr const char* kGoalsScreenPrefabsFile = "goalsscreenprefabs.assets";
constexpr int64_t kGoalsScreenPathID = 100;
constexpr const char* kGoalsScreenResource = "ui/screens/goalsscreen";
constexpr int32_t kGoalsListWidth = 220;
constexpr float kGoalsListY = -20.0f;
constexpr int32_t kGoalCardHeight = 64;
constexpr int32_t kCompletedGoalHeight = 32;
constexpr int32_t kGoalsHeaderHeight = 28;
// Writes (and checks) kGoalsScreenPrefabsFile in `folder`; it needs the game's script classes and
// the scripting manager, and the shader and physics classes. False (logged) on failure.
bool WriteGoalsScreenPrefabs(const char* folder);
// Loads `folder`'s kGoalsScreenPrefabsFile and lists the goals screen with the running resource
// manager.
bool ListGoalsScreenPrefabs(const char* folder);
