#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <link.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/GLContext.h"
#include "platform/win32/GLDriverPreload.h"
#include "platform/win32/SystemKeyboard.h"
#include "platform/win32/Win32System.h"
#include "tests/platform/PlatformTestHelpers.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/X11Desktop.h"

namespace {

constexpr DWORD kWindowed = 0x06CA0000;
constexpr DWORD kFullscreen = 0x96080000;

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

PIXELFORMATDESCRIPTOR Wanted()
{
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = 40;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO_DONTCARE;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 32;
    wanted.cStencilBits = 8;
    return wanted;
}

HDC PreparedDc(HWND window)
{
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR wanted = Wanted();
    int format = ChoosePixelFormat(dc, &wanted);
    if (format == 0 || !SetPixelFormat(dc, format, &wanted))
        return nullptr;
    return dc;
}

// Clears the back buffer and reads the middle pixel back.
void ClearAndRead(float red, float green, float blue, unsigned char pixel[4])
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// True when an EGL vendor library (libEGL_mesa, libEGL_nvidia, ...) is in the process.
bool VendorLibraryLoaded()
{
    return dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) { return std::strstr(info->dlpi_name, "libEGL_") ? 1 : 0; },
                           nullptr) != 0;
}

// A vertex shader compiled on the current context: its compile status.
GLint CompiledShader()
{
    const char* text = "void main() { gl_Position = vec4(1.0); }\n";
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    glDeleteShader(shader);
    return compiled;
}

// Children forked one after another that open a display connection and end; how many were still
// there after five seconds (then killed).
int ForksThatHang(int count)
{
    int hung = 0;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0)
            _exit(SystemModifierDown(VK_SHIFT) ? 1 : 0);
        if (child < 0)
            return -1;
        int waited = 0;
        while (waitpid(child, nullptr, WNOHANG) == 0 && ++waited < 500)
            usleep(10000);
        if (waited == 500 && kill(child, SIGKILL) == 0 && waitpid(child, nullptr, 0) == child)
            ++hung;
    }
    return hung;
}

class GLContextTest : public PlatformTest {
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display";
    }
};

} // namespace

TEST_F(GLContextTest, WindowIsClearedThroughTheContextAndReadBack)
{
    HWND window = MakeWindow(PlainProc, kWindowed, 64, 48);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    HDC dc = PreparedDc(window);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR described{};
    EXPECT_EQ(DescribePixelFormat(dc, 1, sizeof(described), &described), 1);
    EXPECT_FALSE(described.dwFlags & PFD_NEED_PALETTE);
    EXPECT_EQ(described.cStencilBits, 8);

    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);  // creating does not make it current
    EXPECT_EQ(GLGetVersionString(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentDC(), dc);
    ASSERT_NE(GLGetVersionString(), nullptr);
    EXPECT_STREQ(GLGetVersionString(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    unsigned char pixel[4] = {};
    ClearAndRead(1.0f, 0.0f, 0.0f, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(SwapBuffers(dc));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(GLGetVersionString(), nullptr);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context));
}

// The driver is loaded on a thread of its own, which keeps it and a context of its own until the
// program's first swap; a fork meanwhile waits until the thread holds no lock the child would
// need. Told to wait for a fork, the thread loads nothing before one.
TEST_F(GLContextTest, TheDriverIsLoadedAheadOfTheFirstContext)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = VendorLibraryLoaded();
            StartGLDriverPreload(true);
            FinishGLDriverPreload();  // no fork came: nothing was loaded
            const bool waited = !VendorLibraryLoaded();
            StartGLDriverPreload(true);
            StartGLDriverPreload();  // once
            const int hung = ForksThatHang(8);  // the first lets the loading begin
            FinishGLDriverPreload();
            const bool after = VendorLibraryLoaded();
            StartGLDriverPreload();
            HWND window = MakeWindow(PlainProc, kWindowed, 64, 48);
            ShowWindow(window, SW_SHOW);
            HDC dc = PreparedDc(window);
            HGLRC context = dc ? wglCreateContext(dc) : nullptr;
            unsigned char pixel[4] = {};
            GLint compiled = GL_FALSE;
            if (context && wglMakeCurrent(dc, context)) {
                ClearAndRead(0.0f, 1.0f, 0.0f, pixel);
                compiled = CompiledShader();
                SwapBuffers(dc);
            }
            FinishGLDriverPreload();
            fprintf(stderr, "before %d waited %d hung %d after %d pixel %d %d compiled %d\n", before, waited, hung, after,
                    pixel[0], pixel[1], compiled);
            PlatformShutdown();
            exit(0);
        },
        testing::ExitedWithCode(0), testing::ContainsRegex("before 0 waited 1 hung 0 after 1 pixel 0 255 compiled 1\n"));
    ScopedEnv noDisplay("DISPLAY", nullptr);
    StartGLDriverPreload();  // nothing to load from
    FinishGLDriverPreload();
}

