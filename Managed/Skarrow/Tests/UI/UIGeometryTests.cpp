// A widget's geometry cache (Skarrow.UIGeometry, Managed/Skarrow/UI/UIGeometry.decl): the
// transform into panel space and the writes into a draw call's lists.
#include <gtest/gtest.h>
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIGeometry.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "TestSupport/LogCapture.h"

namespace
{
using UIGeomVector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using UIGeomVector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using UIGeomColor32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using UIGeomVector4List = Skarrow_BufferList_1_VexelEngine_Vector4_t;

// Checks how a widget's cached vertices get from local space into the lists of a draw call. The
// tests share one flow: FillQuads appends positions, texture coordinates and colours,
// ApplyTransform builds mRtpVerts from verts, and WriteToBuffers appends the result to lists the
// caller passes in. The order matters, because hasTransformed is false until ApplyTransform has
// run and turns false again when vertices are added or cleared. Normals and tangents are optional
// in both steps.
class UIGeometryCache : public GameServicesTest
{
protected:
    // Allocation and construction are two calls here. The tests use the geometry's lists right
    // after this, so the constructor has to run before the pointer is handed out.
    static Skarrow_UIGeometry_t* NewGeometry()
    {
        auto* geometry = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
        Skarrow_UIGeometry_ctor(geometry, nullptr);
        return geometry;
    }
    // A quad of four vertices from x0 along x, with its texture coordinates and colours.
    static void FillQuads(Skarrow_UIGeometry_t* geometry, int32_t quads)
    {
        // q restarts at 0 on each call, so a second call without Clear appends quads that lie on
        // top of the earlier ones instead of continuing along x.
        for (int32_t q = 0; q < quads; ++q)
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                // Corners 0 and 1 take the left edge, 2 and 3 the right, and corners 1 and 2 the
                // upper y. Quad 1 therefore runs (10,0), (10,10), (20,10), (20,0).
                const float x = float(q * 10 + (corner >= 2 ? 10 : 0));
                const float y = float(corner == 1 || corner == 2 ? 10 : 0);
                SkarrowBufferList::Add<UIGeomVector3List, Vector3f>(geometry->verts, Vector3f(x, y, 0));
                SkarrowBufferList::Add<UIGeomVector2List, Vector2f>(geometry->uvs, Vector2f(x / 100, y / 100));
                // Red carries the quad's number, which lets a test tell from a colour which quad a
                // vertex came from. It wraps after 255.
                SkarrowBufferList::Add<UIGeomColor32List, ColorRGBA32>(geometry->cols,
                                                                       ColorRGBA32(uint8_t(q), 0, 0, 255));
            }
    }
    static Vector3f Vec3(UIGeomVector3List* list, int32_t i)
    {
        return SkarrowBufferList::Get<UIGeomVector3List, Vector3f>(list, i);
    }
};

