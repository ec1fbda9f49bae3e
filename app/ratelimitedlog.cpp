#include "app/ratelimitedlog.h"

#include "app/monotonic.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr qint64 kIntervalMs = 60000;

struct KeyState {
    qint64 lastLoggedMs = 0;
    int heldBack = 0;
};

} // namespace

void logRateLimited(QtMsgType type, const QString &key, const QString &text, const QString &what)
{
    static QMutex mutex;
    static QHash<QString, KeyState> keys;
    const qint64 now = monotonicMs();
    int heldBack = 0;
    {
        QMutexLocker lock(&mutex);
        auto it = keys.find(key);
        if (it != keys.end() && now - it->lastLoggedMs < kIntervalMs) {
            ++it->heldBack;
            return;
        }
        KeyState &state = keys[key];
        heldBack = state.heldBack;
        state = {now, 0};
    }
    const QString line = heldBack > 0 ? QStringLiteral("%1 (%2 more %3 in the last minute)").arg(text).arg(heldBack).arg(what)
                                      : text;
    switch (type) {
    case QtDebugMsg:
        qDebug().noquote() << line;
        break;
    case QtInfoMsg:
        qInfo().noquote() << line;
        break;
    case QtWarningMsg:
        qWarning().noquote() << line;
        break;
    default:
        qCritical().noquote() << line;
        break;
    }
}
