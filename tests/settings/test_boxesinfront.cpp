// The paged settings screen's questions and warnings on a real X display
// with no window manager, as the panel runs: each opens in front of the
// full-screen main window (top of the X stacking order, and the window a
// touch on its button reaches), and answering it by a real X click works.
// The test starts an Xvfb of its own on a free display; without Xvfb,
// xwininfo or xdotool it skips.

#include "app/messagetable.h"
#include "mainwindow/mapplication.h"
#include "settings/wizardparawidget.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/common/xdisplay.h"
#include "tests/settings/wizardparaprobe.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

namespace {

using XDisplay::centreOf;
using XDisplay::mappedStack;
using XDisplay::touch;
using XDisplay::windowAt;

QString g_skipReason;

// What the box in front looked like when it came up.
struct Seen {
    QString kind;
    QString text;
    bool onTop = false;
    bool underFinger = false;
};

} // namespace

class BoxesInFrontTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }
    WizardParaWidget *paged() { return qobject_cast<WizardParaWidget *>(w()->pagedScreen()); }

    // Every box that comes up: whether it is on top and under the finger at
    // its OK or close button, then that button touched through X.
    class XAnswerer
    {
    public:
        QList<Seen> seen;
        XAnswerer()
        {
            timer.setInterval(50);
            QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
            timer.start();
        }

    private:
        void look()
        {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                last = nullptr;   // a shared box may come up again
            if (!modal || !modal->isVisible() || modal == last || busy)
                return;
            busy = true;
            QTest::qWait(200);   // mapped and drawn
            Seen s;
            QAbstractButton *button = nullptr;
            if (auto *box = qobject_cast<tipbox *>(modal)) {
                s.kind = QStringLiteral("tipbox");
                s.text = box->text();
                button = box->okButton;
            } else if (auto *warn = qobject_cast<Warnbox *>(modal)) {
                s.kind = QStringLiteral("Warnbox");
                s.text = warn->text();
                button = warn->closeButton;
            }
            last = modal;
            if (button) {
                const QList<WId> stack = mappedStack();
                s.onTop = !stack.isEmpty() && stack.last() == modal->winId();
                s.underFinger = windowAt(centreOf(button)) == modal->winId();
                seen << s;
                touch(centreOf(button));
                // A touch that reached another window leaves the box open:
                // close it, so that the test fails instead of hanging.
                const QPointer<QWidget> box = modal;
                QTest::qWait(1500);
                if (box && box->isVisible())
                    box->close();
            } else {
                modal->close();
            }
            busy = false;
        }

        QTimer timer;
        QPointer<QWidget> last;
        bool busy = false;
    };

    void openPagedScreen(int page)
    {
        WizardParaWidget *s = paged();
        s->show();
        s->raise();
        if (page == WizardParaWidget::CameraPage)
            s->SlotToCamera();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QTest::qWait(300);
    }

private slots:
    void initTestCase()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadParameters([](SysParams &p) {
            p.passwordEnabled = 0;
            p.showFactoryParams = 1;
            p.semiAuto = 0;
        });
        installPagedSettingsScreen();
        monitor.start();
        QVERIFY(w());
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QCOMPARE(w()->size(), QSize(1920, 1080));
        MainWindowAccess::accessLevel(w()) = 2;
        QVERIFY(paged());
    }

    void cleanupTestCase()
    {
        if (g_skipReason.isEmpty())
            monitor.stop();
    }

    // The save question (the shared question box) and, once answered with
    // OK, the record in force and the screen closed.
    void saveQuestionInFrontAndAnswered()
    {
        openPagedScreen(WizardParaWidget::CommonPage);
        WizardParaWidget *s = paged();
        membersOf(*s).semiAutoBox->setCheckedState(true);
        XAnswerer answerer;
        touch(centreOf(membersOf(*s).bottomButtons[5]));
        QTRY_VERIFY_WITH_TIMEOUT(!s->isVisible(), 10000);
        QVERIFY(!answerer.seen.isEmpty());
        const Seen &seen = answerer.seen.first();
        QCOMPARE(seen.kind, QStringLiteral("tipbox"));
        QCOMPARE(seen.text, messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS));
        QVERIFY2(seen.onTop, "the save question is not on top of the X stack");
        QVERIFY2(seen.underFinger, "a touch on OK does not reach the save question");
        QCOMPARE(g_liveParams->semiAuto, 1);
    }

    // The warning (the shared notice box, made before the main window) on
    // a record without any check: in front, closed by its button, the
    // screen stays open.
    void warningInFrontAndClosed()
    {
        openPagedScreen(WizardParaWidget::CameraPage);
        WizardParaWidget *s = paged();
        const WizardParaMembers &p = membersOf(*s);
        for (CheckBox *b : {p.defectBox, p.spotBox, p.blackAreaBox, p.whiteAreaBox, p.similarityBox, p.whiteCountBox,
                            p.temperatureBox})
            b->setCheckedState(false);
        XAnswerer answerer;
        touch(centreOf(membersOf(*s).bottomButtons[5]));
        QTRY_VERIFY_WITH_TIMEOUT(!answerer.seen.isEmpty() && !QApplication::activeModalWidget(), 10000);
        const Seen &seen = answerer.seen.first();
        QCOMPARE(seen.kind, QStringLiteral("Warnbox"));
        QCOMPARE(seen.text, messageText(MSG_WARN_NO_ALGORITHM_ENABLED));
        QVERIFY2(seen.onTop, "the warning is not on top of the X stack");
        QVERIFY2(seen.underFinger, "a touch on the close button does not reach the warning");
        QVERIFY(!g_msgBox->isVisible());
        QVERIFY(s->isVisible());
        s->hide();
    }
};

int main(int argc, char **argv)
{
    // As the program: the application object raises each window shown.
    return XDisplay::runOnOwnDisplay<MApplication, BoxesInFrontTest>(argc, argv, &g_skipReason);
}

#include "test_boxesinfront.moc"
