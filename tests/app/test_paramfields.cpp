// The field table of the parameter record: it covers every word once, its
// stored positions do not collide, every stored field comes back from a
// real PARAM.db as it was saved, and every logged field gets its entry.

#include "app/messagetable.h"
#include "app/params/paramfields.h"
#include "app/params/parametermanager.h"
#include "tests/common/testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>

using ParamFields::Field;
using ParamFields::Kind;
using ParamFields::Rule;

// Registers the pointer type with Qt's meta type system, which QTest::addColumn and QFETCH need to
// carry a table entry through a data row.
Q_DECLARE_METATYPE(const Field *)

namespace {

// Views the record as a flat array of 32-bit words and returns a reference into it. There is no
// bounds check, so index must stay below sizeof(SysParams) / 4.
int32_t &word(SysParams &p, int index)
{
    return reinterpret_cast<int32_t *>(&p)[index];
}

// A value the load keeps for this element and that differs from `was`.
int32_t otherValue(const Field &f, int32_t was)
{
    switch (f.kind) {
    case Kind::Switch:
        return was ? 0 : 1;
    case Kind::ZeroOnSwitch:
        return was == 0 ? -1 : 0;
    default:
        break;
    }
    // Without a range any number will do, and adding 7 guarantees a difference.
    if (f.range.rule == Rule::None)
        return was + 7;
    // The range check matters for lo + 1, which passes hi when the range holds one value. With
    // range 0 to 1 and was = 1, lo + 1 equals was and is skipped, so lo gives 0.
    for (int32_t v : {f.range.lo + 1, f.range.lo, f.range.hi})
        if (v != was && v >= f.range.lo && v <= f.range.hi)
            return v;
    // Reached only when the range offers nothing but the current value; the round trip test
    // rejects that case before saving.
    return was;
}

bool isStored(const Field &f)
{
    if (f.kind == Kind::Padding || f.kind == Kind::Derived || f.kind == Kind::Text)
        return false;
    // The spare word fills every free position; the machine type in force
    // comes back through the chosen one.
    return f.direction != ParamFields::Direction::LoadOnly && (f.stored[0].row || f.word == PARAM_WORD(spare));
}

// Flattens the stored runs into element indices: runs with first 0, count 2 and first 5, count 1
// give 0, 1, 5. A null row ends the list.
QList<int> storedElements(const Field &f)
{
    QList<int> out;
    for (const ParamFields::Stored &s : f.stored) {
        if (!s.row)
            break;
        for (int i = 0; i < s.count; ++i)
            out << s.first + i;
    }
    // The spare word passes isStored even without a row, so its element 0 is tried.
    if (out.isEmpty())
        out << 0;
    return out;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and each _data slot supplies the rows for
// the slot of the same name. All tests share one query and one PARAM.db, and compare against
// m_base, which they copy and leave unchanged.
class TestParamFields : public QObject
{
    Q_OBJECT

    QSqlQuery m_query;
    SysParams m_base;

    SysParams saveAndLoad(SysParams p)
    {
        if (!saveSysParams(&p, m_query))
            qWarning("PARAM.db was not written");
        SysParams out;
        // Defaults go in first, so a member the load does not touch still holds a defined value.
        initSysParamDefaults(&out);
        loadSysParams(&out, m_query);
        return out;
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        // The copy must come before open(), because SQLite would otherwise create an empty
        // PARAM.db.
        QVERIFY(TestSupport::copyFactoryDatabases());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fields"));
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        QVERIFY(db.open());
        m_query = QSqlQuery(db);
        initSysParamDefaults(&m_base);
        loadSysParams(&m_base, m_query);
        // Two check kinds on, so that turning one off keeps it off.
        m_base.defectDetectEnabled = m_base.spotDetectEnabled = 1;
        // One trip through the file settles whatever saving and loading adjust, so later
        // differences come from the element a test changed.
        m_base = saveAndLoad(m_base);
    }

    // A member without a row of its own (or two rows over one word) shows here.
    void everyWordHasOneField()
    {
        QVector<int> owners(int(sizeof(SysParams) / sizeof(int32_t)), 0);
        // Fields with a negative word own no part of the record and are not counted.
        for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f)
            for (int i = 0; f->word >= 0 && i < f->count; ++i)
                ++owners[f->word + i];
        for (int w = 0; w < owners.size(); ++w)
            QVERIFY2(owners[w] == 1, qPrintable(QStringLiteral("word %1 has %2 fields").arg(w).arg(owners[w])));
    }

    void storedPositionsDoNotCollide_data()
    {
        QTest::addColumn<int>("use");
        QTest::newRow("load") << int(ParamFields::Use::Load);
        QTest::newRow("save") << int(ParamFields::Use::Save);
    }
    void storedPositionsDoNotCollide()
    {
        QFETCH(int, use);
        QHash<QString, QVector<int>> claims;
        for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f) {
            // Load and save are checked separately, so a load-only and a save-only field may share
            // a position.
            if ((use == int(ParamFields::Use::Load) && f->direction == ParamFields::Direction::SaveOnly)
                || (use == int(ParamFields::Use::Save) && f->direction == ParamFields::Direction::LoadOnly))
                continue;
            for (const ParamFields::Stored &s : f->stored) {
                if (!s.row)
                    break;
                QVERIFY2(ParamFields::loadOrder().contains(QLatin1String(s.row)), s.row);
                QVector<int> &c = claims[QLatin1String(s.row)];
                // The first resize fills the row with zeros; later ones keep the size and the
                // claims already counted.
                c.resize(ParamFields::rowWidth(QLatin1String(s.row)));
                for (int i = 0; i < s.count; ++i) {
                    // Positions count from 1: position 3 with count 2 claims indices 2 and 3.
                    const int at = s.position - 1 + i;
                    QVERIFY2(at >= 0 && at < c.size(), qPrintable(QStringLiteral("%1 past %2").arg(f->name, s.row)));
                    // The post-increment lets the first claim see 0 and pass, while a second sees
                    // 1 and fails.
                    QVERIFY2(c[at]++ == 0, qPrintable(QStringLiteral("%1 at %2/%3").arg(f->name, s.row).arg(at + 1)));
                }
            }
        }
    }

