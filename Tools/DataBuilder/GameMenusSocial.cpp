// The game's friends leaderboard, tournament and timed-event screens (GameMenusSocial.h): the
// game's screens on their roots with their parts, drawn with the file's own copy of the synthetic
// atlas and a dynamic font, each with the menu screens' own panel and camera.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/GameMenusSocial.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

using namespace DataBuilderObjects;
using namespace ScreenPrefabs;

namespace GameMenusSocialData
{
// UIGrid.Arrangement Vertical; UIScrollView.ScrollAxes Vertical and ReleaseMotion None.
constexpr int32_t kSocialGridVertical = 1;
constexpr int32_t kSocialScrollVertical = 1;
constexpr int32_t kSocialNoRelease = 0;
// UIPanel.Clipping SoftClip.
constexpr int32_t kSocialSoftClip = 3;
// The screens' backdrop, a little below the top bar, and the title's place on it.
constexpr int32_t kSocialBackWidth = 440;
constexpr int32_t kSocialBackHeight = 440;
// Taking the sprite as centred on its place, 440 high at y -20 means the backdrop runs from 200
// down to -240 and from -220 to 220 across. The title's place at (-200, 180) is thus 20 units
// inside the left and top edges, so a change of size or height here should move the title too.
constexpr float kSocialBackY = -20.0f;
const Vector3f kSocialTitlePlace(-200.0f, 180.0f, 0.0f);
const ColorRGBAf kSocialTitleColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kSocialTextColour(0.9f, 0.92f, 1.0f, 1.0f);

// Adds the parts these screens share to the base maker. The helpers hand out path IDs from the one
// running counter and gather failures in ok, so a screen's function can build straight through and
// test the result once at its end.
struct SocialScreenMaker : ScreenPrefabMaker
{
    // Numbering starts at kSocialScreenPathID, the same ID the Write functions below pass on to
    // have the panel and camera added, so the two must stay equal.
    SocialScreenMaker(FileObjects& made, const char* name) : ScreenPrefabMaker(made, name, kSocialScreenPathID) {}

    // The root with the screen's class, the label trace, the backdrop and the title.
    GameObject* Root(const char* name, const char* screenClass, QorvObject*& screen, const ColorRGBAf& back,
                     const char* title)
    {
        // The screen's root has to be the first object made after the assets, because it must take
        // the starting path ID. A row prefab made before it would get that ID instead.
        GameObject* root = Node(name, nullptr);
        // The screen's script goes back through the reference parameter, since the caller still
        // has to fill its fields. It can be null, so callers test it before they write plain
        // values into it.
        screen = Script(root, screenClass);
        Script(root, "LabelTrace");
        // Depth 0 keeps the backdrop behind the rest: stripes use 1, blocks 2 and texts 3 or more.
        Sprite("Back", root, Vector3f(0, kSocialBackY, 0), "Framed", kSocialBackWidth, kSocialBackHeight, 0, back,
               true);
        Label("Title", root, kSocialTitlePlace, 200, 4, title, kSocialTitleColour);
        return root;
    }
    // A row prefab's root (a root of the file): a widget of the row's size over a stripe.
    GameObject* RowRoot(const char* name, int32_t width, int32_t height, QorvObject** stripe = nullptr)
    {
        // No parent is given, so the row becomes a second root beside the screen and is not part
        // of the screen's own hierarchy. The screen reaches it through a prefab field.
        GameObject* root = Node(name, nullptr);
        Widget(Script(root, "UIWidget"), width, height, 0, ColorRGBAf(1, 1, 1, 1));
        // The stripe is three units lower than its row, which leaves a gap between stacked rows: a
        // friend row of 33 gets a stripe of 30, the separator of 6 a stripe of 3. A row height of
        // 3 or less would leave no stripe.
        QorvObject* back =
            Sprite("Stripe", root, Vector3f(0, 0, 0), "Tile", width, height - 3, 1, ColorRGBAf(0.5f, 0.6f, 0.9f, 1));
        // Callers whose row script has a background field ask for the stripe; the others leave the
        // argument out.
        if (stripe != nullptr)
            *stripe = back;
        return root;
    }
    // A 4 x 4 texture of one colour, stored in the file.
    QorvObject* Picture(const char* name, const ColorRGBAf& colour)
    {
        auto* texture = Make<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32))
        {
            // The parameter called name hides the maker's member, so this-> is needed to report
            // the prefab and not the picture.
            Fail(this->name + ": its picture cannot be made");
            ok = false;
            return nullptr;
        }
        texture->SetName(name);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, colour);
        texture->Apply(false, false);
        // The texture takes the next ID of the same counter as the other objects. Entering it in
        // the map is what puts it into the file, and without that the returned reference would
        // point at an object the file lacks.
        objects[pathID++] = texture;
        return Managed(texture);
    }
    QorvObject* Grid(GameObject* host)
    {
        QorvObject* grid = Script(host, "UIGrid");
        SetInt(grid, "arrangement", kSocialGridVertical);
        // SetValueField takes the address of the value, so the integer row height must first
        // become a float of its own; passing the integer's address would hand over the wrong bit
        // pattern.
        float height = float(kFriendsRowHeight);
        // The order of the tests matters: after an earlier failure, or with no grid, the field
        // write is skipped.
        ok = ok && grid != nullptr && SetValueField(grid, "cellHeight", &height);
        return grid;
    }
    // A list of rows: a panel clipping to width x height units round its object, the game's table
    // scroll view and table view.
    QorvObject* TableList(GameObject* host, float width, float height)
    {
        QorvObject* panel = Script(host, "UIPanel");
        // The range is the centre followed by the size. The tournament list passes 400 x 220 and
        // stands at y -130, so its clip region runs from -20 down to -240, which is the backdrop's
        // lower edge.
        const Vector4f range(0.0f, 0.0f, width, height);
        const Vector2f softness(2.0f, 2.0f);
        SetInt(panel, "mClipping", kSocialSoftClip);
        SetInt(panel, "mDepth", 2);
        ok = ok && panel != nullptr && SetValueField(panel, "mClipRange", &range) &&
             SetValueField(panel, "mClipSoftness", &softness);
        QorvObject* scroll = Script(host, "TableScrollView");
        SetInt(scroll, "scrollAxes", kSocialScrollVertical);
        SetInt(scroll, "releaseMotion", kSocialNoRelease);
        // The panel and the scroll view stay on the host; the table view is returned because it is
        // what the screen's listView field refers to.
        return Script(host, "TableView");
    }
};