TEST_F(UIGeometryCache, TransformsPositionsAndNormalsIntoPanelSpace)
{
    Skarrow_UIGeometry_t* geometry = NewGeometry();
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasVertices(geometry, nullptr));
    FillQuads(geometry, 1);
    EXPECT_TRUE(Skarrow_UIGeometry_get_hasVertices(geometry, nullptr));
    // Filled but not yet transformed.
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasTransformed(geometry, nullptr));

    // The identity matrix shows the starting directions unchanged: the normal is (0, 0, -1) and
    // the tangent is (1, 0, 0) with w at -1.
    Skarrow_UIGeometry_ApplyTransform(geometry, Matrix4x4f::identity, true, nullptr);
    EXPECT_TRUE(Skarrow_UIGeometry_get_hasTransformed(geometry, nullptr));
    EXPECT_EQ(geometry->mRtpNormal.x, 0.0f);
    EXPECT_EQ(geometry->mRtpNormal.y, 0.0f);
    EXPECT_EQ(geometry->mRtpNormal.z, -1.0f);
    EXPECT_EQ(geometry->mRtpTan.x, 1.0f);
    EXPECT_EQ(geometry->mRtpTan.w, -1.0f);

    // 90 degrees about z, doubled and moved: the positions follow, the tangent turns to +y, the
    // normal keeps its direction and length 1.
    const float half = std::sqrt(0.5f);
    // A quaternion holds the sine and cosine of half the angle, so 90 degrees needs sin 45 = cos
    // 45 = sqrt(0.5) in z and w.
    Matrix4x4f m;
    m.SetTRS(Vector3f(5, 6, 7), Quaternionf(0, 0, half, half), Vector3f(2, 2, 2));
    Skarrow_UIGeometry_ApplyTransform(geometry, m, true, nullptr);
    // Scaling (10, 10, 0) by 2 gives (20, 20, 0), the turn makes it (-20, 20, 0), and the move
    // ends at (-15, 26, 7).
    const Vector3f corner = Vec3(geometry->mRtpVerts, 2); // (10, 10, 0)
    EXPECT_NEAR(corner.x, 5 - 20, 1e-4);
    EXPECT_NEAR(corner.y, 6 + 20, 1e-4);
    EXPECT_NEAR(corner.z, 7, 1e-4);
    EXPECT_NEAR(geometry->mRtpTan.x, 0, 1e-6);
    EXPECT_NEAR(geometry->mRtpTan.y, 1, 1e-6);
    EXPECT_EQ(geometry->mRtpTan.w, -1.0f);
    EXPECT_NEAR(geometry->mRtpNormal.z, -1, 1e-6);

    // Every position is the matrix's point product to the bit, z included: a turn about a slanted
    // axis, an uneven scale and a move, over five quads (the last one past a multiple of four).
    Skarrow_UIGeometry_Clear(geometry, nullptr);
    FillQuads(geometry, 5);
    // FillQuads leaves z at 0, which would hide a mistake in the matrix's z column. Here z climbs
    // from -1 at vertex 0 to about 6.03 at vertex 19.
    for (int32_t i = 0; i < geometry->verts->count; ++i)
        qorv::codegen::ArrayElement<Vector3f>(geometry->verts->items, i).z = 0.37f * float(i) - 1.0f;
    Matrix4x4f slanted;
    slanted.SetTRS(Vector3f(-3.25f, 0.5f, 11.0f), Quaternionf(0.2f, -0.4f, 0.1f, 0.8884f), Vector3f(1.5f, -0.75f, 3.0f));
    Skarrow_UIGeometry_ApplyTransform(geometry, slanted, false, nullptr);
    // Stops the test on a wrong count, because the loop below reads twenty entries from the list.
    ASSERT_EQ(geometry->mRtpVerts->count, 20);
    for (int32_t i = 0; i < 20; ++i)
    {
        const Vector3f expected = slanted.MultiplyPoint3(Vec3(geometry->verts, i));
        const Vector3f got = Vec3(geometry->mRtpVerts, i);
        // The comparison is exact, so an ApplyTransform that rounds differently from
        // MultiplyPoint3, for example by adding its terms in another order, fails here.
        EXPECT_EQ(got.x, expected.x) << i;
        EXPECT_EQ(got.y, expected.y) << i;
        EXPECT_EQ(got.z, expected.z) << i;
    }
    // Goes back to one quad under the 90 degree matrix, so the next step starts from a tangent
    // known to point along +y.
    Skarrow_UIGeometry_Clear(geometry, nullptr);
    FillQuads(geometry, 1);
    Skarrow_UIGeometry_ApplyTransform(geometry, m, true, nullptr);

    // Without normals the last ones stay.
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(100, 0, 0));
    // A plain move would give a recomputed tangent of (1, 0, 0). Finding y still at 1 afterwards
    // proves that the old one was left alone.
    Skarrow_UIGeometry_ApplyTransform(geometry, moved, false, nullptr);
    // Vertex 0 has a local x of 0 and stood at 5 under the previous matrix. The result is 100 and
    // not 105, so each transform starts from verts and not from the last result.
    EXPECT_NEAR(Vec3(geometry->mRtpVerts, 0).x, 100, 1e-4);
    EXPECT_NEAR(geometry->mRtpTan.y, 1, 1e-6);

    // New vertices make the transformed list stale.
    FillQuads(geometry, 1);
    // verts now holds eight entries, while the transformed positions were made from the first
    // four.
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasTransformed(geometry, nullptr));
    Skarrow_UIGeometry_Clear(geometry, nullptr);
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasVertices(geometry, nullptr));
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasTransformed(geometry, nullptr));
    EXPECT_NE(geometry->verts->items, nullptr) << "clearing keeps the storage";
}

