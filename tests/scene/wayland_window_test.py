#!/usr/bin/python3
"""The demo on a Wayland compositor, as a Wayland client and through the compositor's XWayland.

  wayland_window_test.py wayland CHECK VORTAN ASSETS    the program with WAYLAND_DISPLAY, no DISPLAY
  wayland_window_test.py xwayland CHECK VORTAN ASSETS   the program with DISPLAY set to the
                                                        compositor's XWayland, no WAYLAND_DISPLAY

Run inside tools/with_weston.sh (--xwayland for the second), itself inside an X server
(tools/with_xvfb.sh --size 1280x1024) whose root window shows the compositor's output: what a
person would see is read from there (DISPLAY, for screenshots and xdotool's keys).

CHECK is one of
  runs      300 frames with --bench: status 0, the report's frame count, no error; the window's
            app id (Wayland) or class (X11) is "vortan"
  paced     --fps 60 --frames 180 --bench: the report's schedule (window_helpers.check_pace):
            no frame early, every deadline on the grid or a fresh start a whole frame late,
            no burst; the rate reached is printed, not judged (a busy machine may be slow)
  frozen    --freeze 40: headless frame 40 is found pixel for pixel on the screen; SIGTERM
            ends the program with status 0
  scale     --scale 2 --freeze 40: headless frame 40 with every pixel a 2x2 block is on the screen
  full      --fullscreen --freeze 40: the whole screen is headless frame 40 enlarged twice and
            centred on black; Escape, typed on the X server, reaches the program through the
            compositor and ends it with status 0
  keys      R and SPACE held through the compositor while the demo draws 600 frames, recorded:
            the record holds them, plays back headless with every frame equal, and its last
            frame is melted (unlike the plain one)
Exits 77 (skipped) without WAYLAND_DISPLAY or DISPLAY.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "host"), os.path.join(here, "..", "support")]
from demo_window_test import HEIGHT, WIDTH, headless_rows, read_rows  # noqa: E402
from large_window_test import enlarged  # noqa: E402
from window_helpers import DEADLINE, SKIPPED, check_pace, fail, wait_for_picture  # noqa: E402
from window_test import top_windows  # noqa: E402

FRAME = 40


class Run:
    """The program on the compositor; its output is collected in files (never a full pipe)."""

    def __init__(self, home, folder, arguments, extra_environment=None):
        environment = dict(os.environ)
        for name in ("SDL_VIDEODRIVER", "SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"):
            environment.pop(name, None)
        if home == "wayland":
            environment.pop("DISPLAY")
        else:
            environment["DISPLAY"] = os.environ["XWAYLAND_DISPLAY"]
            environment.pop("WAYLAND_DISPLAY")
        environment.update(extra_environment or {})
        self.out_path = os.path.join(folder, "out.txt")
        self.error_path = os.path.join(folder, "errors.txt")
        with open(self.out_path, "w") as out, open(self.error_path, "w") as errors:
            self.process = subprocess.Popen(arguments, stdout=out, stderr=errors, stdin=subprocess.DEVNULL,
                                            env=environment)

    def wait(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end: %s" % self.errors())

    def out(self):
        with open(self.out_path) as text:
            return text.read()

    def errors(self):
        with open(self.error_path) as text:
            return text.read()

    def expect_running(self):
        if self.process.poll() is not None:
            fail("the program ended with status %d: %s" % (self.process.returncode, self.errors()))

    def end_with(self, number, what):
        self.expect_running()
        self.process.send_signal(number)
        status = self.wait()
        if status != 0:
            fail("%s ended the program with status %d: %s" % (what, status, self.errors()))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def screen_rows(folder):
    """The X server's root window, which shows the compositor's output, as rows of r, g, b bytes."""
    path = os.path.join(folder, "screen.png")
    subprocess.run(["/usr/bin/import", "-window", "root", path], check=True)
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    return read_rows(path, int(size[0]), int(size[1]))


def find_picture(screen, picture):
    """Where the picture's rows appear whole on the screen, as (x, y); None if nowhere."""
    middle = len(picture) // 2
    key = picture[middle]
    for y in range(len(screen) - len(picture) + 1):
        row = screen[y + middle]
        start = row.find(key)
        while start != -1:
            if start % 3 == 0 and all(screen[y + i][start:start + len(line)] == line for i, line in enumerate(picture)):
                return start // 3, y
            start = row.find(key, start + 1)
    return None


