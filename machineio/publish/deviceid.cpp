/*
 * Derives a short device id from two hardware ids and encrypts it for the local program.
 * computeDeviceId gets the processor id and board serial through queryWmiProperty, which reads
 * them from files below the configured root, and deviceIdFrom hashes the joined texts. For
 * encryption a fixed prefix goes before the id, and the AES output is returned as Base64. An
 * unreadable file counts as an empty text, so an id still results from whatever remains.
 */
#include "machineio/publish/deviceid.h"

#include "app/ratelimitedlog.h"
#include "app/sitesettings.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/evp.h>

#include <memory>

namespace DeviceIdentity {

namespace {

// Guards g_root. hardwareRoot returns a copy, so file access happens without holding the lock.
QMutex g_rootMutex;
QString g_root;

QByteArray readHardwareFile(const QString &path)
{
    // Root and path are simply joined, so the path must begin with a slash: root "/tmp/fx" leads
    // to "/tmp/fx/proc/cpuinfo". Callers can't tell an unopenable file from an empty one.
    QFile file(hardwareRoot() + path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Bit positions of the feature word (CPUID leaf 1, EDX) by the names the
// kernel lists under "flags".
const QHash<QByteArray, int> &featureBits()
{
    static const QHash<QByteArray, int> bits{
        {"fpu", 0},    {"vme", 1},    {"de", 2},      {"pse", 3},    {"tsc", 4},
        {"msr", 5},    {"pae", 6},    {"mce", 7},     {"cx8", 8},    {"apic", 9},
        {"sep", 11},   {"mtrr", 12},  {"pge", 13},    {"mca", 14},   {"cmov", 15},
        {"pat", 16},   {"pse36", 17}, {"pn", 18},     {"clflush", 19}, {"dts", 21},
        {"acpi", 22},  {"mmx", 23},   {"fxsr", 24},   {"sse", 25},   {"sse2", 26},
        {"ss", 27},    {"ht", 28},    {"tm", 29},     {"ia64", 30},  {"pbe", 31}};
    return bits;
}

} // namespace

void setHardwareRoot(const QString &root)
{
    QMutexLocker lock(&g_rootMutex);
    g_root = root;
}

QString hardwareRoot()
{
    QMutexLocker lock(&g_rootMutex);
    return g_root;
}

QString processorIdFromCpuInfo(const QByteArray &cpuInfo)
{
    // The signature fields of the first processor's block; a board's
    // "Serial" line may stand anywhere (after the processor blocks).
    QHash<QByteArray, QByteArray> fields;
    QByteArray serial;
    bool firstBlockDone = false;
    for (const QByteArray &raw : cpuInfo.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) {
            // A blank line closes the first block only once a field has been read, so leading
            // blank lines do no harm. Later processors are then ignored except for a serial line.
            firstBlockDone = firstBlockDone || !fields.isEmpty();
            continue;
        }
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // Lower case lets "Serial" match below. Within the first block the first value of a
        // repeated key stays, while for the serial the last one wins.
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "serial")
            serial = value;
        else if (!firstBlockDone && !fields.contains(key))
            fields.insert(key, value);
    }

