#pragma once
// What the data builder's files are made of, shared by its writers (internal to the library): the
// objects of one file by path id, made, written, read back and checked, then destroyed; game
// objects and script components recorded in a file's objects; the game's script fields set by name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/Object.h"

class AudioClip;
class BoxCollider;
class ParticleSystem;
class CilScript;
class RenderSettings;
class GameObject;
class Material;
class Mesh;
struct ColorRGBAf;

namespace DataBuilderObjects
{
// The objects of one file by path id.
using FileObjects = std::map<int64_t, Object*>;

// Logs "Player data: <text>" as an error.
void Fail(const std::string& text);

// A new object of the class, reset; null when the build does not register the class.
template <class T> T* Make()
{
    Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    return static_cast<T*>(object);
}

// The whole file's bytes; false when it cannot be read or is empty.
bool ReadBytes(const std::string& path, dynamic_array<uint8_t>& bytes);

// Deletes what the file's objects are: game objects with their components, then components without
// a game object (script assets), then the rest.
void DestroyObjects(const FileObjects& objects);

// Writes the objects as the file `name` of `folder`, reads every object back and writes them again;
// the bytes must match the file's. False (logged) otherwise.
bool WriteAndVerify(const std::string& folder, const char* name, const FileObjects& objects);

// Makes the file's objects with `make` (bool(FileObjects&)), writes and checks them, and destroys
// them again. False (logged) when they cannot be made or written.
template <class MakeObjects> bool WriteObjects(const std::string& folder, const char* name, MakeObjects&& make)
{
    FileObjects objects;
    const bool made = make(objects);
    const bool ok = made && WriteAndVerify(folder, name, objects);
    if (!made)
        Fail(std::string(name) + ": its objects cannot be made");
    DestroyObjects(objects);
    return ok;
}

// A game object with a Transform under `parent` (null: a root) at the local position, recorded
// (the game object, then its transform) from `nextPathID` on.
GameObject* AddGameObject(const char* name, GameObject* parent, const Vector3f& position, FileObjects& objects,
                          int64_t& nextPathID);

// A particle system on the object with its renderer (the system's reset adds one), recorded from
// `pathID` on: the system, then the renderer. Null when either cannot be made.
ParticleSystem* AddParticleSystem(GameObject& gameObject, FileObjects& objects, int64_t& pathID);

// A script asset of the game's assembly naming the class, stored in the file unresolved (the loading
// game finds the class and makes the component's fields), and a component of it on the object;
// both recorded from `pathID` on.
bool AddGameScript(GameObject& gameObject, const char* className, FileObjects& objects, int64_t& pathID);

// A script of the game's class on a scene's object: with the game's classes at hand stored bound,
// with its fields, and not woken in the builder; else by class name (AddGameScript). The script
// asset and the component take the next path ids.
bool AddSceneScript(GameObject& gameObject, const char* className, FileObjects& objects, int64_t& pathID);

// A script asset of the game's class, resolved, at its path id.
CilScript* AddResolvedGameScript(QorvClass* klass, FileObjects& objects, int64_t pathID);

// A component of the script on the object, recorded at its path id; its managed instance.
QorvObject* AddScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects, int64_t pathID);

// AddScriptComponent for a scene's objects: the component is attached without waking, so its
// script's constructor runs but no Awake or OnEnable does in the builder (a scene's scripts find
// the running game they expect only in the player).
QorvObject* AddUnwokenScriptComponent(GameObject& gameObject, CilScript& script, FileObjects& objects,
                                      int64_t pathID);

// Where the running engine has the player's forward-lit shader (kLitCubeShaderName), a material of it
// named `name` tinted `colour` over a white 2 x 2 texture (the shader tints its main texture; without
// one it draws black), recorded at `materialPathID` and the texture at `texturePathID`; null when the
// engine has no such shader (or the objects cannot be made).
Material* MakeLitColourMaterial(const char* name, const ColorRGBAf& colour, FileObjects& objects,
                                int64_t materialPathID, int64_t texturePathID);

// The game's lighting environment (a dim flat ambient), made reset; null when the build has no
// RenderSettings class. The game scene holds it, and so does the loading scene that stays the
// active scene when the game scene is loaded beside it.
::RenderSettings* MakeGameRenderSettings();