// The friends leaderboard: the screen over the leaderboard behaviour, its lists and the row prefab.
bool MakeFriendsScreen(FileObjects& objects)
{
    SocialScreenMaker make(objects, "the friends leaderboard prefab");
    // Scripts and managed strings need the scripting manager, and labels and sprites need the
    // atlas and font that Assets prepares, so both are settled before the first object is made.
    // The manager is tested first, and Assets does not run without it.
    if (GetCilManagerPtr() == nullptr || !make.Assets())
        return false;
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kFriendsScreenName, "FriendsBoardScreen", screen, ColorRGBAf(0.18f, 0.3f, 0.5f, 1),
                                 kFriendsTitle);
    QorvObject* board = make.Script(root, "SocialFriendsScreen");
    make.Set(screen, "board", board);
    // A managed string is itself an object, so it is stored as a reference like the scripts. The
    // text holds one friend a line, the score, a space and the name, as in "5200 Mara".
    make.Set(screen, "testFriends", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kFriendsTestFriends)));
    bool listTest = true;
    make.ok = make.ok && screen != nullptr && SetValueField(screen, "listTestFriends", &listTest);
    GameObject* header = make.Node("Header", root, Vector3f(0, 190, 0));
    make.Label("Label", header, Vector3f(-200, 0, 0), 400, 4, "Best scores of your friends", kSocialTextColour);
    make.SetObject(board, "header", header);
    // Both tab roots stand at the same place, so their lists overlap if both are active at once.
    GameObject* facebookTab = make.Node("Social Network Tab", root, Vector3f(0, 150, 0));
    GameObject* gameCenterTab = make.Node("Game Center Tab", root, Vector3f(0, 150, 0));
    make.SetObject(board, "facebookTabRoot", facebookTab);
    make.SetObject(board, "gameCenterTabRoot", gameCenterTab);
    make.Set(board, "facebookList", make.Grid(make.Node("Social Network List", facebookTab)));
    make.Set(board, "gameCenterList", make.Grid(make.Node("Game Center List", gameCenterTab)));
    GameObject* lists = make.Node("Lists", root, Vector3f(0, 100, 0));
    GameObject* scroll = make.Node("Scroll", lists);
    // The combined list is nested two levels down, and its height comes from "Lists" alone: 100 +
    // 0 + 0.
    make.Set(board, "combinedList", make.Grid(make.Node("Combined List", scroll)));
    make.SetObject(board, "firstConnectParent", make.Node("First Connect Rows", root, Vector3f(0, -170, 0)));
    make.SetObject(board, "secondConnectParent", make.Node("Second Connect Rows", root, Vector3f(0, -170, 0)));
    GameObject* connect = make.Node("Connect Page", root);
    make.SetObject(board, "connectPage", connect);
    // The page is stored inactive, so a copy of the screen starts with it hidden until something
    // activates it.
    if (connect != nullptr)
        connect->SetActive(false);

    QorvObject* stripe = nullptr;
    GameObject* row = make.RowRoot("Friend Row", kFriendsRowWidth, kFriendsRowHeight, &stripe);
    QorvObject* cell = make.Script(row, "FriendsLeaderboardRow");
    make.Set(cell, "background", stripe);
    // The row spans -180 to 180 and a label starts at its x: place -170 to -140, picture -132 to
    // -108, name -95 to 55, score 90 to 170. Widening one part means moving its neighbours.
    make.Set(cell, "placeLabel", make.Label("Place", row, Vector3f(-170, 0, 0), 30, 3));
    // A picture is a texture of its own and not a sprite of the atlas, hence UITexture here and a
    // stored texture as the default.
    QorvObject* picture = make.Script(make.Node("Picture", row, Vector3f(-120, 0, 0)), "UITexture");
    make.Widget(picture, 24, 24, 2, ColorRGBAf(1, 1, 1, 1));
    make.Set(cell, "picture", picture);
    make.Set(cell, "defaultPicture", make.Picture("Friend Picture", ColorRGBAf(0.75f, 0.8f, 0.9f, 1)));
    make.Set(cell, "nameLabel", make.Label("Name", row, Vector3f(-95, 0, 0), 150, 3));
    make.Set(cell, "scoreLabel", make.Label("Score", row, Vector3f(90, 0, 0), 80, 3));
    // Colour components run from 0 to 1, so byte values are divided by 255: 17 becomes about 0.07,
    // 101 about 0.40 and 157 about 0.62.
    const ColorRGBAf own(17.0f / 255.0f, 101.0f / 255.0f, 157.0f / 255.0f, 1.0f);
    make.ok = make.ok && cell != nullptr && SetValueField(cell, "textColor", &own);
    make.SetObject(board, "rowPrefab", row);
    // A failure in an earlier step is still held in ok, so this one test covers the whole build,
    // and the false result tells the writer that the objects are incomplete.
    if (!make.ok)
        Fail("the friends leaderboard prefab's parts cannot be made");
    return make.ok;
}

