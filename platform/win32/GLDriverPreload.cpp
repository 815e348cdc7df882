#include "platform/win32/GLDriverPreload.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

namespace {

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
        m_released = false;
        m_started = pthread_create(&m_thread, nullptr, Run, this) == 0;
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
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
        if (!BeginCalls(lock, [this] { return m_forked || !m_awaitFork || m_released; }))
            return;  // the program's context came first
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            // A lost connection ends nothing: the program's own connections report it.
            XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
            glXQueryExtensionsString(display, DefaultScreen(display));
        }
        EndCalls(lock);
        if (!display)
            return;
        BeginCalls(lock, [this] { return m_released; });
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
    bool m_busy = false;       // in X or GL calls
    bool m_awaitFork = false;  // the loading begins after the first fork
    bool m_forked = false;
    bool m_released = false;   // a context of the program holds the driver
    int m_forks = 0;           // forks under way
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

void ReleaseGLDriverPreload()
{
    CDriverPreload::Instance().Release();
}

void FinishGLDriverPreload()
{
    CDriverPreload::Instance().Finish();
}
