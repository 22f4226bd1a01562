#!/usr/bin/env python3
"""Makes the demo's assets (two background pictures and the tank model): make_assets.py [--check] [folder]."""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 640, 480

# Scene facts the model is made for: where the camera and the model stand.
CAMERA = (0.0, 100.0, 1.0)
MODEL_DEPTH = 400.0
SPIN_STEP = 5

# Model height h (up, integer units) maps to z = BASE_Z - h, so the top faces the
# camera (smaller z) and every z ends in .5: a vertex never lands at depth 0
# while the model and the camera move by whole units along z.
BASE_Z = 24.5


# ---------------------------------------------------------------- pictures

def bmp_bytes(width, height, rows):
    """A 24-bit uncompressed BMP; rows are top first, each a bytes object of R, G, B triples."""
    stride = (width * 3 + 3) & ~3
    pad = bytes(stride - width * 3)
    size = 54 + stride * height
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0)
    body = bytearray()
    for row in reversed(rows):  # the file holds the bottom row first
        bgr = bytearray(row)
        bgr[0::3], bgr[2::3] = row[2::3], row[0::3]
        body += bgr + pad
    return header + info + bytes(body)


def byte(value):
    return max(0, min(255, int(value + 0.5)))


def hue_rgb(phase, light=1.0):
    """Fully saturated colour for a phase in turns (0..1 wraps), scaled by light."""
    t = 2.0 * math.pi * phase
    return (byte(light * (127.5 + 127.5 * math.cos(t))),
            byte(light * (127.5 + 127.5 * math.cos(t - 2.0 * math.pi / 3.0))),
            byte(light * (127.5 + 127.5 * math.cos(t + 2.0 * math.pi / 3.0))))


def plasma_rows():
    """First picture: a smooth rainbow plasma with a fine ripple woven through it."""
    col_a = [math.sin(x * 0.029) for x in range(WIDTH)]
    row_a = [math.sin(y * 0.041 + 1.3) for y in range(HEIGHT)]
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        bend = 2.2 * math.sin(y * 0.07)
        for x in range(WIDTH):
            ring = math.hypot(x - 250, y - 190) * 0.055
            v = col_a[x] + row_a[y] + math.sin((x + 2 * y) * 0.017) + math.sin(ring)
            ripple = math.sin(x * 0.21 + bend) * math.sin(y * 0.19 - x * 0.05)
            light = 0.78 + 0.22 * ripple
            row += bytes(hue_rgb(v * 0.35 + 0.12 * ripple, light))
        rows.append(bytes(row))
    return rows


# Eight saturated band colours of the second picture.
BANDS = [(255, 32, 96), (255, 200, 0), (24, 230, 64), (0, 160, 255),
         (150, 0, 255), (255, 96, 0), (0, 255, 210), (255, 0, 200)]


def swirl_rows():
    """Second picture: spiral arms of solid colour bands, shaded by rings around a second centre."""
    cx, cy = 400.0, 270.0
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            dx, dy = x - cx, y - cy
            radius = math.hypot(dx, dy)
            arm = 5.0 * math.atan2(dy, dx) / (2.0 * math.pi) + radius * 0.018
            band = arm * 1.6 % len(BANDS)
            first = BANDS[int(band)]
            second = BANDS[(int(band) + 1) % len(BANDS)]
            edge = max(0.0, (band % 1.0) - 0.8) / 0.2  # a short blend into the next band
            rings = 0.5 + 0.5 * math.cos(math.hypot(x - 120, y - 380) * 0.09)
            light = 0.55 + 0.45 * rings
            row += bytes(byte(light * (a + (b - a) * edge)) for a, b in zip(first, second))
        rows.append(bytes(row))
    return rows


# ---------------------------------------------------------------- model

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def dot(u, v):
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]


def normal(tri, verts):
    p0, p1, p2 = (verts[i] for i in tri)
    return cross(sub(p1, p0), sub(p2, p0))


def mean(points):
    n = len(points)
    return tuple(sum(p[k] for p in points) / n for k in range(3))


