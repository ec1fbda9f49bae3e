// Production counters (count.txt), the Modbus read registers they feed, and
// the two Modbus write registers (clear the counters, switch the parameter
// group).

#include "mainwindow/mojuwizard.h"

#include "app/commandrunner.h"
#include "app/filesafety.h"
#include "app/messagetable.h"
#include "app/params/groupswitch.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "machineio/modbusserver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
#include <QTextStream>
#include <QThread>

namespace {

QVector<quint16> highLow(qint32 value)
{
    const quint32 u = quint32(value);
    return {quint16(u >> 16), quint16(u & 0xFFFF)};
}

} // namespace

void MoJuWizard::CountRead()
{
    m_cycle->setCounters(ProductionCounters());
    QFile file(QStringLiteral("count.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // 18 counts, read word by word, so that kilobytes of junk without a
    // space never fill the memory; a 19th word is enough to refuse.
    QList<QByteArray> words;
    QByteArray current;
    bool inWord = false;
    const auto endWord = [&] {
        if (inWord)
            words << current;
        current.clear();
        inWord = false;
    };
    while (words.size() <= 18) {
        const QByteArray block = file.read(4096);
        if (block.isEmpty())
            break;
        for (const char ch : block) {
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f') {
                endWord();
                if (words.size() > 18)
                    break;
                continue;
            }
            inWord = true;
            // Past 24 characters no count; the mark keeps it from parsing.
            if (current.size() < 24)
                current += ch;
            else if (current.size() == 24)
                current += "...";
        }
    }
    if (words.size() <= 18)
        endWord();
    file.close();

    // Taken whole or not at all: a file with one value replaced by 0 would
    // serve NG above the total (a negative OK count) over Modbus, and be
    // written back so at the next cycle.
    ProductionCounters n;
    int *targets[18];
    for (int c = 0; c < 8; ++c) {
        targets[2 * c] = &n.cameraTotal[c];
        targets[2 * c + 1] = &n.cameraNg[c];
    }
    targets[16] = &n.total;
    targets[17] = &n.ng;
    QString why;
    if (words.isEmpty())
        why = QStringLiteral("is empty");
    else if (words.size() > 18)
        why = QStringLiteral("holds more than 18 values");
    else if (words.size() < 18)
        why = QStringLiteral("holds %1 values, not 18").arg(words.size());
    for (int i = 0; why.isEmpty() && i < 18; ++i) {
        bool ok = false;
        const qint64 v = words[i].toLongLong(&ok);
        // A per-camera value above 100000000 is no count this monitor made.
        const qint64 most = i < 16 ? 100000000 : 2147483647;
        if (!ok || v < 0 || v > most)
            why = QStringLiteral("value %1 (\"%2\") is not a count").arg(i + 1).arg(QString::fromLatin1(words[i]));
        else
            *targets[i] = int(v);
    }
    for (int c = 0; why.isEmpty() && c < 8; ++c)
        if (n.cameraNg[c] > n.cameraTotal[c])
            why = QStringLiteral("camera %1 has %2 NG of %3").arg(c + 1).arg(n.cameraNg[c]).arg(n.cameraTotal[c]);
    if (why.isEmpty() && n.ng > n.total)
        why = QStringLiteral("%1 NG of a total of %2").arg(n.ng).arg(n.total);
    if (why.isEmpty()) {
        m_cycle->setCounters(n);
        return;
    }
    // Kept for whoever wants the old counts back; the next write would
    // replace it.
    const QString kept = moveAsideBrokenFile(file.fileName());
    qWarning().noquote() << QStringLiteral("count.txt refused: %1; the counters start at 0%2")
                                .arg(why, kept.isEmpty() ? QString() : QStringLiteral(", the file is kept as ") + kept);
}

void MoJuWizard::CountWrite()
{
    const ProductionCounters &n = m_cycle->counters();
    QByteArray line;
    for (int c = 0; c < 8; ++c)
        line += QByteArray::number(n.cameraTotal[c]) + ' ' + QByteArray::number(n.cameraNg[c]) + ' ';
    line += QByteArray::number(n.total) + ' ' + QByteArray::number(n.ng) + ' ';
    writeStateFile(QStringLiteral("count.txt"), line);
}

void MoJuWizard::zeroCounters(const QString &recordText, bool publishNow)
{
    m_cycle->setCounters(ProductionCounters());
    if (publishNow)
        PublishCounters();
    InsertRecord(recordText);
    CountWrite();
}

void MoJuWizard::PublishCounters()
{
    if (!m_modbusServer)
        return;
    const ProductionCounters &n = m_cycle->counters();
    m_modbusServer->setReadRegisters(50, highLow(n.total) + highLow(n.ng) + highLow(n.total - n.ng));
    for (int c = 0; c < g_cameraCount && c < 8; ++c)
        m_modbusServer->setReadRegisters(56 + 6 * c, highLow(n.cameraTotal[c]) + highLow(n.cameraNg[c])
                                                       + highLow(n.cameraTotal[c] - n.cameraNg[c]));
}

void MoJuWizard::PublishTemperatures()
{
    if (!m_modbusServer)
        return;
    for (int k = 0; k < m_cycle->cycleTemperatures().size(); ++k) {
        const int reg = 200 + 2 * k;
        if (reg + 1 > 499)
            break;
        m_modbusServer->setReadRegisters(reg, highLow(m_cycle->cycleTemperatures()[k]));
    }
}

void MoJuWizard::AddTemperatureValue(int value)
{
    m_cycle->addTemperature(value);
}

void MoJuWizard::SlotModbusDataChange(chg_WriteData_index indexes)
{
    // A clear sent again and again (a client retrying, a loop in a PLC)
    // clears and records once a second at most.
    static QElapsedTimer lastClear;
    const bool clearTooSoon = lastClear.isValid() && lastClear.elapsed() < 1000;
    if (indexes == chg_WriteData_index{0} && clearTooSoon) {
        qDebug() << "clear count repeated within a second; ignored";
        return;
    }
    qInfo() << "MoJuWizard::SlotModbusDataChange";
    for (int index : indexes) {
        if (index == 0) {
            if (clearTooSoon) {
                qDebug() << "clear count repeated within a second; ignored";
                continue;
            }
            lastClear.start();
            qInfo() << "clear count";
            zeroCounters(messageText(MSG_REC_COUNT_CLEARED), true);
        } else if (index == 1) {
            qInfo() << "change paramgroup";
            quint16 v = 0;
            if (m_modbusServer)
                m_modbusServer->getWriteRegister(1, v);
            if (g_liveParams && int(v) == g_liveParams->paramGroupIndex) {
                qInfo() << "paramgroup index is same" << ", index is" << v;
                continue;
            }
            switchParameterGroup(int(v));
        }
    }
}

void MoJuWizard::switchParameterGroup(int index)
{
    const QDir groupsDir(QStringLiteral("./paraGroup"));
    const QStringList groups = GroupSwitch::groupList(groupsDir);
    // Only a position of the list picks a group; anything else would read
    // past it.
    if (index < 0 || index >= groups.size()) {
        qWarning() << "paramgroup index" << index << "is not one of the" << groups.size() << "groups; ignored";
        return;
    }
    const QString name = groups.at(index);
    qInfo().noquote() << "paramgroup change to" << name << ", index is" << index;

    QStringList cameraFolders;
    for (int c = 1; c <= g_cameraCount; ++c)
        for (int g = 1; g <= g_detectGroupCount; ++g)
            cameraFolders << QStringLiteral("cammer%1%2").arg(c).arg(g);
    // PARAM.db, the camera folders and sysadd.txt change together; a kill
    // at any point leaves one group in force in all of them.
    QString error;
    if (!GroupSwitch::install(QDir::current(), groupsDir.absoluteFilePath(name), index, cameraFolders,
                              [] { ParameterManager::instance()->closeParamDb(); }, &error)) {
        qWarning().noquote() << "paramgroup change to" << name << "failed:" << error;
        // Nothing changed: the run goes on with the group in force.
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("dbIn"), false);
        if (db.isValid() && (db.isOpen() || db.open()))
            ParameterManager::instance()->paramQuery = QSqlQuery(db);
        return;
    }
    g_liveParams->paramGroupIndex = index;

    InsertRecord(messageText(MSG_REC_PARAM_GROUP_RESTORED).arg(name));
    FLushAll();
    QThread::msleep(3000);

    // The new group takes effect when the program starts again.
    CommandRunner::instance()->startDetached(QCoreApplication::applicationFilePath(), {}, QString());
    QCoreApplication::quit();
}
