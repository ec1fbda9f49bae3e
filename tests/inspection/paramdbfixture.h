#pragma once
// A real PARAM.db for the region set tests: a file on a connection of its
// own, rows put and dumped as the sqlite3 tool prints them, and one camera's
// frame buffers the sets read their limits from.

#include "inspection/cameraframes.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

namespace {

// A PARAM.db file on its own connection.
class ParamDb
{
public:
    explicit ParamDb(const QString &file = QStringLiteral("PARAM.db"))
        : m_file(file)
        , m_connection(QStringLiteral("regions_%1").arg(++s_count))
    {
        QFile::remove(file);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(file);
        QVERIFY(db.open());
    }
    ~ParamDb()
    {
        { QSqlDatabase::database(m_connection).close(); }
        QSqlDatabase::removeDatabase(m_connection);
    }
    QSqlQuery query() const { return QSqlQuery(QSqlDatabase::database(m_connection)); }
    void exec(const QString &sql) const
    {
        QSqlQuery q = query();
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + " / " + sql));
    }
    void put(const QString &name, const QString &value, const QString &table = "cammer0") const
    {
        QSqlQuery q = query();
        q.prepare(QStringLiteral("INSERT INTO %1 (name, value) VALUES (?, ?)").arg(table));
        q.addBindValue(name);
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Group g switched on with one spot-check rectangle, corners as "x1 y1 x2 y2".
    void putGroupWithRect(int g, const QString &corners) const
    {
        put(QStringLiteral("detect%1").arg(g), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(QStringLiteral("ROI%1-0").arg(g), QStringLiteral("3 25 100 0 1 0 0 ") + corners);
    }
    // name|value lines as the sqlite3 tool prints them, sorted by name.
    QStringList dump(const QString &table = "cammer0") const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), m_file,
                 QStringLiteral("SELECT name || '|' || value || '<' FROM %1 ORDER BY name;").arg(table)});
        p.waitForFinished(10000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        return out.split('\n', Qt::SkipEmptyParts);
    }
    QString file() const { return m_file; }

private:
    static inline int s_count = 0;
    QString m_file;
    QString m_connection;
};

// One 640 x 480 camera for the whole run: frame buffers are costly to
// allocate and the sets only read its size and write its masks.
CameraFrames *makeView()
{
    static CameraFrames *view = nullptr;
    if (!view) {
        view = new CameraFrames(0);
        view->allocateBuffers(640, 480, false);
    }
    for (cv::Mat &m : view->liveMasks)
        m.release();
    return view;
}

void createTable(const ParamDb &db, int camera = 0)
{
    db.exec(QStringLiteral("CREATE TABLE cammer%1 (name TEXT, value TEXT)").arg(camera));
}

} // namespace
