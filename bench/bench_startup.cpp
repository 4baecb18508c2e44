// Start-up of the real program against a bare Qt program of two windows, side by side.
//
// Each run launches an executable under an Xvfb of the benchmark's own (on a display it
// picks itself: never one in use) and times it from the launch until both of its top-level
// windows are mapped and painted (the first damage to each, as the X server records it):
// wall time, the CPU time of its main thread and of the whole process (all its threads)
// at that moment, and the process's again after a settle time (work left running in the
// background, threads that spin). Runs of the kinds are interleaved, the order rotating
// every round, and the medians and the ratios to the bare program are printed.
//
// Kinds: "bare" (the yardstick), "bare-captions" (the same with the captions of the board's
// first frame in its fonts: the cost of Qt's text alone), "board" (the program with no settings file:
// built-in defaults) and "board-sample" (the program with the sample route's settings: sounds, the ticket
// preview, user colours). What it leaves out: the window manager's own work (none under Xvfb) and anything
// after the settle time.
//
// --also NAME=PATH adds another build of the program (an earlier one, to compare
// before and after in the same run) as the kinds NAME and NAME-sample.
//
// usage: bench_startup [--runs N] [--settle MS] [--also NAME=PATH ...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr const char* kUsage = "usage: bench_startup [--runs N] [--settle MS] [--also NAME=PATH ...]\n"
                               "  Starts an Xvfb of its own and times the program against a bare Qt\n"
                               "  program of two windows, interleaved; --also adds another build.\n";

struct Sample {
    double wallMs = 0;
    double mainCpuMs = 0; // the main thread alone
    double cpuShownMs = 0;
    double cpuSettledMs = 0;
    bool ok = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double cpuMs(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return -1;
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The CPU time of a process's main thread, from the scheduler's count in nanoseconds.
double mainThreadCpuMs(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    unsigned long long ns = 0;
    const bool ok = std::fscanf(f, "%llu", &ns) == 1;
    std::fclose(f);
    return ok ? ns / 1e6 : -1;
}

int run(const std::vector<std::string>& argv, const std::string& cwd = std::string()) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb of our own, on a display it picks itself.
pid_t startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) return -1;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

class WindowWatch {
  public:
    WindowWatch() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        int damageError = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return;
        }
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~WindowWatch() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

