#!/usr/bin/env python3
"""Prints a session script that drives level N (1 to 50) the way its track description plans:
each shape change (narrow, wide, high) made just before the piece that asks for it.

    python3 scripts/drive_level.py 12 > drive.txt
    ./build/src/app/axle sim --level 12 --script drive.txt --state end.json

The scenario tests run it to show that a carefully driven car wins each sampled level.
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from levelgen import layout  # noqa: E402


def main(argv):
    if len(argv) != 2 or not argv[1].isdigit() or not 1 <= int(argv[1]) <= 50:
        sys.exit("usage: drive_level.py N   (N from 1 to 50)")
    try:
        layout.init()
    except layout.TrackError as e:
        sys.exit("drive_level: %s" % e)
    sys.stdout.write(layout.drive_script(int(argv[1]) - 1))


if __name__ == "__main__":
    main(sys.argv)
