#pragma once
// The controls of a settings page bound to fields of the parameter record:
// one walk shows a record in them and one reads them back into it, each by
// its field's kind. Both settings front ends keep their controls this way.

#include "app/params/paramfields.h"

#include <QVector>

#include <initializer_list>
#include <utility>

class QWidget;

class FieldBindings
{
public:
    struct Binding {
        QWidget *control;
        const ParamFields::Field *field;
        int element;    // the element shown; for a per-camera binding the camera's
        bool perCamera; // shows the element of the camera being edited
        bool stored;    // read back by store(); otherwise the control's own
                        // handler writes the word as the operator edits
    };

    // The control shows word `word` of the record (PARAM_WORD(member)); a
    // number box offers what the field table offers for it.
    void bind(QWidget *control, int word, bool stored = true);
    // The control shows the element of the camera being edited of the
    // array starting at `firstWord`.
    void bindPerCamera(QWidget *control, int firstWord, bool stored = false);
    // Each control with its word, in the order given.
    using Pairs = std::initializer_list<std::pair<QWidget *, int>>;
    void bind(Pairs controls, bool stored = true);
    void bindPerCamera(Pairs controls, bool stored = false);

    // A number box offers what the table offers for the field.
    static void offerRange(QWidget *control, const ParamFields::Field *field);

    // Shows the record; nothing is blocked, the page blocks what must not
    // react to a load. A number box shows the stored value even where it
    // offers less, so that storing an unchanged box keeps the word.
    void load(const SysParams &p, int camera = 0) const;
    // Only the per-camera controls.
    void loadCamera(const SysParams &p, int camera) const;
    void store(SysParams *p, int camera = 0) const;

    const QVector<Binding> &all() const { return m_bindings; }
    QVector<QWidget *> controls() const;

private:
    void show(const Binding &b, const SysParams &p, int camera) const;
    QVector<Binding> m_bindings;
};
