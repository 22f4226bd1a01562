#!/usr/bin/python3
"""The Windows program under Wine (WINEPREFIX set up), on an X server (DISPLAY) for its window.

  wine_test.py VORTAN_EXE LINUX_VORTAN ASSETS GOLDEN [CHECK...]

Checks (all by default):
  headless    the headless frames equal the golden frames and, pixel for pixel, the Linux
              program's frames of the same numbers, melts included
  unicode     --data in a folder named "données", --save-frame into one named "データ"
  devices     NUL, CON, COM1 are refused as --save-frame targets (status 2); --export is refused
              with a message that names the Linux edition, which has it (status 2)
  interrupt   Ctrl-C (SIGINT to Wine, a console event for the program) ends a --bench run like
              a close: the report, status 0. Not among the default checks: Wine hands a Unix
              terminal's Ctrl-C only to console programs, and vortan.exe is a GUI program that
              attaches to its parent's console (where Windows sends it the event)
  window      the window "Vortan_C": a 640x480 client area whose frozen picture equals the
              headless frame; SPACE and R held give the melted frame; its close, status 0
  errorbox    no assets: the box that says where they were looked for, then the box
              "Unhandled Exception!" with both texts (read from its controls by box_text.exe);
              Return dismisses each, status 1
  textboxes   started without a console (as by a shortcut, through no_console.exe): a usage
              error, --help and --version each in a box "Vortan"; Return dismisses it; status 2
              for the errors, 0 otherwise
  scale       --scale 2: every pixel a 2x2 block
  fullscreen  --fullscreen: the picture enlarged on black over the screen; Alt+Enter to a window,
              where Escape does nothing, Alt+Enter back, where Escape ends it, status 0
  console     a GUI program (subsystem 2) whose --version, --help and usage errors reach a pipe
              and a console (cmd /c); --help names the folder of vortan.exe
  resources   the icon group (16 to 256), the version information and the manifest (the
              program's architecture, per-monitor DPI, the older flag, Windows 7 to 11, common
              controls 6, UTF-8), read back
  zip         the zip (ZIP=...): unpacked into "Mes Démos", its program started elsewhere draws
              frame 30 exactly; README.txt: the photosensitivity warning first, lines of at most
              72 characters, nothing of the other editions; every licence that
              LICENSES\README.txt names is in it, and exactly those packaging/licences.txt
              gives the zip
  minimise    minimised, the window draws nothing and waits (no processor time), says once that
              it lost the keyboard and the mouse, on standard error and to the debugger
              (OutputDebugStringA); restored, it draws again
  altenter    Alt+Enter: the whole screen, then the 640x480 window again, where Escape does
              nothing; Alt+Enter again, and Escape ends it, status 0
  dpi         at 144 DPI and after WM_DPICHANGED the client area stays 640x480 pixels
  pace        --fps 60 in a window, 180 frames: the --bench report's schedule (no frame early,
              every deadline on the grid or a fresh start a whole frame late, no burst); the
              rate reached is printed, not judged
  player      a replay (REPLAY=..., melt.vrp) in a window, paused with P: Home, Right, comma (a step
              back), Shift+Right, a digit and End land on exactly the Linux program's frames of
              that replay (above the readout's band); P after End ends it all equal, status 0
  installer   (SETUP=...) silent install, its shortcuts and its entry among installed apps, the
              installed program is the zip's (the edition of this prefix's kind) and draws frame 30
              from another folder; the shortcuts' descriptions, EstimatedSize; with the demo
              running, a silent install and uninstall stop with status 2 and change nothing;
              silent uninstall leaves nothing
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "host"), os.path.join(here, "..", "support")]
from window_helpers import check_pace as check_pace_schedule, fail, screenshot, wait_for_picture as wait_for_look  # noqa: E402
from window_test import send_delete_window  # noqa: E402

WIDTH, HEIGHT = 640, 480
TIMEOUT = 120.0  # for what Wine must do: slow on a busy machine
HOLDS = ["--hold", "SPACE@200-230", "--hold", "R@300-320", "--hold", "SPACE@300-320"]
GOLDEN_FRAMES = [1, 30, 134, 150, 230, 320, 468]
BOX_TEXT = None  # box_text.exe, beside the tests' other programs
WINDOW_TOOL = None  # window_tool.exe, beside it
NO_CONSOLE = None  # no_console.exe, beside it
WARNING = ("WARNING: photosensitivity. This demo flashes bright, saturated colours over most of the screen many "
           "times a second, which can trigger seizures in people with photosensitive epilepsy. If you or anyone "
           "watching may be sensitive, start it with reduced flashing (--reduce-flashing) and stop at once if you "
           "feel unwell. P pauses.")


def wine(exe, arguments, folder=None, **options):
    return subprocess.run(["wine", exe] + arguments, cwd=folder, capture_output=True, text=True,
                          timeout=120, **options)


def read_rows(path, width=WIDTH, height=HEIGHT):
    """The picture as rows of bytes, three (r, g, b) a pixel, through ImageMagick's PPM."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields = data.split(maxsplit=4)
    if (int(fields[1]), int(fields[2])) != (width, height):
        fail("%s is %sx%s, not %dx%d" % (path, fields[1].decode(), fields[2].decode(), width, height))
    return [fields[4][3 * width * y:3 * width * (y + 1)] for y in range(height)]


def same_picture(a, b, what):
    rows_a, rows_b = read_rows(a), read_rows(b)
    for y in range(HEIGHT):
        if rows_a[y] != rows_b[y]:
            x = next(i for i in range(0, 3 * WIDTH, 3) if rows_a[y][i:i + 3] != rows_b[y][i:i + 3]) // 3
            fail("%s: first difference at (%d, %d)" % (what, x, y))


