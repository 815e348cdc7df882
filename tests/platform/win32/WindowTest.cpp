/*
 * Exercises the Win32-style window calls on an X display: named properties, the close path,
 * refused creation and class rules, titles and rectangles, window-manager hints, minimising,
 * focus, capture, the cursor and key state. Each test makes its windows through MakeWindow with
 * RecordingProc, which logs every message into a shared list that SetUp empties, so a test can
 * assert which messages arrived and in what order. Tests other than the unreachable-display one
 * call REQUIRE_DISPLAY first; that one runs in a death-test child, so its environment changes and
 * PlatformShutdown never touch the parent process.
 */
#include <unistd.h>

#include <vector>

#include "platform/win32/Win32System.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/X11Desktop.h"
#include "tests/platform/PlatformTestHelpers.h"

namespace {

// Messages in arrival order across all windows of the current test; the Alt+F4 test compares the
// exact sequence, so order matters.
std::vector<UINT> g_seen;
// What RecordingProc answers to WM_CREATE: -1 refuses creation, 0 lets it proceed; SetUp puts it
// back to 0.
LRESULT g_createResult = 0;

// Only WM_CREATE is answered here; everything else reaches DefWindowProcW, so the default handling
// the tests rely on (close to destroy, SC_CLOSE to WM_CLOSE) is what gets recorded.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back(message);
    if (message == WM_CREATE)
        return g_createResult;
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowTest : public PlatformTest {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_createResult = 0;
    }

    MSG m_message{};
};

// Linear scan of g_seen: true if the message arrived at least once, whatever its position.
bool Saw(UINT message)
{
    for (UINT seen : g_seen) {
        if (seen == message)
            return true;
    }
    return false;
}

} // namespace

TEST_F(WindowTest, PropertiesAreKeptByNameWithoutCase)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc);
    ASSERT_NE(window, nullptr);
    int world = 7;
    EXPECT_EQ(GetPropW(window, u"pWorld"), nullptr);
    EXPECT_TRUE(SetPropW(window, u"pWorld", &world));
    // Names match without regard to case, so "pworld" on the next lines replaces this entry
    // instead of adding a second one.
    EXPECT_EQ(GetPropW(window, u"PWORLD"), &world);
    int other = 8;
    EXPECT_TRUE(SetPropW(window, u"pworld", &other));
    EXPECT_EQ(GetPropW(window, u"pWorld"), &other);
    EXPECT_EQ(RemovePropW(window, u"pWorld"), &other);
    EXPECT_EQ(GetPropW(window, u"pWorld"), nullptr);
    EXPECT_EQ(RemovePropW(window, u"pWorld"), nullptr);

    // Properties go with the window: after DestroyWindow the lookup is empty and setting on the
    // dead handle fails.
    SetPropW(window, u"pWorld", &world);
    DestroyWindow(window);
    EXPECT_EQ(GetPropW(window, u"pWorld"), nullptr);
    EXPECT_FALSE(SetPropW(window, u"pWorld", &world));
}

