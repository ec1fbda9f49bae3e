// The two sliders: the track arithmetic as tables, then drags, the value
// box with its pad, the step buttons and the zoom slider's reset.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/keypads.h"
#include "uikit/sliders.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

namespace {
// Plays one mouse move of a drag and delivers it synchronously, so the checks after the call
// already see the slider's new state.
void dragTo(QWidget *widget, QPoint pos)
{
    // The moving event has no causing button, hence NoButton; the button held down goes in the
    // argument after it.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Fills images/ below the working directory with the PNG files of the source tree, because the
// zoom slider's style sheet names its pictures as ./images/ paths. QFile::copy does not replace an
// existing file, so a picture left there by an earlier run stays.
void copyProgramImages()
{
    // The closing slash is needed: file names are appended to this string as they are.
    const QString from = qEnvironmentVariable("RUVO_SOURCE_DIR") + "/resources/uikit/images/";
    QDir().mkpath("images");
    for (const QString &name : QDir(from).entryList({"*.png"}))
        QFile::copy(from + name, "images/" + name);
}
} // namespace

// Qt Test runs the private slots in order, and a slot ending in _data fills the table for the slot
// of the same name. One fixture serves the whole run, so the shared number pad passes from test to
// test.
class SliderTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

private slots:
    void initTestCase()
    {
        m_kit = new TouchKitFixture;
        copyProgramImages();
        loadSharedPixmaps();
    }
    void cleanupTestCase()
    {
        // The fixture's destructor withdraws the touch kit host and deletes the shared boxes, so
        // it has to wait until the last test is through.
        delete m_kit;
        m_kit = nullptr;
    }

