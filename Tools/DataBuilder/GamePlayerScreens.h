#pragma once
// The game's settings, character and board selection screens (bodies in GamePlayerScreens.cpp),
// each in a file of its own with the file's copy of the synthetic atlas, a dynamic font over
// Liberation Sans, and its own panel and camera "Screen Camera" (MenuScreenPrefabs.h), listed under
// the screen's resource path in the folders of the game's scenes only; the main menu's buttons open
// them.
//
// "SettingsScreen" (the game's Skarrow.SettingsScreen): a backdrop, its title, the sound option's
// label and the sound toggle "Sound Toggle" (Skarrow.SoundToggleButton, its state label
// and its off marker, a box collider at kSettingsSoundX kSettingsSoundY units from the middle), the
// reminders' label and toggle "Reminders Toggle" below it (Skarrow.NotificationToggleButton, at
// kSettingsSoundX kSettingsRemindersY), the "Friends Button" that opens the settings' friends
// leaderboard (at kSettingsFriendsButtonX kSettingsFriendsButtonY, GameMenusFriendsTier.h),
// the version label with the debug menu's gesture over it (a double tap at kSettingsVersionX
// kSettingsVersionY opens "DebugMenu", DebugScreenPrefabs.h), the debug button, the screen's
// debug object, and the language row at kSettingsLanguageY: its label and the dropdown "Language
// Dropdown" (Skarrow.UIButton, Skarrow.OptionDropdown with its choice label and
// Skarrow.LanguageChoice, a box collider) with the inactive notice prefab "Language Notice" (a
// label with Skarrow.FloatingLabel and Skarrow.LabelTrace), which rises from kSettingsNoticeFromY
// to kSettingsNoticeToY below the page. Beside the page, kSettingsInfoX units right of the middle,
// the info area "Info" (kSettingsInfoWidth wide): Skarrow.FixedTextLabels with its six labels and
// two separator lines, and Skarrow.LocalPlayerNameLabel with the player's name label below them.
// Skarrow.LabelTrace logs the page's texts each time it opens.
//
// "OptionListPopup" (ui/popups/optionlistpopup at kOptionListPopupPathID of the same file, the
// game's Skarrow.OptionListPopup and Skarrow.LabelTrace): its frame and list widgets, the title (text
// kOptionListTitleText), the clipped table (Skarrow.TableScrollView, Skarrow.TableView), the OK
// button closing it (a change-screen button of kind 4) and the inactive option and separator row
// prefabs (Skarrow.OptionRowView over a row with a box collider); the popups' own panel and camera.
//
// "CharacterScreen" (the game's Skarrow.CharacterScreen): the character's name and description
// labels, the model strip, the clipped scroll view "Scroll" (Skarrow.UIScrollView over a panel
// kCharacterScrollWidth units wide, and Skarrow.XPositionFollower, which moves the model strip
// along with the panel) with its grid "Grid" (cells kCharacterCellSpacing apart,
// Skarrow.ScrollCenterOnChild) and its cell row, the drag area "Drag Area" over it
// (Skarrow.UIDragScrollView), the inactive cell prefab (Skarrow.CharacterCell over a framed sprite)
// and slot prefab, and the buy button's place kCharacterBuyY units below the middle with its
// inactive prefab "Buy Button" (Skarrow.GameButton and Skarrow.CharacterBuyButton with its action
// and price labels, a box collider). The screen's camera also draws the cells' layer.
//
// "BoardSelectScreen" (the game's Skarrow.BoardSelectScreen): its title, the board's name, caption
// and description labels, the scroll view "View" (Skarrow.UIScrollView over a panel kBoardViewWidth
// units wide, kBoardViewY units above the middle) with the button grid "Grid" (cells kBoardSpacing
// apart, Skarrow.ScrollCenterOnChild) and the roots of the models and labels, the upgrade panel
// "Upgrades" with its two toggles (Skarrow.BoardUpgradeToggle over a button with the upgrade's name
// and price, at kBoardToggleX), the new badge, the upgrade's name, the board presenter "Board
// Presenter" (Skarrow.BoardPresenter with a model of its own for each of the catalogue's
// kBoardCatalogueSize boards), and the inactive holder "Board Prefabs" of the models "Board Model N"
// (a turning pivot and a face with its own panel: a deck in the board's colour and shape with a
// stripe), the label (Skarrow.BoardLabel with its own panel), the button (Skarrow.BoardButton and
// Skarrow.UIDragScrollView with a box collider as tall as the view: a click on the centred board
// selects it) and the details panel "Board Details" (Skarrow.BoardDetailsPanel with its state line
// and the buy button "Buy Button": Skarrow.GameButton and Skarrow.BoardPurchasePanel with its action
// and price labels and coin and key icons), which the screen places at (kBoardDetailsX,
// kBoardDetailsY). The screen's camera also draws the models' and labels' layers.
#include <cstdint>

