// What an open window costs the processor while nobody touches it: Rungwerk's window against a
// minimal WebKitGTK window (startup_baseline, one SVG drawing), both open on one X screen side
// by side and measured alternately, interval after interval, in the same run.
//
//   window_cost_meter ROUNDS SECONDS BASELINE [CSS]   (under an X server 2600 pixels wide and a
//                                                      session bus; see window_cost_bench.sh)
//
// WINDOW_COST_ONLY=TEXT in the environment measures only the states whose name holds TEXT (the
// others are still entered, in order), so that a few states can be measured over long intervals.
//
// CSS, when given, is a file of style rules added to the page's own for the whole run: a change
// to the theme measured before it is made.
//
// This process is Rungwerk's host: it opens window "main" as the executable does (the same
// configuration, compiled-in page and window class) and drives it into each state with scripts
// and clicks before an interval, never during one. During an interval it only runs GTK's loop.
// The processor time of an application is that of its process group (host, web and network
// processes), from /proc. For every state it prints both figures, per process and in clock
// ticks, and their ratio per round. Exits with 1 when a state cannot be reached or a running
// window measured nothing (no processor time or no scans), so that the once-run in the test
// command shows that the benchmark still measures.

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/page_rendering.h"
#include "host/window_test_driver.h"
#include "process_group.h"

namespace {

using rungwerk::host::MainWindow;
using rungwerk::host::testing::evaluate;
using rungwerk::host::testing::runUntil;
using rungwerk::tools::groupProcessorMilliseconds;
using rungwerk::tools::totalOf;
using ProcessTimes = std::map<std::string, double>;

// Beside the baseline's window at the left edge, so that neither covers the other.
constexpr int kWindowLeft = 1300;
constexpr int kLargeProgramRungs = 1000;

// Every animation and transition off, as a yardstick for what the animations cost.
constexpr const char* kAnimationsOff =
    "*, *::before, *::after { animation: none !important; transition: none !important; }";

double tickMilliseconds() { return 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK)); }

