// Every field a settings page shows, through each front end: the pages the
// field table names are the pages that bind it, and a value loaded into its
// control is what the page stores back (or, for a camera field that writes
// itself as it changes, what the control shows). The record starts as the
// factory PARAM.db loads.

#include "app/messagetable.h"
#include "app/params/paramfields.h"
#include "app/params/parametermanager.h"
#include "settings/advanceparamwidget.h"
#include "settings/cameraparamwidget.h"
#include "settings/fieldlists.h"
#include "settings/inputoutputparamwidget.h"
#include "settings/settingsresources.h"
#include "settings/systemparamwidget.h"
#include "settings/wizardparawidget.h"
#include "tests/settings/wizardparaprobe.h"
#include "tests/common/testsupport.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <memory>

using ParamFields::Field;

// Lets a pointer to a field be a column of the test data, as addColumn() and QFETCH need a known
// metatype.
Q_DECLARE_METATYPE(const Field *)

namespace {

// A value the control can show that differs from the record's.
int32_t otherValue(const FieldBindings::Binding &b, int32_t was)
{
    // The middle of the box's range, or one above it if the record already holds the middle. For 0
    // to 100 a record of 20 gives 50 and a record of 50 gives 51.
    if (auto *box = qobject_cast<EditBox *>(b.control)) {
        const int mid = (box->minimum + box->maximum) / 2;
        return mid != was ? mid : mid + 1;
    }
    // The last entry, or the first if the last is the current one: with 4 entries a record of 1
    // gives 3 and a record of 3 gives 0.
    if (auto *list = qobject_cast<QComboBox *>(b.control))
        return was == list->count() - 1 ? 0 : list->count() - 1;
    // A switch has two states, so the other value is the opposite one. The field translates
    // between word and state, so the test need not assume which word means "on".
    return b.field->switchWord(!b.field->isOn(was));
}

// Reads the control and not the record, so it tells whether a load reached the screen. Used with
// otherValue(), which picks a v that differs from the record; otherwise a control that was not
// loaded could pass.
bool shows(const FieldBindings::Binding &b, int32_t v)
{
    if (auto *box = qobject_cast<EditBox *>(b.control))
        return box->value() == v;
    // A list shows a word as the index of its entry, so the two are compared directly.
    if (auto *list = qobject_cast<QComboBox *>(b.control))
        return list->currentIndex() == v;
    // What is neither a number box nor a list is taken for a check box. States are compared, not
    // words, since a check box cannot tell two words of the same state apart.
    return static_cast<QCheckBox *>(b.control)->isChecked() == b.field->isOn(v);
}

// One front end: its pages, what each binds, a load and a store.
struct Front {
    // makeFront() hands the front ends out as pointers to this base and they are deleted through
    // it, so the destructor has to be virtual for their widgets to go too.
    virtual ~Front() = default;
    // Page flag -> bindings of the page.
    virtual QList<QPair<unsigned, FieldBindings::Binding>> bindings() = 0;
    // Load and store work on the record g_workingParams points at, here the test's m_working. A
    // test fills that record first, loads, and looks at the controls or at the record after the
    // store.
    virtual void load() = 0;
    virtual void store() = 0;
};

// The front end made of four separate pages, each with a binding list of its own, so the page flag
// of a binding follows from the page it was read from.
struct DialogFront : Front {
    SystemParamWidget system{nullptr};
    CameraParamWidget camera{nullptr};
    InputOutputParamWidget io;
    AdvanceParamWidget advanced{nullptr};

    QList<QPair<unsigned, FieldBindings::Binding>> bindings() override
    {
        QList<QPair<unsigned, FieldBindings::Binding>> out;
        const QPair<unsigned, const FieldBindings *> pages[] = {
            {ParamFields::DialogSystem, &system.fields()},
            {ParamFields::DialogCamera, &camera.fields()},
            {ParamFields::DialogIo, &io.fields()},
            {ParamFields::DialogAdvanced, &advanced.fields()},
        };
        // Bindings are copied into the result, but their controls remain those of the pages, so
        // the result is of use as long as this front end lives.
        for (const auto &p : pages)
            for (const FieldBindings::Binding &b : p.second->all())
                out << qMakePair(p.first, b);
        return out;
    }
    void load() override
    {
        // The type of the list is written out because the four pages are of different classes,
        // from which the compiler could not work out a common one.
        for (TabParamWidget *page : std::initializer_list<TabParamWidget *>{&system, &camera, &io, &advanced})
            page->loadPage();
    }
    void store() override
    {
        for (TabParamWidget *page : std::initializer_list<TabParamWidget *>{&system, &camera, &io, &advanced})
            page->storePage();
    }
};

// The front end that is one screen with several pages and a single binding list for all of them.
struct PagedFront : Front {
    WizardParaWidget screen{nullptr, nullptr};

