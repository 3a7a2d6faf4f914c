#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/Hash128.h"
// The player's data folder, made from engine objects created in memory and written with the
// serialized-file writer:
//
//   "globalgamemanagers"         every global manager the build registers, the manager of slot i
//                                at path id i + 1 (the tag manager holds the game's layers,
//                                kGameLayers, and tags, kGameTags; build settings list the scenes below, the
//                                scripting manager the managed assemblies below), and the engine's
//                                shaders (ShaderBuilder.h) from path id kFirstShaderPathID, named in
//                                the ScriptMapper (when the build registers the shader classes);
//                                at kPreloadedVariantsPathID a shader variant collection of every
//                                variant of the forward-lit shader's passes, which the graphics
//                                settings list as preloaded (the player warms it up at start-up);
//                                the game's language resources from kFirstLanguageResourcePathID
//                                and the device rating table at kDeviceRatingTablePathID, listed
//                                by the resource manager
//   "globalgamemanagers.assets"  its PreloadData at path id 1, listing the text asset at path id 2
//   "level0", "level1"           a small hierarchy of game objects each; in level0 the game object
//                                "Runner" holds a script component of the game's Skarrow.FrameLogger,
//                                and the lit cube scene below follows (its mesh, texture and material
//                                stored in the level; the material names the forward-lit shader of
//                                "globalgamemanagers", the level's only external, so the collection
//                                the player warms up names the shader its cube draws with) with the
//                                level's RenderSettings (flat black ambient: the cube is lit by its
//                                light alone)
//   "sharedassets0.assets", "sharedassets1.assets"  the levels' shared assets: their PreloadData;
//                                in sharedassets0 the game's placeholder sounds from path id
//                                kFirstPlaceholderSoundPathID (PlaceholderSounds.h), listed in its
//                                PreloadData, their samples in "sharedassets0.resource" (when
//                                the program runs the audio module)
//   "vexel default resources"    the built-in font "Arial.ttf" (Liberation Sans) and its texture
//
// Every file is read back through the persistent manager after it is written; the objects read
// are written again and must give the same bytes as the file, else the build fails.
//
// Needs the engine up to its services (the persistent manager). Objects made for writing and
// read back are destroyed again. Main thread.
#include <cstdint>

// The scenes the build settings list, in build order ("level<i>" holds scene i).
constexpr const char* kPlayerDataScenes[] = {"Assets/Scenes/Main.vexel", "Assets/Scenes/Extras.vexel"};
// The scenes of the game's data folder (WriteGameScenes): the loading scene the player starts in,
// then the game scene "Main" it loads (the game's SceneNames.GameScene).
constexpr const char* kGameDataScenes[] = {"Assets/Scenes/Loading.vexel", "Assets/Scenes/Main.vexel"};
// The managed assemblies the scripting manager opens, in order: the engine's own first, then the
// game's (Managed/VexelEngine, Managed/Skarrow).
constexpr const char* kPlayerAssemblyNames[] = {"VexelEngine.dll", "Skarrow.dll"};
// The script of level0: the game object kScriptedGameObject holds a script component of this class,
// named by a script asset stored in the level itself.
constexpr const char* kLevel0ScriptAssembly = "Skarrow.dll";
constexpr const char* kLevel0ScriptNamespace = "Skarrow";
constexpr const char* kLevel0ScriptClass = "FrameLogger";
constexpr const char* kScriptedGameObject = "Runner";
// The roots of each level, in file order, and the number of game objects in it.
constexpr const char* kLevel0Roots[] = {"World", "Camera Rig", "Main Camera", "Sun", "Cube"};
// The game objects of level0's hierarchy, and all of them with the lit cube scene's.
constexpr int32_t kLevel0HierarchyCount = 6;
constexpr int32_t kLevel0GameObjectCount = 9;
constexpr const char* kLevel1Roots[] = {"Extras"};
constexpr int32_t kLevel1GameObjectCount = 2;

// The path id of the first placeholder sound in "sharedassets0.assets".
constexpr int64_t kFirstPlaceholderSoundPathID = 100;
// The game's language resources in "globalgamemanagers": text assets from path id
// kFirstLanguageResourcePathID, listed by the resource manager under their paths (lower case, as
// the resources find them), read by Skarrow.Strings as "Localization/Strings_<language>".
struct LanguageResource
{
    const char* path;
    const char* name;
    const char* text;
};
// After the game's texts come the UI toolkit's localization tables (Skarrow.Localization): the
// multi-language table "Localization" (comma-separated, a key column and one column per language)
// and the English key/value file "English" that it falls back to, both keyed "T<text id>" and by
// name.
constexpr int kLanguageResourceCount = 4;
extern const LanguageResource kLanguageResources[kLanguageResourceCount];
constexpr int64_t kFirstLanguageResourcePathID = 950;
// The graphics device rating table in "globalgamemanagers": a text asset of the same shape at
// kDeviceRatingTablePathID, listed by the resource manager as "settings/gputiers" and read by
// Skarrow.GpuTier as "Settings/GpuTiers".
extern const LanguageResource kDeviceRatingTable;
constexpr int64_t kDeviceRatingTablePathID = 960;

// The game's user layers in the tag manager of "globalgamemanagers" (Skarrow.Layers reads them by
// name): the character on 8 and the two obstacle layers its collisions are switched with on 9 and
// 10, as the automated run pairs them.
struct GameLayer
{
    int32_t number;
    const char* name;
};
constexpr GameLayer kGameLayers[] = {
    {8, "Character"}, {9, "Obstacle"},     {10, "Train"},      {11, "Ground"},      {12, "Platform"},
    {13, "Pickup"},   {14, "Coin"},        {15, "Trigger"},    {16, "Environment"}, {17, "Background"},
    {18, "Scenery"},  {19, "Vehicle"},     {20, "Ramp"},       {21, "Effects"},     {22, "UIModel"},
    {23, "Shadow"},   {24, "Placeholder"}, {25, "TrackCamera"}};
// The game's own tags in the tag manager of "globalgamemanagers", in list order (ids from 20000):
// the tag of a track chunk's volume (Skarrow.Chunk.VolumeTag) and of the route's turn triggers.
constexpr const char* kGameTags[] = {"ChunkVolume", "TurnTrigger"};

// The game's data files: files of objects whose script fields are the game's, so they are made
// with the script runtime running the game's assembly ("Skarrow.dll") and a scripting manager that
// knows it. Each file lists its objects that a game loads as resources: the object at `pathID` of
// the file under `resourcePath` (lower case, as the resource manager keeps its paths). Where two
// files have an object for one path, each is listed only in the folders it belongs to: the game's
// own menus in folders of the game's scenes (kGameDataScenes), the test scenes' stand-ins for them
// in every other folder.
enum class GameDataListing : uint8_t
{
    kEveryFolder,
    kGameScenesOnly,
    kOtherScenesOnly
};
struct GameDataResource
{
    int64_t pathID;
    const char* resourcePath;
    GameDataListing listing = GameDataListing::kEveryFolder;
};
struct GameDataFile
{
    const char* name;
    // Writes (and checks) the file `name` in the folder; false (logged) on failure.
    bool (*write)(const char* folder);
    const GameDataResource* resources;
    size_t resourceCount;
};
// Every game data file, in the order they are written (GameDataFiles.cpp holds the table).
const GameDataFile* GetGameDataFiles(size_t& count);
// The game data file of that name; null when the table has none.
const GameDataFile* FindGameDataFile(const char* name);
// Writes every game data file into `folder`. Needs the script runtime with the game's assembly and
// a scripting manager that opens it (GameScriptsScope). False (logged) when the game's classes are
// missing or a file fails.
bool WriteGameDataFiles(const char* folder);
// While it lives, a scripting manager that opens kPlayerAssemblyNames runs when none ran before,
// so that script components made for writing find their game classes, and a tag manager with the
// game's layers and tags when none runs (the data builder's own program has no
// "globalgamemanagers" loaded). Main thread.
class CilManager;
class TagManager;
class GameScriptsScope
{
public:
    GameScriptsScope();
    ~GameScriptsScope();
    GameScriptsScope(const GameScriptsScope&) = delete;
    GameScriptsScope& operator=(const GameScriptsScope&) = delete;

private:
    CilManager* m_Made = nullptr;
    TagManager* m_MadeTags = nullptr;
};
// Loads the file from `folder` (its objects in one batch, so that each prefab's transforms wake as
// one hierarchy) and lists its resources with the running resource manager. False (logged) without
// a resource manager or when the file cannot be loaded.
bool ListGameDataFile(const char* folder, const GameDataFile& file);

// The track's chunk prefabs: written by WriteTrackPrefabs into kTrackPrefabsFile, one per entry,
// each the root game object "Chunk<blocks>" at `pathID` carrying the game's Skarrow.Chunk with the
// entry's `id` and `blocks` (90 units each). Under the root lie "Ground", a box collider on the
// layer "Ground" 60 wide and 1 high whose top is the chunk's height, as long as the chunk, and on
// chunks of more than one block "Obstacle", a box collider 10 x 10 x 10 on the layer "Obstacle"
// in the lane x = +20 halfway along. Each block carries a pickup spawn point "PickupPoint<b>" (a
// track object, a trigger box and the game's Skarrow.PickupSpawnPoint, kind 0) 2 above the ground
// halfway along block b, in lane (b + id) % 3 (x = -20, 0, +20), recorded from pathID + 5000 on.
// The chunk's content (DataBuilderObjects.h, TrackContentMaker: coin rows, obstacle variants, a prop
// placeholder, a vehicle spawner, a moving obstacle) is recorded from pathID + 1000 on and its Chunk
// component at pathID + 9000, after every selector it lists. A game loads them as resources under
// `resourcePath` (ListTrackPrefabs).
struct TrackChunkPrefab
{
    int64_t pathID;
    const char* resourcePath;
    int32_t blocks;
    int32_t id;
};
constexpr const char* kTrackPrefabsFile = "trackprefabs.assets";
constexpr TrackChunkPrefab kTrackChunkPrefabs[] = {{10000, "prefabs/track/chunk1", 1, 101},
                                                   {20000, "prefabs/track/chunk2", 2, 102},
                                                   {30000, "prefabs/track/chunk4", 4, 104},
                                                   {40000, "prefabs/track/chunk6", 6, 106}};
