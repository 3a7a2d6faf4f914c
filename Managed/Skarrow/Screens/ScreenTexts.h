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
