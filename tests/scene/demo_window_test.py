#!/usr/bin/python3
"""The whole demo in a real window under an X server (DISPLAY), against the headless frames.

  demo_window_test.py VORTAN ASSETS

The demo runs in a window and freezes after a chosen frame; a screenshot of the window must
equal, pixel for pixel, the headless frame of the same number. With R and SPACE held in the
window the frozen frame is a fresh snapshot of that frame moved by one melt step: every
pixel shows the headless frame's pixel from 0 to 2 columns left and 0 to 2 rows below, and
some pixels have moved. Closing the window ends the program with status 0. Exits 77
(skipped) when there is no DISPLAY.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host"))
from window_test import Program, SKIPPED, fail, find_window, send_delete_window, xdotool  # noqa: E402

WIDTH, HEIGHT = 640, 480


def read_rows(path, width=WIDTH, height=HEIGHT):
    """The picture as a list of rows of bytes, three (r, g, b) a pixel, through ImageMagick's PPM."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    fields = data.split(maxsplit=4)  # P6, width, height, maximum, pixels
    if fields[0] != b"P6" or (int(fields[1]), int(fields[2])) != (width, height):
        fail("%s is %sx%s, not a %dx%d picture" % (path, fields[1].decode(), fields[2].decode(), width, height))
    pixels = fields[4]
    return [pixels[3 * width * y:3 * width * (y + 1)] for y in range(height)]


def read_picture(path):
    """The picture as a list of rows of (r, g, b) byte triples."""
    return [[row[3 * x:3 * x + 3] for x in range(WIDTH)] for row in read_rows(path)]


def save_headless_frame(vortan, assets, folder, frame):
    path = os.path.join(folder, "headless-%d.png" % frame)
    subprocess.run([vortan, "--headless", "--data", assets, "--frames", str(frame),
                    "--save-frame", "%d:%s" % (frame, path)], check=True)
    return path


def headless_frame(vortan, assets, folder, frame):
    return read_picture(save_headless_frame(vortan, assets, folder, frame))


def headless_rows(vortan, assets, folder, frame):
    return read_rows(save_headless_frame(vortan, assets, folder, frame))


def screenshot_when_frozen(display, program, folder, frame, read):
    """Screenshots of the program's window until two in a row agree; the window and the last,
    read with read(path)."""
    shots = []
    end = time.monotonic() + 240  # 600 melting frames take 90 s in the sanitizer build on a busy machine
    while time.monotonic() < end:
        time.sleep(0.3)
        window = find_window(display, "Vortan_C", program)
        path = os.path.join(folder, "window-%d-%d.png" % (frame, len(shots)))
        subprocess.run(["/usr/bin/import", "-window", str(window.id), path], check=True)
        shots.append(read(path))
        if len(shots) >= 2 and shots[-1] == shots[-2]:
            return window, shots[-1]
    fail("the window did not freeze after frame %d" % frame)


def frozen_window(display, vortan, assets, folder, frame, keys=()):
    """Runs the demo in a window with the keys held from its first frames until it froze
    after the given frame, and returns a screenshot of the window."""
    program = Program([vortan, "--data", assets, "--freeze", str(frame)])
    pressed = []
    try:
        find_window(display, "Vortan_C", program)
        for key in keys:
            xdotool("keydown", key)
            pressed.append(key)
        window, shot = screenshot_when_frozen(display, program, folder, frame, read_picture)
        send_delete_window(display, window)
        status = program.wait()
        if status != 0:
            fail("closing the window ended the demo with status %d: %s" % (status, program.errors()))
        return shot
    finally:
        for key in pressed:  # even after a failure: the server would keep them down for the next test
            xdotool("keyup", key)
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
        still = frozen_window(display, vortan, assets, folder, 40)
        if still != headless_frame(vortan, assets, folder, 40):
            fail("the window does not show headless frame 40")

        melted = frozen_window(display, vortan, assets, folder, 600, keys=("r", "space"))
        check_one_melt_step(melted, headless_frame(vortan, assets, folder, 600))
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
