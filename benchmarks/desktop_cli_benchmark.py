#!/usr/bin/env python3
"""Times `ulvo cli list displays --json` on real desktops beside each desktop's own tool, which
asks the same question the cheapest way there is, and beside the C++ floor (ulvo-minimal-json-line
of the build: a C++ program linked with libstdc++ and ICU that prints one line):
  GNOME  mutter --headless with two virtual monitors on a private session bus, beside
         `gdbus call ... org.gnome.Mutter.DisplayConfig.GetCurrentState`, in the environment a
         GNOME session gives (XDG_CURRENT_DESKTOP=GNOME, the compositor's WAYLAND_DISPLAY,
         ULVO_PLATFORM unset); the aim is at most 1.2 times gdbus's time;
  sway   headless sway with two outputs, beside `swaymsg -t get_outputs`.
The commands run in turn, round after round, so that a change in the machine's load reaches all
alike. For each: the median time, the median page faults (of the process and what it waited for),
the median instructions it ran in user space (perf stat, else valgrind's cachegrind, in runs of
their own, so that counting never slows the timed runs), and its ratios to the peer and to the
floor, each with the median time it is taken against and the floor's time and page faults beside
it. The connections one run makes are counted too (strace, where it is installed): on sway to the
compositor's socket, one is the aim; on GNOME to the session bus, one, and to the compositor's
socket, none.

    benchmarks/desktop_cli_benchmark.py [--runs N] [--build FOLDER] [--ulvo PATH]... [--only gnome|sway]

--ulvo may be given several times (the build before a change and the one after) to time them in
the same rounds; by default it is the ulvo of the build folder.

As root, the compositors run as "nobody" (through setpriv), as the tests run them.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOBODY = 65534


def as_compositor_user(argv):
    if os.geteuid() == 0:
        return ["/usr/bin/setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv
    return argv


def give_to_compositor_user(path):
    if os.geteuid() == 0:
        os.chown(path, NOBODY, NOBODY)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(what)
        time.sleep(0.05)


def timed_run(argv, environment):
    """Wall time in milliseconds and minor plus major page faults of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), process.returncode, process.stderr.read().decode()))
    process.stderr.close()
    return elapsed, usage.ru_minflt + usage.ru_majflt


def counted_instructions(argv, environment):
    """User-space instructions of one run: perf stat's count where the machine has the counter,
    else valgrind's (cachegrind without its cache model, "I refs"); None where neither can count.
    Valgrind preloads a library of its own, and with anything preloaded `ulvo` opens its mode
    libraries in the loader's default lookup order: valgrind's count leaves out what the other
    order saves (about 0.65 million instructions of a command line's start)."""
    if shutil.which("perf"):
        result = subprocess.run(["perf", "stat", "-x", ",", "-e", "instructions:u", "--"] + argv, env=environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        for line in result.stderr.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and fields[2].startswith("instructions") and fields[0].isdigit():
                return int(fields[0])
    if shutil.which("valgrind"):
        result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                                 "--"] + argv, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        for line in result.stderr.splitlines():
            if "I   refs:" in line or "I refs:" in line:
                return int(line.split(":")[-1].strip().replace(",", ""))
    return None