    QList<QPair<unsigned, FieldBindings::Binding>> bindings() override
    {
        const QPair<unsigned, int> pages[] = {
            {ParamFields::PagedCommon, WizardParaWidget::CommonPage},
            {ParamFields::PagedCamera, WizardParaWidget::CameraPage},
            {ParamFields::PagedIo, WizardParaWidget::IoPage},
            {ParamFields::PagedAdvanced, WizardParaWidget::AdvancedPage},
        };
        QList<QPair<unsigned, FieldBindings::Binding>> out;
        // The binding list does not name the page, so it is found through the controls each page
        // holds. A control on two pages gives two entries, one per flag, and a control on none of
        // the four gives none.
        for (const FieldBindings::Binding &b : screen.fields().all())
            for (const auto &p : pages)
                if (screen.pageControls(p.second).contains(b.control))
                    out << qMakePair(p.first, b);
        return out;
    }
    void load() override { screen.loadFromWorking(); }
    void store() override { screen.readControls(); }
};

// Makes a new front end at each call, so that no test sees control values left by another.
std::unique_ptr<Front> makeFront(bool paged)
{
    if (paged)
        return std::make_unique<PagedFront>();
    return std::make_unique<DialogFront>();
}

// The lists both front ends bind a page's shared fields through, and the
// page of each front end that shows them.
enum SharedList { SystemList, CameraList, IoList, AdvancedList };
// `dialog` and `paged` are page flags as the field table uses them, one for each front end's page
// that shows the list.
struct SharedPages {
    SharedList list;
    const char *name;
    unsigned dialog, paged;
};
// The tests use a SharedList value as index into this table, so the rows have to stay in the order
// of the enum: CameraList is 1 and has to find "camera" in row 1.
const SharedPages kSharedPages[] = {
    {SystemList, "system", ParamFields::DialogSystem, ParamFields::PagedCommon},
    {CameraList, "camera", ParamFields::DialogCamera, ParamFields::PagedCamera},
    {IoList, "io", ParamFields::DialogIo, ParamFields::PagedIo},
    {AdvancedList, "advanced", ParamFields::DialogAdvanced, ParamFields::PagedAdvanced},
};

// Runs the shared bind function alone, into an empty list, on the controls of the given front end.
// Compared with what the front end bound itself, this shows which bindings came from the shared
// list. The result points at the front end's controls, so the front end has to outlive it.
FieldBindings sharedOf(SharedList list, Front &front)
{
    FieldBindings out;
    if (auto *d = dynamic_cast<DialogFront *>(&front)) {
        switch (list) {
        case SystemList: bindSystemFields(out, d->system); break;
        case CameraList: bindCameraFields(out, d->camera); break;
        case IoList: bindIoFields(out, d->io); break;
        case AdvancedList: bindAdvancedFields(out, d->advanced); break;
        }
        return out;
    }
    // The two front ends are the only ones makeFront() creates, so what is not the dialog is the
    // paged screen and the cast needs no check.
    const WizardParaMembers &screen = membersOf(static_cast<PagedFront &>(front).screen);
    switch (list) {
    case SystemList: bindSystemFields(out, screen); break;
    case CameraList: bindCameraFields(out, screen); break;
    case IoList: bindIoFields(out, screen); break;
    case AdvancedList: bindAdvancedFields(out, screen); break;
    }
    return out;
}

// What a control shows as its caption: a box's label, a button's or
// switch's text, a list's entries.
QString shownCaption(QWidget *w)
{
    if (auto *box = qobject_cast<EditBox *>(w))
        return box->label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        // Joined into one text, so that a single comparison covers the entries, their order and
        // their number: "A|B" differs from "B|A" and from "A".
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        return entries.join(QLatin1Char('|'));
    }
    // A missing control, or one of another kind, gives an empty caption, which the caller does not
    // count as captioned.
    return QString();
}

