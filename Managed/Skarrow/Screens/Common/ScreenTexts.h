#pragma once
// The fixed texts of the screens and popups: the analytics prefix of shown screens, the resource
// paths of screen, popup and currency-bar prefabs and the names of the screens with a role of their
// own. Prefabs under the resource folders carry these names; analytics reports are keyed by the
// screen event names, so none of these texts changes once shipped.
namespace SkarrowScreenTexts
{
// Prefix of the analytics event sent with the name of every shown screen.
inline constexpr char kScreenEventPrefix[] = "Screen_";
// The screen the controller shows and hides outside its stack; its shows send no analytics.
inline constexpr char kOverlayScreenName[] = "OverlayScreen";
// Resource path of the shared currency bar.
inline constexpr char kCurrencyBarPath[] = "UI/Shared/CurrencyBar";
} // namespace SkarrowScreenTexts

namespace SkarrowScreenTexts
{
// Resource prefixes of screen and popup prefabs, and the suffix the engine gives copies.
inline constexpr char kScreenPrefix[] = "UI/Screens/";
inline constexpr char kPopupPrefix[] = "UI/Popups/";
inline constexpr char kCloneSuffix[] = "(Clone)";
// The screens and popups with a role of their own.
inline constexpr char kMainScreenName[] = "MainScreen";
inline constexpr char kGameScreenName[] = "GameScreen";
inline constexpr char kPauseScreenName[] = "PauseScreen";
inline constexpr char kResultsScreenName[] = "RunEnd";
inline constexpr char kTopBarScreenName[] = "TopBar";
inline constexpr char kRewardPopupName[] = "RewardPopup";
inline constexpr char kDeferredPopupA[] = "DeferredPopupA";
inline constexpr char kDeferredPopupB[] = "DeferredPopupB";
// The popup shown over a run that keeps the pause screen away when the application returns.
inline constexpr char kInRunPopupName[] = "InRunPopup";
// The message names of the change-screen button's kinds 0 to 5, each a receiver of the controller
// that takes the sending object.
inline constexpr const char* kButtonMessages[] = {"ShowScreenFromSender", "QueuePopupFromSender",
                                                  "BackFromSender",       "ReplaceTopScreenFromSender",
                                                  "ClosePopupFromSender", "PushPopupFromSender"};
// The popups whose back key has a role of its own, the screen with its own back action, and the
// popup that leaves the back key as it is.
inline constexpr char kEndOfRunPopupName[] = "EndOfRunPopup";
inline constexpr char kSpecialBackScreenName[] = "SpecialBackScreen";
inline constexpr char kNoBackKeyPopupName[] = "NoBackKeyPopup";
// The back-key handler's message names of its actions 0 to 7: the first five are the change-screen
// button's kinds 0 to 4, the last three belong to the main screen, the end-of-run popup and the
// special screen.
inline constexpr const char* kBackKeyMessages[] = {"ShowScreenFromSender",      "QueuePopupFromSender",
                                                   "BackFromSender",            "ReplaceTopScreenFromSender",
                                                   "ClosePopupFromSender",      "LeaveMainScreenFromSender",
                                                   "EndOfRunPopupBackFromSender", "SpecialBackFromSender"};
inline constexpr char kBackError[] = "ScreenController.Back: there is no screen to go back to";
inline constexpr char kNoScreenNameError[] = ": the button names no screen";
inline constexpr char kNoMessageCenterError[] = "ButtonMessageCenter: there is no target and no message centre";
} // namespace SkarrowScreenTexts

namespace SkarrowScreenTexts
{
// The menu sections' screens, three per section; the main screen's section buttons return to the
// one visited last (ScreenHistory), the third of section A and the first of B and C at start.
inline constexpr const char* kSectionA[] = {"CharacterScreen", "OutfitScreen", "BoardScreen"};
inline constexpr const char* kSectionB[] = {"ShopScreen", "CurrencyShopScreen", "OffersScreen"};
inline constexpr const char* kSectionC[] = {"GoalsScreen", "EventsScreen", "TournamentScreen"};
} // namespace SkarrowScreenTexts