// Where the running engine has the forward-lit shader, a chunk's ground is drawn by a child
// "Ground Surface" (a lit box of the chunk's colour in kTrackChunkColours, by entry) and its
// obstacle by "Obstacle Surface" (red); the drawings have no colliders. The ground's drawing
// stands kTrackSurfaceLift above its box, so it never fights the side ground (whose top is the
// chunk box's top) for the same depth.
constexpr float kTrackChunkColours[][3] = {
    {0.55f, 0.57f, 0.62f}, {0.42f, 0.6f, 0.45f}, {0.62f, 0.55f, 0.4f}, {0.45f, 0.5f, 0.68f}};
constexpr float kTrackSurfaceLift = 0.05f;
// The ground beside the track goes with every chunk: the ground box's child "Side Ground" draws the
// checker of MakeCheckerTexture lit, kTrackSideGroundWidth wide and as long as the chunk, its top the
// chunk box's top, in squares of kTrackSideGroundSquare units (32 across, wide enough that a camera
// over a flight at the jetpack's height sees no edge); a block holds a whole and even number
// of squares, so the checker runs on from chunk to chunk wherever the route lays them.
constexpr float kTrackSideGroundWidth = 720.0f;
constexpr float kTrackSideGroundSquare = 22.5f;
// The game scene's ground behind the route's start (z -450 to 0): 20 squares of the side ground's.
constexpr float kSceneStartGroundLength = 450.0f;

// The main route of the track file (WriteTrackPrefabs, after the chunks): the section pieces
// (the game's Skarrow.SectionChunkSet) "StartPiece" (Chunk1) and the middle pieces
// "MiddlePiece<n>" of kTrackRoutePieces (each its first chunk as the start stage, its last as the
// end stage, those between the middle), the route section prefab "MainSection" (a
// Skarrow.BuilderRouteSection whose builder on the main layer starts with StartPiece, key 0, and
// goes on with the middle pieces, weight 1 each), and the route manager prefab "RouteManager"
// (Skarrow.RouteManager) at kRouteManagerPathID with MainSection as its default section, listed
// under kRouteManagerResource: the game's session makes its route manager from it.
constexpr int32_t kTrackRoutePieces[][2] = {{2, 4}, {6, 0}, {1, 2}};
constexpr int64_t kRouteManagerPathID = 50090;
constexpr const char* kRouteManagerResource = "prefabs/managers/routemanager";

// The path id of the first shader in "globalgamemanagers".
constexpr int64_t kFirstShaderPathID = 1000;
// The path id and name of the forward-lit shader's variant collection in "globalgamemanagers".
constexpr int64_t kPreloadedVariantsPathID = 900;
constexpr const char* kPreloadedVariantsName = "Preloaded Variants";
// The engine shader the graphics settings draw light halos with.
constexpr const char* kHaloShaderName = "Hidden/Internal-Halo";
// The graphics settings' screen-space shadow shader (cascaded directional shadows on screen).
constexpr const char* kScreenSpaceShadowsShaderName = "Hidden/Internal-ScreenSpaceShadows";
// The graphics settings' depth-normals shader (its sub-shaders by the "RenderType" tag).
constexpr const char* kDepthNormalsShaderName = "Hidden/Internal-DepthNormalsTexture";
// The deferred shading loop's built-ins (the graphics settings' "m_Deferred" and
// "m_DeferredReflections"; the depth-normals combine is found by name).
constexpr const char* kDeferredShadingShaderName = "Hidden/Internal-DeferredShading";
constexpr const char* kDeferredReflectionsShaderName = "Hidden/Internal-DeferredReflections";
constexpr const char* kMotionVectorsShaderName = "Hidden/Internal-MotionVectors";
constexpr const char* kLegacyDeferredShaderName = "Hidden/Internal-PrePassLighting";

// The files BuildPlayerDataFolder writes, in that order.
constexpr const char* kPlayerDataFiles[] = {
    "globalgamemanagers",  "globalgamemanagers.assets", "level0", "sharedassets0.assets", "level1",
    "sharedassets1.assets"};

// The lit scene: a cube (mesh, mesh filter, mesh renderer) with a material of the forward-lit
// shader "Legacy Shaders/Diffuse" textured with an 8 x 8 checker, a directional light and a camera
// that looks at the cube from above and in front, clearing to a solid colour. Made in memory
// (active, woken); the caller destroys it with DestroyLitCubeScene.
class GameObject;
class Material;
class Mesh;
class Shader;
class Texture2D;
struct LitCubeScene
{
    GameObject* cube = nullptr;
    GameObject* light = nullptr;
    GameObject* camera = nullptr;
    Mesh* mesh = nullptr;
    Texture2D* checker = nullptr;
    Material* material = nullptr;
};
constexpr const char* kLitCubeShaderName = "Legacy Shaders/Diffuse";
// The ambient mode of level0's RenderSettings (flat).
constexpr int32_t kLitCubeAmbientMode = 3;
// Its description in the engine's shader folder.
constexpr const char* kLitCubeShaderFile = "Legacy-Diffuse.json";
// Null parts when a class is missing; false (logged) then.
bool MakeLitCubeScene(Shader* forwardLitShader, LitCubeScene& out);
void DestroyLitCubeScene(LitCubeScene& scene);

// The skinned scene: the lit scene's light, camera and material on a cylinder (radius 0.3, 2 high,
// standing on the origin along +y) of a skinned mesh renderer in place of the cube (the scene's
// `cube`). Its mesh has two bones by the name hashes of kSkinnedCylinderBoneNames (the first at the
// base, the second at height 1, bind poses their inverses), two influences per vertex blending from
// the first bone at height 0.75 to the second at 1.25, and one blend-shape channel
// kSkinnedCylinderShapeName (one frame of full weight 100) that widens the top half by 0.2. The
// renderer's bones come from the animator above it (the caller supplies it); the camera looks at
// the cylinder from in front. Destroyed with DestroyLitCubeScene.
constexpr const char* kSkinnedCylinderBoneNames[2] = {"Bone0", "Bone1"};
constexpr const char* kSkinnedCylinderShapeName = "Widen";
bool MakeSkinnedCylinderScene(Shader* forwardLitShader, LitCubeScene& out);

// The game character's placeholder rig: a root "Character" with the bones "Hips" -> "Spine" ->
// "Head", and a legacy Animation component (not playing automatically) on the root holding three
// legacy clips at 30 frames per second, each with one event:
//   "run"  loops over 1 s: the hips bob (y 1 -> 1.1 -> 1 at 0, 0.5, 1 s) and move forward (z 0 ->
//          2), the spine turns about y and back; event kCharacterFootstepEvent at 0.5 s.
//   "jump" plays once over 0.6 s: the hips rise from 1 to 1.6 at 0.3 s and land at 1.2; event
//          kCharacterApexEvent at 0.3 s.
//   "roll" plays once over 0.8 s: the hips drop to 0.5 and the spine turns about x (Euler degrees
//          0 -> 180 -> 360); event kCharacterRollEvent at 0.4 s with float parameter 0.4.
// Keys are linear. Destroyed with DestroyCharacterRig.
constexpr const char* kCharacterFootstepEvent = "OnFootstep";
constexpr const char* kCharacterApexEvent = "OnJumpApex";
constexpr const char* kCharacterRollEvent = "OnRollEvent";
class Animation;
class AnimationClip;
class Transform;
struct CharacterRig
{
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* head = nullptr;
    Animation* animation = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* jump = nullptr;
    AnimationClip* roll = nullptr;
};
// False (logged) when a class is missing.
bool MakeCharacterRig(CharacterRig& out);
void DestroyCharacterRig(CharacterRig& rig);

// The clips of the game scene's character model (WriteGameSceneLevel with the model), named as
// the model's clip lists name them by default: "stand", "run", "jump", "jumpShort", "jumpFollow",
// "fallBegin", "fallFollow", "roll", "landing", "landingSoft", "landingHard", "laneLower",
// "laneHigher" and "stop". Legacy clips at 30 frames per second (run, stand and the two follow
// clips loop, the others play once), each with three linear keys of the hips' local position
// ("Hips", resting at kGameSceneModelHipsHeight) and of the spine's Euler angles ("Hips/Spine").
// Empty (logged) when the class is missing; the caller owns the clips.
constexpr float kGameSceneModelHipsHeight = 3.0f;
std::vector<AnimationClip*> MakeGameSceneModelClips();

// The clips of the game scene's pursuer (AddGameScenePursuer), legacy clips at 30 frames per second
// with three linear keys each of the hips' local position ("Hips") and the spine's Euler angles
// ("Hips/Spine"): the pursuer's figure's "chaseStart", "chaseRun" (looping), "chaseJump",
// "chaseLook", "chaseRoll", "chaseLeanLeft", "chaseLeanRight", "chaseStagger", "chaseAppear",
// "chaseGrab", "chaseCatchSlow" and "chaseCatchFast" (hips resting at kPursuerHipsHeight); the
// companion's "dog..." clips of the same pairs without an appear clip (at
// kPursuerCompanionHipsHeight); the character model's two catch clips "caughtSlow" and
// "caughtFast" (at kGameSceneModelHipsHeight). Empty (logged) when the class is missing; the
// caller owns the clips.
enum class PursuerFigure
{
    Pursuer,
    Companion,
    CaughtCharacter
};
constexpr float kPursuerHipsHeight = 2.8f;
constexpr float kPursuerCompanionHipsHeight = 1.6f;
std::vector<AnimationClip*> MakePursuerClips(PursuerFigure figure);

// The clips of the character model's prop holder (AddGameScenePropHolder), legacy clips at 30
// frames per second that play once, with three linear keys each of the holder's own local position
// and Euler angles: "propModeA", "propModeB" and "propModeC", its modes 1 to 3. Empty (logged) when
// the class is missing; the caller owns the clips.
std::vector<AnimationClip*> MakePropHolderClips();

// The reflection room: six walls (boxes of the cube mesh, 0.2 thick) around the origin at
// +-kReflectionRoomHalfSize, each of one colour of the solid colour shader (+X red, -X green, +Y blue,
// -Y yellow, +Z magenta, -Z cyan), and a white marker box in the +X wall's upper +Z corner. The
// cube mesh stays the caller's. AddMirrorSphere adds a sphere (MakeSphereMesh) of a reflective
// material, lit by the reflection probes. Destroyed with DestroyReflectionRoom.
constexpr float kReflectionRoomHalfSize = 3.0f;
struct ReflectionRoomScene
{
    Mesh* cube = nullptr;
    Mesh* sphere = nullptr;
    std::vector<GameObject*> objects;
    std::vector<Material*> materials;
};
bool MakeReflectionRoom(Shader* solidColorShader, Mesh* cube, ReflectionRoomScene& out);
struct Vector3f;
GameObject* AddMirrorSphere(Shader* reflectiveShader, ReflectionRoomScene& scene, const Vector3f& centre,
                            float diameter);