// Writes (and checks) "sharedassets0.assets" of the folder again, the first level's shared assets
// (the placeholder sounds), with its PreloadData also listing the assets given (objects of other
// files open under their names): the level's references to them are loaded with it. False
// (logged) on failure.
bool WriteFirstSharedAssets(const char* folder, const std::vector<Object*>& alsoPreloaded);

// Sets the named field of the managed instance: a value field from the bytes at `value` (of the
// field's type), a reference field to `reference`. False (logged) when the instance is null or its
// class has no such field.
bool SetValueField(QorvObject* instance, const char* name, const void* value);
bool SetIntField(QorvObject* instance, const char* name, int32_t value);
bool SetObjectField(QorvObject* instance, const char* name, QorvObject* reference);

// A new managed object of the class with its parameterless constructor run; null when the class is
// null or the constructor throws.
QorvObject* Construct(QorvClass* klass);

// The value of the named reference field of the instance; null when it has none or it is unset.
QorvObject* ObjectField(QorvObject* instance, const char* name);

// Appends the reference to the managed list (a List<T> of a reference type): its item array grows
// by one. False (logged) when the list is null or not a list.
bool ListAdd(QorvObject* list, QorvObject* element);

// The track file's main route (PlayerDataBuilder.h, kTrackRoutePieces) over its chunks' managed
// instances, one per entry of kTrackChunkPrefabs, recorded at their path ids. False (logged) when
// the game's classes are missing or a field cannot be set.
bool AddTrackRoutePrefabs(const std::vector<QorvObject*>& chunks, FileObjects& objects);
// The game scene's power-ups under and beside the player (GameScenePowerups.cpp; the objects are
// described with kGameScenePowerups in PlayerDataBuilder.h). False (logged) on failure.
bool AddGameScenePowerups(GameObject& player, FileObjects& objects, int64_t& pathID);
// The coin magnet under the player (kGameSceneMagnet, PlayerDataBuilder.h): a disabled kinematic
// trigger box with the game's CollisionSensor and MagnetCollector, centred on the player. False
// (logged) on failure.
bool AddGameSceneMagnet(GameObject& player, FileObjects& objects, int64_t& pathID);
// The game scene's in-run HUD (GameSceneHud.cpp): the game's RunHudScreen on a UI root of the UI
// layer with its score, coin, multiplier and countdown labels and boxes, drawn by a camera of its
// own after `mainCamera`, which stops drawing that layer; and the frame-rate sampler. Nothing
// without the game's classes. False (logged) on failure.
bool AddGameSceneHud(GameObject& mainCamera, FileObjects& objects, int64_t& pathID);
// The HUD's pause button (GameScenePauseButton.cpp; placed by kHudPauseButtonX, kHudPauseButtonY
// and kHudPauseButtonSize of PlayerDataBuilder.h): "Pause Button" under the HUD's root, a box with
// the two bars of a pause sign and a collider, with the game's ChangeScreenButton (kind 0) to the
// pause screen, set as the HUD's extraButton; and the game's UICamera on the HUD's camera, whose
// taps reach it. Made after AddGameSceneHud from the objects it named. Nothing without the game's
// classes. False (logged) on failure.
bool AddGameSceneHudPauseButton(FileObjects& objects, int64_t& pathID);
// The game scene's screen controller (ScreensScene.cpp): the root kGameSceneScreenController at
// kGameSceneScreensPosition with the game's ScreenController (its world camera `mainCamera`,
// starting with its first screen's routine), MessageCenter and the game's Skarrow.PauseTrace (which
// logs the profile's saves and the returns from the background), and its children "Screens", "Popups"
// and "Top", the controller's screen, popup and top bar parents, the controller's request popups
// (AddGameSceneRequestPopups), and its child kGameSceneCharacterPresenter with
// the game's Skarrow.UIManager and Skarrow.CharacterModelLoader, the manager's anchors its children
// (kGameSceneCharacterAnchors) and, where the scene holds the player's body template, its model
// prefab kGameSceneMenuModelPrefab, and the menus' 3D previews: the manager's model and badge
// containers and the controller's camera list with its model, UI and badge cameras
// (kGameScenePreviewModelLayer and the places after it). Nothing without the game's classes.
// False (logged) on failure.
bool AddGameSceneScreens(GameObject& mainCamera, FileObjects& objects, int64_t& pathID);
// The controller's request popups under its holder (GameSceneRequestPopups.h): kRequestPopupCount
// inactive "RequestPopup<n>" with the game's Skarrow.RequestPopupTrace, set as the controller's
// requestPopup<n>, their labels and pictures, with a panel and camera of their own. False (logged)
// on failure.
bool AddGameSceneRequestPopups(QorvObject* controller, GameObject& holder, FileObjects& objects, int64_t& pathID);
// The screen prefabs' reward popup (RewardRevealPrefab.cpp): the root `name` at `rootPathID` (its
// game object, transform and the game's Skarrow.RewardRevealScreen) with its panel, the holders'
// root "Models", the title, the top bar with its coin label, the status panel and label, the flash
// widget, the hint, the extra object, the sparkles' parent, the tap areas "Open Tap" and "Continue
// Tap" (Skarrow.UIButtonMessage sending OnOpenTapped and OnContinueTapped to the root), "Double
// Tap", the store buttons "Button A" to "Button C" (OnButtonA to OnButtonC) and the double-reward
// offer (its offer's tap sends OnAccept); and the prefabs it instantiates, roots of their own: the
// small and the large box (the large one also the three variant boxes), the goal and the special
// model, the icons, the reward card (Skarrow.RewardCard on a panel, its six sections and their
// labels) and the box's and the goal's particle effects (Skarrow.FadingParticleEffect over one
// particle system each). False (logged) on failure.
bool AddRewardRevealPopup(FileObjects& objects, const char* name, int64_t rootPathID);
// The game scene's audio manager (GameSceneAudio.cpp; kGameSceneAudio in PlayerDataBuilder.h) over
// the placeholder sounds given (objects of the open "sharedassets0.assets"). Nothing without
// sounds or without the game's classes. False (logged) on failure.
bool AddGameSceneAudio(const std::vector<AudioClip*>& clips, FileObjects& objects, int64_t& pathID);
// The character's sounds (GameSceneAudio.cpp): the root kGameSceneSounds with the game's SoundPlayer,
// and on the player the game's CharacterSounds over the placeholder sounds given (the coin tone for
// lane changes, jetpack stacks, boosters and rides, the crash burst for stumbles). Nothing without
// sounds or without the game's classes. False (logged) on failure.
bool AddGameSceneCharacterSounds(GameObject& player, const std::vector<AudioClip*>& clips, FileObjects& objects,
                                 int64_t& pathID);