def compare(title, commands, environment, runs, floor=None, aim=None):
    """`commands`: (label, argv) pairs, the peer first; `floor`: the C++ floor's argv, run in the
    same rounds; `aim`: the largest ratio to the peer that meets the aim, said beside each ratio."""
    if floor:
        commands = commands + [(FLOOR_LABEL, floor)]
    for _, argv in commands:
        timed_run(argv, environment)  # warm up
    times = {label: [] for label, _ in commands}
    faults = {label: [] for label, _ in commands}
    instructions = {label: [] for label, _ in commands}
    for _ in range(runs):
        for label, argv in commands:
            elapsed, fault_count = timed_run(argv, environment)
            times[label].append(elapsed)
            faults[label].append(fault_count)
    for _ in range(min(runs, 3)):
        for label, argv in commands:
            count = counted_instructions(argv, environment)
            if count is not None:
                instructions[label].append(count)
    print(title)
    for label, _ in commands:
        counted = "%12.0f instructions" % statistics.median(instructions[label]) if instructions[label] else \
            "   (no instruction count here)"
        print("  %-60s median %7.2f ms  %6.0f page faults  %s" %
              (label, statistics.median(times[label]), statistics.median(faults[label]), counted))
    peer = commands[0][0]
    floor_said = ""
    if floor:
        floor_said = "; floor: %.2f ms, %.0f page faults" % (statistics.median(times[FLOOR_LABEL]),
                                                             statistics.median(faults[FLOOR_LABEL]))
    for label, _ in commands[1:]:
        if label == FLOOR_LABEL:
            continue
        ratio = statistics.median(times[label]) / statistics.median(times[peer])
        met = "" if aim is None else ", aim at most %.2f: %s" % (aim, "met" if ratio <= aim else "NOT met")
        print("  ratio %s / %s: %.2f (%s: %.2f ms%s%s)" % (label, peer, ratio, peer, statistics.median(times[peer]),
                                                         floor_said, met))
        if floor:
            print("  ratio %s / C++ floor: %.2f (floor: %.2f ms, %.0f page faults)" %
                  (label, statistics.median(times[label]) / statistics.median(times[FLOOR_LABEL]),
                   statistics.median(times[FLOOR_LABEL]), statistics.median(faults[FLOOR_LABEL])))
    sys.stdout.flush()


FLOOR_LABEL = "C++ floor (libstdc++, ICU, one line)"


def counted_connections(argv, environment, socket):
    """How many times one run connects to `socket` (strace -f -e trace=connect); None without strace.
    `socket` may be a list: the counts to each, in its order."""
    if not shutil.which("strace"):
        return None
    sockets = socket if isinstance(socket, list) else [socket]
    with tempfile.NamedTemporaryFile(prefix="ulvo-connect-", suffix=".trace") as trace:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=connect", "-o", trace.name, "--"] + argv, env=environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(trace.name) as file:
            lines = [line for line in file if "connect(" in line]
    counts = [sum(1 for line in lines if '"%s"' % path in line) for path in sockets]
    return counts if isinstance(socket, list) else counts[0]


def ulvo_environment(folder, extra):
    environment = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "ULVO_DEFAULTS_DIR": os.path.join(folder, "defaults"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_STATE_HOME": os.path.join(folder, "state"),
        "HOME": folder,
        "TMPDIR": folder,
        "WAYLAND_DISPLAY": "",
        "DISPLAY": "",
    }
    environment.update(extra)
    return environment


def ulvo_commands(ulvos):
    label = "ulvo cli list displays --json"
    return [(label if len(ulvos) == 1 else "%s (%s)" % (label, path), [path, "cli", "list", "displays", "--json"])
            for path in ulvos]


