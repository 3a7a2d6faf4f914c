#pragma once
// The loading activity indicator (the spinning wheel over the splash screen while the engine
// starts) and the web view controller (a page over the game with a "Close" button that resumes
// the player). Headless, both are records: the indicator's parent, style and centre; the page's
// address or the error page text.
//
//   indicator  one at a time: a second show while one exists does nothing; a negative style
//              shows none; after a hide a later show makes a new one.
//   web view   Load adds the page and the button to the key window, shows the status bar and
//              records the address; an address without a scheme ("<scheme>://") fails with
//              "unsupported URL" and records the error page. Close removes both views, hides the
//              status bar and sets the player running (with notification).
//
// Thread rules: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include "Platform/Shell/DisplayManager.h"

class ShellActivityIndicator : public ShellView
{
public:
    explicit ShellActivityIndicator(int32_t style) : ShellView(20.0f, 20.0f, false), m_Style(style) {}
    void Show(ShellView* parent);
    void StopAnimating() { m_Animating = false; }
    void LayoutSubviews() override;

    int32_t Style() const { return m_Style; }
    ShellView* Parent() const { return m_Parent; }
    bool IsAnimating() const { return m_Animating; }
    float CenterX() const { return m_CenterX; }
    float CenterY() const { return m_CenterY; }

private:
    int32_t m_Style;
    ShellView* m_Parent = nullptr;
    bool m_Animating = false;
    float m_CenterX = 0.0f;
    float m_CenterY = 0.0f;
};

// The application's indicator slot.
class ShellActivityIndicatorSlot
{
public:
    // Answers whether an indicator was made.
    bool ShowActivityIndicator(ShellView* parent, int32_t style, float screenScale);
    void HideActivityIndicator();
    ShellActivityIndicator* Current() const { return m_Indicator.get(); }

private:
    std::unique_ptr<ShellActivityIndicator> m_Indicator;
};

constexpr const char* kShellWebViewErrorPage =
    "<html><center><font size=+5 color='red'>An error occurred:<br>%@</font></center></html>";

// What the web view controller needs from the application.
class ShellWebViewHost
{
public:
    virtual ~ShellWebViewHost() = default;
    virtual ShellWindow* KeyWindow() = 0;
    virtual void SetStatusBarHidden(bool hidden) = 0;
    // The engine's player state (0 running) with the notification flag.
    virtual void SetPlayerPause(int32_t state, bool notify) = 0;
};

class ShellWebViewController
{
public:
    explicit ShellWebViewController(ShellWebViewHost& host);
    ~ShellWebViewController();
    void Load(const std::string& url);
    // The "Close" button's action.
    void Action();
    void DidFailLoadWithError(const std::string& description);

    ShellView& WebView() { return m_WebView; }
    ShellView& CloseButton() { return m_CloseButton; }
    const std::string& CloseButtonTitle() const { return m_CloseTitle; }
    const std::string& LoadedURL() const { return m_URL; }
    // The page text loaded by a failure (empty otherwise).
    const std::string& LoadedHTML() const { return m_HTML; }

private:
    void RemoveViews();

    ShellWebViewHost& m_Host;
    ShellWindow* m_Window = nullptr;
    ShellView m_WebView{320.0f, 432.0f, false};
    ShellView m_CloseButton{320.0f, 32.0f, false};
    std::string m_CloseTitle = "Close";
    std::string m_URL;
    std::string m_HTML;
};
