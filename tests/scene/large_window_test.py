#!/usr/bin/python3
"""The demo enlarged in a real window under an X server (DISPLAY), against the headless frames.

  large_window_test.py scale VORTAN ASSETS       --scale 2: a 1280x960 window named Vortan_C
                                                 that shows headless frame 40 with every pixel
                                                 a 2x2 block, and saves it as the 640x480
                                                 frame; Escape does nothing there, and closing
                                                 the window ends the demo with status 0
  large_window_test.py fullscreen VORTAN ASSETS  --fullscreen: a window covering the screen that
                                                 shows headless frame 40 enlarged by the largest
                                                 whole factor that fits, centred on black;
                                                 Escape ends the demo with status 0
  large_window_test.py toolarge VORTAN ASSETS    --scale one past the largest that fits the screen
                                                 is refused with status 2 before any window, the
                                                 message naming the screen's size and that scale

On a screen of 16 bits (tools/with_xvfb.sh --depth 16) the pictures are compared in the 5, 6
and 5 bits of red, green and blue that the screen keeps.

Exits 77 (skipped) when there is no DISPLAY.
"""
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "host"), os.path.join(here, "..", "support")]
from demo_window_test import HEIGHT, WIDTH, headless_rows, read_rows  # noqa: E402
from window_helpers import SKIPPED, fail, screenshot, wait_for_picture  # noqa: E402
from window_test import Program, find_window, send_delete_window, top_windows, xdotool  # noqa: E402

FRAME = 40
BLACK = bytes(3)


def enlarged(rows, scale, x, y, width, height):
    """The rows of a width x height picture, black, with rows enlarged scale times at (x, y)."""
    black_row = BLACK * width
    picture = [black_row] * y
    for row in rows:
        wide = bytearray(len(row) * scale)
        for copy in range(scale):  # channel c of copy k of pixel i goes to byte 3 * (scale * i + k) + c
            for channel in range(3):
                wide[3 * copy + channel::3 * scale] = row[channel::3]
        line = BLACK * x + bytes(wide) + BLACK * (width - x - len(wide) // 3)
        picture += [line] * scale
    return picture + [black_row] * (height - len(picture))


def screen_bits(display):
    """What the screen keeps of a picture's rows: all of them, or red, green and blue in 5, 6
    and 5 bits on a 16-bit screen."""
    if display.screen().root_depth != 16:
        return lambda rows: rows
    mask = bytes([0xF8, 0xFC, 0xF8]) * 4096
    return lambda rows: [bytes(a & b for a, b in zip(row, mask)) for row in rows]


def first_difference(shown, expected):
    for y, (a, b) in enumerate(zip(shown, expected)):
        if a != b:
            x = next(i for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]) // 3
            return "(%d, %d) is %s, not %s" % (x, y, a[3 * x:3 * x + 3].hex(), b[3 * x:3 * x + 3].hex())
    return None


def check_picture(shown, expected, what):
    difference = first_difference(shown, expected)
    if difference is not None:
        fail("%s: pixel %s" % (what, difference))


def wait_for_window_picture(display, program, folder, expected, what):
    """Screenshots of the program's window, read as rows of the expected picture's size, until
    two in a row show it (the demo froze there) in the bits the screen keeps; the window."""
    width, height = len(expected[0]) // 3, len(expected)
    kept = screen_bits(display)
    expected = kept(expected)
    last = {}

    def look():
        last["window"] = find_window(display, "Vortan_C", program)
        path = os.path.join(folder, "window.png")
        screenshot(last["window"], path, display)
        last["shot"] = kept(read_rows(path, width, height))
        return True if last["shot"] == expected else None

    def explain():
        return "pixel %s" % ((first_difference(last["shot"], expected) or "none, but it kept changing") if last else "none: no screenshot")

    wait_for_picture(look, what, explain)
    return last["window"]


