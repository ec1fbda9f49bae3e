// The message file the build embeds: one row per message id with its four
// texts, every row used by the program, and a broken file read row by row.

#include "app/messagefile.h"
#include "app/messagetable.h"
#include "tests/common/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// Texts a language has never had; they stay empty as delivered.
const QSet<QPair<QString, int>> kEmptyTexts = {
    {"MSG_MORNING_NIGHT_SHIFT", 1},
    {"MSG_STATISTICS_FILE_MISSING_RESTART", 1},
    {"MSG_STAMPING", 1},
    {"MSG_TEMPERATURE_ALARM_CONTROLS_CLAMP", 1},
    {"MSG_PARAM_GROUP_LABEL", 1},
    {"MSG_PARAM_GROUP_LABEL", 3},
    {"MSG_DIRECTION_RECOGNITION", 1},
};

// Read by number after MSG_DETECT_TWICE (the I/O page's stage counts).
const QStringList kUsedAsRun = {
    "MSG_DETECT_3_TIMES", "MSG_DETECT_4_TIMES", "MSG_DETECT_5_TIMES",
    "MSG_DETECT_6_TIMES", "MSG_DETECT_7_TIMES", "MSG_DETECT_8_TIMES",
};

// Messages no screen, record or log line of the program asks for any more.
// They stay until it is settled that no site needs them; a message that goes
// out of use, or comes back into use, changes this list.
const QStringList kUnused = {
    "MSG_AREA_PARAM_FILE_ERROR", "MSG_COPY_CURRENT_AREA", "MSG_SEARCH_SPEED", "MSG_POSITIONING_ACCURACY",
    "MSG_USE_DRAG_TO_DRAW_AREA", "MSG_IO_INIT_FAILED", "MSG_DISPLAY_SWITCH", "MSG_FINISH_SETTINGS",
    "MSG_CAMERA_N_ITEM", "MSG_ALL_CAMERAS_ITEM", "MSG_BACK_TO_AREA_SETTINGS", "MSG_DETECTION_N_ITEM",
    "MSG_DRAW_RECTANGLE", "MSG_CHANGE_AREAS", "MSG_DRAW_CIRCLE", "MSG_VIEW_TEMPLATE",
    "MSG_IGNORE_ALARM_POINT", "MSG_DELETE_SELECTED_AREA", "MSG_DELETE_IGNORED_POINTS",
    "MSG_DELETE_ALL_AREAS", "MSG_PREVIOUS_PICTURE", "MSG_RECENT_NG_IMAGE", "MSG_NEXT_PICTURE",
    "MSG_DELETE_CURRENT_TEMPLATE", "MSG_SHOW_IGNORED_POINTS", "MSG_CONFIRM_SAVE_PARAM_CHANGES",
    "MSG_CONFIRM_IGNORE_PRODUCT_ALL_CAMERAS", "MSG_REC_PRODUCT_IGNORED_ALL_CAMERAS",
    "MSG_DRAW_GESTURE_AREA", "MSG_CYCLE_SECONDS", "MSG_HELP", "MSG_HIDE_IGNORED_POINTS",
    "MSG_CONFIRM_IGNORE_ALARM_POINT", "MSG_REC_ALARM_POINT_IGNORED", "MSG_WARN_ALARM_AREA_TOO_LARGE",
    "MSG_CONFIRM_DELETE_IGNORED_POINTS", "MSG_REC_IGNORED_POINTS_DELETED", "MSG_MULTI_SCREEN",
    "MSG_STOP_DETECTION", "MSG_RESAMPLE", "MSG_AREA_SETTINGS", "MSG_PRODUCT_SNAPSHOT",
    "MSG_MOLD_SNAPSHOT", "MSG_SYSTEM_INITIALIZING", "MSG_DATABASE_OPEN_FAILED", "MSG_START_DETECTION",
    "MSG_CONFIRM_DELETE_ALL_TEMPLATES", "MSG_CONFIRM_STOP_DETECTION",
    "MSG_REC_DETECTION_STOPPED_MANUALLY", "MSG_REC_DETECTION_STARTED_MANUALLY", "MSG_CONFIRM_SET_PARAMS",
    "MSG_WARN_PRODUCT_DETECTION_OFF_ALT", "MSG_ALLOW_CLAMP_QUESTION", "MSG_WARN_SINGLE_CAMERA_NO_CLAMP",
    "MSG_NONE", "MSG_ENABLE_SCREEN_ALARM_SOUND", "MSG_AUTO_GENERATE_AREA", "MSG_OK_IMAGE_RECORD_ITEM",
    "MSG_NG_IMAGE_RECORD_ITEM", "MSG_LIVE_TEMPLATE_TOGGLE", "MSG_OK_RECORDS", "MSG_NG_RECORDS",
    "MSG_CAMERA_RECORD_CAPTION", "MSG_UNIT_SECONDS", "MSG_TEMPLATE_ITEM", "MSG_LIVE_IMAGE_ITEM",
    "MSG_MAX_IMAGES", "MSG_ADVANCED_FUNCTION_SETTINGS", "MSG_WARN_PRODUCT_DELAY_TOO_LONG",
    "MSG_CAMERAS_RECOVERED", "MSG_SCREEN_ALARM", "MSG_TOUCH_PARAMS_REPAIRED",
    "MSG_CHECK_TEMPLATE_QUESTION", "MSG_LOGGED_IN", "MSG_STATE_RESAMPLING", "MSG_STATE_STOPPED",
    "MSG_STATE_DETECTING", "MSG_CAMERA_TITLE", "MSG_TEMPLATE_PAGE", "MSG_CAMERA_COUNTERS",
    "MSG_ENABLE_NETWORK", "MSG_NETWORK_SETTINGS", "MSG_IP_ADDRESS", "MSG_SUBNET_MASK", "MSG_GATEWAY",
    "MSG_IGNORE_ALARM_POINT_PASSWORD_PROTECTION", "MSG_BEGINNER_MODE", "MSG_WAIT_FOR_TRIGGER",
    "MSG_SET_DELAY", "MSG_PRODUCT_TEMPLATE", "MSG_MOLD_TEMPLATE", "MSG_EXIT", "MSG_CAMERA_ONE",
    "MSG_CAMERA_TWO", "MSG_CAMERA_THREE", "MSG_CAMERA_FOUR", "MSG_MULTI_CAMERA",
    "MSG_CONFIRM_AUTO_GENERATE_AREA", "MSG_CONFIRM_SAMPLING_DONE", "MSG_PASSWORD_LABEL",
    "MSG_CONNECTING_BIG_DATA_SYSTEM", "MSG_HIDE", "MSG_HOST_NAME", "MSG_SYSTEM_TIME", "MSG_AVERAGE_N",
    "MSG_STAFF_INTERFACE", "MSG_ENGINEER_INTERFACE", "MSG_RELEASE_FOR_TOUCH_CALIBRATION",
    "MSG_SAVE_PRODUCT_OK_RECORD", "MSG_AUTO_PARTS", "MSG_USE_THIS_NETWORK_CARD", "MSG_TEST_CONNECTION",
    "MSG_NO_VIDEO", "MSG_SCREEN_IMAGE", "MSG_CAMERA_IMAGE", "MSG_SAVE_ALARM_VIDEO", "MSG_VIDEO_TYPE",
    "MSG_TRANSFER_FPS", "MSG_NETWORK_CHANGED_RESTART", "MSG_GATEWAY_INFO_ERROR", "MSG_LAN_OK",
    "MSG_LAN_NG", "MSG_INTERNET_OK", "MSG_INTERNET_NG", "MSG_OTHER_NETWORK_SETTINGS",
    "MSG_ALARM_NOTIFICATION", "MSG_RECORD_ALARM_VIDEO", "MSG_TECHNICIAN_NAME", "MSG_INFORMER_PHONE",
    "MSG_ENABLE_ALARM_SMS", "MSG_RECORD_NG_VIDEO", "MSG_DEVICE_PARAMS", "MSG_PRODUCT_NAME",
    "MSG_GET_PRODUCT_NAME", "MSG_OPERATOR", "MSG_CAVITY_COUNT", "MSG_EXPECTED_CAPACITY",
    "MSG_PRODUCT_BATCH", "MSG_INIT_STATISTICS_MANUALLY", "MSG_SERVER_OK", "MSG_SERVER_NG",
    "MSG_WIFI_SETTINGS", "MSG_UPDATE_WIFI_SETTINGS", "MSG_WIFI_NAME", "MSG_WIFI_PASSWORD",
    "MSG_CONFIRM_RESET_NETWORK_STATISTICS", "MSG_CONFIRM_MODIFY_WIFI", "MSG_SERVER_SETTINGS",
    "MSG_INFO_SERVER", "MSG_FILE_SERVER", "MSG_PORT", "MSG_UPDATE_SERVER_SETTINGS",
    "MSG_CONFIRM_MODIFY_SERVER", "MSG_REVIEW_MEMO", "MSG_CALIBRATION_POINT_COUNT", "MSG_CAVITY_1",
    "MSG_CAVITY_2", "MSG_CAVITY_3", "MSG_CAVITY_4", "MSG_CAVITY_5", "MSG_CAVITY_6", "MSG_CAVITY_7",
    "MSG_CAVITY_8", "MSG_CAVITY_NUMBER_LABEL", "MSG_CAVITY_N_MARK", "MSG_SHOW_CAVITY_NUMBER",
    "MSG_MULTI_DETECTION", "MSG_CUSTOM_IO", "MSG_OUTPUT_N", "MSG_DETECTION_1ST", "MSG_DETECTION_2ND",
    "MSG_DETECTION_3RD", "MSG_DETECTION_4TH", "MSG_DETECTION_5TH", "MSG_DETECTION_6TH",
    "MSG_DETECTION_7TH", "MSG_DETECTION_8TH", "MSG_DELAY_3RD", "MSG_DELAY_4TH", "MSG_DELAY_5TH",
    "MSG_DELAY_6TH", "MSG_DELAY_7TH", "MSG_DELAY_8TH", "MSG_OUTPUT5_INITIAL_STATE",
    "MSG_OUTPUT6_INITIAL_STATE", "MSG_OUTPUT7_INITIAL_STATE", "MSG_OUTPUT8_INITIAL_STATE", "MSG_INPUT_N",
    "MSG_IO_NAME", "MSG_DELAY_1ST", "MSG_DELAY_2ND", "MSG_REDETECT_N", "MSG_SNAPSHOT", "MSG_DETECT",
    "MSG_ADVANCE_CUT", "MSG_NET_PORT_STATE", "MSG_STATE_DETECTED", "MSG_STATE_WAITING",
    "MSG_PRODUCTION_STATISTICS", "MSG_OK_TOTAL", "MSG_MORNING_SHIFT", "MSG_NIGHT_SHIFT",
    "MSG_NG_TOTAL_FREQUENCY", "MSG_MORNING_NIGHT_SHIFT", "MSG_PLANNED_OUTPUT",
    "MSG_STATISTICS_FILE_MISSING_RESTART", "MSG_STAMPING", "MSG_TEMPERATURE_ALARM_CONTROLS_CLAMP",
    "MSG_PARAM_GROUP_LABEL", "MSG_PREVIOUS_TEMPLATE", "MSG_NEXT_TEMPLATE", "MSG_DIRECTION_RECOGNITION",
    "MSG_PALETTE_RAINBOW", "MSG_PALETTE_HOT_METAL", "MSG_PALETTE_WHITE_HOT", "MSG_PALETTE_BLACK_HOT",
    "MSG_ENABLE_TEMPERATURE_MEASUREMENT", "MSG_TEMPERATURE_SWITCH", "MSG_DELAY_PULSE",
    "MSG_ALL_DETECTIONS", "MSG_ALL_CAMERAS", "MSG_HALF_HOUR", "MSG_N_HOURS", "MSG_N_DAYS", "MSG_TIME",
    "MSG_TEMPERATURE", "MSG_ENABLE_BIG_DATA_NETWORKING", "MSG_TRANSMIT_VIDEO_QUESTION", "MSG_NATIVE_ID",
    "MSG_SERVER_PORT", "MSG_SERVER_ADDRESS", "MSG_PEER_COMMUNICATION_FAILED", "MSG_SERVER_CONNECT_FAILED",
    "MSG_NETWORKING_PROGRAM_NOT_STARTED", "MSG_MACHINE_NOT_REGISTERED", "MSG_CONNECTION_SUCCESSFUL",
    "MSG_STATIC_ADDRESS", "MSG_AUTOMATIC_ADDRESS", "MSG_CONNECTION_MODE", "MSG_DEFAULT_GATEWAY",
    "MSG_DEFAULT_DNS", "MSG_ENABLE_NETWORK_CARD", "MSG_WIFI_NAME_LABEL", "MSG_CONTINUOUS_TIMED_DETECTION",
};

