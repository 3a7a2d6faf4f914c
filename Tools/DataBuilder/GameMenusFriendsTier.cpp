// The settings' friends leaderboard and the tier event screen (GameMenusFriendsTier.h): the game's
// screens on their roots with their parts and prefabs, drawn with the file's own copy of the
// synthetic atlas and a dynamic font, each with the menu screens' own panel and camera.
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/GameMenusFriendsTier.h"
#include "Tools/DataBuilder/GameMenusSocial.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

using namespace DataBuilderObjects;
using namespace ScreenPrefabs;

namespace GameMenusFriendsTierData
{
// UIPanel.Clipping SoftClip; UIScrollView.ScrollAxes Vertical and ReleaseMotion None.
constexpr int32_t kFriendsTierSoftClip = 3;
constexpr int32_t kFriendsTierScrollVertical = 1;
constexpr int32_t kFriendsTierNoRelease = 0;
const ColorRGBAf kFriendsTierTitleColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kFriendsTierTextColour(0.9f, 0.92f, 1.0f, 1.0f);
// The leaderboard's rows and list.
constexpr int32_t kLeaderboardRowWidth = 360;
constexpr int32_t kLeaderboardRowHeight = 30;
constexpr float kLeaderboardListWidth = 380.0f;
constexpr float kLeaderboardListHeight = 270.0f;
// The tier rows: their width and compact height (the screen makes the running one taller).
constexpr int32_t kTierRowWidth = 420;
constexpr int32_t kTierRowHeight = 73;

struct FriendsTierMaker : ScreenPrefabMaker
{
    FriendsTierMaker(FileObjects& made, const char* name) : ScreenPrefabMaker(made, name, kFriendsTierScreenPathID) {}

