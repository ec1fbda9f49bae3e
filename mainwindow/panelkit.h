#pragma once
// The touch kit's shared looks that the main-screen widgets use: the dark
// theme, coloured label text and the row of camera buttons of a title bar.
// They belong in the kit (uikit); until the kit carries them they live here,
// in their own namespace, so that switching over is a change of this header
// and nothing else.

#include <QString>
#include <QWidget>

namespace panelkit {

// Sets the dark theme followed directly by the addition.
void setDarkStyleSheet(QWidget *widget, const QString &addition);
// "<font style='color:<colour>;'><text></font>".
QString toColorText(const QString &colour, const QString &text);

// One button per camera ("button<i>", id i) and, with more than one camera,
// "所有相机" (id -1), in the button group "btnGroup".
class MultipleBtnGroup : public QWidget
{
    Q_OBJECT
public:
    MultipleBtnGroup(int cameraCount, QWidget *parent = nullptr);
    // Fixes button "button<index>" at 1.25 times its size and disables it;
    // nothing when there is no such button.
    void disableButton(int index);
};

} // namespace panelkit

using panelkit::MultipleBtnGroup;
using panelkit::setDarkStyleSheet;
using panelkit::toColorText;