def gnome(ulvos, runs, folder, floor):
    os.chmod(folder, 0o711)
    bus_config = os.path.join(folder, "bus.conf")
    bus_socket = os.path.join(folder, "bus")
    with open(bus_config, "w") as config:
        config.write("""<busconfig><type>session</type><listen>unix:path=%s</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/><allow user="*"/></policy></busconfig>""" % bus_socket)
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + bus_config, "--nofork"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    processes = [bus]
    try:
        wait_for(lambda: os.path.exists(bus_socket), 10, "the session bus did not start")
        os.chmod(bus_socket, 0o777)
        address = "unix:path=" + bus_socket
        runtime = os.path.join(folder, "mutter-runtime")
        os.makedirs(os.path.join(runtime, "config"))
        give_to_compositor_user(runtime)
        give_to_compositor_user(os.path.join(runtime, "config"))
        os.chmod(runtime, 0o700)
        mutter_environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
                              "HOME": runtime, "XDG_CONFIG_HOME": os.path.join(runtime, "config"),
                              "DBUS_SESSION_BUS_ADDRESS": address, "GSETTINGS_BACKEND": "memory"}
        mutter = subprocess.Popen(as_compositor_user(
            ["/usr/bin/mutter", "--wayland", "--headless", "--no-x11", "--virtual-monitor", "1920x1080",
             "--virtual-monitor", "1280x1024"]), env=mutter_environment, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        processes.append(mutter)
        gdbus = ["gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig", "--object-path",
                 "/org/gnome/Mutter/DisplayConfig", "--method", "org.gnome.Mutter.DisplayConfig.GetCurrentState"]
        compositor_socket = os.path.join(runtime, "wayland-0")
        # As a GNOME session sets it: the desktop named, the compositor's socket, no ULVO_PLATFORM.
        environment = ulvo_environment(folder, {"ULVO_PLATFORM": "", "DBUS_SESSION_BUS_ADDRESS": address,
                                                "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME",
                                                "WAYLAND_DISPLAY": compositor_socket,
                                                "XDG_RUNTIME_DIR": os.path.join(folder, "runtime")})
        os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
        wait_for(lambda: subprocess.run(gdbus, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL).returncode == 0, 30, "mutter did not start")
        wait_for(lambda: os.path.exists(compositor_socket), 30, "mutter made no Wayland socket")
        compare("GNOME (mutter --headless, two virtual monitors)",
                [("gdbus call ... GetCurrentState", gdbus)] + ulvo_commands(ulvos),
                environment, runs, floor, aim=1.2)
        for label, argv in ulvo_commands(ulvos):
            counts = counted_connections(argv, environment, [bus_socket, compositor_socket])
            if counts is not None:
                print("  connections of %s: %d to the session bus, %d to the compositor" % (label, counts[0],
                                                                                         counts[1]))
    finally:
        for process in reversed(processes):
            process.terminate()
            process.wait()


def sway(ulvos, runs, folder, floor):
    os.chmod(folder, 0o711)
    runtime = os.path.join(folder, "sway-runtime")
    os.makedirs(runtime)
    config = os.path.join(runtime, "config")
    with open(config, "w") as file:
        file.write("output HEADLESS-1 resolution 1920x1080\n")
    give_to_compositor_user(runtime)
    give_to_compositor_user(config)
    os.chmod(runtime, 0o700)
    sway_environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
                        "HOME": runtime, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                        "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_HEADLESS_OUTPUTS": "2"}
    compositor = subprocess.Popen(as_compositor_user(["sway", "-c", config]), env=sway_environment,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def sockets():
            return [name for name in os.listdir(runtime)]
        wait_for(lambda: any(n.startswith("sway-ipc.") for n in sockets()) and
                 any(n.startswith("wayland-") and not n.endswith(".lock") for n in sockets()), 30,
                 "sway did not start")
        ipc = os.path.join(runtime, [n for n in sockets() if n.startswith("sway-ipc.")][0])
        display = [n for n in sockets() if n.startswith("wayland-") and not n.endswith(".lock")][0]
        environment = ulvo_environment(folder, {"ULVO_PLATFORM": "", "XDG_RUNTIME_DIR": runtime,
                                                "WAYLAND_DISPLAY": display, "SWAYSOCK": ipc,
                                                "XDG_SESSION_TYPE": "wayland"})
        compare("sway (headless, two outputs)",
                [("swaymsg -t get_outputs", ["swaymsg", "-s", ipc, "-t", "get_outputs"])] + ulvo_commands(ulvos),
                environment, runs, floor)
        for label, argv in ulvo_commands(ulvos):
            count = counted_connections(argv, environment, os.path.join(runtime, display))
            if count is not None:
                print("  connections of %s to the compositor: %d" % (label, count))
    finally:
        compositor.terminate()
        compositor.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--ulvo", action="append")
    parser.add_argument("--only", choices=["gnome", "sway"])
    options = parser.parse_args()
    ulvos = options.ulvo or [os.path.join(options.build, "ulvo")]
    floor = os.path.join(os.path.dirname(os.path.abspath(ulvos[0])), "ulvo-minimal-json-line")
    if not os.access(floor, os.X_OK):
        sys.exit("desktop_cli_benchmark: no C++ floor at %s (build ulvo-minimal-json-line)" % floor)
    for ulvo in ulvos:
        if not os.access(ulvo, os.X_OK):
            sys.exit("desktop_cli_benchmark: no ulvo at %s" % ulvo)
    for name, run in (("gnome", gnome), ("sway", sway)):
        if options.only and options.only != name:
            continue
        with tempfile.TemporaryDirectory(prefix="ulvo-desktop-cli-") as folder:
            try:
                run(ulvos, options.runs, folder, [floor])
            except (RuntimeError, FileNotFoundError) as error:
                print("%s: not measured: %s" % (name, error))


if __name__ == "__main__":
    main()