    // A label showing the game's text `textId` (the game's LocalizedLabel on its object).
    QorvObject* TextLabel(const char* labelName, GameObject* parent, const Vector3f& position, int32_t width,
                          int32_t depth, int32_t textId, const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1))
    {
        GameObject* host = Node(labelName, parent, position);
        QorvObject* label = Script(host, "UILabel");
        Widget(label, width, kPrefabLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) && SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kPrefabLabelFontSize) && SetIntField(label, "mPivot", kPrefabPivotLeft);
        QorvObject* localized = Script(host, "LocalizedLabel");
        Set(localized, "label", label);
        SetInt(localized, "textId", textId);
        return label;
    }
    // The root with the screen's class, the label trace, the backdrop and the title (none for a
    // negative text id).
    GameObject* Root(const char* rootName, const char* screenClass, QorvObject*& screen, const ColorRGBAf& back,
                     int32_t titleText)
    {
        GameObject* root = Node(rootName, nullptr);
        screen = Script(root, screenClass);
        Script(root, "LabelTrace");
        Sprite("Back", root, Vector3f(0, -20, 0), "Framed", 460, 440, 0, back, true);
        if (titleText >= 0)
            TextLabel("Title", root, Vector3f(-210, 180, 0), 300, 4, titleText, kFriendsTierTitleColour);
        return root;
    }
    // A label on its own object `host` (one of the row's objects that the screen moves or colours).
    QorvObject* LabelOn(GameObject* host, int32_t width, int32_t depth)
    {
        QorvObject* label = Script(host, "UILabel");
        Widget(label, width, kPrefabLabelFontSize + 4, depth, ColorRGBAf(1, 1, 1, 1));
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) && SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kPrefabLabelFontSize) && SetIntField(label, "mPivot", kPrefabPivotLeft);
        return label;
    }
    // A row prefab's root (a root of the file): a widget of the row's size.
    GameObject* RowRoot(const char* rowName, int32_t width, int32_t height)
    {
        GameObject* root = Node(rowName, nullptr);
        Widget(Script(root, "UIWidget"), width, height, 0, ColorRGBAf(1, 1, 1, 1));
        return root;
    }
    void SetColour(QorvObject* instance, const char* field, const ColorRGBAf& colour)
    {
        ok = ok && instance != nullptr && SetValueField(instance, field, &colour);
    }
    void SetBytes(QorvObject* instance, const char* field, const ColorRGBA32& colour)
    {
        ok = ok && instance != nullptr && SetValueField(instance, field, &colour);
    }
    void SetText(QorvObject* instance, const char* field, const char* text)
    {
        Set(instance, field, reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
    }
    // A 4 x 4 texture of one colour, stored in the file.
    QorvObject* Picture(const char* pictureName, const ColorRGBAf& colour)
    {
        auto* texture = Make<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32))
        {
            Fail(name + ": its picture cannot be made");
            ok = false;
            return nullptr;
        }
        texture->SetName(pictureName);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, colour);
        texture->Apply(false, false);
        objects[pathID++] = texture;
        return Managed(texture);
    }
    // Sets the array field of `instance` to the objects, an array of the field's element class.
    void SetArray(QorvObject* instance, const char* field, const std::vector<QorvObject*>& parts)
    {
        const QorvField* found = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, field) : nullptr;
        if (found == nullptr)
        {
            Fail(name + " has no field " + field);
            ok = false;
            return;
        }
        QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(found));
        QorvArray* array = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i)
            qorv::codegen::ArrayElement<QorvObject*>(array, int32_t(i)) = parts[i];
        Set(instance, field, reinterpret_cast<QorvObject*>(array));
    }
    // A 3D preview's prefab (a root of the file): an empty root, which the screen places, over a
    // small lit cube of the colour.
    GameObject* Model(const char* modelName, const ColorRGBAf& colour, float size)
    {
        GameObject* root = Node(modelName, nullptr);
        GameObject* cube = Node("Cube", root);
        Material* material = MakeLitColourMaterial(modelName, colour, objects, pathID, pathID + 1);
        pathID += 2;
        Mesh* mesh = MakeCubeMesh();
        auto* filter = cube != nullptr ? static_cast<MeshFilter*>(AddComponentByName(*cube, "MeshFilter")) : nullptr;
        auto* renderer = cube != nullptr ? static_cast<MeshRenderer*>(AddComponentByName(*cube, "MeshRenderer")) : nullptr;
        if (material == nullptr || mesh == nullptr || filter == nullptr || renderer == nullptr)
        {
            Fail(name + ": the model " + modelName + " cannot be made");
            ok = false;
            return root;
        }
        objects[pathID++] = mesh;
        objects[pathID++] = filter;
        objects[pathID++] = renderer;
        filter->SetSharedMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        SetLocalScale(*cube->GetTransform(), Vector3f(size, size, size));
        SetLocalRotation(*cube->GetTransform(), EulerToQuaternion(Vector3f(20.0f, 35.0f, 0.0f) * kDeg2Rad));
        return root;
    }
};

