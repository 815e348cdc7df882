/*
 * Runs a private Xvfb server as a child process for the lifetime of a PrivateDisplay. The
 * constructor forks the server with -displayfd on a pipe and names the display from the number
 * that comes back. Stop, or the destructor, terminates and reaps the child. PressKeyChord sends a
 * key chord through XTEST to the display named by the DISPLAY environment variable.
 */
#include "tests/support/PrivateDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";

// What the server writes to the display descriptor once it accepts clients: its number and a
// line end. Empty when it ended first.
std::string ReadDisplayNumber(int descriptor)
{
    std::string number;
    char buffer[16];
    for (;;) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        // An interrupted read is retried, and end of input or an error before a newline gives an
        // empty number; "12\n" gives "12".
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return "";
        number.append(buffer, static_cast<size_t>(got));
        size_t end = number.find('\n');
        if (end != std::string::npos)
            return number.substr(0, end);
    }
}

} // namespace

bool PrivateDisplay::ServerInstalled()
{
    return access(kServer, X_OK) == 0;
}

PrivateDisplay::PrivateDisplay(const char* size, bool builtInFontsOnly)
{
    // A size such as 800x600 becomes 800x600x24, a 24-bit screen.
    const std::string screen = std::string(size) + "x24";
    int ends[2];
    if (pipe(ends) != 0)
        return;
    m_server = fork();
    if (m_server == 0) {
        close(ends[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        std::string descriptor = std::to_string(ends[1]);
        const char* fonts = builtInFontsOnly ? "built-ins" : nullptr;  // else the server's own path
        // Without built-in fonts, the null in place of -fp ends the argument list there, so the
        // server keeps its own font path.
        execl(kServer, kServer, "-displayfd", descriptor.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-noreset", fonts ? "-fp" : nullptr, fonts, static_cast<char*>(nullptr));
        // Reached only when execl fails.
        _exit(127);
    }
    // The parent closes its write end so that, if the server exits without writing, the read sees
    // end of input instead of blocking; a failed fork skips the read.
    close(ends[1]);
    std::string number = m_server > 0 ? ReadDisplayNumber(ends[0]) : "";
    close(ends[0]);
    if (!number.empty())
        m_name = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    Stop();
}

void PrivateDisplay::Stop()
{
    // Does nothing when the server was never started or has already been stopped, so Stop followed
    // by the destructor reaps only once.
    if (m_server <= 0)
        return;
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    m_server = -1;
}

bool PressKeyChord(std::initializer_list<const char*> keys)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    std::vector<KeyCode> codes;
    for (const char* key : keys) {
        KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
        if (code)
            codes.push_back(code);
    }
    bool complete = codes.size() == keys.size();
    if (complete) {
        for (KeyCode code : codes)
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return complete;
}