void DestroyReflectionRoom(ReflectionRoomScene& scene);
// A unit cube around the origin: 24 vertices (each face its own normal and texture square) and 12
// triangles, named "Cube". Null when the build has no mesh class; the caller owns it.
Mesh* MakeCubeMesh();
// An 8 x 8 checker of light and dark squares (one texel each), point-sampled: the ground beside the
// track and the lit cube scene's texture.
Texture2D* MakeCheckerTexture();
// A sphere of diameter 1 around the origin: rings x segments quads (triangles at the poles), with
// normals.
Mesh* MakeSphereMesh(int32_t rings, int32_t segments);

// The GI test scene: a white floor (2 x 2 at y = 0 around the origin) and a white back wall (2 wide,
// 1 high, at z = -1) in one system atlas with an emissive cube (0.5 on a side, standing on the
// floor's centre, real-time emissive kGITestCubeEmission), lit by a directional light straight down
// and a flat sky (kGITestSkyColour); a light-probe group of kGITestProbeCount probes at the corners
// of a box over the floor (kGITestProbeBoxCentre, kGITestProbeBoxHalfSize; the corner order and
// cells of MakeBoxLightProbes); a camera (kGITestCameraName) in front of the wall looking down at
// the cube over a dark clear; and the scene mapping in the given lightmap settings (which also get
// the probes). The surfaces' materials are of `shader` over a white texture, and every renderer
// samples the atlas's real-time lightmap (index 0). The GI data (one system of the seven quads, one
// probe set) is written to giFolder. Destroyed with DestroyGITestScene.
class LightmapSettings;
class Light;
class LightProbes;
struct ColorRGBAf;
extern const ColorRGBAf kGITestCubeEmission; // (1, 0.6, 0.2, 1)
extern const ColorRGBAf kGITestSkyColour;    // (0.35, 0.4, 0.5, 1), for the flat ambient mode
constexpr int32_t kGITestProbeCount = 8;
constexpr int32_t kGITestTexelsPerQuad = 4;
constexpr const char* kGITestCameraName = "GI Camera";
extern const Vector3f kGITestProbeBoxCentre;   // (0, 0.5, 0.25)
extern const Vector3f kGITestProbeBoxHalfSize; // (0.75, 0.35, 0.5)
struct GITestScene
{
    std::vector<GameObject*> objects;
    std::vector<Mesh*> meshes;
    std::vector<Material*> materials;
    Texture2D* white = nullptr;
    GameObject* camera = nullptr;
    GameObject* floor = nullptr;
    GameObject* wall = nullptr;
    GameObject* cube = nullptr;
    Light* sun = nullptr;
    LightProbes* probes = nullptr;
    Hash128 system;
    Hash128 atlas;
    Hash128 probeSet;
};
bool MakeGITestScene(Shader* shader, const EngineString& giFolder, LightmapSettings& settings, GITestScene& out);
void DestroyGITestScene(GITestScene& scene);
// The GI test scene's lighting environment: a flat sky of kGITestSkyColour.
constexpr int32_t kGITestAmbientMode = 3;
// The GI folder of the level at the build index in a folder built with kPlayerDataScenes: the folder
// joined with the GI folder of the scene's path ("Assets/Scenes/GI/Main" for level0).
std::string GIFolderOfLevel(const char* folder, int32_t buildIndex);
// Writes (and checks) the level `name` in `folder` (built with kPlayerDataScenes, so that level0's
// GI folder is GIFolderOfLevel(folder, 0)) as the GI test scene, in place of what the folder held
// under that name: its lightmap settings (with the scene mapping and the probes), its lighting
// environment (kGITestAmbientMode), its objects drawn with the folder's forward-lit shader
// (kLitCubeShaderName), and the scene's GI data written into the level's GI folder. False
// (logged) on failure.
bool WriteGISceneLevel(const char* folder, const char* name);

// Baked light probes around a box (class LightProbes, named "Box Light Probes"): a probe at each
// corner i (bit 0 +x, bit 1 +y, bit 2 +z of the half size from the centre) with baked coefficients
// corners[i] (eight records), six tetrahedra around the diagonal from corner 0 to corner 7, and
// twelve outer cells, one per hull triangle, whose hull rays leave the corners away from the
// centre. Woken (its tetrahedralization checked); the caller destroys it.
class LightProbes;
class SphericalHarmonicsL2;
LightProbes* MakeBoxLightProbes(const Vector3f& centre, const Vector3f& halfSize,
                                const SphericalHarmonicsL2* corners);

// A particle effect as the data builder writes it: a system emitting `rate` particles a second of
// `lifetime` seconds at `speed` along its z axis, over a cycle of `duration` seconds.
struct ParticleEffectLook
{
    float duration = 2.0f;
    float rate = 20.0f;
    float lifetime = 1.0f;
    float speed = 2.0f;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // When above 0: the effect's own legacy clip kParticleStartSizeClipName animates the start size
    // ("InitialModule.startSize.scalar" of the root's particle system) linearly from startSizeFrom
    // at 0 to startSizeTo at startSizeSeconds, clamped after its end, and plays automatically.
    float startSizeSeconds = 0.0f;
    float startSizeFrom = 1.0f;
    float startSizeTo = 1.0f;
};
constexpr const char* kParticleStartSizeClipName = "StartSize";

// Writes the file `name` of `folder` with one root game object named `name` carrying a particle
// system of that look and its renderer (path ids 1 game object, 2 transform, 3 particle system,
// 4 renderer; with a start-size clip 5 the Animation component and 6 the clip), read back and
// checked; false (logged) otherwise.
bool WriteParticleEffectFile(const char* folder, const char* name, const ParticleEffectLook& look);

// The particle shader of the engine's shader folder: position, colour and first texture
// coordinate of the particle vertex layout, the texture times the vertex colour, alpha-blended.
constexpr const char* kParticleShaderName = "Skarrow/Particles/Alpha Blended";
constexpr const char* kParticleShaderFile = "Particles-AlphaBlended.json";
// A texture sheet of tilesX x tilesY tiles of `tileSize` pixels (row 0 at the top): each tile a soft
// round spot of its own colour (red, green, blue, yellow, then again), fading to transparent at its
// edge; bilinear, clamped. Null (logged) when it cannot be made.
Texture2D* MakeParticleSheetTexture(int tilesX, int tilesY, int tileSize);

// A particle fountain in front of the lit cube: the game object "Fountain" at (0.35, 0, -0.8)
// turned so that its z axis points up, a narrow cone (angle 12, radius 0.05) emitting 60 particles
// a second of 1.2 s at speed 2.2 and size 0.12 in world space under half gravity, fixed random
// seed 4242, looping, playing on awake; its renderer draws billboards (maximum size 1) with a
// material of the particle shader and a sheet of tilesX x tilesY (MakeParticleSheetTexture, 16-pixel
// tiles). Active and woken; the caller destroys it with DestroyParticleFountain.
struct ParticleFountain
{
    GameObject* fountain = nullptr;
    Material* material = nullptr;
    Texture2D* sheet = nullptr;
};
bool MakeParticleFountain(Shader* particleShader, int tilesX, int tilesY, ParticleFountain& out);
void DestroyParticleFountain(ParticleFountain& fountain);
// Writes (and checks) the level `name` in `folder` as the particle scene, in place of what the
// folder held under that name: the lit cube scene (its camera, light and cube, their mesh,
// texture and material, and its lighting environment) with the particle fountain in front of the
// cube, both drawn with the folder's shaders (kLitCubeShaderName, kParticleShaderName). False
// (logged) on failure.
bool WriteParticleSceneLevel(const char* folder, const char* name);

// The start-up test scene's root object, which carries the game's Skarrow.AnalyticsTrace and
// Skarrow.GameBootstrap.
constexpr const char* kBootstrapSceneRoot = "Game Bootstrap";
// Writes (and checks) the level `name` in `folder` as the start-up test scene: kBootstrapSceneRoot
// alone, whose Skarrow.GameBootstrap starts the game's services when the scene starts and whose
// Skarrow.AnalyticsTrace logs what reached analytics. False (logged) on failure.
bool WriteBootstrapSceneLevel(const char* folder, const char* name);
// Adds kBootstrapSceneRoot, a root object carrying Skarrow.GameBootstrap, to the objects of a scene
// being written (DataBuilderObjects::FileObjects) at `pathID` on: the game scene's start-up of the
// game's services. False (logged) on failure.
class Object;
bool AddGameBootstrapObject(std::map<int64_t, Object*>& objects, int64_t& pathID);

// Adds to the collection, naming `shader`, every variant of the parsed form's normal passes: per
// pass its light mode with each keyword set its vertex program has a variant for, each pair once.
class ShaderVariantCollection;
struct SerializedShader;
void AddShaderVariants(ShaderVariantCollection& collection, Shader& shader, const SerializedShader& parsed);

// The graphics APIs the build settings list by default, in the order the player tries them:
// Metal (16), OpenGL ES 3 (11), OpenGL ES 2 (8).
constexpr int32_t kDefaultPlayerGraphicsAPIs[] = {16, 11, 8};

// Writes and checks every file in `folder` (created when missing); the build settings list
// `graphicsAPIs` (null: kDefaultPlayerGraphicsAPIs). With `withGameData` the game's data files
// (GetGameDataFiles) are written after the other files, while "globalgamemanagers" is open under
// its name and its ScriptMapper is the engine's (writers find the player's shaders by name), and
// then "globalgamemanagers" again, with its resource manager listing their resources, each a
// reference into the file by its name in the folder that depends on every object of its file
// (script assets first); that needs the
// script runtime running the game's assembly (WriteGameDataFiles). False (logged) on any failure.
// The build settings list `scenes` (null: kPlayerDataScenes).
bool BuildPlayerDataFolder(const char* folder, const std::vector<int32_t>* graphicsAPIs = nullptr,
                           bool withGameData = false, const std::vector<const char*>* scenes = nullptr);

// Writes (and checks) the level `name` in `folder`: `gameObjectCount` game objects with a Transform
// each, as roots of up to 100 children, each child 1 further along x. Benchmarks and tests put it
// in place of a level of the built folder for a scene of a given size. False (logged) on failure.
bool WriteLevelOfGameObjects(const char* folder, const char* name, int32_t gameObjectCount);