// The tournament screen: its list and row prefabs, the header, and the banner, unclaimed and
// information objects between which the screen's mode chooses.
bool MakeTournamentScreen(FileObjects& objects)
{
    SocialScreenMaker make(objects, "the tournament screen prefab");
    if (GetCilManagerPtr() == nullptr || !make.Assets())
        return false;
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kTournamentScreenName, "TournamentScreen", screen, ColorRGBAf(0.45f, 0.25f, 0.5f, 1),
                                 kTournamentTitle);
    make.Set(screen, "titleLabel", make.Label("Heading", root, Vector3f(-40, 180, 0), 170, 4));
    make.Set(screen, "prizeSprite", make.Sprite("Prize Icon", root, Vector3f(190, 180, 0), "Disc", 28, 28, 4,
                                                ColorRGBAf(1.0f, 0.8f, 0.25f, 1)));
    make.Set(screen, "prizeLabel", make.Label("Prize", root, Vector3f(-40, 160, 0), 200, 4));
    GameObject* banner = make.Node("Banner", root, Vector3f(0, 128, 0));
    make.Sprite(banner, "Padded", 400, 30, 2, ColorRGBAf(0.3f, 0.5f, 0.8f, 1), true);
    make.SetObject(screen, "bannerObject", banner);
    GameObject* unclaimed = make.Node("Unclaimed", root, Vector3f(0, 108, 0));
    make.Label("Label", unclaimed, Vector3f(-190, 0, 0), 380, 4, "Your last tournament's prize waits for you");
    make.SetObject(screen, "unclaimedObject", unclaimed);
    // The information block shares the banner's place. At 44 high it covers 106 to 150, over the
    // banner's 113 to 143 and the middle of the unclaimed line at 108, so these are alternatives
    // and would overlap if shown together.
    GameObject* info = make.Node("Information", root, Vector3f(0, 128, 0));
    make.Sprite(info, "Padded", 400, 44, 2, ColorRGBAf(0.3f, 0.18f, 0.38f, 1), true);
    // The two lines sit 9 above and below the block's middle. Their z of -1 brings them nearer the
    // camera than the block, and depth 4 puts them over its 2.
    make.Label("Line 1", info, Vector3f(-185, 9, -1), 370, 4, "No tournament is running", kSocialTextColour);
    make.Label("Line 2", info, Vector3f(-185, -9, -1), 370, 4, "Play runs to rank when the next one starts",
               kSocialTextColour);
    make.SetObject(screen, "infoObject", info);
    make.SetObject(screen, "loadingIndicator", make.Node("Loading", root, Vector3f(0, -60, 0)));
    // This plain widget draws nothing and marks an area from 60 down to -180. It is separate from
    // the list's clip region, so resizing one leaves the other as it was.
    GameObject* area = make.Node("List Area", root, Vector3f(0, -60, 0));
    QorvObject* areaWidget = make.Script(area, "UIWidget");
    make.Widget(areaWidget, 400, 240, 0, ColorRGBAf(1, 1, 1, 1));
    make.Set(screen, "listArea", areaWidget);
    // The list below the information block, its rows from the top of its panel's clip region.
    make.Set(screen, "listView", make.TableList(make.Node("List", root, Vector3f(0, -130, 0)), 400.0f, 220.0f));

    QorvObject* back = nullptr;
    GameObject* row = make.RowRoot("Participant Row", 360, 30, &back);
    QorvObject* participant = make.Script(row, "TournamentParticipantRow");
    make.Set(participant, "background", back);
    make.Set(participant, "nameLabel", make.Label("Name", row, Vector3f(-120, 0, 0), 200, 3));
    make.Set(participant, "scoreLabel", make.Label("Score", row, Vector3f(100, 0, 0), 70, 3));
    make.Set(participant, "badgeSprite", make.Sprite("Badge", row, Vector3f(-160, 0, 0), "Disc", 20, 20, 4));
    // The glow has the badge's centre and is 4 units wider, so it shows as a rim of 2 all round;
    // its depth of 5 draws it over the badge.
    make.Set(participant, "badgeGlowSprite", make.Sprite("Glow", row, Vector3f(-160, 0, 0), "Disc", 24, 24, 5));
    make.SetObject(screen, "rowPrefab", row);
    GameObject* header = make.RowRoot("Tier Header", 360, 24);
    make.Set(make.Script(header, "TournamentTierHeader"), "thresholdLabel",
             make.Label("Threshold", header, Vector3f(-120, 0, 0), 240, 3));
    make.SetObject(screen, "headerPrefab", header);
    // The separator needs no script of its own: the widget and stripe of RowRoot are the whole
    // prefab.
    make.SetObject(screen, "separatorPrefab", make.RowRoot("Separator", 360, 6));
    QorvObject* fillerBack = nullptr;
    GameObject* filler = make.RowRoot("Tier Filler", 360, 30, &fillerBack);
    make.Set(make.Script(filler, "TournamentTierFiller"), "background", fillerBack);
    make.SetObject(screen, "fillerPrefab", filler);
    GameObject* social = make.RowRoot("Social Row", 360, 30);
    make.Script(social, "SizedWidgetHolder");
    make.SetObject(screen, "socialPrefab", social);
    if (!make.ok)
        Fail("the tournament screen prefab's parts cannot be made");
    return make.ok;
}