// The program's own folders; the tests and tools are not the program.
const QStringList kProgramFolders = {"app", "uikit", "machineio", "records", "inspection",
                                     "camera", "cycle", "mainwindow", "settings"};

QString sourcePath(const QString &relative)
{
    // SOURCE_DIR is a string literal joined at compile time, so the tests that use this path read
    // the source tree and need it in place at run time.
    return QStringLiteral(SOURCE_DIR "/") + relative;
}

// The ids and names of the MessageId enum as written in its header.
QMap<int, QString> enumNames()
{
    // Stays empty when the header cannot be opened; the size check in everyIdHasItsRow_data turns
    // that into a failure.
    QMap<int, QString> out;
    QFile header(sourcePath(QStringLiteral("app/messagetable.h")));
    if (!header.open(QIODevice::ReadOnly))
        return out;
    // Takes only enumerators with a written number and a comma after it, such as "MSG_X = 7,"; one
    // without either is passed over and its row then fails in everyRowHasItsId. The multiline
    // option lets ^ match at each line, not just at the start of the file.
    const QRegularExpression entry(QStringLiteral("^\\s*(MSG_\\w+) = (\\d+),"),
                                   QRegularExpression::MultilineOption);
    auto it = entry.globalMatch(QString::fromUtf8(header.readAll()));
    while (it.hasNext()) {
        const auto m = it.next();
        // Two names with the same number would leave only the later one in the map.
        out.insert(m.captured(2).toInt(), m.captured(1));
    }
    return out;
}