    // Each element changed alone comes back from the file, and nothing else
    // moves with it.
    void roundTripThroughParamDb_data()
    {
        QTest::addColumn<const Field *>("field");
        for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f)
            if (isStored(*f))
                QTest::newRow(f->name) << f;
    }
    void roundTripThroughParamDb()
    {
        QFETCH(const Field *, field);
        for (int element : storedElements(*field)) {
            SysParams p = m_base;
            const int languageBefore = g_languageIndex;
            int32_t *target = field->at(&p, element);
            const int32_t v = otherValue(*field, *target);
            // An unchanged value would come back equal even if the field were never stored.
            QVERIFY(v != *target);
            *target = v;
            SysParams back = saveAndLoad(p);
            const int32_t got = *field->at(&back, element);
            // Restored before the checks, because a failing QVERIFY2 leaves the function at once
            // and would carry the changed language into the next row.
            g_languageIndex = languageBefore;
            QVERIFY2(got == v, qPrintable(QStringLiteral("%1[%2]: %3, expected %4").arg(field->name).arg(element).arg(got).arg(v)));
            for (int w = 0; w < int(sizeof(SysParams) / 4); ++w) {
                int e = 0;
                const Field *owner = ParamFields::fieldOfWord(w, &e);
                // Derived and text fields may change without being edited, and the tested field's
                // own words are not compared here.
                if (!owner || owner == field || owner->kind == Kind::Derived || owner->kind == Kind::Text)
                    continue;
                // The machine type in force follows the selected one, so it must equal the new
                // value instead of the base.
                if (field->word == PARAM_WORD(machineTypeSelected) && owner->word == PARAM_WORD(machineType))
                    QCOMPARE(word(back, w), v);
                else
                    QVERIFY2(word(back, w) == word(m_base, w),
                             qPrintable(QStringLiteral("%1[%2] moved %3[%4]").arg(field->name).arg(element).arg(owner->name).arg(e)));
            }
        }
    }

    void passwordComesBackHashed()
    {
        SysParams p = m_base;
        std::strcpy(p.password, "4321");
        const SysParams back = saveAndLoad(p);
        QVERIFY(isHashedPassword(QString::fromLatin1(back.password)));
        QVERIFY(checkUserPassword(QStringLiteral("4321"), QString::fromLatin1(back.password)));
    }

    // A change of any logged field (any logged slot) is named in the record.
    void everyLoggedFieldHasAnEntry_data()
    {
        QTest::addColumn<const Field *>("field");
        QTest::addColumn<bool>("paged");
        for (const Field *f = ParamFields::begin(); f != ParamFields::end(); ++f) {
            if (f->log.form == ParamFields::LogForm::None || f->kind == Kind::Text)
                continue;
            // A field limited to one form of the log gets one row; any other gets both a dialog
            // and a paged row.
            if (f->log.in != ParamFields::LogIn::PagedOnly)
                QTest::newRow(qPrintable(QStringLiteral("%1 dialog").arg(f->name))) << f << false;
            if (f->log.in != ParamFields::LogIn::DialogOnly)
                QTest::newRow(qPrintable(QStringLiteral("%1 paged").arg(f->name))) << f << true;
        }
    }
    void everyLoggedFieldHasAnEntry()
    {
        QFETCH(const Field *, field);
        QFETCH(bool, paged);
        // Switch entries are tried for every element, other forms only for the number of slots the
        // table marks as logged.
        const int logged = field->log.form == ParamFields::LogForm::Switch ? field->count : field->log.logged;
        const QString header = messageText(MSG_REC_SYSTEM_PARAMS_MODIFIED);
        for (int s = 0; s < logged; ++s) {
            SysParams n = m_base;
            *field->at(&n, s) = otherValue(*field, *field->at(&m_base, s));
            const QString log = ParamFields::changeLog(m_base, n, paged);
            // The header alone would mean that no change was recorded, so the text must be longer.
            QVERIFY2(log.startsWith(header) && log.size() > header.size(),
                     qPrintable(QStringLiteral("%1[%2] not logged").arg(field->name).arg(s)));
            // Only plain numbers must show their new value as decimal digits; other kinds pass
            // whatever their wording.
            QVERIFY2(log.contains(QString::number(*field->at(&n, s))) || field->kind != Kind::Number,
                     qPrintable(log));
        }
    }
};

RUVO_TEST_MAIN(TestParamFields)
#include "test_paramfields.moc"