// The shared controls of one list in a front end, by name.
QMap<QString, QWidget *> sharedControlsOf(SharedList list, Front &front)
{
    // The dialog has a page object for each list. The paged screen's members hold all four groups
    // in one object, so the cast to one group's type picks the controls to be named.
    QVector<NamedControl> named;
    if (auto *d = dynamic_cast<DialogFront *>(&front)) {
        switch (list) {
        case SystemList: named = namedControls(d->system); break;
        case CameraList: named = namedControls(d->camera); break;
        case IoList: named = namedControls(d->io); break;
        case AdvancedList: named = namedControls(d->advanced); break;
        }
    } else {
        const WizardParaMembers &screen = membersOf(static_cast<PagedFront &>(front).screen);
        switch (list) {
        case SystemList: named = namedControls(static_cast<const SystemControls &>(screen)); break;
        case CameraList: named = namedControls(static_cast<const CameraControls &>(screen)); break;
        case IoList: named = namedControls(static_cast<const IoControls &>(screen)); break;
        case AdvancedList: named = namedControls(static_cast<const AdvancedControls &>(screen)); break;
        }
    }
    // A map lists its names in sorted order, whichever order the controls were named in, so lists
    // of names taken from it can be compared as they are.
    QMap<QString, QWidget *> out;
    for (const NamedControl &n : named)
        out.insert(n.name, n.control);
    return out;
}

// Controls are compared by address, so two bindings can be the same only within one front end.
// Matching entries of the dialog and the paged screen is the task of entryOf(), which goes by
// field and element.
bool sameBinding(const FieldBindings::Binding &a, const FieldBindings::Binding &b)
{
    return a.control == b.control && a.field == b.field && a.element == b.element && a.perCamera == b.perCamera
           && a.stored == b.stored;
}

// Asks for an equal binding in all its parts: the right control bound to another element, or with
// another `stored`, does not count.
bool holds(const QVector<FieldBindings::Binding> &list, const FieldBindings::Binding &b)
{
    return std::any_of(list.begin(), list.end(), [&](const FieldBindings::Binding &x) { return sameBinding(x, b); });
}

// The front end's bindings on one of its pages.
QVector<FieldBindings::Binding> onPage(Front &front, unsigned page)
{
    QVector<FieldBindings::Binding> out;
    for (const auto &pb : front.bindings())
        if (pb.first == page)
            out << pb.second;
    return out;
}

// Finds an entry by field and element, whatever control shows it, or returns null. The pointer
// leads into the given list, which therefore has to stay alive and unchanged while it is used.
const FieldBindings::Binding *entryOf(const FieldBindings &list, const Field *f, int element)
{
    for (const FieldBindings::Binding &b : list.all())
        if (b.field == f && b.element == element)
            return &b;
    return nullptr;
}

// A value other than the record's that both controls can show.
int32_t valueBothShow(const FieldBindings::Binding &a, const FieldBindings::Binding &b, int32_t was)
{
    auto *listA = qobject_cast<QComboBox *>(a.control);
    auto *listB = qobject_cast<QComboBox *>(b.control);
    if (listA && listB) {
        // The shorter list sets the limit. With 6 and 4 entries the last common index is 3; a
        // record that already holds 3 gets 0 instead.
        const int last = std::min(listA->count(), listB->count()) - 1;
        return was == last ? 0 : last;
    }
    // For number boxes and switches the value is chosen by the first binding alone, which in the
    // test below is the dialog's.
    return otherValue(a, was);
}

bool messageTableHas(const QString &text)
{
    // An empty caption is refused before the search, so it counts as not being in the table even
    // if a row there is empty.
    return !text.isEmpty() && std::find(g_messageTable, g_messageTable + kMessageTableSize, text)
                                  != g_messageTable + kMessageTableSize;
}

// What the next load makes of v in element `element`: the whole record
// through the load's corrections.
int32_t afterLoad(const SysParams &base, const Field *f, int element, int32_t v)
{
    // Works on a copy, so the record passed in can serve again for the next value. A value is one
    // the load keeps exactly when this function returns it unchanged.
    SysParams p = base;
    *f->at(&p, element) = v;
    ParamFields::applyRanges(&p);
    return *f->at(&p, element);
}

