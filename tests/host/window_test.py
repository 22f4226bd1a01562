#!/usr/bin/python3
"""Real-window checks of the host under an X server (DISPLAY), with xdotool and python3-xlib.

  window_test.py keys PROGRAM [ARGS...]      the probe program: keys reach the key state, losing
                                             the focus stops the frames and getting it back
                                             resumes them, WM_DELETE_WINDOW ends it with status 0
  window_test.py errorbox PROGRAM [ARGS...]  a program whose start fails: the box "Unhandled
                                             Exception!" opens, Return closes it, status 1
  window_test.py destroyed PROGRAM [ARGS...] the probe: its window's class is "vortan"; another
                                             client destroys the window while frames are drawn,
                                             or while frozen, and it ends with status 0, no X error
  window_test.py signals PROGRAM [ARGS...]   the probe: SIGINT or SIGTERM close its window while
                                             frames are drawn, or while frozen: status 0
  window_test.py boxsignal PROGRAM [ARGS...] a program whose start fails: SIGTERM or SIGINT end
                                             its error box and it with status 1, the message on
                                             standard error; with --frames it shows no box at all

Exits 77 (skipped) when there is no DISPLAY.
"""
import os
import queue
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_helpers import DEADLINE as TIMEOUT, SKIPPED, fail  # noqa: E402,F401 (the scene's tests take them from here)


