#!/usr/bin/python3
"""The replay player's keys in a real window under an X server (DISPLAY), against the frames of
the same replay played straight through without a window.

  player_window_test.py land VORTAN ASSETS REPLAY
  player_window_test.py speed VORTAN ASSETS REPLAY
  player_window_test.py start VORTAN ASSETS REPLAY

land: the replay (melt.vrp) plays; P pauses it; then Home, Right, Shift+Right, Left, comma
(twice: steps back), period, the digits, Shift+Left and End land on frames across the melt (R
re-armed, SPACE held and let go) and the camera's pass through the model. After each, the
window shows exactly the headless frame of that number above the readout's band, and the band
differs (the readout is shown while paused). End pauses on the last frame; P then ends the run
with "replay: N frames, all equal", status 0: every landed frame, backward steps included, was
checked against the replay. The last frame, saved by the window run, equals the headless one:
the readout is never in a saved frame.

speed: --fps 8 --speed 2 --bench; then [, [, Backspace, ], = change the speed. The --bench
report's schedule (what the program controls, never how long anything took) holds, in order,
frames due on the grids of 16, 8, 4, 8, 16 and 8 frames a second; the run ends "all equal".

start: --start K --freeze K for frames on the camera's pass through the model and in the
melt: the window stays on exactly the headless frame K.

Exits 77 (skipped) when there is no DISPLAY.
"""
import os
import queue
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "host"), os.path.join(here, "..", "support")]
from window_helpers import DEADLINE, SKIPPED, fail, pace_schedule, screenshot  # noqa: E402
from demo_window_test import HEIGHT, read_rows, start_managed  # noqa: E402
from pause_window_test import next_shot, press  # noqa: E402

BAND = 18  # the readout's rows at the foot of the picture

# (keys pressed together, the frame landed on) while paused, in order. melt.vrp holds SPACE in
# frames 129-501 (R re-arms at 232), 538-733 (R at 588) and 768-885; the model passes through
# the camera near frames 133, 600 and 1067.
LANDINGS = [
    (["Home"], 1),
    (["Right"], 61),
    (["Shift_L", "Right"], 661),
    (["Left"], 601),
    (["comma"], 600),
    (["comma"], 599),
    (["period"], 600),
    (["2"], 240),
    (["9"], 1080),
    (["Shift_L", "Left"], 480),
    (["1"], 120),
    (["0"], 1),
    (["End"], 1200),
]


def frame_count(replay):
    with open(replay) as file:
        return int(file.read().split("\nframes ", 1)[1].split("\n", 1)[0])


def headless_frames(vortan, assets, replay, folder, frames):
    """The replay's frames played straight through without a window: {frame: rows}."""
    paths = {frame: os.path.join(folder, "straight-%d.png" % frame) for frame in set(frames)}
    saves = [argument for frame, path in paths.items() for argument in ("--save-frame", "%d:%s" % (frame, path))]
    run = subprocess.run([vortan, "--headless", "--data", assets, "--play", replay] + saves, capture_output=True, text=True,
                         timeout=DEADLINE)
    if run.returncode != 0:
        fail("the replay without a window: status %d, %r" % (run.returncode, run.stderr))
    return {frame: read_rows(path) for frame, path in paths.items()}


def chord(display, keys):
    """Presses the keys in order and lets them go in the opposite order."""
    for key in keys:
        press(display, key, up=False)
    for key in reversed(keys):
        press(display, key, down=False)


def wait_for_frame(window, folder, frame, expected, banded):
    """Screenshots until the window shows the frame (above the band when banded: the readout
    is there); fails past the deadline with how many rows differ."""
    end = time.monotonic() + DEADLINE
    top = HEIGHT - BAND if banded else HEIGHT
    while True:
        shot = read_shot(window, folder)
        if shot[:top] == expected[:top]:
            return shot
        if time.monotonic() > end:
            fail("the window did not show frame %d: %d of %d rows differ" % (frame, sum(a != b for a, b in zip(shot[:top], expected)), top))
        time.sleep(0.2)


def read_shot(window, folder):
    path = os.path.join(folder, "shot.png")
    screenshot(window, path)
    return read_rows(path)