// The settings' friends leaderboard: the screen over its table view, the invite object, the notice,
// and the entry, header and footer row prefabs.
bool MakeSettingsFriendsScreen(FileObjects& objects)
{
    FriendsTierMaker make(objects, "the settings' friends leaderboard prefab");
    if (GetCilManagerPtr() == nullptr || !make.Assets())
        return false;
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kSettingsFriendsScreenName, "FriendsLeaderboardScreen", screen,
                                 ColorRGBAf(0.16f, 0.32f, 0.48f, 1), kSettingsFriendsTitleText);
    make.SetInt(screen, "minFriends", 4);
    make.SetText(screen, "testFriends", kFriendsTestFriends);
    // The list: a panel clipping to its region round its object, the table scroll view and table view.
    GameObject* table = make.Node("Table", root, Vector3f(0, 20, 0));
    QorvObject* panel = make.Script(table, "UIPanel");
    const Vector4f range(0.0f, 0.0f, kLeaderboardListWidth, kLeaderboardListHeight);
    const Vector2f softness(2.0f, 2.0f);
    make.SetInt(panel, "mClipping", kFriendsTierSoftClip);
    make.SetInt(panel, "mDepth", 2);
    make.ok = make.ok && panel != nullptr && SetValueField(panel, "mClipRange", &range) &&
              SetValueField(panel, "mClipSoftness", &softness);
    QorvObject* scroll = make.Script(table, "TableScrollView");
    make.SetInt(scroll, "scrollAxes", kFriendsTierScrollVertical);
    make.SetInt(scroll, "releaseMotion", kFriendsTierNoRelease);
    QorvObject* view = make.Script(table, "TableView");
    const float spacing = 2.0f;
    make.ok = make.ok && view != nullptr && SetValueField(view, "spacingY", &spacing);
    make.Set(screen, "tableView", view);
    GameObject* invite = make.Node("Invite", root, Vector3f(0, -150, 0));
    make.TextLabel("Label", invite, Vector3f(-180, 0, 0), 360, 4, kSettingsFriendsInviteText, kFriendsTierTextColour);
    make.SetObject(screen, "inviteObject", invite);
    make.Set(screen, "noticeLabel",
             make.Label("Notice", root, Vector3f(-210, -150, 0), 420, 4, nullptr, kFriendsTierTextColour));

    // The entry row: its stripe, rank, picture, name and score.
    GameObject* row = make.RowRoot("Entry Row", kLeaderboardRowWidth, kLeaderboardRowHeight);
    QorvObject* cell = make.Script(row, "LeaderboardEntryCell");
    make.Set(cell, "background", make.Sprite("Stripe", row, Vector3f(0, 0, 0), "Padded", kLeaderboardRowWidth,
                                             kLeaderboardRowHeight - 2, 1, ColorRGBAf(1, 1, 1, 1), true));
    make.Set(cell, "rankLabel", make.Label("Rank", row, Vector3f(-170, 0, 0), 30, 3));
    QorvObject* avatar = make.Script(make.Node("Avatar", row, Vector3f(-122, 0, 0)), "UITexture");
    make.Widget(avatar, 24, 24, 2, ColorRGBAf(1, 1, 1, 1));
    make.Set(cell, "avatar", avatar);
    make.Set(cell, "defaultUser", make.Picture("Friend Picture", ColorRGBAf(0.75f, 0.8f, 0.9f, 1)));
    make.Set(cell, "nameLabel", make.Label("Name", row, Vector3f(-100, 0, 0), 160, 3));
    make.Set(cell, "scoreLabel", make.Label("Score", row, Vector3f(90, 0, 0), 80, 3));
    make.SetColour(cell, "textColor", ColorRGBAf(1.0f, 0.95f, 0.6f, 1));
    make.SetColour(cell, "friendTextColor", ColorRGBAf(0.95f, 0.95f, 1.0f, 1));
    make.SetBytes(cell, "ownBackground", ColorRGBA32(30, 120, 70, 255));
    make.SetBytes(cell, "friendBackground", ColorRGBA32(40, 70, 125, 255));
    make.SetBytes(cell, "friendBackgroundAlt", ColorRGBA32(55, 90, 150, 255));
    make.SetObject(screen, "rowPrefab", row);
    // The header row: its action label over its background.
    GameObject* header = make.RowRoot("Header Row", kLeaderboardRowWidth, kLeaderboardRowHeight);
    QorvObject* headerCell = make.Script(header, "LeaderboardHeaderCell");
    make.Set(headerCell, "background", make.Sprite("Back", header, Vector3f(0, 0, 0), "Padded", kLeaderboardRowWidth,
                                                   kLeaderboardRowHeight - 2, 1, ColorRGBAf(0.3f, 0.5f, 0.8f, 1), true));
    make.Set(headerCell, "actionLabel", make.Label("Action", header, Vector3f(-170, 0, 0), 340, 3));
    make.SetObject(screen, "headerPrefab", header);
    GameObject* footer = make.RowRoot("Footer Row", kLeaderboardRowWidth, 8);
    make.Sprite("Line", footer, Vector3f(0, 0, 0), "Padded", kLeaderboardRowWidth, 4, 1, ColorRGBAf(0.5f, 0.6f, 0.9f, 1),
                true);
    make.SetObject(screen, "footerPrefab", footer);
    if (!make.ok)
        Fail("the settings' friends leaderboard prefab's parts cannot be made");
    return make.ok;
}