QByteArray messageFile(const QByteArray &rows)
{
    return QByteArray("id\tname\tzh-CN\ten\tzh-TW\tja\n") + rows;
}

QString ids(const QVector<MessageRow> &rows)
{
    // Keeps the order of the rows, so "0 2" checks both which rows were kept and their order.
    QStringList out;
    for (const MessageRow &row : rows)
        out << QString::number(row.id);
    return out.join(QLatin1Char(' '));
}

} // namespace

// The embedded file is parsed once, before the first test, and the tests on it share the result.
// Rows and enum are compared in both directions, and the names are then looked for in the
// program's sources. The later tests do not use the shared rows: they check the loaded table, or
// feed the parser small files of their own.
class TestMessageTable : public QObject
{
    Q_OBJECT

    QVector<MessageRow> m_rows;
    // Collected here and judged in embeddedFileReadsCleanly, so a bad row does not stop the other
    // tests from running.
    QStringList m_problems;
    // Points into the storage of m_rows. The vector must not be changed or detached after
    // initTestCase, or these pointers dangle.
    QMap<int, const MessageRow *> m_byId;

private slots:
    void initTestCase()
    {
        m_rows = parseMessageFile(embeddedMessageFile(), &m_problems);
        // The const view keeps the loop from detaching the vector, whose addresses are stored
        // here.
        for (const MessageRow &row : qAsConst(m_rows))
            m_byId.insert(row.id, &row);
        // A nearly empty result would let the loops over the rows pass without checking much.
        QVERIFY(m_rows.size() > 600);
    }