    bool familyOk = false, modelOk = false, steppingOk = false;
    const uint family = fields.value("cpu family").toUInt(&familyOk);
    const uint model = fields.value("model").toUInt(&modelOk);
    const uint stepping = fields.value("stepping").toUInt(&steppingOk);
    // All three numbers must parse and the flags must be present; otherwise the board's serial is
    // the answer.
    if (familyOk && modelOk && steppingOk && fields.contains("flags")) {
        // The kernel shows the effective family and model; split them back
        // into the base and extended fields of the signature.
        const uint baseFamily = family >= 0xF ? 0xF : family;
        // The base family field has four bits, so larger families spill into the extended one: 23
        // becomes 15 plus 8.
        const uint extFamily = family >= 0xF ? family - 0xF : 0;
        // Only base families 6 and 15 use the extended model; for others the upper model bits are
        // dropped.
        const bool extModelUsed = baseFamily == 0x6 || baseFamily == 0xF;
        const uint baseModel = model & 0xF;
        const uint extModel = extModelUsed ? ((model >> 4) & 0xF) : 0;
        // Family 6, model 158, stepping 10: base model 14, extended model 9, so 0xA + 0xE0 + 0x600
        // + 0x90000 = 0x000906EA.
        const quint32 signature = (stepping & 0xF) | (baseModel << 4) | (baseFamily << 8)
                                  | (extModel << 16) | ((extFamily & 0xFF) << 20);
        quint32 features = 0;
        for (const QByteArray &flag : fields.value("flags").split(' ')) {
            // Flags without an entry in the table add nothing, so newer kernel names don't alter
            // the id.
            const auto it = featureBits().constFind(flag.trimmed());
            if (it != featureBits().constEnd())
                features |= quint32(1) << it.value();
        }
        // Both halves are padded to eight digits; without that, leading zeros would vanish and the
        // hash would change.
        return QStringLiteral("%1%2")
            .arg(features, 8, 16, QLatin1Char('0'))
            .arg(signature, 8, 16, QLatin1Char('0'))
            .toUpper();
    }
    return QString::fromUtf8(serial);
}

QString deviceIdFrom(const QString &processorId, const QString &boardSerial)
{
    if (processorId.isEmpty() && boardSerial.isEmpty())
        return QStringLiteral("UNKNOWN_DEVICE");
    // The processor id comes first, with no separator. This order is part of the result: changing
    // it would give existing machines a new id.
    const QByteArray digest =
        QCryptographicHash::hash((processorId + boardSerial).toUtf8(), QCryptographicHash::Sha256);
    // Eight of the digest's 32 bytes make the 16 hex digits.
    return QString::fromLatin1(digest.left(8).toHex()).toUpper();
}

QString computeDeviceId()
{
    const QString processorId =
        queryWmiProperty(QStringLiteral("SELECT ProcessorId FROM Win32_Processor"),
                         QStringLiteral("ProcessorId"));
    const QString boardSerial =
        queryWmiProperty(QStringLiteral("SELECT SerialNumber FROM Win32_BaseBoard"),
                         QStringLiteral("SerialNumber"));
    return deviceIdFrom(processorId, boardSerial);
}

QByteArray aes128EcbEncrypt(const QByteArray &plain, const QByteArray &key)
{
    // OpenSSL gets only a pointer and reads 16 bytes from it, so a shorter key would be read past
    // its end.
    if (key.size() != 16)
        return QByteArray();
    // The smart pointer frees the context on every return path below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        return QByteArray();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nullptr) != 1)
        return QByteArray();
    // PKCS#7 padding is the cipher's default.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size()) != 1)
        return QByteArray();
    int tail = 0;
    // The final step writes the padded last block behind what the update wrote. For 25 bytes of
    // input each writes 16, and the 41-byte buffer is then cut to 32.
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written,
                            &tail) != 1)
        return QByteArray();
    out.resize(written + tail);
    return out;
}

QString deviceIdKey()
{
    return SiteSettings::instance().stringValue(QStringLiteral("deviceIdKey"), QString());
}

} // namespace DeviceIdentity

QString queryWmiProperty(const QString &query, const QString &property)
{
    using namespace DeviceIdentity;
    // Collapsing white space and ignoring case let differently laid out forms of the two known
    // queries match; any other query or property ends in the empty string.
    const QString q = query.simplified();
    if (q.compare(QLatin1String("SELECT ProcessorId FROM Win32_Processor"), Qt::CaseInsensitive) == 0
        && property.compare(QLatin1String("ProcessorId"), Qt::CaseInsensitive) == 0)
        return processorIdFromCpuInfo(readHardwareFile(QStringLiteral("/proc/cpuinfo"))).trimmed();
    // The kernel usually lets only root read this file. For another user the serial is then empty,
    // so the same machine can get a different id depending on who runs the program.
    if (q.compare(QLatin1String("SELECT SerialNumber FROM Win32_BaseBoard"), Qt::CaseInsensitive) == 0
        && property.compare(QLatin1String("SerialNumber"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(readHardwareFile(QStringLiteral("/sys/class/dmi/id/board_serial")))
            .trimmed();
    return QString();
}

namespace {

QString encryptWithKey(const QString &deviceId, const QString &key, bool limited)
{
    const QByteArray keyBytes = key.toUtf8();
    // Bytes count, not characters: 16 characters with one "ü" among them make 17 bytes and are
    // refused.
    if (keyBytes.size() != 16) {
        // The key itself is never written to the log.
        const QString warning = QStringLiteral("Key must be 16 bytes");
        if (limited)
            logRateLimited(QtWarningMsg, QStringLiteral("device id key"), warning, QStringLiteral("like it"));
        else
            qWarning().noquote() << warning;
        return QString();
    }
    // The prefix has 9 bytes, so a 16-digit id makes 25, which encrypt to 32 and become 44 Base64
    // characters.
    const QByteArray plain = (QStringLiteral("zuvraiot_") + deviceId).toUtf8();
    return QString::fromLatin1(DeviceIdentity::aes128EcbEncrypt(plain, keyBytes).toBase64());
}

} // namespace

QString encryptDeviceId(const QString &deviceId, const QString &key)
{
    return encryptWithKey(deviceId, key, false);
}

QString encryptDeviceIdForLink(const QString &deviceId, const QString &key)
{
    return encryptWithKey(deviceId, key, true);
}
