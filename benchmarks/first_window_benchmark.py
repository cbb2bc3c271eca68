#!/usr/bin/env python3
"""Times the interface's start-up from outside: from starting the process to its first window shown
("ulvo: first window shown at", printed with ULVO_REPORT_FIRST_WINDOW=1), beside the floor, a bare
Qt Widgets program that shows one 840x620 window and reports the same moment the same way
(ulvo-bare-window-benchmark). The programs run one after the other, round after round, so that a
change in the machine's load reaches all of them alike; each run gets a fresh simulated world,
settings and runtime folder, on a private Xvfb. Medians, and each program's ratio to the floor.

    benchmarks/first_window_benchmark.py [--runs N] [--build FOLDER] [--ulvo PATH]...

--ulvo may be given several times (for example the build before a change and the one after) to
compare them in one run; by default it is the ulvo of the build folder. With --large-suite, each
ulvo also starts, in the same rounds, on the saved state of a heavy user: 16 displays and 200
custom presets, work modes, desk setups and schedules (written by ulvo-large-suite-benchmark-setup,
then started once by the first ulvo, as such a user has: that first start saves the display it
selected, which no later start does again), and its ratio to the same ulvo with nothing saved on
the default world is given. Beside every
median time stands the median of the page faults the process took until its first window. Where the interface also
reports its tray icon ("ulvo: tray icon shown at", when a tray is there to show it), the delay
from the window to the icon is given too. Run it pinned to idle cores, for example
`taskset -c 6,7 benchmarks/first_window_benchmark.py --runs 21`.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIRST_WINDOW = re.compile(r"ulvo: first window shown at (\d+\.\d+)")
TRAY_ICON = re.compile(r"ulvo: tray icon shown at (\d+\.\d+)")
START_UP_STEP = re.compile(r"ulvo: start-up (.+) at (\d+\.\d+)")


def start_xvfb():
    """A private Xvfb on the first display number from 200 on that no other server holds; it runs on
    the cores this script was given, like the programs it serves."""
    for number in range(200, 300):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        # -noreset: like a desktop session's server, it does not start over each time its last client
        # leaves (which would make the next start wait for it, and only the programs that connect more
        # than once pay for that).
        server = subprocess.Popen(["Xvfb", f":{number}", "-noreset", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if server.poll() is not None:
                break
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            time.sleep(0.05)
        if server.poll() is None:
            server.kill()
        server.wait()
    sys.exit("first-window-benchmark: Xvfb did not start")


def page_faults_so_far(pid):
    """The minor page faults of the process `pid` (all its threads) so far, or None."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The fields after the command's name, which is in parentheses and may hold spaces.
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[7])
    except (OSError, IndexError, ValueError):
        return None


