"""Measures the program against its floors and prints the figures.

Start-up (exec to the first window map request, the instruction box) of
ui/sociability-test against least_qt_program: instructions (callgrind), peak
memory (VmHWM) and wall time over alternated runs, on a private X display
with a private session bus. Then Next to painted and the heap over passes,
in-process on Qt's offscreen platform. With --windows-build, the Windows
build's start-up under Wine against minimal_win32_program, bare and with the
program's manifest. Every floor shows the program's title and instruction.

usage: bench.py --build DIR [--windows-build DIR] [--runs N] [--startup-only] [--smoke]

--smoke runs every measurement once, small, and checks only that each figure
is well formed (used by the test suite; speed is never judged there).
"""
import argparse
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIGURE = re.compile(r"^(\w+) ([0-9]+(?:\.[0-9]+)?) (\w+)$")


def wait_for_line(stream, what, timeout):
    deadline = time.monotonic() + timeout
    line = stream.readline().strip()
    if not line or time.monotonic() > deadline:
        raise RuntimeError(f"no answer from {what}")
    return line


class Session:
    """A private X display, session bus, runtime folder and home."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="bench-")
        self.processes = []
        home = os.path.join(self.dir, "home")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        # The start tone (from the second pass on) goes nowhere, at once.
        with open(os.path.join(home, ".asoundrc"), "w") as config:
            config.write("pcm.!default { type null }\n")
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM="xcb")
        for name in ("QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "LD_PRELOAD",
                     "WAYLAND_DISPLAY"):
            self.env.pop(name, None)

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            # -noreset, or the server drops a run's connection as the run
            # before leaves it without clients (tests/harness/processes.py).
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            self.env["DISPLAY"] = ":" + wait_for_line(announced, "Xvfb", 20)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True, env=self.env)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = wait_for_line(bus.stdout, "dbus-daemon", 20)
        return self

    def __exit__(self, *_):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def run_to_first_map(command, env, shim, status_name="status"):
    """Runs command until the shim ends it at the first map; returns the
    wall time in seconds and the peak memory in kB at that moment."""
    status = os.path.join(env["HOME"], status_name)
    if os.path.exists(status):
        os.remove(status)
    env = dict(env, LD_PRELOAD=shim, BENCH_STATUS_FILE=status)
    start = time.perf_counter()
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, timeout=60)
    elapsed = time.perf_counter() - start
    if result.returncode != 0 or not os.path.exists(status):
        raise RuntimeError(f"{command[-1]} did not reach its first window "
                           f"(status {result.returncode}): {result.stderr[-2000:]}")
    with open(status) as text:
        peak = int(re.search(r"^VmHWM:\s+(\d+) kB", text.read(), re.M).group(1))
    return elapsed, peak


def instructions_to_first_map(program, env, shim, work):
    out = os.path.join(work, "callgrind.out")
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program]
    result = subprocess.run(command, env=dict(env, LD_PRELOAD=shim), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, timeout=600)
    found = re.search(r"Collected : (\d+)", result.stderr)
    if result.returncode != 0 or found is None:
        # Valgrind's banner would take the room of what went wrong.
        said = result.stderr.partition("Command: ")[2].partition("\n")[2]
        raise RuntimeError(f"callgrind failed on {program} (status {result.returncode}): "
                           f"{(said or result.stderr)[-4000:]}")
    return int(found.group(1))


def percentile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))]


def measure_startup(build, runs, callgrind_runs):
    program = os.path.join(build, "ui", "sociability-test")
    floor = os.path.join(build, "benchmarks", "least_qt_program")
    shim = os.path.join(build, "benchmarks", "map_exit_shim.so")
    figures = {}
    with Session() as session:
        env = session.env
        for name in (program, floor):  # warm the caches (fonts, shaders) once
            run_to_first_map([name], env, shim)
        times = {program: [], floor: []}
        peaks = {program: [], floor: []}
        for i in range(runs):
            for name in ((program, floor) if i % 2 == 0 else (floor, program)):
                elapsed, peak = run_to_first_map([name], env, shim)
                times[name].append(elapsed)
                peaks[name].append(peak)
        counts = {name: statistics.median(
            instructions_to_first_map(name, env, shim, session.dir) for _ in range(callgrind_runs))
            for name in (program, floor)}
    for label, name in (("program", program), ("floor", floor)):
        figures[f"startup_instructions_{label}"] = (counts[name], "instr")
        figures[f"startup_peak_memory_{label}"] = (statistics.median(peaks[name]), "kB")
        figures[f"startup_wall_median_{label}"] = (statistics.median(times[name]) * 1e3, "ms")
    figures["startup_instructions_ratio"] = (counts[program] / counts[floor], "x")
    figures["startup_peak_memory_ratio"] = (
        statistics.median(peaks[program]) / statistics.median(peaks[floor]), "x")
    # Each run against the floor run next to it, so that drifts of a shared
    # machine cancel.
    ratios = [a / b for a, b in zip(times[program], times[floor])]
    figures["startup_wall_ratio_median"] = (statistics.median(ratios), "x")
    # The quickest run of each is the one least disturbed by other work.
    figures["startup_wall_ratio_of_fastest"] = (min(times[program]) / min(times[floor]), "x")
    figures["startup_wall_ratio_p10"] = (percentile(ratios, 0.1), "x")
    figures["startup_wall_ratio_p90"] = (percentile(ratios, 0.9), "x")
    figures["startup_runs"] = (runs, "runs")
    return figures


def run_figures(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            timeout=1800, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if result.returncode != 0:
        raise RuntimeError(f"{command} failed: {result.stderr[-2000:]}")
    figures = {}
    for line in result.stdout.splitlines():
        match = FIGURE.match(line)
        if match is None:
            raise RuntimeError(f"{command[0]} printed a malformed figure: {line!r}")
        figures[match.group(1)] = (float(match.group(2)), match.group(3))
    return figures


def measure_in_process(build, presses, passes):
    bench = os.path.join(build, "benchmarks", "response_bench")
    figures = run_figures([bench, "presses", str(presses)])
    figures.update(run_figures([bench, "passes"] + [str(n) for n in passes]))
    return figures


class WineSession(Session):
    """A private display with a Wine prefix whose server stays up between runs."""

    def __enter__(self):
        super().__enter__()
        self.env.update(WINEPREFIX=os.path.join(self.dir, "prefix"), WINEDEBUG="-all",
                        WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run(["wineboot", "--init"], env=self.env, timeout=300, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(subprocess.Popen(["wineserver", "--persistent", "--foreground"],
                                               env=self.env))
        return self

    def __exit__(self, *rest):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        super().__exit__(*rest)


def measure_windows(build, linux_build, runs):
    """The Windows build against two floors: the bare minimal Win32 program,
    and the same with our manifest, whose visual styles are part of how the
    program looks."""
    program = os.path.join(build, "ui", "sociability-test.exe")
    floors = {"floor": os.path.join(build, "benchmarks", "minimal_win32_program.exe"),
              "styled_floor": os.path.join(build, "benchmarks",
                                           "minimal_styled_win32_program.exe")}
    shim = os.path.join(linux_build, "benchmarks", "xlib_map_exit_shim.so")
    wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
    names = [program] + list(floors.values())
    times = {name: [] for name in names}
    peaks = {name: [] for name in names}
    with WineSession() as session:
        def once(name):
            # Wine names the process after the executable, cut to 15 bytes.
            env = dict(session.env, BENCH_PROCESS=os.path.basename(name)[:15])
            return run_to_first_map([wine, name], env, shim)
        for name in names:
            once(name)
        for i in range(runs):
            # Each takes each place in the round in turn.
            for name in names[i % len(names):] + names[:i % len(names)]:
                elapsed, peak = once(name)
                times[name].append(elapsed)
                peaks[name].append(peak)
    figures = {
        "wine_startup_wall_median_program": (statistics.median(times[program]) * 1e3, "ms"),
        "wine_startup_peak_memory_program": (statistics.median(peaks[program]), "kB")}
    for label, floor in floors.items():
        figures[f"wine_startup_wall_median_{label}"] = (statistics.median(times[floor]) * 1e3, "ms")
        figures[f"wine_startup_peak_memory_{label}"] = (statistics.median(peaks[floor]), "kB")
        ratios = [a / b for a, b in zip(times[program], times[floor])]
        figures[f"wine_startup_wall_ratio_median_{label}"] = (statistics.median(ratios), "x")
        figures[f"wine_startup_wall_ratio_of_fastest_{label}"] = (
            min(times[program]) / min(times[floor]), "x")
        figures[f"wine_startup_wall_ratio_p10_{label}"] = (percentile(ratios, 0.1), "x")
        figures[f"wine_startup_wall_ratio_p90_{label}"] = (percentile(ratios, 0.9), "x")
        figures[f"wine_startup_peak_memory_ratio_{label}"] = (
            statistics.median(peaks[program]) / statistics.median(peaks[floor]), "x")
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--windows-build")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--startup-only", action="store_true",
                        help="measure only the Linux start-up against its floor")
    parser.add_argument("--smoke", action="store_true")
    options = parser.parse_args()
    options.build = os.path.abspath(options.build)
    if options.windows_build:
        options.windows_build = os.path.abspath(options.windows_build)

    if options.smoke:
        figures = measure_startup(options.build, runs=1, callgrind_runs=1)
        figures.update(measure_in_process(options.build, presses=20, passes=[1, 2]))
    else:
        figures = measure_startup(options.build, options.runs, callgrind_runs=3)
    if not options.smoke and not options.startup_only:
        figures.update(measure_in_process(options.build, presses=1000, passes=[10, 100, 1000]))
        if options.windows_build:
            figures.update(measure_windows(options.windows_build, options.build, options.runs))

    print(f"# {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    for name, (value, unit) in figures.items():
        whole = isinstance(value, int) or float(value).is_integer()
        print(f"{name} {int(value)} {unit}" if whole else f"{name} {value:.4g} {unit}")
    if options.smoke:
        expected = {"startup_instructions_program", "startup_instructions_floor",
                    "startup_peak_memory_program", "startup_peak_memory_floor",
                    "startup_wall_median_program", "startup_wall_median_floor",
                    "next_to_painted_median", "next_to_painted_p99",
                    "heap_in_use_after_1_passes", "heap_in_use_after_2_passes"}
        missing = expected - figures.keys()
        bad = [name for name, (value, _) in figures.items() if not value > 0]
        if missing or bad:
            print(f"missing figures: {sorted(missing)}; not positive: {bad}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
