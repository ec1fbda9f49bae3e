/*
 * Reads one JSON object from the settings file and hands out its values checked by type. A getter
 * looks its key up in m_values: an absent key gives the default silently, a value of the wrong
 * kind gives it through rejected(), which logs a key once until the next reload(). m_loggedMutex
 * guards the set of logged keys but not m_values, so reload() must not overlap a getter on another
 * thread.
 */
#include "app/sitesettings.h"

#include "app/filesafety.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

SiteSettings &SiteSettings::instance()
{
    static SiteSettings settings;
    return settings;
}

SiteSettings::SiteSettings()
{
    reload();
}

QString SiteSettings::filePath()
{
    return QStringLiteral("./ruvonet/site.json");
}

void SiteSettings::reload()
{
    // Emptied before the file is looked at, so a missing, unreadable or malformed file means
    // defaults throughout and no values of an earlier reading.
    m_values = QJsonObject();
    {
        QMutexLocker lock(&m_loggedMutex);
        m_logged.clear();
    }
    QFile file(filePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "site settings: cannot read" << filePath() << file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A top-level array parses without an error, hence the second test.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "site settings: ignoring malformed" << filePath() << error.errorString();
        return;
    }
    m_values = doc.object();
}

bool SiteSettings::contains(const QString &key) const
{
    return m_values.contains(key);
}

void SiteSettings::rejected(const QString &key, const QString &why) const
{
    {
        // The lock ends before the line is logged, so a message handler may itself read a setting.
        QMutexLocker lock(&m_loggedMutex);
        if (m_logged.contains(key))
            return;
        m_logged.insert(key);
    }
    qWarning().noquote() << "site settings:" << key << why << "- using the default";
}

namespace {

// A rejected value in words for the log. A string is cut to 40 characters, so a huge one cannot
// flood the line.
QString shown(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 17 significant digits show what keeps a number from being whole, where fewer could round
        // it away.
        return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String:
        return QLatin1Char('"') + v.toString().left(40) + QLatin1Char('"');
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

} // namespace

bool SiteSettings::boolValue(const QString &key, bool defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    // Undefined means the key is absent. A JSON null is present, so it goes on to the type test
    // and is logged as rejected.
    if (v.isUndefined())
        return defaultValue;
    if (v.isBool())
        return v.toBool();
    rejected(key, QStringLiteral("is %1, not true or false").arg(shown(v)));
    return defaultValue;
}

int SiteSettings::intValue(const QString &key, int defaultValue, int minimum, int maximum) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isUndefined())
        return defaultValue;
    if (!v.isDouble()) {
        rejected(key, QStringLiteral("is %1, not a number").arg(shown(v)));
        return defaultValue;
    }
    const double d = v.toDouble();
    // Tested as a double, because converting one outside int's range is undefined behaviour. 5.0
    // passes as 5; 5.5 differs from its floor and is refused.
    if (d != std::floor(d) || d < double(minimum) || d > double(maximum)) {
        rejected(key, QStringLiteral("is %1, not a whole number from %2 to %3").arg(shown(v)).arg(minimum).arg(maximum));
        return defaultValue;
    }
    return int(d);
}

QString SiteSettings::stringValue(const QString &key, const QString &defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isUndefined())
        return defaultValue;
    if (v.isString())
        return v.toString();
    rejected(key, QStringLiteral("is %1, not a text").arg(shown(v)));
    return defaultValue;
}

QStringList SiteSettings::stringList(const QString &key, const QStringList &defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isUndefined())
        return defaultValue;
    if (!v.isArray()) {
        rejected(key, QStringLiteral("is %1, not a list of texts").arg(shown(v)));
        return defaultValue;
    }
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString()) {
            rejected(key, QStringLiteral("holds %1, not only texts").arg(shown(item)));
            // One wrong item rejects the list as a whole: ["a", 3] gives the default, not ["a"].
            // An empty array is valid and gives an empty list.
            return defaultValue;
        }
        out << item.toString();
    }
    return out;
}

bool SiteSettings::writeSecretFile(const QString &path, const QByteArray &data)
{
    // Makes missing parent folders; one that exists already is no error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Owner-only from the first byte written.
    QString error;
    if (replaceFileWhole(path, data, 0600, &error))
        return true;
    reportWriteFailure(path, error);
    return false;
}