TEST_F(UIGeometryCache, WritesAppendAfterWhatTheListsHold)
{
    Skarrow_UIGeometry_t* first = NewGeometry();
    Skarrow_UIGeometry_t* second = NewGeometry();
    FillQuads(first, 1);
    FillQuads(second, 2);
    Skarrow_UIGeometry_ApplyTransform(first, Matrix4x4f::identity, true, nullptr);
    Skarrow_UIGeometry_ApplyTransform(second, Matrix4x4f::identity, true, nullptr);

    // A draw call's lists, made like the geometry's own.
    Skarrow_UIGeometry_t* drawCall = NewGeometry();
    // Borrows the position list of another new geometry, since normals need an empty list of the
    // same Vector3 element type.
    UIGeomVector3List* normals = NewGeometry()->verts;
    UIGeomVector4List* tangents = SkarrowTests_ContainerHandlers_NewVector4List(nullptr);
    Skarrow_UIGeometry_WriteToBuffers(first, drawCall->verts, drawCall->uvs, drawCall->cols, normals, tangents, nullptr);
    Skarrow_UIGeometry_WriteToBuffers(second, drawCall->verts, drawCall->uvs, drawCall->cols, normals, tangents,
                                      nullptr);
    // Four vertices from the first geometry and eight from the second make twelve, and the five
    // lists have to stay equally long for their indices to match.
    for (auto count : {drawCall->verts->count, drawCall->uvs->count, drawCall->cols->count, normals->count,
                       tangents->count})
        EXPECT_EQ(count, 12);
    // The second widget's eight vertices come last, in order.
    EXPECT_EQ(Vec3(drawCall->verts, 4).x, 0.0f);
    // Index 11 is the second geometry's vertex 7, which is corner 3 of quad 1: x = 1 * 10 + 10 =
    // 20, with red 1. Index 4 is that geometry's first vertex, at x 0.
    EXPECT_EQ(Vec3(drawCall->verts, 11).x, 20.0f);
    EXPECT_EQ((SkarrowBufferList::Get<UIGeomColor32List, ColorRGBA32>(drawCall->cols, 11).r), 1);
    EXPECT_EQ((SkarrowBufferList::Get<UIGeomVector4List, Vector4f>(tangents, 11).w), -1.0f);

    // Without normals only the three lists grow.
    Skarrow_UIGeometry_WriteToBuffers(first, drawCall->verts, drawCall->uvs, drawCall->cols, nullptr, nullptr,
                                      nullptr);
    // Twelve plus the first geometry's four again. The normals stay at twelve because null was
    // passed in their place.
    EXPECT_EQ(drawCall->verts->count, 16);
    EXPECT_EQ(normals->count, 12);

    // An empty fill writes nothing.
    Skarrow_UIGeometry_t* empty = NewGeometry();
    // With no vertices there is nothing to transform, so hasTransformed stays false even after the
    // call.
    Skarrow_UIGeometry_ApplyTransform(empty, Matrix4x4f::identity, true, nullptr);
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasTransformed(empty, nullptr));
    Skarrow_UIGeometry_WriteToBuffers(empty, drawCall->verts, drawCall->uvs, drawCall->cols, normals, tangents,
                                      nullptr);
    EXPECT_EQ(drawCall->verts->count, 16);
}

TEST_F(UIGeometryCache, FewerColoursThanVerticesAreRefusedWithAnError)
{
    Skarrow_UIGeometry_t* geometry = NewGeometry();
    FillQuads(geometry, 1);
    Skarrow_UIGeometry_ApplyTransform(geometry, Matrix4x4f::identity, false, nullptr);
    // Leaves three colours for four vertices. The transform has already run, so the count is what
    // the write trips over.
    SkarrowBufferList::Pop<UIGeomColor32List, ColorRGBA32>(geometry->cols);
    Skarrow_UIGeometry_t* target = NewGeometry();
    // Has to exist before the write, or the message would not be captured.
    LogCapture log;
    Skarrow_UIGeometry_WriteToBuffers(geometry, target->verts, target->uvs, target->cols, nullptr, nullptr, nullptr);
    // The refusal covers the whole write: the positions and texture coordinates are complete, yet
    // they are not appended either, so the target's lists do not drift apart.
    EXPECT_EQ(target->verts->count, 0);
    EXPECT_EQ(target->uvs->count, 0);
    EXPECT_TRUE(log.Contains("UIGeometry.WriteToBuffers: the texture coordinates or colours are fewer"));
}
} // namespace
