// Times how fast window programs start, as a user sees it on the screen of an X server:
//   mapped: from exec to the map of the program's first top-level window;
//   drawn:  from exec to the first screen frame whose window area shows drawn content, that is
//           at least kDrawnPixels pixels of the idle wire colour (the ladder diagram's wires,
//           and the wires of the baseline's drawing).
// The programs run one after the other, round after round, so that the machine's load falls on
// all of them alike; one unrecorded warm-up round goes first. Each program runs in a process
// group of its own, with a home folder made for the benchmark, and is ended once it has drawn.
//
//   startup_timer ROUNDS PROGRAM...   (under an X server, e.g. xvfb-run and dbus-run-session)
//
// Prints the median and the range of each figure per program, with the processor time the program
// and its processes took from exec to their end, the processor time per process (as named by the
// kernel, e.g. WebKitWebProces) at the moment it drew, and each program's ratios to the first one.
// Exits with 1 when a program does not draw within kDrawLimit.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "process_group.h"

namespace {

using rungwerk::tools::endGroup;
using rungwerk::tools::groupProcessorMilliseconds;
using rungwerk::tools::spawnInGroup;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kWireColour = 0x6a7b8c;  // the diagram's --wire-inactive
constexpr int kColourTolerance = 3;         // per channel, for the edges of antialiased lines
constexpr int kDrawnPixels = 1500;
constexpr milliseconds kDrawLimit{60'000};
// Damage reports every change of the screen; this only bounds the wait should one be missed.
constexpr milliseconds kRecheck{100};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Timing {
  double mapped = 0;
  double drawn = 0;
  double cpu = 0;  // processor time of the program and all its processes, start to end
  // Processor time per process name (the program, its web and network processes) when it drew.
  std::map<std::string, double> cpuAtDrawn;
};

// Processor time of every child process waited for so far, theirs included.
double childProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool isWire(std::uint32_t pixel) {
  const auto near = [&](int shift) {
    const int got = static_cast<int>((pixel >> shift) & 0xff);
    const int wanted = static_cast<int>((kWireColour >> shift) & 0xff);
    return std::abs(got - wanted) <= kColourTolerance;
  };
  return near(16) && near(8) && near(0);
}

class ScreenWatch {
 public:
  ScreenWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
      throw std::runtime_error("the X server has no DAMAGE extension");
    }
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
    attachScreenImage();
    XSync(display_, False);
  }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;
  ~ScreenWatch() {
    XShmDetach(display_, &shared_);
    XDestroyImage(screen_);
    shmdt(shared_.shmaddr);
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }

  // Waits for the next events (or `limit`); notes a top-level map and whether anything was drawn.
  void wait(milliseconds limit) {
    pollfd watched{ConnectionNumber(display_), POLLIN, 0};
    if (XPending(display_) == 0) poll(&watched, 1, static_cast<int>(limit.count()));
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect &&
          !mapped_) {
        mapped_ = event.xmap.window;
        mappedAt_ = Clock::now();
      } else if (event.type == damageEvent_ + XDamageNotify) {
        damaged_ = true;
      }
    }
  }

  std::optional<Clock::time_point> mappedAt() const {
    return mapped_ ? std::optional(mappedAt_) : std::nullopt;
  }
  bool damaged() const { return damaged_; }

  // Counts the wire-coloured pixels now on screen inside the mapped window.
  int wirePixels() {
    XDamageSubtract(display_, damage_, None, None);
    damaged_ = false;
    XWindowAttributes window;
    if (!mapped_ || !XGetWindowAttributes(display_, *mapped_, &window)) return 0;
    if (!XShmGetImage(display_, root_, screen_, 0, 0, AllPlanes)) return 0;
    const int right = std::min(window.x + window.width, screen_->width);
    const int bottom = std::min(window.y + window.height, screen_->height);
    int count = 0;
    for (int y = std::max(window.y, 0); y < bottom; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(screen_->data + y * screen_->bytes_per_line);
      for (int x = std::max(window.x, 0); x < right; ++x) count += isWire(row[x]) ? 1 : 0;
    }
    return count;
  }

  // Forgets the last run's window and whatever happened on screen since.
  void reset() {
    wait(milliseconds(0));
    mapped_.reset();
    damaged_ = false;
    XDamageSubtract(display_, damage_, None, None);
  }

 private:
  // The whole screen in memory shared with the X server: taking a frame is one copy there, and
  // the benchmark takes as little machine time as it can from the programs it times.
  void attachScreenImage() {
    if (!XShmQueryExtension(display_)) throw std::runtime_error("the X server has no MIT-SHM");
    const int screen = DefaultScreen(display_);
    screen_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                              DefaultDepth(display_, screen), ZPixmap, nullptr, &shared_,
                              DisplayWidth(display_, screen), DisplayHeight(display_, screen));
    if (screen_ == nullptr || screen_->bits_per_pixel != 32) {
      throw std::runtime_error("the screen is not 32 bits per pixel");
    }
    shared_.shmid =
        shmget(IPC_PRIVATE, screen_->bytes_per_line * screen_->height, IPC_CREAT | 0600);
    shared_.shmaddr = screen_->data = static_cast<char*>(shmat(shared_.shmid, nullptr, 0));
    shared_.readOnly = False;
    XShmAttach(display_, &shared_);
    XSync(display_, False);
    shmctl(shared_.shmid, IPC_RMID, nullptr);  // freed once both sides have detached
  }

  Display* display_;
  XShmSegmentInfo shared_{};
  XImage* screen_ = nullptr;
  Window root_ = 0;
  int damageEvent_ = 0;
  Damage damage_ = 0;
  std::optional<Window> mapped_;
  Clock::time_point mappedAt_;
  bool damaged_ = false;
};