    // In these rows the track is the width less 390: 1390 gives 1000 and 800 gives 410. Inset and
    // span are about 3 and 93.5 percent of the track, cut to whole pixels, so 410 gives 12 and
    // 383. Width 392 leaves 2 pixels, where the inset falls to 0 and the span to 1.
    void track_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("trackWidth");
        QTest::addColumn<int>("fillInset");
        QTest::addColumn<int>("fillSpan");
        QTest::newRow("1390") << 1390 << 1000 << 30 << 935;
        QTest::newRow("800") << 800 << 410 << 12 << 383;
        QTest::newRow("392: no usable track") << 392 << 2 << 0 << 1;
    }
    void track()
    {
        QFETCH(int, width);
        QFETCH(int, trackWidth);
        QFETCH(int, fillInset);
        QFETCH(int, fillSpan);
        const SliderMath::Track t = SliderMath::track(width);
        QCOMPARE(t.trackWidth, trackWidth);
        QCOMPARE(t.fillInset, fillInset);
        QCOMPARE(t.fillSpan, fillSpan);
    }

    // The fill is the span times the value's share of the range, rounded down: 935 * 50 / 100
    // gives 467. The handle sits 345 pixels further right, at 812. For 30 in 10 to 110 the share
    // is 20 of 100, so 187 and 532. With equal limits there is no range to divide by, and the fill
    // must come out as 0.
    void fillAndHandle_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("handleX");
        QTest::newRow("middle") << 50 << 0 << 100 << 467 << 812;
        QTest::newRow("minimum") << 0 << 0 << 100 << 0 << 345;
        QTest::newRow("maximum") << 100 << 0 << 100 << 935 << 1280;
        QTest::newRow("offset range") << 30 << 10 << 110 << 187 << 532;
        QTest::newRow("empty range") << 5 << 5 << 5 << 0 << 345;
    }
    void fillAndHandle()
    {
        QFETCH(int, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, fill);
        QFETCH(int, handleX);
        const SliderMath::Track t = SliderMath::track(1390);
        QCOMPARE(SliderMath::fill(t.fillSpan, value, minimum, maximum), fill);
        QCOMPARE(SliderMath::handleX(t, value, minimum, maximum), handleX);
    }

    // Pixels become steps by dx * 100 / 935, cut toward zero: 9 pixels give 0.96 and so 0, 19 give
    // 2.03 and so 2. Cutting toward zero keeps left and right alike, since rounding down would
    // turn -9 into a step of -1. A span of 0 must give 0 instead of a division by zero.
    void dragStep_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("fillSpan");
        QTest::addColumn<int>("step");
        QTest::newRow("9 px: nothing") << 9 << 935 << 0;
        QTest::newRow("19 px: 2") << 19 << 935 << 2;
        QTest::newRow("-19 px: -2") << -19 << 935 << -2;
        QTest::newRow("-9 px: nothing") << -9 << 935 << 0;
        QTest::newRow("no track") << 50 << 0 << 0;
    }
    void dragStep()
    {
        QFETCH(int, dx);
        QFETCH(int, fillSpan);
        QFETCH(int, step);
        QCOMPARE(SliderMath::dragStep(dx, fillSpan, 0, 100), step);
    }

    // For a handle at 812 that is 10 wide, the grab zone runs from 792 to 841. The left margin of
    // 20 pixels counts inclusively, while on the right the 20th pixel past 822 is already outside.
    void grabsHandle_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("grabs");
        QTest::newRow("25 px left") << 812 - 25 << false;
        QTest::newRow("20 px left") << 812 - 20 << true;
        QTest::newRow("15 px left") << 812 - 15 << true;
        QTest::newRow("19 px past its right edge") << 822 + 19 << true;
        QTest::newRow("20 px past its right edge") << 822 + 20 << false;
    }
    void grabsHandle()
    {
        QFETCH(int, x);
        QFETCH(bool, grabs);
        QCOMPARE(SliderMath::grabsHandle(x, 812, 10), grabs);
    }

    // Drives one real slider through a missed press, a slow drag, a drag past the end and the step
    // buttons. The x positions build on the handle at 812, which the table above gives for value
    // 50 at width 1390.
    void sliderHandleAndDrag()
    {
        QWidget page;
        page.resize(1500, 500);
        auto *slider = new Slider(0, 100, 1, 50, &page, "灵敏度");
        slider->setGeometry(0, 100, 1390, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        slider->grab();   // paints: the handle fields follow
        QCOMPARE(slider->trackWidth, 1000);
        QCOMPARE(slider->handleX, 812);
        QCOMPARE(slider->handleHeight, 54);
        // Both buttons share y = 10, from (60 - 28) / 2 - 6; the add button starts 70 pixels
        // before the right edge.
        QCOMPARE(slider->addButton->pos(), QPoint(1390 - 70, (60 - 28) / 2 - 6));
        QCOMPARE(slider->subButton->pos(), QPoint(240, 10));
        QSignalSpy changed(slider, &QAbstractSlider::valueChanged);

        // At 787 the press lies 25 pixels left of the handle, outside the grab zone, so the
        // following move must not change the value.
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(812 - 25, 30));
        dragTo(slider, QPoint(850, 30));
        QCOMPARE(slider->value(), 50);   // not grabbed
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(850, 30));

        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(812 - 15, 30));
        dragTo(slider, QPoint(812 - 15 + 9, 30));
        QCOMPARE(slider->value(), 50);
        // Keeping the press point while a move yields no step lets small moves add up. From 797
        // the next move to 816 counts as 19 pixels and gives 2 steps; had the point followed to
        // 806, the remaining 10 would give just 1.
        QCOMPARE(slider->pressX, 812 - 15);   // the press point stays
        dragTo(slider, QPoint(812 - 15 + 19, 30));
        QCOMPARE(slider->value(), 52);
        QCOMPARE(slider->pressX, 812 - 15 + 19);
        // From 816 this is 1184 pixels, about 126 steps, far more than the 48 left up to the
        // maximum.
        dragTo(slider, QPoint(2000, 30));
        QCOMPARE(slider->value(), 100);  // clamped to the range
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(2000, 30));
        QCOMPARE(slider->pressX, -1);
        // One signal for 52 and one for 100; the missed press and the 9 pixel move reported
        // nothing.
        QCOMPARE(changed.count(), 2);

        QTest::mouseClick(slider->addButton, Qt::LeftButton);
        QCOMPARE(slider->value(), 100);  // stays at the maximum
        QTest::mouseClick(slider->subButton, Qt::LeftButton);
        QCOMPARE(slider->value(), 99);
        QVERIFY(slider->addButton->autoRepeat());
        QCOMPARE(slider->addButton->autoRepeatDelay(), 300);
        QCOMPARE(slider->addButton->autoRepeatInterval(), 50);
    }

    // Follows the shared number pad through two openings. Digits reach the slider as they are
    // typed, so OK just closes the pad and leaves the value alone.
    void valueBoxOpensThePad()
    {
        QWidget page;
        page.resize(1500, 600);
        auto *slider = new Slider(0, 100, 1, 50, &page, "面积");
        slider->setGeometry(20, 100, 1390, 60);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(140, 30));
        auto *pad = qobject_cast<NumberKeyPad *>(gpNumKeyPad);
        QVERIFY(pad);
        QVERIFY(pad->isVisible());
        QCOMPARE(pad->parentWidget(), &page);   // the slider's parent holds it
        // The pad opens at the slider's left edge, 5 pixels below its bottom: y = 100 + 60 + 5.
        QCOMPARE(pad->pos(), QPoint(20, 100 + 60 + 5));
        // The ids in the button group are the digits themselves. Typing 7 and then 5 reads as 7
        // and then 75.
        QTest::mouseClick(pad->buttonGroup->button(7), Qt::LeftButton);
        QCOMPARE(slider->value(), 7);
        QTest::mouseClick(pad->buttonGroup->button(5), Qt::LeftButton);
        QCOMPARE(slider->value(), 75);
        QTest::mouseClick(pad->okButton, Qt::LeftButton);
        QVERIFY(!pad->isVisible());
        QCOMPARE(slider->value(), 75);
        // the next touch of the box shows the same pad; the emptied field
        // takes the slider to its minimum until digits come
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
        QCOMPARE(qobject_cast<NumberKeyPad *>(gpNumKeyPad), pad);
        QVERIFY(pad->isVisible());
        QCOMPARE(slider->value(), 0);
        QTest::mouseClick(pad->buttonGroup->button(3), Qt::LeftButton);
        QCOMPARE(slider->value(), 3);
        QTest::mouseClick(pad->okButton, Qt::LeftButton);
        // outside the value box a release opens nothing
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(215, 30));
        QVERIFY(!pad->isVisible());
    }

    // Text that is no number ends at 0, and a number too large for an int ends at the maximum, not
    // at a wrapped value.
    void setTextAndParameters()
    {
        Slider slider(0, 100, 1, 40, nullptr, "a");
        slider.SetText("abc");
        QCOMPARE(slider.value(), 0);
        slider.SetText("99999999999");
        QCOMPARE(slider.value(), 100);
        // Stands for a drag in progress; new parameters must drop it, as the old press point means
        // nothing in the new range.
        slider.pressX = 300;
        slider.setParameters(5, 20, 2, 12, "b");
        QCOMPARE(slider.objectName(), QString("b"));
        QCOMPARE(slider.minimum(), 5);
        QCOMPARE(slider.maximum(), 20);
        QCOMPARE(slider.pageStep(), 2);
        QCOMPARE(slider.value(), 12);
        QCOMPARE(slider.pressX, -1);
    }

    // The zoom factor is the slider position divided by scale, so 250 with a scale of 100 shows
    // 2.50. Once moved, the slider returns to its minimum when the single-shot timer of 30 seconds
    // runs out.
    void floatSliderShowsAndResets()
    {
        FloatSlider zoom;
        QCOMPARE(zoom.valueLabel->text(), QString("0.00"));
        QCOMPARE(zoom.value, 1.0f);
        zoom.scale = 100;
        // Raising the minimum to 100 moves the slider there, which updates the label. The spy is
        // created afterwards so that this change is not counted.
        zoom.slider->setRange(100, 500);   // as the main window sets it up
        QCOMPARE(zoom.valueLabel->text(), QString("1.00"));
        QSignalSpy values(&zoom, &FloatSlider::updateValue);
        zoom.slider->setValue(250);
        QCOMPARE(zoom.valueLabel->text(), QString("2.50"));
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.at(0).at(0).toFloat(), 2.5f);
        QVERIFY(zoom.resetTimer->isActive());
        QCOMPARE(zoom.resetTimer->interval(), 30000);
        QVERIFY(zoom.resetTimer->isSingleShot());

        // Raises the timer's signal by hand instead of waiting 30 seconds.
        QMetaObject::invokeMethod(zoom.resetTimer, "timeout");   // the 30 s are up
        QCOMPARE(zoom.slider->value(), 100);
        QCOMPARE(zoom.valueLabel->text(), QString("1.00"));
        QCOMPARE(values.count(), 2);
        QCOMPARE(values.at(1).at(0).toFloat(), 1.0f);
        QCOMPARE(zoom.value, 1.0f);
        // A signal raised by hand does not stop a running timer. Stopping it here lets the last
        // check show that a reset at the minimum does not start it again.
        zoom.resetTimer->stop();
        QMetaObject::invokeMethod(zoom.resetTimer, "timeout");   // already at the minimum: nothing more
        QCOMPARE(values.count(), 2);
        QVERIFY(!zoom.resetTimer->isActive());
    }

    void floatSliderToggle()
    {
        FloatSlider zoom;
        zoom.resize(400, 40);
        zoom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zoom));
        // The slider gets what the label, the 25 pixel toggle button and 10 more pixels leave of
        // the width.
        QCOMPARE(zoom.slider->width(), 400 - zoom.valueLabel->width() - 25 - 10);
        const QImage hide = QPixmap(":/hide.png").scaled(25, 35).toImage();
        const QImage show = QPixmap(":/show.png").scaled(25, 35).toImage();
        // Two pictures that failed to load would be equal null images, so this also guards the
        // comparisons below against passing on nothing.
        QVERIFY(hide != show);
        // The icon may come back in another pixel format, so it is converted before the images are
        // compared.
        QCOMPARE(zoom.toggleButton->icon().pixmap(25, 35).toImage().convertToFormat(hide.format()), hide);
        QTest::mouseClick(zoom.toggleButton, Qt::LeftButton);
        QVERIFY(zoom.slider->isHidden());
        QCOMPARE(zoom.toggleButton->icon().pixmap(25, 35).toImage().convertToFormat(show.format()), show);
        QTest::mouseClick(zoom.toggleButton, Qt::LeftButton);
        QVERIFY(!zoom.slider->isHidden());
    }

    // Checks both halves: the style sheet names each picture, and the same relative path loads
    // from the working directory that initTestCase filled.
    void floatSliderPicturesFromTheProgramFolder()
    {
        FloatSlider zoom;
        for (const char *name : {"slideru.png", "sliderd.png", "slidert.png"}) {
            QVERIFY(zoom.styleSheet().contains(QString("url(./images/%1)").arg(name)));
            QVERIFY(!QPixmap(QString("./images/%1").arg(name)).isNull());
        }
    }
};

RUVO_TEST_MAIN(SliderTest)
#include "test_sliders.moc"
