// The kit's own captions in both languages: Chinese as written, English
// from the translation compiled into the kit, switched by the language alone.

#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/calendar.h"
#include "uikit/clockdialogs.h"
#include "uikit/dialogframe.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"
#include "uikit/timeroller.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>

namespace {

// The widget under test, made while the language is already chosen (as
// the program makes them), with the captions it shows.
struct Shown
{
    // Owns the widget, so it is deleted with the Shown object at the end of the test. It stays
    // null for a kind that make does not know.
    std::unique_ptr<QWidget> widget;
    QStringList captions;
};

// Reaches descendants at any depth, but takes only button texts and the placeholders of line
// edits. Titles and roller units are neither, so make adds those itself.
void addChildCaptions(QWidget *widget, QStringList &captions)
{
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>())
        captions << button->text();
    for (QLineEdit *field : widget->findChildren<QLineEdit *>())
        captions << field->placeholderText();
}

// Builds the widget a row names and gathers its texts. The caller has to set g_languageIndex
// before, because the captions are read right after construction.
Shown make(const QString &kind)
{
    Shown shown;
    if (kind == "tipbox") {
        auto *box = new tipbox(2, nullptr, 600, 420);
        shown.captions << box->title();
        shown.widget.reset(box);
    } else if (kind == "Warnbox") {
        auto *box = new Warnbox;
        shown.captions << box->title();
        shown.widget.reset(box);
    } else if (kind == "DateTimeWidget") {
        shown.widget.reset(new DateTimeWidget);
    } else if (kind == "FromTimeToTime") {
        shown.widget.reset(new FromTimeToTime);
    } else if (kind == "modifyTimeWidget") {
        shown.widget.reset(new modifyTimeWidget);
    } else if (kind == "NumberKeyPad") {
        shown.widget.reset(new NumberKeyPad);
    } else if (kind == "inputbox") {
        shown.widget.reset(new inputbox(0));
    } else if (kind == "MultipleBtnGroup") {
        shown.widget.reset(new MultipleBtnGroup(2));
    } else if (kind == "RollingBoxY") {
        // The three rollers are children of a plain widget, which deletes them with itself. Units
        // 0, 1 and 2 give the hour, minute and second captions in that order.
        auto *rollers = new QWidget;
        for (int unit = 0; unit < 3; ++unit)
            shown.captions << (new RollingBoxY(unit, 0, 59, rollers))->unitText();
        shown.widget.reset(rollers);
    }
    if (shown.widget)
        addChildCaptions(shown.widget.get(), shown.captions);
    // Buttons without text and fields without a placeholder leave empty strings, which are no
    // captions.
    shown.captions.removeAll(QString());
    return shown;
}

} // namespace

// Both tests set the language, build the widget and then look at it, first at its texts and then
// at the pixels of a drawn title. A guard sets the language back to 0 even when a check fails, so
// the order of the rows does not matter to what follows.
class CaptionsTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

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

    // Each English row comes before its Chinese one, so the Chinese row also
    // shows the English captions are taken away again.
    void captionsFollowLanguage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        // Adds two rows for one widget, named for example "digit pad en" with language 1 and
        // "digit pad zh" with language 0.
        const auto both = [](const char *name, const char *kind, const QStringList &english,
                             const QStringList &chinese) {
            QTest::addRow("%s en", name) << kind << 1 << english;
            QTest::addRow("%s zh", name) << kind << 0 << chinese;
        };
        both("OK/Cancel box", "tipbox", {"Notice", "OK", "Cancel"}, {"提示", "确定", "取消"});
        both("warning box", "Warnbox", {"Warning"}, {"警告提示"});
        both("date-range dialog", "DateTimeWidget",
             {"Start date", "Start time", "End date", "End time", "Clear", "OK"},
             {"开始日期", "开始时间", "结束日期", "结束时间", "清空", "确定"});
        both("date-range strip", "FromTimeToTime", {"Start date", "End date"}, {"开始日期", "结束日期"});
        both("clock dialog", "modifyTimeWidget", {"Modify date", "Modify time", "Clear", "OK"},
             {"修改日期", "修改时间", "清空", "确定"});
        both("digit pad", "NumberKeyPad", {"BS", "Confirm"}, {"退格", "确定"});
        both("password box", "inputbox", {"Enter the password", "OK", "Cancel"}, {"请输入密码", "确定", "取消"});
        // The group is built for two cameras, which gives one button each and one for all of them.
        both("camera row", "MultipleBtnGroup", {"Cam1", "Cam2", "All"}, {"相机1", "相机2", "所有相机"});
        both("time rollers", "RollingBoxY", {"H", "M", "S"}, {"时", "分", "秒"});
        // Any other language keeps the Chinese source texts.
        QTest::newRow("OK/Cancel box ja") << "tipbox" << 3 << QStringList{"提示", "确定", "取消"};
    }
    void captionsFollowLanguage()
    {
        QFETCH(QString, kind);
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        g_languageIndex = language;
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        const Shown shown = make(kind);
        QVERIFY(shown.widget);
        // The expected texts only have to be among those shown, so a widget may have further
        // captions. In English the check below covers these too: none may contain a character from
        // U+4E00 to U+9FFF.
        for (const QString &caption : expected)
            QVERIFY2(shown.captions.contains(caption), qPrintable(caption + " not in " + shown.captions.join('|')));
        if (language == 1) {
            const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
            for (const QString &caption : shown.captions)
                QVERIFY2(!caption.contains(chinese), qPrintable(caption));
        }
    }

    // The title spot fits two Chinese characters; a longer English title
    // starts where the Chinese one does and is drawn whole, not cut off.
    void longTitleIsDrawnWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("en") << 1;
        QTest::newRow("zh") << 0;
    }
    void longTitleIsDrawnWhole()
    {
        QFETCH(int, language);
        g_languageIndex = language;
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        tipbox box(2, nullptr, 600, 420);
        QCOMPARE(box.title(), language == 1 ? QStringLiteral("Notice") : QStringLiteral("提示"));
        // grab() draws the box without showing it. Only the top 60 pixels are searched, where the
        // title is.
        const QImage band = box.grab().toImage().copy(0, 0, 600, 60);
        // These start values let the first bright pixel set both ends. If there is none, the span
        // is -1 - 600 + 1 = -600, and the width check fails.
        int left = band.width();
        int right = -1;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                if (qGray(band.pixel(x, y)) > 0xA0) {
                    // Pixels with a grey value above 0xA0, which is 160, count as ink of the
                    // title, so the search needs a title brighter than the band behind it.
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY2(left >= 15, qPrintable(QString::number(left)));
        // The width expected is measured with SimHei at 15 points. Ink seldom fills the full
        // advance of a text, so three quarters are enough: for a width of 80 the ink has to span
        // at least 60 pixels.
        const QFontMetrics metrics(QFont(QStringLiteral("SimHei"), 15));
        const int width = metrics.horizontalAdvance(box.title());
        // Inked across most of the title's own width, whatever its length.
        QVERIFY2(right - left + 1 >= width * 3 / 4, qPrintable(QStringLiteral("%1..%2 of %3").arg(left).arg(right).arg(width)));
        if (language == 0)
            QVERIFY(right < 15 + 48);   // the Chinese title keeps its spot
    }
};

// As the class is declared in this .cpp, its moc output is included below.
RUVO_TEST_MAIN(CaptionsTest)
#include "test_captions.moc"
