// The kit's solver and update manager: known radiosity answers, RGBM texels that decode to the
// solved values, outputs without pixels left alone, malformed system data refused, and requests
// queued on the manager's worker executed in order.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <string>
#include <vector>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Platform/GIKit/ThreadGroup.h"
#include "Platform/GIKit/UpdateManager.h"

namespace
{
// Records the kit's messages while in scope, so that a test can count them and check how they
// begin. The hook captures this, so it must be taken out before the messages are destroyed.
struct SolverMessages
{
    std::vector<std::string> messages;
    SolverMessages() { gikit::SetMessageHook([this](const std::string& m) { messages.push_back(m); }); }
    ~SolverMessages() { gikit::SetMessageHook(nullptr); }
};

// A CPU image the solver writes into through an updater; null pixels when made without an image.
class ImageTexture : public gikit::IGpuTexture, public gikit::IGpuTextureUpdater
{
public:
    // The release counter belongs to the test and may be shared by several textures, so it has to
    // outlive them. Without pixels the vector stays empty, whatever the size says.
    ImageTexture(int32_t width, int32_t height, bool withPixels, int* releases)
        : m_Width(width), m_Height(height), m_Pixels(withPixels ? size_t(width) * size_t(height) * 4 : 0, 0),
          m_Releases(releases)
    {
    }
    // Counts and frees nothing: some tests keep their textures on the stack and one deletes them
    // itself, so a delete here would free them wrongly.
    void Release() override { ++*m_Releases; }
    gikit::IGpuTextureUpdater* GetTextureUpdater() override { return this; }
    // Null is returned explicitly because data() of an empty vector need not be null.
    uint8_t* GetPixelPointer() override { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    // In bytes: four per texel and no padding between rows, which Texel relies on as well.
    int32_t GetRowPitch() override { return m_Width * 4; }
    int32_t GetFirstLevel() override { return 0; }
    int32_t GetLevelCount() override { return 1; }
    void BeginUpdate() override { ++writes; }
    void EndUpdate() override {}
    void BeginCommit() override {}
    void EndCommit() override {}
    bool IsType(int32_t type) override { return type == gikit::kTextureTypeRGBM; }
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    // Valid only for a texture made with pixels and for coordinates inside it; there is no range
    // check.
    const uint8_t* Texel(int x, int y) const { return &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4]; }
    int writes = 0;

private:
    int32_t m_Width;
    int32_t m_Height;
    std::vector<uint8_t> m_Pixels;
    int* m_Releases;
};

// n clusters facing up, sky visibility and light visibility as given, no form factors, output of
// n x 1 texels (texel i shows cluster i) and albedo texels the same.
gikit::SystemSolveData Clusters(uint32_t n, float skyVisibility, float lightVisibility)
{
    gikit::SystemSolveData data;
    data.clusterCount = n;
    for (uint32_t i = 0; i < n; ++i)
    {
        data.normals.insert(data.normals.end(), {0.0f, 1.0f, 0.0f});
        data.skyVisibility.push_back(skyVisibility);
        data.lightVisibility.push_back(lightVisibility);
        data.outputTexelClusters.push_back(int32_t(i));
        data.albedoTexelClusters.push_back(int32_t(i));
    }
    // With all form factors zero no cluster lights another, so a test sets just the ones it needs.
    // The size is computed in size_t so that n x n cannot overflow 32 bits.
    data.formFactors.assign(size_t(n) * n, 0.0f);
    // The sizes have to equal the lengths of the id lists, n x 1 here, or the parser refuses the
    // encoded data.
    data.albedoWidth = data.outputWidth = int32_t(n);
    data.albedoHeight = data.outputHeight = 1;
    return data;
}

// Builds texels of stride floats with the value in the first three and 1 in a fourth: Grey(1,
// 0.5f, 4) gives 0.5, 0.5, 0.5, 1.
std::vector<float> Grey(uint32_t texels, float value, int stride)
{
    std::vector<float> out;
    for (uint32_t i = 0; i < texels; ++i)
        for (int c = 0; c < stride; ++c)
            out.push_back(c < 3 ? value : 1.0f);
    return out;
}

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

TEST(GIKitSolver, GreyClusterUnderUniformSkySolvesToItsAlbedo)
{
    gikit::CpuSystem system(0);
    // The data comes before the albedo buffer because its ids say which cluster each albedo texel
    // belongs to.
    system.SetData(gikit::Guid{}, Clusters(1, 1.0f, 1.0f));
    const std::vector<float> albedo = Grey(1, 0.5f, 4);
    ASSERT_TRUE(system.SetAlbedoBuffer(albedo.data(), 1));
    system.Solve({}, kWhite, gikit::SolveSettings{});
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_FLOAT_EQ(system.ClusterRadiance(0)[c], 0.5f);
        EXPECT_FLOAT_EQ(system.ClusterIrradiance(0)[c], 1.0f);
    }
}