// The timed-event screen: the countdown and the labels for an event kind without content.
bool MakeEventsScreen(FileObjects& objects)
{
    SocialScreenMaker make(objects, "the timed-event screen prefab");
    if (GetCilManagerPtr() == nullptr || !make.Assets())
        return false;
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kEventsScreenName, "TimedEventScreen", screen, ColorRGBAf(0.2f, 0.42f, 0.3f, 1),
                                 kEventsTitle);
    make.Label("Intro", root, Vector3f(-200, 140, 0), 400, 4, "Timed events bring rewards of their own",
               kSocialTextColour);
    // The clock's parts are placed relative to this node, so moving it moves them together. In the
    // 300 wide bar the icon covers -141 to -119 and the countdown starts at -110.
    GameObject* clock = make.Node("Clock", root, Vector3f(0, 80, 0));
    make.Sprite(clock, "Padded", 300, 36, 2, ColorRGBAf(0.12f, 0.28f, 0.2f, 1), true);
    make.Sprite("Clock Icon", clock, Vector3f(-130, 0, -1), "Disc", 22, 22, 3, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    make.Set(screen, "countdownLabel", make.Label("Countdown", clock, Vector3f(-110, 0, -1), 240, 4));
    make.Set(screen, "missingLabel", make.Label("Missing", root, Vector3f(-200, 20, 0), 400, 4));
    make.Set(screen, "missingCompanionLabel", make.Label("Missing Companion", root, Vector3f(-200, -5, 0), 400, 4));
    if (!make.ok)
        Fail("the timed-event screen prefab's parts cannot be made");
    return make.ok;
}
} // namespace GameMenusSocialData

// The maker function is passed as a pointer and fills the file's objects; the path ID says which
// root gets the panel and camera.
bool WriteGameFriendsPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameFriendsFile, &GameMenusSocialData::MakeFriendsScreen,
                                                    kSocialScreenPathID);
}

// The same starting ID serves all three screens without a clash, because path IDs need to be
// unique only within one file.
bool WriteGameTournamentPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameTournamentFile,
                                                    &GameMenusSocialData::MakeTournamentScreen, kSocialScreenPathID);
}

bool WriteGameEventsPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameEventsFile, &GameMenusSocialData::MakeEventsScreen,
                                                    kSocialScreenPathID);
}
