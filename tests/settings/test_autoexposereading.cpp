// The end of a one-shot automatic exposure: what the driver's answer gives
// for the camera's exposure and gain words.

#include "settings/autoexposereading.h"

#include <QJsonDocument>
#include <QTest>

#include <climits>

// Feeds short JSON answers to readAutoExposeResult and checks a flag and a value each for exposure
// and gain. reading_data() lays down one row per answer, and Qt Test runs reading() once for each
// of them to parse, convert and compare. The exposure comes out divided by 1000 and cut toward
// zero; a whole-number gain is taken over unchanged.
class AutoExposeReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasExposure");
        QTest::addColumn<int>("exposure");
        QTest::addColumn<bool>("hasGain");
        QTest::addColumn<int>("gain");

        QTest::newRow("both") << QByteArray(R"({"ExposureTime":12345,"Gain":3})") << true << 12 << true << 3;
        QTest::newRow("fractional exposure") << QByteArray(R"({"ExposureTime":9999.9})") << true << 9 << false << 0;
        QTest::newRow("exposure below one unit") << QByteArray(R"({"ExposureTime":999})") << true << 0 << false << 0;
        // -1999 / 1000 is -1.999, cut to -1; rounding down would give -2.
        QTest::newRow("negative exposure toward zero") << QByteArray(R"({"ExposureTime":-1999})") << true << -1 << false << 0;
        QTest::newRow("huge exposure held in range") << QByteArray(R"({"ExposureTime":1e300})") << true << INT_MAX << false << 0;
        // The two keys are judged apart: text in the exposure drops only the exposure.
        QTest::newRow("exposure not a number") << QByteArray(R"({"ExposureTime":"12345","Gain":4})") << false << 0 << true << 4;
        QTest::newRow("negative gain") << QByteArray(R"({"Gain":-2})") << false << 0 << true << -2;
        // Unlike the exposure, a gain key that is present sets hasGain even when its value is
        // unusable; the gain is then 0.
        QTest::newRow("fractional gain") << QByteArray(R"({"Gain":2.5})") << false << 0 << true << 0;
        QTest::newRow("gain as text") << QByteArray(R"({"Gain":"3"})") << false << 0 << true << 0;
        QTest::newRow("gain true") << QByteArray(R"({"Gain":true})") << false << 0 << true << 0;
        QTest::newRow("gain out of range") << QByteArray(R"({"Gain":1e12})") << false << 0 << true << 0;
        QTest::newRow("gain null") << QByteArray(R"({"Gain":null})") << false << 0 << true << 0;
        QTest::newRow("empty answer") << QByteArray("{}") << false << 0 << false << 0;
        QTest::newRow("other keys only") << QByteArray(R"({"exposuretime":12345,"gain":3})") << false << 0 << false << 0;
    }

    void reading()
    {
        QFETCH(QByteArray, answer);
        QJsonParseError error;
        const QJsonObject result = QJsonDocument::fromJson(answer, &error).object();
        // Broken JSON would yield an empty object and pass as an answer without keys.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const AutoExposeReading r = readAutoExposeResult(result);
        QTEST(r.hasExposure, "hasExposure");
        QTEST(r.exposure, "exposure");
        QTEST(r.hasGain, "hasGain");
        QTEST(r.gain, "gain");
    }
};

QTEST_GUILESS_MAIN(AutoExposeReadingTest)
#include "test_autoexposereading.moc"
