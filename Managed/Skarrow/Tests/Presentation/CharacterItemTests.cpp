// The items on the character's attach points in the running engine: the part map's twelve points,
// each item's placement through the character item base's Attach, and what a missing point or map
// leaves (Managed/Skarrow/Presentation/CharacterItem.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AttachToCharacterPoint.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterPartsMap.h"
#include "VexelEngine/Transform.h"

namespace CharacterItemTesting
{
constexpr int32_t kPoints = 12;

class CharacterItems : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Body = Make("Body");
        m_Map = AddScript<Skarrow_CharacterPartsMap_t>(m_Body, GameClass("CharacterPartsMap"));
        for (int32_t kind = 0; kind < kPoints; ++kind)
        {
            std::string name = "Point" + std::to_string(kind);
            m_Points[kind] = Make(name.c_str(), m_Body);
            QorvObject* transform = Scripting::GetOrCreateManagedObject(m_Points[kind]->GetTransform());
            if (m_Map->attachPoints == nullptr)
                m_Map->attachPoints = qorv::codegen::NewArray(transform->klass, kPoints);
            qorv::codegen::ArrayElement<QorvObject*>(m_Map->attachPoints, kind) = transform;
        }
        m_Holder = Make("Holder");
    }

    // An item of that class under the holder, with a local pose far from the neutral one.
    Skarrow_CharacterItem_t* MakeItem(const char* klass, GameObject** made)
    {
        *made = Make(klass, m_Holder);
        auto* item = AddScript<Skarrow_CharacterItem_t>(*made, GameClass(klass));
        Transform& t = *(*made)->GetTransform();
        SetLocalPosition(t, Vector3f(3.0f, -2.0f, 7.0f));
        SetLocalRotation(t, Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
        SetLocalScale(t, Vector3f(2.0f, 2.0f, 2.0f));
        return item;
    }
    // The item's Attach as the item mechanism calls it: through the base's virtual slot.
    static void Attach(Skarrow_CharacterItem_t* item, Skarrow_CharacterPartsMap_t* map)
    {
        qorv::codegen::CallVirtual<void>(item, Skarrow_CharacterItem_Attach_Slot, map);
    }
    static void ExpectNeutral(GameObject* go)
    {
        const Transform& t = *go->GetTransform();
        EXPECT_EQ(t.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        const Quaternionf r = t.GetLocalRotation();
        EXPECT_FLOAT_EQ(r.w, 1.0f);
        EXPECT_FLOAT_EQ(r.x, 0.0f);
        EXPECT_FLOAT_EQ(r.y, 0.0f);
        EXPECT_FLOAT_EQ(r.z, 0.0f);
        EXPECT_EQ(t.GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    }

    GameObject* m_Body = nullptr;
    GameObject* m_Holder = nullptr;
    GameObject* m_Points[kPoints] = {};
    Skarrow_CharacterPartsMap_t* m_Map = nullptr;
};

// GetAttachPoint answers the point of each kind and null outside 0..11; each named accessor
// answers its own kind's point.
TEST_F(CharacterItems, ThePartMapAnswersOnePointPerKind)
{
    for (int32_t kind = 0; kind < kPoints; ++kind)
        EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(
                      Skarrow_CharacterPartsMap_GetAttachPoint(m_Map, kind, nullptr))),
                  m_Points[kind]->GetTransform())
            << kind;
    EXPECT_EQ(Skarrow_CharacterPartsMap_GetAttachPoint(m_Map, -1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CharacterPartsMap_GetAttachPoint(m_Map, kPoints, nullptr), nullptr);

    using Accessor = VexelEngine_Transform_t* (*)(Skarrow_CharacterPartsMap_t*, const QorvMethod*);
    const Accessor accessors[kPoints] = {
        Skarrow_CharacterPartsMap_get_AttachPoint,       Skarrow_CharacterPartsMap_get_HeadPoint,
        Skarrow_CharacterPartsMap_get_FacePoint,         Skarrow_CharacterPartsMap_get_NeckPoint,
        Skarrow_CharacterPartsMap_get_BackPoint,         Skarrow_CharacterPartsMap_get_ChestPoint,
        Skarrow_CharacterPartsMap_get_HipsPoint,         Skarrow_CharacterPartsMap_get_LeftHandPoint,
        Skarrow_CharacterPartsMap_get_LeftFootPoint,     Skarrow_CharacterPartsMap_get_RightFootPoint,
        Skarrow_CharacterPartsMap_get_LeftShoulderPoint, Skarrow_CharacterPartsMap_get_RightShoulderPoint,
    };
    for (int32_t kind = 0; kind < kPoints; ++kind)
        EXPECT_EQ(accessors[kind](m_Map, nullptr),
                  Skarrow_CharacterPartsMap_GetAttachPoint(m_Map, kind, nullptr))
            << kind;

    // A destroyed point reads as none.
    DestroyObjectImmediate(m_Points[4]);
    EXPECT_EQ(Skarrow_CharacterPartsMap_get_BackPoint(m_Map, nullptr), nullptr);
}

// Each item goes under its point with the neutral local pose; a kind outside 0..11 keeps the
// item's parent (kind 12 among them), logs nothing and still resets the pose.
TEST_F(CharacterItems, EachItemSitsNeutrallyOnItsPoint)
{
    struct Case
    {
        const char* klass;
        int32_t kind;  // AttachToCharacterPoint's field
        int32_t point; // -1: the holder stays the parent
    };
    const Case cases[] = {
        {"AttachPointItem", 0, 0},          {"AttachPointItemTwin", 0, 0},
        {"AttachToCharacterPoint", 0, 0},   {"AttachToCharacterPoint", 5, 5},
        {"AttachToCharacterPoint", 11, 11}, {"AttachToCharacterPoint", 12, -1},
        {"AttachToCharacterPoint", -1, -1}, {"AttachToFixedPointA", 0, 1},
        {"AttachToFixedPointB", 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.klass) + " kind " + std::to_string(c.kind));
        GameObject* go = nullptr;
        Skarrow_CharacterItem_t* item = MakeItem(c.klass, &go);
        if (std::string(c.klass) == "AttachToCharacterPoint")
            reinterpret_cast<Skarrow_AttachToCharacterPoint_t*>(item)->attachPointKind = c.kind;
        Attach(item, m_Map);
        Transform* expected = c.point >= 0 ? m_Points[c.point]->GetTransform() : m_Holder->GetTransform();
        EXPECT_EQ(go->GetTransform()->GetParent(), expected);
        ExpectNeutral(go);
        EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
        DestroyObjectImmediate(go);
    }
}