    void embeddedFileReadsCleanly()
    {
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
        // A repeated id would replace the earlier entry in the map and leave it smaller than the
        // vector.
        QCOMPARE(m_byId.size(), m_rows.size());
    }

    void everyIdHasItsRow_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        const QMap<int, QString> names = enumNames();
        // Without this, an unreadable header or a changed enum layout would give few or no data
        // rows, and the test would check next to nothing.
        QVERIFY(names.size() > 600);
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            QTest::newRow(qPrintable(it.value())) << it.key() << it.value();
    }

    void everyIdHasItsRow()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        // Must come before the next line: value() gives a null pointer for an id that is not in
        // the map, and it is dereferenced there.
        QVERIFY2(m_byId.contains(id), "no row for this id");
        const MessageRow &row = *m_byId.value(id);
        QCOMPARE(row.name, name);
        for (int L = 0; L < 4; ++L) {
            // L follows the column order of the header line: 0 zh-CN, 1 en, 2 zh-TW, 3 ja.
            const bool knownEmpty = kEmptyTexts.contains(qMakePair(name, L));
            // Works both ways: an empty text that is not listed fails, and so does a listed one
            // that has since been filled. For MSG_PARAM_GROUP_LABEL, texts 1 and 3 must be empty
            // while 0 and 2 must not.
            QVERIFY2(row.texts[L].isEmpty() == knownEmpty,
                     qPrintable(QStringLiteral("language %1: \"%2\"").arg(L).arg(row.texts[L])));
        }
    }

    // The other direction of everyIdHasItsRow: a row whose id the enum does not have, or has under
    // another name, fails here.
    void everyRowHasItsId()
    {
        const QMap<int, QString> names = enumNames();
        for (const MessageRow &row : qAsConst(m_rows)) {
            // The table is flat with four texts to an id, so a quarter of its size is the first id
            // that no longer fits.
            QVERIFY2(row.id >= 0 && row.id < kMessageTableSize / 4, qPrintable(row.name));
            // An id missing from the enum gives an empty name here, which does not match the
            // row's.
            QVERIFY2(names.value(row.id) == row.name, qPrintable(row.name));
        }
        // With the rows matched to the enum above, equal counts rule out an enumerator that has no
        // row.
        QCOMPARE(m_rows.size(), names.size());
    }

    void everyRowIsUsed()
    {
        // The sources are joined into one text and searched once, instead of once for each
        // message.
        QString sources;
        for (const QString &folder : kProgramFolders) {
            QDirIterator it(sourcePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The header's enum writes the names out, so reading it would make the rows look
                // used whether or not the program asks for them.
                if (path.endsWith(QLatin1String("/app/messagetable.h"))
                    || path.endsWith(QLatin1String("/app/messagetable.cpp")))
                    continue;
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                sources += QString::fromUtf8(file.readAll());
                // Keeps the last word of one file from running into the first word of the next,
                // which would hide a name from the word boundaries below.
                sources += QLatin1Char('\n');
            }
        }
        QSet<QString> named;
        // A plain text search: a name in a comment or a string counts as used too. Whole words are
        // taken, so MSG_CAMERA_N_ITEM does not count as a use of a shorter name it begins with.
        auto it = QRegularExpression(QStringLiteral("\\bMSG_[A-Z0-9_]+\\b")).globalMatch(sources);
        while (it.hasNext())
            named.insert(it.next().captured(0));
        // Guards against a wrong folder or pattern, which would otherwise show up as a long list
        // of unused messages.
        QVERIFY(named.size() > 300);

        QStringList newlyUnused;
        QStringList usedAgain;
        for (const MessageRow &row : qAsConst(m_rows)) {
            // The names in kUsedAsRun are reached by counting on from another id, so the search
            // cannot be relied on to find them.
            const bool used = named.contains(row.name) || kUsedAsRun.contains(row.name);
            const bool listed = kUnused.contains(row.name);
            // Two states are in order: used and not listed, or listed and not used. The other two
            // are gathered over all rows first, so one run names each entry of kUnused to add or
            // remove.
            if (!used && !listed)
                newlyUnused << row.name;
            if (used && listed)
                usedAgain << row.name;
        }
        QVERIFY2(newlyUnused.isEmpty(), qPrintable(QStringLiteral("not used: ") + newlyUnused.join(' ')));
        QVERIFY2(usedAgain.isEmpty(), qPrintable(QStringLiteral("used, still listed as unused: ") + usedAgain.join(' ')));
        // The exception for kUsedAsRun rests on this name, where the run starts; if the sources
        // stopped naming it, the six that follow would have no ground to count as used.
        QVERIFY(named.contains(QStringLiteral("MSG_DETECT_TWICE")));
    }

    void loaderGivesTheTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("first zh-CN") << int(MSG_CAMERA_PARAM_FILE_ERROR) << 0 << QStringLiteral("相机参数文件错误！");
        QTest::newRow("first en") << int(MSG_CAMERA_PARAM_FILE_ERROR) << 1 << QStringLiteral("Camera parameter file error!");
        QTest::newRow("first zh-TW") << int(MSG_CAMERA_PARAM_FILE_ERROR) << 2 << QStringLiteral("相機參數檔案錯誤！");
        QTest::newRow("first ja") << int(MSG_CAMERA_PARAM_FILE_ERROR) << 3 << QStringLiteral("カメラパラメータファイル\nエラー！");
        // The carriage return and the line feed both have to survive as part of the text.
        QTest::newRow("line ends zh-CN") << int(MSG_AREA_PARAM_FILE_ERROR) << 0
                                         << QStringLiteral("区域参数文件错误，请还原参数组\r\n或联系供应商！");
        // Blanks at either end belong to the text, here and in the next row; a loader that trims
        // would fail both.
        QTest::newRow("leading blanks zh-TW") << int(MSG_CAMERA_N_ITEM) << 2 << QStringLiteral("    %1 號相機");
        QTest::newRow("trailing blank en") << int(MSG_POINT_N) << 1 << QStringLiteral("Point %1 ");
        QTest::newRow("quotes ja") << int(MSG_CLICK_OK_TO_EXIT) << 3 << QStringLiteral("\"確定\"をクリックして終了してください！");
        QTest::newRow("empty ja") << int(MSG_PARAM_GROUP_LABEL) << 3 << QString();
        QTest::newRow("last ja") << int(MSG_REC_SAVE_CAMERA_SERIAL) << 3 << QStringLiteral("カメラのシリアル番号を保存 %1: %2");
        // An id inside the table that has no row gives an empty text, not an error.
        QTest::newRow("no row") << 153 << 1 << QString();
    }

    void loaderGivesTheTexts()
    {
        QFETCH(int, id);
        QFETCH(int, language);
        QFETCH(QString, text);
        // Loaded twice on purpose: a second load must leave the same texts in place.
        loadMessageTable();
        loadMessageTable();
        QCOMPARE(messageText(id, language), text);
        // The accessor and the raw table must agree. The place is four to an id plus the language:
        // id 153 in language 1 is entry 613.
        QCOMPARE(g_messageTable[4 * id + language], text);
    }

    void escapesAndLineEnds_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("a b") << QStringLiteral("a b");
        QTest::newRow("line feed") << QByteArray("a\\nb") << QStringLiteral("a\nb");
        QTest::newRow("carriage return") << QByteArray("a\\r\\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("tab") << QByteArray("a\\tb") << QStringLiteral("a\tb");
        // The file holds two backslashes and an n, which must become one backslash and an n.
        // Escapes therefore have to be read from left to right; replacing "\n" first would make a
        // line feed of the second backslash and the n.
        QTest::newRow("backslash before n") << QByteArray("a\\\\nb") << QStringLiteral("a\\nb");
        QTest::newRow("blanks at both ends") << QByteArray("  a ") << QStringLiteral("  a ");
        QTest::newRow("utf-8") << QByteArray("型締め、％1") << QStringLiteral("型締め、％1");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void escapesAndLineEnds()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        // The same row with both kinds of line end, which must give the same texts.
        for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\n")}) {
            // The field stands in the middle and in the last column. The last one touches the line
            // end, so the carriage return has to go while the field's own blanks stay, and an
            // empty field there must still count as the sixth.
            QByteArray data = messageFile("7\tMSG_X\t" + field + "\t" + field + "\tb\t" + field + end);
            // messageFile ends the header with a bare line feed; this gives it the same line end
            // as the row.
            if (end == "\r\n")
                data.replace("ja\n", "ja\r\n");
            QStringList problems;
            const QVector<MessageRow> rows = parseMessageFile(data, &problems);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].id, 7);
            QCOMPARE(rows[0].name, QStringLiteral("MSG_X"));
            QCOMPARE(rows[0].texts[0], text);
            QCOMPARE(rows[0].texts[1], text);
            QCOMPARE(rows[0].texts[2], QStringLiteral("b"));
            QCOMPARE(rows[0].texts[3], text);
        }
    }

    // A broken row is left out with a line naming it; its neighbours stay.
    void brokenRowsAreReported_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("kept");
        QTest::newRow("five fields") << QByteArray("1\tMSG_B\ta\tb\tc") << "line 3: 5 fields instead of 6" << "0 2";
        QTest::newRow("seven fields") << QByteArray("1\tMSG_B\ta\tb\tc\td\te") << "line 3: 7 fields instead of 6" << "0 2";
        QTest::newRow("one field") << QByteArray("garbage") << "line 3: 1 fields instead of 6" << "0 2";
        QTest::newRow("id no number") << QByteArray("x\tMSG_B\ta\tb\tc\td") << "line 3: id \"x\" is not a number" << "0 2";
        // A minus sign is refused as not being a number, so a negative id does not get as far as
        // the range check.
        QTest::newRow("id negative") << QByteArray("-1\tMSG_B\ta\tb\tc\td") << "line 3: id \"-1\" is not a number" << "0 2";
        QTest::newRow("id past the table") << QByteArray("2048\tMSG_B\ta\tb\tc\td") << "line 3: id \"2048\"" << "0 2";
        // Id 0 is already taken by the row before. The first one wins: the test still expects
        // MSG_A in rows[0].
        QTest::newRow("id repeated") << QByteArray("0\tMSG_B\ta\tb\tc\td") << "line 3: id 0 repeated" << "0 2";
        QTest::newRow("no name") << QByteArray("1\t\ta\tb\tc\td") << "line 3: id 1 has no name" << "0 2";
        // The problems count the texts from 1, so text 2 is the en column, which is texts[1] in
        // the row.
        QTest::newRow("unknown escape") << QByteArray("1\tMSG_B\ta\tb\\q\tc\td") << "line 3: text 2 of id 1" << "0 2";
        QTest::newRow("not utf-8") << QByteArray("1\tMSG_B\ta\t\xB0\xE5\tc\td") << "line 3: text 2 of id 1 is not UTF-8"
                                   << "0 2";
        // The byte E5 opens a sequence of three, and the field ends after two.
        QTest::newRow("utf-8 cut short") << QByteArray("1\tMSG_B\ta\tb\tc\t\xE5\x9E") << "line 3: text 4 of id 1 is not UTF-8"
                                         << "0 2";
        // The field ends in a single backslash, so the escape has no character after it.
        QTest::newRow("backslash at the end") << QByteArray("1\tMSG_B\ta\tb\tc\td\\") << "line 3: text 4 of id 1" << "0 2";
    }

    void brokenRowsAreReported()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, problem);
        QFETCH(QString, kept);
        QStringList problems;
        // The broken row sits between two sound ones, to show that reading goes on after it.
        const QVector<MessageRow> rows =
            parseMessageFile(messageFile("0\tMSG_A\tzh\ten\ttw\tja\n" + row + "\n2\tMSG_C\tzh\ten\ttw\tja\n"), &problems);
        // Exactly one line: a fault must not be reported twice, nor make a neighbour look broken.
        QCOMPARE(problems.size(), 1);
        // Only a part of the line is compared; some rows give just its beginning, and the wording
        // after it is left free.
        QVERIFY2(problems[0].contains(problem), qPrintable(problems[0]));
        QCOMPARE(ids(rows), kept);
        QCOMPARE(rows[0].name, QStringLiteral("MSG_A"));
        QCOMPARE(rows[0].texts[1], QStringLiteral("en"));
    }

    void fileWithoutHeaderIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no header") << QByteArray("0\tMSG_A\tzh\ten\ttw\tja\n");
        // The names are all there but in another order. Accepting this would put the en texts in
        // the place of the zh-CN ones, so the order has to match too.
        QTest::newRow("languages swapped") << QByteArray("id\tname\ten\tzh-CN\tzh-TW\tja\n0\tMSG_A\tzh\ten\ttw\tja\n");
    }

    void fileWithoutHeaderIsRefused()
    {
        QFETCH(QByteArray, data);
        QStringList problems;
        // Nothing is read without the right header, even where the row below it is sound.
        QVERIFY(parseMessageFile(data, &problems).isEmpty());
        // The empty file must report a problem as well, not pass as a file without rows.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(QLatin1String("is not the header")), qPrintable(problems[0]));
    }
};

RUVO_TEST_MAIN(TestMessageTable)
#include "test_messagetable.moc"
