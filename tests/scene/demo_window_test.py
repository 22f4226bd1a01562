#!/usr/bin/python3
"""The whole demo in a real window under an X server (DISPLAY), against the headless frames.

  demo_window_test.py VORTAN ASSETS

The demo runs in a window and freezes after a chosen frame; a screenshot of the window must
equal, pixel for pixel, the headless frame of the same number. With R and SPACE held in the
window from its first frame, the frozen frame equals the headless frame with both keys held
from frame 1 (--hold), and it is a fresh snapshot of the plain frame moved by one melt step:
every pixel shows the plain frame's pixel from 0 to 2 columns left and 0 to 2 rows below,
and many pixels have moved. Closing the window ends the program with status 0. Exits 77
(skipped) when there is no DISPLAY.

The test maps the demo's window itself, as a window manager would, and gives it the input
focus and the keys in one step while it holds the server: the demo draws only while it has
the focus, so its first frame already sees the keys, however fast or slow it runs.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host"))
from window_test import TIMEOUT, Program, SKIPPED, fail, find_window, send_delete_window  # noqa: E402

WIDTH, HEIGHT = 640, 480


def read_rows(path, width=WIDTH, height=HEIGHT):
    """The picture as a list of rows of bytes, three (r, g, b) a pixel, through ImageMagick's PPM."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    # P6, width, height, maximum, one white-space byte, the pixels (whose first bytes may be white space)
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", data)
    if header is None or (int(header[1]), int(header[2])) != (width, height):
        fail("%s is not a %dx%d picture: %r" % (path, width, height, data[:20]))
    pixels = data[header.end():]
    return [pixels[3 * width * y:3 * width * (y + 1)] for y in range(height)]


def read_picture(path):
    """The picture as a list of rows of (r, g, b) byte triples."""
    return [[row[3 * x:3 * x + 3] for x in range(WIDTH)] for row in read_rows(path)]


def save_headless_frame(vortan, assets, folder, frame, held=()):
    """Saves headless frame number frame, with the keys named in held (such as "R") held from
    frame 1, and returns the file's path."""
    path = os.path.join(folder, "headless-%d-%s.png" % (frame, "-".join(held)))
    holds = [argument for key in held for argument in ("--hold", "%s@1-%d" % (key, frame))]
    subprocess.run([vortan, "--headless", "--data", assets, "--frames", str(frame),
                    "--save-frame", "%d:%s" % (frame, path)] + holds, check=True)
    return path


def headless_frame(vortan, assets, folder, frame, held=()):
    return read_picture(save_headless_frame(vortan, assets, folder, frame, held))


def headless_rows(vortan, assets, folder, frame):
    return read_rows(save_headless_frame(vortan, assets, folder, frame))


def keycode(display, key):
    from Xlib import XK
    return display.keysym_to_keycode(XK.string_to_keysym(key))


def start_managed(display, arguments, keys):
    """Starts the program and, as a window manager, maps the first window it asks to map; the
    mapping, the input focus and the keys (X key names) go to the server as one step.
    Returns the program and its window."""
    from Xlib import X
    from Xlib.ext import xtest
    root = display.screen().root
    root.change_attributes(event_mask=X.SubstructureRedirectMask)
    display.sync()
    program = Program(arguments)
    window = None
    end = time.monotonic() + TIMEOUT
    try:
        while window is None:
            if not display.pending_events():
                if program.process.poll() is not None:
                    fail("the program ended (status %s) before it showed a window: %s"
                         % (program.process.returncode, program.errors()))
                if time.monotonic() > end:
                    fail("the program asked for no window to be shown")
                time.sleep(0.01)
                continue
            event = display.next_event()
            if event.type == X.ConfigureRequest:  # granted as asked
                fields = {"x": X.CWX, "y": X.CWY, "width": X.CWWidth, "height": X.CWHeight,
                          "border_width": X.CWBorderWidth, "stack_mode": X.CWStackMode}
                event.window.configure(**{name: getattr(event, name) for name, bit in fields.items()
                                          if event.value_mask & bit})
            elif event.type == X.MapRequest:
                window = event.window
        display.grab_server()
        window.map()
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        for key in keys:
            xtest.fake_input(display, X.KeyPress, keycode(display, key))
    except BaseException:
        program.kill()
        raise
    finally:
        root.change_attributes(event_mask=0)  # managing ends with this window
        display.ungrab_server()
        display.sync()
    return program, window


def release(display, keys):
    """Lets go of the keys still held (and forgets them), so that nothing after this sees them down."""
    from Xlib import X
    from Xlib.ext import xtest
    while keys:
        xtest.fake_input(display, X.KeyRelease, keycode(display, keys.pop()))
    display.sync()


def frozen_window(display, vortan, assets, folder, frame, expected, keys=()):
    """Runs the demo in a window with the keys held from its first frame, waits until the
    window shows the expected picture in two screenshots in a row (the demo froze after the
    given frame), closes the window and returns the picture."""
    program, window = start_managed(display, [vortan, "--data", assets, "--freeze", str(frame)], keys)
    held = list(keys)
    try:
        shots = []
        end = time.monotonic() + TIMEOUT
        while len(shots) < 2 or shots[-1] != expected or shots[-2] != expected:
            if time.monotonic() > end:
                last = shots[-1] if shots else []
                differing = sum(a != b for row, want in zip(last, expected) for a, b in zip(row, want))
                fail("the window did not stay at frame %d: %d pixels differ in the last screenshot"
                     % (frame, differing))
            time.sleep(0.3)
            path = os.path.join(folder, "window-%d-%d.png" % (frame, len(shots)))
            subprocess.run(["/usr/bin/import", "-window", str(window.id), path], check=True)
            shots.append(read_picture(path))
        release(display, held)
        send_delete_window(display, window)
        status = program.wait()
        if status != 0:
            fail("closing the window ended the demo with status %d: %s" % (status, program.errors()))
        return shots[-1]
    finally:
        release(display, held)
        program.kill()


def check_one_melt_step(shown, frame):
    """Each shown pixel is the frame's pixel at (x - dx, y + dy) for some dx, dy in 0..2."""
    moved = 0
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixel = shown[y][x]
            if pixel == frame[y][x]:
                continue
            sources = [frame[y + dy][x - dx] for dx in range(3) for dy in range(3)
                       if x - dx >= 0 and y + dy < HEIGHT]
            if pixel not in sources:
                fail("pixel (%d, %d) is not one melt step from the frame" % (x, y))
            moved += 1
    if moved < 10000:
        fail("only %d pixels moved: the screen did not melt" % moved)


def main():
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIPPED
    from Xlib import display as xdisplay
    vortan, assets = sys.argv[1], sys.argv[2]
    display = xdisplay.Display()
    with tempfile.TemporaryDirectory() as folder:
        frozen_window(display, vortan, assets, folder, 40, headless_frame(vortan, assets, folder, 40))

        held = headless_frame(vortan, assets, folder, 60, held=("R", "SPACE"))
        melted = frozen_window(display, vortan, assets, folder, 60, held, keys=("r", "space"))
        check_one_melt_step(melted, headless_frame(vortan, assets, folder, 60))
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