// The generated theme (ThemePrefabs.cpp) in a scene: its scripts from `firstScriptPathID`, its
// objects from `firstPathID`, every prefab of it under the inactive root "Theme Prefabs" (at
// firstPathID + kSceneThemeHolderOffset), the theme asset after them (+ kSceneThemeAssetOffset)
// and the root "ThemeManager" with the theme current last (+ kSceneThemeManagerOffset). It needs
// the loaded "Unlit/Texture" shader. False (logged) on failure.
constexpr int64_t kSceneThemeHolderOffset = 7900;
constexpr int64_t kSceneThemeAssetOffset = 8000;
constexpr int64_t kSceneThemeManagerOffset = 8100;
bool AddSceneTheme(FileObjects& objects, int64_t firstScriptPathID, int64_t firstPathID);

// What the track file's chunks carry besides their floors (TrackChunkContent.cpp): Begin stores
// the content's scripts (from kTrackContentScriptPathID) and lit materials (from
// kTrackContentMaterialPathID, none without the lit shader); MakeSharedPrefabs the side road's
// vehicle, the placeholders' prop and the three coin rows (from kTrackContentPrefabPathID);
// AddChunkContent a chunk's coin-row placeholders, obstacle variants and middle-lane block (from two blocks on), prop placeholder, vehicle spawner and, on a chunk of six blocks, its
// moving obstacle, on a chunk of two blocks a track hint trigger and on one of four a camera bump trigger, from `firstPathID` on, listing the chunk's selectors in its ownSelectors. Every
// script a chunk names lies at a lower path id than the chunk's own component. False (logged) on
// failure.
struct TrackContentMaker
{
    static constexpr int64_t kTrackContentScriptPathID = 100;
    static constexpr int64_t kTrackContentMaterialPathID = 950;
    static constexpr int64_t kTrackContentPrefabPathID = 2000;
    static constexpr const char* kScriptClasses[] = {
        "TrackObject",      "RandomListSelector", "SinglePrefabSource",  "PlaceholderContainer",
        "SelectablePlaceholder", "CoinCurve",     "CurvePath",           "CurveControlPoint",
        "SimpleVehicleSpawner",  "SimpleRouteVehicle", "MovingObstacle",    "WeightedPrefabSource",
        "CameraBumpTrigger",     "TrackHintTrigger",   "ObstacleLayout"};
    enum Script : size_t
    {
        kTrackObjectScript,
        kRandomListScript,
        kSingleSourceScript,
        kContainerScript,
        kSelectablePlaceholderScript,
        kCoinCurveScript,
        kCurvePathScript,
        kControlPointScript,
        kSimpleSpawnerScript,
        kSimpleVehicleScript,
        kMovingObstacleScript,
        kWeightedSourceScript,
        kCameraBumpScript,
        kTrackHintScript,
        kObstacleLayoutScript,
        kScriptCount
    };
    // The content's colours: barriers (orange), the side vehicle (blue), the prop (purple) and the
    // moving obstacle (dark grey-green).
    static constexpr float kTrackContentColours[][3] = {
        {0.95f, 0.55f, 0.1f}, {0.2f, 0.35f, 0.95f}, {0.6f, 0.25f, 0.75f}, {0.25f, 0.4f, 0.3f}};
    enum Colour : size_t
    {
        kBarrierColour,
        kVehicleColour,
        kPropColour,
        kMoverColour,
        kColourCount
    };
    static constexpr float kSideVehicleSize[3] = {8.0f, 8.0f, 36.0f};
    static constexpr float kSideVehicleSpeed = 60.0f;
    // The height of the coin rows above the floor: the character's body sensor meets them.
    static constexpr float kCoinRowHeight = 4.0f;
    static constexpr float kCoinRowLength = 60.0f;

