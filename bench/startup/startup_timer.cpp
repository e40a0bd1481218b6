// Times one start of a windowed program on the X display in $DISPLAY:
//
//   startup_timer [--title TITLE] [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
//
// Execs PROGRAM and prints one line, "<milliseconds> <peak RSS in KiB> <CPU
// milliseconds>": the time from just before the exec to the first MapNotify of a
// top-level window titled TITLE (default "Tavelorin"), and the child's peak
// resident set and user + system time from wait4. The
// child runs on for --settle milliseconds after the map (default 300, so that its
// first paint counts towards the peak), then gets SIGTERM. Exit 1 with a message
// on stderr when the program ends first or no such window maps within --timeout.
//
// Meant for a server without a window manager: then a top-level window is a
// child of the root, and its map reaches the root's SubstructureNotify.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string title_of(Display* display, Window window) {
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    const Atom property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
      std::string title(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
      XFree(data);
      if (format == 8) return title;
    }
  }
  return {};
}

[[noreturn]] void fail(const char* what, pid_t child) {
  std::fprintf(stderr, "startup_timer: %s\n", what);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::exit(1);
}

[[noreturn]] void usage() {
  std::fputs("usage: startup_timer [--title T] [--settle MS] [--timeout MS] -- PROGRAM [ARGS]\n",
             stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string_view wanted = "Tavelorin";
  int settle_ms = 300;
  int timeout_ms = 30000;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (first + 1 >= argc) usage();
    if (arg == "--title") {
      wanted = argv[++first];
    } else if (arg == "--settle") {
      settle_ms = std::atoi(argv[++first]);
    } else if (arg == "--timeout") {
      timeout_ms = std::atoi(argv[++first]);
    } else {
      usage();
    }
  }
  if (first >= argc) usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) fail("cannot open the display", 0);
  const int connection = ConnectionNumber(display);
  fcntl(connection, F_SETFD, FD_CLOEXEC);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = now_ms();
  const pid_t child = fork();
  if (child < 0) fail("fork failed", 0);
  if (child == 0) {
    // The result line is the only thing on stdout.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execvp(argv[first], argv + first);
    std::perror("startup_timer: exec");
    _exit(127);
  }

  double mapped = -1;
  while (mapped < 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && title_of(display, event.xmap.window) == wanted) {
        mapped = now_ms();
        break;
      }
    }
    if (mapped >= 0) break;
    if (waitpid(child, nullptr, WNOHANG) == child)
      fail("the program ended before its window mapped", 0);
    if (now_ms() - start > timeout_ms) fail("no window with the title mapped in time", child);
    pollfd ready{connection, POLLIN, 0};
    poll(&ready, 1, 20);
  }

  if (settle_ms > 0) {
    timespec pause{settle_ms / 1000, static_cast<long>(settle_ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) fail("wait4 failed", 0);
  XCloseDisplay(display);
  const auto cpu_ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  std::printf("%.3f %ld %.1f\n", mapped - start, usage.ru_maxrss,
              cpu_ms(usage.ru_utime) + cpu_ms(usage.ru_stime));
  return 0;
}