// The base's own Attach leaves the object as it is.
TEST_F(CharacterItems, TheItemBaseLeavesItsObjectAlone)
{
    GameObject* go = nullptr;
    Skarrow_CharacterItem_t* item = MakeItem("CharacterItem", &go);
    Attach(item, m_Map);
    EXPECT_EQ(go->GetTransform()->GetParent(), m_Holder->GetTransform());
    EXPECT_EQ(go->GetTransform()->GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
}

// A missing point (unset or destroyed) or a missing part map is logged; the item keeps its parent
// (it is never taken out of the hierarchy) and gets the neutral pose.
TEST_F(CharacterItems, AMissingPointOrMapIsLoggedAndKeepsTheParent)
{
    DestroyObjectImmediate(m_Points[0]);
    GameObject* go = nullptr;
    Skarrow_CharacterItem_t* item = MakeItem("AttachPointItem", &go);
    Attach(item, m_Map);
    EXPECT_EQ(go->GetTransform()->GetParent(), m_Holder->GetTransform());
    ExpectNeutral(go);
    EXPECT_TRUE(m_Log.Contains("CharacterItem: the part map has no attach point of kind 0"));
    m_Log.Clear();

    GameObject* other = nullptr;
    Skarrow_CharacterItem_t* fixed = MakeItem("AttachToFixedPointB", &other);
    Attach(fixed, nullptr);
    EXPECT_EQ(other->GetTransform()->GetParent(), m_Holder->GetTransform());
    ExpectNeutral(other);
    EXPECT_TRUE(m_Log.Contains("CharacterItem: no part map to attach to"));
    m_Log.Clear();
}
} // namespace CharacterItemTesting