def saved_frames(command, folder, frames, extra, prefix):
    arguments = ["--headless", "--frames", str(max(frames))] + extra
    for frame in frames:
        arguments += ["--save-frame", "%d:%s" % (frame, os.path.join(folder, "%s-%d.png" % (prefix, frame)))]
    result = subprocess.run(command + arguments, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        fail("%s ended with status %d: %s" % (" ".join(command), result.returncode, result.stderr))
    return [os.path.join(folder, "%s-%d.png" % (prefix, frame)) for frame in frames]


def check_headless(exe, linux, assets, golden, folder):
    ours = saved_frames(["wine", exe, "--data", assets], folder, GOLDEN_FRAMES, HOLDS, "windows")
    theirs = saved_frames([linux, "--data", assets], folder, GOLDEN_FRAMES, HOLDS, "linux")
    for frame, windows_frame, linux_frame in zip(GOLDEN_FRAMES, ours, theirs):
        same_picture(windows_frame, os.path.join(golden, "frame-%d.png" % frame), "frame %d against the golden frame" % frame)
        same_picture(windows_frame, linux_frame, "frame %d against Linux's" % frame)
    # A long melt, with fresh snapshots and the model's returns, at other frame numbers too.
    frames = [60, 250, 600, 1000]
    melt = ["--hold", "SPACE@50-700", "--hold", "R@240-260", "--hold", "UP@400-450", "--hold", "DOWN@800-900"]
    ours = saved_frames(["wine", exe, "--data", assets], folder, frames, melt, "windows-melt")
    theirs = saved_frames([linux, "--data", assets], folder, frames, melt, "linux-melt")
    for frame, windows_frame, linux_frame in zip(frames, ours, theirs):
        same_picture(windows_frame, linux_frame, "melted frame %d against Linux's" % frame)


def check_unicode(exe, assets, folder):
    data = os.path.join(folder, "données")
    shutil.copytree(assets, data)
    target = os.path.join(folder, "データ")
    os.mkdir(target)
    result = wine(exe, ["--headless", "--data", data, "--frames", "30", "--save-frame", "30:" + os.path.join(target, "フレーム.png")])
    if result.returncode != 0:
        fail("--data données and --save-frame into データ: status %d: %s" % (result.returncode, result.stderr))
    same_picture(os.path.join(target, "フレーム.png"), os.path.join(folder, "windows-30.png"), "frame 30 through Unicode folders")
    # A run's pattern from the root of the current drive (a path of Linux, under Wine).
    result = wine(exe, ["--headless", "--data", data, "--frames", "2", "--save-frames", "1-2:" + os.path.join(target, "%d.png")])
    if result.returncode != 0 or not os.path.exists(os.path.join(target, "2.png")):
        fail("--save-frames into データ: status %d: %s" % (result.returncode, result.stderr[:300]))
    # Relative paths in the Windows form, from the folder of the data.
    result = wine(exe, ["--headless", "--data", "données", "--frames", "1", "--save-frame", "1:データ\\1.png"], folder)
    if result.returncode != 0 or not os.path.exists(os.path.join(target, "1.png")):
        fail("relative Unicode paths: status %d: %s" % (result.returncode, result.stderr))


def check_devices(exe, assets, folder):
    for device in ["NUL", "con", "COM1", "nul.png", os.path.join(folder, "aux")]:
        result = wine(exe, ["--headless", "--data", assets, "--frames", "1", "--save-frame", "1:" + device], folder)
        if result.returncode != 2 or "device" not in result.stderr:
            fail("--save-frame 1:%s: status %d, %r" % (device, result.returncode, result.stderr[:200]))
    result = wine(exe, ["--headless", "--data", assets, "--frames", "1", "--export", "demo.mp4"], folder)
    if result.returncode != 2 or "video export is not in this edition: the Linux edition" not in result.stderr:
        fail("--export: status %d, %r" % (result.returncode, result.stderr[:200]))
    if os.path.exists(os.path.join(folder, "demo.mp4")):
        fail("--export: a file was made in an edition without video export")


def check_interrupt(exe, assets, folder):
    # Frame 5's file tells that the loop runs, and the console's handler is in place.
    marker = os.path.join(folder, "running.png")
    program = subprocess.Popen(["wine", exe, "--headless", "--data", assets, "--bench", "--save-frame", "5:" + marker],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    end = time.monotonic() + TIMEOUT
    while not os.path.exists(marker) and program.poll() is None and time.monotonic() < end:
        time.sleep(0.1)
    if program.poll() is not None or not os.path.exists(marker):
        program.kill()
        fail("the --bench run ended by itself or never drew frame 5: %s" % program.stderr.read())
    time.sleep(0.5)
    program.send_signal(2)
    out, errors = program.communicate(timeout=TIMEOUT)
    frames = int(out.split()[1]) if out.startswith("frames ") else 0
    if program.returncode != 0 or frames < 5:
        fail("Ctrl-C: status %d, output %r, errors %r" % (program.returncode, out[:200], errors[:300]))


# The window, through python3-xlib and xdotool.

def xdotool(*arguments):
    return subprocess.run(["xdotool"] + [str(a) for a in arguments], capture_output=True, text=True)


def press(window, action, *keys):
    """Keys typed at the window as a user would (XTEST), once it has the input focus."""
    xdotool("windowfocus", "--sync", window.id)
    xdotool(action, *keys)


def find_window(display, name, program):
    """The top-level X window whose name is name, once it is mapped."""
    from Xlib import X
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = xdotool("search", "--onlyvisible", "--name", "^%s$" % name).stdout.split()
        for identifier in found:
            window = display.create_resource_object("window", int(identifier))
            if window.get_attributes().map_state == X.IsViewable:
                return window
        if program.poll() is not None:
            fail("the program ended (status %s) before the window %r appeared: %s"
                 % (program.returncode, name, program.stderr.read()))
        time.sleep(0.1)
    fail("no window named %r" % name)


def picture_rows(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, [fields[4][3 * width * y:3 * width * (y + 1)] for y in range(height)]


def find_picture(shot, expected, scale=1):
    """Where the expected picture, each pixel a scale x scale block, is in the screenshot; None
    when it is not there whole."""
    width, height, rows = picture_rows(shot)
    want = picture_rows(expected)[2]  # of any size
    if scale > 1:
        want = [b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3)) for row in want for _ in range(scale)]
    first = want[0]
    for y in range(height - len(want) + 1):
        x = rows[y].find(first)
        while x >= 0 and x % 3 != 0:
            x = rows[y].find(first, x + 1)
        if x >= 0 and all(rows[y + k][x:x + len(first)] == want[k] for k in range(len(want))):
            return x // 3, y, width, height
    return None


def wait_for_picture(window, expected, folder, what, scale=1):
    """Where the window shows the expected picture, once two screenshots in a row show it there."""
    shot = os.path.join(folder, "shot.png")

    def look():
        screenshot(window, shot)
        return find_picture(shot, expected, scale)
    return wait_for_look(look, what, lambda: "the window never showed the expected picture (last screenshot %s)" % shot,
                         deadline=TIMEOUT)


def wait_until_still(window, shot, seconds):
    """Waits the seconds, then until two screenshots half a second apart agree; the last is shot."""
    time.sleep(seconds)
    end = time.monotonic() + TIMEOUT
    screenshot(window, shot)
    while time.monotonic() < end:
        time.sleep(0.5)
        previous = open(shot, "rb").read()
        screenshot(window, shot)
        if picture_rows(shot)[2] == picture_rows_of_bytes(previous):
            return
    fail("the window's picture never stood still")


def picture_rows_of_bytes(data):
    path = tempfile.mktemp(suffix=".png")
    with open(path, "wb") as out:
        out.write(data)
    try:
        return picture_rows(path)[2]
    finally:
        os.remove(path)


def cover(display, window):
    """Maps a grey window over the whole window for a moment, then takes it away."""
    from Xlib import X
    geometry = window.get_geometry()
    position = window.translate_coords(display.screen().root, 0, 0)
    over = display.screen().root.create_window(-position.x, -position.y, geometry.width, geometry.height, 0,
                                               X.CopyFromParent, background_pixel=0x808080, override_redirect=True)
    over.map()
    display.sync()
    time.sleep(0.5)
    over.destroy()
    display.sync()


def start(exe, arguments, folder):
    return subprocess.Popen(["wine", exe] + arguments, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, text=True)


def finish(program, what, wanted):
    try:
        program.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("%s: the program did not end" % what)
    if program.returncode != wanted:
        fail("%s: status %d, not %d: %s" % (what, program.returncode, wanted, program.stderr.read()))


def check_window(display, exe, linux, assets, folder):
    # The frozen picture: frame 40 in a 640x480 client area.
    program = start(exe, ["--freeze", "40"], assets)
    window = find_window(display, "Vortan_C", program)
    plain = saved_frames([linux, "--data", assets], folder, [40], [], "plain")[0]
    x, y, width, height = wait_for_picture(window, plain, folder, "the frozen frame 40")
    border = width - WIDTH - x
    if border != x or height - HEIGHT - y != x:
        fail("the picture at (%d, %d) of a %dx%d window is not its 640x480 client area" % (x, y, width, height))
    # Covered by another window and uncovered: the frozen picture is painted again.
    cover(display, window)
    wait_for_picture(window, plain, folder, "the frozen frame 40 after it was covered")
    send_delete_window(display, window)
    finish(program, "the window's close", 0)

    # SPACE and R held from an early frame to the end: the frozen frame is the headless one
    # with the keys held from that frame on (frames paced at 5 a second, so that the keys
    # arrive early however slow the machine; they are let go only once the picture froze).
    last = 25
    program = start(exe, ["--freeze", str(last), "--fps", "5"], assets)
    window = find_window(display, "Vortan_C", program)
    press(window, "keydown", "space", "r")
    shot = os.path.join(folder, "melt-shot.png")
    wait_until_still(window, shot, last / 5.0 + 1)
    press(window, "keyup", "space", "r")
    for first in range(1, last + 1):
        held = ["--hold", "SPACE@%d-%d" % (first, last), "--hold", "R@%d-%d" % (first, last)]
        expected = saved_frames([linux, "--data", assets], folder, [last], held, "melt-from-%d" % first)[0]
        if find_picture(shot, expected) is not None:
            break
    else:
        fail("with SPACE and R held the window did not show a melted frame (%s)" % shot)
    press(window, "key", "alt+F4")
    finish(program, "Alt+F4", 0)


def check_error_box(display, exe, folder):
    empty = os.path.join(folder, "Mes Démos vides")
    os.makedirs(empty, exist_ok=True)
    program = start(exe, [], empty)
    # First the box that says where the assets were looked for (the working directory, then the
    # folder of vortan.exe, each named right whatever its letters), then the load's own.
    searched = find_window(display, "Error !", program)
    texts = wine(BOX_TEXT, []).stdout
    looked = "Looked in:\\n  %s (the working directory)\\n  %s\\n" % (windows_path(empty), windows_path(os.path.dirname(exe)))
    if "Could not find the demo's assets" not in texts or looked not in texts:
        fail("the search's box: %r" % texts)
    press(searched, "key", "Return")
    box = find_window(display, "Unhandled Exception!\n", program)
    time.sleep(0.5)
    if program.poll() is not None:
        fail("the program did not wait for its box")
    texts = wine(BOX_TEXT, []).stdout.splitlines()
    if texts != ["caption: Unhandled Exception!\\n", "text: Error Loading Bitmap: lsd-1.bmp"]:
        fail("the box's texts, read from its controls: %r" % texts)
    press(box, "key", "Return")
    finish(program, "Return on the box", 1)


def check_text_boxes(display, exe, assets):
    """Started as a shortcut starts it (no console, no standard handles), the program shows its
    command-line errors, --help and --version in a box; Return dismisses it; the status is the
    same as with a console."""
    for arguments, status, wanted in [(["--no-such-option"], 2, "vortan: unknown option --no-such-option"),
                                      (["--fps", "0"], 2, "--help lists every option"),
                                      (["--help"], 0, "Usage: vortan"), (["--version"], 0, "text: vortan ")]:
        what = " ".join(arguments) + " without a console"
        program = subprocess.Popen(["wine", NO_CONSOLE, windows_path(exe)] + arguments, cwd=assets,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        box = find_window(display, "Vortan", program)
        texts = wine(BOX_TEXT, []).stdout
        if wanted not in texts:
            fail("%s: the box's texts %r have no %r" % (what, texts[:300], wanted))
        press(box, "key", "Return")
        finish(program, what, status)


def check_scale(display, exe, linux, assets, folder):
    program = start(exe, ["--freeze", "20", "--scale", "2"], assets)
    window = find_window(display, "Vortan_C", program)
    expected = saved_frames([linux, "--data", assets], folder, [20], [], "scale")[0]
    x, y, width, height = wait_for_picture(window, expected, folder, "--scale 2", scale=2)
    if width - 2 * WIDTH - x != x or height - 2 * HEIGHT - y != x:
        fail("the enlarged picture at (%d, %d) of a %dx%d window is not its client area" % (x, y, width, height))
    send_delete_window(display, window)
    finish(program, "the enlarged window's close", 0)


def check_full_screen(display, exe, linux, assets, folder):
    program = start(exe, ["--freeze", "20", "--fullscreen"], assets)
    window = find_window(display, "Vortan_C", program)
    expected = saved_frames([linux, "--data", assets], folder, [20], [], "full")[0]
    screen = display.screen()
    scale = min(screen.width_in_pixels // WIDTH, screen.height_in_pixels // HEIGHT)
    x, y, width, height = wait_for_picture(window, expected, folder, "--fullscreen", scale=scale)
    if (width, height) != (screen.width_in_pixels, screen.height_in_pixels):
        fail("the full-screen window is %dx%d, the screen %dx%d" % (width, height, screen.width_in_pixels,
                                                                   screen.height_in_pixels))
    if (x, y) != ((width - scale * WIDTH) // 2, (height - scale * HEIGHT) // 2):
        fail("the picture at (%d, %d) is not centred" % (x, y))
    _, _, rows = picture_rows(os.path.join(folder, "shot.png"))
    if rows[0][:3] != b"\0\0\0" or rows[-1][-3:] != b"\0\0\0":
        fail("the screen around the picture is not black")
    # Alt+Enter into a window: there Escape is only a key; back in full screen it ends the program.
    press(window, "key", "alt+Return")
    wait_for_client_size("640x480", "Alt+Enter from --fullscreen")
    escape_follows_the_mode(program, window, "%dx%d" % (screen.width_in_pixels, screen.height_in_pixels),
                            "--fullscreen and Alt+Enter")


def windows_path(path):
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True, check=True).stdout.strip()


def check_console(exe, folder):
    """A GUI program whose texts still reach a pipe and the console of cmd."""
    header = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True, check=True).stdout
    if "Subsystem\t\t00000002" not in header:
        fail("vortan.exe is not a GUI program (subsystem 2)")
    # Through a pipe, as a script reads it.
    piped = subprocess.run("wine '%s' --version | cat" % exe, shell=True, capture_output=True, text=True, timeout=120)
    if not piped.stdout.startswith("vortan "):
        fail("--version through a pipe: %r" % piped.stdout)
    bad = wine(exe, ["--no-such-option"])
    if bad.returncode != 2 or "Usage: vortan" not in bad.stderr or "--no-such-option" not in bad.stderr:
        fail("a usage error through a pipe: status %d, %r" % (bad.returncode, bad.stderr[:200]))
    # From cmd, the console a user types in: its output and its errors.
    shown = subprocess.run(["wine", "cmd", "/c", windows_path(exe), "--help"], capture_output=True, text=True,
                           timeout=120, cwd=folder)
    text = shown.stdout.replace("\r", "")
    if shown.returncode != 0 or "Usage: vortan" not in text or "the folder of vortan.exe" not in text or "XDG" in text:
        fail("--help from cmd: status %d, %r" % (shown.returncode, text[-400:]))
    bad = subprocess.run(["wine", "cmd", "/c", windows_path(exe), "--fps", "0"], capture_output=True, text=True,
                         timeout=120, cwd=folder)
    if "--fps" not in bad.stdout + bad.stderr or "Usage: vortan" not in bad.stdout + bad.stderr:
        fail("a usage error from cmd: %r %r" % (bad.stdout[-200:], bad.stderr[-200:]))


def resource(exe, kind):
    return subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), exe], capture_output=True, check=True).stdout


