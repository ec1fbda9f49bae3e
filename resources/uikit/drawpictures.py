#!/usr/bin/env python3
"""Draws the touch kit's pictures (flat icons, slider parts, panel background).

Plain Python (zlib only), so the pictures can be redrawn on any machine:
    /usr/bin/python3 resources/uikit/drawpictures.py
writes the compiled-in pictures into resources/uikit/ and the program-folder
pictures into resources/uikit/images/.
"""
import math
import os
import struct
import zlib

SS = 4  # supersampling per axis for smooth edges


def rgba(hexstr, alpha=255):
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [list(bg) for _ in range(self.W * self.H)]

    def _blend(self, i, c):
        a = c[3] / 255.0
        p = self.px[i]
        pa = p[3] / 255.0
        oa = a + pa * (1 - a)
        if oa <= 0:
            self.px[i] = [0, 0, 0, 0]
            return
        for k in range(3):
            p[k] = (c[k] * a + p[k] * pa * (1 - a)) / oa
        p[3] = oa * 255

    def fill(self, inside, c, box=None):
        """Fills every subpixel whose centre (in picture units) satisfies inside(x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        X0, Y0 = max(0, int(x0 * SS)), max(0, int(y0 * SS))
        X1, Y1 = min(self.W, int(math.ceil(x1 * SS))), min(self.H, int(math.ceil(y1 * SS)))
        for Y in range(Y0, Y1):
            y = (Y + 0.5) / SS
            for X in range(X0, X1):
                x = (X + 0.5) / SS
                if inside(x, y):
                    self._blend(Y * self.W + X, c)

    def rect(self, x, y, w, h, c, r=0):
        def inside(px, py):
            if r <= 0:
                return True
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.fill(inside, c, (x, y, x + w, y + h))

    def gradient(self, top, bottom):
        for Y in range(self.H):
            t = Y / max(1, self.H - 1)
            c = [top[k] + (bottom[k] - top[k]) * t for k in range(4)]
            for X in range(self.W):
                self.px[Y * self.W + X] = list(c)

    def circle(self, cx, cy, r, c, inner=0):
        self.fill(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c,
                  (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, pts, c):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            n = len(pts)
            odd = False
            j = n - 1
            for i in range(n):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        self.fill(inside, c, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, c):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)
        self.circle(x0, y0, width / 2, c)
        self.circle(x1, y1, width / 2, c)

    def save(self, path):
        raw = bytearray()
        n = SS * SS
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    row = (y * SS + sy) * self.W
                    for sx in range(SS):
                        p = self.px[row + x * SS + sx]
                        a = p[3]
                        acc[0] += p[0] * a
                        acc[1] += p[1] * a
                        acc[2] += p[2] * a
                        acc[3] += a
                if acc[3] > 0:
                    out = [acc[k] / acc[3] for k in range(3)] + [acc[3] / n]
                else:
                    out = [0, 0, 0, 0]
                raw.extend(max(0, min(255, int(round(v)))) for v in out)

        def chunk(tag, data):
            body = tag + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
        png += chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


WHITE = (255, 255, 255, 255)
BLUE = rgba('#2687F2')
RED = rgba('#F24C3F')


def close_icon():
    c = Canvas(60, 60)
    c.circle(30, 30, 26, RED)
    c.line(20, 20, 40, 40, 5, WHITE)
    c.line(40, 20, 20, 40, 5, WHITE)
    return c


def warn_icon():
    c = Canvas(60, 54)
    c.polygon([(30, 2), (58, 52), (2, 52)], rgba('#FFC107'))
    c.rect(27, 16, 6, 22, rgba('#262E34'), 2)
    c.circle(30, 45, 3.5, rgba('#262E34'))
    return c


def down_arrow():
    c = Canvas(15, 12)
    c.polygon([(1, 2), (14, 2), (7.5, 11)], rgba('#333333'))
    return c


def check_box(checked):
    c = Canvas(24, 24)
    if checked:
        c.rect(1, 1, 22, 22, BLUE, 4)
        c.line(6, 12.5, 10.5, 17, 3, WHITE)
        c.line(10.5, 17, 18, 7.5, 3, WHITE)
    else:
        c.rect(1, 1, 22, 22, rgba('#999999'), 4)
        c.rect(3, 3, 18, 18, rgba('#1E1E1E'), 3)
    return c


def radio_box(checked):
    c = Canvas(32, 32)
    c.circle(16, 16, 14, rgba('#999999'))
    c.circle(16, 16, 11.5, rgba('#1E1E1E'))
    if checked:
        c.circle(16, 16, 7, BLUE)
    return c


def arrow(left, hovered):
    c = Canvas(24, 24)
    col = BLUE if hovered else rgba('#666666')
    if left:
        c.line(15, 5, 8, 12, 3, col)
        c.line(8, 12, 15, 19, 3, col)
    else:
        c.line(9, 5, 16, 12, 3, col)
        c.line(16, 12, 9, 19, 3, col)
    return c


def big_arrow(left):
    # Step buttons of the date and time editors (60 x 60).
    c = Canvas(60, 60)
    c.rect(4, 4, 52, 52, BLUE, 8)
    if left:
        c.polygon([(38, 16), (38, 44), (18, 30)], WHITE)
    else:
        c.polygon([(22, 16), (22, 44), (42, 30)], WHITE)
    return c


def slider_filled(w=200, h=20):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, rgba('#2687F2'), h / 2)
    c.rect(2, 2, w - 4, h / 2 - 2, (255, 255, 255, 50), h / 4)
    return c


def slider_track(w=200, h=36):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, rgba('#5A636B'), 8)
    c.rect(3, 3, w - 6, h - 6, rgba('#353D45'), 6)
    return c


def slider_handle(w=20, h=48):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, rgba('#C1CCD0'), 4)
    c.rect(2, 2, w - 4, h - 4, rgba('#F5F5F5'), 3)
    for x in (w / 2 - 4, w / 2, w / 2 + 4):
        c.rect(x - 0.75, h / 2 - 8, 1.5, 16, rgba('#8A969B'))
    return c


def eye(shown):
    c = Canvas(25, 35)
    col = rgba('#00FF00')
    cx, cy = 12.5, 17.5
    c.fill(lambda x, y: ((x - cx) / 11) ** 2 + ((y - cy) / 6.5) ** 2 <= 1
           and ((x - cx) / 9) ** 2 + ((y - cy) / 4.5) ** 2 > 1, col, (0, 8, 25, 27))
    c.circle(cx, cy, 3, col)
    if not shown:
        c.line(3, 27, 22, 8, 2.2, RED)
    return c


def edit_box(w=80, h=54):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, rgba('#959595'), 6)
    c.rect(2, 2, w - 4, h - 4, WHITE, 5)
    return c


def background(w=750, h=370):
    c = Canvas(w, h)
    c.gradient(rgba('#353D45'), rgba('#1E1E1E'))
    # a faint accent line under the caption area
    c.rect(40, h / 2 - 2, w - 80, 2, (38, 135, 242, 90))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    images = os.path.join(here, 'images')
    os.makedirs(images, exist_ok=True)
    compiled = {
        'Close.png': close_icon(),
        'Warn.png': warn_icon(),
        'down-arrow.png': down_arrow(),
        'Checked.png': check_box(True),
        'Unchecked.png': check_box(False),
        'RadioBox1.png': radio_box(False),
        'RadioBox2.png': radio_box(True),
        'Arrow2Left.png': arrow(True, False),
        'Arrow2Left_hovered.png': arrow(True, True),
        'Arrow2Right.png': arrow(False, False),
        'Arrow2Right_hovered.png': arrow(False, True),
        'slideru.png': slider_filled(),
        'sliderd.png': slider_track(),
        'slidert.png': slider_handle(),
        'hide.png': eye(True),
        'show.png': eye(False),
    }
    folder = {
        'background.png': background(),
        'edit.png': edit_box(),
        'left.png': big_arrow(True),
        'right.png': big_arrow(False),
        'slideru.png': slider_filled(),
        'sliderd.png': slider_track(),
        'slidert.png': slider_handle(),
    }
    for name, canvas in compiled.items():
        canvas.save(os.path.join(here, name))
    for name, canvas in folder.items():
        canvas.save(os.path.join(images, name))


if __name__ == '__main__':
    main()
