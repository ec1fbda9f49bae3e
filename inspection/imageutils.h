#pragma once
// Pixel and geometry helpers shared by the camera drivers, the region shapes,
// the inspection engine and the camera views. No state, no locks: every
// caller passes its own buffers.
//
// Planes are rows without gaps: grey = 1 byte per pixel, 32-bit = 4 bytes
// (blue, green, red, 0 in the frame buffers), 24-bit = 3 bytes. The
// converters name bytes by position only and do not check their pointers.

#include <QPoint>
#include <QRect>

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>

// Grey weights of the first, second and third byte of a 32-bit pixel:
// entry i is floor(i * w * 1024) with w = 0.299, 0.587, 0.114.
extern const std::array<int32_t, 256> kGrayTable0;
extern const std::array<int32_t, 256> kGrayTable1;
extern const std::array<int32_t, 256> kGrayTable2;

// (s0, s1, s2) -> (s2, s1, s0, 0).
void rgb888ToRgb32(uint8_t *dst, const uint8_t *src, int width, int height);
// g -> (g, g, g, 0). Source first, unlike the others.
void gray8ToRgb32(const uint8_t *src, uint8_t *dst, int width, int height);
// (T0[b0] + T1[b1] + T2[b2]) >> 10; the fourth byte is ignored.
void rgb32ToGray(uint8_t *dst, const uint8_t *src, int width, int height);
// One hue byte (0..254) per pixel, the first byte in the place of red.
void rgb32ToHue(uint8_t *dst, const uint8_t *src, int width, int height);

// Keeps one coordinate between 3 and (width or height) - 3.
void clampCoordToImage(int &coord, bool horizontal, int width, int height);
// Keeps a rectangle 3 pixels inside the image. keepSize moves it whole (a
// region being moved); otherwise each edge is clamped (a region being resized).
void clampRectToImage(QRect &rect, int width, int height, bool keepSize);

// abs(a - b) < tolerance, the tolerance held to 3..50.
bool withinTolerance(int a, int b, int tolerance);
bool withinToleranceInRange(int a, int b, int c, int low, int high, int tolerance);
bool pointsWithinTolerance(const QPoint &p, const QPoint &q, int tolerance);

// dst(x, y) = src(x - dx, y - dy), 0 where that lies outside. Both 8-bit
// single channel, different images of the same size (dst is not resized).
void shiftImage(const cv::Mat &src, cv::Mat &dst, int dx, int dy);
// The shift, then a rotation by angle degrees about centre (one affine warp
// into dst; pixels from outside the source are 0); same requirements as
// shiftImage. At angle 0 it is exactly shiftImage.
void rotateShiftImage(const cv::Mat &src, cv::Mat &dst, const cv::Point &shift,
                      const cv::Point &centre, double angle);
