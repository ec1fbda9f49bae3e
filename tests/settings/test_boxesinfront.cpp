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
#include "tests/settings/wizardparaprobe.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t g_xvfb = 0;
QString g_skipReason;

// Xvfb picks a free display itself and writes its number to the pipe.
bool startXvfb(QByteArray *display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    g_xvfb = child;
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.isEmpty())
        return false;
    *display = ":" + number;
    return true;
}

void stopXvfb()
{
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The mapped children of the root window, bottom first as X stacks them
// (xwininfo lists them top first).
QList<WId> mappedStack()
{
    QList<WId> stack;
    const QStringList lines = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")})
                                  .split(QLatin1Char('\n'));
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = child.match(line);
        if (!m.hasMatch())
            continue;
        const WId id = m.captured(1).toULongLong(nullptr, 16);
        const QString state = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)});
        if (state.contains(QLatin1String("Map State: IsViewable")))
            stack.prepend(id);
    }
    return stack;
}

// The top-level window the pointer is over at a point of the screen.
WId windowAt(QPoint global)
{
    const QString shell = run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                           QString::number(global.y()), QStringLiteral("getmouselocation"),
                                                           QStringLiteral("--shell")});
    static const QRegularExpression window(QStringLiteral("WINDOW=(\\d+)"));
    return window.match(shell).captured(1).toULongLong();
}

void touch(QPoint global)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                     QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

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
    QByteArray display;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        g_skipReason = QStringLiteral("no Xvfb");
    else if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()
             || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        g_skipReason = QStringLiteral("no xwininfo or xdotool");
    else if (!startXvfb(&display))
        g_skipReason = QStringLiteral("Xvfb did not start");
    if (g_skipReason.isEmpty()) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int rc = 0;
    {
        // As the program: the application object raises each window shown.
        MApplication app(argc, argv);
        BoxesInFrontTest tc;
        rc = TestSupport::runTests(&tc, argc, argv);
    }
    stopXvfb();
    return rc;
}

#include "test_boxesinfront.moc"
