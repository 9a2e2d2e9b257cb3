#!/usr/bin/env python3
"""A warm start of `axle sim` (check record present, nothing run) against the process floor.

Each round starts the floor (build/bench/process_floor: the same shared libraries, nothing
run) and then the warm start of each program given, their order alternating from round to
round; every process is started straight from here on one pinned core, so no launcher's own
start-up lands in the figures. Prints the medians (wall and CPU time) and each program's
ratio to the floor.

Usage: bench/start_ratio.py [--build DIR] [--core N] [--runs N] [AXLE ...]
(default AXLE: DIR/src/app/axle; give a second one to time a base beside it)
"""
import argparse
import os
import shutil
import statistics
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser()
parser.add_argument("--build", default=os.path.join(root, "build"))
parser.add_argument("--core", type=int, default=10)
parser.add_argument("--runs", type=int, default=200)
parser.add_argument("programs", nargs="*")
args = parser.parse_args()
programs = args.programs or [os.path.join(args.build, "src", "app", "axle")]
floor = os.path.join(args.build, "bench", "process_floor")
levels = os.path.join(root, "levels")

os.sched_setaffinity(0, {args.core})
devnull = os.open(os.devnull, os.O_WRONLY)
quiet = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]


def run(argv):
    begin = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - begin
    if status != 0:
        raise SystemExit(f"{argv[0]} failed (status {status})")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_minflt


work = tempfile.mkdtemp()
try:
    data = {}
    for i, program in enumerate(programs):
        data[program] = os.path.join(work, str(i))
        os.mkdir(data[program])

    def start(program):
        with open(os.path.join(data[program], "settings.json"), "w") as f:
            f.write('{"currentlevel": 9}\n')
        return run([program, "sim", "--data-dir", data[program], "--levels", levels, "--seed", "3",
                    "--seconds", "0"])

    for program in programs:  # the first start checks the levels and leaves the record
        start(program)
        if not os.path.exists(os.path.join(data[program], "levels-check.txt")):
            raise SystemExit(f"{program} left no check record")
    times = {name: [] for name in [floor] + programs}
    for round_ in range(args.runs):
        times[floor].append(run([floor]))
        for program in programs if round_ % 2 == 0 else reversed(programs):
            times[program].append(start(program))
finally:
    shutil.rmtree(work)


def medians(name):
    wall, cpu, faults = (statistics.median(t[k] for t in times[name]) for k in (0, 1, 2))
    return wall * 1000, cpu * 1000, faults


floor_wall, floor_cpu, floor_faults = medians(floor)
print(f"process floor  {floor_wall:6.2f} ms wall  {floor_cpu:6.2f} ms CPU  {floor_faults:5.0f} faults")
for program in programs:
    wall, cpu, faults = medians(program)
    print(f"warm start     {wall:6.2f} ms wall  {cpu:6.2f} ms CPU  {faults:5.0f} faults  "
          f"{wall / floor_wall:.2f}x ({cpu / floor_cpu:.2f}x CPU)  {program}")