TEST_F(WindowTest, CloseGoesThroughTheQueueAndDefaultProcedureDestroys)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Saw(WM_CREATE));
    // Posted, not sent, so WM_CLOSE reaches the procedure only when the loop below dispatches it;
    // the default procedure then destroys the window.
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    MSG message;
    bool dispatched = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        dispatched = dispatched || message.message == WM_CLOSE;
    }
    EXPECT_TRUE(dispatched);
    EXPECT_TRUE(Saw(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    // Unregistering succeeds only because the class has no windows left; compare the
    // ERROR_CLASS_HAS_WINDOWS case below.
    EXPECT_TRUE(UnregisterClassW(m_className.c_str(), nullptr));
}

TEST_F(WindowTest, AltF4BecomesTheCloseCommandAndTheClose)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_SYSKEYDOWN, VK_F4, 0x003E0001);  // F4 without Alt: nothing
    // A system command other than SC_CLOSE must neither queue anything nor close the window.
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE - 0x10, 0);
    EXPECT_FALSE(PeekMessageW(&m_message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(IsWindow(window));

    g_seen.clear();
    // Bit 29 of lParam (Alt held) set: the default procedure posts WM_SYSCOMMAND with SC_CLOSE
    // instead of handling it at once, which is why it is found in the queue next.
    SendMessageW(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    ASSERT_TRUE(PeekMessageW(&m_message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m_message.message, WM_SYSCOMMAND);
    EXPECT_EQ(m_message.wParam, SC_CLOSE);
    DispatchMessageW(&m_message);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, CreationFailsWhenTheProcedureRefusesAndClassesGuardTheirWindows)
{
    REQUIRE_DISPLAY();
    // A refused WM_CREATE makes creation return null, yet WM_DESTROY is still delivered.
    g_createResult = -1;
    EXPECT_EQ(MakeWindow(RecordingProc), nullptr);
    EXPECT_TRUE(Saw(WM_DESTROY));
    g_createResult = 0;
    // The class stays registered after the refused creation, so a window can be made from it by
    // name.
    HWND window = CreateWindowExW(0, m_className.c_str(), u"again", 0x06CA0000, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    WNDCLASSW duplicate{};
    duplicate.lpfnWndProc = RecordingProc;
    duplicate.lpszClassName = m_className.c_str();
    // While the class has a live window, registering it again and unregistering it both fail, each
    // with its own error code.
    EXPECT_EQ(RegisterClassW(&duplicate), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_FALSE(UnregisterClassW(m_className.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(CreateWindowExW(0, u"no such class", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// A display that is named but does not answer (a server starting afresh, a wrong DISPLAY) gives
// no window and a log line, never a window on SDL's off-screen driver that nobody sees.
TEST_F(WindowTest, ADisplayThatDoesNotAnswerGivesNoWindowAndSaysSo)
{
    // The threadsafe style runs the block in a child process; exit code 0 means no window was
    // made, and stderr must carry the log line.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedEnv unreachable("DISPLAY", ":4093");
            ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
            ScopedEnv noChoice("SDL_VIDEODRIVER", nullptr);
            bool made = MakeWindow(RecordingProc) != nullptr;
            PlatformShutdown();
            exit(made ? 1 : 0);
        },
        testing::ExitedWithCode(0), testing::ContainsRegex("# SDL video unavailable"));
}

TEST_F(WindowTest, TextRectanglesVisibilityAndFinding)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc, 0x06CA0000, 300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(SetWindowTextW(window, u"Kvo Adventure - Vadadi"));
    char16_t title[8];
    // A buffer of 8 holds 7 characters plus the terminator, so the title is cut to 7 while
    // GetWindowTextLengthW still reports all 22.
    EXPECT_EQ(GetWindowTextW(window, title, 8), 7);
    EXPECT_EQ(std::u16string(title), u"Kvo Adv");
    EXPECT_EQ(GetWindowTextLengthW(window), 22);

    RECT rect{0, 0, 300, 200};
    // For this style the adjusted rectangle keeps its right edge at 300, matching the 300 x 200
    // client area checked next.
    EXPECT_TRUE(AdjustWindowRect(&rect, 0x06CA0000, FALSE));
    EXPECT_EQ(rect.right, 300);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 40, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(FindWindowW(m_className.c_str(), nullptr), window);
    EXPECT_EQ(FindWindowW(m_className.c_str(), u"Kvo Adventure - Vadadi"), window);
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
}

// The window manager offers only what the style can do: the fixed game window can be moved,
// minimised and closed, but neither maximised nor resized; a sizing frame and a maximise box
// add those.
TEST_F(WindowTest, TheWindowManagerOffersOnlyWhatTheStyleCanDo)
{
    REQUIRE_DISPLAY();
    // Bit values of the functions field of _MOTIF_WM_HINTS; hints[1] holds the functions and
    // hints[2] the decorations, where 64 is the maximise button.
    constexpr unsigned long kMove = 4, kMinimise = 8, kMaximise = 16, kClose = 32, kResize = 2;
    struct {
        DWORD style;
        unsigned long functions;
    } const cases[] = {
        {0x06CA0000, kMove | kMinimise | kClose},
        {0x06CA0000 | WS_THICKFRAME | WS_MAXIMIZEBOX, kMove | kMinimise | kClose | kMaximise | kResize},
    };
    for (const auto& wanted : cases) {
        HWND window = MakeWindow(RecordingProc, wanted.style);
        ASSERT_NE(window, nullptr);
        const std::vector<unsigned long> shown = WindowsOfProcess(getpid());
        // Exactly one window must belong to the process, so each pass destroys its window and
        // unregisters the class before the next pass.
        ASSERT_EQ(shown.size(), 1u);
        std::vector<unsigned long> hints;
        ASSERT_TRUE(WindowProperty(shown[0], "_MOTIF_WM_HINTS", &hints));
        ASSERT_GE(hints.size(), 3u);
        EXPECT_EQ(hints[1], wanted.functions) << std::hex << wanted.style;
        EXPECT_EQ((hints[2] & 64) != 0, (wanted.functions & kMaximise) != 0) << "the maximise button";
        DestroyWindow(window);
        UnregisterClassW(m_className.c_str(), nullptr);
    }
}

// A minimised window whose size changes (as a full-screen one leaving the display's mode does)
// stays minimised until it is restored.
TEST_F(WindowTest, AMinimisedWindowStaysMinimisedWhenItsSizeChanges)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ShowWindow(window, SW_MINIMIZE);
    // Resized while minimised; the loop drains the queue for about 200 ms so events the resize
    // causes are handled before IsIconic is checked.
    EXPECT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 200, 150, SWP_NOMOVE));
    for (int tries = 0; tries < 20; ++tries) {
        Sleep(10);
        DrainQueue();
    }
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
}

// As on Windows, the focus given to a shown window is its at once, before the server's events;
// where the server reports none it can be assumed.
TEST_F(WindowTest, FocusIsAShownWindowsAtOnceAndCanBeAssumedWhereTheServerReportsNone)
{
    REQUIRE_DISPLAY();
    HWND shown = MakeWindow(RecordingProc);
    ASSERT_NE(shown, nullptr);
    SetFocus(shown);
    // A hidden window cannot take focus, so SetFocus leaves none.
    EXPECT_EQ(GetFocus(), nullptr);  // hidden: nothing to focus
    ShowWindow(shown, SW_SHOW);
    SetFocus(shown);
    EXPECT_EQ(GetFocus(), shown);
    DestroyWindow(shown);

    HWND window = MakeWindow(RecordingProc);
    ASSERT_NE(window, nullptr);
    // Assuming focus does not grant it by itself: the window still has to be shown and given
    // focus, and destroying it clears the focus again.
    SetFocusAssumed(true);
    EXPECT_EQ(GetFocus(), nullptr);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    EXPECT_EQ(GetFocus(), window);
    DestroyWindow(window);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, CaptureCursorAndKeyState)
{
    REQUIRE_DISPLAY();
    HWND window = MakeWindow(RecordingProc);
    ShowWindow(window, SW_SHOW);
    // SetCapture returns the previous capture window, none here.
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);

    // ShowCursor returns the display counter after the change: from 0, hiding gives -1 and showing
    // brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    RECT clip{10, 10, 200, 100};
    EXPECT_TRUE(ClipCursor(&clip));
    RECT read;
    GetClipCursor(&read);
    EXPECT_EQ(read.right, 200);
    EXPECT_TRUE(ClipCursor(nullptr));
    GetClipCursor(&read);
    // Clearing the clip restores the whole screen, so the right edge equals the screen width.
    EXPECT_EQ(read.right, GetSystemMetrics(SM_CXSCREEN));

    // The Shift-held-at-start flag alone decides the down bit 0x8000 of GetKeyState for VK_SHIFT.
    SetShiftHeldAtStart(true);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    SetShiftHeldAtStart(false);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}
