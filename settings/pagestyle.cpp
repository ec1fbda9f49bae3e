#include "settings/pagestyle.h"

#include "uikit/buttons.h"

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
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
}

void storeIndex(const QComboBox *list, int *word)
{
    if (list->currentIndex() >= 0)
        *word = list->currentIndex();
}

} // namespace SettingsPage
