// The frameless dialog base, the camera button row and the shared style
// sheets.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/calendar.h"
#include "uikit/dialogframe.h"
#include "uikit/sliders.h"
#include "uikit/timeroller.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds each widget on its own, drives it with simulated mouse events and compares texts, object
// names, sizes, signals, style sheets and rendered pixels. Object names matter as much as looks
// here, because the style sheets select by them (QWidget#titleBar, QPushButton#okBtn) and the
// tests find child widgets through them. The fixture is shared by all the tests, while the widgets
// live inside a single test.
class DialogFrameTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

private slots:
    void initTestCase()
    {
        // Built once before the first test and kept until cleanupTestCase(), so whatever it sets
        // up is shared state between the tests.
        m_kit = new TouchKitFixture;
    }
    void cleanupTestCase()
    {
        delete m_kit;
        m_kit = nullptr;
    }

    void frameTitleAndOkOnPress()
    {
        // Has to be registered before the constructor runs, since that is where the message is
        // logged. QtTest also fails the test if the announced message does not arrive, so this
        // line checks the log text too.
        QTest::ignoreMessage(QtInfoMsg, "open dialog: X");
        CComp_DialogFrame frame("X");
        QCOMPARE(frame.titleLabel->text(), QString("X"));
        QCOMPARE(frame.titleLabel->objectName(), QString("labtitle"));
        QCOMPARE(frame.titleBar->objectName(), QString("titleBar"));
        QCOMPARE(frame.contentWidget->objectName(), QString("contentWgt"));
        QCOMPARE(frame.okButton->objectName(), QString("okBtn"));
        QCOMPARE(frame.okButton->text(), QString("确定"));
        QCOMPARE(frame.minimumSize(), QSize(1000, 800));
        QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(frame.windowFlags() & Qt::WindowStaysOnTopHint));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Sizes are read after the window is exposed, because layouts and style sheets settle when
        // a widget is shown.
        QCOMPARE(frame.titleBar->height(), 60);
        QCOMPARE(frame.okButton->size(), QSize(120, 60));
        // The spy must exist before the press, or the signal it should count would already be
        // gone.
        QSignalSpy accepted(&frame, &QDialog::accepted);
        QTest::mousePress(frame.okButton, Qt::LeftButton);   // no release
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!frame.isVisible());
        // Pairs the press above, so no simulated button stays held down after the dialog has
        // closed.
        QTest::mouseRelease(frame.okButton, Qt::LeftButton);
    }

    void frameSubclassReplacesAccept()
    {
        // Shows that the OK button reaches acceptDialog() through virtual dispatch: the override
        // does its own work first and then calls the base, which closes the dialog with the result
        // Accepted. An override that left out the base call would leave the dialog open.
        struct Settings : CComp_DialogFrame {
            int stored = 0;
            Settings() : CComp_DialogFrame("Settings") {}
            void acceptDialog() override
            {
                ++stored;
                CComp_DialogFrame::acceptDialog();
            }
        };
        QTest::ignoreMessage(QtInfoMsg, "open dialog: Settings");
        Settings dialog;
        dialog.show();
        QTest::mousePress(dialog.okButton, Qt::LeftButton);
        QCOMPARE(dialog.stored, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void cameraRow_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("1") << 1 << QList<int>({0});
        // With more than one camera the row gets an extra button for all cameras, with id -1. Four
        // cameras therefore give five buttons, while one camera gives a single button and no extra
        // one.
        QTest::newRow("4") << 4 << QList<int>({0, 1, 2, 3, -1});
    }
    void cameraRow()
    {
        QFETCH(int, cameras);
        QFETCH(QList<int>, ids);
        MultipleBtnGroup row(cameras);
        // The group is looked up by object name, so renaming "btnGroup" breaks this lookup.
        auto *group = row.findChild<QButtonGroup *>("btnGroup");
        QVERIFY(group);
        const QList<QPushButton *> buttons = row.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), ids.size());
        QSignalSpy clicked(group, &QButtonGroup::idClicked);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        for (QPushButton *b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        QList<int> got;
        for (const QList<QVariant> &c : clicked)
            got << c.at(0).toInt();
        // Compares order as well as values: the buttons are clicked in child order, so the ids
        // must come out as 0, 1, 2, 3, -1.
        QCOMPARE(got, ids);
        QCOMPARE(buttons.first()->text(), QString("相机1"));
        QCOMPARE(buttons.first()->objectName(), QString("button0"));
        QCOMPARE(buttons.first()->size(), QSize(80, 40));
        if (cameras > 1) {
            QCOMPARE(buttons.last()->text(), QString("所有相机"));
            // QButtonGroup::id() also returns -1 for a button outside the group, so this line
            // alone would not prove membership. The -1 received through idClicked above does.
            QCOMPARE(group->id(buttons.last()), -1);
        }
    }

    void disableButton()
    {
        MultipleBtnGroup row(4);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto *third = row.findChild<QPushButton *>("button2");
        QCOMPARE(third->size(), QSize(80, 40));
        row.disableButton(2);
        QCOMPARE(third->size(), QSize(100, 50));
        // Equal minimum and maximum mean the enlarged size is fixed, so a layout cannot stretch or
        // shrink the button again.
        QCOMPARE(third->minimumSize(), third->maximumSize());
        QVERIFY(!third->isEnabled());
        // the platform style shades the button: near #444444, unlike an enabled one
        const QColor shade = third->grab().toImage().pixelColor(10, 40);
        // Each channel must lie within 23 of 0x44 (68), that is 45 to 91, and all three must be
        // equal, so any neutral grey in that band passes.
        QVERIFY2(qAbs(shade.red() - 0x44) < 0x18 && shade.red() == shade.green() && shade.green() == shade.blue(),
                 qPrintable(shade.name()));
        // Samples row 30 instead of 40, because an enabled button is 40 pixels high and its last
        // row is 39.
        QVERIFY(row.findChild<QPushButton *>("button1")->grab().toImage().pixelColor(10, 30) != shade);
        row.disableButton(7);   // no such camera: nothing happens
        for (QPushButton *b : row.findChildren<QPushButton *>())
            QCOMPARE(b->isEnabled(), b != third);
    }

    void colorText()
    {
        QCOMPARE(toColorText("red", "NG"), QString("<font style='color:red;'>NG</font>"));
        QCOMPARE(toColorText("#4CAF50", "OK"), QString("<font style='color:#4CAF50;'>OK</font>"));
    }

    void darkTheme()
    {
        QWidget w;
        setDarkStyleSheet(&w, QString());
        // The length, the 34 opening braces and the checked start and end pin the whole sheet
        // down. Any edit to the shared style sheet, even one space, means updating these numbers.
        QCOMPARE(w.styleSheet().size(), 2595);
        QVERIFY(w.styleSheet().startsWith("QWidget{background-color: #1E1E1E;outline:0px;border:none;}"
                                          "QWidget#titleBar{"));
        QVERIFY(w.styleSheet().endsWith("QLineEdit:focus{background:white;color:black;}"));
        QCOMPARE(w.styleSheet().count('{'), 34);
        setDarkStyleSheet(&w, "QLabel{color:red;}");
        // The second call replaces the first sheet instead of adding to it: the dark rules appear
        // once, followed by the extra rule. Rules passed last win over equally specific ones
        // before them.
        QCOMPARE(w.styleSheet(), darkStyleSheet() + "QLabel{color:red;}");
        // it renders: a plain child takes the dark panel colour
        w.resize(100, 100);
        auto *inner = new QWidget(&w);
        inner->setGeometry(10, 10, 50, 50);
        // grab() renders without the widget being on screen. The point (20, 20) lies inside the
        // child, which covers 10 to 59 both ways.
        QCOMPARE(w.grab().toImage().pixelColor(20, 20), QColor("#1E1E1E"));
    }

    void transparentStyle()
    {
        QDialog dialog;
        // Declared after its parent on purpose: locals are destroyed in reverse order, so the tabs
        // leave the dialog before it goes. The other way round the dialog would delete an object
        // on the stack.
        QTabWidget tabs(&dialog);
        setTransparentDialogStyle(&dialog, &tabs);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(tabs.styleSheet().startsWith("QTabWidget::pane{border: none;background-color: transparent;"));
        QCOMPARE(dialog.styleSheet(), QString("QWidget#titleBar{background-color: transparent;outline: 0px;}"
                                              "QLabel{color: transparent;}QPushButton#okBtn{background-color: "
                                              "transparent;color: transparent;}"));
    }

    // A settings-like dialog with the camera row, a slider, the date-range
    // strip with its dialog open and the time roller, for a look by eye
    // (only when asked for; under Xvfb with QT_QPA_PLATFORM=xcb the screen
    // itself is captured).
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("RUVO_SCREENSHOT_DIR not set");
        const QString images = qEnvironmentVariable("RUVO_SOURCE_DIR") + "/resources/uikit/images/";
        QDir().mkpath("images");
        // QFile::copy() does not overwrite, so images left from an earlier run stay as they are.
        // The copies must be in place before loadSharedPixmaps() is called.
        for (const QString &name : QDir(images).entryList({"*.png"}))
            QFile::copy(images + name, "images/" + name);
        loadSharedPixmaps();

        QTest::ignoreMessage(QtInfoMsg, "open dialog: 参数设置");
        CComp_DialogFrame frame("参数设置");
        setDarkStyleSheet(&frame, QString());
        frame.setGeometry(0, 0, 1500, 900);
        auto *column = new QVBoxLayout(frame.contentWidget);
        auto *row = new MultipleBtnGroup(4, frame.contentWidget);
        row->disableButton(0);
        column->addWidget(row);
        auto *slider = new Slider(0, 100, 1, 50, frame.contentWidget, "灵敏度");
        slider->setFixedSize(1390, 60);
        column->addWidget(slider);
        auto *label = new QLabel("时间范围", frame.contentWidget);
        column->addWidget(label);
        auto *strip = new FromTimeToTime(frame.contentWidget);
        strip->setStartTime(QDateTime(QDate(2024, 3, 4), QTime(7, 30)));
        strip->setEndTime(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        column->addWidget(strip);
        column->addStretch();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        DateTimeWidget range;
        // Each end of the range is filled in three places: the calendar's selected day, the date
        // text and the time field.
        range.startCalendar->setSelectedDate(strip->startTime.date());
        range.addFromDate(strip->startTime.date());
        range.startTimeEdit->addTime(strip->startTime.time());
        range.endCalendar->setSelectedDate(strip->endTime.date());
        range.addToDate(strip->endTime.date());
        range.endTimeEdit->addTime(strip->endTime.time());
        // The range dialog is a window of its own, so the strip's lower left corner has to be
        // turned into screen coordinates.
        range.move(strip->mapToGlobal(QPoint(0, strip->height())));
        range.show();
        QVERIFY(QTest::qWaitForWindowExposed(&range));
        QTest::mouseClick(range.startTimeEdit, Qt::LeftButton);
        QVERIFY(g_openTimeRoller);
        QVERIFY(QTest::qWaitForWindowExposed(g_openTimeRoller));
        // Gives the windows time to finish painting before they are captured.
        QTest::qWait(300);
        frame.grab().save(dir + "/dialogframe.png");
        range.grab().save(dir + "/daterange.png");
        g_openTimeRoller->grab().save(dir + "/roller.png");
        // Window 0 stands for the whole screen, which shows the windows stacked as a user sees
        // them, unlike the separate grabs above.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/dialogframe-screen.png");
        // Closes the roller while the range dialog that opened it still exists.
        closeOpenTimeRoller();
    }
};

RUVO_TEST_MAIN(DialogFrameTest)
#include "test_dialogframe.moc"
