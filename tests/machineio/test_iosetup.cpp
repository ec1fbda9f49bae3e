// The I/O set-up pages: column blocking between detections, the trigger
// chain down the rows, the names page, the range checks of stored values,
// and that OK writes the working record only.

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/customionamewidget.h"
#include "machineio/ionames.h"
#include "machineio/iowidget.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

// "x" checked, "-" blocked (not checkable), "." free, for the rows and
// columns in use; rows separated by spaces.
QString boxPicture(const IOWidget &page)
{
    // The picture covers a square of detectCount rows by detectCount columns. With three
    // detections it reads like "xx. --. --.", one group per detection from the top.
    QStringList rows;
    for (int r = 0; r < page.detectCount; ++r) {
        QString row;
        for (int c = 0; c < page.detectCount; ++c) {
            const CheckBox *box = page.rows[r]->boxes[c];
            // The checked state is asked first, so a box that is both checked and checkable gives
            // "x", and "." is left for boxes that could still be taken.
            row += box->isChecked() ? 'x' : box->isCheckable() ? '.' : '-';
        }
        rows << row;
    }
    return rows.join(' ');
}

// Gives the owner of each column in use, from the left: the row number of the detection that holds
// it, or -1 for a free column. "0 0 -1" means detection 0 owns the first two of three columns.
QString stages(const IOWidget &page)
{
    QStringList owners;
    for (int c = 0; c < page.detectCount; ++c)
        owners << QString::number(page.columnStage[c]);
    return owners.join(' ');
}