def check_resources(exe):
    # The icon group: an entry of each size, 16 to 256 (256 is written as 0).
    group = resource(exe, 14)
    count = int.from_bytes(group[4:6], "little")
    sizes = sorted(group[6 + 14 * i] or 256 for i in range(count))
    if sizes != [16, 24, 32, 48, 64, 128, 256]:
        fail("the icon group's sizes: %r" % sizes)
    # The version information, in UTF-16: the product, its description and the program's version.
    info = resource(exe, 16).decode("utf-16-le", errors="replace")
    version = wine(exe, ["--version"]).stdout.split()[1]
    for key, value in [("ProductName", "Vortan"), ("ProductVersion", version), ("FileVersion", version),
                       ("OriginalFilename", "vortan.exe")]:
        at = info.find(key)
        if at < 0 or info[at + len(key):].lstrip("\0")[:len(value)] != value:
            fail("the version information's %s is not %r" % (key, value))
    manifest = resource(exe, 24).decode()
    # The program's own architecture in its manifest: x86 for a 32-bit program, amd64 for 64.
    header = subprocess.run(["x86_64-w64-mingw32-objdump", "-f", exe], capture_output=True, text=True,
                            check=True).stdout
    architecture = "x86" if "pei-i386" in header else "amd64"
    if 'name="Vortan.Demo" version="%s.0" processorArchitecture="%s"' % (version, architecture) not in manifest:
        fail("the manifest does not name the program's architecture %s: %r" % (architecture, manifest[:400]))
    for wanted in [">PerMonitorV2", ">true/pm<", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                   "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   ">UTF-8</activeCodePage>"]:
        if wanted not in manifest:
            fail("the manifest has no %r" % wanted)
    if manifest.count("<supportedOS ") != 4:
        fail("the manifest names %d systems, not Windows 7, 8, 8.1 and 10/11" % manifest.count("<supportedOS "))


def check_zip(zip_path, linux, assets, folder):
    import zipfile
    archive = zipfile.ZipFile(zip_path)
    names = set(archive.namelist())
    readme = archive.read("vortan/README.txt").decode()
    lines = readme.split("\r\n")
    if readme.replace("\r\n", "").count("\n") or not readme.endswith("\r\n"):
        fail("README.txt has lines not ended by CR LF")
    if " ".join(lines[:lines.index("")]) != WARNING:
        fail("README.txt does not start with the photosensitivity warning: %r" % readme[:120])
    longest = max(lines, key=len)
    if len(longest) > 72:
        fail("README.txt has a line of %d characters (72 at most): %r" % (len(longest), longest))
    # Only the Windows edition's matters: no Linux, page or source-tree path.
    for other in ["Linux", "browser", "page", "tools/", "build/", ".sh"]:
        if other in readme:
            fail("README.txt speaks of %r, which is not in the Windows edition" % other)
    index = archive.read("vortan/LICENSES/README.txt").decode()
    import re
    # File names alone: a path such as packaging/licences.txt names a file of the source tree.
    listed = set(re.findall(r"(?<![\w/.-])(?:[\w.-]+\.txt|LICENSE|COPYING[\w.-]*)\b", index))
    for name in listed:
        if "vortan/LICENSES/" + name not in names and "vortan/" + name not in names:
            fail("LICENSES\\README.txt names %s, which the zip does not hold" % name)
    # The licences packaging/licences.txt gives the zip, and no other (the page's are not in it).
    given = set()
    for line in open(os.path.join(os.path.dirname(assets), "packaging", "licences.txt")):
        fields = [field.strip() for field in line.split("|")]
        if not line.lstrip().startswith("#") and len(fields) == 5 and "zip" in fields[3].split():
            given |= {"vortan/%s.txt" % name.removesuffix(".txt") for name in fields[2].split()}
    carried = {name for name in names if name.startswith("vortan/LICENSES/") and not name.endswith("/")}
    carried.discard("vortan/LICENSES/README.txt")
    if not given or carried | {"vortan/LICENSE.txt"} != given:
        fail("the zip's licences: missing %r, more %r" % (sorted(given - carried - {"vortan/LICENSE.txt"}),
                                                          sorted(carried - given)))
    if "vortan/LICENSE.txt" not in names:
        fail("the zip has no LICENSE.txt")
    # Unpacked into a folder with an accented name, started from an empty folder elsewhere.
    unpacked = os.path.join(folder, "Mes Démos")
    archive.extractall(unpacked)
    elsewhere = os.path.join(folder, "elsewhere")
    os.makedirs(elsewhere, exist_ok=True)
    program = os.path.join(unpacked, "vortan", "vortan.exe")
    os.chmod(program, 0o755)
    result = wine(program, ["--headless", "--frames", "30", "--save-frame", "30:zip-30.png"], elsewhere)
    if result.returncode != 0:
        fail("the zip's program from another folder: status %d: %s" % (result.returncode, result.stderr[:300]))
    linux_frame = saved_frames([linux, "--data", assets], folder, [30], [], "zip-linux")[0]
    same_picture(os.path.join(elsewhere, "zip-30.png"), linux_frame, "the zip's frame 30 against Linux's")


def process_seconds(program):
    """The processor time the Windows program has used so far, from /proc."""
    fields = open("/proc/%d/stat" % program.pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def window_tool(*arguments):
    return wine(WINDOW_TOOL, [str(a) for a in arguments])


def check_minimise(display, exe, assets):
    # Wine writes what the program sends to the debugger (OutputDebugStringA) to its own errors.
    program = subprocess.Popen(["wine", exe], cwd=assets, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=subprocess.DEVNULL, text=True, env=dict(os.environ, WINEDEBUG="-all,+debugstr"))
    find_window(display, "Vortan_C", program)
    time.sleep(1)
    # By processor time, which a busy machine does not add to: minimised, a spell of 3 s comes
    # when it uses almost none (the minimising may take a while to reach it); restored, it uses
    # half a second drawing sooner or later (a busy machine gives it the processor later).
    window_tool("minimize")
    end = time.monotonic() + TIMEOUT
    while True:
        used = process_seconds(program)
        time.sleep(3)
        idle = process_seconds(program) - used
        if idle <= 0.3:
            break
        if time.monotonic() > end:
            fail("minimised, the program used %.2f s of processor time in 3 s, and never less" % idle)
    window_tool("restore")
    used = process_seconds(program)
    end = time.monotonic() + TIMEOUT
    while process_seconds(program) - used < 0.5:
        if time.monotonic() > end:
            fail("restored, the program used only %.2f s of processor time in %d s: it does not draw"
                 % (process_seconds(program) - used, TIMEOUT))
        time.sleep(0.2)
    window_tool("minimize")
    time.sleep(1)
    window_tool("restore")
    time.sleep(1)
    window = find_window(display, "Vortan_C", program)
    send_delete_window(display, window)
    finish(program, "the close after minimising", 0)
    errors = program.stderr.read().splitlines()
    for line in ["Failed to aquire keyboard.", "Error Aquire of Mouse Failed."]:
        debugger = [text for text in errors if "debugstr" in text and line in text]
        written = [text for text in errors if text == line]
        if not 1 <= len(written) <= 2 or len(debugger) != len(written):
            fail("%r written %d times and sent to the debugger %d times for two spells minimised (1 or 2 each)"
                 % (line, len(written), len(debugger)))


def client_size():
    return window_tool("client").stdout.strip()


def check_alt_enter(display, exe, linux, assets, folder):
    program = start(exe, ["--freeze", "20"], assets)
    window = find_window(display, "Vortan_C", program)
    expected = saved_frames([linux, "--data", assets], folder, [20], [], "altenter")[0]
    wait_for_picture(window, expected, folder, "the window before Alt+Enter")
    screen = display.screen()
    whole = "%dx%d" % (screen.width_in_pixels, screen.height_in_pixels)
    scale = min(screen.width_in_pixels // WIDTH, screen.height_in_pixels // HEIGHT)
    for wanted, picture_scale in [(whole, scale), ("640x480", 1)]:
        press(window, "key", "alt+Return")
        end = time.monotonic() + TIMEOUT
        while client_size() != wanted and time.monotonic() < end:
            time.sleep(0.2)
        if client_size() != wanted:
            fail("after Alt+Enter the client area is %s, not %s" % (client_size(), wanted))
        wait_for_picture(window, expected, folder, "the picture after Alt+Enter", scale=picture_scale)
    escape_follows_the_mode(program, window, whole, "Alt+Enter twice")


def wait_for_client_size(wanted, what):
    end = time.monotonic() + TIMEOUT
    while client_size() != wanted and time.monotonic() < end:
        time.sleep(0.2)
    if client_size() != wanted:
        fail("%s: the client area is %s, not %s" % (what, client_size(), wanted))


def escape_follows_the_mode(program, window, whole, what):
    """In a window, Escape is only a key: the program still takes Alt+Enter after it; in full
    screen, Escape ends the program with status 0."""
    press(window, "key", "Escape")
    press(window, "key", "alt+Return")
    wait_for_client_size(whole, "Escape in the window, then Alt+Enter, after %s" % what)
    if program.poll() is not None:
        fail("Escape in the window ended the program (after %s)" % what)
    press(window, "key", "Escape")
    finish(program, "Escape in full screen after %s" % what, 0)


def check_dpi(display, exe, linux, assets, folder):
    subprocess.run(["wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", "144", "/f"], capture_output=True, check=True)
    try:
        program = start(exe, ["--freeze", "20"], assets)
        window = find_window(display, "Vortan_C", program)
        expected = saved_frames([linux, "--data", assets], folder, [20], [], "dpi")[0]
        x, y, width, height = wait_for_picture(window, expected, folder, "at 144 DPI")
        if client_size() != "640x480":
            fail("at 144 DPI the client area is %s" % client_size())
        window_tool("dpi", 192)
        if client_size() != "640x480":
            fail("after WM_DPICHANGED to 192 the client area is %s" % client_size())
        wait_for_picture(window, expected, folder, "after WM_DPICHANGED")
        send_delete_window(display, window)
        finish(program, "the close at 144 DPI", 0)
    finally:
        subprocess.run(["wine", "reg", "delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"],
                       capture_output=True)


def check_pace(display, exe, assets):
    program = start(exe, ["--fps", "60", "--frames", "180", "--bench"], assets)
    finish(program, "--fps 60 in a window", 0)
    rate, fresh = check_pace_schedule(program.stdout.read(), 60, 180)
    print("wine_test: --fps 60 in a window, 180 frames at %.1f a second, the grid started afresh %d times"
          % (rate, fresh), flush=True)


# (keys, the frame landed on) while paused: across the melt (R re-armed at 588) and back a frame.
PLAYER_LANDINGS = [(["Home"], 1), (["Right"], 61), (["comma"], 60), (["shift+Right"], 660), (["5"], 600), (["End"], 1200)]
READOUT_BAND = 18  # the readout's rows at the foot of the paused picture


def check_player(display, exe, linux, assets, folder):
    replay = os.environ.get("REPLAY") or os.path.join(here, "..", "replays", "melt.vrp")
    frames = [frame for _, frame in PLAYER_LANDINGS]
    arguments = ["--headless", "--data", assets, "--play", replay]
    for frame in frames:
        whole = os.path.join(folder, "played-%d.png" % frame)
        arguments += ["--save-frame", "%d:%s" % (frame, whole)]
    result = subprocess.run([linux] + arguments, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        fail("the replay on Linux: status %d: %s" % (result.returncode, result.stderr))
    for frame in frames:  # the picture above the readout's band
        whole = os.path.join(folder, "played-%d.png" % frame)
        subprocess.run(["convert", whole, "-crop", "%dx%d+0+0" % (WIDTH, HEIGHT - READOUT_BAND), "+repage",
                        os.path.join(folder, "above-%d.png" % frame)], check=True)
    program = start(exe, ["--play", replay, "--fps", "60"], assets)
    window = find_window(display, "Vortan_C", program)
    press(window, "key", "p")
    for keys, frame in PLAYER_LANDINGS:
        press(window, "key", *keys)
        wait_for_picture_rows(window, os.path.join(folder, "above-%d.png" % frame), folder,
                              "frame %d after %s" % (frame, "+".join(keys)))
    press(window, "key", "p")
    finish(program, "P after End", 0)
    out = program.stdout.read().replace("\r", "")
    count = int(open(replay).read().split("\nframes ", 1)[1].split("\n", 1)[0])
    if out != "replay: %d frames, all equal\n" % count:
        fail("P after End: %r" % out)


def wait_for_picture_rows(window, expected, folder, what):
    """Screenshots until the expected picture (of any height) is at the top of the client area."""
    shot = os.path.join(folder, "shot.png")
    height = picture_rows(expected)[1]

    def look():
        screenshot(window, shot)
        found = find_picture(shot, expected)
        return found if found is not None and found[1] + height < found[3] else None
    return wait_for_look(look, what, lambda: "not shown (last screenshot %s)" % shot, deadline=TIMEOUT)


def unix_path(windows):
    return subprocess.run(["winepath", "-u", windows], capture_output=True, text=True, check=True).stdout.strip()


def known_folder(variable):
    shown = subprocess.run(["wine", "cmd", "/c", "echo", "%" + variable + "%"], capture_output=True, text=True, timeout=120)
    return unix_path(shown.stdout.strip())


UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vortan"


def registry_entry():
    """The installed-apps entry's values as name -> text; None when the key is not there."""
    query = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], capture_output=True, text=True, timeout=120)
    if query.returncode != 0:
        return None
    values = {}
    for line in query.stdout.splitlines():
        fields = line.strip().split(None, 2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2]
    return values


def files_under(root, leave_out=None):
    found = sorted(os.path.relpath(os.path.join(path, name), root) for path, folders, files in os.walk(root)
                   for name in files + folders)
    return [name for name in found if leave_out is None or not name.startswith(leave_out)]


def check_install_while_running(setup, installed, folder):
    """With the installed demo running, a silent install and a silent uninstall stop with status 2
    and change nothing: no mixed install, no uninstall that loses its uninstaller."""
    files = {name: open(os.path.join(installed, name), "rb").read() for name in files_under(installed)
             if os.path.isfile(os.path.join(installed, name))}
    started = os.path.join(folder, "running", "started.png")
    os.makedirs(os.path.dirname(started), exist_ok=True)
    program = subprocess.Popen(["wine", os.path.join(installed, "vortan.exe"), "--headless", "--frames", "1000000000",
                                "--save-frame", "1:started.png"], cwd=os.path.dirname(started),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        end = time.monotonic() + TIMEOUT
        while not os.path.exists(started) and program.poll() is None and time.monotonic() < end:
            time.sleep(0.2)
        if not os.path.exists(started):
            fail("the installed program did not start to run (status %r)" % program.poll())
        for what, command in [("install", [setup, "/S"]),
                              ("uninstall", [os.path.join(installed, "uninstall.exe"), "/S",
                                             "_?=" + windows_path(installed)])]:
            # No pipes: Wine's desktop process, started by the installer's window station,
            # would hold them open for as long as the demo runs.
            result = subprocess.run(["wine"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    timeout=120)
            if result.returncode != 2:
                fail("a silent %s while the demo runs: status %d, not 2" % (what, result.returncode))
            now = {name: open(os.path.join(installed, name), "rb").read() for name in files_under(installed)
                   if os.path.isfile(os.path.join(installed, name))}
            if now != files:
                fail("a silent %s while the demo runs changed %r" % (
                    what, sorted(name for name in set(now) | set(files) if now.get(name) != files.get(name))))
    finally:
        program.kill()
        program.wait()


def check_installer(setup, zip_path, linux, assets, folder):
    import zipfile
    programs = os.path.join(known_folder("LOCALAPPDATA"), "Programs")
    installed = os.path.join(programs, "Vortan")
    menu = os.path.join(known_folder("APPDATA"), "Microsoft", "Windows", "Start Menu", "Programs")
    # The uninstaller runs from a copy in the temporary folder, which the system deletes at the next
    # start: that folder is left out of the comparison of the profile before and after.
    # %LOCALAPPDATA%\Programs is the system's folder of per-user programs, shared by all of them:
    # it is there before, and stays.
    os.makedirs(programs, exist_ok=True)
    profile = known_folder("USERPROFILE")
    temporary = os.path.relpath(known_folder("TEMP"), profile)
    before = files_under(profile, temporary)
    result = wine(setup, ["/S"])
    subprocess.run(["wineserver", "-w"], timeout=120)
    if result.returncode != 0 or not os.path.isfile(os.path.join(installed, "vortan.exe")):
        fail("the silent install: status %d, no %s" % (result.returncode, installed))
    # Every file of the zip, and the uninstaller.
    packed = {name.removeprefix("vortan/") for name in zipfile.ZipFile(zip_path).namelist() if not name.endswith("/")}
    present = {name.replace(os.sep, "/") for name in files_under(installed) if os.path.isfile(os.path.join(installed, name))}
    if present != packed | {"uninstall.exe"}:
        fail("installed files against the zip's: missing %r, more %r" % (sorted(packed - present), sorted(present - packed)))
    # The program of this system's kind: the zip's, the one of the same architecture.
    if open(os.path.join(installed, "vortan.exe"), "rb").read() != zipfile.ZipFile(zip_path).read("vortan/vortan.exe"):
        fail("the installed vortan.exe is not the one of %s" % os.path.basename(zip_path))
    shortcut = os.path.join(menu, "Vortan", "Vortan.lnk")
    if not os.path.isfile(shortcut):
        fail("no Start-menu shortcut %s" % shortcut)
    link = open(shortcut, "rb").read()
    if "--fps 60".encode("utf-16-le") not in link or "vortan.exe".encode("utf-16-le") not in link.lower():
        fail("the shortcut does not run vortan.exe --fps 60")
    reduced = os.path.join(menu, "Vortan", "Vortan (reduced flashing).lnk")
    if not os.path.isfile(reduced) or "--fps 60 --reduce-flashing".encode("utf-16-le") not in open(reduced, "rb").read():
        fail("no shortcut with reduced flashing")
    for name, words in [("Vortan.lnk", "flashing fully"), ("Vortan (reduced flashing).lnk", "flashes softened")]:
        if words.encode("utf-16-le") not in open(os.path.join(menu, "Vortan", name), "rb").read():
            fail("the shortcut %s has no description with %r" % (name, words))
    entry = registry_entry()
    if entry is None or entry.get("DisplayName") != "Vortan" or "uninstall.exe" not in entry.get("UninstallString", ""):
        fail("the installed-apps entry: %r" % entry)
    # Its size: the installed files, the uninstaller included, in KB.
    sizes = [os.path.getsize(os.path.join(installed, name)) for name in files_under(installed)
             if os.path.isfile(os.path.join(installed, name))]
    estimated = int(entry.get("EstimatedSize", "0"), 16)
    if not sum(sizes) // 1024 <= estimated <= (sum(sizes) + 1023 * len(sizes)) // 1024:
        fail("EstimatedSize %d KB, for %d bytes installed" % (estimated, sum(sizes)))
    check_install_while_running(setup, installed, folder)
    # The installed program, started from another folder, draws frame 30 as Linux does.
    elsewhere = os.path.join(folder, "installed-elsewhere")
    os.makedirs(elsewhere, exist_ok=True)
    result = wine(os.path.join(installed, "vortan.exe"), ["--headless", "--frames", "30", "--save-frame", "30:frame.png"],
                  elsewhere)
    if result.returncode != 0:
        fail("the installed program: status %d: %s" % (result.returncode, result.stderr[:300]))
    linux_frame = saved_frames([linux, "--data", assets], folder, [30], [], "installed-linux")[0]
    same_picture(os.path.join(elsewhere, "frame.png"), linux_frame, "the installed program's frame 30 against Linux's")
    # The silent uninstall: the program's files, its folder, the shortcuts and the entry go; the
    # user's profile is as it was before the install.
    result = wine(os.path.join(installed, "uninstall.exe"), ["/S"])
    subprocess.run(["wineserver", "-w"], timeout=120)
    end = time.monotonic() + TIMEOUT
    while os.path.exists(installed) and time.monotonic() < end:
        time.sleep(0.2)
    if os.path.exists(installed) or os.path.exists(os.path.join(menu, "Vortan")):
        fail("the uninstall left %r" % (files_under(installed) if os.path.exists(installed) else "the menu's folder"))
    if registry_entry() is not None:
        fail("the uninstall left the installed-apps entry")
    after = files_under(profile, temporary)
    if after != before:
        fail("the profile after the uninstall: more %r, less %r" % (sorted(set(after) - set(before)),
                                                                  sorted(set(before) - set(after))))


def main():
    global BOX_TEXT
    exe, linux, assets, golden = (os.path.abspath(path) for path in sys.argv[1:5])
    BOX_TEXT = os.path.join(os.path.dirname(exe), "..", "..", "tests", "windows", "box_text.exe")
    global WINDOW_TOOL
    WINDOW_TOOL = os.path.join(os.path.dirname(exe), "..", "..", "tests", "windows", "window_tool.exe")
    global NO_CONSOLE
    NO_CONSOLE = os.path.join(os.path.dirname(exe), "..", "..", "tests", "windows", "no_console.exe")
    zip_path = os.environ.get("ZIP")
    setup = os.environ.get("SETUP")
    checks = sys.argv[5:] or ["headless", "unicode", "devices", "console", "resources", "zip",
                              "installer", "window", "errorbox", "textboxes", "scale", "fullscreen", "minimise", "altenter", "dpi",
                              "pace", "player"]
    folder = tempfile.mkdtemp(prefix="vortan-wine-")
    # The first start of Wine's server in a new prefix takes seconds: before anything is timed.
    version = wine(exe, ["--version"])
    if version.returncode != 0 or not version.stdout.startswith("vortan "):
        fail("--version: status %d, %r" % (version.returncode, version.stdout))
    try:
        if "headless" in checks or "unicode" in checks:
            check_headless(exe, linux, assets, golden, folder)
        if "unicode" in checks:
            check_unicode(exe, assets, folder)
        if "devices" in checks:
            check_devices(exe, assets, folder)
        if "interrupt" in checks:
            check_interrupt(exe, assets, folder)
        if "console" in checks:
            check_console(exe, folder)
        if "resources" in checks:
            check_resources(exe)
        if "zip" in checks:
            check_zip(zip_path, linux, assets, folder)
        if "installer" in checks:
            check_installer(setup, zip_path, linux, assets, folder)
        window_checks = [c for c in checks if c in ("window", "errorbox", "textboxes", "scale", "fullscreen", "minimise", "altenter",
                                                    "dpi", "pace", "player")]
        if window_checks:
            from Xlib import display as xdisplay
            display = xdisplay.Display()
            for check in window_checks:
                if check == "window":
                    check_window(display, exe, linux, assets, folder)
                elif check == "errorbox":
                    check_error_box(display, exe, folder)
                elif check == "textboxes":
                    check_text_boxes(display, exe, assets)
                elif check == "scale":
                    check_scale(display, exe, linux, assets, folder)
                elif check == "minimise":
                    check_minimise(display, exe, assets)
                elif check == "altenter":
                    check_alt_enter(display, exe, linux, assets, folder)
                elif check == "dpi":
                    check_dpi(display, exe, linux, assets, folder)
                elif check == "pace":
                    check_pace(display, exe, assets)
                elif check == "player":
                    check_player(display, exe, linux, assets, folder)
                else:
                    check_full_screen(display, exe, linux, assets, folder)
        print("wine_test: %s passed" % ", ".join(checks), flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
