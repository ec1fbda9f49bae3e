#pragma once
// Look shared by the settings pages: section headings, label colours and
// fonts sized in pixels, so that the fixed boxes and lists fit their text
// whatever the screen's dots per inch.

#include <QFont>
#include <QString>

class CheckBox;
class EditBox;
class QComboBox;
class QLabel;
class QWidget;

namespace SettingsPage {

QFont pixelFont(int pixels);

// "· " + title, blue (#2687F2), 50 pixels high.
QLabel *sectionHeading(const QString &title, QWidget *parent);

// A white field label.
QLabel *fieldLabel(const QString &text, QWidget *parent, int pixels = 24);

// A number box with a white, word-wrapped caption of `pixels`; its range
// comes with the field it is bound to. A sheet (its %1 the size) keeps the
// dialog's style sheet from sizing the caption; null leaves it to it.
EditBox *whiteNumberBox(QWidget *parent, const QString &caption, const QString &unit, int type, int scale,
                        int pixels, const char *sheet = nullptr);
// A switch with white text of `pixels`; the sheet as for the number box.
CheckBox *whiteSwitch(QWidget *parent, const QString &text, int pixels, const char *sheet = nullptr);

// The touch list look: "SimHei" in the drop-down, 50-pixel items.
void styleList(QComboBox *list, int pixels = 22);

// Sets a list to the stored index with its signals blocked; a stored value
// without an item shows no choice.
void showIndex(QComboBox *list, int value);
// The list's index into the word, unless it shows no choice (a stored value
// the list has no item for is kept as it was).
void storeIndex(const QComboBox *list, int *word);

} // namespace SettingsPage
