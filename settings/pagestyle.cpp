/*
 * Builds and styles the widgets the settings pages share, and moves list choices to and from
 * stored words. The builders return widgets created under the given parent. showIndex and
 * storeIndex work as a pair: what the first cannot show, the second leaves untouched.
 */
#include "settings/pagestyle.h"

#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace SettingsPage {

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(pixels);
    return font;
}

QLabel *sectionHeading(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("· ") + title, parent);
    label->setFixedHeight(50);
    label->setFont(pixelFont(28));
    label->setStyleSheet(QStringLiteral("QLabel{color: #2687F2;}"));
    return label;
}

EditBox *whiteNumberBox(QWidget *parent, const QString &caption, const QString &unit, int type, int scale,
                        int pixels, const char *sheet)
{
    auto *box = new EditBox(0, 0, parent, caption, unit, type, scale);
    box->setLabelColor(Qt::white);
    box->label->setFont(pixelFont(pixels));
    // The sheet must contain %1, which becomes the size: "font-size: %1px" with 24 gives
    // "font-size: 24px".
    if (sheet)
        box->label->setStyleSheet(QString::fromLatin1(sheet).arg(pixels));
    box->label->setWordWrap(true);
    return box;
}

CheckBox *whiteSwitch(QWidget *parent, const QString &text, int pixels, const char *sheet)
{
    auto *box = new CheckBox(parent, text);
    box->setFont(pixelFont(pixels));
    if (sheet)
        box->setStyleSheet(QString::fromLatin1(sheet).arg(pixels));
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
    return box;
}

QLabel *fieldLabel(const QString &text, QWidget *parent, int pixels)
{
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(pixels));
    label->setStyleSheet(QStringLiteral("QLabel{color: white;}"));
    return label;
}

void styleList(QComboBox *list, int pixels)
{
    ComboBox::setViewFont(list, pixelFont(pixels));
    setComboBoxStyle(list, 50);
}

void showIndex(QComboBox *list, int value)
{
    // Blocks until the function returns, so filling a page does not look like a choice by the
    // operator.
    const QSignalBlocker blocker(list);
    // With three items a stored 5 selects -1, no choice; storeIndex then skips the word and the 5
    // survives.
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
}

void storeIndex(const QComboBox *list, int *word)
{
    if (list->currentIndex() >= 0)
        *word = list->currentIndex();
}

} // namespace SettingsPage