def start_environment(folder, display, world, defaults):
    """The environment of one start: the world file `world` and the settings folder `defaults`, every
    other folder of its own under `folder` (whose "run" folder is the runtime folder), the X server
    `display`, and the start-up reports asked for."""
    environment = dict(os.environ)
    environment.update({
        "HOME": folder,
        "ULVO_PLATFORM": "simulated",
        "ULVO_SIMULATION": world,
        "ULVO_DEFAULTS_DIR": defaults,
        "XDG_RUNTIME_DIR": os.path.join(folder, "run"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_STATE_HOME": os.path.join(folder, "state"),
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_CACHE_HOME": os.path.join(folder, "cache"),
        "TMPDIR": folder,
        "DISPLAY": display,
        "QT_QPA_PLATFORM": "xcb",
        "ULVO_REPORT_FIRST_WINDOW": "1",
        # A loaded machine can starve the X server past the interface's usual patience with it.
        "ULVO_X11_TIMEOUT_MS": "20000",
    })
    return environment


def start_once_in_place(command, display, saved_state, patience):
    """Starts `command` once on the world and settings of the folder `saved_state` themselves, so
    that what its start saves stays there, and waits until it has shown its window and ended;
    raises RuntimeError with what it printed when it fails."""
    folder = tempfile.mkdtemp(prefix="ulvo-first-start-")
    try:
        os.mkdir(os.path.join(folder, "run"), 0o700)
        environment = start_environment(folder, display, os.path.join(saved_state, "world.json"),
                                        os.path.join(saved_state, "defaults"))
        environment["ULVO_INTERFACE_SMOKE_TEST"] = "1"
        for name in ("WAYLAND_DISPLAY", "ULVO_INSTANCE_NAME"):
            environment.pop(name, None)
        try:
            finished = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                      text=True, timeout=patience)
        except subprocess.TimeoutExpired:
            raise RuntimeError("the first start on the large suite did not end within %g s" % patience)
        if finished.returncode != 0:
            raise RuntimeError("the first start on the large suite failed (%d):\n  %s"
                               % (finished.returncode, "\n  ".join(finished.stderr.splitlines())))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_once(command, display, extra_environment, patience, wait_for_tray=False, saved_state=None):
    """Starts `command` on a fresh world and settings (a copy of the folder `saved_state`, when
    given: its world.json and defaults/); returns (seconds to the first window, seconds from the
    window to the tray icon or None, {start-up step: seconds}, page faults until the first window
    or None), or raises RuntimeError with what it printed."""
    folder = tempfile.mkdtemp(prefix="ulvo-first-window-")
    runtime = os.path.join(folder, "run")
    os.mkdir(runtime, 0o700)
    if saved_state:
        shutil.copy2(os.path.join(saved_state, "world.json"), os.path.join(folder, "world.json"))
        shutil.copytree(os.path.join(saved_state, "defaults"), os.path.join(folder, "defaults"))
    environment = start_environment(folder, display, os.path.join(folder, "world.json"),
                                    os.path.join(folder, "defaults"))
    environment.update(extra_environment)
    for name in ("WAYLAND_DISPLAY", "ULVO_INTERFACE_SMOKE_TEST", "ULVO_INSTANCE_NAME"):
        environment.pop(name, None)

    done = threading.Event()
    window_at, tray_at, lines, steps, faults = [], [], [], {}, []
    started_at = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)

    def read_errors():
        for line in process.stderr:
            lines.append(line.rstrip("\n"))
            if found := FIRST_WINDOW.search(line):
                window_at.append(float(found.group(1)))
                faults.append(page_faults_so_far(process.pid))
            if found := TRAY_ICON.search(line):
                tray_at.append(float(found.group(1)))
            if found := START_UP_STEP.search(line):
                steps.setdefault(found.group(1), float(found.group(2)))
            if window_at and (tray_at or not wait_for_tray):
                done.set()
        done.set()

    threading.Thread(target=read_errors, daemon=True).start()
    try:
        done.wait(patience)
        if not window_at:
            raise RuntimeError("no window within %g s:\n  %s" % (patience, "\n  ".join(lines)))
        tray_delay = tray_at[0] - window_at[0] if tray_at else None
        return (window_at[0] - started_at, tray_delay, {step: at - started_at for step, at in steps.items()},
                faults[0] if faults else None)
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=15, help="rounds (default 15)")
    parser.add_argument("--build", default=os.environ.get("ULVO_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--ulvo", action="append", default=[], help="an ulvo executable to time (repeatable)")
    parser.add_argument("--tray", action="store_true",
                        help="wait for the tray icon's report as well (start a tray on the Xvfb first: --tray-host)")
    parser.add_argument("--tray-host", help="a program to start on the private Xvfb that provides a system tray")
    parser.add_argument("--patience", type=float, default=30.0, help="seconds to wait for a window (default 30)")
    parser.add_argument("--display", help="an X server to use (for example :57) instead of a private Xvfb")
    parser.add_argument("--large-suite", action="store_true",
                        help="also start each ulvo on 16 displays with 200 of each saved record")
    arguments = parser.parse_args()
    if arguments.runs < 1:
        sys.exit("first-window-benchmark: --runs must be at least 1")

    floor = os.path.join(arguments.build, "ulvo-bare-window-benchmark")
    # (label, command, folder of saved state or None)
    programs = [("bare Qt window (floor)", [floor], None)]
    large_suite = None
    if arguments.large_suite:
        setup = os.path.join(arguments.build, "ulvo-large-suite-benchmark-setup")
        if not os.access(setup, os.X_OK):
            sys.exit(f"first-window-benchmark: {setup} is not built")
        large_suite = tempfile.mkdtemp(prefix="ulvo-large-suite-")
        subprocess.run([setup, large_suite], check=True, stdout=subprocess.DEVNULL)
    # Each ulvo with nothing saved, then (with --large-suite) on the large suite.
    suite_pairs = []
    for executable in arguments.ulvo or [os.path.join(arguments.build, "ulvo")]:
        programs.append((executable, [executable], None))
        if large_suite:
            label = f"{executable} + large suite"
            programs.append((label, [executable], large_suite))
            suite_pairs.append((label, executable))
    for _, command, _ in programs:
        if not os.access(command[0], os.X_OK):
            sys.exit(f"first-window-benchmark: {command[0]} is not built")

    xvfb, display = (None, arguments.display) if arguments.display else start_xvfb()
    tray_host = None
    extra = {}
    try:
        if large_suite:
            # A heavy user has started the interface before: its first start saves the display it
            # selected (and, when it ends, where its window was), a write of the whole record that
            # no later start repeats. Started once here, the suite holds that, and every round
            # measures the start such a user has each time.
            start_once_in_place([programs[1][1][0]], display, large_suite, arguments.patience)
        if arguments.tray_host:
            tray_host = subprocess.Popen(arguments.tray_host, shell=True, env=dict(os.environ, DISPLAY=display),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)  # the tray claims its selection before the first program starts
        # One round not counted: the first start of each program fills the page cache.
        for label, command, saved in programs:
            run_once(command, display, extra, arguments.patience, arguments.tray and label != programs[0][0], saved)
        windows = {label: [] for label, _, _ in programs}
        trays = {label: [] for label, _, _ in programs}
        timelines = {label: {} for label, _, _ in programs}
        page_faults = {label: [] for label, _, _ in programs}
        for _ in range(arguments.runs):
            for label, command, saved in programs:
                window, tray, steps, faults = run_once(command, display, extra, arguments.patience,
                                                       arguments.tray and label != programs[0][0], saved)
                windows[label].append(window * 1000)
                if faults is not None:
                    page_faults[label].append(faults)
                if tray is not None:
                    trays[label].append(tray * 1000)
                for step, at in steps.items():
                    timelines[label].setdefault(step, []).append(at * 1000)
    except RuntimeError as failure:
        sys.exit(f"first-window-benchmark: {failure}")
    finally:
        if tray_host and tray_host.poll() is None:
            tray_host.terminate()
            tray_host.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        if large_suite:
            shutil.rmtree(large_suite, ignore_errors=True)

    floor_median = statistics.median(windows[programs[0][0]])
    print(f"start to first window shown, median of {arguments.runs} (min-max), ratio to the floor:")
    for label, _, _ in programs:
        values = windows[label]
        median = statistics.median(values)
        line = f"  {label:40s} {median:7.1f} ms ({min(values):.1f}-{max(values):.1f})  x{median / floor_median:.2f}"
        if page_faults[label]:
            line += f"  {statistics.median(page_faults[label]):.0f} page faults"
        if trays[label]:
            line += f"  tray icon {statistics.median(trays[label]):+.1f} ms after the window"
        print(line)
    for suite_label, plain_label in suite_pairs:
        suite_median = statistics.median(windows[suite_label])
        plain_median = statistics.median(windows[plain_label])
        faults = ""
        if page_faults[suite_label] and page_faults[plain_label]:
            faults = (f"; page faults {statistics.median(page_faults[suite_label]):.0f} against "
                      f"{statistics.median(page_faults[plain_label]):.0f}")
        print(f"large suite on 16 displays / nothing saved, {plain_label}: x{suite_median / plain_median:.2f} "
              f"({suite_median:.1f} ms against {plain_median:.1f} ms{faults})")
    for label, _, _ in programs:
        if not timelines[label]:
            continue
        print(f"timeline of {label} (median ms since the process started):")
        steps = sorted(timelines[label].items(), key=lambda item: statistics.median(item[1]))
        steps.append(("first window shown", windows[label]))
        for step, values in steps:
            print(f"  {statistics.median(values):7.1f}  {step}")


if __name__ == "__main__":
    main()
