// The styled buttons, the drop-down and the four message boxes, driven by
// clicks the way a finger drives them.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/modalhelper.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"

#include <QListView>
#include <QSignalSpy>
#include <QWheelEvent>

// Checks the look, places and answers of the buttons, the drop-down and the message boxes. Colours
// are read from a picture of the widget, and exec() results come from clicks arranged beforehand,
// because exec() blocks until the box closes. The fixture is built once and its host is shared, so
// a test that removes the host or changes the language index puts it back before comparing
// anything, as a failed comparison leaves the test at once.
class MessageBoxTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

    // grab() paints the widget into a pixmap even when it is not shown, so colours can be checked
    // without opening a window.
    static QColor pixel(QWidget *w, QPoint at) { return w->grab().toImage().pixelColor(at); }

private slots:
    void initTestCase()
    {
        m_kit = new TouchKitFixture;
    }
    void cleanupTestCase()
    {
        delete m_kit;
        m_kit = nullptr;
    }

    // Indexes 0 and 2 give the same blue; only 1 is red.
    void colorButtonColour_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("0 blue") << 0 << QColor("#2687F2");
        QTest::newRow("1 red") << 1 << QColor("#F24C3F");
        QTest::newRow("2 blue") << 2 << QColor("#2687F2");
    }
    void colorButtonColour()
    {
        QFETCH(int, colour);
        QFETCH(QColor, expected);
        ColorButton button(QStringLiteral("x"), nullptr, colour);
        button.resize(100, 60);
        // The point lies near the left edge at half height, clear of the centred text, so it reads
        // the fill colour.
        QCOMPARE(pixel(&button, QPoint(10, 30)), expected);
    }

    // Red is the unchecked state and blue the checked one; a single click switches between them.
    void customButtonFollowsCheckedState()
    {
        customButton button;
        button.resize(100, 60);
        QVERIFY(button.isCheckable());
        QCOMPARE(pixel(&button, QPoint(10, 30)), QColor("#F24C3F"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QCOMPARE(pixel(&button, QPoint(10, 30)), QColor("#2687F2"));
    }

    void comboBoxIgnoresWheelAndReportsPress()
    {
        QWidget page;
        auto *combo = new ComboBox(&page);
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(combo->focusPolicy(), Qt::NoFocus);

        // An angle of -120 is one notch down, which a plain QComboBox would take as a step from
        // index 1 to 2.
        QWheelEvent wheel(QPointF(5, 5), QPointF(combo->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers the event before it returns, so the index can be compared straight
        // away.
        QApplication::sendEvent(combo, &wheel);
        QCOMPARE(combo->currentIndex(), 1);

        QSignalSpy clicked(combo, &ComboBox::clicked);
        QTest::mouseClick(combo, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTRY_VERIFY(combo->view()->isVisible());   // the list still opens
        // The list is a window of its own; it is closed here before page, which owns the combo,
        // goes out of scope.
        combo->hidePopup();
    }

    void comboBoxStyle()
    {
        QWidget w;
        // The height ends up in two rules, as a bare 50 for the drop-down and as 50px for the
        // items. The text is compared literally, so a changed space or unit fails the test.
        setComboBoxStyle(&w, 50);
        const QString sheet = w.styleSheet();
        QVERIFY(sheet.contains("QComboBox::drop-down{width:30px;height:50;border-style:none;}"));
        QVERIFY(sheet.contains("QComboBox QAbstractItemView::item{height:50px;background-color: white;}"));
        QVERIFY(sheet.endsWith("QComboBox::tab-bar{border-width:0px;}"));
    }

    // Two buttons are centred as a pair 300 wide (135 + 30 + 135): at width 600 they start at 150
    // and 315, at 800 at 250 and 415. Their top is 120 below the middle: 210 + 120 = 330 and 250 +
    // 120 = 370. A single button would start at 232.5 and is expected at 233. An empty rectangle
    // stands for a button that does not exist.
    void tipboxButtonPlaces_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("cancel");
        QTest::addColumn<QRect>("ok");
        QTest::newRow("600x420 two") << 2 << QSize(600, 420) << QRect(150, 330, 135, 60) << QRect(315, 330, 135, 60);
        QTest::newRow("600x420 one") << 1 << QSize(600, 420) << QRect() << QRect(233, 330, 135, 60);
        QTest::newRow("800x500 two") << 2 << QSize(800, 500) << QRect(250, 370, 135, 60) << QRect(415, 370, 135, 60);
        QTest::newRow("none") << 0 << QSize(600, 420) << QRect() << QRect();
    }
    void tipboxButtonPlaces()
    {
        QFETCH(int, buttons);
        QFETCH(QSize, size);
        QFETCH(QRect, cancel);
        QFETCH(QRect, ok);
        tipbox box(buttons, nullptr, size.width(), size.height());
        QCOMPARE(box.size(), size);
        QCOMPARE(box.okButton ? box.okButton->geometry() : QRect(), ok);
        QCOMPARE(box.cancelButton ? box.cancelButton->geometry() : QRect(), cancel);
        // Counts the real child buttons, so one created without being stored in okButton or
        // cancelButton would be noticed.
        QCOMPARE(box.findChildren<QPushButton *>().size(), buttons);
        const Qt::WindowFlags hints = Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        // All three hints must be set; other flags are masked out and may differ.
        QCOMPARE(box.windowFlags() & hints, hints);
    }

    void tipboxExecResult_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << QStringLiteral("确定") << 1;
        QTest::newRow("Cancel") << QStringLiteral("取消") << 0;
    }
    void tipboxExecResult()
    {
        QFETCH(QString, press);
        QFETCH(int, result);
        tipbox box(2, nullptr, 600, 420);
        box.setText(messageText(MSG_CONFIRM_COPY_SELECTED_AREA));
        ModalHelper::answer(press);
        QCOMPARE(box.exec(), result);
    }

    void warnboxClosesWithItsButton()
    {
        Warnbox box;
        QCOMPARE(box.geometry(), QRect(1753 / 2 - 300, 1017 / 2 - 210, 600, 420));
        box.setText(QStringLiteral("相机掉线"));
        ModalHelper::whenModal([](QWidget *modal) {
            auto *w = qobject_cast<Warnbox *>(modal);
            QVERIFY(w);
            // Flush with the top right corner: 540 + 60 is the full width of 600.
            QCOMPARE(w->closeButton->geometry(), QRect(540, 0, 60, 60));
            ModalHelper::click(w->closeButton);
        });
        // The close button ends exec() with 0, where the OK button of a tipbox gives 1.
        QCOMPARE(box.exec(), 0);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.text(), QStringLiteral("相机掉线"));   // kept for the next use
    }

    void boxesPaintTheirBands()
    {
        Warnbox warn;
        tipbox tip(2, nullptr, 600, 420);
        // The casts give both pointers one type, without which the braced list could not be
        // deduced for the loop.
        for (QWidget *box : {static_cast<QWidget *>(&warn), static_cast<QWidget *>(&tip)}) {
            // Both boxes are 600 x 420, so y = 30 falls in the top band and y = 400 just above the
            // bottom edge.
            QCOMPARE(pixel(box, QPoint(300, 30)), QColor("#353D45"));
            QCOMPARE(pixel(box, QPoint(20, 400)), QColor("#262E34"));
        }
        // the warning picture sits above the text
        QVERIFY(pixel(&warn, QPoint(285, 190)) == QColor("#FFC107"));
    }

    void warnBoxOkIsEnglish_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("zh-CN") << 0;
        QTest::newRow("ja") << 3;
    }
    void warnBoxOkIsEnglish()
    {
        QFETCH(int, language);
        // Set before the boxes are built, since they take their button texts while being
        // constructed. It goes back to 0 before the comparisons, which pass the language to
        // messageText() themselves.
        g_languageIndex = language;
        WarnBox warn;
        ChooseBox choose(nullptr, 750, 370);
        g_languageIndex = 0;
        // This text stays English in both rows, while the YES and NO of the ChooseBox follow the
        // language.
        QCOMPARE(warn.okButton->text(), QStringLiteral("Confirm"));
        QCOMPARE(choose.yesButton->text(), messageText(MSG_YES, language));
        QCOMPARE(choose.noButton->text(), messageText(MSG_NO, language));
        // Measured from the centre (375, 185): each button is 220 wide and ends or starts 50 from
        // the middle line, so they span 105 to 325 and 425 to 645.
        QCOMPARE(choose.yesButton->geometry(), QRect(375 - 270, 185 + 50, 220, 100));
        QCOMPARE(choose.noButton->geometry(), QRect(375 + 50, 185 + 50, 220, 100));
        QCOMPARE(warn.geometry(), QRect(1753 / 2 - 375, 1017 / 2 - 185, 750, 370));
    }

    void chooseBoxAnswers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("result");
        QTest::newRow("YES") << true << 1;
        QTest::newRow("NO") << false << 0;
    }
    void chooseBoxAnswers()
    {
        QFETCH(bool, yes);
        QFETCH(int, result);
        ChooseBox box(nullptr, 750, 370);
        box.setText(QStringLiteral("是否校准"));
        // Building the box and setting its text must not show it; exec() does that.
        QVERIFY(box.isHidden());
        ModalHelper::whenModal([yes](QWidget *modal) {
            auto *b = static_cast<ChooseBox *>(modal);
            ModalHelper::click(yes ? b->yesButton : b->noButton);
        });
        QCOMPARE(box.exec(), result);
    }

    void warnBoxAsksTheHostToWake()
    {
        // The counter belongs to the shared host, so it starts from zero here to make the counts
        // below exact.
        m_kit->host.wakes = 0;
        WarnBox box;
        box.setText(QStringLiteral("NG"));
        // Runs the same box each time, so the second call shows that a box used before asks for
        // the wake again.
        const auto showOnce = [&box] {
            ModalHelper::whenModal([](QWidget *modal) { ModalHelper::click(static_cast<WarnBox *>(modal)->okButton); });
            return box.exec();
        };
        QCOMPARE(showOnce(), 1);
        QCOMPARE(m_kit->host.wakes, 1);
        QCOMPARE(showOnce(), 1);
        QCOMPARE(m_kit->host.wakes, 2);   // every show, not the first only
        setTouchKitHost(nullptr);
        // With no host the box still opens and answers 1, and the counter stays at 2. The result
        // is kept in a variable so that the host is back before it is compared.
        const int withoutHost = showOnce();
        setTouchKitHost(&m_kit->host);
        QCOMPARE(withoutHost, 1);
        QCOMPARE(m_kit->host.wakes, 2);
    }

    void sharedConfirmBox()
    {
        QVERIFY(g_confirmBox);
        QCOMPARE(g_confirmBox->size(), QSize(600, 420));
        // Both buttons must exist, so the shared box can be answered with yes or no.
        QVERIFY(g_confirmBox->cancelButton && g_confirmBox->okButton);
        QVERIFY(g_confirmBox->isHidden());
        QVERIFY(g_confirmBox->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // Pictures of the boxes for a look by eye (only when asked for).
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("RUVO_SCREENSHOT_DIR not set");
        QPixmap background(qEnvironmentVariable("RUVO_SOURCE_DIR") + "/resources/uikit/images/background.png");
        // The global points at a local pixmap, so it is set before the boxes are grabbed and must
        // be null again before this function returns.
        g_pixmapBackground = &background;
        Warnbox warn;
        warn.setText(messageText(MSG_WARN_CAMERA_LOST));
        warn.grab().save(dir + "/warnbox.png");
        tipbox tip(2, nullptr, 600, 420);
        tip.setText(messageText(MSG_CONFIRM_COPY_SELECTED_AREA));
        tip.grab().save(dir + "/tipbox.png");
        ChooseBox choose(nullptr, 750, 370);
        choose.setText(QStringLiteral("是否校准触摸屏？"));
        choose.grab().save(dir + "/choosebox.png");
        WarnBox big;
        big.setText(QStringLiteral("检测异常"));
        big.grab().save(dir + "/bigwarnbox.png");
        g_pixmapBackground = nullptr;
    }
};

RUVO_TEST_MAIN(MessageBoxTest)
#include "test_messageboxes.moc"