def check_runs(home, vortan, assets, folder):
    debug = {"WAYLAND_DEBUG": "client"} if home == "wayland" else {}
    run = Run(home, folder, [vortan, "--data", assets, "--frames", "300", "--bench"], debug)
    status = run.wait()
    report = run.out().splitlines()
    if status != 0 or not report or not report[0].startswith("frames 300 seconds "):
        fail("300 frames ended with status %d, report %r: %s" % (status, report[:1], run.errors()[-2000:]))
    if home == "wayland":
        # The app id that the desktop entry's name and icon attach to, as the program asks for it.
        if 'set_app_id("vortan")' not in run.errors():
            fail("the window did not ask for the app id vortan")
        for message in ("No display", "cannot show"):
            if message in run.errors():
                fail("the run said %r" % message)
    elif "X Error" in run.errors() or "No display" in run.errors():
        fail("the run said: %s" % run.errors())


def check_class(vortan, assets, folder):
    """Through XWayland: the window's X class, read from the compositor's X server."""
    from Xlib import display as xdisplay
    run = Run("xwayland", folder, [vortan, "--data", assets, "--freeze", "1"])
    try:
        display = xdisplay.Display(os.environ["XWAYLAND_DISPLAY"])
        end = time.monotonic() + DEADLINE
        while True:
            run.expect_running()
            classes = [window.get_wm_class() for window, name in top_windows(display) if name == "Vortan_C"]
            if classes:
                break
            if time.monotonic() > end:
                fail("no window Vortan_C on the compositor's X server")
            time.sleep(0.1)
        if classes[0] != ("vortan", "vortan"):
            fail("the window's class is %r, not ('vortan', 'vortan')" % (classes[0],))
        run.end_with(signal.SIGTERM, "SIGTERM")
    finally:
        run.kill()


def check_paced(home, vortan, assets, folder):
    run = Run(home, folder, [vortan, "--data", assets, "--fps", "60", "--frames", "180", "--bench"])
    status = run.wait()
    if status != 0:
        fail("the paced run ended with status %d: %s" % (status, run.errors()))
    rate, fresh = check_pace(run.out(), 60, 180)
    print("180 frames at --fps 60: %.1f a second, the grid started afresh %d times" % (rate, fresh))


def check_frozen(home, vortan, assets, folder, options, picture, what):
    run = Run(home, folder, [vortan, "--data", assets, "--freeze", str(FRAME)] + options)
    try:
        last = {}

        def look():
            run.expect_running()
            last["screen"] = screen_rows(folder)
            return find_picture(last["screen"], picture)
        place = wait_for_picture(look, what)
        return run, place, last["screen"]
    except BaseException:
        run.kill()
        raise


def check_plain(home, vortan, assets, folder):
    run, _, _ = check_frozen(home, vortan, assets, folder, [], headless_rows(vortan, assets, folder, FRAME),
                             "headless frame %d" % FRAME)
    try:
        run.end_with(signal.SIGTERM, "SIGTERM")
    finally:
        run.kill()


def check_scale(home, vortan, assets, folder):
    doubled = enlarged(headless_rows(vortan, assets, folder, FRAME), 2, 0, 0, 2 * WIDTH, 2 * HEIGHT)
    run, _, _ = check_frozen(home, vortan, assets, folder, ["--scale", "2"], doubled,
                             "headless frame %d doubled" % FRAME)
    try:
        run.end_with(signal.SIGTERM, "SIGTERM")
    finally:
        run.kill()