TEST(GIKitSolver, EmissiveClusterLightsAWhiteOneByTheFormFactor)
{
    // Cluster 0 emits 3 (albedo 0), cluster 1 is white and sees 0.2 of cluster 0.
    gikit::SystemSolveData data = Clusters(2, 0.0f, 0.0f);
    // The row is the receiver and the column the source, so this is cluster 1 seeing cluster 0.
    // The opposite entry stays 0, which keeps cluster 0 at exactly its own emission.
    data.formFactors[1 * 2 + 0] = 0.2f;
    gikit::CpuSystem system(0);
    system.SetData(gikit::Guid{}, data);
    // Albedo texels have four floats and emission texels three, so two texels take 8 and 6 values.
    const std::vector<float> albedo = {0, 0, 0, 1, 1, 1, 1, 1};
    const std::vector<float> emission = {3, 3, 3, 0, 0, 0};
    ASSERT_TRUE(system.SetAlbedoBuffer(albedo.data(), 2));
    ASSERT_TRUE(system.SetEmissiveBuffer(emission.data(), 2));
    // The scale applies to the light passed on and not to the emission: cluster 1 gets 0.2 x 3 =
    // 0.6 and then 0.3, while cluster 0 stays at 3. The same system is solved twice, so the second
    // result must not keep anything of the first.
    for (float bounceScale : {1.0f, 0.5f})
    {
        gikit::SolveSettings settings;
        settings.bounceScale = bounceScale;
        system.Solve({}, nullptr, settings);
        EXPECT_FLOAT_EQ(system.ClusterRadiance(0)[0], 3.0f);
        EXPECT_FLOAT_EQ(system.ClusterRadiance(1)[0], 0.2f * 3.0f * bounceScale) << bounceScale;
    }
}

TEST(GIKitSolver, DirectLightFollowsTheNormalAndVisibility)
{
    // Sky visibility is 0 and no sky is passed, so the irradiance can only come from the light.
    gikit::SystemSolveData data = Clusters(2, 0.0f, 1.0f);
    // Baked light visibility scales the direct light: 2 x 0.25 = 0.5 for cluster 1, against 2 x 1
    // for cluster 0.
    data.lightVisibility[1] = 0.25f;
    gikit::CpuSystem system(0);
    system.SetData(gikit::Guid{}, data);
    gikit::Light light;
    light.colour[0] = 2.0f;
    // The direction is the way the light travels, so the facing is the normal against its
    // negative: 1 here, and -1 once it is turned round. That negative value has to be cut to 0, or
    // the light would subtract energy.
    light.direction[1] = -1.0f; // straight down onto the upward normals
    system.Solve({light}, nullptr, gikit::SolveSettings{});
    EXPECT_FLOAT_EQ(system.ClusterIrradiance(0)[0], 2.0f);
    EXPECT_FLOAT_EQ(system.ClusterIrradiance(1)[0], 0.5f);
    light.direction[1] = 1.0f; // from below: the clusters face away
    system.Solve({light}, nullptr, gikit::SolveSettings{});
    EXPECT_FLOAT_EQ(system.ClusterIrradiance(0)[0], 0.0f);
}

