#pragma once
// The controls both settings front ends show, made by one function per page
// from the page's list: each control's caption comes from one row of the
// caption table (fieldlists.cpp), and each front end gives only its look
// (fonts, sizes, which pad a field opens). Where the two front ends show a
// control differently, its row gives each front end's caption and says why.

#include "settings/advancedfields.h"
#include "settings/camerafields.h"
#include "settings/iofields.h"
#include "settings/systemfields.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

class FieldMaker
{
public:
    enum Front { Dialog, Paged };

    // How a front end makes each kind of control; the maker gives the
    // caption (or list entries) and the place in the page's struct.
    struct Style {
        std::function<EditBox *(const QString &caption, const QString &unit, int type, int scale)> number;
        std::function<CheckBox *(const QString &caption)> check;
        std::function<ComboBox *(const QStringList &entries)> list;
        std::function<ColorButton *(const QString &caption)> button;
        // kind: Edit's kind bits (its validator and the pad it opens).
        std::function<Edit *(int kind)> edit;
    };

    FieldMaker(Front front, Style style);

    void make(SystemControls *c) const;
    void make(CameraControls *c) const;
    void make(IoControls *c) const;
    void make(AdvancedControls *c) const;

    // The caption a front end gives the shared control named `control`
    // (its member name, "valueBoxes[2]", "switchBoxes[11]"); empty when the
    // control has none there.
    static QString caption(Front front, const QString &control);
    // The entries of a shared list in a front end.
    static QStringList entries(Front front, const QString &control);
    // The shared controls each front end captions (or fills) its own way.
    static QStringList ownCaptions();

private:
    Front m_front;
    Style m_style;
    EditBox *number(const char *control, bool seconds, int type, int scale) const;
    CheckBox *check(const char *control) const;
    ComboBox *list(const char *control) const;
    ColorButton *button(const char *control) const;
};

// Each shared control with its name as caption() takes it, in the struct's
// order; absent ones (null) are left out.
struct NamedControl {
    QString name;
    QWidget *control;
};
QVector<NamedControl> namedControls(const SystemControls &c);
QVector<NamedControl> namedControls(const CameraControls &c);
QVector<NamedControl> namedControls(const IoControls &c);
QVector<NamedControl> namedControls(const AdvancedControls &c);