class Model:
    """Vertices and triangles built from closed convex solids, in drawing order."""

    def __init__(self):
        self.vertices = []
        self.triangles = []
        self.parts = []  # (name, first vertex, vertex count, first triangle, triangle count)

    def add_solid(self, name, loop_a, loop_b):
        """Joins two parallel convex loops (x, y, h) of equal length into a closed solid."""
        n = len(loop_a)
        base = len(self.vertices)
        first_tri = len(self.triangles)
        points = [(x, y, BASE_Z - h) for x, y, h in loop_a + loop_b]
        self.vertices += points
        a = list(range(base, base + n))
        b = list(range(base + n, base + 2 * n))
        faces = []
        for i in range(n):
            j = (i + 1) % n
            faces += [(a[i], a[j], b[j]), (a[i], b[j], b[i])]
        for loop in (a, b):
            faces += [(loop[0], loop[i], loop[i + 1]) for i in range(1, n - 1)]
        centre = mean(points)
        for tri in faces:
            outward = sub(mean([self.vertices[i] for i in tri]), centre)
            if dot(normal(tri, self.vertices), outward) < 0:
                tri = (tri[0], tri[2], tri[1])
            self.triangles.append(tri)
        self.parts.append((name, base, 2 * n, first_tri, len(self.triangles) - first_tri))


def octagon(x0, x1, half_width, cut_front, cut_rear, h):
    """An octagon in a plane of constant h: x from x0 (rear) to x1 (front), corners cut at 45 degrees."""
    w = half_width
    return [(x1, -w + cut_front, h), (x1, w - cut_front, h), (x1 - cut_front, w, h), (x0 + cut_rear, w, h),
            (x0, w - cut_rear, h), (x0, -w + cut_rear, h), (x0 + cut_rear, -w, h), (x1 - cut_front, -w, h)]


def hexagon(cx, cy, size, h):
    """A round-ish hexagon around (cx, cy) in a plane of constant h, 4 * size across."""
    shape = [(2, 0), (1, 2), (-1, 2), (-2, 0), (-1, -2), (1, -2)]
    return [(cx + size * x, cy + size * y, h) for x, y in shape]


def rectangle(x0, x1, y0, y1, h):
    return [(x0, y0, h), (x1, y0, h), (x1, y1, h), (x0, y1, h)]


def track_profile():
    """Side outline (x, h) of a track: short ramps at both ends, the top run cut into links."""
    top = [(x, 32) for x in range(-108, 109, 24)]  # links of 24 units along the top run
    return [(-106, 0), (106, 0), (120, 14), (108, 32)] + top[::-1][1:-1] + [(-108, 32), (-120, 14)]


def tank():
    model = Model()
    # Tracks: the lowest parts, one each side of the hull, longer than the hull.
    for name, inner, outer in (("left track", -48, -75), ("right track", 48, 75)):
        profile = track_profile()
        model.add_solid(name, [(x, inner, h) for x, h in profile], [(x, outer, h) for x, h in profile])
    # Hull between the tracks: belly plate, glacis, flat deck, sloped rear plate.
    hull = [(-104, 6), (98, 6), (114, 22), (84, 40), (-100, 40), (-108, 24)]
    model.add_solid("hull", [(x, -48, h) for x, h in hull], [(x, 48, h) for x, h in hull])
    # Engine deck on the rear of the hull.
    model.add_solid("engine deck", octagon(-98, -62, 40, 4, 4, 40), octagon(-96, -64, 36, 2, 2, 46))
    # Turret: a tapered octagon with a long rear bustle.
    model.add_solid("turret", octagon(-56, 34, 44, 14, 10, 40), octagon(-50, 26, 38, 12, 8, 66))
    # Commander's cupola on the turret roof.
    model.add_solid("cupola", hexagon(-30, 20, 5, 66), hexagon(-30, 20, 4, 74))
    # Gun mantlet in front of the turret, then the barrel and its muzzle brake.
    model.add_solid("mantlet", rectangle(22, 42, -18, 18, 44), rectangle(22, 40, -16, 16, 62))
    barrel = [(0, -3, 47), (0, 3, 47), (0, 7, 51), (0, 7, 57), (0, 3, 61), (0, -3, 61), (0, -7, 57), (0, -7, 51)]
    model.add_solid("barrel", [(40, y, h) for _, y, h in barrel], [(156, y, h) for _, y, h in barrel])
    brake = [(0, -5, 46), (0, 5, 46), (0, 9, 50), (0, 9, 58), (0, 5, 62), (0, -5, 62), (0, -9, 58), (0, -9, 50)]
    model.add_solid("muzzle brake", [(154, y, h) for _, y, h in brake], [(170, y, h) for _, y, h in brake])
    return model


