#!/usr/bin/env python3
"""Draws the pictures of the main screen's side menu and camera panels.

Plain Python (zlib only):
    /usr/bin/python3 resources/panels/drawpictures.py
writes the PNG files next to this script; resources/panels.qrc compiles them in.
"""
import math
import os
import struct
import zlib

SS = 4  # subpixels per axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.cov = [[0.0] * (w * h) for _ in range(4)]
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def shape(self, inside, colour, box=None):
        """Paints colour (r, g, b, a) where inside(x, y) holds, antialiased."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    self._blend(py * self.w + px, colour, hits / (SS * SS))

    def _blend(self, i, c, cover):
        a = c[3] / 255.0 * cover
        r, g, b, pa = self.px[i]
        oa = a + pa * (1 - a)
        if oa <= 0:
            return
        mix = lambda s, d: (s * a + d * pa * (1 - a)) / oa
        self.px[i] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), oa)

    def rect(self, x, y, w, h, c, r=0.0):
        def inside(px, py):
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r + 1e-9
        self.shape(inside, c, (x, y, x + w, y + h))

    def ring(self, cx, cy, r, width, c, start=0.0, span=360.0):
        """Circle outline of the given width; start/span in degrees (0 = right, clockwise)."""
        def inside(px, py):
            d = math.hypot(px - cx, py - cy)
            if abs(d - r) > width / 2:
                return False
            if span >= 360:
                return True
            ang = math.degrees(math.atan2(py - cy, px - cx)) % 360
            return (ang - start) % 360 <= span
        self.shape(inside, c, (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def disc(self, cx, cy, r, c):
        self.shape(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, c,
                   (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, pts, c):
        def inside(px, py):
            n, hit = len(pts), False
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(inside, c, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def line(self, x0, y0, x1, y1, width, c):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        def inside(px, py):
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= width / 2
        pad = width
        self.shape(inside, c, (min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad))

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        def chunk(tag, data):
            return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


WHITE = (255, 255, 255, 255)
LIGHT = (220, 230, 240, 255)
GREEN = (76, 175, 80, 255)
RED = (242, 76, 63, 255)
BLUE = (38, 135, 242, 255)
S = 36  # icon size of the side column


def hide_arrow():
    c = Canvas(24, 40)
    c.line(17, 8, 7, 20, 5, WHITE)
    c.line(7, 20, 17, 32, 5, WHITE)
    return c


def start_icon():
    c = Canvas(S, S)
    c.ring(18, 18, 15, 3, WHITE)
    c.polygon([(14, 10), (27, 18), (14, 26)], WHITE)
    return c


def stop_icon():
    # Small: the running button centres its larger caption below it.
    c = Canvas(18, 18)
    c.ring(9, 9, 7.5, 2, WHITE)
    c.rect(6, 6, 6, 6, WHITE, 1)
    return c


def gear_icon():
    c = Canvas(S, S)
    for k in range(8):
        a = math.radians(k * 45)
        cx, cy = 18 + 12 * math.cos(a), 18 + 12 * math.sin(a)
        c.disc(cx, cy, 3.6, WHITE)
    c.ring(18, 18, 9, 5, WHITE)
    return c


def retrain_icon():
    c = Canvas(S, S)
    c.ring(18, 18, 12, 3.5, WHITE, 200, 230)
    a = math.radians(70)
    tip = (18 + 12 * math.cos(a), 18 + 12 * math.sin(a))
    c.polygon([(tip[0] - 7, tip[1] - 3), (tip[0] + 4, tip[1] - 6), (tip[0] + 1, tip[1] + 6)], WHITE)
    c.disc(18, 18, 3, WHITE)
    return c


def roi_icon():
    c = Canvas(S, S)
    for x in range(6, 31, 6):
        c.line(x, 7, x + 3, 7, 2, WHITE)
        c.line(x, 29, x + 3, 29, 2, WHITE)
    for y in range(6, 31, 6):
        c.line(5, y, 5, y + 3, 2, WHITE)
        c.line(31, y, 31, y + 3, 2, WHITE)
    for x, y in ((5, 7), (31, 7), (5, 29), (31, 29)):
        c.rect(x - 3, y - 3, 6, 6, BLUE)
    c.ring(18, 18, 6, 2.5, WHITE)
    return c


def statistics_icon():
    c = Canvas(S, S)
    c.line(5, 31, 32, 31, 2.5, WHITE)
    c.line(5, 31, 5, 4, 2.5, WHITE)
    for x, h, col in ((9, 10, WHITE), (16, 18, GREEN), (23, 13, WHITE), (30, 22, RED)):
        c.rect(x - 2.5, 29 - h, 5, h, col)
    return c


def temperature_icon():
    c = Canvas(S, S)
    c.rect(6, 4, 8, 20, WHITE, 4)
    c.rect(8.5, 10, 3, 14, RED, 1.5)
    c.disc(10, 27, 6, WHITE)
    c.disc(10, 27, 3.8, RED)
    pts = [(17 + t, 18 - 7 * math.sin(t / 3.0)) for t in range(0, 17)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, 2.5, WHITE)
    return c


def camera_base():
    c = Canvas(S, S)
    c.rect(3, 10, 30, 20, WHITE, 3)
    c.rect(12, 6, 12, 6, WHITE, 1.5)
    c.disc(18, 20, 7.5, (79, 89, 99, 255))
    return c


def cavity_icon():
    c = camera_base()
    c.ring(18, 20, 4.5, 2, WHITE)
    return c


def product_icon():
    c = camera_base()
    c.disc(18, 20, 4.5, GREEN)
    return c


# The region editing panel's tools.
def no_check_icon():
    c = Canvas(S, S)
    c.ring(18, 18, 13, 3, WHITE)
    c.line(9, 27, 27, 9, 3, RED)
    return c


def add_template_icon():
    c = Canvas(S, S)
    c.rect(5, 7, 22, 22, WHITE, 2)
    c.rect(8, 10, 16, 16, (79, 89, 99, 255))
    c.rect(24, 19, 4, 14, GREEN)
    c.rect(19, 24, 14, 4, GREEN)
    return c


def live_template_icon():
    c = Canvas(S, S)
    c.line(6, 13, 28, 13, 3, WHITE)
    c.polygon([(26, 8), (32, 13), (26, 18)], WHITE)
    c.line(8, 24, 30, 24, 3, WHITE)
    c.polygon([(10, 19), (4, 24), (10, 29)], WHITE)
    return c


def rectangle_icon():
    c = Canvas(S, S)
    for (a, b, d, e) in ((6, 9, 30, 9), (6, 27, 30, 27), (6, 9, 6, 27), (30, 9, 30, 27)):
        c.line(a, b, d, e, 3, WHITE)
    return c


def circle_icon():
    c = Canvas(S, S)
    c.ring(18, 18, 12, 3, WHITE)
    return c


def polygon_icon():
    c = Canvas(S, S)
    pts = [(8, 28), (6, 12), (18, 5), (30, 14), (26, 29)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        c.line(a[0], a[1], b[0], b[1], 3, WHITE)
    return c


def gesture_icon():
    c = Canvas(S, S)
    pts = [(6 + t, 18 + 8 * math.sin(t / 4.0)) for t in range(0, 25)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, 3, WHITE)
    c.disc(30, 18 + 8 * math.sin(6.0), 3, BLUE)
    return c


def copy_icon():
    c = Canvas(S, S)
    c.rect(4, 4, 18, 20, WHITE, 2)
    c.rect(7, 7, 12, 14, (79, 89, 99, 255))
    c.rect(13, 12, 18, 20, WHITE, 2)
    return c


def delete_select_icon():
    c = Canvas(S, S)
    c.ring(18, 18, 12, 3, WHITE)
    c.line(12, 12, 24, 24, 3, RED)
    c.line(24, 12, 12, 24, 3, RED)
    return c


def delete_all_icon():
    c = Canvas(S, S)
    c.rect(9, 10, 18, 22, WHITE, 2)
    c.rect(6, 6, 24, 3, WHITE)
    c.rect(15, 3, 6, 3, WHITE)
    for x in (13, 18, 23):
        c.line(x, 14, x, 28, 2, (79, 89, 99, 255))
    return c


def last_icon():
    c = Canvas(S, S)
    c.polygon([(24, 6), (10, 18), (24, 30)], WHITE)
    return c


def next_icon():
    c = Canvas(S, S)
    c.polygon([(12, 6), (26, 18), (12, 30)], WHITE)
    return c


def delete_template_icon():
    c = Canvas(S, S)
    c.rect(5, 7, 22, 22, WHITE, 2)
    c.rect(8, 10, 16, 16, (79, 89, 99, 255))
    c.rect(19, 24, 14, 4, RED)
    return c


def retest_icon():
    c = retrain_icon()
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = {
        'Arrow2LeftBold.png': hide_arrow,
        'StartStop.png': start_icon,
        'Stop.png': stop_icon,
        'SetSystem.png': gear_icon,
        'Retrain.png': retrain_icon,
        'SetROI.png': roi_icon,
        'Statistics.png': statistics_icon,
        'TemperatureChart.png': temperature_icon,
        'CavityManual.png': cavity_icon,
        'ProductManual.png': product_icon,
        'DoNotDetectTemp.png': no_check_icon,
        'AddTemplate.png': add_template_icon,
        'RealTime2Temp.png': live_template_icon,
        'Rectangle.png': rectangle_icon,
        'Circle.png': circle_icon,
        'Polygon.png': polygon_icon,
        'DrawGestureArea.png': gesture_icon,
        'CopyArea.png': copy_icon,
        'DeleteSelect.png': delete_select_icon,
        'DeleteAll.png': delete_all_icon,
        'LastPage.png': last_icon,
        'NextPage.png': next_icon,
        'DeleteTemp.png': delete_template_icon,
        'Retest.png': retest_icon,
    }
    for name, draw in pictures.items():
        draw().save(os.path.join(here, name))
        print(name)


if __name__ == '__main__':
    main()
