#include "app/sitesettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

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
    m_values = QJsonObject();
    QFile file(filePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "site settings: cannot read" << filePath() << file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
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

bool SiteSettings::boolValue(const QString &key, bool defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return defaultValue;
}

int SiteSettings::intValue(const QString &key, int defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isDouble())
        return v.toInt(defaultValue);
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        if (ok)
            return n;
    }
    return defaultValue;
}

QString SiteSettings::stringValue(const QString &key, const QString &defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    return defaultValue;
}

QStringList SiteSettings::stringList(const QString &key, const QStringList &defaultValue) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isArray())
        return defaultValue;
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out << item.toString();
    return out;
}

bool SiteSettings::writeSecretFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Tighten before any byte is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size())
        return false;
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
