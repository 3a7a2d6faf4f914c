// The main menu's offers (GameMenusOffers.h): the featured offers' popups, the offer wall screen,
// the tip popups and the native-ad view on their roots with their parts, drawn with the file's own copy of
// the synthetic atlas and a dynamic font, each with its own panel and camera.
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/GameMenusOffers.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

using namespace DataBuilderObjects;
using namespace ScreenPrefabs;

namespace GameMenusOffersData
{
// UIScrollView.ScrollAxes Vertical and ReleaseMotion None; UIPanel.Clipping SoftClip.
constexpr int32_t kOffersScrollVertical = 1;
constexpr int32_t kOffersNoRelease = 0;
constexpr int32_t kOffersSoftClip = 3;
const ColorRGBAf kOffersTitleColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kOffersTextColour(0.9f, 0.92f, 1.0f, 1.0f);
const ColorRGBAf kOffersBuyColour(0.3f, 0.7f, 0.35f, 1.0f);
const ColorRGBAf kOffersCloseColour(0.7f, 0.3f, 0.3f, 1.0f);

struct OffersMaker : ScreenPrefabMaker
{
    explicit OffersMaker(FileObjects& made)
        : ScreenPrefabMaker(made, "the offers' prefabs", kOffersBoardPopupPathID)
    {
    }