constexpr const char* kGameSettingsFile = "gamesettings.assets";
constexpr int64_t kGameSettingsPathID = 100;
constexpr const char* kGameSettingsResource = "ui/screens/settingsscreen";
constexpr float kSettingsSoundX = 80.0f;
constexpr float kSettingsSoundY = 40.0f;
constexpr float kSettingsRemindersY = -30.0f;
constexpr float kSettingsVersionX = -60.0f;
constexpr float kSettingsVersionY = -100.0f;
constexpr float kSettingsLanguageY = 75.0f;
constexpr float kSettingsNoticeFromY = -185.0f;
constexpr float kSettingsNoticeToY = -150.0f;
constexpr float kSettingsInfoX = 290.0f;
constexpr int32_t kSettingsInfoWidth = 200;
// The option list popup in the settings' file (the settings' language dropdown opens it).
constexpr int64_t kOptionListPopupPathID = 1000;
constexpr const char* kOptionListPopupName = "OptionListPopup";
constexpr const char* kOptionListPopupResource = "ui/popups/optionlistpopup";
constexpr int32_t kOptionListWidth = 240;
constexpr int32_t kOptionListClipHeight = 68;
constexpr float kOptionListFrameTop = 135.0f;
constexpr float kOptionListTitleY = 118.0f;
constexpr float kOptionListTableY = 0.0f;
// The top edge of the table's clip region (where its first row starts) above the table's origin:
// two rows of options show between it and the OK button.
constexpr float kOptionListRowsTop = 100.0f;
constexpr float kOptionListOkY = 14.0f;
constexpr int32_t kOptionListTitleText = 2418;
bool WriteGameSettingsPrefab(const char* folder);

constexpr const char* kGameCharacterFile = "gamecharacter.assets";
constexpr int64_t kGameCharacterPathID = 100;
constexpr const char* kGameCharacterResource = "ui/screens/characterscreen";
constexpr int32_t kCharacterScrollWidth = 500;
constexpr int32_t kCharacterScrollHeight = 120;
constexpr float kCharacterScrollY = 20.0f;
constexpr float kCharacterCellSpacing = 100.0f;
constexpr float kCharacterBuyY = -110.0f;
bool WriteGameCharacterPrefab(const char* folder);

constexpr const char* kGameBoardsFile = "gameboards.assets";
constexpr int64_t kGameBoardsPathID = 100;
constexpr const char* kGameBoardsResource = "ui/screens/boardselectscreen";
constexpr int32_t kBoardViewWidth = 300;
constexpr int32_t kBoardViewHeight = 140;
constexpr float kBoardViewY = 10.0f;
constexpr float kBoardSpacing = 120.0f;
constexpr float kBoardLabelOffsetY = -50.0f;
constexpr float kBoardUpgradesY = -140.0f;
constexpr float kBoardToggleX[2] = {-85.0f, 95.0f};
constexpr int32_t kBoardToggleWidth = 170;
constexpr int32_t kBoardToggleHeight = 22;
constexpr float kBoardBadgeX = -10.0f;
constexpr float kBoardBadgeY = 140.0f;
constexpr float kBoardDetailsX = 150.0f;
constexpr float kBoardDetailsY = 112.0f;
// The buy button within the details panel.
constexpr float kBoardBuyX = 30.0f;
constexpr float kBoardBuyY = -12.0f;
constexpr int32_t kBoardBuyWidth = 150;
constexpr int32_t kBoardBuyHeight = 32;
constexpr int32_t kBoardCatalogueSize = 73;
bool WriteGameBoardsPrefab(const char* folder);
