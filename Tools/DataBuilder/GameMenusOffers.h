#pragma once
// The main menu's offers (bodies in GameMenusOffers.cpp): the featured board's and the featured
// character's offer popups, the offer wall screen, the six tip popups and the native-ad view,
// written into one file of the game's data, kGameOffersFile, listed in the folders of the game's scenes only
// under the resource paths the screen controller loads them from. The file holds its own copy of the
// synthetic atlas and a dynamic font over Liberation Sans (ScreenPrefabMaker.h); each root carries
// the game's Skarrow.LabelTrace (it logs the texts its labels show each time it shows) and its own
// panel and camera: the popups the popup camera "Popup Camera" (orthographic, depth 17, clearing the
// depth only, their panels in a later render queue than the menu's: the menu stays under them), the
// offer wall the menu screens' "Screen Camera" (the top bar draws over it).
// - "BoardOfferPopup" (kOffersBoardPopupPathID): the game's Skarrow.BoardOfferPopup over a backdrop,
//   a picture of the board and its two upgrade slots, the board's name, heading, description (with
//   its icon) and second text, the upgrade group with its name, the purchase button "Buy Button"
//   (a UIButtonMessage calling OnBuyPressed) with its price, and the close button "Close Button".
// - "CharacterOfferPopup" (kOffersCharacterPopupPathID): the game's Skarrow.CharacterOfferPopup with a
//   portrait of the character, its name and description, the outfit selector's three discs, the
//   purchase card (its two labels, lock and event marker) with the price, the purchase button and
//   the close button.
// - "OfferWallScreen" (kOffersWallPathID): the game's Skarrow.OfferWallScreen with its title, its
//   list (a clipping panel, Skarrow.TableScrollView and Skarrow.TableView), the empty-state object
//   (shown while the offer wall lists no offers), the hint target and the offer and header row
//   prefabs (Skarrow.OfferRowView with a UIButtonMessage calling OnClick; Skarrow.OfferHeaderView
//   over its label).
// - "TipPopupA" to "TipPopupF" (from kOffersTipPathID, kOffersTipStride apart): the game's tip popups
//   with their ten labels, the accept button "Accept Button" and the decline button "Decline
//   Button" (UIButtonMessages calling OnAccept and OnDecline); the tip popup D's three further
//   behaviours are the backdrop's, the picture's and the decline button's sprites.
// - "NativeAdView" (kOffersNativeAdPathID, inactive): the game's Skarrow.NativeAdView, which the screen
//   controller makes on first use for an ad network that shows its ads in the game's own view: the
//   title with the icon, the body, the cover, the default icon and cover pictures, the
//   call-to-action button "Action Button" with the button text (a UIButtonMessage calling OnClick)
//   and the close button (OnClose).
// Every fixed caption (the buttons', the titles') is a Skarrow.LocalizedLabel of one of the game's
// texts.
#include <cstdint>
#include <iterator>
#include <string_view>

constexpr const char* kGameOffersFile = "gameoffers.assets";
constexpr int64_t kOffersBoardPopupPathID = 100;
constexpr int64_t kOffersCharacterPopupPathID = 300;
constexpr int64_t kOffersWallPathID = 500;
constexpr int64_t kOffersTipPathID = 700;
constexpr int64_t kOffersTipStride = 100;
constexpr int64_t kOffersNativeAdPathID = 1300;
constexpr const char* kBoardOfferPopupName = "BoardOfferPopup";
constexpr const char* kCharacterOfferPopupName = "CharacterOfferPopup";
constexpr const char* kOfferWallScreenName = "OfferWallScreen";
constexpr const char* kBoardOfferPopupResource = "ui/popups/boardofferpopup";
constexpr const char* kCharacterOfferPopupResource = "ui/popups/characterofferpopup";
constexpr const char* kOfferWallScreenResource = "ui/screens/offerwallscreen";
constexpr const char* kNativeAdViewName = "NativeAdView";
constexpr const char* kNativeAdViewResource = "ui/popups/nativeadview";
constexpr const char* kTipPopupNames[] = {"TipPopupA", "TipPopupB", "TipPopupC",
                                          "TipPopupD", "TipPopupE", "TipPopupF"};
constexpr const char* kTipPopupResources[] = {"ui/popups/tippopupa", "ui/popups/tippopupb",
                                              "ui/popups/tippopupc", "ui/popups/tippopupd",
                                              "ui/popups/tippopupe", "ui/popups/tippopupf"};
static_assert(std::size(kTipPopupNames) == std::size(kTipPopupResources));
// The game's texts of the captions: the menu's offer buttons, the tips' row, the buttons of the
// popups.
constexpr int32_t kBoardOfferText = 2401;
constexpr int32_t kCharacterOfferText = 2402;
constexpr int32_t kTipsText = 2403;
constexpr int32_t kNoThanksText = 2404;
constexpr int32_t kCloseText = 2405;
constexpr int32_t kOffersNoneText = 2406;
constexpr int32_t kOfferWallText = 118;
constexpr int32_t kBuyText = 1452;
constexpr int32_t kOkText = 11;
// The change-screen button's kinds: a screen (with the top bar) and a queued popup.
constexpr int32_t kOffersShowScreenKind = 0;
constexpr int32_t kOffersQueuePopupKind = 1;
// The main menu's offer buttons: a column below its "Characters" button, left of the menu (units
// from the screen's middle), each with the game's text it shows, the screen or popup it opens and
// how; then the tips' row below it, one small button per tip popup, numbered, under the caption
// kTipsText.
struct OfferMenuButton
{
    const char* name;
    int32_t textId;
    const char* target;
    int32_t kind;
    float x, y;
};
constexpr int32_t kOfferButtonWidth = 110;
constexpr int32_t kOfferButtonHeight = 34;
constexpr OfferMenuButton kOfferMenuButtons[] = {
    {"Board Offer Button", kBoardOfferText, kBoardOfferPopupName, kOffersQueuePopupKind, -230.0f, -35.0f},
    {"Character Offer Button", kCharacterOfferText, kCharacterOfferPopupName, kOffersQueuePopupKind, -230.0f,
     -80.0f},
    {"Offer Wall Button", kOfferWallText, kOfferWallScreenName, kOffersShowScreenKind, -230.0f, -125.0f}};
constexpr float kTipsCaptionX = -285.0f;
constexpr float kTipsCaptionY = -170.0f;
constexpr float kTipButtonsX = -268.0f;
constexpr float kTipButtonsStep = 34.0f;
constexpr float kTipButtonsY = -200.0f;
constexpr int32_t kTipButtonSize = 28;
// The menu's feature buttons that open an offer popup when they show (FrontendScreen's second offer
// and featured-board buttons), by the menu's field.
struct OfferFeatureTarget
{
    const char* field;
    const char* popup;
};
constexpr OfferFeatureTarget kOfferFeatureTargets[] = {{"secondOfferButton", kCharacterOfferPopupName},
                                                       {"featuredBoardButton", kBoardOfferPopupName}};
// The popup a feature button of the menu's field opens; null for the other feature buttons.
inline const char* OfferFeaturePopup(const char* field)
{
    for (const OfferFeatureTarget& target : kOfferFeatureTargets)
        if (std::string_view(target.field) == field)
            return target.popup;
    return nullptr;
}
// Writes (and checks) kGameOffersFile in `folder`; it needs the game's script classes, the
// scripting manager, and the shader and physics classes. False (logged) on failure.
bool WriteGameOffersPrefabs(const char* folder);
