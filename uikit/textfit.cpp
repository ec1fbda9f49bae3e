/*
 * Shrinks fonts until captions fit. fits measures the texts in one font and fittedFont lowers the
 * pixel size until it agrees; the combo box and button helpers work out the free room, call
 * fittedFont and apply a changed font.
 */
#include "uikit/textfit.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

bool fits(const QFont &font, const QSize &room, int flags, const QStringList &texts)
{
    const QFontMetrics metrics(font);
    for (const QString &text : texts) {
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), room), flags, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return false;
    }
    return true;
}

} // namespace

QFont fittedFont(const QFont &font, const QSize &room, int flags, const QStringList &texts, int smallestPixels)
{
    QFont fitted = font;
    // QFontInfo gives pixels even for a font set in points, whose own pixelSize() is -1.
    int pixels = QFontInfo(font).pixelSize();
    // Stops at the smallest size even if the text still does not fit; a font already that small is
    // returned unchanged.
    while (pixels > smallestPixels && !fits(fitted, room, flags, texts))
        fitted.setPixelSize(--pixels);
    return fitted;
}

void fitComboBoxFont(QComboBox *list, int arrowWidth)
{
    if (!list)
        return;
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    const QSize room(list->width() - arrowWidth, list->height());
    const QFont fitted = fittedFont(list->font(), room, Qt::AlignLeft | Qt::AlignVCenter, items);
    if (fitted != list->font())
        list->setFont(fitted);
}

void fitButtonCaption(QPushButton *button, const QStringList &captions, int sidePadding)
{
    if (!button)
        return;
    // Applies the style sheet first, so that the font and contents measured below are the ones
    // really drawn.
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize room(contents.width() - 2 * sidePadding, button->height());
    QStringList lines;
    for (QString caption : captions.isEmpty() ? QStringList{button->text()} : captions)
        lines << caption.remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const QFont fitted = fittedFont(button->font(), room, Qt::AlignCenter, lines);
    // Appended last, the rule wins over an equally specific font size earlier in the button's
    // sheet.
    if (QFontInfo(fitted).pixelSize() != QFontInfo(button->font()).pixelSize())
        button->setStyleSheet(button->styleSheet()
                              + QStringLiteral("QPushButton{font-size:%1px;}").arg(QFontInfo(fitted).pixelSize()));
}
