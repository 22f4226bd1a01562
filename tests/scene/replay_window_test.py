#!/usr/bin/python3
"""Replays played in a real window under an X server (DISPLAY).

  replay_window_test.py verify VORTAN ASSETS REPLAY
  replay_window_test.py differs VORTAN ASSETS REPLAY

verify: the replay plays in a window to its end: "replay: N frames, all equal", status 0.
differs: the replay with one checksum changed (frame 300) reports that frame on standard error
and the window stays on it, drawing nothing more, until it is closed (SIGTERM): status 1.
Exits 77 (skipped) when there is no DISPLAY.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_helpers import DEADLINE as TIMEOUT, SKIPPED, fail  # noqa: E402

REPLAY_DEADLINE = 1500  # seconds for a replay played whole (ctest gives the test 1800)


def frame_count(text):
    return int(text.split("\nframes ", 1)[1].split("\n", 1)[0])


def verify(vortan, assets, replay):
    with open(replay) as file:
        count = frame_count(file.read())
    # The long replay is 20,000 frames: seconds alone, many minutes on a busy machine.
    run = subprocess.run([vortan, "--data", assets, "--play", replay], capture_output=True, text=True, timeout=REPLAY_DEADLINE)
    if run.returncode != 0 or run.stdout != "replay: %d frames, all equal\n" % count:
        fail("status %d, output %r, errors %r" % (run.returncode, run.stdout, run.stderr))


def differs(vortan, assets, replay):
    with open(replay) as file:
        lines = file.read().split("\n")
    at = lines.index(next(line for line in lines if line.startswith("300 ")))
    lines[at] = "300 " + ("0" if lines[at][4] != "0" else "1") + lines[at][5:]
    with tempfile.TemporaryDirectory() as folder:
        spoilt = os.path.join(folder, "spoilt.vrp")
        with open(spoilt, "w") as file:
            file.write("\n".join(lines))
        errors = os.path.join(folder, "errors")
        with open(errors, "w") as errorFile:
            program = subprocess.Popen([vortan, "--data", assets, "--play", spoilt], stdout=subprocess.PIPE,
                                       stderr=errorFile, text=True)
            deadline = time.monotonic() + TIMEOUT
            while "differs" not in open(errors).read():
                if program.poll() is not None or time.monotonic() > deadline:
                    program.kill()
                    fail("no difference reported; status %s, errors %r" % (program.poll(), open(errors).read()))
                time.sleep(0.05)
            time.sleep(1.0)
            if program.poll() is not None:
                fail("the window did not stay on the differing frame (status %d)" % program.returncode)
            program.send_signal(signal.SIGTERM)
            out, _ = program.communicate(timeout=30)
        text = open(errors).read()
        if not text.startswith("replay: frame 300 differs: recorded ") or program.returncode != 1 or out != "":
            fail("status %d, output %r, errors %r" % (program.returncode, out, text))


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("verify", "differs"):
        fail(__doc__)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        sys.exit(SKIPPED)
    {"verify": verify, "differs": differs}[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