// SDL's video start forks a bus launcher only where the session has no bus to reach.
TEST(VideoStartTest, ForksOnlyWhereTheSessionHasNoBus)
{
    TempDir runtime;
    TempDir withFile;
    withFile.Write("bus", "not a socket");
    TempDir withSocket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof(address.sun_path), "%s", withSocket.File("bus").c_str());
    int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const struct {
        const char* address;
        const char* runtime;
        bool forks;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, false},
        {nullptr, withSocket.Path().c_str(), false},
        {"", withSocket.Path().c_str(), false},
        {nullptr, nullptr, true},
        {nullptr, runtime.Path().c_str(), true},
        {nullptr, withFile.Path().c_str(), true},
    };
    for (const auto& at : cases) {
        ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", at.address);
        ScopedEnv folder("XDG_RUNTIME_DIR", at.runtime);
        EXPECT_EQ(VideoStartForks(), at.forks) << (at.address ? at.address : "-") << " " << (at.runtime ? at.runtime : "-");
    }
    close(bus);
}

TEST_F(GLContextTest, ContextOutlivesAWindowRecreatedForFullScreen)
{
    HWND window = MakeWindow(PlainProc, kWindowed, 64, 48);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    HDC dc = PreparedDc(window);
    HGLRC context = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    unsigned char texel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);

    // The switch as the window code does it: release, destroy, re-create, set the mode, bind.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    HWND fullscreen = CreateWindowExW(0, m_className.c_str(), u"Platform test", kFullscreen, 0, 0, width, height,
                                      GetDesktopWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_TRUE(IsWindowVisible(fullscreen));  // WS_VISIBLE
    DEVMODEW mode{};
    mode.dmSize = 212;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = 32;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // Any size shows, scaled; no size at all and colour depths no display has do not.
    mode.dmPelsWidth = 0;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmBitsPerPel = 8;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);

    HDC newDc = PreparedDc(fullscreen);
    ASSERT_NE(newDc, nullptr);
    EXPECT_FALSE(wglMakeCurrent(dc, context));  // the old device context is gone
    ASSERT_TRUE(wglMakeCurrent(newDc, context));
    EXPECT_TRUE(glIsTexture(texture));
    unsigned char pixel[4] = {};
    ClearAndRead(0.0f, 1.0f, 0.0f, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_TRUE(SwapBuffers(newDc));

    // Shutdown order of the program: window first, the renderer's context afterwards.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(DestroyWindow(fullscreen));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
}