// Output 0 holds the indirect irradiance (the sky here), output 1 the whole irradiance with the
// light's direct share.
TEST(GIKitSolver, RGBMTexelsDecodeToTheSolvedValues)
{
    gikit::SystemSolveData data = Clusters(3, 1.0f, 1.0f);
    // Texel 0 shows cluster 2, texel 2 shows cluster 0, and texel 1 belongs to no cluster and must
    // decode to black.
    data.outputTexelClusters = {2, -1, 0};
    gikit::CpuSystem system(0);
    system.SetData(gikit::Guid{}, data);
    int releases = 0;
    ImageTexture output0(3, 1, true, &releases);
    ImageTexture output1(3, 1, true, &releases);
    gikit::IGpuTexture* outputs[2] = {&output0, &output1};
    system.AllocateSolutionSpace(outputs);
    const float sky[3] = {0.3f, 0.71f, 1.9f};
    // The albedos differ on purpose and appear in none of the expected values: both outputs hold
    // incoming light before the surface reflects it, and without form factors no reflected light
    // comes back.
    const std::vector<float> albedo = {0.2f, 0.4f, 0.6f, 1, 0, 0, 0, 1, 0.9f, 0.1f, 0.5f, 1};
    ASSERT_TRUE(system.SetAlbedoBuffer(albedo.data(), 3));
    // Type and direction stay at their defaults. The sums expected below hold only if such a light
    // reaches an upward normal in full.
    gikit::Light light;
    light.colour[0] = 0.5f;
    light.colour[1] = 0.25f;
    light.colour[2] = 0.125f;
    system.Solve({light}, sky, gikit::SolveSettings{});
    // The flag is raised by the solve and stays up until OnOutputWritten is called further down.
    EXPECT_EQ(system.HasNewOutput(), 1);
    const int texelCluster[3] = {2, -1, 0};
    for (int x = 0; x < 3; ++x)
    {
        float indirect[3], irradiance[3];
        gikit::DecodeRGBM(output0.Texel(x, 0), indirect);
        gikit::DecodeRGBM(output1.Texel(x, 0), irradiance);
        for (int c = 0; c < 3; ++c)
        {
            const int cluster = texelCluster[x];
            // RGBM keeps eight bits a channel under a shared multiplier, so the rounding step
            // grows with the brightness. Output 1 is the brighter one, 1.9 + 0.125 = 2.025 in blue
            // against 1.9, and is allowed twice the error.
            EXPECT_NEAR(indirect[c], cluster < 0 ? 0.0f : sky[c], 1.0f / 255.0f) << x << " " << c;
            // Comparing with the solver's own value as well tells a wrong solve from a wrong
            // encoding: if only this check holds, the texels are right and the solve is off.
            EXPECT_NEAR(indirect[c], cluster < 0 ? 0.0f : system.ClusterIndirect(uint32_t(cluster))[c],
                        1.0f / 255.0f);
            EXPECT_NEAR(irradiance[c], cluster < 0 ? 0.0f : sky[c] + light.colour[c], 2.0f / 255.0f)
                << x << " " << c;
            EXPECT_NEAR(irradiance[c], cluster < 0 ? 0.0f : system.ClusterIrradiance(uint32_t(cluster))[c],
                        2.0f / 255.0f);
        }
    }
    system.OnOutputWritten();
    EXPECT_EQ(system.HasNewOutput(), 0);
    system.ReleaseSolutionSpace();
    EXPECT_EQ(releases, 2);
}