def number(value):
    return str(int(value)) if value == int(value) else repr(value)


def plg_text(model):
    lines = ["# Vortan tank: hull, two tracks, turret with cupola, mantlet, barrel and muzzle brake.",
             "# Seen from above: x runs from the rear to the muzzle, y across, and the tank's up is -z,",
             "# so its top faces a camera at smaller z. Triangles are wound counter-clockwise seen",
             "# from outside and listed from the lowest part to the highest (the drawing order).",
             "# Vertex lines: x y z. Polygon lines: descriptor(hex) 3 i0 i1 i2 (zero-based).",
             "#"]
    for name, first_v, count_v, first_t, count_t in model.parts:
        lines.append(f"# {name}: vertices {first_v}-{first_v + count_v - 1}, "
                     f"triangles {first_t}-{first_t + count_t - 1}")
    lines += ["", f"tank1 {len(model.vertices)} {len(model.triangles)}", ""]
    lines += [" ".join(number(c) for c in v) for v in model.vertices]
    lines.append("")
    lines += [f"1 3 {a} {b} {c}" for a, b, c in model.triangles]
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- checks

def check_solids(model):
    """Each part must be closed, convex, wound outward and free of degenerate triangles."""
    verts = model.vertices
    for name, first_v, count_v, first_t, count_t in model.parts:
        tris = model.triangles[first_t:first_t + count_t]
        points = verts[first_v:first_v + count_v]
        centre = mean(points)
        edges = {}
        for tri in tris:
            n = normal(tri, verts)
            if dot(n, n) < 1e-6:
                raise ValueError(f"{name}: degenerate triangle {tri}")
            if dot(n, sub(mean([verts[i] for i in tri]), centre)) <= 0:
                raise ValueError(f"{name}: triangle {tri} faces inward")
            for p in points:  # convex: no vertex of the part in front of any face
                if dot(n, sub(p, verts[tri[0]])) > 1e-6 * math.sqrt(dot(n, n)):
                    raise ValueError(f"{name}: not convex at triangle {tri}")
            for k in range(3):
                edge = (tri[k], tri[(k + 1) % 3])
                edges[edge] = edges.get(edge, 0) + 1
        for (a, b), count in edges.items():
            if count != 1 or edges.get((b, a)) != 1:
                raise ValueError(f"{name}: edge {a}-{b} is not shared by exactly two triangles in opposite senses")


def placed(model, degrees, depth):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [(x * c - y * s, x * s + y * c, z + depth) for x, y, z in model.vertices]


def screen(p):
    x, y, z = sub(p, CAMERA)
    return 319.5 + 319.5 * x / z, 239.5 - 239.5 * (4.0 / 3.0) * y / z


def kept(model, world):
    """Indices of the triangles that back-face removal keeps for this placement."""
    return [k for k, tri in enumerate(model.triangles)
            if dot(normal(tri, world), sub(CAMERA, world[tri[0]])) > 0]


def level_faces(model, pick):
    """Triangles lying in the highest (pick=min z) or lowest (pick=max z) plane of their part."""
    faces = set()
    for _, first_v, count_v, first_t, count_t in model.parts:
        level = pick(v[2] for v in model.vertices[first_v:first_v + count_v])
        for k in range(first_t, first_t + count_t):
            if all(model.vertices[i][2] == level for i in model.triangles[k]):
                faces.add(k)
    return faces


