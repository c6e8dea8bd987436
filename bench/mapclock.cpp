// Times a program from its exec to the moment the X server maps a top-level window whose name
// holds a text, as a person in front of the screen sees it: the map event, not anything the
// program says. The program is then ended (SIGTERM) and the time printed in milliseconds.
// Run: mapclock <name text> <time-out s> <program> [arguments...]   (DISPLAY names the server)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

std::string windowName(Display *display, Window window)
{
    // The UTF-8 name a toolkit sets first, the old one otherwise.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
        name.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char *old = nullptr;
        if (XFetchName(display, window, &old) && old) {
            name = old;
            XFree(old);
        }
    }
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapclock <name text> <time-out s> <program> [arguments...]\n");
        return 2;
    }
    const std::string text = argv[1];
    const double timeoutMs = std::atof(argv[2]) * 1000.0;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "mapclock: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        // Only the time goes to standard output; the program's own lines go nowhere.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (child < 0)
        return 2;

    double mapped = -1;
    const int fd = ConnectionNumber(display);
    while (mapped < 0 && nowMs() - start < timeoutMs) {
        if (!XPending(display)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "mapclock: the program ended before its window showed\n");
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        const double at = nowMs();
        if (windowName(display, event.xmap.window).find(text) != std::string::npos)
            mapped = at;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        std::fprintf(stderr, "mapclock: no window named \"%s\" within the time-out\n", text.c_str());
        return 1;
    }
    std::printf("%.1f\n", mapped - start);
    return 0;
}