// Runs GTK's loop for `span` with nothing else to do.
void runFor(std::chrono::milliseconds span) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(
      static_cast<guint>(span.count()),
      +[](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

ProcessTimes groupTimeOver(pid_t group, std::chrono::milliseconds span) {
  const ProcessTimes before = groupProcessorMilliseconds(group);
  runFor(span);
  ProcessTimes spent = groupProcessorMilliseconds(group);
  for (auto& [name, ms] : spent) {
    const auto earlier = before.find(name);
    if (earlier != before.end()) ms -= earlier->second;
  }
  return spent;
}

// A large program of bit instructions and timers, each rung on its own addresses: a normally
// closed contact, an OR branch of a normally open and a normally closed contact, an on-delay
// timer and a coil. With the inputs empty, power reaches every timer, so a run changes every
// rung's drawing until the timers are done.
std::string largeProgramDocument(int rungs) {
  std::string text = R"({"name": "Window Cost", "cycleTime": 100, "rungs": [)";
  for (int i = 0; i < rungs; ++i) {
    const std::string in = "I:" + std::to_string(i) + "/";
    const std::string n = std::to_string(i);
    text += (i > 0 ? "," : "") + std::string(R"({"id": "rung-)") + n +
            R"(", "enabled": true, "series": [)" +
            R"({"type": "contact", "contactType": "NC", "address": ")" + in + R"(1"},)" +
            R"({"type": "branch", "logic": "OR", "id": "branch-)" + n + R"(", "paths": [)" +
            R"([{"type": "contact", "contactType": "NO", "address": ")" + in + R"(2"}],)" +
            R"([{"type": "contact", "contactType": "NC", "address": ")" + in + R"(3"}]]},)" +
            R"({"type": "timer", "timerType": "TON", "instanceId": "TW)" + n + R"(", "preset": )" +
            std::to_string(1000 + 100 * (i % 50)) + R"(, "accumulated": 0},)" +
            R"({"type": "coil", "coilType": "OTE", "address": "Q:)" + n + R"(/0"}]})";
  }
  return text + "]}";
}

// Rungwerk's window and the scripts that bring it into each state.
class Window {
 public:
  Window(const rungwerk::host::HostConfiguration& configuration,
         const rungwerk::host::AssetTable& assets, std::string candidate)
      : window_(nullptr, configuration, assets), candidate_(std::move(candidate)) {
    gtk_window_move(window_.window(), kWindowLeft, 0);
    setAnimations(true);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    for (WebKitUserStyleSheet* sheet : added_) webkit_user_style_sheet_unref(sheet);
  }

  WebKitWebView* view() const { return window_.webView(); }
  GtkWindow* window() const { return window_.window(); }

  // A loaded machine may take a while to lay out a large program.
  std::string run(const std::string& script) {
    return evaluate(view(), script, std::chrono::seconds(120));
  }

  bool waitFor(const std::string& condition) {
    return runUntil([&] { return run("String(" + condition + ")") == "true"; },
                    std::chrono::seconds(180));
  }

  bool showsBranchDemo() {
    return runUntil([&] { return !webkit_web_view_is_loading(view()); }) &&
           waitFor("document.querySelectorAll('svg text.ladder-rung-number').length === 4");
  }

  bool press(const char* label) {
    return run("(() => { const b = [...document.querySelectorAll('.header-controls button')]"
               ".find((b) => b.textContent === '" +
               std::string(label) + "'); b?.click(); return String(!!b); })()") == "true";
  }
  bool start() {
    return press("▶ Start") && runUntil([&] { return cycle() > 0; }, std::chrono::seconds(60));
  }
  bool stop() { return press("■ Stop"); }

  double cycle() {
    const std::string text =
        run("document.querySelector('.footer .cycle').textContent.replace('Cycle: ', '')");
    return std::atof(text.c_str());
  }

  // The host's own sheets stay; only those added here are replaced.
  void setAnimations(bool on) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view());
    for (WebKitUserStyleSheet* sheet : added_) {
      webkit_user_content_manager_remove_style_sheet(content, sheet);
      webkit_user_style_sheet_unref(sheet);
    }
    added_.clear();
    for (const std::string& rules : {candidate_, std::string(on ? "" : kAnimationsOff)}) {
      if (rules.empty()) continue;
      WebKitUserStyleSheet* sheet =
          webkit_user_style_sheet_new(rules.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                      WEBKIT_USER_STYLE_LEVEL_AUTHOR, nullptr, nullptr);
      webkit_user_content_manager_add_style_sheet(content, sheet);
      added_.push_back(sheet);
    }
  }

  // Through the program manager's "Open File…" and the system's file chooser, as a user does.
  bool open(const std::filesystem::path& document, const std::string& shownText) {
    rungwerk::host::testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
    answer.select = document;
    answer.watch();
    const std::string button =
        "[...document.querySelectorAll('button')].find((b) => b.textContent === ";
    run("(() => { " + button + "'📁 Programs').click(); return 1; })()");
    if (!waitFor("!!" + button + "'Open File…')")) return false;
    // A real press: the web view shows a file chooser only for a user's click.
    const std::string at = run("(() => { const r = " + button +
                               "'Open File…').getBoundingClientRect();"
                               " return `${r.x + r.width / 2} ${r.y + r.height / 2}`; })()");
    double x = 0;
    double y = 0;
    if (std::sscanf(at.c_str(), "%lf %lf", &x, &y) != 2) return false;
    rungwerk::host::testing::click(view(), x, y);
    if (!runUntil([&] { return answer.answered; })) return false;
    if (!waitFor("[...document.querySelectorAll('svg text')].some((t) => t.textContent === '" +
                 shownText + "')")) {
      return false;
    }
    run("(() => { " + button + "'✕ Close').click(); return 1; })()");
    return waitFor("!" + button + "'Open File…')");
  }

 private:
  MainWindow window_;
  std::string candidate_;
  std::vector<WebKitUserStyleSheet*> added_;
};

struct State {
  const char* name;
  bool running;
  // The footer shows no scans while the page is hidden: they are counted once it shows again.
  bool minimised;
  std::function<bool(Window&)> enter;
};

struct Round {
  ProcessTimes rungwerk;
  ProcessTimes baseline;
};