def still_running_after(program, seconds):
    time.sleep(seconds)
    return program.process.poll() is None


def check_scaled(display, vortan, assets, folder):
    saved = os.path.join(folder, "saved.png")
    program = Program([vortan, "--data", assets, "--scale", "2", "--freeze", str(FRAME),
                       "--save-frame", "%d:%s" % (FRAME, saved)])
    try:
        window = find_window(display, "Vortan_C", program)
        geometry = window.get_geometry()
        if (geometry.width, geometry.height) != (2 * WIDTH, 2 * HEIGHT):
            fail("the --scale 2 window is %dx%d, not %dx%d" % (geometry.width, geometry.height, 2 * WIDTH, 2 * HEIGHT))
        headless = headless_rows(vortan, assets, folder, FRAME)
        window = wait_for_window_picture(display, program, folder, enlarged(headless, 2, 0, 0, 2 * WIDTH, 2 * HEIGHT),
                                  "the --scale 2 window is not headless frame %d doubled" % FRAME)
        check_picture(read_rows(saved), headless, "the frame saved from the --scale 2 window")
        xdotool("key", "Escape")
        if not still_running_after(program, 0.5):
            fail("Escape ended the demo in a window (status %s)" % program.process.returncode)
        send_delete_window(display, window)
        status = program.wait()
        if status != 0:
            fail("closing the window ended the demo with status %d: %s" % (status, program.errors()))
    finally:
        program.kill()


def check_full_screen(display, vortan, assets, folder):
    screen = display.screen()
    width, height = screen.width_in_pixels, screen.height_in_pixels
    scale = max(1, min(width // WIDTH, height // HEIGHT))
    x, y = (width - scale * WIDTH) // 2, (height - scale * HEIGHT) // 2
    program = Program([vortan, "--data", assets, "--fullscreen", "--freeze", str(FRAME)])
    try:
        window = find_window(display, "Vortan_C", program)
        geometry = window.get_geometry()
        origin = window.translate_coords(screen.root, 0, 0)
        if (geometry.width, geometry.height, -origin.x, -origin.y) != (width, height, 0, 0):
            fail("the full-screen window is %dx%d at (%d, %d), not the %dx%d screen"
                 % (geometry.width, geometry.height, -origin.x, -origin.y, width, height))
        expected = enlarged(headless_rows(vortan, assets, folder, FRAME), scale, x, y, width, height)
        wait_for_window_picture(display, program, folder, expected,
                         "the screen is not headless frame %d enlarged %d times at (%d, %d) on black" % (FRAME, scale, x, y))
        xdotool("key", "Escape")
        status = program.wait()
        if status != 0:
            fail("Escape ended the full-screen demo with status %d: %s" % (status, program.errors()))
    finally:
        program.kill()


def check_too_large(display, vortan, assets, folder):
    screen = display.screen()
    width, height = screen.width_in_pixels, screen.height_in_pixels
    largest = min(width // WIDTH, height // HEIGHT)
    scale = largest + 1
    program = Program([vortan, "--data", assets, "--scale", str(scale), "--frames", "3"])
    status = program.wait()
    message = ("vortan: --scale %d makes a %dx%d window, larger than the %dx%d screen; the largest scale that fits is %d\n"
               % (scale, scale * WIDTH, scale * HEIGHT, width, height, largest))
    if status != 2 or not program.errors().startswith(message):
        fail("--scale %d on a %dx%d screen: status %d, %r" % (scale, width, height, status, program.errors()))
    if [window for window, name in top_windows(display) if name == "Vortan_C"]:
        fail("a window was made")


def main():
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIPPED
    from Xlib import display as xdisplay
    mode, vortan, assets = sys.argv[1:4]
    display = xdisplay.Display()
    with tempfile.TemporaryDirectory() as folder:
        {"scale": check_scaled, "fullscreen": check_full_screen, "toolarge": check_too_large}[mode](display, vortan, assets, folder)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