// Writes (and checks) the game's run scene as the level `name` in `folder`: kGameSceneCamera (a
// camera at (0, 30, -40), tagged as the main camera), "Ground" (a box collider 400 x 1 x 8000 whose top is y = 0, from z = -100
// on), "Player" (a character controller of height 8 and radius 2 centred at (0, 4, 0), and the
// game's Skarrow.Character), "InputManager" (Skarrow.InputManager) and "Session" (the game's
// Skarrow.RunningRide, Skarrow.BoardController (it times the hoverboard's rides for the badges),
// Skarrow.GameSession and Skarrow.RunTrace (outside automated runs with the
// daily word kGameSceneDailyWord), and the word hunt Skarrow.WordHunt), their scripts stored in the level
// bound, with their fields, and never woken in the builder; the camera carries the game's follow
// camera Skarrow.GameCamera, and the running ride a camera record of usage kGameSceneCameraUsage,
// so the camera follows the character once the run starts. "CoinManager" carries the game's
// Skarrow.CoinManager with the pooled coin kGameSceneCoin; "EnvironmentBackground",
// "DistantScenery" and "EnvironmentTransitionSpawner" the game's classes of those names, which
// dress the far world from the current theme.
// Where the folder's "globalgamemanagers" has the forward-lit shader (kLitCubeShaderName) the scene
// is drawn with the lit cube's mesh, checker and material: "Start Ground" under the ground (the checker
// behind the route's start, kSceneStartGroundLength long; beside the route the chunks draw the
// ground, as far as the route goes: kTrackSideGroundWidth) and the player's body kGameSceneCharacterBody, a
// directional light "Sun", a dim flat ambient, and the camera pitched down by 0.2 radians over a
// sky-blue clear (the camera sees 1500 ahead); the coin is a yellow disc; the generated theme lies
// in the scene with its manager (DataBuilderObjects::AddSceneTheme). With `characterModel` the player also carries the game's Skarrow.CharacterModel,
// the session Skarrow.CharacterModelTrace, and where the scene is drawn, in place of "Body", the
// model "Model" lies under the player: the bones "Hips" -> "Spine" -> "Head"
// with the body material's boxes "Legs", "Torso" and "Skull", and a legacy Animation component
// (not playing automatically) on "Model" holding the clips of MakeGameSceneModelClips, stored in
// the level. False (logged) on failure.
constexpr const char* kGameSceneCamera = "Main Camera";
// The daily word the run trace gives a profile without one: its letters lie on the run's track.
constexpr const char* kGameSceneDailyWord = "RUN";
// The headstarts (item kind 3) the run trace gives a game scene's profile that holds fewer, so
// that the in-run headstart button shows at the run's start.
constexpr int32_t kGameSceneHeadstarts = 1;
// The running ride's camera record takes over the follow camera (the game's "use me" usage).
constexpr int32_t kGameSceneCameraUsage = 1;
constexpr const char* kGameSceneModel = "Model";
// The pursuer (AddGameScenePursuer): its object, with the looping source of its steps (the
// placeholder sound "ChaseLoop"), and the figures of the pursuer and its companion that its "Body"
// holds.
constexpr const char* kGameScenePursuer = "Pursuer";
constexpr const char* kGameScenePursuerModel = "Pursuer Model";
constexpr const char* kGameSceneCompanionModel = "Companion Model";
// The character model's prop-holder prefab and its particle effect's prefab, inactive roots of the
// game scene (AddGameScenePropHolder).
constexpr const char* kGameScenePropHolder = "Prop Holder";
constexpr const char* kGameScenePropEffect = "Prop Effect";
// The character's body sensor, a child of the player with the game's Skarrow.CollisionSensor on a
// kinematic trigger box, which the character's contact handlers hear.
constexpr const char* kGameSceneBodySensor = "Body Sensor";
// The coins' pooled prefab of the game scene's coin manager (a root "CoinManager"): a yellow disc
// of this size (its local scale; x across, y up, z its thickness) with a trigger box as large.
constexpr const char* kGameSceneCoin = "Coin";
// Where the game scene's theme (DataBuilderObjects::AddSceneTheme) lies: its scripts, then its
// objects, after every other object of the scene.
constexpr int64_t kGameSceneThemeScriptPathID = 30000;
constexpr int64_t kGameSceneThemePathID = 31000;
constexpr float kGameSceneCoinSize[3] = {5.0f, 5.0f, 1.0f};
// Its centre above the player's origin and its size.
constexpr float kGameSceneBodySensorCentre[3] = {0.0f, 4.5f, 0.0f};
constexpr float kGameSceneBodySensorSize[3] = {3.6f, 7.0f, 4.8f};
// With `automatedRun` the session also carries the game's Skarrow.AutomatedRunManager, which plays
// the current automated run scenario once the scene starts over the track's main route (the route
// manager's override section), which is all the ground beyond the scene's own.
// The game scene also holds the root kGameSceneScreenController with the game's screen controller
// (DataBuilderObjects::AddGameSceneScreens), whose first screen the loading screen holds back until
// the start-up is done. Its screens are the prefabs of kScreensScenePrefabs; the root lies far from
// the track (kGameSceneScreensPosition), so that no collider of a screen meets the run's. Its
// request popups, as the screens scene's, log when they open and close.
bool WriteGameSceneLevel(const char* folder, const char* name, bool characterModel = false, bool automatedRun = false);
constexpr const char* kGameSceneScreenController = "Screen Controller";
// The menus' character presenter below the screen controller and its anchors: per anchor the
// presenter's field and the child's name. Where the scene is drawn its model prefab is the inactive
// kGameSceneMenuModelPrefab below it: the game's Skarrow.CharacterModel over a child "Rig" with the
// game's Skarrow.CharacterRig whose body prefab is kGameSceneCharacterBody.
constexpr const char* kGameSceneCharacterPresenter = "UIManager";
constexpr const char* kGameSceneMenuModelPrefab = "Menu Character";
constexpr const char* kGameSceneCharacterAnchors[][2] = {{"mainAnchor", "Main Anchor"},
                                                         {"detailAnchor", "Detail Anchor"},
                                                         {"spareAnchor", "Spare Anchor"},
                                                         {"showcaseAnchor", "Showcase Anchor"},
                                                         {"sharedAnchor", "Shared Anchor"}};
// The layer of the presenter's main and detail anchors, which the models of the character contexts
// take: the character screen's camera and the menu's popup cameras draw it, no other screen's, so
// that the menu character shows on the character screen and in the offer popups and never over a
// screen opened from the menu.
constexpr int32_t kGameSceneMenuCharacterLayer = 25;
// The layer of the screen controller's top bar parent and of the top bar, which only the top bar's
// camera draws (MenuScreenPrefabs.cpp).
constexpr int32_t kGameSceneTopBarLayer = 24;
// The menus' 3D previews (ScreensScene.cpp, AddPreviewCameras): the layers of the presenter's model
// and badge containers, and the places of the controller's model, UI and badge cameras in its
// camera list of kGameSceneCameraPlaces.
constexpr int32_t kGameScenePreviewModelLayer = 27;
constexpr int32_t kGameScenePreviewBadgeLayer = 28;
constexpr int32_t kGameSceneModelCameraPlace = 5;
constexpr int32_t kGameSceneUICameraPlace = 9;
constexpr int32_t kGameSceneBadgeCameraPlace = 11;
constexpr int32_t kGameSceneCameraPlaces = 12;
// The game scene's audio manager: a root of this name with the music source and the game's
// Skarrow.GameAudioManager over the placeholder sounds of "sharedassets0.assets"
// (DataBuilderObjects::AddGameSceneAudio), where the builder runs the audio module.
constexpr const char* kGameSceneAudio = "GameAudio";
// The game scene's sound player (DataBuilderObjects::AddGameSceneCharacterSounds).
constexpr const char* kGameSceneSounds = "Sounds";
// The track hint below the main camera that the chunks' hint triggers play: an inactive object of
// this name without drawings.
constexpr const char* kGameSceneTrackHint = "TrackHint";
constexpr float kGameSceneScreensPosition[3] = {-100000.0f, -100000.0f, 0.0f};
// The HUD's pause button: its centre in the HUD's virtual pixels from the screen's centre (568 x
// 320 of them), at the bottom left, and the side of its square. At the HUD's scale it lies inside
// the scene's ground, under the character's start.
constexpr float kHudPauseButtonX = -246.0f;
constexpr float kHudPauseButtonY = -122.0f;
constexpr float kHudPauseButtonSize = 48.0f;
// The screen controller's request popups in the game scene and the screens scene.
constexpr int32_t kRequestPopupCount = 15;

// Writes (and checks) the loading scene as the level `name` in `folder`: the root kLoadingSceneRoot
// with the game's Skarrow.LevelLoader (kept across loads; its routine loads the game scene
// additively and destroys the root when the start-up is done) over its children: "Camera" (an
// orthographic camera of size 1, clip planes -10 and 10, of depth kLoadingSceneCameraDepth, clearing
// to a dark blue and drawing only kLoadingSceneLayer, with the game's Skarrow.UICamera) and "UI Root"
// (Skarrow.UIRoot) with "Panel" (Skarrow.UIPanel) holding the loader's widgets: "Background" (a
// Skarrow.UITexture over the whole 1136 x 640 screen), the labels "Title" (y 133), "Heading" and "Body", and
// "Progress Bar" (a Skarrow.UIProgressBar at y -200 whose "Track" and "Fill" are textures 604 x 28 and 600 x
// 24, the fill growing from the left). The textured widgets tint the white texture of the folder's
// kLoadingScreenAssetsFile (an asset, which the loader unloads when it goes). Needs the script
// runtime with the game's assembly. False (logged) on failure.
constexpr const char* kLoadingSceneRoot = "Loading Screen";
// Above every camera of the game scene (its run camera, the HUD's at 10): the loading screen covers
// all they draw while the game scene loads below it.
constexpr float kLoadingSceneCameraDepth = 100.0f;
// The layer of every object of the loading screen, the only one its camera draws (the engine's
// built-in "UI").
constexpr int32_t kLoadingSceneLayer = 5;
bool WriteLoadingSceneLevel(const char* folder, const char* name);
// The loading screen's assets, a game data file written by WriteLoadingScreenAssets: the white 2 x 2
// texture kLoadingScreenTextureName at kLoadingScreenTexturePathID, listed under
// kLoadingScreenTextureResource.
// The built-in font "Arial.ttf" of "vexel default resources" (the loading screen's labels draw
// with it).
constexpr int64_t kBuiltinFontPathID = 10102;
// The shader of the loading screen's text material (over the font's glyph texture).
constexpr const char* kLoadingSceneTextShader = "Skarrow/UI/Unlit Text";
constexpr const char* kLoadingScreenAssetsFile = "loadingscreen.assets";
constexpr const char* kLoadingScreenTextureName = "Loading Background";
constexpr int64_t kLoadingScreenTexturePathID = 1;
constexpr const char* kLoadingScreenTextureResource = "ui/loading/background";
bool WriteLoadingScreenAssets(const char* folder);