// Says which step of entering a state failed.
bool step(const char* name, bool done) {
  if (!done) std::fprintf(stderr, "window_cost_meter: \"%s\" failed\n", name);
  return done;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The kernel's process names, shorter: the program itself is the host.
std::string roleOf(const std::string& name) {
  if (name == "WebKitWebProces") return "web";
  if (name == "WebKitNetworkPr") return "network";
  return "host";
}

ProcessTimes byRole(const ProcessTimes& times) {
  ProcessTimes roles{{"host", 0}, {"web", 0}, {"network", 0}};
  for (const auto& [name, ms] : times) roles[roleOf(name)] += ms;
  return roles;
}

struct Figures {
  double rungwerk;  // median ms of the whole application per interval
  double baseline;
  double ratio;  // median of the per-round ratios
};

Figures report(const State& state, const std::vector<Round>& rounds, double seconds,
               double scansPerSecond) {
  const double tick = tickMilliseconds();
  std::vector<double> rungwerk;
  std::vector<double> baseline;
  std::vector<double> ratios;
  std::map<std::string, std::vector<double>> roles;
  for (const Round& round : rounds) {
    rungwerk.push_back(totalOf(round.rungwerk));
    baseline.push_back(totalOf(round.baseline));
    // A bare window idle for a short interval may take no tick at all: count it as one.
    ratios.push_back(rungwerk.back() / std::max(baseline.back(), tick));
    for (const auto& [role, ms] : byRole(round.rungwerk)) roles[role].push_back(ms);
  }
  std::vector<double> sortedRatios = ratios;
  std::sort(sortedRatios.begin(), sortedRatios.end());
  const Figures figures{median(rungwerk), median(baseline), median(ratios)};
  std::printf("  %-38s rungwerk %6.0f ms = %4.0f ticks (host %.0f, web %.0f, network %.0f)\n",
              state.name, figures.rungwerk, figures.rungwerk / tick, median(roles["host"]),
              median(roles["web"]), median(roles["network"]));
  std::printf("  %-38s bare window %3.0f ms = %4.0f ticks; ratio %.1fx (per round %.1f-%.1f)", "",
              figures.baseline, figures.baseline / tick, figures.ratio, sortedRatios.front(),
              sortedRatios.back());
  std::printf("; %.1f%% of a core; scans/s %.1f\n", 100 * figures.rungwerk / (seconds * 1e3),
              scansPerSecond);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: window_cost_meter ROUNDS SECONDS BASELINE [CSS]\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const double seconds = std::max(0.5, std::atof(argv[2]));
  const auto interval = std::chrono::milliseconds(static_cast<long>(seconds * 1e3));
  const std::string baselineProgram = argv[3];
  const std::string candidate =
      argc == 5 ? rungwerk::host::testing::readText(argv[4]) : std::string();

  rungwerk::host::testing::useTestHome();
  rungwerk::host::leaveDmaBufRendererOff();
  // The group of this process is Rungwerk: the host and the web and network processes it starts.
  setpgid(0, 0);
  // The bare window's processes are waited for here, also those its own process leaves.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: run under an X server\n");
    return 1;
  }

  const std::filesystem::path largeProgram =
      std::filesystem::path(g_get_home_dir()) / "window_cost_1000_rungs.json";
  std::ofstream(largeProgram) << largeProgramDocument(kLargeProgramRungs);

  const pid_t baseline = rungwerk::tools::spawnInGroup(baselineProgram);
  const rungwerk::host::HostConfiguration configuration =
      rungwerk::host::buildHostConfigurationOnOwnThread();
  const rungwerk::host::AssetTable assets(rungwerk::host::compiledAssets());
  Window window(configuration, assets, candidate);

  // In this order, each from the one before.
  const std::vector<State> states = {
      {"idle, Branch Demo", false, false, [](Window& w) { return w.showsBranchDemo(); }},
      {"idle, Branch Demo, animations off", false, false,
       [](Window& w) {
         w.setAnimations(false);
         return true;
       }},
      {"running, Branch Demo, animations off", true, false, [](Window& w) { return w.start(); }},
      {"running, Branch Demo", true, false,
       [](Window& w) {
         w.setAnimations(true);
         return true;
       }},
      {"minimised, running Branch Demo", true, true,
       [](Window& w) { return rungwerk::host::testing::minimiseAsWindowManager(w.window()); }},
      {"idle, 1,000 rungs", false, false,
       [&](Window& w) {
         return step("restore", rungwerk::host::testing::restoreAsWindowManager(w.window())) &&
                step("stop", w.stop()) && step("open", w.open(largeProgram, "TW0"));
       }},
      {"running, 1,000 rungs", true, false, [](Window& w) { return w.start(); }},
      {"minimised, running 1,000 rungs", true, true,
       [](Window& w) { return rungwerk::host::testing::minimiseAsWindowManager(w.window()); }},
  };

  std::printf(
      "Processor time of an open window over %.0f s intervals, %d rounds after a warm-up\n"
      "interval, Rungwerk and the bare WebKitGTK window alternately; medians (1 tick = %.0f ms)\n",
      seconds, rounds, tickMilliseconds());
  std::map<std::string, Figures> figures;
  bool measured = true;
  const char* only = std::getenv("WINDOW_COST_ONLY");
  for (const State& state : states) {
    if (!state.enter(window)) {
      std::fprintf(stderr, "window_cost_meter: cannot bring the window to \"%s\"\n", state.name);
      measured = false;
      break;
    }
    if (only != nullptr && std::string(state.name).find(only) == std::string::npos) {
      // Left at once: a minimised state is passed through restored, as measuring leaves it.
      if (state.minimised) rungwerk::host::testing::restoreAsWindowManager(window.window());
      continue;
    }
    runFor(interval);  // warm-up: what entering the state set off settles
    const double cycleBefore = window.cycle();
    const auto measuring = std::chrono::steady_clock::now();
    std::vector<Round> measuredRounds;
    for (int round = 0; round < rounds; ++round) {
      Round result;
      result.baseline = groupTimeOver(baseline, interval);
      result.rungwerk = groupTimeOver(getpid(), interval);
      measured = measured && (!state.running || totalOf(result.rungwerk) > 0);
      measuredRounds.push_back(result);
    }
    // A large program takes a while to be drawn again on a loaded machine, as it does to start.
    if (state.minimised) {
      measured =
          step("restore", rungwerk::host::testing::restoreAsWindowManager(window.window())) &&
          step("show the scans run while minimised",
               runUntil([&] { return window.cycle() != cycleBefore || !state.running; },
                        std::chrono::seconds(60))) &&
          measured;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - measuring;
    const double scansPerSecond = (window.cycle() - cycleBefore) / elapsed.count();
    if (state.running && scansPerSecond <= 0) measured = false;
    if (!measured) {
      std::fprintf(stderr, "window_cost_meter: \"%s\" measured no processor time or no scans\n",
                   state.name);
    }
    figures[state.name] = report(state, measuredRounds, seconds, scansPerSecond);
  }
  if (measured && only == nullptr) {
    const auto& f = figures;
    std::printf("Goal figures:\n");
    std::printf("  idle Branch Demo / bare window: %.1fx\n", f.at("idle, Branch Demo").ratio);
    std::printf(
        "  running Branch Demo / the same run with animations off: %.2fx\n",
        f.at("running, Branch Demo").rungwerk /
            std::max(f.at("running, Branch Demo, animations off").rungwerk, tickMilliseconds()));
    std::printf(
        "  minimised running Branch Demo / bare window: %.1fx; / running with animations "
        "off: %.2fx\n",
        f.at("minimised, running Branch Demo").ratio,
        f.at("minimised, running Branch Demo").rungwerk /
            std::max(f.at("running, Branch Demo, animations off").rungwerk, tickMilliseconds()));
  }
  if (waitpid(baseline, nullptr, WNOHANG) != 0) {
    std::fprintf(stderr, "window_cost_meter: the bare window ended early\n");
    measured = false;
  }
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childEnded, nullptr);
  rungwerk::tools::endGroup(baseline);
  return measured ? 0 : 1;
}
