#!/usr/bin/python3
"""The house's rules, checked over the sources:

  architecture_test.py arrows SRC    no arrow back up: a room includes only itself and the rooms
                                     beneath it (math and platform at the bottom, then video, camera,
                                     pipeline, surface and safety, saved frames and replay, host, run and
                                     scene, and main above them all)
  architecture_test.py native SRC    the operating system's and the window system's headers
                                     (SDL, X11, Windows, the browser, POSIX) only in src/platform/
  architecture_test.py globals SRC   every global a header declares (extern) is defined in
                                     exactly one source file, whichever home it belongs to (an
                                     operating-system service once more in platform/win32/)
  architecture_test.py circles SRC   no room names a type of a room above it (struct Engine;)
                                     but the two circles the program's contract closes: the
                                     Engine* forms of the drawing and the camera's passes over
                                     a Mesh, each said so where it is declared

Each prints what breaks the rule and exits 1, or prints "passed".
"""
import os
import re
import sys

# Each room's floor: a room may include those of a lower floor, and itself.
FLOORS = {"math": 0, "platform": 0, "video": 1, "camera": 1, "pipeline": 2, "surface": 3, "safety": 3, "saved_frames": 4, "replay": 4,
          "host": 5, "run": 6, "scene": 6, "main.cpp": 7}
NATIVE = re.compile(r"#include\s*<(SDL[^>]*|X11/[^>]*|windows\.h|shellapi\.h|timeapi\.h|io\.h|emscripten[^>]*|unistd\.h|"
                    r"fcntl\.h|sys/[^>]*|signal\.h|pthread\.h|poll\.h|dirent\.h|dlfcn\.h|termios\.h)>")
OUR_INCLUDE = re.compile(r'#include\s*"([a-z_]+)/')
EXTERN = re.compile(r"^extern\s+(?:const\s+)?[\w:<>,\s\*&]+?[\s\*&](\w+)\s*(?:\[[^\]]*\])?\s*;", re.M)


def sources(top):
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as text:
                    yield os.path.relpath(path, top), text.read()


def room_of(path):
    return path.split(os.sep)[0]


def check_arrows(top):
    faults = []
    for path, text in sources(top):
        room = room_of(path)
        for included in OUR_INCLUDE.findall(text):
            if included not in FLOORS:
                faults.append("%s includes %s/, which is no room of the house" % (path, included))
            elif included != room and FLOORS[included] >= FLOORS[room]:
                faults.append("%s includes %s/: an arrow from %s back up or across" % (path, included, room))
    return faults


def check_native(top):
    return ["%s includes <%s>: only src/platform/ may" % (path, header)
            for path, text in sources(top) if room_of(path) != "platform"
            for header in NATIVE.findall(text)]


def check_globals(top):
    files = list(sources(top))
    faults = []
    for header, text in files:
        if not header.endswith(".h"):
            continue
        for name in EXTERN.findall(text):
            # A definition at the file's top level: a type, then the name, then its value or its end.
            definition = re.compile(r"^(?!extern\b|static\b|return\b)[A-Za-z_][\w:<>, \t\*&]*?[ \t\*&]" + name +
                                    r"[ \t]*(\[[^\]]*\])?[ \t]*(=|;|\{|\()", re.M)
            defined = [path for path, source in files if path.endswith(".cpp") and definition.search(source)]
            # A service of the operating system has a POSIX form and a Windows form (in
            # platform/win32/), built one at a time: once in each.
            windows = [path for path in defined if path.startswith(os.path.join("platform", "win32") + os.sep)]
            posix = [path for path in defined if path not in windows]
            if len(posix) > 1 or len(windows) > 1 or not defined:
                faults.append("%s (declared in %s) is defined in %d files: %s" % (name, header, len(defined), ", ".join(defined)))
    return faults


# The circles that the program's contract closes: a room names a type of a room above it (which
# includes it) because its operations take it. Each such declaration says so on its line.
CIRCLES = {("surface", "Engine"), ("camera", "Mesh")}
DEFINED = re.compile(r"^(?:struct|class)\s+(\w+)\b[^;{]*\{", re.M)
DECLARED = re.compile(r"^(?:struct|class)\s+(\w+)\s*;(.*)$", re.M)


def check_circles(top):
    files = list(sources(top))
    rooms_of = {}
    for path, text in files:
        for name in DEFINED.findall(text):
            rooms_of.setdefault(name, set()).add(room_of(path))
    faults = []
    for path, text in files:
        room = room_of(path)
        for name, rest in DECLARED.findall(text):
            above = [other for other in rooms_of.get(name, ()) if other != room and FLOORS.get(other, 0) > FLOORS.get(room, 0)]
            if not above:
                continue
            if (room, name) not in CIRCLES:
                faults.append("%s names %s of %s/: a circle with a room above" % (path, name, above[0]))
            elif "circle" not in rest:
                faults.append("%s names %s of %s/ without saying, on that line, that it closes a circle" % (path, name, above[0]))
    return faults


def main():
    checks = {"arrows": check_arrows, "native": check_native, "globals": check_globals, "circles": check_circles}
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        print(__doc__)
        return 2
    faults = checks[sys.argv[1]](sys.argv[2])
    for fault in faults:
        print("FAILED: " + fault)
    if faults:
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
