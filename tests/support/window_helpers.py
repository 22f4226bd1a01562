"""What the window tests share: failing with a message, screenshots, waiting for a picture to stand
on the screen, and checking a paced run's schedule from its --bench report.

Nothing here asserts how long anything takes: waits have deadlines far past what a busy machine
needs, and a pace is checked by what the program controls (never early, on its grid, no burst).
"""
import subprocess
import sys
import time

SKIPPED = 77
DEADLINE = 240  # seconds for what a test waits for: slow in the sanitizer build on a busy machine


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


def screenshot(window, path, display=None):
    """The window's pixels in a PNG file. A 16-bit screen (display given) gives SDL's window a
    DirectColor visual, which a shot of the window reads through its own colour map (black
    comes out as 080008): there the pixels are read from the root window, which shows them as
    they are."""
    if display is None or display.screen().root_depth != 16:
        subprocess.run(["import", "-silent", "-window", str(window.id), path], check=True)
        return
    geometry = window.get_geometry()
    origin = window.translate_coords(display.screen().root, 0, 0)
    area = "%dx%d+%d+%d" % (geometry.width, geometry.height, -origin.x, -origin.y)
    subprocess.run(["import", "-silent", "-window", "root", "-crop", area, "+repage", path], check=True)


def wait_for_picture(look, what, explain=None, deadline=DEADLINE):
    """Calls look() (a screenshot read: what it found, None for nothing) until two looks in a
    row find the same (the program froze on the picture and the screen shows it); returns it.
    Past the deadline, fails with what and explain() (or the last look)."""
    looks = []
    end = time.monotonic() + deadline
    while len(looks) < 2 or looks[-1] is None or looks[-1] != looks[-2]:
        if time.monotonic() > end:
            fail("%s: %s" % (what, explain() if explain else "not on the screen (last look: %s)" % (looks or [None])[-1]))
        if looks:
            time.sleep(0.3)
        looks.append(look())
    return looks[-1]


def pace_schedule(report):
    """The 'pace FRAME due D taken T shown S' lines of a --bench report, as (due, taken, shown)
    in nanoseconds, frame 1 first."""
    schedule = []
    for line in report.splitlines():
        fields = line.split()
        if fields[:1] != ["pace"]:
            continue
        if len(fields) != 8 or fields[2::2] != ["due", "taken", "shown"] or int(fields[1]) != len(schedule) + 1:
            fail("a pace line out of place: %r" % line)
        schedule.append(tuple(int(value) for value in fields[3::2]))
    return schedule


def check_pace(report, rate, frames):
    """Checks a paced run's --bench report by what the program controls, however busy the
    machine: every frame is found due no earlier than its deadline and presented after that;
    the deadlines lie on the grid of 1/rate seconds from the first frame (or from a frame that
    came a whole frame late, which starts it afresh: no burst makes up for lost time); no two
    frames are due less than a period apart. Returns the report's frames a second and how many
    times the grid started afresh (a busy machine's doing), for the log."""
    first = (report.splitlines() or [""])[0].split()
    if len(first) != 6 or first[0::2] != ["frames", "seconds", "fps"] or first[1] != str(frames):
        fail("the report's first line is %r" % (first,))
    schedule = pace_schedule(report)
    if len(schedule) != frames:
        fail("%d pace lines for %d frames" % (len(schedule), frames))
    period = 1_000_000_000 // rate
    anchor, anchored = schedule[0][0], 0  # where the grid starts, and the frame (from 0) it starts at
    fresh = 0
    for number, (due, taken, shown) in enumerate(schedule, 1):
        if not due <= taken <= shown:
            fail("frame %d: due %d, found due %d, shown %d ns: early, or out of order" % (number, due, taken, shown))
        on_grid = anchor + (number - 1 - anchored) * 1_000_000_000 // rate
        if due != on_grid:
            next_on_grid = anchor + (number - anchored) * 1_000_000_000 // rate
            if due != taken or taken < next_on_grid:
                fail("frame %d: due at %d ns, neither on the grid (%d) nor starting it afresh a whole frame late"
                     % (number, due, on_grid))
            anchor, anchored, fresh = due, number - 1, fresh + 1
        if number > 1 and due - schedule[number - 2][0] < period:
            fail("frame %d: due %d ns after frame %d, less than a period (%d ns): a burst"
                 % (number, due - schedule[number - 2][0], number - 1, period))
    seconds = float(first[3])
    if seconds * 1e9 + 1e6 < schedule[-1][2] - schedule[0][0]:  # the report's seconds are rounded to 1 ms
        fail("%d frames at %d a second in %.3f s: less than its own schedule" % (frames, rate, seconds))
    return float(first[5]), fresh
