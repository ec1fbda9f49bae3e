#!/usr/bin/env python3
"""Draws the button pictures of the settings dialog's camera page.

Plain Python (zlib only), with the canvas of the main screen's pictures:
    /usr/bin/python3 resources/camerapage/drawpictures.py
writes the PNG files next to this script; resources/camerapage.qrc compiles them in.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'panels'))
from drawpictures import Canvas, WHITE  # noqa: E402

S = 32
BLUE = (38, 135, 242, 255)


def resume_icon():
    # A circular arrow back to the start: the factory settings again.
    c = Canvas(S, S)
    c.ring(16, 17, 10, 3, WHITE, 300, 290)
    a = math.radians(300)
    tip = (16 + 10 * math.cos(a), 17 + 10 * math.sin(a))
    c.polygon([(tip[0] - 6, tip[1] - 4), (tip[0] + 5, tip[1] - 5), (tip[0] + 1, tip[1] + 5)], WHITE)
    return c


def exposure_icon():
    # A sun: light for the exposure.
    c = Canvas(S, S)
    c.disc(16, 16, 6, WHITE)
    for k in range(8):
        a = math.radians(k * 45)
        c.line(16 + 9 * math.cos(a), 16 + 9 * math.sin(a), 16 + 13 * math.cos(a), 16 + 13 * math.sin(a), 2.5, WHITE)
    return c


def display_icon():
    # A screen on its foot.
    c = Canvas(S, S)
    c.rect(3, 5, 26, 17, WHITE, 2)
    c.rect(6, 8, 20, 11, BLUE, 1)
    c.rect(14, 22, 4, 4, WHITE)
    c.rect(9, 26, 14, 2.5, WHITE, 1)
    return c


def camera_switch_icon():
    # A camera with an arrow on to the next one.
    c = Canvas(S, S)
    c.rect(2, 9, 20, 14, WHITE, 2)
    c.rect(8, 6, 8, 4, WHITE, 1)
    c.disc(12, 16, 4.5, BLUE)
    c.line(24, 16, 30, 16, 2.5, WHITE)
    c.polygon([(26, 11), (31, 16), (26, 21)], WHITE)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = {
        'Resume.png': resume_icon,
        'Exposure.png': exposure_icon,
        'Display.png': display_icon,
        'CameraSwitch.png': camera_switch_icon,
    }
    for name, draw in pictures.items():
        draw().save(os.path.join(here, name))
        print(name)


if __name__ == '__main__':
    main()