// The lowest and highest value the load keeps of a field, and 0 where the
// load keeps it besides.
QList<int32_t> keptEnds(const Field *f)
{
    QList<int32_t> out{f->range.lo, f->range.hi};
    // For a range of 10 to 500 this gives 10 and 500, and under this rule 0 as well, which lies
    // outside the range and is still left alone by the load.
    if (f->range.rule == ParamFields::Rule::ReplaceUnlessZero)
        out << 0;
    return out;
}

// The number boxes of a front end bound to the field.
QList<FieldBindings::Binding> boxesOf(Front &front, const Field *f)
{
    // Can hold several bindings, one for each element the front end shows in a box, and is empty
    // when the field is shown by other controls; the callers fail on an empty list.
    QList<FieldBindings::Binding> out;
    for (const auto &pb : front.bindings())
        if (pb.second.field == f && qobject_cast<EditBox *>(pb.second.control))
            out << pb.second;
    return out;
}

// Rows: the fields shown in number boxes, once per front end.
void numberFieldRows()
{
    QTest::addColumn<const Field *>("field");
    QTest::addColumn<bool>("paged");
    // Shared by the two tests on number ranges, so both run over the same rows. `pages` is a set
    // of flags: a field on pages of both front ends gets two rows, one on a page of neither gets
    // none.
    for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f) {
        if (f->kind != ParamFields::Kind::Number)
            continue;
        if (f->pages & ParamFields::kDialogPages)
            QTest::newRow(qPrintable(QStringLiteral("%1 dialog").arg(f->name))) << f << false;
        if (f->pages & ParamFields::kPagedPages)
            QTest::newRow(qPrintable(QStringLiteral("%1 paged").arg(f->name))) << f << true;
    }
}

} // namespace

// m_base holds the factory record and stays as it is after initTestCase(). Each test copies it,
// with a word changed where needed, into m_working, which the front ends load from and store to,
// so no row depends on the one before it.
class TestFieldTable : public QObject
{
    Q_OBJECT

    SysParams m_base;
    // The record behind g_workingParams. It is a member so that it outlives the front ends, which
    // the tests create and destroy.
    SysParams m_working;

private slots:
    void initTestCase()
    {
        loadMessageTable();
        QVERIFY(TestSupport::copyFactoryDatabases());
        {
            // The inner block ends the life of the database handle, and with it that of the query,
            // before removeDatabase() below; Qt complains about a connection that is still in use
            // when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("factory"));
            db.setDatabaseName(QStringLiteral("PARAM.db"));
            QVERIFY(db.open());
            // Defaults first, then the database over them, so that the whole record has defined
            // values even where the database gives none.
            initSysParamDefaults(&m_base);
            loadSysParams(&m_base, QSqlQuery(db));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("factory"));
        // None of the checks that force the details on, so that the details
        // switch goes both ways.
        m_base.spotDetectEnabled = m_base.whiteAreaEnabled = m_base.blackAreaEnabled = 0;
        m_base.whiteCountEnabled = m_base.temperatureAlarmEnabled = 0;
        // The tests expect Chinese captions unless they set another language themselves; the one
        // that does puts this value back.
        g_languageIndex = 0;
        g_workingParams = &m_working;
    }

    // The record belongs to the test object, so the global pointer is taken away from it before
    // the object goes.
    void cleanupTestCase() { g_workingParams = nullptr; }

