/*
 * Keeps a list that pairs widgets with words of the parameter record and moves values between the
 * two. bind() and bindPerCamera() resolve a word to its field once and append an entry; load() and
 * store() then walk that list and pick the conversion by the widget's class. A per-camera entry
 * uses the camera number passed in, so a page has to store with the number it loaded with.
 * Controls must be bound before load(), which reaches only the entries already in the list.
 */
#include "settings/fieldbinding.h"

#include "uikit/buttons.h"
#include "uikit/edit.h"


// Leaves the control alone when it is not an EditBox or the table has no offer for the field, so
// lists and check boxes can be passed too.
void FieldBindings::offerRange(QWidget *control, const ParamFields::Field *field)
{
    auto *box = qobject_cast<EditBox *>(control);
    ParamFields::Offer offer;
    if (!box || !field || !ParamFields::offer(*field, &offer))
        return;
    box->setRange(offer.lo, offer.hi);
    box->setAllowZero(offer.zeroToo);
}

void FieldBindings::bind(QWidget *control, int word, bool stored)
{
    int element = 0;
    const ParamFields::Field *field = ParamFields::fieldOfWord(word, &element);
    Q_ASSERT(field && control);
    offerRange(control, field);
    m_bindings.append({control, field, element, false, stored});
}

void FieldBindings::bindPerCamera(QWidget *control, int firstWord, bool stored)
{
    // The camera number passed later is the index into these 8 elements, so it must lie in 0 to 7.
    const ParamFields::Field *field = ParamFields::fieldOfWord(firstWord);
    Q_ASSERT(field && control && field->count == 8);
    offerRange(control, field);
    m_bindings.append({control, field, 0, true, stored});
}

void FieldBindings::bind(Pairs controls, bool stored)
{
    for (const auto &c : controls)
        bind(c.first, c.second, stored);
}

void FieldBindings::bindPerCamera(Pairs controls, bool stored)
{
    for (const auto &c : controls)
        bindPerCamera(c.first, c.second, stored);
}

void FieldBindings::show(const Binding &b, const SysParams &p, int camera) const
{
    const int element = b.perCamera ? camera : b.element;
    const int32_t v = *b.field->at(&p, element);
    if (auto *box = qobject_cast<EditBox *>(b.control)) {
        // What the load keeps, even outside what the box offers; the next
        // step or key brings it into the range.
        const int32_t kept = ParamFields::loaded(*b.field, element, v);
        box->setInputValue(kept);
        box->setValue();
        // Sent on each load, even for an unchanged value, so connected handlers run unless the
        // caller has blocked the box's signals.
        emit box->valueChanged(kept);
    } else if (auto *list = qobject_cast<QComboBox *>(b.control)) {
        // A word the list has no entry for shows no entry.
        list->setCurrentIndex(v >= 0 && v < list->count() ? v : -1);
    } else if (auto *check = dynamic_cast<CheckBox *>(b.control)) {
        check->setCheckedState(b.field->isOn(v));
    }
}

void FieldBindings::load(const SysParams &p, int camera) const
{
    for (const Binding &b : m_bindings)
        show(b, p, camera);
}

void FieldBindings::loadCamera(const SysParams &p, int camera) const
{
    for (const Binding &b : m_bindings)
        if (b.perCamera)
            show(b, p, camera);
}

// With three entries in a list, a word of 3 was shown as index -1, and the 3 survives this call.
void FieldBindings::store(SysParams *p, int camera) const
{
    for (const Binding &b : m_bindings) {
        if (!b.stored)
            continue;
        int32_t *word = b.field->at(p, b.perCamera ? camera : b.element);
        if (auto *box = qobject_cast<EditBox *>(b.control)) {
            *word = box->value();
        } else if (auto *list = qobject_cast<QComboBox *>(b.control)) {
            // A list that shows no entry leaves the word as it was.
            if (list->currentIndex() >= 0)
                *word = list->currentIndex();
        } else if (auto *check = dynamic_cast<CheckBox *>(b.control)) {
            *word = b.field->switchWord(check->isChecked());
        }
    }
}

QVector<QWidget *> FieldBindings::controls() const
{
    QVector<QWidget *> out;
    for (const Binding &b : m_bindings)
        out << b.control;
    return out;
}
