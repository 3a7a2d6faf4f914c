#pragma once
// The game's debug menu, debug information screen and the two debug overlays (bodies in
// DebugScreenPrefabs.cpp), all in the one file kGameDebugFile with its copy of the synthetic atlas
// and a dynamic font over Liberation Sans (ScreenPrefabMaker.h), listed in the folders of the game's
// scenes only. A tester opens the debug menu with a double tap on the settings page's version label
// (GamePlayerScreens.h); its buttons switch the overlays and open the information screen.
// - "DebugMenu" (ui/screens/debugmenu, a screen under the top bar, the game's UIScreen and
//   Skarrow.LabelTrace): its title, the frame-rate overlay's button (Skarrow.FpsOverlayToggle with
//   its state label), the memory overlay's (Skarrow.MemoryOverlayToggle), the button to the
//   information screen (a change-screen button to "DebugInfoScreen"), the frame-rate test's
//   (Skarrow.PerformanceTestButton), the switch of the collisions between the character's and the
//   obstacles' layers (Skarrow.LayerCollisionToggle) and the plain flag's (Skarrow.DebugFlagToggle),
//   each with a box collider;
//   the menu screens' own panel and camera.
// - "DebugInfoScreen" (ui/screens/debuginfoscreen, the game's Skarrow.DebugInfoScreen): its title,
//   its table (a clipping panel, Skarrow.TableScrollView and Skarrow.TableView) with the drag area
//   over it (Skarrow.UIDragScrollView), the four tab buttons (Skarrow.DebugInfoTabButton), the copy
//   button
//   (Skarrow.DebugReportTrigger, pressed through a UIButtonMessage), the copy notice and the four
//   row prefabs, roots of the file (Skarrow.DebugRowView over a row widget and its labels); the
//   menu screens' own panel and camera.
// - "FpsOverlay" (debug/fpsoverlay) and "MemoryOverlay" (debug/memoryoverlay): a root with its own
//   panel and overlay camera (MenuScreenPrefabs.h) over the label "Rate" carrying Skarrow.FpsOverlay
//   (and the worst frame's label "Worst" below it), or "Memory" carrying Skarrow.MemoryOverlay, at
//   the screen's top right.
#include <cstdint>

constexpr const char* kGameDebugFile = "gamedebug.assets";
constexpr int64_t kDebugMenuPathID = 100;
constexpr int64_t kDebugInfoScreenPathID = 1000;
constexpr int64_t kFpsOverlayPathID = 2000;
constexpr int64_t kMemoryOverlayPathID = 3000;
constexpr const char* kDebugMenuName = "DebugMenu";
constexpr const char* kDebugInfoScreenName = "DebugInfoScreen";
constexpr const char* kDebugMenuResource = "ui/screens/debugmenu";
constexpr const char* kDebugInfoScreenResource = "ui/screens/debuginfoscreen";
constexpr const char* kFpsOverlayResource = "debug/fpsoverlay";
constexpr const char* kMemoryOverlayResource = "debug/memoryoverlay";
// The debug menu's buttons, their middles in units from the screen's middle (y up): the frame-rate
// overlay's, the memory overlay's, the information screen's, the frame-rate test's, the layer
// collision switch's and the plain flag's.
constexpr float kDebugFpsButton[2] = {-100.0f, 40.0f};
constexpr float kDebugMemoryButton[2] = {100.0f, 40.0f};
constexpr float kDebugInfoButton[2] = {-100.0f, -20.0f};
constexpr float kDebugTestButton[2] = {100.0f, -20.0f};
constexpr float kDebugCollisionButton[2] = {-100.0f, -80.0f};
constexpr float kDebugFlagButton[2] = {100.0f, -80.0f};
// Writes (and checks) the file in `folder`; it needs the game's script classes, the scripting
// manager, the physics classes and the shader classes. False (logged) on failure.
bool WriteGameDebugPrefabs(const char* folder);