    // Loading the factory record and storing it straight back changes nothing.
    void loadThenStoreKeepsTheRecord_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::newRow("dialog") << false;
        QTest::newRow("paged") << true;
    }
    void loadThenStoreKeepsTheRecord()
    {
        QFETCH(bool, paged);
        m_working = m_base;
        std::unique_ptr<Front> front = makeFront(paged);
        front->load();
        front->store();
        // Goes through the record as 4-byte words and not field by field, so a change is found
        // wherever it happened, and fieldOfWord() then gives the field and element to name in the
        // message.
        for (int w = 0; w < int(sizeof(SysParams) / 4); ++w) {
            int e = 0;
            const Field *f = ParamFields::fieldOfWord(w, &e);
            QVERIFY2(reinterpret_cast<int32_t *>(&m_working)[w] == reinterpret_cast<int32_t *>(&m_base)[w],
                     qPrintable(QStringLiteral("%1[%2]").arg(f->name).arg(e)));
        }
    }

    void everyShownFieldRoundTrips_data()
    {
        QTest::addColumn<const Field *>("field");
        QTest::addColumn<bool>("paged");
        for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f) {
            if (f->pages & ParamFields::kDialogPages)
                QTest::newRow(qPrintable(QStringLiteral("%1 dialog").arg(f->name))) << f << false;
            if (f->pages & ParamFields::kPagedPages)
                QTest::newRow(qPrintable(QStringLiteral("%1 paged").arg(f->name))) << f << true;
        }
    }
    void everyShownFieldRoundTrips()
    {
        QFETCH(const Field *, field);
        QFETCH(bool, paged);
        std::unique_ptr<Front> front = makeFront(paged);
        const unsigned frontPages = paged ? ParamFields::kPagedPages : ParamFields::kDialogPages;

        // Gathers the flags of all pages that bind the field, and the bindings themselves for the
        // second half of the test.
        unsigned boundOn = 0;
        QList<FieldBindings::Binding> mine;
        for (const auto &pb : front->bindings()) {
            if (pb.second.field == field) {
                boundOn |= pb.first;
                mine << pb.second;
            }
        }
        // Equality catches both errors: a page the table names that does not bind the field, and a
        // page that binds it without being named. The mask takes out the other front end's pages,
        // which cannot be bound here.
        QCOMPARE(boundOn, field->pages & frontPages);

        for (const FieldBindings::Binding &b : mine) {
            // A per-camera binding has no fixed element of its own; it is tested on the first
            // camera's word.
            const int element = b.perCamera ? 0 : b.element;
            m_working = m_base;
            int32_t *word = field->at(&m_working, element);
            const int32_t was = *word;
            // Differs from the record's value, so a load that did nothing cannot pass the next
            // check.
            const int32_t v = otherValue(b, was);
            *word = v;
            front->load();
            QVERIFY2(shows(b, v), qPrintable(QStringLiteral("element %1 not shown").arg(element)));
            *word = was;
            // The old value has just been put back into the record, so a stored binding can reach
            // v only if the store reads it from the control. For a binding that is not stored, the
            // word has to keep the old value.
            front->store();
            if (b.stored)
                QCOMPARE(*word, v);
            else
                QCOMPARE(*word, was);
        }
    }

    // A stored value the load keeps is shown as it is and stored back
    // unchanged, even where the box offers less: showing and applying a
    // page changes no word of the record.
    void keptEndsRoundTrip_data() { numberFieldRows(); }
    void keptEndsRoundTrip()
    {
        QFETCH(const Field *, field);
        QFETCH(bool, paged);
        std::unique_ptr<Front> front = makeFront(paged);
        const QList<FieldBindings::Binding> boxes = boxesOf(*front, field);
        QVERIFY(!boxes.isEmpty());
        // Without a rule the field has no ends to test, so a number box on such a field is
        // reported here and not passed over.
        QVERIFY(field->range.rule != ParamFields::Rule::None);
        for (const FieldBindings::Binding &b : boxes) {
            const int element = b.perCamera ? 0 : b.element;
            for (const int32_t v : keptEnds(field)) {
                // Makes sure first that the load really keeps this value; otherwise a failure
                // further down would blame the box for a correction made by the load.
                QCOMPARE(afterLoad(m_base, field, element, v), v);
                m_working = m_base;
                *field->at(&m_working, element) = v;
                // Copied before the load and compared after the store, so a change made by either
                // is found, in this word or in that of any other field.
                const SysParams before = m_working;
                front->load();
                QVERIFY2(shows(b, v), qPrintable(QStringLiteral("%1 shown as %2")
                                                     .arg(v)
                                                     .arg(qobject_cast<EditBox *>(b.control)->value())));
                front->store();
                QVERIFY2(std::memcmp(&before, &m_working, sizeof(SysParams)) == 0,
                         qPrintable(QStringLiteral("%1 stored as %2").arg(v).arg(*field->at(&m_working, element))));
            }
        }
    }

    // Past either end of what the load keeps, a box refuses: typing a value
    // or stepping beyond the ends leaves a value the load keeps.
    void boxesRefuseWhatTheLoadCorrects_data() { numberFieldRows(); }
    void boxesRefuseWhatTheLoadCorrects()
    {
        QFETCH(const Field *, field);
        QFETCH(bool, paged);
        std::unique_ptr<Front> front = makeFront(paged);
        const QList<FieldBindings::Binding> boxes = boxesOf(*front, field);
        QVERIFY(!boxes.isEmpty());
        const int32_t lo = field->range.lo, hi = field->range.hi;
        for (const FieldBindings::Binding &b : boxes) {
            auto *box = qobject_cast<EditBox *>(b.control);
            const int element = b.perCamera ? 0 : b.element;
            // Steps down start from the lowest kept value and steps up from the highest, by one
            // and by five, so that each first step would already leave the range.
            const QList<QPair<int32_t, void (EditBox::*)()>> steps = {
                {lo, &EditBox::SubOne}, {lo, &EditBox::SubFive}, {hi, &EditBox::AddOne}, {hi, &EditBox::AddFive}};
            for (const auto &step : steps) {
                m_working = m_base;
                *field->at(&m_working, element) = step.first;
                front->load();
                (box->*step.second)();
                // The box may stop at the end or stay where it was; what matters is that the load
                // would not change the result. From a low end of 10, SubFive must not leave 5
                // unless the load keeps 5.
                const int32_t v = box->value();
                QVERIFY2(afterLoad(m_base, field, element, v) == v,
                         qPrintable(QStringLiteral("stepped from %1 to %2").arg(step.first).arg(v)));
            }
            // The values just outside: for 10 to 500 these are 9 and 501. If the low end is 1 and
            // the load keeps 0 besides, the 0 entered here is allowed, as afterLoad() returns it
            // unchanged.
            for (const int32_t typed : {lo - 1, hi + 1}) {
                m_working = m_base;
                // Puts the box back to the record's value, so that the first entry does not affect
                // the second.
                front->load();
                box->setValue(typed);
                const int32_t v = box->value();
                QVERIFY2(afterLoad(m_base, field, element, v) == v,
                         qPrintable(QStringLiteral("%1 entered, %2 kept").arg(typed).arg(v)));
                // Where the page reads the box back, the record has to receive the value the box
                // settled on and not the one entered.
                if (b.stored) {
                    front->store();
                    QCOMPARE(*field->at(&m_working, element), v);
                }
            }
        }
    }

    // A field the table shows on a page of each front end is bound, in
    // both, through that page's shared list and by nothing besides.
    void bothFrontEndsBindSharedFieldsThroughOneList_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<const Field *>("field");
        for (const SharedPages &pages : kSharedPages)
            for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f)
                // The one field the two show differently: the dialog's colour
                // switch is per camera, the paged screen's the first camera's.
                if ((f->pages & pages.dialog) && (f->pages & pages.paged) && qstrcmp(f->name, "colorCamera") != 0)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(pages.name, f->name)))
                        << int(pages.list) << f;
    }
    void bothFrontEndsBindSharedFieldsThroughOneList()
    {
        QFETCH(int, list);
        QFETCH(const Field *, field);
        // The row carries the list as a number, which is also the row of this table.
        const SharedPages &pages = kSharedPages[list];
        for (bool paged : {false, true}) {
            std::unique_ptr<Front> front = makeFront(paged);
            // Made from the same front end as `mine` below. Bindings are compared by the address
            // of their controls, so lists of two different front ends could not match.
            const FieldBindings shared = sharedOf(pages.list, *front);
            const QVector<FieldBindings::Binding> mine = onPage(*front, paged ? pages.paged : pages.dialog);
            int fromList = 0;
            // First direction: whatever the shared list binds has to be bound on the page, for all
            // its fields and not just the one of this row. The entries of this row's field are
            // counted along the way.
            for (const FieldBindings::Binding &b : shared.all()) {
                QVERIFY2(holds(mine, b), qPrintable(QStringLiteral("%1 list entry %2[%3] not bound")
                                                        .arg(paged ? "paged" : "dialog")
                                                        .arg(b.field->name)
                                                        .arg(b.element)));
                fromList += b.field == field;
            }
            QVERIFY2(fromList > 0, paged ? "paged: not in the list" : "dialog: not in the list");
            // Other direction: each binding of the field on the page has to come from the shared
            // list. One added by hand for a further element would pass the first check and is
            // found here.
            for (const FieldBindings::Binding &b : mine)
                if (b.field == field)
                    QVERIFY2(holds(shared.all(), b), qPrintable(QStringLiteral("%1 binds element %2 by hand")
                                                                    .arg(paged ? "paged" : "dialog")
                                                                    .arg(b.element)));
        }
    }

    // One record shown by both front ends: each entry of a shared list that
    // both bind shows the record's value in both, and each front end stores
    // the record back as it was.
    void oneRecordThroughBothFrontEnds_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<const Field *>("field");
        QTest::addColumn<int>("element");
        // These two exist just to find out the rows. A row keeps the field and element and not the
        // binding, whose control is gone when this function returns.
        DialogFront dialog;
        PagedFront paged;
        for (const SharedPages &pages : kSharedPages) {
            const FieldBindings inPaged = sharedOf(pages.list, paged);
            const FieldBindings inDialog = sharedOf(pages.list, dialog);
            // An entry found in the dialog alone gets no row, as there is nothing to compare it
            // with.
            for (const FieldBindings::Binding &b : inDialog.all())
                if (entryOf(inPaged, b.field, b.element))
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2[%3]").arg(pages.name, b.field->name).arg(b.element)))
                        << int(pages.list) << b.field << b.element;
        }
    }
    void oneRecordThroughBothFrontEnds()
    {
        QFETCH(int, list);
        QFETCH(const Field *, field);
        QFETCH(int, element);
        const SharedPages &pages = kSharedPages[list];
        // Both flags have to be set: the lists bind the field in both front ends, so the table has
        // to name both pages for it.
        QCOMPARE(field->pages & (pages.dialog | pages.paged), pages.dialog | pages.paged);
        std::unique_ptr<Front> fronts[2] = {makeFront(false), makeFront(true)};
        // Kept in variables, because the entries found below point into these lists; taken from a
        // temporary they would be left dangling.
        const FieldBindings dialogList = sharedOf(pages.list, *fronts[0]);
        const FieldBindings pagedList = sharedOf(pages.list, *fronts[1]);
        const FieldBindings::Binding *entries[2] = {entryOf(dialogList, field, element),
                                                    entryOf(pagedList, field, element)};
        QVERIFY(entries[0] && entries[1]);

        SysParams record = m_base;
        const int32_t was = *field->at(&record, element);
        // Has to suit both controls, since the very same record is loaded into each front end.
        const int32_t v = valueBothShow(*entries[0], *entries[1], was);
        *field->at(&record, element) = v;
        for (int k = 0; k < 2; ++k) {
            // Each front end starts from a fresh copy, so what the dialog stored does not reach
            // the paged screen.
            m_working = record;
            fronts[k]->load();
            QVERIFY2(shows(*entries[k], v), k ? "paged does not show it" : "dialog does not show it");
            // A control that writes its word as it changes is not read back.
            if (entries[k]->stored)
                *field->at(&m_working, element) = was;
            // For a stored entry the word was just set back, so the store has to bring v from the
            // control. The others still hold v, which the store must leave alone; either way the
            // record has to end up as it was loaded.
            fronts[k]->store();
            // Compares the whole record, so a store that spoils a neighbouring field is found and
            // named too.
            for (int w = 0; w < int(sizeof(SysParams) / 4); ++w) {
                int e = 0;
                const Field *f = ParamFields::fieldOfWord(w, &e);
                QVERIFY2(reinterpret_cast<int32_t *>(&m_working)[w] == reinterpret_cast<int32_t *>(&record)[w],
                         qPrintable(QStringLiteral("%1 stores %2[%3]").arg(k ? "paged" : "dialog", f->name).arg(e)));
            }
        }
    }

    // Where a control carries a caption of the message table, it is the
    // field's: a control bound to the wrong field shows here.
    void captionsAreTheTables_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::newRow("dialog") << false;
        QTest::newRow("paged") << true;
    }
    void captionsAreTheTables()
    {
        QFETCH(bool, paged);
        std::unique_ptr<Front> front = makeFront(paged);
        for (const auto &pb : front->bindings()) {
            const FieldBindings::Binding &b = pb.second;
            // A field without a caption in the table has nothing to compare the control with.
            if (!b.field->caption)
                continue;
            // Looked up by the field and not by the control: if a control is bound to the wrong
            // field, the two texts come from different rows and differ.
            const QString caption = messageText(b.field->caption);
            QString shown;
            if (auto *box = qobject_cast<EditBox *>(b.control))
                shown = box->label->text();
            else if (auto *check = qobject_cast<QCheckBox *>(b.control))
                shown = check->text();
            // The dialog's own translated captions are not in the message table.
            if (!paged && !messageTableHas(shown))
                continue;
            QVERIFY2(shown == caption, qPrintable(QStringLiteral("%1 shows %2").arg(b.field->name, shown)));
        }
    }

    // Each control both front ends show carries the same caption (or list
    // entries) in both, in Chinese and in English, except those whose row
    // gives each front end its own; those show their own. Only the paged
    // screen's list for outputs 5 to 10 and separate detection switch are
    // missing from it.
    void sharedControlsCaptionedAlike_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("language");
        for (const SharedPages &pages : kSharedPages)
            for (int language : {0, 1})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(pages.name, language ? "en" : "zh")))
                    << int(pages.list) << language;
    }
    void sharedControlsCaptionedAlike()
    {
        QFETCH(int, list);
        QFETCH(int, language);
        // The resources are made anew in the language of the row before any front end exists, as
        // the controls take their captions when they are created.
        g_languageIndex = language;
        initSettingsResources();
        // A failing check returns from the middle of the function, so the language is restored by
        // a guard and not by lines at the end. It is declared before the front ends and therefore
        // runs after they are destroyed.
        const auto restore = qScopeGuard([] {
            g_languageIndex = 0;
            initSettingsResources();
        });
        std::unique_ptr<Front> dialogFront = makeFront(false);
        std::unique_ptr<Front> pagedFront = makeFront(true);
        const QMap<QString, QWidget *> dialog = sharedControlsOf(SharedList(list), *dialogFront);
        const QMap<QString, QWidget *> paged = sharedControlsOf(SharedList(list), *pagedFront);
        QVERIFY(!dialog.isEmpty());
        QStringList pagedLacks;
        for (auto it = dialog.cbegin(); it != dialog.cend(); ++it)
            if (!paged.contains(it.key()))
                pagedLacks << it.key();
        // Compared for equality and not just as permitted gaps, so a control that is added to the
        // paged screen later fails here until it is taken off the list. The names stand in sorted
        // order, as the map yields them.
        const QStringList lacking = list == IoList ? QStringList{"idleLevelLists[4]", "switchBoxes[11]"} : QStringList();
        QCOMPARE(pagedLacks, lacking);
        // The other direction, for which there are no exceptions. It also ensures that
        // dialog.value() below finds a control for each name of the paged screen.
        for (const QString &name : paged.keys())
            QVERIFY2(dialog.contains(name), qPrintable(name));

        const QStringList own = FieldMaker::ownCaptions();
        int captioned = 0;
        for (auto it = paged.cbegin(); it != paged.cend(); ++it) {
            const QString inDialog = shownCaption(dialog.value(it.key()));
            const QString inPaged = shownCaption(it.value());
            if (own.contains(it.key())) {
                // What the field's row gives this front end: its caption or, if that is empty, its
                // list entries, joined with the same sign shownCaption() uses so that the two
                // texts can be compared.
                const auto expected = [&it](FieldMaker::Front f) {
                    const QString caption = FieldMaker::caption(f, it.key());
                    return caption.isEmpty() ? FieldMaker::entries(f, it.key()).join(QLatin1Char('|')) : caption;
                };
                QCOMPARE(inDialog, expected(FieldMaker::Dialog));
                QCOMPARE(inPaged, expected(FieldMaker::Paged));
                captioned += !inPaged.isEmpty();
                continue;
            }
            // Two empty captions count as equal here, which is why the captioned controls are
            // counted.
            QVERIFY2(inDialog == inPaged, qPrintable(QStringLiteral("%1: the dialog shows \"%2\", the paged screen \"%3\"")
                                                         .arg(it.key(), inDialog, inPaged)));
            captioned += !inPaged.isEmpty();
        }
        // At least one control must have shown a text; if shownCaption() found nothing anywhere,
        // all comparisons would hold and the row would prove nothing.
        QVERIFY(captioned > 0);
    }
};

RUVO_TEST_MAIN(TestFieldTable)
#include "test_fieldtable.moc"
