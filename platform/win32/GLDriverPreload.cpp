#include "platform/win32/GLDriverPreload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace {

// The display's driver through EGL on a connection of the caller's, and a context of its own that
// has compiled a shader. The driver builds its shader compiler's built-in functions once for all
// contexts while any context that compiled holds them: the program's first shader then compiles
// without that wait.
class CEGLDriver {
public:
    explicit CEGLDriver(Display* display)
    {
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
            return;
        m_initialized = true;
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(m_display, wanted, &config, 1, &found) || found == 0)
            return;
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, nullptr);
        if (m_context == EGL_NO_CONTEXT || !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            return;
        CompileShader();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    ~CEGLDriver()
    {
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        if (m_initialized)
            eglTerminate(m_display);
        eglReleaseThread();
    }

    CEGLDriver(const CEGLDriver&) = delete;
    CEGLDriver& operator=(const CEGLDriver&) = delete;

private:
    template <class Function>
    static Function Entry(const char* name)
    {
        return reinterpret_cast<Function>(eglGetProcAddress(name));
    }

    static void CompileShader()
    {
        const auto create = Entry<PFNGLCREATESHADERPROC>("glCreateShader");
        const auto source = Entry<PFNGLSHADERSOURCEPROC>("glShaderSource");
        const auto compile = Entry<PFNGLCOMPILESHADERPROC>("glCompileShader");
        const auto remove = Entry<PFNGLDELETESHADERPROC>("glDeleteShader");
        if (!create || !source || !compile || !remove)
            return;
        const char* text = "void main() { gl_Position = vec4(0.0); }\n";
        const GLuint shader = create(GL_VERTEX_SHADER);
        source(shader, 1, &text, nullptr);
        compile(shader);
        remove(shader);
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_initialized = false;
};

// The loading thread and what it may do when. A fork waits until the thread is out of its X and
// GL calls, whose locks the child would inherit held, and the thread starts no new ones until the
// fork is done; where the video start is known to fork, the loading waits for that fork, which
// it would only hold up.
class CDriverPreload {
public:
    static CDriverPreload& Instance();
    ~CDriverPreload() { Finish(); }

    void Start(bool afterFork)
    {
        const char* display = getenv("DISPLAY");
        if (m_started || !display || !*display || !XInitThreads())
            return;
        static const bool guarded = pthread_atfork(BeforeFork, AfterFork, InChild) == 0;
        if (!guarded)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_awaitFork = afterFork;
        m_forked = false;
        m_contextMade = false;
        m_released = false;
        m_started = pthread_create(&m_thread, nullptr, Run, this) == 0;
    }

    void Cancel()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_contextMade = true;
        m_changed.notify_all();
    }

    // Called at every swap: after the first, nothing is left to do.
    void Release()
    {
        if (m_released)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_contextMade = true;
        m_released = true;
        m_changed.notify_all();
    }

    void Finish()
    {
        Release();
        if (m_started)
            pthread_join(m_thread, nullptr);
        std::lock_guard<std::mutex> lock(m_lock);
        m_started = false;
    }

private:
    static void* Run(void* self)
    {
        static_cast<CDriverPreload*>(self)->Load();
        return nullptr;
    }

    void Load()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!BeginCalls(lock, [this] { return m_forked || !m_awaitFork || m_contextMade; }))
            return;  // the program's context came first
        Display* display = XOpenDisplay(nullptr);
        std::unique_ptr<CEGLDriver> driver;
        if (display) {
            // A lost connection ends nothing: the program's own connections report it.
            XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
            driver = std::make_unique<CEGLDriver>(display);
        }
        EndCalls(lock);
        if (!display)
            return;
        BeginCalls(lock, [this] { return m_released.load(); });
        driver.reset();
        XCloseDisplay(display);
        EndCalls(lock);
    }

    // Waits until ready() with no fork under way, then leaves the lock for the X and GL calls
    // that follow; false, busy with nothing, where it waited for a fork that did not come.
    template <class Ready>
    bool BeginCalls(std::unique_lock<std::mutex>& lock, Ready ready)
    {
        m_changed.wait(lock, [this, &ready] { return ready() && m_forks == 0; });
        if (m_awaitFork && !m_forked)
            return false;
        m_busy = true;
        lock.unlock();
        return true;
    }

    void EndCalls(std::unique_lock<std::mutex>& lock)
    {
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }

    static void BeforeFork()
    {
        CDriverPreload& preload = Instance();
        std::unique_lock<std::mutex> lock(preload.m_lock);
        const bool fromLoading = preload.m_started && pthread_equal(preload.m_thread, pthread_self());
        preload.m_changed.wait(lock, [&preload, fromLoading] { return fromLoading || !preload.m_busy; });
        ++preload.m_forks;
    }

    static void AfterFork()
    {
        CDriverPreload& preload = Instance();
        std::lock_guard<std::mutex> lock(preload.m_lock);
        --preload.m_forks;
        preload.m_forked = true;
        preload.m_changed.notify_all();
    }

    // The child has no loading thread: nothing is waited for or joined there.
    static void InChild()
    {
        CDriverPreload& preload = Instance();
        new (&preload.m_lock) std::mutex;
        new (&preload.m_changed) std::condition_variable;
        preload.m_started = false;
        preload.m_busy = false;
        preload.m_forks = 0;
    }

    pthread_t m_thread{};
    bool m_started = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_busy = false;         // in X or GL calls
    bool m_awaitFork = false;    // the loading begins after the first fork
    bool m_forked = false;
    bool m_contextMade = false;  // a context of the program holds the driver
    std::atomic<bool> m_released{false};  // the program has shown a frame
    int m_forks = 0;             // forks under way
};

CDriverPreload& CDriverPreload::Instance()
{
    static CDriverPreload preload;
    return preload;
}

} // namespace

bool VideoStartForks()
{
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return false;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return !runtime || !*runtime || stat((std::string(runtime) + "/bus").c_str(), &bus) != 0 || !S_ISSOCK(bus.st_mode);
}

void StartGLDriverPreload(bool afterFork)
{
    CDriverPreload::Instance().Start(afterFork);
}

void CancelGLDriverPreload()
{
    CDriverPreload::Instance().Cancel();
}

void ReleaseGLDriverPreload()
{
    CDriverPreload::Instance().Release();
}

void FinishGLDriverPreload()
{
    CDriverPreload::Instance().Finish();
}