    // Launches `path` (in `cwd`) and waits until two of its top-level windows are mapped and painted.
    Sample launch(const std::string& path, const std::string& cwd, int settleMs,
                  const char* argument = nullptr) {
        Sample s;
        drain();
        const auto start = Steady::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            if (chdir(cwd.c_str()) != 0) _exit(127);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(path.c_str(), path.c_str(), argument, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) return s;
        clockid_t clock;
        const bool haveClock = clock_getcpuclockid(pid, &clock) == 0;
        // The display is the benchmark's own: every window made on it is the program's. Its
        // damage is watched from its creation, before it can be drawn.
        std::set<Window> mapped, painted;
        std::vector<Damage> damages;
        const auto shown = [&] {
            int both = 0;
            for (Window w : mapped)
                both += painted.count(w) ? 1 : 0;
            return both >= 2;
        };
        const auto deadline = start + std::chrono::seconds(30);
        while (!shown() && Steady::now() < deadline) {
            if (!XPending(m_display)) {
                pollfd p{ConnectionNumber(m_display), POLLIN, 0};
                poll(&p, 1, 50);
                if (!XPending(m_display)) continue;
            }
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == CreateNotify)
                damages.push_back(XDamageCreate(m_display, e.xcreatewindow.window, XDamageReportNonEmpty));
            else if (e.type == MapNotify && ownedBy(e.xmap.window, pid))
                mapped.insert(e.xmap.window);
            else if (e.type == m_damageEvent + XDamageNotify)
                painted.insert(reinterpret_cast<const XDamageNotifyEvent&>(e).drawable);
        }
        if (shown() && haveClock) {
            s.wallMs = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
            s.mainCpuMs = mainThreadCpuMs(pid);
            s.cpuShownMs = cpuMs(clock);
            usleep(static_cast<useconds_t>(settleMs) * 1000);
            drain();
            s.cpuSettledMs = cpuMs(clock);
            s.ok = s.cpuShownMs >= 0 && s.cpuSettledMs >= 0 && s.mainCpuMs >= 0;
        }
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // The windows are gone with their client, and their damage objects with them.
        XSync(m_display, False);
        return s;
    }

  private:
    void drain() {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
        }
    }

    long windowPid(Window w) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(m_display, w, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return pid;
    }

    // The window itself or, under a window manager's frame, one of its children.
    bool ownedBy(Window w, pid_t pid) {
        if (windowPid(w) == pid) return true;
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        bool found = false;
        if (XQueryTree(m_display, w, &root, &parent, &children, &n))
            for (unsigned int i = 0; i < n && !found; ++i)
                found = windowPid(children[i]) == pid;
        if (children) XFree(children);
        return found;
    }

    ::Display* m_display;
    Atom m_pidAtom = None;
    int m_damageEvent = 0;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 20;
    int settleMs = 1000;
    std::vector<std::pair<std::string, std::string>> others; // name, executable
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--settle")) settleMs = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--also")) {
            const std::string spec = argv[i + 1];
            const size_t eq = spec.find('=');
            if (eq != std::string::npos && eq > 0)
                others.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        }
    }
    // The program under X, as a user starts it; sound is left to SDL's own choice.
    unsetenv("QT_QPA_PLATFORM");
    // Never a display in use: what runs there would be measured too, and the windows would
    // land on someone's screen.
    const pid_t xvfb = startXvfb();
    if (xvfb < 0) {
        std::fprintf(stderr, "bench_startup: cannot start Xvfb\n");
        return 1;
    }
    int status = 1;
    {
        WindowWatch display;
        if (!display.ok()) {
            std::fprintf(stderr, "bench_startup: cannot open display %s\n", getenv("DISPLAY"));
        } else {
            // The program keeps its settings beside itself: a copy in a folder of its own per kind.
            char pattern[] = "/tmp/mirax-startup-XXXXXX";
            const fs::path work = mkdtemp(pattern);
            struct Kind {
                std::string name;
                std::string exe, cwd;
                std::vector<Sample> samples;
                const char* argument = nullptr;
            };
            // bare-captions: the bare windows with the board's first-frame captions in its fonts.
            std::vector<Kind> kinds = {{"bare", MIRAX_BARE_APP, work.string(), {}},
                                       {"bare-captions", MIRAX_BARE_APP, work.string(), {}, "--captions"}};
            const auto addProgram = [&](const std::string& name, const std::string& exe) {
                for (const bool withSample : {false, true}) {
                    const fs::path folder = work / (withSample ? name + "-sample" : name);
                    fs::create_directories(folder);
                    fs::copy_file(exe, folder / "miraxboard");
                    if (withSample) {
                        setenv("QT_QPA_PLATFORM", "offscreen", 1);
                        const int made = run({MIRAX_SAMPLE_SETTINGS_TOOL, (folder / "miraxboard").string(),
                                              MIRAX_EXAMPLES_DIR});
                        unsetenv("QT_QPA_PLATFORM");
                        if (made != 0) std::fprintf(stderr, "bench_startup: no sample settings (%d)\n", made);
                    }
                    kinds.push_back(
                        {folder.filename().string(), (folder / "miraxboard").string(), folder.string(), {}});
                }
            };
            addProgram("board", MIRAX_APP);
            for (const auto& [name, exe] : others)
                addProgram(name, exe);
            std::printf("display %s, %d runs of each kind, interleaved, settle %d ms\n", getenv("DISPLAY"),
                        runs, settleMs);
            for (Kind& k : kinds) // one warm-up each: page cache, font cache
                display.launch(k.exe, k.cwd, 0, k.argument);
            for (int r = 0; r < runs; ++r)
                for (size_t i = 0; i < kinds.size(); ++i) {
                    Kind& k = kinds[(i + r) % kinds.size()];
                    k.samples.push_back(display.launch(k.exe, k.cwd, settleMs, k.argument));
                }

            std::printf("%-14s %5s %9s %9s %9s %10s %7s %7s %7s %10s\n", "kind", "ok", "wall_ms", "main_ms",
                        "cpu_ms", "settled_ms", "wall_x", "main_x", "cpu_x", "settled_x");
            const Kind& bare = kinds[0];
            for (const Kind& k : kinds) {
                std::vector<double> wall, main, cpu, settled, rw, rm, rc, rs;
                for (size_t i = 0; i < k.samples.size(); ++i) {
                    const Sample& s = k.samples[i];
                    if (!s.ok) continue;
                    wall.push_back(s.wallMs);
                    main.push_back(s.mainCpuMs);
                    cpu.push_back(s.cpuShownMs);
                    settled.push_back(s.cpuSettledMs);
                    // Ratios pair by pair, with the bare run of the same round.
                    const Sample& b = bare.samples[i];
                    if (b.ok && b.wallMs > 0 && b.mainCpuMs > 0 && b.cpuShownMs > 0 && b.cpuSettledMs > 0) {
                        rw.push_back(s.wallMs / b.wallMs);
                        rm.push_back(s.mainCpuMs / b.mainCpuMs);
                        rc.push_back(s.cpuShownMs / b.cpuShownMs);
                        rs.push_back(s.cpuSettledMs / b.cpuSettledMs);
                    }
                }
                std::printf("%-14s %2zu/%-2zu %9.1f %9.1f %9.1f %10.1f %7.2f %7.2f %7.2f %10.2f\n",
                            k.name.c_str(), wall.size(), k.samples.size(), median(wall), median(main),
                            median(cpu), median(settled), median(rw), median(rm), median(rc), median(rs));
            }
            std::printf("until both windows are mapped and painted; main: the main thread's CPU, cpu: all\n"
                        "threads'; settled: all threads' after the settle time; _x: medians of the\n"
                        "per-round ratios to the bare program\n");
            std::error_code ignored;
            fs::remove_all(work, ignored);
            status = 0;
        }
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return status;
}