// The game's scenes in a data folder that BuildPlayerDataFolder wrote with kGameDataScenes: "level0"
// the loading scene, "level1" the game scene (WriteGameSceneLevel with the same flags). False
// (logged) on failure.
bool WriteGameScenes(const char* folder, bool characterModel = false, bool automatedRun = false);

// The game scene's power-ups: on the player the game's Skarrow.CharacterGlowEffect, its overlay
// renderer the flat box kGameSceneGlowOverlay under the player (kGameSceneGlowOverlaySize, at the
// feet) and its template material a white lit one; under the player kGameSceneBoardMount, which the player's rig (the game's Skarrow.CharacterRig)
// names as its board mount; and the root kGameScenePowerups with the game's
// Skarrow.HoverboardBoards, Skarrow.BoardEffects, Skarrow.FadingParticleEffect, Skarrow.Hoverboard,
// Skarrow.ItemPowerup, the rides Skarrow.Jetpack and Skarrow.SecondRide and the timed power-ups of
// kGameSceneTimedPowerups, holding kGameSceneBoardPose (a legacy Animation of the clips
// kGameSceneBoardPoseClips, which turn its child kGameSceneBoardPoseBone, and the game's
// Skarrow.AnimationStateDriver over them: the held clip A first, the air clip B second)
// (AddGameScenePowerups, DataBuilderObjects.h).
constexpr const char* kGameSceneBoardMount = "Board Mount";
// Where the scene is drawn and the game's classes are at hand, the player's body is the inactive
// root kGameSceneCharacterBody, the body prefab of the player's rig: the game's
// Skarrow.CharacterPartsMap and Skarrow.OutfitLoader, the skinned renderers "Torso" (the body
// renderer), "Head" (part renderer 1) and "Legs" (part renderer 2) and, as slot 1,
// kGameSceneBoardMount, moved there from the player. The rig builds the body at start and shows
// the profile's character on it: its model and outfit from kCharacterModelPrefabsFile.
constexpr const char* kGameSceneCharacterBody = "Character Body";
constexpr int32_t kCharacterBodySlots = 16;
constexpr int32_t kCharacterBodyPartRenderers = 5;
// The board mount's height above the player's feet and its scale (the boards are built at a
// model's scale: their deck is 1.2 x 0.15 x 3).
constexpr float kGameSceneBoardMountHeight = 0.4f;
constexpr float kGameSceneBoardMountScale = 5.0f;
constexpr const char* kGameSceneBoardPose = "Board Pose";
constexpr const char* kGameSceneBoardPoseBone = "Pose";
constexpr const char* kGameSceneBoardPoseClips[2] = {"boardHold", "boardAir"};
constexpr const char* kGameScenePowerups = "Powerups";
// The timed power-ups on kGameScenePowerups and their weights in the mystery power-up's draw.
struct GameScenePowerup
{
    const char* className;
    int32_t weight;
};
constexpr GameScenePowerup kGameSceneTimedPowerups[] = {
    {"CoinBooster", 3}, {"CharacterBoostPowerup", 3}, {"ScoreBonusPowerup", 2}};
// The coin magnet's trigger box under the player (AddGameSceneMagnet): its centre above the
// player's feet and its size, as high as the character and wide enough to reach the coins of the
// neighbouring lanes (20 to each side).
constexpr const char* kGameSceneMagnet = "Coin Magnet";
constexpr float kGameSceneMagnetCentre[3] = {0.0f, 4.0f, 10.0f};
constexpr float kGameSceneMagnetSize[3] = {56.0f, 8.0f, 40.0f};
constexpr const char* kGameSceneGlowOverlay = "Glow Overlay";
constexpr float kGameSceneGlowOverlaySize[3] = {7.0f, 0.4f, 7.0f};

// Writes (and checks) the level `name` in `folder` as the UI event scene, in place of what the
// folder held under that name: the root kUIEventSceneRoot with the game's Skarrow.UIRoot and its
// child "Panel" (Skarrow.UIPanel), and the root "Camera" (an orthographic camera of size 1, clip
// planes -10 and 10, one unit behind the root's plane, with the game's Skarrow.UICamera); the
// panel holds the buttons of
// kUIEventSceneButtons: box colliders of kUIEventSceneButtonWidth x kUIEventSceneButtonHeight root
// units (screen pixels) with the game's Skarrow.UIEventTrace, which logs the UI events each
// receives. The buttons lie left and right of the screen's centre, 40 pixels apart. False (logged)
// on failure.
constexpr const char* kUIEventSceneRoot = "UI Root";
constexpr float kUIEventSceneButtonWidth = 200.0f;
constexpr float kUIEventSceneButtonHeight = 80.0f;
struct UIEventSceneButton
{
    const char* name;
    float x; // the centre in root units from the screen's centre
};
constexpr UIEventSceneButton kUIEventSceneButtons[] = {{"A", -120.0f}, {"B", 120.0f}};
bool WriteUIEventSceneLevel(const char* folder, const char* name);

// The screen prefabs: written by WriteScreenPrefabs into kScreenPrefabsFile, each prefab of
// kScreensScenePrefabs a root "<name>" (at its path id) with the game's Skarrow.ScreenTrace, which
// logs every call of the screen controller, listed under the screen or popup resource prefix
// (ScreenTexts.h) as the screen controller loads it. "MainScreen" holds the buttons of
// kScreensSceneButtons (boxes as large as the UI event scene's, with the game's
// Skarrow.ChangeScreenButton of the entry's kind and target), the video button "Video Button" (a box
// as large at kScreensSceneVideoButtonX with the game's Skarrow.VideoAdButton, which shows a
// rewarded video) and takes the navigation bar prefab
// ("NavigationBar", the game's Skarrow.NavigationBar) as its tab 1; the popup's back key closes it
// (Skarrow.BackKeyHandler, action 4). The currency bar "CurrencyBar" (Skarrow.CurrencyBar) is
// listed under the shared currency bar's path. "RewardPopup" (the popup of pending rewards: instead of the trace the game's
// Skarrow.RewardRevealScreen over its parts, DataBuilderObjects::AddRewardRevealPopup),
// "GameScreen" (the screen of a run, which the main menu's play button shows as it starts the run: the game's
// Skarrow.GameScreenTrace, whose shows and hides are the scene's HUD's) and "PauseScreen" (shown on a
// return to the foreground during a run and by the HUD's pause button) are the game scene's. The
// pause screen holds its resume button "Resume Button" (a box kPauseScreenButtonWidth units wide
// and kUIEventSceneButtonHeight high at its middle on the layer kPauseScreenLayer, with the game's
// Skarrow.ChangeScreenButton of kind 0 to "GameScreen") and the camera "Pause Camera" that looks at
// that layer alone, kPauseScreenCameraHeight units up from its middle, with the game's
// Skarrow.UICamera, and its quit button "Quit Button" (a box of the resume button's size
// kPauseQuitButtonY units from the middle with the game's Skarrow.PauseQuitButton, which ends the
// run); they take kPauseScreenPartsCount path ids from the screen's own + 10. The
// results screen "RunEnd" that the run's end shows is the game's, in its own file
// (kResultsScreenPrefabFile, MenuScreenPrefabs.h).
constexpr const char* kScreenPrefabsFile = "screenprefabs.assets";
constexpr int64_t kScreenPrefabNavBarPathID = 10;
constexpr int64_t kScreenPrefabCurrencyBarPathID = 50;
struct ScreensScenePrefab
{
    int64_t pathID;
    const char* name;
    const char* resourcePath; // lower case, as the resource manager keeps its paths
    bool isPopup;
};
constexpr ScreensScenePrefab kScreensScenePrefabs[] = {{100, "MainScreen", "ui/screens/mainscreen", false},
                                                       {200, "ShopScreen", "ui/screens/shopscreen", false},
                                                       {300, "TopBar", "ui/screens/topbar", false},
                                                       {400, "TestPopup", "ui/popups/testpopup", true},
                                                       {600, "RewardPopup", "ui/popups/rewardpopup", true},
                                                       {700, "GameScreen", "ui/screens/gamescreen", false},
                                                       {800, "PauseScreen", "ui/screens/pausescreen", false}};
// The game scene's continue popup (the end of a crashed run offers it): a root "ContinuePopup" with
// the game's Skarrow.ContinuePopup, its countdown bar "Bar" (Skarrow.ContinueCountdownBar) and its
// price "Price" (Skarrow.ContinuePriceLabel), listed with the screen prefabs.
constexpr ScreensScenePrefab kContinuePopupPrefab = {900, "ContinuePopup", "ui/popups/continuepopup", true};
// The game's pause and missions screens with the screen trace's log (Skarrow.PauseScreenTrace on the
// "PauseScreen" of kScreensScenePrefabs in place of the plain trace, Skarrow.MissionsScreenTrace on
// the missions screen below), their script assets at kGameScreenScriptsPathID and the one after.
constexpr ScreensScenePrefab kMissionsScreenPrefab = {1300, "MissionsScreen", "ui/screens/missionsscreen", false};
// The script assets of the pause, missions and game screens' traces and of the pause screen's
// event camera, from this id on.
constexpr int64_t kGameScreenScriptsPathID = 1390;
constexpr int32_t kPauseScreenLayer = 9;
constexpr float kPauseScreenButtonWidth = 400.0f;
constexpr float kPauseScreenCameraHeight = 320.0f;
constexpr float kPauseQuitButtonY = -130.0f;
constexpr int64_t kPauseScreenPartsCount = 12;
struct ScreensSceneButton
{
    const char* name;
    float x; // the centre in screen pixels from the screen's centre
    int32_t kind;
    const char* target;
};
constexpr ScreensSceneButton kScreensSceneButtons[] = {{"Shop Button", -120.0f, 0, "ShopScreen"},
                                                       {"Popup Button", 120.0f, 1, "TestPopup"}};