def finish(display, program, count):
    """P after End: the run ends as playing into its last frame does, every frame equal."""
    press(display, "p")
    status = program.wait()
    output = []
    while True:  # the lines read in the background until the end of the output
        try:
            output.append(program.lines.get(timeout=5))
        except queue.Empty:
            break
    if status != 0 or "replay: %d frames, all equal" % count not in output:
        fail("after End and P: status %d, output %r, errors %r" % (status, output, program.errors()))
    return output


def check_land(display, vortan, assets, replay, folder):
    count = frame_count(replay)
    expected = headless_frames(vortan, assets, replay, folder, [frame for _, frame in LANDINGS])
    saved = os.path.join(folder, "window-last.png")
    program, window = start_managed(display, [vortan, "--data", assets, "--play", replay, "--fps", "60",
                                              "--save-frame", "%d:%s" % (count, saved)], [])
    try:
        next_shot(window, folder, False, "at the start")
        press(display, "p")
        for keys, frame in LANDINGS:
            chord(display, keys)
            shot = wait_for_frame(window, folder, frame, expected[frame], banded=True)
            if shot[HEIGHT - BAND:] == expected[frame][HEIGHT - BAND:]:
                fail("frame %d: no readout over the paused picture" % frame)
        finish(display, program, count)
    finally:
        program.kill()
    if read_rows(saved) != expected[count]:
        fail("the last frame saved in the window is not the frame drawn straight through")


# The speed keys, in order, and the frames a second each leaves (--fps 8 --speed 2 first).
SPEEDS = [(None, 16), ("bracketleft", 8), ("bracketleft", 4), ("BackSpace", 8), ("bracketright", 16), ("equal", 8)]


def grid_rates(schedule):
    """The rates of the grids the frames were due on, in order, each once: an interval between
    two frames' deadlines of exactly 1/rate seconds (to the nanosecond) is on a grid; a
    deadline that started a grid afresh (a new speed, a late frame) gives some other interval."""
    rates = []
    for (due, _, _), (next_due, _, _) in zip(schedule, schedule[1:]):
        interval = next_due - due
        rate = next((rate for rate in (1, 2, 4, 8, 16, 32, 64) if rate * interval == 1_000_000_000), None)
        if rate is not None and (not rates or rates[-1] != rate):
            rates.append(rate)
    return rates


def check_speed(display, vortan, assets, replay, folder):
    count = frame_count(replay)
    program, window = start_managed(display, [vortan, "--data", assets, "--play", replay, "--fps", "8", "--speed", "2",
                                              "--bench"], [])
    try:
        for key, _ in SPEEDS:
            if key is not None:
                press(display, key)
            for _ in range(3):  # three frames at least at this speed, however busy the machine
                next_shot(window, folder, False, "after %s" % key)
        press(display, "End")
        next_shot(window, folder, True, "after End")
        output = finish(display, program, count)
    finally:
        program.kill()
    rates = grid_rates(pace_schedule("\n".join(output)))
    wanted = [rate for _, rate in SPEEDS]
    if rates != wanted:
        fail("the frames were due on grids of %s frames a second, not %s" % (rates, wanted))


# Frames for --start: the first, the camera's pass through the model in the melt, R re-armed.
STARTS = [133, 233, 589]


def check_start(display, vortan, assets, replay, folder):
    expected = headless_frames(vortan, assets, replay, folder, STARTS)
    for frame in STARTS:
        program, window = start_managed(display, [vortan, "--data", assets, "--play", replay, "--start", str(frame),
                                                  "--freeze", str(frame)], [])
        try:
            wait_for_frame(window, folder, frame, expected[frame], banded=False)
            shot = next_shot(window, folder, True, "at frame %d" % frame)
            if shot != expected[frame]:
                fail("--start %d: the window moved on from the frame" % frame)
        finally:
            program.kill()


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CHECKS:
        fail(__doc__)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        sys.exit(SKIPPED)
    from Xlib import display as xdisplay
    with tempfile.TemporaryDirectory() as folder:
        CHECKS[sys.argv[1]](xdisplay.Display(), *sys.argv[2:], folder)


CHECKS = {"land": check_land, "speed": check_speed, "start": check_start}

if __name__ == "__main__":
    main()