TEST(GIKitSolver, OutputWithoutPixelsIsNeverWritten)
{
    gikit::CpuSystem system(0);
    system.SetData(gikit::Guid{}, Clusters(2, 1.0f, 1.0f));
    int releases = 0;
    // A width and height but a null pixel pointer, which the solver has to notice before it begins
    // an update. The second output must still be written, so the check has to be made for each
    // output.
    ImageTexture missing(2, 1, false, &releases);
    ImageTexture present(2, 1, true, &releases);
    gikit::IGpuTexture* outputs[2] = {&missing, &present};
    system.AllocateSolutionSpace(outputs);
    system.Solve({}, kWhite, gikit::SolveSettings{});
    EXPECT_EQ(missing.writes, 0);
    EXPECT_EQ(present.writes, 1);
    system.ReleaseSolutionSpace();
}

TEST(GIKitSolver, EncodedSectionsParseBack)
{
    gikit::SystemSolveData data = Clusters(3, 0.5f, 0.75f);
    // Index 2 is row 0, column 2. In a transposed matrix the value would turn up at index 6 and
    // the comparison below would fail.
    data.formFactors[2] = 0.125f;
    gikit::MemoryStream iws(gikit::EncodeInputWorkspace(data));
    gikit::MemoryStream rsc(gikit::EncodeRadSystemCore(data));
    gikit::MemoryStream caw(gikit::EncodeClusterMaterialData(data));
    // Visibility is passed to the parser as a plain block and not through a stream reader. It is
    // the kit section alone, without the engine's length prefix.
    const std::vector<uint8_t> vis = gikit::EncodeVisibility(data);
    auto workspace = gikit::ReadInputWorkspace(iws, 0);
    auto core = gikit::ReadRadSystemCore(rsc, 0);
    auto material = gikit::ReadClusterAlbedoWorkspaceMaterialData(caw, 0);
    ASSERT_TRUE(workspace && core && material);
    gikit::SystemSolveData parsed;
    ASSERT_TRUE(gikit::ParseSystemSolveData(*workspace, vis.data(), vis.size(), *core, *material, parsed));
    EXPECT_EQ(parsed.clusterCount, 3u);
    EXPECT_EQ(parsed.formFactors, data.formFactors);
    EXPECT_EQ(parsed.skyVisibility, data.skyVisibility);
    EXPECT_EQ(parsed.outputTexelClusters, data.outputTexelClusters);
    EXPECT_EQ(core->albedoWidth, 3);
    EXPECT_TRUE(parsed.positions.empty()) << "an input workspace without centres has none";

    // Three floats for each of the three clusters. Only the input workspace carries centres, so
    // the other three payloads are used again unchanged.
    data.positions = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    gikit::MemoryStream withCentres(gikit::EncodeInputWorkspace(data));
    auto centred = gikit::ReadInputWorkspace(withCentres, 0);
    ASSERT_TRUE(centred);
    ASSERT_TRUE(gikit::ParseSystemSolveData(*centred, vis.data(), vis.size(), *core, *material, parsed));
    EXPECT_EQ(parsed.positions, data.positions);
}