// The centre in screen pixels from the screen's centre.
constexpr float kScreensSceneVideoButtonX = 400.0f;
bool WriteScreenPrefabs(const char* folder);
// Writes (and checks) the level `name` in `folder` as the screens scene, in place of what the
// folder held under that name: the root kUIEventSceneRoot (the game's Skarrow.UIRoot) and the
// root "Camera" as in the UI event scene; under the UI root "ScreenController" with the game's
// Skarrow.ScreenController (starting with its first screen's routine, which shows "MainScreen")
// Skarrow.MessageCenter, Skarrow.ScreenHoldRelease (the scene has no level loader to release
// the start-up's hold on the screens), Skarrow.AnalyticsTrace (which logs what reached
// analytics), the rewarded videos' Skarrow.VideoAdsPresenter and Skarrow.VideoAdsTrace (which
// makes the stand-in video network the only provider and logs what it and the manager reported),
// and its children "Screens", "Popups" and "Top", the controller's
// screen, popup and top bar parents; under "Popups" the controller's kRequestPopupCount request
// popups (inactive "RequestPopup<n>" with the game's Skarrow.RequestPopupTrace). False (logged)
// on failure.
bool WriteScreensSceneLevel(const char* folder, const char* name);

// The pickup manager's prefab: written by WritePickupManagerPrefab into kPickupManagerFile, listed
// under kPickupManagerResource (the game's Singleton<PickupManager> loads
// "Prefabs/Managers/PickupManager"). The root "PickupManager" carries the game's
// Skarrow.PickupManager with the twelve kPickupKinds as its Pickups (each with its generated
// visual: a root "Pickup<Type>" drawing a coloured box or sphere mesh 1.5 across (lit in its colour
// where the engine has kLitCubeShaderName), with a track
// object and a Skarrow.PickupSpinner turning it; the daily letter's also carries a
// Skarrow.LetterMeshSwapper over its mesh filter with the meshes "PickupLetterA" to "PickupLetterZ",
// each letter of 5 x 7 cubes 0.3 across) and kPickerKinds as its picker settings, and its
// SpawnPointPrefab "PickupSpawnPoint" (a track object, a trigger box and a PickupSpawnPoint) listed
// under kPickupSpawnPointResource. The root's path id lies above those of everything it refers to
// (objects are read back in path id order).
struct PickupKind
{
    int32_t type;
    const char* name;
    int32_t availability; // 0 enabled, 1 disabled, 2 decided at run time
    float cooldownDistance;
    float weight;
    bool sphere;
    float red, green, blue;
};
constexpr PickupKind kPickupKinds[] = {
    {1, "Key", 0, 600.0f, 0.10f, true, 0.9f, 0.8f, 0.1f},
    {2, "CoinMagnet", 0, 400.0f, 0.25f, false, 0.9f, 0.1f, 0.1f},
    {4, "SuperSneakers", 0, 400.0f, 0.25f, false, 0.1f, 0.8f, 0.2f},
    {8, "Jetpack", 0, 800.0f, 0.15f, false, 0.5f, 0.5f, 0.55f},
    {16, "MysteryBox", 0, 500.0f, 0.10f, false, 0.6f, 0.2f, 0.8f},
    {32, "ScoreMultiplier", 0, 400.0f, 0.15f, false, 0.1f, 0.4f, 0.9f},
    {64, "MysteryPowerup", 2, 400.0f, 0.10f, false, 0.9f, 0.5f, 0.1f},
    {128, "CharacterLetter", 2, 200.0f, 0.20f, true, 0.2f, 0.9f, 0.9f},
    {256, "SuperMysteryBox", 2, 600.0f, 0.10f, false, 0.9f, 0.2f, 0.6f},
    {512, "Token", 2, 300.0f, 0.10f, true, 0.9f, 0.9f, 0.9f},
    {1024, "DailyLetter", 2, 400.0f, 0.20f, true, 0.95f, 0.95f, 0.95f},
    {2048, "Pogo", 0, 900.0f, 0.10f, false, 0.4f, 0.3f, 0.2f}};
struct PickerKind
{
    int32_t type;
    int32_t availability;
    int32_t allowedPickups;
    float minDistance;
    float attemptProbability;
    int32_t order;
};
// The standard picker offers every always-on pickup (the pogo among them); the event pickers only
// their own.
constexpr PickerKind kPickerKinds[] = {{1, 0, 1 | 2 | 4 | 8 | 16 | 32 | 2048, 100.0f, 0.6f, 10},
                                       {2, 2, 1024, 300.0f, 0.5f, 1},
                                       {4, 2, 512, 300.0f, 0.3f, 2},
                                       {8, 2, 256, 300.0f, 0.3f, 3},
                                       {16, 2, 64, 300.0f, 0.3f, 4},
                                       {32, 2, 128, 200.0f, 0.5f, 5}};
constexpr const char* kPickupManagerFile = "pickupmanager.assets";
constexpr int64_t kPickupManagerPathID = 1000;
constexpr const char* kPickupManagerResource = "prefabs/managers/pickupmanager";
constexpr int64_t kPickupSpawnPointPathID = 20;
constexpr const char* kPickupSpawnPointResource = "prefabs/pickups/pickupspawnpoint";
// Writes (and checks) kPickupManagerFile in `folder`; like WriteTrackPrefabs it needs the game's
// script classes and the scripting manager. False (logged) on failure.
bool WritePickupManagerPrefab(const char* folder);

// Writes (and checks) kTrackPrefabsFile in `folder`. The prefabs' script fields are the game's,
// so this needs the script runtime with the game's assembly ("Skarrow.dll") and the scripting
// manager running, which the data builder's own program does not have: the programs holding the
// game (its tests) write the file beside a built folder. False (logged) on failure.
bool WriteTrackPrefabs(const char* folder);
// Loads `folder`'s kTrackPrefabsFile (each prefab's objects in one batch, so that its transforms
// wake as one hierarchy) and lists its prefabs with the running resource manager under their
// resource paths. False (logged) without a resource manager or when the file cannot be loaded.
bool ListTrackPrefabs(const char* folder);

