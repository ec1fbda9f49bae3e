#pragma once
// Look shared by the settings pages: section headings, label colours and
// fonts sized in pixels, so that the fixed boxes and lists fit their text
// whatever the screen's dots per inch.

#include <QFont>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace SettingsPage {

QFont pixelFont(int pixels);

// "· " + title, blue (#2687F2), 50 pixels high.
QLabel *sectionHeading(const QString &title, QWidget *parent);

// A white field label.
QLabel *fieldLabel(const QString &text, QWidget *parent, int pixels = 24);

// The touch list look: "SimHei" in the drop-down, 50-pixel items.
void styleList(QComboBox *list, int pixels = 22);

// Sets a list to the stored index with its signals blocked; a stored value
// without an item shows no choice.
void showIndex(QComboBox *list, int value);
// The list's index into the word, unless it shows no choice (a stored value
// the list has no item for is kept as it was).
void storeIndex(const QComboBox *list, int *word);

} // namespace SettingsPage
