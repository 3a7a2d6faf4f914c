#pragma once
// The one table of persistent class ids (the "ClassID" stored in serialized files). Every engine
// class registers with its id from here; a class that lands adds its row. Ids 100000 and up are
// the non-object message parameter types. Tests and benchmarks register their own classes with
// ids from the test range only, so that no test class shadows an engine class.
#include <cstdint>

namespace ClassID
{
enum : int32_t
{
    Object = 0,
    GameObject = 1,
    Component = 2, // Vexel::Component
    LevelGameManager = 3,
    Transform = 4,
    TimeManager = 5,
    GlobalGameManager = 6,
    Behaviour = 8,
    GameManager = 9,
    AudioManager = 11,
    InputManager = 13,
    EditorExtension = 18,
    Physics2DSettings = 19,
    Camera = 20,
    Material = 21,
    MeshRenderer = 23,
    Renderer = 25,
    Texture = 27,
    Texture2D = 28,
    GraphicsSettings = 30,
    MeshFilter = 33,
    Mesh = 43,
    QualitySettings = 47,
    Shader = 48,
    TextAsset = 49,
    Rigidbody2D = 50,
    Collider2D = 53,
    Rigidbody = 54,
    PhysicsManager = 55,
    Collider = 56,
    BoxCollider2D = 61,
    MeshCollider = 64,
    BoxCollider = 65,
    AnimationClip = 74,
    TagManager = 78,
    AudioListener = 81,
    AudioSource = 82,
    RenderTexture = 84,
    Cubemap = 89,
    Avatar = 90,
    AnimatorController = 91,
    GUILayer = 92,
    RuntimeAnimatorController = 93,
    ScriptMapper = 94,
    Animator = 95,
    TrailRenderer = 96,
    DelayedCallManager = 98,
    RenderSettings = 104,
    Light = 108,
    Animation = 111,
    CilBehaviour = 114,
    CilScript = 115,
    CilManager = 116,
    Texture3D = 117,
    TextRenderingFont = 128, // TextRendering::Font
    PlayerSettings = 129,
    NamedObject = 130,
    SphereCollider = 135,
    CapsuleCollider = 136,
    SkinnedMeshRenderer = 137,
    BuildSettings = 141,
    AssetBundle = 142,
    CharacterController = 143,
    ResourceManager = 147,
    NetworkView = 148,
    NetworkManager = 149,
    PreloadData = 150,
    LightmapSettings = 157,
    AudioHighPassFilter = 165,
    AudioLowPassFilter = 169,
    AudioBehaviour = 180,
    AudioFilter = 181,
    SubstanceArchive = 184,
    ProceduralMaterial = 185,
    ProceduralTexture = 186,
    Texture2DArray = 187,
    CubemapArray = 188,
    ParticleSystem = 198,
    ParticleSystemRenderer = 199,
    ShaderVariantCollection = 200,
    LODGroup = 205,
    Motion = 207,
    SpriteRenderer = 212,
    Sprite = 213,
    RectTransform = 224, // UI::RectTransform
    LightProbes = 258,
    SampleClip = 271,
    RuntimeInitializeOnLoadManager = 300,
    DirectorPlayer = 320,

    // Ids 90000-99999: classes of tests and benchmarks.
    FirstTest = 90000,
    LastTest = 99999,

    FirstNonObject = 100000,
};
} // namespace ClassID

constexpr bool IsTestClassID(int32_t id)
{
    return id >= ClassID::FirstTest && id <= ClassID::LastTest;
}
