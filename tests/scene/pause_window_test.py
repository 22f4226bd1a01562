#!/usr/bin/python3
"""Pausing the demo in a real window under an X server (DISPLAY), and the run's replay.

  pause_window_test.py VORTAN ASSETS

The demo runs at 60 frames a second and records its run. P pauses it: the window's picture
stays the same, and the program uses almost no processor time while it waits; P resumes it and
the picture moves again; the Pause key does the same. SPACE is held across a pause and let go
after it. The recording, played without a window, must give every frame again ("all equal"),
hold SPACE, and hold neither P nor Pause, which are the loop's keys, not the demo's. Exits 77
(skipped) when there is no DISPLAY.
"""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "host"), os.path.join(here, "..", "support")]
from window_helpers import DEADLINE, SKIPPED, fail, screenshot  # noqa: E402
from window_test import send_delete_window  # noqa: E402
from demo_window_test import keycode, read_rows, start_managed  # noqa: E402

STILL_SECONDS = 1.5
BUSY_LIMIT = 0.15  # seconds of processor time allowed while paused that long


def window_rows(window, path):
    screenshot(window, path)
    return read_rows(path)


def processor_seconds(pid):
    """User and system time of the process so far."""
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def press(display, key, down=True, up=True):
    from Xlib import X
    from Xlib.ext import xtest
    if down:
        xtest.fake_input(display, X.KeyPress, keycode(display, key))
    if up:
        xtest.fake_input(display, X.KeyRelease, keycode(display, key))
    display.sync()


def next_shot(window, folder, same, what):
    """Screenshots until two in a row are the same (same=True) or differ (same=False); the last."""
    end = time.monotonic() + DEADLINE
    last = window_rows(window, os.path.join(folder, "shot.png"))
    while time.monotonic() < end:
        time.sleep(0.2)
        shot = window_rows(window, os.path.join(folder, "shot.png"))
        if (shot == last) == same:
            return shot
        last = shot
    fail("the picture %s %s" % ("did not stand still" if same else "did not move", what))


def wait_for_motion(window, folder, what):
    """Waits until two screenshots in a row differ: frames are being drawn."""
    next_shot(window, folder, False, what)


def check_paused(display, window, pid, folder, key):
    press(display, key)
    before = next_shot(window, folder, True, "once paused with " + key)  # the frame in hand is on the screen
    used = processor_seconds(pid)
    time.sleep(STILL_SECONDS)
    used = processor_seconds(pid) - used
    after = window_rows(window, os.path.join(folder, "paused-2.png"))
    if before != after:
        fail("the picture moved while paused with " + key)
    if used > BUSY_LIMIT:
        fail("the paused program used %.2f s of processor time in %.1f s" % (used, STILL_SECONDS))


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        sys.exit(SKIPPED)
    vortan, assets = sys.argv[1:]
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    with tempfile.TemporaryDirectory() as folder:
        recording = os.path.join(folder, "paused.vrp")
        program, window = start_managed(display, [vortan, "--data", assets, "--fps", "60", "--record", recording], [])
        try:
            wait_for_motion(window, folder, "at the start")
            check_paused(display, window, program.process.pid, folder, "p")
            press(display, "space", up=False)  # held across the pause's end
            time.sleep(0.2)
            press(display, "p")
            wait_for_motion(window, folder, "after P resumed it")
            press(display, "space", down=False)
            check_paused(display, window, program.process.pid, folder, "Pause")
            press(display, "Pause")
            wait_for_motion(window, folder, "after Pause resumed it")
            send_delete_window(display, window)
            status = program.wait()
            if status != 0:
                fail("closing the window ended the demo with status %d: %s" % (status, program.errors()))
        finally:
            press(display, "space", down=False)
            program.kill()
        with open(recording) as file:
            lines = file.read().split("\n")
        keys = {line.split()[2] for line in lines if line[:1].isdigit() and len(line.split()) > 2}
        if "+SPACE" not in keys or any(key[1:] in ("P", "PAUSE") for key in keys):
            fail("the recording's keys are %s" % sorted(keys))
        frames = int(next(line for line in lines if line.startswith("frames ")).split()[1])
        run = subprocess.run([vortan, "--headless", "--data", assets, "--play", recording], capture_output=True, text=True,
                             timeout=600)
        if run.returncode != 0 or run.stdout != "replay: %d frames, all equal\n" % frames:
            fail("the replay: status %d, output %r, errors %r" % (run.returncode, run.stdout, run.stderr))


if __name__ == "__main__":
    main()