def check_spin(model, report):
    """At every spin angle every roof is kept and every belly removed; prints the extents."""
    roofs, bellies = level_faces(model, min), level_faces(model, max)
    counts, box = [], [1e9, 1e9, -1e9, -1e9]
    for degrees in range(0, 360, SPIN_STEP):
        world = placed(model, degrees, MODEL_DEPTH)
        keep = set(kept(model, world))
        if not roofs <= keep or keep & bellies:
            raise ValueError(f"spin {degrees}: a roof is removed or a belly kept")
        for k in keep:
            for i in model.triangles[k]:
                sx, sy = screen(world[i])
                box = [min(box[0], sx), min(box[1], sy), max(box[2], sx), max(box[3], sy)]
        counts.append(len(keep))
    if report:
        print(f"kept faces over {len(counts)} spins: {min(counts)} to {max(counts)} "
              f"of {len(model.triangles)} ({len(roofs)} roof, {len(bellies)} belly triangles)")
        print(f"projected extents at depth {MODEL_DEPTH:g}, all spins: "
              f"x {box[0]:.1f} to {box[2]:.1f}, y {box[1]:.1f} to {box[3]:.1f}")


def check_plg(model, text):
    """Reads the text back by the loader's rules (# comments, short lines skipped) and compares."""
    lines = [line for line in text.split("\n") if not line.startswith("#") and len(line) >= 2]
    name, nv, np = lines[0].split()
    vertices = [tuple(float(c) for c in line.split()[:3]) for line in lines[1:1 + int(nv)]]
    triangles = []
    for line in lines[1 + int(nv):1 + int(nv) + int(np)]:
        fields = line.split()
        if int(fields[0], 16) != 1 or fields[1] != "3":
            raise ValueError(f"bad polygon line: {line}")
        triangles.append(tuple(int(i) for i in fields[2:5]))
    if name != "tank1" or vertices != model.vertices or triangles != model.triangles or len(lines) != 1 + int(nv) + int(np):
        raise ValueError("the model file does not read back as the model")
    for v in vertices:  # depths stay off whole numbers, so no vertex reaches depth 0 exactly
        if v[2] % 1.0 != 0.5:
            raise ValueError(f"vertex {v}: z must end in .5")


def check_bmp(data, rows):
    """The header fields the program reads, and the first stored pixel (bottom left, B-G-R)."""
    fields = struct.unpack_from("<2sIHHIIiiHHI", data)
    if fields[0] != b"BM" or fields[1] != len(data) or fields[4:10] != (54, 40, WIDTH, HEIGHT, 1, 24) or fields[10] != 0:
        raise ValueError(f"bad picture header {fields}")
    if len(data) != 54 + WIDTH * HEIGHT * 3 or data[54:57] != bytes(reversed(rows[-1][0:3])):
        raise ValueError("bad picture layout")


def check_fade(first, second, report):
    """Both kinds of channel (saturating and cycling) must be plentiful in the cross-fade."""
    a = b"".join(first)
    b = b"".join(second)
    brighter = sum(1 for p, q in zip(a, b) if p > q)
    darker = sum(1 for p, q in zip(a, b) if p < q)
    total = len(a)
    if min(brighter, darker) < total // 4:
        raise ValueError(f"cross-fade too one-sided: {brighter} saturating, {darker} cycling channels")
    if report:
        print(f"cross-fade channels: {100.0 * brighter / total:.1f}% saturate, "
              f"{100.0 * darker / total:.1f}% cycle, {100.0 * (total - brighter - darker) / total:.1f}% steady")


# ---------------------------------------------------------------- main

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    print(f"wrote {os.path.normpath(path)} ({len(data)} bytes)")


def main(argv):
    check_only = "--check" in argv
    folders = [a for a in argv if a != "--check"]
    folder = folders[0] if folders else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    model = tank()
    check_solids(model)
    check_spin(model, check_only)
    plg = plg_text(model)
    check_plg(model, plg)
    first, second = plasma_rows(), swirl_rows()
    check_fade(first, second, check_only)
    pictures = [bmp_bytes(WIDTH, HEIGHT, rows) for rows in (first, second)]
    for data, rows in zip(pictures, (first, second)):
        check_bmp(data, rows)
    if check_only:
        print(f"tank1: {len(model.vertices)} vertices, {len(model.triangles)} triangles")
        for name, _, count_v, _, count_t in model.parts:
            print(f"  {name}: {count_v} vertices, {count_t} triangles")
        return 0
    write(os.path.join(folder, "img", "lsd-1.bmp"), pictures[0])
    write(os.path.join(folder, "img", "lsd-2.bmp"), pictures[1])
    write(os.path.join(folder, "mesh", "tank1.plg"), plg.encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