namespace {

// Waits, a bounded while, for a message of that number from the display.
bool AwaitMessage(UINT number, MSG* message)
{
    for (int tries = 0; tries < 200; ++tries) {
        if (PeekMessageW(message, nullptr, number, number, PM_REMOVE))
            return true;
        Sleep(10);
    }
    return false;
}

// The pixels of the frame, as a linear blit of the 640 x 480 image puts them on the display, black
// around them: rows from the top, 0xRRGGBB.
std::vector<uint32_t> LinearBlitOf(const std::vector<unsigned char>& image)
{
    GLuint textures[2] = {};
    GLuint framebuffers[2] = {};
    glGenTextures(2, textures);
    glGenFramebuffers(2, framebuffers);
    const int sizes[2][2] = {{640, 480}, {1280, 1024}};
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sizes[i][0], sizes[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     i == 0 ? image.data() : nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glBlitFramebuffer(0, 0, 640, 480, 0, 32, 1280, 992, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    std::vector<unsigned char> rgba(1280 * 1024 * 4);
    glReadPixels(0, 0, 1280, 1024, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLWindowFramebuffer());
    glDeleteFramebuffers(2, framebuffers);
    glDeleteTextures(2, textures);
    std::vector<uint32_t> shown(1280 * 1024);
    for (size_t row = 0; row < 1024; ++row) {
        for (size_t column = 0; column < 1280; ++column) {
            const unsigned char* pixel = &rgba[((1023 - row) * 1280 + column) * 4];
            shown[row * 1280 + column] = static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
        }
    }
    return shown;
}

// A full-screen window of a 640 x 480 mode on a 1280 x 1024 display, drawn green on its left half
// and red on its right with a band of noise across its top: what the screen shows (against a
// linear blit of the frame), whether the drawing's state outlives the swap, where the pointer
// lands, and the window once the desktop's mode is back; printed for the test to compare.
int ShowScaledWindow(const std::string& display)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = u"ScaledWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"ScaledWindow", u"scaled", kFullscreen, 0, 0, 640, 480, GetDesktopWindow(),
                                  nullptr, nullptr, nullptr);
    DEVMODEW mode{212, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 640, 480, 0};
    if (!window || ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
        return 2;
    HDC dc = PreparedDc(window);
    HGLRC context = dc ? wglCreateContext(dc) : nullptr;
    if (!context || !wglMakeCurrent(dc, context))
        return 3;
    RECT client{};
    GetClientRect(window, &client);
    int width = 0, height = 0;
    GLWindowSize(&width, &height);
    fprintf(stderr, "screen %dx%d client %ldx%ld image %dx%d%s\n", GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN), static_cast<long>(client.right), static_cast<long>(client.bottom), width,
            height, GLWindowFramebuffer() ? " apart" : "");
    std::vector<unsigned char> noise(640 * 160 * 4);
    unsigned seed = 7;
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    std::vector<unsigned char> frame(640 * 480 * 4);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
        glDisable(GL_BLEND);
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glViewport(0, 0, 640, 480);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 320, 480);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glWindowPos2i(0, 320);
        glDrawPixels(640, 160, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        // State of the program's own that showing the frame scaled must leave as it was.
        glEnable(GL_BLEND);
        glViewport(3, 4, 50, 60);
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        SwapBuffers(dc);
        DrainQueue();
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint origin = 0;
    glGetIntegerv(GL_CLIP_ORIGIN, &origin);
    fprintf(stderr, "kept blend %d viewport %d,%d,%d,%d upper left %d\n", glIsEnabled(GL_BLEND), viewport[0],
            viewport[1], viewport[2], viewport[3], origin == GL_UPPER_LEFT);
    ScreenImage screen;
    if (!GrabScreen(&screen, display))
        return 4;
    fprintf(stderr, "bars %06x %06x halves %06x %06x\n", screen.At(640, 10), screen.At(640, 1013), screen.At(400, 500),
            screen.At(900, 500));
    const std::vector<uint32_t> blit = LinearBlitOf(frame);
    size_t differing = 0;
    for (size_t i = 0; i < blit.size() && i < screen.pixels.size(); ++i)
        differing += (screen.pixels[i] & 0xFFFFFF) != blit[i];
    fprintf(stderr, "pixels unlike a linear blit %zu\n", differing);
    MSG moved{};
    MovePointer(900, 500, display);
    if (!AwaitMessage(WM_MOUSEMOVE, &moved))
        return 5;
    fprintf(stderr, "pointer %d,%d\n", GET_X_LPARAM(moved.lParam), GET_Y_LPARAM(moved.lParam));
    ChangeDisplaySettingsW(nullptr, 0);
    GLint drawn = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    RECT placed{};
    GetWindowRect(window, &placed);
    fprintf(stderr, "desktop %dx%d window %ldx%ld drawn into %d\n", GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN), static_cast<long>(placed.right - placed.left),
            static_cast<long>(placed.bottom - placed.top), drawn);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    return 0;
}

} // namespace

// A mode the display lacks is shown scaled to fit, its aspect kept (1280 / 640 = 2, so 1280 x 960
// between black bars of 32 rows), its pixels those of a linear blit and the program's state left
// alone, and the pointer comes back through the same scale and offset. Once the desktop's mode
// returns, the window is drawn into directly again.
TEST_F(GLContextTest, AModeTheDisplayLacksIsShownLetterBoxedAndThePointerComesBack)
{
    if (!PrivateDisplay::ServerInstalled())
        GTEST_SKIP() << "needs Xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrivateDisplay display("1280x1024");
            ScopedEnv onDisplay("DISPLAY", display.Name().c_str());
            int result = ShowScaledWindow(display.Name());
            PlatformShutdown();
            exit(result);
        },
        testing::ExitedWithCode(0),
        testing::ContainsRegex("screen 640x480 client 640x480 image 640x480 apart\n"
                               "kept blend 1 viewport 3,4,50,60 upper left 1\n"
                               "bars 000000 000000 halves 00ff00 ff0000\n"
                               "pixels unlike a linear blit 0\n"
                               "pointer 450,234\n"
                               "desktop 1280x1024 window 640x480 drawn into 0\n"));
}
