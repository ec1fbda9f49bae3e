#pragma once
// Captions longer than the room the layout keeps for them (English and
// Japanese are much longer than Chinese): the font is made smaller, a pixel
// at a time, until the text fits, instead of the text being cut off.

#include <QFont>
#include <QSize>
#include <QStringList>

class QComboBox;
class QPushButton;

// `font`, or the same font in the largest smaller pixel size (not below
// `smallestPixels`), in which every text drawn with `flags` fits `room`.
QFont fittedFont(const QFont &font, const QSize &room, int flags, const QStringList &texts, int smallestPixels = 12);

// A list whose widest entry does not fit beside its drop-down arrow gets a
// smaller font; the arrow and its padding take `arrowWidth` pixels.
void fitComboBoxFont(QComboBox *list, int arrowWidth);

// A button whose caption leaves less than `sidePadding` on either side
// gets a smaller font through its style sheet, which sets the buttons'
// fonts; `captions` are all it will show (none: the one it shows).
void fitButtonCaption(QPushButton *button, const QStringList &captions = {}, int sidePadding = 4);