    BoxCollider* Box(GameObject* host, float width, float height)
    {
        auto* box =
            host != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*host, "BoxCollider")) : nullptr;
        if (box == nullptr)
        {
            Fail(name + ": a button's collider cannot be made");
            ok = false;
            return nullptr;
        }
        objects[pathID++] = box;
        box->SetSize(Vector3f(width, height, 1.0f));
        return box;
    }
    // A label showing the game's text `textId` (the game's LocalizedLabel on its object).
    QorvObject* TextLabel(const char* labelName, GameObject* parent, const Vector3f& position, int32_t width,
                          int32_t depth, int32_t textId, const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1))
    {
        GameObject* host = Node(labelName, parent, position);
        QorvObject* label = Script(host, "UILabel");
        Widget(label, width, kPrefabLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kPrefabLabelFontSize) &&
             SetIntField(label, "mPivot", kPrefabPivotLeft);
        QorvObject* localized = Script(host, "LocalizedLabel");
        Set(localized, "label", label);
        SetInt(localized, "textId", textId);
        return label;
    }
    // A button: its sliced sprite, its caption (the game's text) and its box collider, calling the
    // `function` of `target`'s behaviours when clicked (a UIButtonMessage).
    GameObject* Button(const char* buttonName, GameObject* parent, const Vector3f& position, int32_t width,
                       int32_t height, const ColorRGBAf& colour, int32_t textId, GameObject* target,
                       const char* function, QorvObject** sprite = nullptr)
    {
        GameObject* button = Node(buttonName, parent, position);
        QorvObject* body = Sprite(button, "Padded", width, height, 3, colour, true);
        if (sprite != nullptr)
            *sprite = body;
        Box(button, float(width), float(height));
        TextLabel("Label", button, Vector3f(8.0f - float(width) / 2.0f, 0, -1), width - 16, 5, textId);
        QorvObject* message = Script(button, "UIButtonMessage");
        SetObject(message, "target", target);
        Set(message, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(function)));
        return button;
    }
    // The close button of a popup: the screen controller closes the front popup (a change-screen
    // button of kind 4).
    GameObject* CloseButton(GameObject* parent, const Vector3f& position)
    {
        GameObject* button = Node("Close Button", parent, position);
        Sprite(button, "Padded", 90, 30, 3, kOffersCloseColour, true);
        Box(button, 90.0f, 30.0f);
        TextLabel("Label", button, Vector3f(-37, 0, -1), 74, 5, kCloseText);
        QorvObject* change = Script(button, "ChangeScreenButton");
        SetInt(change, "Kind", 4);
        return button;
    }
    // A root at `rootPathID` with the screen's class, the label trace and the backdrop. A popup's
    // backdrop has a collider of its size, so that a tap on an empty spot of the popup stops there
    // instead of reaching a button of the screen under it.
    GameObject* Root(int64_t rootPathID, const char* rootName, const char* screenClass, QorvObject*& screen,
                     int32_t width, int32_t height, const ColorRGBAf& back, QorvObject** backdrop = nullptr,
                     bool popup = true)
    {
        pathID = rootPathID;
        GameObject* root = Node(rootName, nullptr);
        screen = Script(root, screenClass);
        Script(root, "LabelTrace");
        GameObject* host = Node("Back", root, Vector3f(0, 0, 0));
        QorvObject* made = Sprite(host, "Framed", width, height, 0, back, true);
        if (popup)
            Box(host, float(width), float(height));
        if (backdrop != nullptr)
            *backdrop = made;
        return root;
    }
    // A texture of width x height pixels of one colour, stored in the file.
    QorvObject* Picture(const char* pictureName, int32_t width, int32_t height, const ColorRGBAf& colour)
    {
        auto* texture = Make<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatRGBA32))
        {
            Fail(name + ": a picture cannot be made");
            ok = false;
            return nullptr;
        }
        texture->SetName(pictureName);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                texture->SetPixel(0, x, y, colour);
        texture->Apply(false, false);
        objects[pathID++] = texture;
        return Managed(texture);
    }
    // Sets the array field `field` of `instance` to the objects' managed game objects.
    void SetObjects(QorvObject* instance, const char* field, const std::vector<GameObject*>& parts)
    {
        const QorvField* found =
            instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, field) : nullptr;
        if (found == nullptr)
        {
            Fail(name + ": a prefab script has no field " + field);
            ok = false;
            return;
        }
        QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(found));
        QorvArray* array =
            qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i)
            qorv::codegen::ArrayElement<QorvObject*>(array, int32_t(i)) = Managed(parts[i]);
        Set(instance, field, reinterpret_cast<QorvObject*>(array));
    }
    // A button whose own behaviours take the click (the event system calls their OnClick): its
    // sprite and collider.
    GameObject* SelfButton(const char* buttonName, GameObject* parent, const Vector3f& position, const char* sprite,
                           int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour,
                           QorvObject** body = nullptr)
    {
        GameObject* button = Node(buttonName, parent, position);
        QorvObject* made = Sprite(button, sprite, width, height, depth, colour, true);
        if (body != nullptr)
            *body = made;
        Box(button, float(width), float(height));
        return button;
    }
    // The widget a popup's callout (the currency bar) points at.
    void HintTarget(QorvObject* screen, GameObject* root, const Vector3f& position)
    {
        QorvObject* hint = Script(Node("Hint Target", root, position), "UIWidget");
        Widget(hint, 20, 20, 1, ColorRGBAf(1, 1, 1, 1));
        Set(screen, "hintTarget", hint);
    }
    // Whether the prefab's objects stayed below `next`, the path id of the next root.
    bool Below(int64_t next)
    {
        if (pathID > next)
        {
            Fail(name + ": a prefab's objects reach the next prefab's path ids");
            ok = false;
        }
        return ok;
    }
};

