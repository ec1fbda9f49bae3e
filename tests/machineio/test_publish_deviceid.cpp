// The device id from the machine's hardware ids and its encrypted form.

#include "app/sitesettings.h"
#include "machineio/publish/deviceid.h"
#include "machineio/publish/iot2bean.h"
#include "tests/common/testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The first half of the processor id is a 32-bit word with one bit for each of the classic feature
// names. This list sets BFEBFBFF. Names such as syscall, nx or lm have no bit in that word and
// must not change it.
const QByteArray kIntelFlags =
    "fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush dts acpi "
    "mmx fxsr sse sse2 ss ht tm pbe syscall nx pdpe1gb rdtscp lm constant_tsc arch_perfmon";
// Compared with the Intel list, dts, acpi, ss, tm and pbe are missing, which lowers the word to
// 178BFBFF.
const QByteArray kAmdFlags =
    "fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush mmx fxsr "
    "sse sse2 ht syscall nx mmxext fxsr_opt pdpe1gb rdtscp lm constant_tsc rep_good";

// Builds one processor's block the way Linux prints it, with tabs before the colons and a blank
// line at the end. Family and model are the full decimal values, so the parser has to split them
// into base and extended parts again. The "model name" line is there to be told apart from
// "model".
QByteArray x86Block(int processor, int family, int model, int stepping, const QByteArray &flags)
{
    return "processor\t: " + QByteArray::number(processor) + "\nvendor_id\t: X\ncpu family\t: "
           + QByteArray::number(family) + "\nmodel\t\t: " + QByteArray::number(model)
           + "\nmodel name\t: test\nstepping\t: " + QByteArray::number(stepping)
           + "\nflags\t\t: " + flags + "\n\n";
}

// Creates the missing parent folders first, since QFile::open doesn't do that.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

// The tests follow the id from its source to its use: processor text, device id from the hardware
// files, the cipher, the encrypted id, and finally the bean that takes its key from the site
// settings.
class PublishDeviceIdTest : public QObject
{
    Q_OBJECT

private slots:
    // The hardware root and the site settings are shared by the whole process, so they are put
    // back after each row, failed ones included. The reload comes after the folder is cleared; the
    // other way round it would read the old settings file again.
    void cleanup()
    {
        DeviceIdentity::setHardwareRoot(QString());
        TestSupport::clearWorkDir();
        SiteSettings::instance().reload();
    }