// Blank entries stay in the result, so a test can tell an entry without a name from an entry that
// is absent.
QStringList entries(const ComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The fields the I/O pages own; everything else of the record must stay.
void clearIoFields(SysParams &p)
{
    p.ioStageCount = 0;
    std::memset(p.ioColumnStage, 0, sizeof p.ioColumnStage);
    std::memset(p.ioStageTrigger, 0, sizeof p.ioStageTrigger);
    std::memset(p.ioStageCutMode, 0, sizeof p.ioStageCutMode);
    std::memset(p.inputFunction, 0, sizeof p.inputFunction);
    std::memset(p.outputFunction, 0, sizeof p.outputFunction);
}

// Both records are taken by value, so blanking the I/O fields changes the copies and leaves the
// caller's records as they were. What remains is compared byte by byte.
bool sameOutsideIoFields(SysParams a, SysParams b)
{
    clearIoFields(a);
    clearIoFields(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Each test first shapes the live record, then builds a page from it with makePage(), drives the
// page by clicks or list changes, and compares the page's state or the two records with the
// snapshots. init() rebuilds both records, so tests do not depend on each other's order.
class IOSetupTest : public QObject
{
    Q_OBJECT

    SysParams live;
    // Reached by the pages through g_workingParams, as live is through g_liveParams. Its snapshot
    // is taken at the end of init(), while that of live waits until makePage().
    SysParams working;
    SysParams liveBefore;
    SysParams workingBefore;

    // A record as a setter would leave it: distinct input and output
    // functions, no column assigned.
    void setStages(int count)
    {
        // Changes live alone. A test that calls this after init() leaves the working record at the
        // three stages copied there, so a 4 found in it later must have been written by the page.
        live.ioStageCount = count;
        for (int i = 0; i < 10; ++i) {
            live.ioColumnStage[i] = -1;
            live.ioStageTrigger[i] = 0;
            live.ioStageCutMode[i] = 0;
            // Input i gets function i, so a name or list index in a test can be read straight off
            // the input number. Outputs are treated alike.
            live.inputFunction[i] = i;
            live.outputFunction[i] = i;
        }
    }

    // Finish all changes to live before calling this. The page takes its stored values from live,
    // and the snapshot made here is what the tests later use to show that the page left live
    // alone.
    std::unique_ptr<IOWidget> makePage()
    {
        liveBefore = live;
        auto page = std::make_unique<IOWidget>();
        page->show();
        return page;
    }

    void clickBox(IOWidget &page, int row, int column)
    {
        // On the indicator: the text may be shorter than the box.
        CheckBox *box = page.rows[row]->boxes[column];
        // Eight pixels in from the left edge and halfway down lies on the indicator.
        ModalHelper::click(box, QPoint(8, box->height() / 2));
    }

    // "+r:c" or "-r:c" clicks box c of row r (a touch on a blocked box does
    // nothing); "R" presses the reset button.
    void perform(IOWidget &page, const QString &actions)
    {
        // Skipping empty parts lets an empty action string mean "touch nothing", as in the
        // "nothing assigned" case.
        for (const QString &action : actions.split(' ', Qt::SkipEmptyParts)) {
            if (action == QLatin1String("R")) {
                ModalHelper::click(page.resetButton);
                continue;
            }
            // The sign is dropped unread, since both kinds are the same click and the box toggles
            // by itself. "-0:1" gives row 0, column 1; on an unchecked free box it would check it.
            // The sign only tells the reader what to expect.
            const QStringList rc = action.mid(1).split(':');
            clickBox(page, rc[0].toInt(), rc[1].toInt());
        }
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
    }

    void init()
    {
        // Several tests compare with Simplified Chinese texts, and languagesOfTheNames() changes
        // this global, so it is set back before each test.
        g_languageIndex = 0;
        initSysParamDefaults(&live);
        live.exposureTime[0] = 1234;
        setStages(3);
        working = live;
        // Makes the working record differ from live outside the I/O fields. If OK copied the whole
        // live record over it, this value would be lost and sameOutsideIoFields() would report it.
        working.gain[1] = 77;   // the working copy may already differ
        g_liveParams = &live;
        g_workingParams = &working;
        workingBefore = working;
    }

    void cleanup()
    {
        // The pages are locals of the test functions and are gone by now, so no page is left to
        // read through the cleared pointers.
        g_liveParams = g_workingParams = nullptr;
    }

    void countListOffersTwoToEight()
    {
        auto page = makePage();
        QCOMPARE(page->countList->count(), 7);
        QCOMPARE(page->countList->itemText(0), messageText(MSG_DETECT_TWICE));
        QCOMPARE(page->countList->itemText(6), messageText(MSG_DETECT_8_TIMES));
        // Entry i stands for i + 2 detections: index 1 is three, and the seven entries run from
        // two to eight.
        QCOMPARE(page->countList->currentIndex(), 1);   // three detections
        // The page holds ten rows of ten boxes whatever the count, and hides those beyond it.
        // Hidden rows can therefore still be indexed.
        for (int r = 0; r < 10; ++r)
            QCOMPARE(page->rows[r]->isVisible(), r < 3);
        for (int c = 0; c < 10; ++c)
            QCOMPARE(page->rows[0]->boxes[c]->isVisible(), c < 3);
    }

    // Columns must stay in detection order. A checked box blocks its own column in the other rows,
    // the later columns in the rows above and the earlier columns in the rows below. Its own row
    // stays free, so one detection can hold several columns.
    void columnBlocking_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("owners");

        QTest::newRow("two columns of the first detection block them below")
            << 3 << "+0:0 +0:1" << "xx. --. --." << "0 0 -1";
        QTest::newRow("clearing one frees it, the other stays blocked")
            << 3 << "+0:0 +0:1 -0:1" << "x.. -.. -.." << "0 -1 -1";
        QTest::newRow("a middle detection blocks later columns above, earlier below")
            << 4 << "+1:1" << ".--- .x.. --.. --.." << "-1 1 -1 -1";
        QTest::newRow("one column per detection in order")
            << 3 << "+0:0 +1:1 +2:2" << "x-- -x- --x" << "0 1 2";
        // Checking column 1 in row 0 blocks columns 0 and 1 in row 1, so the second click meets a
        // blocked box and column 0 stays at -1.
        QTest::newRow("a blocked box does not take the touch")
            << 3 << "+0:1 +1:0" << ".x. --. --." << "-1 0 -1";
        // Blocks can overlap, so clearing one box must not lift what another still demands. After
        // 1:1 is cleared, row 1 has column 0 blocked by row 0 and columns 2 and 3 by row 2. Only
        // column 1 is free again there.
        QTest::newRow("clearing the middle keeps the others' blocks")
            << 4 << "+0:0 +1:1 +2:2 -1:1" << "x.-- -.-- -.x. ---." << "0 -1 2 -1";
        QTest::newRow("clearing everything frees everything")
            << 3 << "+0:0 +1:1 -1:1 -0:0" << "... ... ..." << "-1 -1 -1";
        QTest::newRow("reset frees every box and column")
            << 3 << "+0:0 +1:1 +2:2 R" << "... ... ..." << "-1 -1 -1";
    }
    void columnBlocking()
    {
        QFETCH(int, count);
        QFETCH(QString, actions);
        QFETCH(QString, boxes);
        QFETCH(QString, owners);
        setStages(count);
        auto page = makePage();
        perform(*page, actions);
        QCOMPARE(boxPicture(*page), boxes);
        QCOMPARE(stages(*page), owners);
    }

    void blockedTextIsGrey()
    {
        auto page = makePage();
        perform(*page, "+0:1");
        // With column 1 held by detection 0, column 0 of row 1 is blocked because it lies earlier
        // in a later row. Column 2 of the same row remains free and keeps the normal yellow.
        QCOMPARE(page->rows[1]->boxes[0]->palette().color(QPalette::WindowText), QColor(Qt::gray));
        QCOMPARE(page->rows[1]->boxes[2]->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    }

    void storedColumnsAreCheckedAndBlock_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("owners");
        QTest::newRow("in order") << QList<int>{0, 1, 2} << "x-- -x- --x" << "0 1 2";
        QTest::newRow("first detection owns two") << QList<int>{0, 0, 2} << "xx- --- --x" << "0 0 2";
        // The first column's owner blocks the second detection's claim: the
        // page shows and saves it unassigned.
        QTest::newRow("out of detection order") << QList<int>{1, 0, 2} << "--- x.- -.x" << "1 -1 2";
        // Owners 42 and -7 name no row and are taken as unassigned. Column 2 still goes to
        // detection 2, which blocks it in the two rows above.
        QTest::newRow("owner beyond the rows") << QList<int>{42, -7, 2} << "..- ..- ..x" << "-1 -1 2";
    }
    void storedColumnsAreCheckedAndBlock()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, boxes);
        QFETCH(QString, owners);
        for (int c = 0; c < stored.size(); ++c)
            live.ioColumnStage[c] = stored[c];
        // The expected warning is announced before the page is built, because loading the stored
        // columns is what raises it. Qt Test fails the case if the message never comes, so this
        // also checks that the warning is given.
        if (QTest::currentDataTag() == QLatin1String("out of detection order"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("column 1 cannot belong to detection 0"));
        auto page = makePage();
        QCOMPARE(boxPicture(*page), boxes);
        QCOMPARE(stages(*page), owners);
    }

    void storedCountOutOfRangeFallsBack()
    {
        // Ten is past the largest choice of eight. The page falls back to two detections, the
        // first list entry, instead of keeping the nearest valid count.
        live.ioStageCount = 10;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stage count 10 out of range"));
        auto page = makePage();
        QCOMPARE(page->detectCount, 2);
        QCOMPARE(page->countList->currentIndex(), 0);
    }

    void lastColumnUnassignedRefusesOk_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing assigned") << "" << true;
        QTest::newRow("only the first columns") << "+0:0 +1:1" << true;
        QTest::newRow("last column taken") << "+0:0 +1:1 +2:2" << false;
        // Detections 1 and 2 own no column here and OK is still accepted, because the last column
        // has an owner.
        QTest::newRow("first detection takes all") << "+0:0 +0:1 +0:2" << false;
    }
    void lastColumnUnassignedRefusesOk()
    {
        QFETCH(QString, actions);
        QFETCH(bool, refused);
        auto page = makePage();
        QSignalSpy accepted(page.get(), &IOWidget::accepted);
        perform(*page, actions);

        QString boxText;
        if (refused) {
            // Set up before OK is clicked, because the warning opens during that click. A dialog
            // of another type is closed as well, so the test goes on and fails on the text instead
            // of waiting.
            ModalHelper::whenModal([&boxText](QWidget *modal) {
                auto *box = qobject_cast<Warnbox *>(modal);
                boxText = box ? box->text() : QStringLiteral("not a Warnbox");
                if (box)
                    ModalHelper::click(box->closeButton);
                else
                    modal->close();
            });
        }
        ModalHelper::click(page->okButton);

        // A refusal keeps the page open and sends no accepted signal. Otherwise the page closes
        // and the signal comes exactly once.
        QCOMPARE(page->isVisible(), refused);
        QCOMPARE(accepted.count(), refused ? 0 : 1);
        QCOMPARE(boxText, refused ? messageText(MSG_LAST_DETECTION_NOT_SELECTED) : QString());
        QCOMPARE(std::memcmp(&live, &liveBefore, sizeof live), 0);
        if (refused)
            QCOMPARE(std::memcmp(&working, &workingBefore, sizeof working), 0);
    }

    void okWritesTheWorkingCopyOnly()
    {
        setStages(4);
        live.ioStageTrigger[2] = 3;
        auto page = makePage();
        // The fourth column has to be assigned too, or OK would be refused. Detection 2 takes both
        // of the last columns and detection 3 has none.
        perform(*page, "+0:0 +1:1 +2:2 +2:3");
        page->rows[1]->cutModeList->setCurrentIndex(2);
        page->rows[2]->cutModeList->setCurrentIndex(1);
        page->rows[0]->triggerList->setCurrentIndex(1);   // input 1

        ModalHelper::click(page->okButton);

        QVERIFY(!page->isVisible());
        QCOMPARE(std::memcmp(&live, &liveBefore, sizeof live), 0);
        QVERIFY(sameOutsideIoFields(working, workingBefore));
        QCOMPARE(working.ioStageCount, 4);
        // The inner parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE(QList<int>(working.ioColumnStage, working.ioColumnStage + 4), (QList<int>{0, 1, 2, 2}));
        QCOMPARE(QList<int>(working.ioStageCutMode, working.ioStageCutMode + 4), (QList<int>{0, 2, 1, 0}));
        // The stored triggers were 0, 0, 3, 0. Setting row 0 to input 1 lifts row 1 to 1, row 2
        // keeps its later 3, and row 3 cannot start before row 2, so it ends at 3.
        QCOMPARE(QList<int>(working.ioStageTrigger, working.ioStageTrigger + 4), (QList<int>{1, 1, 3, 3}));
    }

    // Each row's list starts at the trigger of the row above, its firstInput. A trigger below that
    // start is lifted to it, and one at or above it stays. With 0, 1, 3, 3 and row 0 set to 2, row
    // 1 rises to 2 while rows 2 and 3 keep 3, giving first inputs 0, 2, 2, 3.
    void triggerChangeRunsDown_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QList<int>>("triggers");
        QTest::addColumn<QList<int>>("firstInputs");

        QTest::newRow("row 0 to input 2 lifts row 1 from input 1")
            << 4 << QList<int>{0, 1, 3, 3} << 0 << 2 << QList<int>{2, 2, 3, 3} << QList<int>{0, 2, 2, 3};
        QTest::newRow("a later input stays chosen")
            << 4 << QList<int>{0, 3, 3, 3} << 0 << 1 << QList<int>{1, 3, 3, 3} << QList<int>{0, 1, 3, 3};
        QTest::newRow("the last input pushes every row after it")
            << 4 << QList<int>{0, 1, 2, 3} << 0 << 3 << QList<int>{3, 3, 3, 3} << QList<int>{0, 3, 3, 3};
        // Row 0 lies above the change, so it keeps trigger 0 and row 1 still starts at input 0.
        QTest::newRow("a middle row changes only the rows below")
            << 5 << QList<int>{0, 1, 2, 2, 3} << 1 << 3 << QList<int>{0, 3, 3, 3, 3} << QList<int>{0, 0, 3, 3, 3};
    }
    void triggerChangeRunsDown()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, stored);
        QFETCH(int, row);
        QFETCH(int, entry);
        QFETCH(QList<int>, triggers);
        QFETCH(QList<int>, firstInputs);
        setStages(count);
        for (int i = 0; i < stored.size(); ++i)
            live.ioStageTrigger[i] = stored[i];
        auto page = makePage();

        page->rows[row]->triggerList->setCurrentIndex(entry);

        QList<int> gotTriggers, gotFirsts;
        for (int i = 0; i < count; ++i) {
            gotTriggers << page->rows[i]->trigger;
            gotFirsts << page->rows[i]->firstInput;
        }
        QCOMPARE(gotTriggers, triggers);
        QCOMPARE(gotFirsts, firstInputs);
        for (int i = 0; i < count; ++i) {
            const IOCheckComBO *r = page->rows[i];
            // A list holds the inputs from firstInput to count - 1, so its index is an offset and
            // not an input number. With four detections and firstInput 2 it has two entries, and
            // trigger 3 sits at index 1.
            QCOMPARE(r->triggerList->count(), count - r->firstInput);
            QCOMPARE(r->triggerList->currentIndex(), r->trigger - r->firstInput);
        }
    }

    void rowOneOffersOnlyInputsFromTheNewTrigger()
    {
        setStages(4);
        live.ioStageTrigger[1] = 1;
        auto page = makePage();
        page->rows[0]->triggerList->setCurrentIndex(2);
        QCOMPARE(entries(page->rows[1]->triggerList),
                 (QStringList{inputFunctionName(2), inputFunctionName(3)}));
        QCOMPARE(page->rows[1]->trigger, 2);
    }

    void fewerDetectionsLetGoOfLaterColumns()
    {
        setStages(4);
        for (int c = 0; c < 4; ++c)
            live.ioColumnStage[c] = c;
        auto page = makePage();
        page->countList->setCurrentIndex(1);   // three detections
        QCOMPARE(page->detectCount, 3);
        // Reads one column past the new count. boxPicture() and stages() stop at detectCount and
        // would not show whether the hidden fourth column was released.
        QCOMPARE(QList<int>(page->columnStage, page->columnStage + 4), (QList<int>{0, 1, 2, -1}));
        QCOMPARE(boxPicture(*page), QStringLiteral("x-- -x- --x"));
        QVERIFY(!page->rows[3]->isVisible());
        QVERIFY(!page->rows[0]->boxes[3]->isVisible());
    }

    void boxTextsNameTheOutputs()
    {
        setStages(3);
        live.outputFunction[0] = 13;
        live.outputFunction[2] = 99;   // damaged
        auto page = makePage();
        // Columns are outputs 1, 2, ..., the last detection's column output 0.
        QCOMPARE(page->rows[1]->boxes[0]->text(), outputFunctionName(1));
        // Column 1 names output 2, whose stored 99 has no name, so the box stays blank. Column 2
        // is the last one and shows output 0 with function 13.
        QCOMPARE(page->rows[1]->boxes[1]->text(), QString());
        QCOMPARE(page->rows[1]->boxes[2]->text(), QStringLiteral("机手动作"));
    }

    void languagesOfTheNames_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("label");
        QTest::newRow("zh-CN") << 0 << "安全门开" << "允许绞牙" << "输入 3";
        QTest::newRow("en") << 1 << "op door" << "Al thread" << "Input 3";
        QTest::newRow("zh-TW") << 2 << "安全門開" << "允許絞牙" << "";
        // Function names and input labels are chosen separately: language 3 shows English function
        // names beside a Japanese label.
        QTest::newRow("ja") << 3 << "op door" << "Al thread" << "入力 3";
    }
    void languagesOfTheNames()
    {
        QFETCH(int, language);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, label);
        g_languageIndex = language;
        QCOMPARE(inputFunctionName(2), input);
        QCOMPARE(outputFunctionName(8), output);
        QCOMPARE(ioInputLabel(1), label);
        // Valid indices are 0 to 15 for input functions and 0 to 13 for output functions. The
        // first index past the end and a negative one give an empty string, which the pages rely
        // on for damaged records.
        QCOMPARE(inputFunctionName(16), QString());
        QCOMPARE(inputFunctionName(-1), QString());
        QCOMPARE(outputFunctionName(14), QString());
    }

    void namesPageRenamesTheTriggerEntries()
    {
        setStages(3);
        live.ioStageTrigger[1] = 1;
        live.ioStageTrigger[2] = 1;
        QWidget screen;
        auto page = makePage();
        // Declared after the page and the screen it is given, so it is destroyed before them.
        CustomIONameWidget names(page.get(), &screen);
        names.loadParams();
        QCOMPARE(names.inputLists[4]->currentIndex(), 4);
        QCOMPARE(names.outputLists[9]->currentIndex(), 9);
        // An unsaved change on the I/O page, made so that the test can see whether renaming
        // disturbs it.
        page->rows[1]->triggerList->setCurrentIndex(0);   // row 1 back to input 0
        names.show();

        names.inputLists[0]->setCurrentIndex(2);   // "安全门开"
        names.outputLists[1]->setCurrentIndex(12);
        ModalHelper::click(names.okButton);

        QVERIFY(!names.isVisible());
        QVERIFY(screen.isVisible());
        QCOMPARE(page->rows[0]->triggerList->itemText(0), QStringLiteral("安全门开"));
        QCOMPARE(page->rows[1]->triggerList->itemText(0), QStringLiteral("安全门开"));
        // The unsaved change survives the renaming. The stored triggers 0, 1, 1 would have started
        // row 2 at input 1, but row 1 now stands at input 0.
        QCOMPARE(page->rows[2]->firstInput, 0);
        QCOMPARE(page->rows[2]->triggerList->itemText(0), QStringLiteral("安全门开"));
        // Box 0 names output 1, the one just given function 12, so the box texts are refreshed
        // along with the trigger lists.
        QCOMPARE(page->rows[0]->boxes[0]->text(), QStringLiteral("允许移模"));
        QCOMPARE(page->inputFunction[0], 2);

        QCOMPARE(std::memcmp(&live, &liveBefore, sizeof live), 0);
        QVERIFY(sameOutsideIoFields(working, workingBefore));
        QCOMPARE(working.inputFunction[0], 2);
        QCOMPARE(working.outputFunction[1], 12);
        QCOMPARE(working.inputFunction[4], 4);
        // The stage fields are the I/O page's to write, on its own OK.
        QCOMPARE(working.ioStageTrigger[1], workingBefore.ioStageTrigger[1]);
    }

    void namesPageKeepsADamagedIndexUntilChosen()
    {
        live.inputFunction[3] = 99;
        live.outputFunction[5] = -4;
        auto page = makePage();
        CustomIONameWidget names(page.get(), nullptr);
        names.loadParams();
        // An index outside the known functions leaves the list without a selection, so the user
        // sees that nothing valid is stored.
        QCOMPARE(names.inputLists[3]->currentIndex(), -1);
        QCOMPARE(names.outputLists[5]->currentIndex(), -1);
        names.show();
        ModalHelper::click(names.okButton);
        // The working record was copied in init() and still held 3 and 5 here. Finding 99 and -4
        // shows that OK passes on the stored values of lists nobody touched, and does not write
        // the -1 of an empty selection.
        QCOMPARE(working.inputFunction[3], 99);
        QCOMPARE(working.outputFunction[5], -4);
        QCOMPARE(page->inputFunction[3], 99);
    }

    void damagedInputFunctionShowsAnEmptyTrigger()
    {
        setStages(3);
        // Sixteen is the first index past the input functions. Its entry stays in the list as a
        // blank, because dropping it would shift later entries and break the step from list index
        // to input number.
        live.inputFunction[1] = 16;
        auto page = makePage();
        QCOMPARE(entries(page->rows[0]->triggerList),
                 (QStringList{inputFunctionName(0), QString(), inputFunctionName(2)}));
    }
};

RUVO_TEST_MAIN(IOSetupTest)
#include "test_iosetup.moc"