// The share of a light that reaches a point facing up (+y) at the origin.
TEST(GIKitSolver, LocalLightsReachByDistanceFacingAndCone)
{
    const float origin[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    gikit::Light point;
    point.type = gikit::kLightTypePoint;
    point.range = 2.0f;
    // Fills the table at the distances the kit prescribes, each a share of the range. Entry 15 is
    // set apart below to 1, which is what A gives at d = 0.
    for (int k = 2; k < 15; ++k)
    {
        // A(d^2) = 1 / (1 + 25 d^2) below d^2 = 0.64, faded to 0 at d = 1.
        const float d2 = gikit::kLightFalloffDistances[k] * gikit::kLightFalloffDistances[k];
        // The two branches meet at d^2 = 0.64: 1 / 17 from the first, and 0.36 / (0.36 x 17) from
        // the second.
        point.falloff[k] =
            d2 < 0.64f ? 1.0f / (1.0f + 25.0f * d2) : (1.0f - d2) / (0.36f * (1.0f + 25.0f * d2));
    }
    point.falloff[15] = 1.0f;
    // Copied only after the table is filled, so that the spot has the same range and falloff and
    // differs just by its cone.
    gikit::Light spot = point;
    spot.type = gikit::kLightTypeSpot;
    spot.direction[1] = -1.0f;
    // Angles are those of the full cone in radians, so the inner one of pi / 4 reaches 22.5
    // degrees to either side.
    spot.outerAngle = 3.14159265f / 2.0f; // 45 degrees either side
    spot.innerAngle = 3.14159265f / 4.0f;
    gikit::Light sun;
    sun.direction[1] = -1.0f;
    const struct
    {
        const char* name;
        gikit::Light* light;
        float position[3];
        // Baked light visibility counts for directional lights only. The first point light has 0
        // here and still reaches the surface with 1 / 2.5625 = 0.39, while the sun's reach is
        // exactly its 0.25.
        float visibility;
        float reach;
    } cases[] = {
        // Half a metre above with range 2: t = 0.25, the table's entry 8 (d = 0.25).
        {"point above", &point, {0, 0.5f, 0}, 0.0f, 1.0f / (1.0f + 25.0f * 0.0625f)},
        {"point below the surface", &point, {0, -0.5f, 0}, 1.0f, 0.0f},
        {"point out of range", &point, {0, 2.5f, 0}, 1.0f, 0.0f},
        {"point at the side, grazing", &point, {0.5f, 0, 0}, 1.0f, 0.0f},
        // At 45 degrees the facing is cos 45 and t = 0.25 again.
        {"point at 45 degrees",
         &point,
         {0.35355339f, 0.35355339f, 0},
         1.0f,
         0.70710678f / (1.0f + 25.0f * 0.0625f)},
        {"spot straight above", &spot, {0, 0.5f, 0}, 1.0f, 1.0f / (1.0f + 25.0f * 0.0625f)},
        {"spot beside, outside its cone", &spot, {0.4f, 0.3f, 0}, 1.0f, 0.0f},
        {"directional by visibility", &sun, {0, 0, 0}, 0.25f, 0.25f},
    };
    for (const auto& c : cases)
    {
        // The cases share the light objects, so each one writes its own position before the call,
        // and the spot is left at its last position when the loop ends.
        c.light->position[0] = c.position[0];
        c.light->position[1] = c.position[1];
        c.light->position[2] = c.position[2];
        EXPECT_NEAR(gikit::LightReach(*c.light, origin, up, c.visibility), c.reach, 1e-4f) << c.name;
    }
    // Between the inner and the outer cone the spot fades smoothly.
    spot.position[0] = 0.2f;
    spot.position[1] = 0.3f;
    spot.position[2] = 0.0f;
    const float edge = gikit::LightReach(spot, origin, up, 1.0f);
    EXPECT_GT(edge, 0.0f);
    // Both angles are now 90 degrees to either side, which puts the point inside the inner cone.
    // Distance and facing are unchanged, so the increase can only come from the lost fade.
    spot.outerAngle = spot.innerAngle = 3.14159265f;
    EXPECT_GT(gikit::LightReach(spot, origin, up, 1.0f), edge);
}

// A point light reaches only the clusters of data with centres, and the nearer one more.
TEST(GIKitSolver, APointLightLightsTheClustersByTheirCentres)
{
    gikit::SystemSolveData data = Clusters(2, 0.0f, 0.0f);
    gikit::Light light;
    light.type = gikit::kLightTypePoint;
    // The light is 1 above cluster 0, so t = 1 / 4 and the table, which is 1 - t, gives 0.75.
    light.range = 4.0f;
    light.position[1] = 1.0f;
    for (int k = 0; k < gikit::kLightFalloffSamples; ++k)
        light.falloff[k] = 1.0f - gikit::kLightFalloffDistances[k];
    // Without centres there is no distance to measure, so the point light must add nothing at all.
    gikit::CpuSystem without(0);
    without.SetData(gikit::Guid{}, data);
    without.Solve({light}, nullptr, gikit::SolveSettings{});
    EXPECT_EQ(without.ClusterIrradiance(0)[0], 0.0f);

    // Cluster 1 lies 2 to the side, at a distance of 2.236: t is 0.56 and the facing 0.45, which
    // leaves about 0.2 against the 0.75 of cluster 0.
    data.positions = {0, 0, 0, 2, 0, 0};
    gikit::CpuSystem with(0);
    with.SetData(gikit::Guid{}, data);
    with.Solve({light}, nullptr, gikit::SolveSettings{});
    EXPECT_NEAR(with.ClusterIrradiance(0)[0], 0.75f, 1e-4f) << "t = 0.25 straight below";
    EXPECT_GT(with.ClusterIrradiance(1)[0], 0.0f);
    EXPECT_LT(with.ClusterIrradiance(1)[0], with.ClusterIrradiance(0)[0]);
    EXPECT_FLOAT_EQ(with.ClusterIndirect(0)[0], 0.0f) << "the direct light stays out of output 0";
}

TEST(GIKitSolver, MalformedSystemDataIsRefused)
{
    struct Case
    {
        const char* name;
        // Each case gets three copies of the same valid data, so that it can damage one section
        // and leave the others to disagree with it.
        void (*damage)(gikit::SystemSolveData& iws, gikit::SystemSolveData& vis, gikit::SystemSolveData& rest);
        const char* message;
    };
    // The huge count is picked for its product: 0x40000000 clusters of 12 bytes are 3 x 2^32
    // bytes, which wraps to 0 in 32-bit arithmetic and would then seem to fit the section.
    const Case cases[] = {
        {"cluster counts differ", [](auto&, auto& vis, auto&) { vis.clusterCount = 4; }, "VisibilityData"},
        {"huge cluster count", [](auto& iws, auto&, auto&) { iws.clusterCount = 0x40000000; }, "InputWorkspace"},
        {"texel cluster out of range", [](auto&, auto&, auto& rest) { rest.outputTexelClusters[0] = 3; },
         "RadSystemCore"},
        {"negative output size", [](auto&, auto&, auto& rest) { rest.outputHeight = -1; }, "RadSystemCore"},
        {"output texels beyond the section", [](auto&, auto&, auto& rest) { rest.outputHeight = 1 << 20; },
         "RadSystemCore"},
        {"albedo texel count differs", [](auto&, auto&, auto& rest) { rest.albedoTexelClusters.pop_back(); },
         "ClusterAlbedoWorkspaceMaterialData"},
        {"albedo cluster id below -1", [](auto&, auto&, auto& rest) { rest.albedoTexelClusters[1] = -2; },
         "ClusterAlbedoWorkspaceMaterialData"},
    };
    for (const Case& c : cases)
    {
        gikit::SystemSolveData iwsData = Clusters(3, 1, 1), visData = iwsData, rest = iwsData;
        c.damage(iwsData, visData, rest);
        gikit::MemoryStream iws(gikit::EncodeInputWorkspace(iwsData));
        gikit::MemoryStream rsc(gikit::EncodeRadSystemCore(rest));
        gikit::MemoryStream caw(gikit::EncodeClusterMaterialData(rest));
        // Resizes the arrays to the changed count, so that the visibility section is whole in
        // itself and is refused only because its 4 clusters disagree with the 3 of the others. For
        // the huge workspace count the branch is also taken, but the sizes already match.
        if (visData.clusterCount != iwsData.clusterCount)
            visData.formFactors.resize(size_t(visData.clusterCount) * visData.clusterCount),
                visData.skyVisibility.resize(visData.clusterCount), visData.lightVisibility.resize(visData.clusterCount);
        const std::vector<uint8_t> vis = gikit::EncodeVisibility(visData);
        auto workspace = gikit::ReadInputWorkspace(iws, 0);
        auto core = gikit::ReadRadSystemCore(rsc, 0);
        auto material = gikit::ReadClusterAlbedoWorkspaceMaterialData(caw, 0);
        // The section readers have to accept the damaged payloads; finding the damage is the
        // parser's part.
        ASSERT_TRUE(workspace && core && material) << c.name;
        // Set up after the readers, so that the single message counted below is the parser's,
        // which must stop at the first mismatch.
        SolverMessages capture;
        gikit::SystemSolveData parsed;
        EXPECT_FALSE(gikit::ParseSystemSolveData(*workspace, vis.data(), vis.size(), *core, *material, parsed))
            << c.name;
        ASSERT_EQ(capture.messages.size(), 1u) << c.name;
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the section's name.
        EXPECT_EQ(capture.messages[0].rfind(c.message, 0), 0u) << c.name << ": " << capture.messages[0];
    }
}

// Runs the items one after the other on the caller.
class InlineThreadGroup : public gikit::IThreadGroup
{
public:
    void Destroy() override {}
    void Start() override {}
    void Stop() override {}
    int32_t GetThreadCount() override { return 2; }
    void Execute(const gikit::WorkItem* items, int32_t count) override
    {
        ++executes;
        for (int32_t i = 0; i < count; ++i)
            gikit::RunWorkItem(items[i]);
    }
    // A plain int written on the manager's worker. The test may read it only after Flush has
    // waited for that thread.
    int executes = 0;
};

gikit::Guid MakeGuid(uint8_t first)
{
    gikit::Guid id;
    id.bytes[0] = first;
    return id;
}

TEST(GIKitUpdateManager, QueuedRequestsRunInOrderOnTheWorker)
{
    InlineThreadGroup group;
    gikit::UpdateManagerProperties properties;
    properties.threadGroup = &group;
    // Made with the kit's New and ended with Destroy; the other tests keep their manager on the
    // stack and do not call Destroy.
    gikit::UpdateManager* manager = gikit::New<gikit::UpdateManager>("test", properties);
    manager->StartWorkerThread();
    int releases = 0;
    std::vector<ImageTexture*> textures;
    for (uint8_t i = 0; i < 3; ++i)
    {
        gikit::CpuSystem* system = manager->CreateSystem(0);
        // The data brings the id by which the later requests find the system, so it is set before
        // the system is handed over.
        system->SetData(MakeGuid(i), Clusters(1, 1, 1));
        manager->AddSystem(system);
        textures.push_back(new ImageTexture(1, 1, true, &releases));
        textures.push_back(new ImageTexture(1, 1, true, &releases));
        gikit::IGpuTexture* outputs[2] = {textures[textures.size() - 2], textures.back()};
        manager->AllocateSolutionSpace(MakeGuid(i), outputs);
        manager->SetAlbedoBuffer(MakeGuid(i), Grey(1, 0.5f, 4));
    }
    manager->SetEnvironment(kWhite);
    manager->Update();
    // Nothing the worker changes may be checked before this returns.
    manager->Flush();
    // One update hands all three systems to the thread group in a single call.
    EXPECT_EQ(group.executes, 1);
    EXPECT_EQ(manager->UpdatesRun(), 1);
    for (uint8_t i = 0; i < 3; ++i)
    {
        gikit::CpuSystem* system = manager->FindSystem(MakeGuid(i));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->SolveCount(), 1);
        // Albedo 0.5 under a sky of 1 gives 0.5 only if both requests, queued before the update,
        // were also carried out before it.
        EXPECT_FLOAT_EQ(system->ClusterRadiance(0)[1], 0.5f);
    }
    manager->RemoveSystem(MakeGuid(1));
    manager->Flush();
    EXPECT_EQ(manager->SystemCount(), 2u);
    // The removed system gives back its two textures; Destroy then releases the other four, which
    // makes 6.
    EXPECT_EQ(releases, 2);
    manager->Destroy();
    EXPECT_EQ(releases, 6);
    // The textures belong to the test and are deleted only after Destroy, which still calls
    // Release on them.
    for (ImageTexture* texture : textures)
        delete texture;
}

