/*
 * Turns termination signals and platform events into one recorded session end. The signal handler
 * only stores the first signal number in an atomic. The event pump later calls
 * DeliverSignalledSessionEnd, which passes that signal through EndSession like any other cause.
 * EndSession keeps the first cause and posts WM_CLOSE to every live top-level window, or the quit
 * message when no post succeeds. ResetSessionEnd clears all three pieces of state.
 */
#include "platform/win32/SessionEnd.h"

#include <atomic>
#include <csignal>

#include "platform/win32/Win32Window.h"
#include "platform/win32/WindowRegistry.h"

namespace {

// Lock-free, so that the signal handler may set it and any thread read it.
std::atomic<int> g_signal{0};
// The build fails where the atomic would need a lock, because taking a lock inside the signal
// handler could deadlock.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> g_ended{false};
CSessionEnd g_end{SessionEndCause::Running, 0};

void OnSessionSignal(int number)
{
    int none = 0;
    // Compare-exchange from 0 keeps the first signal, so later ones leave the recorded number
    // alone.
    g_signal.compare_exchange_strong(none, number);
}

void AskTopLevelWindowsToClose()
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    bool asked = false;
    for (HWND handle : registry.Handles()) {
        CWindow* window = registry.Find(handle);
        if (window && window->kind == WindowKind::TopLevel && !window->destroying)
            asked = PostMessageW(handle, WM_CLOSE, 0, 0) || asked;
    }
    // Also covers posts that failed, so the message loop still ends.
    if (!asked)
        PostQuitMessage(0);
}

} // namespace

void CatchSessionEndSignals()
{
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    action.sa_flags = SA_RESTART;  // reads and writes under way go on
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

CSessionEnd GetSessionEnd()
{
    return g_end;
}

bool IsSessionEndRequested()
{
    return g_signal.load() != 0 || g_ended.load();
}

void EndSession(SessionEndCause cause)
{
    // The first cause sticks until ResetSessionEnd; Running is never a cause.
    if (g_end.cause != SessionEndCause::Running || cause == SessionEndCause::Running)
        return;
    // The signal number is recorded only for the Signal cause; other causes record 0.
    g_end = CSessionEnd{cause, cause == SessionEndCause::Signal ? g_signal.load() : 0};
    g_ended = true;
    AskTopLevelWindowsToClose();
}

void DeliverSignalledSessionEnd()
{
    if (g_signal != 0)
        EndSession(SessionEndCause::Signal);
}

void ResetSessionEnd()
{
    g_end = CSessionEnd{SessionEndCause::Running, 0};
    g_ended = false;
    g_signal = 0;
}