    // In the Intel row the second block lists only "fpu". The expected value still has the full
    // word, so the first processor decides.
    void processorIdInWmiForm_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QString>("expected");
        // Values WMI reports for these processors.
        QTest::newRow("intel family 6 model 158")
            << x86Block(0, 6, 158, 10, kIntelFlags) + x86Block(1, 6, 158, 10, "fpu")
            << "BFEBFBFF000906EA";
        // From family 15 on, the rest goes into the extended family: 23 is F plus 8. Model 113 is
        // 0x71, extended 7 and base 1. With stepping 0 this packs to 00870F10.
        QTest::newRow("amd family 23 model 113")
            << x86Block(0, 23, 113, 0, kAmdFlags) << "178BFBFF00870F10";
        // Without the x86 fields the Serial line is used as it stands, lower case included.
        QTest::newRow("board with serial")
            << QByteArray("processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd\n\n"
                          "Hardware\t: BCM2835\nRevision\t: c03111\nSerial\t\t: 10000000abcdef12\n")
            << "10000000abcdef12";
        QTest::newRow("nothing usable") << QByteArray("processor\t: 0\nmodel name\t: x\n") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void processorIdInWmiForm()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QString, expected);
        QCOMPARE(DeviceIdentity::processorIdFromCpuInfo(cpuinfo), expected);
    }

    void deviceIdFromHardwareFiles_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QByteArray>("boardSerial");
        QTest::addColumn<bool>("boardPresent");
        QTest::addColumn<QString>("expected");
        const QByteArray intel = x86Block(0, 6, 158, 10, kIntelFlags);
        // SHA-256 of "BFEBFBFF000906EA" + "ABC123", first 8 bytes.
        QTest::newRow("both") << intel << QByteArray("ABC123") << true << "98E6FD9901FD0723";
        // Surrounding blanks and the line end are trimmed before hashing, so the id equals that of
        // the row above.
        QTest::newRow("serial padded") << intel << QByteArray("  ABC123 \n") << true
                                       << "98E6FD9901FD0723";
        QTest::newRow("board only") << QByteArray() << QByteArray("ABC123\n") << true
                                    << "E0BEBD2281999342";
        QTest::newRow("processor only") << x86Block(0, 23, 113, 0, kAmdFlags) << QByteArray()
                                        << false << "D0F80901890BBE18";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << false << "UNKNOWN_DEVICE";
        // A serial of nothing but white space counts as none, and with no processor id either the
        // fixed text takes the place of a hash.
        QTest::newRow("blank serial") << QByteArray() << QByteArray(" \n") << true
                                      << "UNKNOWN_DEVICE";
    }
    void deviceIdFromHardwareFiles()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QByteArray, boardSerial);
        QFETCH(bool, boardPresent);
        QFETCH(QString, expected);
        const QString root = QDir::current().absoluteFilePath(QStringLiteral("hw"));
        QDir().mkpath(root);
        // For empty processor text no file is created, so those rows cover a missing cpuinfo. The
        // serial needs its own flag because one row wants a file that exists but is blank.
        if (!cpuinfo.isEmpty())
            writeFile(root + "/proc/cpuinfo", cpuinfo);
        if (boardPresent)
            writeFile(root + "/sys/class/dmi/id/board_serial", boardSerial);
        DeviceIdentity::setHardwareRoot(root);
        QCOMPARE(DeviceIdentity::computeDeviceId(), expected);
        QCOMPARE(DeviceIdentity::computeDeviceId(), expected);
    }

    // Query and property have to match together: asking the known processor query for another
    // property also gives an empty string.
    void unknownQueriesGiveNothing()
    {
        QCOMPARE(queryWmiProperty("SELECT Name FROM Win32_OperatingSystem", "Name"), QString());
        QCOMPARE(queryWmiProperty("SELECT ProcessorId FROM Win32_Processor", "Name"), QString());
    }

    void deviceIdOfThisMachine()
    {
        const QString id = DeviceIdentity::computeDeviceId();
        qInfo().noquote() << "device id of this machine:" << id;
        QVERIFY2(QRegularExpression("^([0-9A-F]{16}|UNKNOWN_DEVICE)$").match(id).hasMatch(),
                 qPrintable(id));
        QCOMPARE(DeviceIdentity::computeDeviceId(), id);
        QFile cpu("/proc/cpuinfo");
        // UNKNOWN_DEVICE passes the pattern above, but it is acceptable only where no processor id
        // can be read. If there is one, a real hash is required.
        if (cpu.open(QIODevice::ReadOnly)
            && !DeviceIdentity::processorIdFromCpuInfo(cpu.readAll()).isEmpty())
            QVERIFY(id != QLatin1String("UNKNOWN_DEVICE"));
    }

    void aesAgainstFips197()
    {
        // FIPS-197 appendix C.1; the padding adds a second block.
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        const QByteArray cipher = DeviceIdentity::aes128EcbEncrypt(plain, key);
        QCOMPARE(cipher.size(), 32);
        // Only the first block is compared with the published vector; the second holds nothing but
        // padding.
        QCOMPARE(cipher.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
        // ECB: equal blocks give equal cipher blocks.
        const QByteArray twice = DeviceIdentity::aes128EcbEncrypt(plain + plain, key);
        QCOMPARE(twice.mid(0, 16), twice.mid(16, 16));
    }

    // The lengths follow from the nine-byte prefix, the padding and Base64. 9 + 16 = 25 bytes pad
    // to 32, which gives 44 characters; 9 bytes alone pad to 16, giving 24. With 7 digits the text
    // fills 16 bytes exactly, and the padding adds a whole block, so it is 44 again.
    void encryptedIdMatchesOpenssl_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<int>("length");
        QTest::newRow("16 digits") << "98E6FD9901FD0723" << 44;
        QTest::newRow("unknown") << "UNKNOWN_DEVICE" << 44;
        QTest::newRow("empty") << "" << 24;
        QTest::newRow("7 digits, one block exactly") << "ABCDEFG" << 44;
    }
    void encryptedIdMatchesOpenssl()
    {
        QFETCH(QString, deviceId);
        QFETCH(int, length);
        const QString key = QStringLiteral("qwertyuiopasdfgh");
        const QString encrypted = encryptDeviceId(deviceId, key);
        QCOMPARE(encrypted.size(), length);
        QCOMPARE(encryptDeviceId(deviceId, key), encrypted);

        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        QVERIFY2(!openssl.isEmpty(), "openssl is needed as the reference");
        QProcess p;
        // -K passes the raw key in hex, so openssl derives nothing from a password, and -A keeps
        // the Base64 on one line.
        p.start(openssl, {"enc", "-aes-128-ecb", "-nosalt", "-base64", "-A", "-K",
                          QString::fromLatin1(key.toUtf8().toHex())});
        QVERIFY(p.waitForStarted());
        p.write(("zuvraiot_" + deviceId).toUtf8());
        // openssl reads until its input ends; with the channel left open it would not finish.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(encrypted, QString::fromLatin1(p.readAllStandardOutput().trimmed()));
    }

    void wrongKeyLengthGivesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("15 bytes") << "qwertyuiopasdfg";
        QTest::newRow("17 bytes") << "qwertyuiopasdfghj";
        // The length is counted in UTF-8 bytes, not characters: the last letter takes two bytes,
        // which makes 17.
        QTest::newRow("16 characters, 17 bytes") << QString::fromUtf8("qwertyuiopasdfgé");
        QTest::newRow("empty") << "";
    }
    void wrongKeyLengthGivesNothing()
    {
        QFETCH(QString, key);
        // The warning must not carry the key.
        QTest::ignoreMessage(QtWarningMsg, "Key must be 16 bytes");
        // ignoreMessage matches the whole text, so a warning with anything added to it, or none at
        // all, fails the test.
        QCOMPARE(encryptDeviceId("98E6FD9901FD0723", key), QString());
    }

    void beanUsesSiteKey()
    {
        Iot2BeanNS::Iot2Bean bean;
        bean.setDeviceId(QStringLiteral("98E6FD9901FD0723"));
        // No key configured: the default is empty, so no encrypted id.
        QTest::ignoreMessage(QtWarningMsg, "Key must be 16 bytes");
        QCOMPARE(bean.deviceIdForServer(), QString());
        TestSupport::writeSiteSettings(R"({"deviceIdKey": "qwertyuiopasdfgh"})");
        // The same bean now gives an encrypted id, so the key is looked up at each call and not
        // kept from construction.
        QCOMPARE(bean.deviceIdForServer(), encryptDeviceId("98E6FD9901FD0723", "qwertyuiopasdfgh"));
        QCOMPARE(bean.deviceIdForServer().size(), 44);
    }
};

RUVO_TEST_MAIN(PublishDeviceIdTest)
#include "test_publish_deviceid.moc"
