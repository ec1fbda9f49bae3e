// Windows raised as they are shown, on a real X display with no window
// manager as the panel runs: a modal box stays in front of the windows it
// keeps input from, whichever of them is shown or raised after it opened,
// and takes the touch on its button; windows it does not hold (its own, or
// those a box on another window leaves free) come in front as usual.
// The test starts an Xvfb of its own; without Xvfb, xwininfo or xdotool it
// skips.

#include "app/appglobals.h"
#include "tests/common/testsupport.h"
#include "tests/common/xdisplay.h"
#include "uikit/frontwindows.h"
#include "uikit/messagebox.h"

#include <QPointer>

namespace {

QString g_skipReason;

} // namespace

class FrontWindowsTest : public QObject
{
    Q_OBJECT

    QMap<QString, QPointer<QWidget>> windows;

    QWidget *fullScreen(const QString &name, QWidget *parent = nullptr)
    {
        auto *w = new QWidget(parent, parent ? Qt::Window : Qt::WindowFlags());
        w->setObjectName(name);
        w->setGeometry(0, 0, 1920, 1080);
        windows[name] = w;
        return w;
    }

    Warnbox *box(const QString &name, QWidget *parent, Qt::WindowModality modality)
    {
        auto *b = new Warnbox(parent);
        b->setObjectName(name);
        b->setText(name);
        if (modality == Qt::WindowModal) {
            b->open();
        } else {
            b->setWindowModality(modality);
            b->show();
        }
        windows[name] = b;
        return b;
    }

    // Our shown windows, bottom first, as X stacks them.
    QString stackOrder()
    {
        QStringList names;
        for (WId id : XDisplay::mappedStack())
            for (auto it = windows.cbegin(); it != windows.cend(); ++it)
                if (it.value() && it.value()->isVisible() && it.value()->winId() == id)
                    names << it.key();
        return names.join(QLatin1Char(','));
    }

private slots:
    void initTestCase()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        g_screenWidth = 1753;
        g_screenHeight = 1017;
        raiseWindowsWhenShown(QCoreApplication::instance());
    }

    void cleanup()
    {
        for (const QPointer<QWidget> &w : qAsConst(windows))
            delete w.data();
        windows.clear();
        QTest::qWait(100);
    }

    void boxStaysInFrontOfWhatItHolds_data()
    {
        QTest::addColumn<QString>("modality");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("order");
        // A notice opened on the full-screen window before that is shown,
        // as the start-up's warnings are.
        QTest::newRow("window-modal, its window shown after") << "window" << "show main" << "main,box";
        QTest::newRow("application-modal, a window shown after") << "application" << "show main" << "main,box";
        // Raised, it stays under the box too (Qt itself sees to that).
        QTest::newRow("window-modal, its window raised") << "window" << "raise main" << "main,box";
        // A box opened from the box: both stay in front, the newer on top.
        QTest::newRow("a box on the box, the window shown after") << "nested" << "show main" << "main,box,inner";
        // A window of the box's own (its keypad) goes in front of it.
        QTest::newRow("window-modal, a window of the box's own") << "window" << "show own" << "main,box,own";
        QTest::newRow("application-modal, a window of the box's own") << "application" << "show own" << "main,box,own";
        // A box holds only the windows it was opened on.
        QTest::newRow("window-modal, another window shown") << "window" << "show other" << "main,box,other";
        QTest::newRow("application-modal, another window shown") << "application" << "show other" << "main,other,box";
    }

    void boxStaysInFrontOfWhatItHolds()
    {
        QFETCH(QString, modality);
        QFETCH(QString, after);
        QFETCH(QString, order);
        QWidget *main = fullScreen(QStringLiteral("main"));
        if (after != QLatin1String("show main")) {
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main));
        }
        const bool windowModal = modality != QLatin1String("application");
        Warnbox *outer = box(QStringLiteral("box"), windowModal ? main : nullptr,
                             windowModal ? Qt::WindowModal : Qt::ApplicationModal);
        QVERIFY(QTest::qWaitForWindowExposed(outer));
        Warnbox *top = outer;
        if (modality == QLatin1String("nested")) {
            top = box(QStringLiteral("inner"), outer, Qt::WindowModal);
            QVERIFY(QTest::qWaitForWindowExposed(top));
        }
        QTest::qWait(100);

        if (after == QLatin1String("show main")) {
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main));
        } else if (after == QLatin1String("raise main")) {
            main->raise();
        } else if (after == QLatin1String("show own")) {
            fullScreen(QStringLiteral("own"), outer)->show();
        } else if (after == QLatin1String("show other")) {
            fullScreen(QStringLiteral("other"))->show();
        }
        QTest::qWait(300);
        QCOMPARE(stackOrder(), order);

        // The box on top takes the touch on its button.
        if (!order.endsWith(QLatin1String("box")) && !order.endsWith(QLatin1String("inner")))
            return;
        const QPoint button = XDisplay::centreOf(top->closeButton);
        QCOMPARE(XDisplay::windowAt(button), top->winId());
        XDisplay::touch(button);
        QTRY_VERIFY_WITH_TIMEOUT(!top->isVisible(), 5000);
    }
};

int main(int argc, char **argv)
{
    return XDisplay::runOnOwnDisplay<QApplication, FrontWindowsTest>(argc, argv, &g_skipReason);
}

#include "test_frontwindows.moc"