// The featured board's popup: the board's picture with its two upgrade slots, its texts, the
// upgrade group, the purchase button with its price and the close button.
bool MakeBoardOfferPopup(OffersMaker& make)
{
    QorvObject* popup = nullptr;
    GameObject* root = make.Root(kOffersBoardPopupPathID, kBoardOfferPopupName, "BoardOfferPopup", popup, 380,
                                 260, ColorRGBAf(0.14f, 0.2f, 0.42f, 1));
    make.TextLabel("Title", root, Vector3f(-175, 110, 0), 200, 4, kBoardOfferText, kOffersTitleColour);
    // The card goes under its parent at (62, -42): the board's place left of the texts.
    GameObject* cardParent = make.Node("Card Parent", root, Vector3f(-172, 62, 0));
    make.SetObject(popup, "cardParent", cardParent);
    make.Set(popup, "nameLabel",
             make.Label("Name", root, Vector3f(-30, 60, 0), 200, 4, nullptr, kOffersTextColour));
    make.Set(popup, "headingLabel",
             make.Label("Heading", root, Vector3f(-30, 35, 0), 200, 4, nullptr, kOffersTitleColour));
    GameObject* icon = make.Node("Description Icon", root, Vector3f(-20, 10, 0));
    make.Sprite(icon, "Disc", 14, 14, 3, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    make.SetObject(popup, "descriptionIcon", icon);
    make.Set(popup, "descriptionLabel",
             make.Label("Description", root, Vector3f(-5, 10, 0), 180, 4, nullptr, kOffersTextColour));
    make.Set(popup, "secondTextLabel",
             make.Label("Second Text", root, Vector3f(-30, -15, 0), 200, 4, nullptr, kOffersTextColour));
    GameObject* upgrades = make.Node("Upgrade Group", root, Vector3f(0, 60, 0));
    make.Set(popup, "upgradeNameLabel",
             make.Label("Upgrade Name", upgrades, Vector3f(-30, 0, 0), 200, 4, nullptr, kOffersTextColour));
    make.SetObject(popup, "upgradeGroup", upgrades);
    if (upgrades != nullptr)
        upgrades->SetActive(false);
    // The purchase button (the board shop's purchase panel in its offer mode), shown once the
    // board is owned.
    GameObject* buy = make.SelfButton("Buy Button", root, Vector3f(-60, -108, 0), "Padded", 100, 30, 3,
                                      kOffersBuyColour);
    make.TextLabel("Label", buy, Vector3f(-42, 0, -1), 84, 5, kBuyText);
    QorvObject* panel = make.Script(buy, "BoardPurchasePanel");
    make.Set(panel, "priceLabel", make.Label("Price", buy, Vector3f(20, 0, -1), 40, 5));
    make.Set(popup, "purchaseButton", panel);
    make.CloseButton(root, Vector3f(70, -108, 0));
    make.HintTarget(popup, root, Vector3f(60, 110, 0));
    // The card prefab (a root of the file, inactive): the board, a long plate with its stripe, its
    // two upgrade slots, one marker per level, its price and the owned preview.
    GameObject* card = make.Node("Board Card", nullptr);
    QorvObject* cardScript = make.Script(card, "BoardPurchaseCard");
    make.Sprite("Board Picture", card, Vector3f(0, 0, 0), "Padded", 130, 34, 2, ColorRGBAf(0.95f, 0.55f, 0.15f, 1),
                true);
    make.Sprite("Stripe", card, Vector3f(0, 0, -1), "Tile", 110, 6, 3, ColorRGBAf(0.2f, 0.15f, 0.35f, 1));
    std::vector<GameObject*> levels;
    levels.push_back(make.Node("Level 0", card, Vector3f(0, -22, 0)));
    make.Sprite(levels.back(), "Tile", 130, 4, 3, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        const Vector3f at(-30.0f + 60.0f * float(slot), -45, 0);
        make.Sprite(slot == 0 ? "Upgrade Slot 1" : "Upgrade Slot 2", card, at, "Disc", 26, 26, 3,
                    ColorRGBAf(0.5f, 0.8f, 1.0f, 1));
        levels.push_back(make.Node(slot == 0 ? "Level 1" : "Level 2", card, at));
        make.Sprite(levels.back(), "Disc", 34, 34, 2, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    }
    make.SetObjects(cardScript, "levelObjects", levels);
    make.Set(cardScript, "priceLabel", make.Label("Price", card, Vector3f(-20, -72, 0), 60, 4, nullptr,
                                                  kOffersTextColour));
    GameObject* owned = make.Node("Owned Preview", card, Vector3f(55, 12, 0));
    make.Sprite(owned, "Disc", 16, 16, 4, ColorRGBAf(0.3f, 0.9f, 0.4f, 1));
    make.SetObject(cardScript, "ownedPreview", owned);
    if (owned != nullptr)
        owned->SetActive(false);
    make.SetObject(popup, "cardPrefab", card);
    if (card != nullptr)
        card->SetActive(false);
    return make.Below(kOffersCharacterPopupPathID);
}

// The featured character's popup: the character's portrait, its texts, the outfit selector, the
// purchase card with its price, the purchase button and the close button.
bool MakeCharacterOfferPopup(OffersMaker& make)
{
    QorvObject* popup = nullptr;
    GameObject* root = make.Root(kOffersCharacterPopupPathID, kCharacterOfferPopupName, "CharacterOfferPopup",
                                 popup, 380, 260, ColorRGBAf(0.3f, 0.16f, 0.4f, 1));
    make.TextLabel("Title", root, Vector3f(-175, 110, 0), 200, 4, kCharacterOfferText, kOffersTitleColour);
    // The character: a head over a body.
    GameObject* portrait = make.Node("Portrait", root, Vector3f(-125, 30, 0));
    make.Sprite("Body", portrait, Vector3f(0, -18, 0), "Padded", 40, 50, 2, ColorRGBAf(0.25f, 0.6f, 0.9f, 1),
                true);
    make.Sprite("Head", portrait, Vector3f(0, 22, 0), "Disc", 30, 30, 3, ColorRGBAf(0.95f, 0.78f, 0.6f, 1));
    make.Set(popup, "nameLabel",
             make.Label("Name", root, Vector3f(-70, 70, 0), 230, 4, nullptr, kOffersTextColour));
    make.Set(popup, "descriptionLabel",
             make.Label("Description", root, Vector3f(-70, 45, 0), 230, 4, nullptr, kOffersTextColour));
    // The outfit selector: the basic outfit's button and, from the button prefab (a root of the
    // file, inactive), one button per further outfit, 40 apart, with the highlight ring.
    GameObject* selector = make.Node("Outfits", root, Vector3f(-10, 10, 0));
    QorvObject* list = make.Script(selector, "OutfitList");
    // Their widgets draw, and take taps, over the menu's play button under the popup.
    QorvObject* ring = make.Sprite("Highlight", selector, Vector3f(-40, 0, 0), "Disc", 34, 34, 5,
                                   ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    make.Set(list, "highlight", ring);
    QorvObject* baseBody = nullptr;
    GameObject* base = make.SelfButton("Outfit 0", selector, Vector3f(-40, 0, 0), "Disc", 26, 26, 6,
                                       ColorRGBAf(0.25f, 0.6f, 0.9f, 1), &baseBody);
    make.Set(make.Script(base, "OutfitButton"), "widgetA", baseBody);
    make.SetObject(list, "baseButton", base);
    QorvObject* prefabBody = nullptr;
    GameObject* outfitPrefab = make.SelfButton("Outfit Button", nullptr, Vector3f(0, 0, 0), "Disc", 26, 26, 6,
                                               ColorRGBAf(0.3f, 0.75f, 0.4f, 1), &prefabBody);
    make.Set(make.Script(outfitPrefab, "OutfitButton"), "widgetA", prefabBody);
    make.SetObject(list, "buttonPrefab", outfitPrefab);
    const Vector3f spacing(40, 0, 0);
    make.ok = make.ok && list != nullptr && SetValueField(list, "spacing", &spacing);
    make.Set(popup, "outfitSelector", list);
    GameObject* cardParent = make.Node("Card Parent", root, Vector3f(-42, 2, 0));
    make.SetObject(popup, "cardParent", cardParent);
    make.Button("Buy Button", root, Vector3f(-60, -108, 0), 100, 30, kOffersBuyColour, kBuyText, root,
                "OnBuyPressed");
    make.HintTarget(popup, root, Vector3f(60, 110, 0));
    // The card prefab (a root of the file, inactive): its frame (the card's root) with the two text
    // lines and the lock display, the event marker beside the frame, and the price.
    GameObject* card = make.Node("Character Card", nullptr);
    QorvObject* cardScript = make.Script(card, "CharacterCard");
    GameObject* frame = make.Node("Frame", card);
    make.Sprite(frame, "Framed", 220, 50, 2, ColorRGBAf(0.18f, 0.1f, 0.28f, 1), true);
    make.SetObject(cardScript, "root", frame);
    make.Set(cardScript, "firstLabel",
             make.Label("First", frame, Vector3f(-85, 10, -1), 170, 4, nullptr, kOffersTextColour));
    make.Set(cardScript, "secondLabel",
             make.Label("Second", frame, Vector3f(-85, -10, -1), 170, 4, nullptr, kOffersTextColour));
    GameObject* lock = make.Node("Lock", frame, Vector3f(-100, 0, -1));
    make.Sprite(lock, "Tile", 14, 16, 4, ColorRGBAf(0.8f, 0.8f, 0.85f, 1));
    make.SetObject(cardScript, "lockDisplay", lock);
    GameObject* marker = make.Node("Event Marker", card, Vector3f(100, 18, -1));
    make.Sprite(marker, "Disc", 12, 12, 4, ColorRGBAf(1.0f, 0.4f, 0.3f, 1));
    make.SetObject(cardScript, "eventMarker", marker);
    make.Set(cardScript, "priceLabel", make.Label("Price", card, Vector3f(-60, -68, -1), 40, 5));
    make.SetObject(popup, "cardPrefab", card);
    for (GameObject* prefab : {card, outfitPrefab})
        if (prefab != nullptr)
            prefab->SetActive(false);
    make.CloseButton(root, Vector3f(70, -108, 0));
    return make.Below(kOffersWallPathID);
}

// The offer wall: its title and list, the empty state, and the offer and header row prefabs (roots
// of the file, inactive).
bool MakeOfferWallScreen(OffersMaker& make)
{
    QorvObject* screen = nullptr;
    GameObject* root = make.Root(kOffersWallPathID, kOfferWallScreenName, "OfferWallScreen", screen, 440, 440,
                                 ColorRGBAf(0.16f, 0.36f, 0.3f, 1), nullptr, false);
    make.TextLabel("Title", root, Vector3f(-200, 190, 0), 300, 4, kOfferWallText, kOffersTitleColour);
    GameObject* list = make.Node("List", root, Vector3f(0, 30, 0));
    QorvObject* panel = make.Script(list, "UIPanel");
    // The list's region lies 50 below the list's origin: its first row starts well below the title.
    const Vector4f range(0.0f, -50.0f, 400.0f, 300.0f);
    const Vector2f softness(2.0f, 2.0f);
    make.SetInt(panel, "mClipping", kOffersSoftClip);
    make.SetInt(panel, "mDepth", 2);
    make.ok = make.ok && panel != nullptr && SetValueField(panel, "mClipRange", &range) &&
              SetValueField(panel, "mClipSoftness", &softness);
    QorvObject* scroll = make.Script(list, "TableScrollView");
    make.SetInt(scroll, "scrollAxes", kOffersScrollVertical);
    make.SetInt(scroll, "releaseMotion", kOffersNoRelease);
    make.Set(screen, "listView", make.Script(list, "TableView"));
    // No offers: a coin over a line telling that the offer wall has none.
    GameObject* empty = make.Node("Empty State", root, Vector3f(0, -60, 0));
    make.Sprite("Coin", empty, Vector3f(0, 30, 0), "Disc", 40, 40, 3, ColorRGBAf(1.0f, 0.8f, 0.2f, 1));
    make.TextLabel("Label", empty, Vector3f(-190, -10, 0), 380, 4, kOffersNoneText, kOffersTextColour);
    make.SetObject(screen, "emptyStateObject", empty);
    QorvObject* hint = make.Script(make.Node("Hint Target", root, Vector3f(0, -170, 0)), "UIWidget");
    make.Widget(hint, 40, 20, 1, ColorRGBAf(1, 1, 1, 1));
    make.Set(screen, "hintTarget", hint);
    // The rows, 380 x 36: the header with its label and second element, and an offer.
    GameObject* header = make.Node("Offer Header Row", nullptr);
    make.Widget(make.Script(header, "UIWidget"), 380, 36, 0, ColorRGBAf(1, 1, 1, 1));
    make.Sprite("Stripe", header, Vector3f(0, 0, 0), "Tile", 380, 33, 1, ColorRGBAf(0.3f, 0.5f, 0.45f, 1));
    QorvObject* headerView = make.Script(header, "OfferHeaderView");
    make.Set(headerView, "label", make.Label("Label", header, Vector3f(-180, 0, 0), 260, 3));
    GameObject* second = make.Node("Second Element", header, Vector3f(160, 0, 0));
    make.Set(headerView, "secondElement", make.Managed(second != nullptr ? second->GetTransform() : nullptr));
    make.SetObject(screen, "headerItemPrefab", header);
    GameObject* offer = make.Node("Offer Row", nullptr);
    make.Widget(make.Script(offer, "UIWidget"), 380, 36, 0, ColorRGBAf(1, 1, 1, 1));
    make.Sprite("Stripe", offer, Vector3f(0, 0, 0), "Tile", 380, 33, 1, ColorRGBAf(0.4f, 0.6f, 0.9f, 1));
    make.Box(offer, 380.0f, 36.0f);
    QorvObject* row = make.Script(offer, "OfferRowView");
    QorvObject* click = make.Script(offer, "UIButtonMessage");
    make.SetObject(click, "target", offer);
    make.Set(click, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("OnClick")));
    make.SetObject(screen, "offerItemPrefab", offer);
    for (GameObject* prefab : {header, offer})
        if (prefab != nullptr)
            prefab->SetActive(false);
    return row != nullptr && make.Below(kOffersTipPathID);
}

// A tip popup: its ten labels down the backdrop (the first its title), a picture, and the accept and
// decline buttons.
bool MakeTipPopup(OffersMaker& make, size_t tip)
{
    const int64_t rootPathID = kOffersTipPathID + int64_t(tip) * kOffersTipStride;
    QorvObject* popup = nullptr;
    QorvObject* backdrop = nullptr;
    GameObject* root = make.Root(rootPathID, kTipPopupNames[tip], kTipPopupNames[tip], popup, 360, 300,
                                 ColorRGBAf(0.12f, 0.28f, 0.42f, 1), &backdrop);
    QorvObject* picture = make.Sprite("Picture", root, Vector3f(140, 112, 0), "Disc", 34, 34, 2,
                                      ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    for (int32_t number = 1; number <= 10; ++number)
    {
        const std::string field = "label" + std::to_string(number);
        const float y = 120.0f - 21.0f * float(number - 1);
        make.Set(popup, field.c_str(),
                 make.Label(("Label " + std::to_string(number)).c_str(), root, Vector3f(-165, y, 0), 290, 4,
                            nullptr, number == 1 ? kOffersTitleColour : kOffersTextColour));
    }
    make.Button("Accept Button", root, Vector3f(-65, -125, 0), 110, 30, kOffersBuyColour, kOkText, root,
                "OnAccept");
    QorvObject* decline = nullptr;
    make.Button("Decline Button", root, Vector3f(65, -125, 0), 110, 30, kOffersCloseColour, kNoThanksText,
                root, "OnDecline", &decline);
    if (std::string(kTipPopupNames[tip]) == "TipPopupD")
    {
        make.Set(popup, "extra1", backdrop);
        make.Set(popup, "extra2", picture);
        make.Set(popup, "extra3", decline);
    }
    return make.Below(rootPathID + kOffersTipStride);
}

// The native-ad view: the ad's title over its icon, its body beside its cover picture and its
// button text on the call-to-action button (a click, OnClick), the default icon (square) and cover
// (19 x 10) pictures, and the close button (OnClose); inactive until an ad shows in it.
bool MakeNativeAdView(OffersMaker& make)
{
    QorvObject* view = nullptr;
    GameObject* root = make.Root(kOffersNativeAdPathID, kNativeAdViewName, "NativeAdView", view, 400, 260,
                                 ColorRGBAf(0.1f, 0.12f, 0.2f, 1));
    QorvObject* title =
        make.Label("Title", root, Vector3f(-130, 100, 0), 300, 4, nullptr, kOffersTitleColour);
    make.Set(view, "titleLabel", title);
    make.SetInt(view, "titlePivot", kPrefabPivotLeft);
    QorvObject* icon = make.Script(make.Node("Icon", root, Vector3f(-165, 100, 0)), "UITexture");
    make.Widget(icon, 36, 36, 3, ColorRGBAf(1, 1, 1, 1));
    make.Set(view, "iconWidget", icon);
    make.Set(view, "bodyLabel",
             make.Label("Body", root, Vector3f(10, 40, 0), 170, 4, nullptr, kOffersTextColour));
    GameObject* coverHost = make.Node("Cover", root, Vector3f(-90, 10, 0));
    QorvObject* cover = make.Script(coverHost, "UITexture");
    make.Widget(cover, 180, 95, 3, ColorRGBAf(1, 1, 1, 1));
    make.Set(view, "coverWidget", cover);
    make.Set(view, "defaultIcon", make.Picture("Native Ad Icon", 8, 8, ColorRGBAf(0.9f, 0.55f, 0.2f, 1)));
    make.Set(view, "defaultCover", make.Picture("Native Ad Cover", 19, 10, ColorRGBAf(0.3f, 0.5f, 0.8f, 1)));
    GameObject* action = make.Node("Action Button", root, Vector3f(-60, -95, 0));
    make.Sprite(action, "Padded", 130, 30, 3, kOffersBuyColour, true);
    make.Box(action, 130.0f, 30.0f);
    make.Set(view, "buttonLabel", make.Label("Label", action, Vector3f(-57, 0, -1), 114, 5));
    QorvObject* click = make.Script(action, "UIButtonMessage");
    make.SetObject(click, "target", root);
    make.Set(click, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("OnClick")));
    make.Button("Close Button", root, Vector3f(90, -95, 0), 90, 30, kOffersCloseColour, kCloseText, root,
                "OnClose");
    if (root != nullptr)
        root->SetActive(false);
    return make.Below(kOffersNativeAdPathID + kOffersTipStride);
}

bool MakeOffersPrefabs(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the offers' prefabs need the scripting manager and the physics classes");
        return false;
    }
    OffersMaker make(objects);
    if (!make.Assets() || !MakeBoardOfferPopup(make) || !MakeCharacterOfferPopup(make) ||
        !MakeOfferWallScreen(make))
        return false;
    for (size_t tip = 0; tip < std::size(kTipPopupNames); ++tip)
        if (!MakeTipPopup(make, tip))
            return false;
    if (!MakeNativeAdView(make))
        return false;
    // The cameras after every prefab's objects.
    bool cameras = MenuScreenPrefabData::AddGamePopupCamera(objects, kOffersBoardPopupPathID) &&
                   MenuScreenPrefabData::AddGamePopupCamera(objects, kOffersCharacterPopupPathID) &&
                   MenuScreenPrefabData::AddGameScreenCamera(objects, kOffersWallPathID);
    for (size_t tip = 0; cameras && tip < std::size(kTipPopupNames); ++tip)
        cameras = MenuScreenPrefabData::AddGamePopupCamera(objects, kOffersTipPathID +
                                                                        int64_t(tip) * kOffersTipStride);
    cameras = cameras && MenuScreenPrefabData::AddGamePopupCamera(objects, kOffersNativeAdPathID);
    if (!make.ok || !cameras)
        Fail("the offers' prefabs' parts cannot be made");
    return make.ok && cameras;
}
} // namespace GameMenusOffersData

bool WriteGameOffersPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the offers' prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kGameOffersFile, &GameMenusOffersData::MakeOffersPrefabs);
}