TEST(GIKitUpdateManager, RequestsRunAtOnceWithoutTheWorker)
{
    // The worker is never started, so each request has taken effect when its call returns and no
    // Flush is needed.
    gikit::UpdateManager manager{gikit::UpdateManagerProperties{}};
    manager.SetEnvironment(kWhite);
    gikit::Light light;
    light.id = MakeGuid(7);
    manager.UpdateLight(light);
    EXPECT_TRUE(manager.HasEnvironment());
    EXPECT_EQ(manager.LightCount(), 1u);
    EXPECT_FALSE(manager.IsUpdateQueueFull());
    manager.RemoveLight(light.id);
    manager.ClearEnvironment();
    EXPECT_EQ(manager.LightCount(), 0u);
    EXPECT_FALSE(manager.HasEnvironment());
    // These count the requests that came in, not what is held now, so removing the light and
    // clearing the environment leave them at 1.
    EXPECT_EQ(manager.LightUpdatesReceived(), 1);
    EXPECT_EQ(manager.EnvironmentSetsReceived(), 1);
}
} // namespace

namespace
{
// Holds every Execute until released, so that the worker sits inside an update.
class GateThreadGroup : public gikit::IThreadGroup
{
public:
    void Destroy() override {}
    void Start() override {}
    void Stop() override {}
    int32_t GetThreadCount() override { return 1; }
    void Execute(const gikit::WorkItem* items, int32_t count) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++entered;
        m_Changed.notify_all();
        // Waiting gives up the mutex, so WaitEntered and Open can take it meanwhile. The predicate
        // covers spurious wake-ups and a gate opened earlier; the gate never closes again, so
        // later updates pass straight through.
        m_Changed.wait(lock, [this] { return m_Open; });
        for (int32_t i = 0; i < count; ++i)
            gikit::RunWorkItem(items[i]);
    }
    // Returns once that many Execute calls have begun, including those that came before this call.
    void WaitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return entered >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    int entered = 0;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

TEST(GIKitUpdateManager, FlushWaitsForTheCommandBeingExecutedAndTheQueueFills)
{
    // Declared before the manager, so that it is destroyed after it: the manager's worker calls
    // into the group.
    GateThreadGroup group;
    gikit::UpdateManagerProperties properties;
    properties.threadGroup = &group;
    gikit::UpdateManager manager(properties);
    manager.StartWorkerThread();
    // No system has been added, yet the update still has to call Execute, or the wait below would
    // never end.
    manager.Update();
    // The worker is inside the update and the queue is empty: a flush must still wait.
    group.WaitEntered(1);
    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        manager.Flush();
        flushed.store(true);
    });
    // Gives a flush that returns too early the time to show itself. A slow start of the thread can
    // only hide such an error; it cannot make a correct manager fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(flushed.load());
    // Requests queued behind the running one fill the queue of updates.
    for (int i = 1; i < properties.maxPendingUpdates; ++i)
    {
        // The update held at the gate counts as pending too, hence the loop from 1. With a limit
        // of 4, the queue is not full before the second, third and fourth update, and full after
        // them.
        EXPECT_FALSE(manager.IsUpdateQueueFull()) << i;
        manager.Update();
    }
    EXPECT_TRUE(manager.IsUpdateQueueFull());
    // Must come before the join: the flush cannot end while the worker is held at the gate.
    group.Open();
    flusher.join();
    EXPECT_TRUE(flushed.load());
    // The flusher may have begun before the later updates were queued, so this expects Flush to
    // return only when the whole queue has been worked off.
    EXPECT_EQ(manager.UpdatesRun(), properties.maxPendingUpdates);
    EXPECT_FALSE(manager.IsUpdateQueueFull());
}
} // namespace