std::optional<Timing> timeOneStart(ScreenWatch& screen, const std::string& program) {
  screen.reset();
  const double cpuBefore = childProcessorMilliseconds();
  const Clock::time_point exec = Clock::now();
  const pid_t pid = spawnInGroup(program);
  std::optional<Timing> timing;
  auto lastLook = exec;
  while (Clock::now() - exec < kDrawLimit) {
    screen.wait(milliseconds(10));
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before drawing\n", program.c_str());
      endGroup(pid);
      return std::nullopt;
    }
    const auto mapped = screen.mappedAt();
    if (!mapped || (!screen.damaged() && Clock::now() - lastLook < kRecheck)) continue;
    lastLook = Clock::now();
    if (screen.wirePixels() >= kDrawnPixels) {
      timing = Timing{millisecondsBetween(exec, *mapped), millisecondsBetween(exec, lastLook), 0,
                      groupProcessorMilliseconds(pid)};
      break;
    }
  }
  endGroup(pid);
  if (timing) {
    timing->cpu = childProcessorMilliseconds() - cpuBefore;
  } else {
    std::fprintf(stderr, "%s drew nothing within the limit\n", program.c_str());
  }
  return timing;
}

struct Spread {
  double median;
  double low;
  double high;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string nameOf(const std::string& program) {
  return std::filesystem::path(program).filename().string();
}

// `timings[p][r]`: program p in round r.
void report(const std::vector<std::string>& programs,
            const std::vector<std::vector<Timing>>& timings) {
  const std::size_t rounds = timings[0].size();
  std::printf(
      "Start-up, %zu rounds alternating after a warm-up round; median (min-max)\n"
      "  mapped and drawn: ms from exec; processor: ms of processor time of the program\n"
      "  and its processes from exec to its end, right after it drew\n",
      rounds);
  const auto figure = [&](std::size_t p, double Timing::*field) {
    std::vector<double> values;
    for (const Timing& timing : timings[p]) values.push_back(timing.*field);
    return spreadOf(values);
  };
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::printf("  %-18s", nameOf(programs[p]).c_str());
    for (const auto& [name, field] :
         {std::pair{"mapped", &Timing::mapped}, std::pair{"drawn", &Timing::drawn},
          std::pair{"processor", &Timing::cpu}}) {
      const Spread spread = figure(p, field);
      std::printf("  %s %5.0f (%.0f-%.0f)", name, spread.median, spread.low, spread.high);
    }
    std::printf("\n");
    std::map<std::string, std::vector<double>> byName;
    for (const Timing& timing : timings[p]) {
      for (const auto& [name, ms] : timing.cpuAtDrawn) byName[name].push_back(ms);
    }
    std::printf("    processor when drawn, per process:");
    for (auto& [name, values] : byName) {
      values.resize(rounds, 0.0);  // a process absent in a round took nothing there
      std::printf("  %s %.0f", name.c_str(), spreadOf(values).median);
    }
    std::printf("\n");
  }
  for (std::size_t p = 1; p < programs.size(); ++p) {
    for (const auto& [name, field] :
         {std::pair{"mapped", &Timing::mapped}, std::pair{"drawn", &Timing::drawn},
          std::pair{"processor", &Timing::cpu}}) {
      std::vector<double> ratios;
      for (std::size_t r = 0; r < rounds; ++r) {
        ratios.push_back(timings[p][r].*field / (timings[0][r].*field));
      }
      const Spread ratio = spreadOf(ratios);
      std::printf("  %s, %s / %s: %.2fx of medians; per round %.2fx (%.2f-%.2f)\n", name,
                  nameOf(programs[p]).c_str(), nameOf(programs[0]).c_str(),
                  figure(p, field).median / figure(0, field).median, ratio.median, ratio.low,
                  ratio.high);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_timer ROUNDS PROGRAM...\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const std::vector<std::string> programs(argv + 2, argv + argc);

  // A home of the benchmark's own: the programs' data and caches persist from run to run, as
  // they do for a user, without touching the real home.
  std::string home = (std::filesystem::temp_directory_path() / "startup-timer-XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr) return 1;
  setenv("HOME", home.c_str(), 1);
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    unsetenv(variable);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Blocked, so that an ending child is waited for as a pending signal, never missed.
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childEnded, nullptr);

  bool allDrew = true;
  try {
    ScreenWatch screen;
    std::vector<std::vector<Timing>> timings(programs.size());
    for (int round = 0; round <= rounds && allDrew; ++round) {
      for (std::size_t p = 0; p < programs.size() && allDrew; ++p) {
        const auto timing = timeOneStart(screen, programs[p]);
        allDrew = timing.has_value();
        if (allDrew && round > 0) timings[p].push_back(*timing);  // round 0 warms up
      }
    }
    if (allDrew) report(programs, timings);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_timer: %s\n", error.what());
    allDrew = false;
  }
  std::filesystem::remove_all(home);
  return allDrew ? 0 : 1;
}