// The tier event screen: the header, the row container and row prefab, the event-over message, the
// reward catalogue with its preview models, the badge models and the game's tiers.
bool MakeTierEventScreen(FileObjects& objects)
{
    FriendsTierMaker make(objects, "the tier event screen prefab");
    if (GetCilManagerPtr() == nullptr || !make.Assets())
        return false;
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kTierEventScreenName, "TierEventScreen", screen, ColorRGBAf(0.3f, 0.22f, 0.45f, 1), -1);
    QorvObject* sample = make.Script(root, "TierEventSample");
    make.SetText(sample, "tiers", kTierEventSampleTiers);
    make.SetInt(sample, "currentTier", kTierEventSampleCurrent);
    make.Set(screen, "headerBar", make.Sprite("Header Bar", root, Vector3f(0, 170, 0), "Padded", 440, 44, 1,
                                              ColorRGBAf(1, 1, 1, 1), true));
    // The header and subheader are drawn on the header bar.
    make.Set(screen, "headerLabel", make.Label("Header", root, Vector3f(-210, 180, 0), 300, 4));
    make.Set(screen, "subheaderLabel", make.Label("Subheader", root, Vector3f(-210, 160, 0), 420, 4));
    make.SetObject(screen, "rowContainer", make.Node("Rows", root));
    // The event-over message, which the screen moves for the three-tier layout.
    GameObject* ended = make.Node("Event Over", root);
    make.Set(screen, "endedLabelA", make.Label("Ended A", ended, Vector3f(-200, 0, 0), 400, 6));
    make.Set(screen, "endedLabelB", make.Label("Ended B", ended, Vector3f(-200, -22, 0), 400, 6));
    make.Set(screen, "endedMessage", ended != nullptr ? make.Managed(ended->GetTransform()) : nullptr);
    // The previews: the reward catalogue's model of each reward kind (0 coins, 1 keys) and the
    // tiers' badges.
    QorvObject* catalogue = make.Script(root, "RewardPrefabCatalogue");
    make.SetArray(catalogue, "prefabs",
                  {make.Managed(make.Model("Coins Model", ColorRGBAf(1.0f, 0.8f, 0.2f, 1), 0.09f)),
                   make.Managed(make.Model("Keys Model", ColorRGBAf(0.3f, 0.6f, 1.0f, 1), 0.09f))});
    make.Set(screen, "rewardCatalogue", catalogue);
    make.SetObject(screen, "badgePrefab1", make.Model("Badge 1", ColorRGBAf(0.8f, 0.5f, 0.25f, 1), 0.08f));
    make.SetObject(screen, "badgePrefab2", make.Model("Badge 2", ColorRGBAf(0.8f, 0.8f, 0.85f, 1), 0.08f));
    make.SetObject(screen, "badgePrefab34", make.Model("Badge 3", ColorRGBAf(1.0f, 0.85f, 0.3f, 1), 0.08f));

    // The row prefab: the background from the row's top, the labels, the marks, the progress bar and
    // the countdown (shown while the row runs), and the anchor its 3D preview is placed over.
    GameObject* row = make.RowRoot("Tier Row", kTierRowWidth, kTierRowHeight);
    QorvObject* item = make.Script(row, "TierEventItem");
    QorvObject* back = make.Sprite("Background", row, Vector3f(0, 0, 0), "Padded", kTierRowWidth, kTierRowHeight, 1,
                                   ColorRGBAf(1, 1, 1, 1), true);
    make.SetInt(back, "mPivot", kPrefabPivotTop);
    make.Set(item, "background", back);
    make.Set(item, "titleLabel", make.Label("Title", row, Vector3f(-200, -14, 0), 200, 3));
    GameObject* rewardHost = make.Node("Reward", row, Vector3f(-200, -36, 0));
    make.Set(item, "rewardLabel", make.LabelOn(rewardHost, 190, 3));
    GameObject* progressHost = make.Node("Progress", row, Vector3f(-200, -57, 0));
    make.Set(item, "progressLabel", make.LabelOn(progressHost, 200, 3));
    make.SetObject(item, "gradientA", rewardHost);
    make.SetObject(item, "gradientB", progressHost);
    make.Set(item, "movedElement", progressHost != nullptr ? make.Managed(progressHost->GetTransform()) : nullptr);
    GameObject* bar = make.Node("Progress Bar", row, Vector3f(-200, -88, 0));
    QorvObject* barScript = make.Script(bar, "UIProgressBar");
    QorvObject* barBack = make.Sprite("Bar Back", bar, Vector3f(0, 0, 0), "Padded", 250, 14, 2,
                                      ColorRGBAf(0.15f, 0.12f, 0.25f, 1), true);
    make.SetInt(barBack, "mPivot", kPrefabPivotLeft);
    QorvObject* fill = make.Sprite("Fill", bar, Vector3f(0, 0, -1), "Padded", 250, 14, 3,
                                   ColorRGBAf(0.35f, 0.85f, 0.4f, 1), true);
    make.SetInt(fill, "mPivot", kPrefabPivotLeft);
    make.Set(barScript, "mBG", barBack);
    make.Set(barScript, "mFG", fill);
    make.Set(item, "progressBar", barScript);
    GameObject* timer = make.Node("Timer", row, Vector3f(60, -14, 0));
    make.Set(item, "timeLabel", make.Label("Time", timer, Vector3f(0, 0, 0), 48, 3));
    make.Set(item, "timeCaptionLabel", make.Label("Caption", timer, Vector3f(50, 0, 0), 40, 3));
    make.SetArray(item, "runningObjects", {make.Managed(timer)});
    make.SetArray(item, "compactObjects", {});
    GameObject* reached = make.Node("Reached", row, Vector3f(196, -12, 0));
    make.Sprite(reached, "Disc", 14, 14, 4, ColorRGBAf(0.3f, 0.9f, 0.4f, 1));
    GameObject* missed = make.Node("Missed", row, Vector3f(196, -12, 0));
    make.Sprite(missed, "Disc", 14, 14, 4, ColorRGBAf(0.9f, 0.3f, 0.3f, 1));
    GameObject* locked = make.Node("Locked", row, Vector3f(196, -12, 0));
    make.Sprite(locked, "Disc", 14, 14, 4, ColorRGBAf(0.55f, 0.55f, 0.6f, 1));
    make.SetObject(item, "reachedMark", reached);
    make.SetObject(item, "missedMark", missed);
    make.SetObject(item, "lockMark", locked);
    QorvObject* anchor = make.Script(make.Node("Preview", row, Vector3f(170, -42, 0)), "UIWidget");
    make.Widget(anchor, 40, 40, 0, ColorRGBAf(1, 1, 1, 1));
    make.Set(item, "previewAnchor", anchor);
    for (GameObject* mark : {reached, missed, locked})
        if (mark != nullptr)
            mark->SetActive(false);
    make.SetObject(screen, "rowPrefab", row);
    if (!make.ok)
        Fail("the tier event screen prefab's parts cannot be made");
    return make.ok;
}
} // namespace GameMenusFriendsTierData

bool WriteGameSettingsFriendsPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameSettingsFriendsFile,
                                                    &GameMenusFriendsTierData::MakeSettingsFriendsScreen,
                                                    kFriendsTierScreenPathID);
}

bool WriteGameTierEventPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameTierEventFile,
                                                    &GameMenusFriendsTierData::MakeTierEventScreen,
                                                    kFriendsTierScreenPathID);
}