class Program:
    """The program under test, with its standard output read line by line in the background."""

    def __init__(self, arguments):
        environment = dict(os.environ)
        environment.pop("SDL_VIDEO_X11_WMCLASS", None)  # a class of the user's own would stay
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, text=True, env=environment)
        self.lines = queue.Queue()
        self.error_text = []
        self.children = set()
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def _read_errors(self):  # drained all the time, so that the program never blocks on it
        for line in self.process.stderr:
            self.error_text.append(line)

    def expect_line(self, what, wanted, timeout=TIMEOUT):
        """Waits for a line that satisfies wanted (a predicate); returns it. what names it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                if self.process.poll() is not None:
                    fail("the program ended early with status %s: %s" % (self.process.returncode, self.errors()))
                continue
            if wanted(line):
                return line
        fail("no line with %s within %.0f s" % (what, timeout))

    def expect_quiet(self, what, wanted, period, timeout=TIMEOUT):
        """Waits until no line that satisfies wanted has come for period seconds. what names
        the quiet."""
        end = time.monotonic() + timeout
        quiet_since = time.monotonic()
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=0.05)
            except queue.Empty:
                if self.process.poll() is not None:
                    fail("the program ended early with status %s: %s" % (self.process.returncode, self.errors()))
                if time.monotonic() - quiet_since >= period:
                    return
                continue
            if wanted(line):
                quiet_since = time.monotonic()
        fail("no %s within %.0f s" % (what, timeout))

    def wait(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.kill()
            fail("the program did not end")

    def errors(self):
        time.sleep(0.1)
        return "".join(self.error_text)

    def kill(self):
        """Ends the program with SIGKILL, and the processes it started (its error box draws in
        one of its own), so that no box stays on the display for later tests."""
        if self.process.poll() is None:
            self.note_children()
            self.process.kill()
            self.process.wait()
        for child in self.children:
            try:
                os.kill(child, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def note_children(self):
        """Notes the processes the program has started, to be ended with it even once it has
        ended itself (a box that outlives its program)."""
        self.children.update(descendants(self.process.pid))


def descendants(pid):
    """The processes started by pid and by them, from /proc."""
    found = []
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return found
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/children" % (pid, task)) as listed:
                children = [int(child) for child in listed.read().split()]
        except OSError:
            continue
        for child in children:
            found += [child] + descendants(child)
    return found


def top_windows(display):
    """Every window under the root with its name (_NET_WM_NAME in UTF-8, else WM_NAME).

    Other clients create and destroy windows while the tree is walked: a window that is gone
    by the time it is asked for its name or its children is left out, with its subtree."""
    from Xlib import error
    found = []
    utf8 = display.intern_atom("UTF8_STRING")
    net_name = display.intern_atom("_NET_WM_NAME")

    def name_of(window):
        prop = window.get_full_property(net_name, utf8)
        if prop is not None:
            return prop.value.decode("utf-8") if isinstance(prop.value, bytes) else str(prop.value)
        return window.get_wm_name()

    def walk(window):
        try:
            children = window.query_tree().children
        except error.XError:  # the window went away
            return
        for child in children:
            try:
                name = name_of(child)
            except error.XError:  # went away between query_tree and here
                continue
            if name:
                found.append((child, name))
            walk(child)

    walk(display.screen().root)
    return found


def find_window(display, name, program):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        for window, window_name in top_windows(display):
            if window_name == name:
                return window
        if program.process.poll() is not None:
            fail("the program ended (status %s) before the window %r appeared: %s"
                 % (program.process.returncode, name, program.errors()))
        time.sleep(0.05)
    fail("no window named %r" % name)


def xdotool(*arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], check=True)


def send_delete_window(display, window):
    """What a window manager sends when the user clicks the close button."""
    from Xlib import X
    from Xlib.protocol import event
    protocols = display.intern_atom("WM_PROTOCOLS")
    delete = display.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    display.flush()


def check_keys(display, program):
    window = find_window(display, "Vortan_C", program)
    geometry = window.get_geometry()
    if (geometry.width, geometry.height) != (640, 480):
        fail("the window is %dx%d, not 640x480" % (geometry.width, geometry.height))
    program.expect_line("the first frame", lambda line: line == "frame 1")

    for key, name in (("space", "SPACE"), ("Up", "UP"), ("r", "R")):
        try:
            xdotool("keydown", key)
            program.expect_line(name + " down", lambda line, n=name: line.endswith(" key %s down" % n))
        finally:  # a key left down would be held in every later test on this server
            xdotool("keyup", key)
        program.expect_line(name + " up", lambda line, n=name: line.endswith(" key %s up" % n))

    # Another client takes the focus: the frames stop (the probe prints every frame, so a
    # second without a frame line means none was drawn); the focus given back resumes them.
    from Xlib import X
    root = display.screen().root
    other = root.create_window(700, 0, 100, 100, 0, display.screen().root_depth)
    other.map()
    display.sync()
    other.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.sync()
    program.expect_quiet("pause in the frames without the focus", lambda line: line.startswith("frame "), 1.0)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.sync()
    program.expect_line("frames after the focus came back", lambda line: line.startswith("frame "))
    other.destroy()
    display.sync()

    send_delete_window(display, window)
    status = program.wait()
    if status != 0:
        fail("closing the window ended the program with status %d: %s" % (status, program.errors()))


def check_error_box(display, program):
    box = find_window(display, "Unhandled Exception!\n", program)
    program.note_children()
    time.sleep(0.3)
    if program.process.poll() is not None:
        fail("the program did not wait for the box to be closed")
    xdotool("key", "--window", box.id, "Return")
    status = program.wait()
    if status != 1:
        fail("the program ended with status %d after the error box, not 1" % status)


def expect_no_x_errors(program, what):
    errors = program.errors()
    for word in ("X Error", "BadWindow", "BadDrawable"):
        if word in errors:
            fail("%s: %s" % (what, errors))


def started(arguments, display, frozen):
    """The probe in its window, once its first frame is drawn (and, frozen, once it froze)."""
    program = Program(arguments + (["--freeze", "3"] if frozen else []))
    window = find_window(display, "Vortan_C", program)
    program.expect_line("the first frame", lambda line: line == "frame 1")
    if frozen:
        program.expect_line("the frozen frame", lambda line: line.startswith("frame 3"))
    return program, window


def check_destroyed(display, arguments):
    for frozen in (False, True):
        state = "frozen" if frozen else "drawing"
        program, window = started(arguments, display, frozen)
        try:
            if not frozen:
                wm_class = window.get_wm_class()
                if wm_class != ("vortan", "vortan"):
                    fail("the window's class is %r, not ('vortan', 'vortan')" % (wm_class,))
            xdotool("windowclose", window.id)  # destroys the window under the program
            status = program.wait()
            if status != 0:
                fail("the window destroyed while %s ended the program with status %d: %s"
                     % (state, status, program.errors()))
            expect_no_x_errors(program, "the window destroyed while " + state)
        finally:
            program.kill()


def check_signals(display, arguments):
    for frozen in (False, True):
        for number in (signal.SIGINT, signal.SIGTERM):
            what = "%s while %s" % (signal.Signals(number).name, "frozen" if frozen else "drawing")
            program, _ = started(arguments, display, frozen)
            try:
                program.process.send_signal(number)
                status = program.wait()
                if status != 0:
                    fail("%s ended the program with status %d: %s" % (what, status, program.errors()))
                expect_no_x_errors(program, what)
            finally:
                program.kill()


def box_gone(display, name):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        if not [window for window, window_name in top_windows(display) if window_name == name]:
            return True
        time.sleep(0.05)
    return False


def check_box_signals(display, arguments):
    name = "Unhandled Exception!\n"
    message = "Unhandled Exception!: Error Loading Bitmap: lsd-1.bmp"
    for number in (signal.SIGTERM, signal.SIGINT):
        program = Program(arguments)
        try:
            find_window(display, name, program)
            program.note_children()
            program.process.send_signal(number)
            status = program.wait()
            if status != 1:
                fail("%s under the error box: status %d, not 1" % (signal.Signals(number).name, status))
            if message not in program.errors():
                fail("the box's message is not on standard error: %r" % program.errors())
            if not box_gone(display, name):
                fail("the error box outlived its program")
        finally:
            program.kill()

    scripted = Program(arguments + ["--frames", "3"])  # would hang on a box no one closes
    try:
        status = scripted.wait()
        if status != 1:
            fail("a scripted run whose start failed ended with status %d, not 1" % status)
        if message not in scripted.errors():
            fail("a scripted run's start failure is not on standard error: %r" % scripted.errors())
    finally:
        scripted.kill()
    if not box_gone(display, name):
        fail("a scripted run opened a box")


def main():
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIPPED
    from Xlib import display as xdisplay
    mode, arguments = sys.argv[1], sys.argv[2:]
    if mode in ("keys", "destroyed", "signals"):  # the frames are counted: the focus, the freeze
        os.environ["VORTAN_PROBE_EVERY_FRAME"] = "1"
    display = xdisplay.Display()
    checks = {"destroyed": check_destroyed, "signals": check_signals, "boxsignal": check_box_signals}
    if mode in checks:
        checks[mode](display, arguments)
        print("passed")
        return 0
    program = Program(arguments)
    try:
        {"keys": check_keys, "errorbox": check_error_box}[mode](display, program)
    finally:
        program.kill()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
