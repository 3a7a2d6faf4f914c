#pragma once
// The screen controller's fifteen request popups of the game scene (GameSceneRequestPopups.cpp):
// "Request Popups" under the controller's holder, with a panel and a camera of its own on the layer
// kRequestPopupLayer, drawing over every screen and popup (depth kRequestPopupCameraDepth, the depth
// only cleared), 320 units above and below its middle as the screens' cameras. Its child "Top" lies
// at the screen's top edge; under it each inactive "RequestPopup<n>" (the game's
// Skarrow.RequestPopupTrace, set as the controller's requestPopup<n>) waits at the slide panel's
// hidden place, above the edge, and slides down to its shown place. Each popup hangs below its
// origin: a dark backdrop 56 units high centred 30 below, a picture at its left (a disc, or a box,
// tinted) and its labels; the popups whose show step sets no text carry a caption of the game's
// texts (the ids below, a Skarrow.LocalizedLabel each). The level popup (1) has the parts its
// variants move: the container with the backdrop (pivot left), the title and its star, the level
// label in its frame and the coin and key reward icons. The variant popup (11) holds its main label
// in part A (the green disc) and its second label in part B (the red disc). The coded (9) and badge
// (10) popups carry an icon sprite whose disc is its child, so that the badge popup's placing moves
// the disc.
#include <cstdint>

constexpr int32_t kRequestPopupLayer = 30;
constexpr float kRequestPopupCameraDepth = 30.0f;
// The captions: mission completed (popup 0), mission set completed (2), unlocked (3), free coins
// (5), video reward (8) and daily word (13).
constexpr int32_t kRequestMissionCaption = 2410;
constexpr int32_t kRequestMissionSetCaption = 2411;
constexpr int32_t kRequestUnlockedCaption = 2412;
constexpr int32_t kRequestFreeCoinsCaption = 2413;
constexpr int32_t kRequestVideoCaption = 2414;
constexpr int32_t kRequestWordCaption = 2415;