// The UI toolkit's synthetic atlas: written by WriteSyntheticAtlas into kSyntheticAtlasFile, listed
// by ListSyntheticAtlas. At kSyntheticAtlasPathID the root game object "Synthetic Atlas" carrying
// the game's Skarrow.UIAtlas, listed under kSyntheticAtlasResource (the game loads
// "UI/Atlases/Synthetic"); the atlas's material "Synthetic Atlas" (path id 2) draws with the
// toolkit's default sprite shader "Skarrow/UI/Unlit Transparent Colored": the engine's own (the
// running ScriptMapper's, in "globalgamemanagers" when the data builder writes the folder) or,
// where the engine has none, a copy built from kSyntheticAtlasShaderFile of the engine's shader
// descriptions and stored in the file (path id 3),
// and has as main texture the 256 x 256 RGBA32 texture "Synthetic Atlas" (path id 1; bilinear, anisotropy 0,
// clamped, no mip maps, readable); the script asset of UIAtlas is at path id 4. Pixel size 1;
// the sprite records are kSyntheticAtlasSprites in that order (pixels, y counted from the top row,
// as the records count it). Outside the sprites the texture is transparent black; inside, each
// sprite is painted so that its slicing and tiling show in pictures:
//   "Frame"  8 x 8 red corners, yellow edges between them, a blue centre growing greener downwards
//   "Tile"   a checker of 10-pixel squares, light grey and green, in a 2-pixel dark green outline
//   "Disc"   four quarters: red top left, green top right, blue bottom left, yellow bottom right
//   "Framed" magenta left and right border bands around a lavender centre
//   "Padded" cyan in a 1-pixel dark blue outline
//   "Odd"    orange in a 1-pixel dark brown outline
//   "LevelBack" dark slate in a 1-pixel pale grey outline, sliced 4 pixels in from each side
//   "LevelSlot" dark blue in a 1-pixel light blue outline
//   "LevelFill" green in a 1-pixel dark green outline
//   "PowerupRowBack" dark teal in a 1-pixel pale cyan outline, sliced 4 pixels in from each side
//   "PowerupRowGlow" amber in a 1-pixel pale yellow outline, sliced likewise
//   "item_icon_shield", "item_icon_sneakers", "item_icon_doubler" (the timed items' icons of
//                      kinds 7, 8 and 10) a blue, a red and a purple square in a white outline
struct SyntheticAtlasSprite
{
    const char* name;
    int32_t x, y, width, height;
    int32_t borderLeft, borderBottom, borderRight, borderTop;
    int32_t paddingLeft, paddingBottom, paddingRight, paddingTop;
};
constexpr const char* kSyntheticAtlasFile = "uiatlases.assets";
constexpr int64_t kSyntheticAtlasPathID = 10;
constexpr const char* kSyntheticAtlasResource = "ui/atlases/synthetic";
constexpr int32_t kSyntheticAtlasSize = 256;
constexpr const char* kSyntheticAtlasShaderFile = "UI-Unlit-Transparent-Colored.json";
// Sprites lie 8 pixels apart, so that filtering at a sprite's edge never reads its neighbour; the
// timer rows' sprites keep to the left half, whose right half a picture test draws whole.
constexpr SyntheticAtlasSprite kSyntheticAtlasSprites[] = {
    {"Frame", 0, 0, 64, 64, 8, 8, 8, 8, 0, 0, 0, 0},   {"Tile", 72, 0, 40, 40, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Disc", 136, 0, 64, 64, 0, 0, 0, 0, 0, 0, 0, 0},  {"Framed", 0, 72, 40, 40, 5, 0, 6, 0, 0, 0, 0, 0},
    {"Padded", 48, 72, 30, 20, 0, 0, 0, 0, 1, 0, 2, 0}, {"Odd", 136, 72, 31, 16, 0, 0, 0, 0, 0, 0, 0, 0},
    {"LevelBack", 0, 120, 40, 16, 4, 4, 4, 4, 0, 0, 0, 0}, {"LevelSlot", 48, 120, 16, 10, 0, 0, 0, 0, 0, 0, 0, 0},
    {"LevelFill", 72, 120, 18, 9, 0, 0, 0, 0, 0, 0, 0, 0},
    {"PowerupRowBack", 0, 144, 48, 20, 4, 4, 4, 4, 0, 0, 0, 0}, {"PowerupRowGlow", 56, 144, 48, 20, 4, 4, 4, 4, 0, 0, 0, 0},
    {"item_icon_shield", 0, 172, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0},
    {"item_icon_sneakers", 24, 172, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0},
    {"item_icon_doubler", 48, 172, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0}};
// Writes (and checks) kSyntheticAtlasFile in `folder`; like WriteTrackPrefabs it needs the game's
// script classes and the scripting manager, and the shader classes. False (logged) on failure.
bool WriteSyntheticAtlas(const char* folder);
// Loads `folder`'s kSyntheticAtlasFile and lists the atlas with the running resource manager.
// False (logged) without a resource manager or when the file cannot be loaded.
bool ListSyntheticAtlas(const char* folder);

// The board prefabs: written by WriteBoardPrefabs into kBoardPrefabsFile, listed by
// ListBoardPrefabs under their resource paths (the game loads "Boards/<member name>"). Three
// piece prefabs, each a root game object with a mesh filter and a mesh renderer over a procedural
// sphere mesh: "BoardBase" (the deck, flattened), "BoardPartA" and "BoardPartB" (two smaller
// pieces); and per entry a root game object named like the board's member name carrying the
// game's Skarrow.BoardModel with the entry's board id, the deck as its base prefab and three parts
// (the base part without a model, part A for upgrade slot 0, part B for slot 1).
struct BoardPrefabEntry
{
    int64_t pathID;
    const char* resourcePath;
    int32_t board;
    const char* name;
};
constexpr const char* kBoardPrefabsFile = "boardprefabs.assets";
// Each board's root holds the child kBoardTrail with the game's Skarrow.BoardTrail and
// Skarrow.FadingParticleEffect; the part of the second upgrade slot is of kind 1 (it starts the
// trail), the others of kind 0.
constexpr const char* kBoardTrail = "Trail";
// Each board's root also holds the child kBoardFlash: a sphere with a legacy Animation of the clip
// kBoardFlashClip and the game's Skarrow.CharacterAnimationEffect of mode 0 over its renderer,
// which plays the clip over kBoardFlashSeconds on each lane change of a ride.
constexpr const char* kBoardFlash = "Lane Flash";
constexpr const char* kBoardFlashClip = "BoardFlash";
constexpr float kBoardFlashSeconds = 0.4f;
constexpr BoardPrefabEntry kBoardPrefabs[] = {{100, "boards/classic", 0, "Classic"},
                                              {200, "boards/board5", 5, "Board5"},
                                              {300, "boards/board18", 18, "Board18"}};
// Writes (and checks) kBoardPrefabsFile in `folder`; like WriteTrackPrefabs it needs the game's
// script classes and the scripting manager. False (logged) on failure.
bool WriteBoardPrefabs(const char* folder);
// Loads `folder`'s kBoardPrefabsFile and lists its board prefabs with the running resource
// manager. False (logged) without a resource manager or when the file cannot be loaded.
bool ListBoardPrefabs(const char* folder);

// The UI animator: written by WriteUIAnimator into kUIAnimatorFile. The script asset of the game's
// Skarrow.ActiveAnimation at path id 1; the animator controller "UIPanelController" at
// kUIAnimatorControllerPathID with the bool parameter kUIAnimatorRunParameter and one layer
// ("Base Layer") whose state machine has the states kUIAnimatorIdleState (the default, looping)
// and kUIAnimatorRunState, Idle going to Run while the parameter is set; they play the clips
// "PanelIdle" (looping, kUIAnimatorIdleLength seconds) and "PanelRun" (kUIAnimatorRunLength seconds)
// at the two path ids after the controller's, clips without curves. The root game object
// "AnimatedPanel" at kUIAnimatorPanelPathID carries a disabled Animator with the controller (update
// mode 2, unscaled time: the tracker steps it by hand) and the game's ActiveAnimation. A game loads
// the panel as the resource kUIAnimatorPanelResource.
constexpr const char* kUIAnimatorFile = "uianimator.assets";
constexpr int64_t kUIAnimatorControllerPathID = 2;
constexpr int64_t kUIAnimatorPanelPathID = 10;
constexpr const char* kUIAnimatorPanelResource = "ui/animatedpanel";
constexpr const char* kUIAnimatorRunParameter = "Run";
constexpr const char* kUIAnimatorIdleState = "Idle";
constexpr const char* kUIAnimatorRunState = "Run";
constexpr float kUIAnimatorIdleLength = 1.0f;
constexpr float kUIAnimatorRunLength = 0.5f;
// Writes (and checks) kUIAnimatorFile in `folder`; like WriteTrackPrefabs it needs the game's script
// classes and the scripting manager. False (logged) on failure.
bool WriteUIAnimator(const char* folder);
// The track device prefabs: written by WriteTrackDevicePrefabs into kTrackDevicesFile, one root
// game object per entry at `pathID`, listed under `resourcePath` (ListGameDataFile):
//   "QualitySettingsManager"  the game's Skarrow.QualitySettingsManager, the prefab its singleton
//                             instantiates when no manager is loaded ("Prefabs/Managers/...")
//   "PosePresetSettings"      the game's Skarrow.PosePresetSettings, the same way
//   "MovingObstacle"          Skarrow.TrackObject and Skarrow.MovingObstacle on the layer "Obstacle"
//                             with a box collider of kMovingObstacleColliderSize and the model
//                             "Model" as its first child
//   "RouteVehicle", "SimpleRouteVehicle"  the game's vehicle of that name on the layer "Vehicle"
//                             with a box collider of kRouteVehicleColliderSize; the route vehicle's
//                             Sensor is its child "Sensor", a trigger box of the same size just
//                             ahead of it with the game's Skarrow.CollisionSensor
// Like WriteTrackPrefabs it needs the game's script classes and the scripting manager.
struct TrackDevicePrefab
{
    int64_t pathID;
    const char* resourcePath;
};
constexpr const char* kTrackDevicesFile = "trackdevices.assets";
constexpr TrackDevicePrefab kTrackDevicePrefabs[] = {{10, "prefabs/managers/qualitysettingsmanager"},
                                                     {20, "prefabs/managers/posepresetsettings"},
                                                     {30, "prefabs/track/movingobstacle"},
                                                     {50, "prefabs/track/routevehicle"},
                                                     {70, "prefabs/track/simpleroutevehicle"},
                                                     {90, "prefabs/debugsettings"}};
// The collider sizes (x, y, z).
constexpr float kMovingObstacleColliderSize[3] = {10.0f, 20.0f, 100.0f};
constexpr float kRouteVehicleColliderSize[3] = {4.0f, 4.0f, 10.0f};
// False (logged) on failure.
bool WriteTrackDevicePrefabs(const char* folder);

// The generated theme: written by WriteThemePrefabs into kThemePrefabsFile, its resources listed
// as kThemeResources. Every drawing is a box of the unit cube mesh with an unlit material of the
// "Unlit/Texture" shader over a 2 x 2 texture of one colour, all stored in the file (the shader is
// the loaded one of "globalgamemanagers").
//   "themes/generated"     the game's Skarrow.Theme "Generated": background colours (top sky blue,
//                          bottom kThemeSkyColour), the 15 segment parts (boxes 18 x 4 x 84 under
//                          the track, each of its own colour), in environment group 0 one variant
//                          of Type4 (green pillar pairs at x -38 and +38, 30 high in the middle and
//                          45 at the start and end) and of Type2 (blue pillar pairs, 45 and 67.5);
//                          as performance variants of Type4's middle pillars a medium pair (20
//                          high, yellow) and a low pair (12 high, grey); the prefab group "Props"
//                          mapping the three generic towers (one grey box each) to a red, a green
//                          and a blue tower of four boxes carrying Skarrow.CombineKey; a preload
//                          entry of Type4's middle pillars (1, 1, 2); the far world: background
//                          layers 100 apart, "Mountains" (index 0, 150 up, skyline blocks
//                          220 x 400) and "Houses" (index 1, 60 up, 130 x 160), each block a
//                          Skarrow.BackgroundLayerObject; one distant scenery item "Towers" (a
//                          "Distant tower" of a 60 x 300 body with Skarrow.DistantSceneryObject,
//                          400 to 600 beside the track, spacing 360, probability 1); transitions
//                          out of Type4 (the yellow "T4 exit gate", posts 80 apart and 40 high)
//                          and into Type2 (the pink "T2 entry gate", 100 apart and 55 high), gates
//                          of two posts and a bar over the track.
//   "prefabs/thememanager" a root "ThemeManager" carrying Skarrow.ThemeManager with the theme
//                          current.
//   "prefabs/managers/logicassetsmanager"  a root "LogicAssetsManager" carrying
//                          Skarrow.LogicAssetsManager with the nine logic assets: for Type4 and
//                          Type2 a bar across the track 28 high at the start and end (Type4
//                          yellow and purple, Type2 cyan and navy) and a pair of posts in the
//                          middle (orange, teal); for Type16 white bars and posts.
//   "prefabs/track/placeholderrow"  an inactive root "PlaceholderRow" (placed in a chunk and
//                          activated by its user) with a row of three lanes at x -20, 0, +20 and
//                          z 30, each holding a TrackObject, a RandomListSelector, a
//                          SinglePrefabSource of generic tower i, a PlaceholderContainer and a
//                          CombinedMeshPlaceholder.
// The environment kinds dressed are Type4 and Type2 (kThemeKinds); the theme lists no kind as
// dressed by itself, so chunks of both kinds lay the segment builder's base segments.
constexpr const char* kThemePrefabsFile = "themeprefabs.assets";
// The resources lie after the objects they refer to: a script's fields are read with the objects
// they name already loaded.
constexpr GameDataResource kThemeResources[] = {{9000, "themes/generated"},
                                                {9100, "prefabs/thememanager"},
                                                {9200, "prefabs/managers/logicassetsmanager"},
                                                {9300, "prefabs/track/placeholderrow"}};
constexpr int32_t kThemeKinds[] = {4, 2};
// The bottom background colour (the main camera's clear colour once the theme is applied).
constexpr float kThemeSkyColour[4] = {0.55f, 0.75f, 0.95f, 1.0f};
// Writes (and checks) kThemePrefabsFile in `folder`; it needs the game's script classes, the
// scripting manager and the loaded "Unlit/Texture" shader. False (logged) on failure.
bool WriteThemePrefabs(const char* folder);

// The characters' model prefabs: written by WriteCharacterModelPrefabs into
// kCharacterModelPrefabsFile, listed under their resource paths (the game loads
// "Characters/<catalogue key>" for the selected character). Shared by every prefab: the cube mesh,
// the clips of MakeGameSceneModelClips and the upper-body layer clips kCharacterModelLayerClips
// (the spine and head turning, looped), and the ride prop prefabs kCharacterModelRideProps (a root
// with one box "Piece": the jetpack's pack behind the torso, the second ride's board under the
// feet). Per entry a root game object kCharacterModelPrefabRoot at `pathID` with a legacy
// Animation (not playing automatically, its default clip "stand") holding those clips, the bones
// "Hips" (at kGameSceneModelHipsHeight) -> "Spine" -> "Head" carrying the boxes "Legs", "Torso"
// and "Skull", a flat box "Shadow" on the ground (mesh filters and mesh renderers over the cube;
// where the running engine has the forward-lit shader kLitCubeShaderName every box draws with one
// orange material "Character Body" of it, otherwise without a material), the torso
// `torsoWidth` wide, and the game's Skarrow.CharacterRig (upper body "Spine", prop bone
// "Hips", the ride props, the shadow as its ground renderer). Like WriteBoardPrefabs it needs the
// game's script classes and the scripting manager.
struct CharacterModelPrefab
{
    int64_t pathID;
    const char* resourcePath;
    int32_t character; // the character catalogue's id
    float torsoWidth;
};
constexpr const char* kCharacterModelPrefabsFile = "charactermodels.assets";
constexpr const char* kCharacterModelPrefabRoot = "Model";
constexpr const char* kCharacterModelLayerClips[] = {"layerWave", "layerLook", "layerCheer"};
constexpr const char* kCharacterModelRideProps[] = {"RidePropA", "RidePropB"};
constexpr CharacterModelPrefab kCharacterModelPrefabs[] = {{100, "characters/runner", 0, 4.0f},
                                                           {200, "characters/sprinter", 1, 3.4f},
                                                           {300, "characters/skater", 2, 4.6f}};
// The same file holds the default prop blend: a root "PropBlend" at kCharacterModelPropBlendPathID
// with the game's Skarrow.PropBlend whose settings are kCharacterModelPropBlend, listed under
// kCharacterModelPropBlendResource (the character model copies the settings at its set-up).
struct CharacterModelPropBlendSettings
{
    float weight;
    float speedScale;
    float timeOffset;
    bool followEnabled;
    bool followTime;
};
constexpr int64_t kCharacterModelPropBlendPathID = 400;
constexpr const char* kCharacterModelPropBlendResource = "prefabs/managers/propblend";
constexpr CharacterModelPropBlendSettings kCharacterModelPropBlend = {1.0f, 1.0f, 0.0f, true, true};
// The same file holds what the character rig loads through the game's asset loader: per entry of
// kCharacterWardrobe (the character catalogue's keys) the model "CharacterModels/<key>" (a root
// `modelName` with the game's Skarrow.CharacterModelData, the cube as its main and second mesh), its
// outfit 0 "Outfits/<key>_outfit0" (a root `outfitName` with the game's Skarrow.OutfitAsset: the
// main texture `skinTexture` of shader kind 0, one part material of `headTexture`, the cube as part
// mesh, no extra object) and the two 2 x 2 textures "Textures/<name>_tex" of one colour each; and
// the outfits' shader, the file's own copy of the forward-lit shader built from
// kCharacterOutfitShaderFile, listed under the six paths of the game's material factory
// (kCharacterOutfitShaderResources).
struct CharacterWardrobeColour
{
    float r, g, b;
};
struct CharacterWardrobeEntry
{
    int64_t pathID;
    const char* modelResource;
    const char* outfitResource;
    const char* modelName;
    const char* outfitName;
    const char* skinTexture;
    const char* skinResource;
    CharacterWardrobeColour skin;
    const char* headTexture;
    const char* headResource;
    CharacterWardrobeColour head;
};
// The path ids of an entry's objects after its own: the skin and head textures, the model (its game
// object, transform and component) and the outfit (the same three).
constexpr int64_t kWardrobeSkinTexture = 0;
constexpr int64_t kWardrobeHeadTexture = 1;
constexpr int64_t kWardrobeModel = 2;
constexpr int64_t kWardrobeOutfit = 5;
constexpr int64_t kCharacterWardrobeScriptPathID = 490;
constexpr int64_t kCharacterOutfitShaderPathID = 495;
constexpr const char* kCharacterOutfitShaderFile = "Legacy-Diffuse.json";
constexpr CharacterWardrobeEntry kCharacterWardrobe[] = {
    {500, "charactermodels/runner", "outfits/runner_outfit0", "RunnerModel", "RunnerOutfit0", "RunnerSkin",
     "textures/runnerskin_tex", {1.0f, 0.55f, 0.2f}, "RunnerHead", "textures/runnerhead_tex", {0.95f, 0.8f, 0.6f}},
    {520, "charactermodels/sprinter", "outfits/sprinter_outfit0", "SprinterModel", "SprinterOutfit0",
     "SprinterSkin", "textures/sprinterskin_tex", {0.2f, 0.6f, 1.0f}, "SprinterHead", "textures/sprinterhead_tex",
     {0.95f, 0.8f, 0.6f}},
    {540, "charactermodels/skater", "outfits/skater_outfit0", "SkaterModel", "SkaterOutfit0", "SkaterSkin",
     "textures/skaterskin_tex", {0.3f, 0.8f, 0.3f}, "SkaterHead", "textures/skaterhead_tex", {0.95f, 0.8f, 0.6f}}};
// Every other character of the game's character table (ids 3 to 59, in id order, by its catalogue
// key) has a generated model of its own beside the wardrobe's three: its model, outfit 0 and two
// textures at kGeneratedCharacterPathID + kGeneratedCharacterStride * index (the objects after it as
// kWardrobeSkinTexture to kWardrobeOutfit give), named "<Key>Model", "<Key>Outfit0", "<Key>Skin" and
// "<Key>Head" (the key with its first letter in capitals), listed under the resource paths below. Its
// colours come from its index (GeneratedCharacterColours): a skin colour of its own round the colour
// wheel and one of four head colours, so that the character screens, the menu and the run show each
// character apart.
struct GeneratedCharacter
{
    const char* key;
    const char* modelResource;
    const char* outfitResource;
    const char* skinResource;
    const char* headResource;
};
#define SKARROW_GENERATED_CHARACTER(key)                                                                     \
    {key, "charactermodels/" key, "outfits/" key "_outfit0", "textures/" key "skin_tex",                    \
     "textures/" key "head_tex"}
constexpr GeneratedCharacter kGeneratedCharacters[] = {
    SKARROW_GENERATED_CHARACTER("climber"), SKARROW_GENERATED_CHARACTER("drifter"),
    SKARROW_GENERATED_CHARACTER("painter"), SKARROW_GENERATED_CHARACTER("captain"),
    SKARROW_GENERATED_CHARACTER("rocker"), SKARROW_GENERATED_CHARACTER("dancer"),
    SKARROW_GENERATED_CHARACTER("hacker"), SKARROW_GENERATED_CHARACTER("boxer"),
    SKARROW_GENERATED_CHARACTER("surfer"), SKARROW_GENERATED_CHARACTER("pilot"),
    SKARROW_GENERATED_CHARACTER("ranger"), SKARROW_GENERATED_CHARACTER("legend"),
    SKARROW_GENERATED_CHARACTER("autumn"), SKARROW_GENERATED_CHARACTER("ghost"),
    SKARROW_GENERATED_CHARACTER("lifeguard"), SKARROW_GENERATED_CHARACTER("camper"),
    SKARROW_GENERATED_CHARACTER("gardener"), SKARROW_GENERATED_CHARACTER("bunny"),
    SKARROW_GENERATED_CHARACTER("wizard"), SKARROW_GENERATED_CHARACTER("diver"),
    SKARROW_GENERATED_CHARACTER("jester"), SKARROW_GENERATED_CHARACTER("keeper"),
    SKARROW_GENERATED_CHARACTER("scholar"), SKARROW_GENERATED_CHARACTER("hunter"),
    SKARROW_GENERATED_CHARACTER("snowman"), SKARROW_GENERATED_CHARACTER("sweetheart"),
    SKARROW_GENERATED_CHARACTER("reindeer"), SKARROW_GENERATED_CHARACTER("clover"),
    SKARROW_GENERATED_CHARACTER("prankster"), SKARROW_GENERATED_CHARACTER("striker"),
    SKARROW_GENERATED_CHARACTER("explorer"), SKARROW_GENERATED_CHARACTER("knight"),
    SKARROW_GENERATED_CHARACTER("mariner"), SKARROW_GENERATED_CHARACTER("friend"),
    SKARROW_GENERATED_CHARACTER("harvester"), SKARROW_GENERATED_CHARACTER("sailor"),
    SKARROW_GENERATED_CHARACTER("astronaut"), SKARROW_GENERATED_CHARACTER("monarch"),
    SKARROW_GENERATED_CHARACTER("traveller"), SKARROW_GENERATED_CHARACTER("samurai"),
    SKARROW_GENERATED_CHARACTER("rider"), SKARROW_GENERATED_CHARACTER("vampire"),
    SKARROW_GENERATED_CHARACTER("elf"), SKARROW_GENERATED_CHARACTER("dragon"),
    SKARROW_GENERATED_CHARACTER("cupid"), SKARROW_GENERATED_CHARACTER("robot"),
    SKARROW_GENERATED_CHARACTER("scout"), SKARROW_GENERATED_CHARACTER("athlete"),
    SKARROW_GENERATED_CHARACTER("archer"), SKARROW_GENERATED_CHARACTER("magician"),
    SKARROW_GENERATED_CHARACTER("witch"), SKARROW_GENERATED_CHARACTER("chef"),
    SKARROW_GENERATED_CHARACTER("detective"), SKARROW_GENERATED_CHARACTER("painterpro"),
    SKARROW_GENERATED_CHARACTER("pirate"), SKARROW_GENERATED_CHARACTER("musician"),
    SKARROW_GENERATED_CHARACTER("student")};
#undef SKARROW_GENERATED_CHARACTER
constexpr int64_t kGeneratedCharacterPathID = 600;
constexpr int64_t kGeneratedCharacterStride = 10;
// The skin and head colours of the generated character at `index` of kGeneratedCharacters.
void GeneratedCharacterColours(size_t index, CharacterWardrobeColour& skin, CharacterWardrobeColour& head);
constexpr const char* kCharacterOutfitShaderResources[] = {
    "shaders/character/outfitbasiclow",  "shaders/character/outfitbasicmedium", "shaders/character/outfitbasichigh",
    "shaders/character/outfitshinylow", "shaders/character/outfitshinymedium", "shaders/character/outfitshinyhigh"};
// Writes (and checks) kCharacterModelPrefabsFile in `folder`. False (logged) on failure.
bool WriteCharacterModelPrefabs(const char* folder);

// Packs the files of a built data folder (kPlayerDataFiles and the game data files it holds) into
// the player data archive "data.vexel3d" in it (LZ4 blocks, one node per file, each marked as a
// serialized file), then reads every node back through
// the archive reader and compares it with its file. False (logged) on any failure; the loose files
// stay (the archive is asked first once it is mounted).
bool PackPlayerDataArchive(const char* folder);