    FileObjects& objects;
    int64_t pathID = 0;
    Mesh* cube = nullptr;
    CilScript* scripts[kScriptCount] = {};
    Material* materials[kColourCount] = {};
    QorvObject* sideVehicle = nullptr;
    GameObject* sideProp = nullptr;
    // The coin rows' prefabs: straight in the left lane, straight in the middle lane, an arc in the
    // middle lane.
    GameObject* coinRows[3] = {};
    QorvObject* lastSource = nullptr;

    bool Begin(Mesh* boxMesh);
    bool MakeSharedPrefabs();
    bool AddChunkContent(GameObject& root, QorvObject* chunk, int32_t blocks, int32_t id, int64_t firstPathID);

private:
    QorvObject* AddScript(GameObject& gameObject, size_t script);
    GameObject* Drawing(const char* name, GameObject& parent, const Vector3f& position, const Vector3f& scale,
                        size_t colour, Mesh* mesh = nullptr);
    BoxCollider* Box(GameObject& gameObject, const Vector3f& size, const Vector3f& centre);
    GameObject* CoinRow(const std::string& name, float x, bool arc);
    // A holder with a track object, a selector (its managed instance is returned), the source
    // script (in lastSource), a placeholder container and a selectable placeholder.
    QorvObject* Placeholder(GameObject& root, const std::string& name, const Vector3f& position, size_t source);
    bool AddWeighted(QorvObject* source, GameObject* prefab);
    QorvObject* Selector(GameObject& root, const std::string& name, const Vector3f& position, GameObject*& holder);
    bool AddToSelector(QorvObject* selector, GameObject* choice);
    GameObject* Obstacle(GameObject& parent, const char* name, const Vector3f& position, const Vector3f& size,
                         size_t colour);
};
} // namespace DataBuilderObjects