def check_full(home, vortan, assets, folder):
    screen = screen_rows(folder)
    width, height = len(screen[0]) // 3, len(screen)
    scale = min(width // WIDTH, height // HEIGHT)
    x, y = (width - scale * WIDTH) // 2, (height - scale * HEIGHT) // 2
    whole = enlarged(headless_rows(vortan, assets, folder, FRAME), scale, x, y, width, height)
    run, place, _ = check_frozen(home, vortan, assets, folder, ["--fullscreen"], whole,
                                 "the whole screen as headless frame %d enlarged %d times on black" % (FRAME, scale))
    try:
        if place != (0, 0):
            fail("the full-screen picture is at %r" % (place,))
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        status = run.wait()
        if status != 0:
            fail("Escape ended the full-screen demo with status %d: %s" % (status, run.errors()))
    finally:
        run.kill()


def next_screens(run, folder, same, when):
    """Screenshots until two in a row are the same (same=True: the demo froze) or differ
    (same=False: the demo draws, so its window has the keyboard); returns the last. when
    names the moment, for the failure."""
    end = time.monotonic() + DEADLINE
    last = screen_rows(folder)
    while time.monotonic() < end:
        run.expect_running()
        time.sleep(0.3)
        screen = screen_rows(folder)
        if (screen == last) == same:
            return screen
        last = screen
    fail("the demo %s %s" % ("did not freeze" if same else "drew nothing", when))


def check_keys(home, vortan, assets, folder):
    # At 20 frames a second the 600 frames take 30 s, far past the few screenshots before the
    # keys go down. Once they are, what the program took is read from its recording, not from
    # the screen: the compositor's output, read from the outer X server, was seen to stand still
    # while the program drew on (its recording reached its last frame), most often through
    # XWayland.
    frames = 600
    record = os.path.join(folder, "held.vrp")
    run = Run(home, folder, [vortan, "--data", assets, "--fps", "20", "--frames", str(frames), "--record", record])
    held = []
    try:
        for _ in range(2):  # the demo draws on the screen: its window is shown and has the keyboard
            next_screens(run, folder, False, "before the keys were held")
        for key in ("r", "space"):
            subprocess.run(["xdotool", "keydown", key], check=True)
            held.append(key)
        status = run.wait()
        if status != 0:
            fail("the demo ended with status %d: %s" % (status, run.errors()))
    finally:
        for key in held:
            subprocess.run(["xdotool", "keyup", key], check=True)
        run.kill()
    with open(record) as text:
        lines = text.read().splitlines()
    pressed = {word for line in lines for word in line.split()[2:]}
    if not {"+R", "+SPACE"} <= pressed:
        fail("the keys held on the X server did not reach the program through the compositor")
    melted = os.path.join(folder, "melted.png")
    played = subprocess.run([vortan, "--headless", "--data", assets, "--play", record, "--save-frame",
                             "%d:%s" % (frames, melted)], capture_output=True, text=True)
    if played.returncode != 0 or played.stdout.strip() != "replay: %d frames, all equal" % frames:
        fail("the recording played back: status %d, %r %r" % (played.returncode, played.stdout, played.stderr))
    if read_rows(melted) == headless_rows(vortan, assets, folder, frames):
        fail("SPACE held: frame %d did not melt" % frames)


CHECKS = {"runs": check_runs, "paced": check_paced, "frozen": check_plain, "scale": check_scale,
          "full": check_full, "keys": check_keys}


def main():
    if not os.environ.get("WAYLAND_DISPLAY") or not os.environ.get("DISPLAY"):
        print("no compositor (WAYLAND_DISPLAY) inside an X server (DISPLAY): skipped")
        return SKIPPED
    home, check, vortan, assets = sys.argv[1:5]
    if home == "xwayland" and not os.environ.get("XWAYLAND_DISPLAY"):
        fail("the compositor runs no XWayland (tools/with_weston.sh --xwayland)")
    # The compositor draws its pointer into its output: out of the way, at the bottom right
    # corner, which a window placed on this screen never covers (nor one that fills it: the
    # program hides the pointer there).
    width, height = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                                   check=True).stdout.split()
    subprocess.run(["xdotool", "mousemove", str(int(width) - 1), str(int(height) - 1)], check=True)
    with tempfile.TemporaryDirectory() as folder:
        CHECKS[check](home, vortan, assets, folder)
        if home == "xwayland" and check == "runs":
            check_class(vortan, assets, folder)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
