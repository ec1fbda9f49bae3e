// The monitor's screens in English, as an operator walks them on the running
// monitor: no caption of a label, button, switch, list, table column or of a
// text a screen paints itself needs more room than its widget gives it
// (captions that wrap by design may wrap, within their height), none runs
// under a button, and no Chinese is left on them. Fonts as under X: the
// offscreen platform's default font is 12 points, the X one 9.

#include "app/messagetable.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchecks.h"
#include "inspection/roishapes.h"
#include "machineio/iolamps.h"
#include "mainwindow/cammerwidget.h"
#include "records/mcustomplot.h"
#include "records/statisticswidget.h"
#include "records/temperaturechartwidget.h"
#include "settings/wizardparawidget.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/settings/wizardparaprobe.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/calendar.h"
#include "uikit/edit.h"
#include "uikit/keypads.h"
#include "uikit/sliders.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>
#include <QtMath>

#include <qcustomplot.h>

namespace {

// Covers the ideographs and also CJK punctuation (from 3000) and the full-width forms (from ff00),
// so a full-width colon or bracket left in an otherwise English caption is reported too.
bool hasChinese(const QString &text)
{
    // Static, so the pattern is compiled on the first call and reused for the hundreds of captions
    // a run looks at.
    static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(han);
}

// Names a widget in a problem line by class and object name. A widget without an object name shows
// as the class followed by '', so the caption in the same line has to tell it apart.
QString nameOf(const QWidget *w)
{
    return QStringLiteral("%1 '%2'").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// The lines a caption is drawn in (a "\r" draws nothing).
QStringList linesOf(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    // Empty parts are kept: "A\n" gives two lines, "A" and "", and button() counts both when it
    // compares the lines with the height.
    return plain.split(QLatin1Char('\n'));
}

// Measures the captions of one screen and gathers what does not fit instead of stopping at the
// first failure. A caller makes a fresh one, runs screen() and, where the screen paints text
// itself, painted() or chart(), then reads `problems`; an empty list is a pass.
class Checker
{
public:
    QStringList problems;

    // The test all width checks end in. A caption exactly as wide as its room fits: 80 px in 80
    // passes, 81 in 80 is reported.
    void wide(const QString &where, const QString &text, int needed, int room)
    {
        if (needed > room)
            problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(where, text).arg(needed).arg(room);
    }
    // Separate from the width check because a Chinese caption is usually short and would fit where
    // the English one is missing.
    void english(const QString &where, const QString &text)
    {
        if (hasChinese(text))
            problems << QStringLiteral("%1: \"%2\" is Chinese").arg(where, text);
    }

    // One line per caption line; wrapped labels wrap within their box.
    void label(QLabel *l)
    {
        // A label with no text or with a picture has no caption to measure.
        if (l->text().isEmpty() || (l->pixmap() && !l->pixmap()->isNull()))
            return;
        // The indent is added on the left alone, and a negative one, Qt's mark for "not set",
        // counts as 0. With a content width of 100, a margin of 2 and an indent of 5, the left
        // edge moves by 7 and the right by 2, which leaves 91 px.
        const QRect room = l->contentsRect().adjusted(l->margin() + qMax(0, l->indent()), l->margin(),
                                                      -l->margin(), -l->margin());
        english(nameOf(l), l->text());
        // An AutoText label decides by its text whether it is rich, so the same guess is made
        // here. Measured as plain text, the tags would count towards the width.
        const bool rich = l->textFormat() == Qt::RichText
                          || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            QTextDocument doc;
            // A text document has a margin of its own by default, which would be added to the
            // needed width though the label's margin is already taken off the room.
            doc.setDocumentMargin(0);
            doc.setDefaultFont(l->font());
            doc.setHtml(l->text());
            // Laid out at the label's width first, so that idealWidth() below gives the width of
            // the wrapped lines and not that of the whole text on one line. The fraction is
            // rounded up, so 99.2 px needs 100.
            if (l->wordWrap())
                doc.setTextWidth(room.width());
            wide(nameOf(l), doc.toPlainText(), qCeil(doc.idealWidth()), room.width());
            return;
        }
        const QFontMetrics metrics(l->font());
        if (l->wordWrap()) {
            // The text is wrapped into the room's width. The result is wider than the room when a
            // single word does not fit, and taller when there are too many lines: three lines of
            // 15 px need 45 px and are reported in a room of 30.
            const QRect needed = metrics.boundingRect(room, int(l->alignment()) | Qt::TextWordWrap, l->text());
            wide(nameOf(l) + QStringLiteral(" (wrapped)"), l->text(), needed.width(), room.width());
            if (needed.height() > room.height())
                problems << QStringLiteral("%1: \"%2\" wraps to %3 px, has %4")
                                .arg(nameOf(l), l->text())
                                .arg(needed.height())
                                .arg(room.height());
            return;
        }
        // Without word wrap the label breaks at the newlines of its text alone, so each line has
        // to fit by itself.
        for (const QString &line : linesOf(l->text()))
            wide(nameOf(l), line, metrics.horizontalAdvance(line), room.width());
    }

    // Push buttons leave 4 px of their own colour beside the caption (see-
    // through ones, drawn as bare text, need none).
    void button(QAbstractButton *b)
    {
        // Buttons that carry just an icon have no caption to check.
        if (b->text().isEmpty())
            return;
        english(nameOf(b), b->text());
        QStyleOptionButton option;
        // initFrom() fills in what is common to all widgets, such as rectangle, state and font
        // metrics. Text and icon belong to the button option and have to be set by hand before the
        // style is asked for a rectangle.
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        QRect room;
        int padding = 0;
        // The text of a check box or radio button stands beside its indicator. The style's
        // contents rectangle leaves the indicator out, and no extra padding is asked for.
        if (qobject_cast<QCheckBox *>(b)) {
            room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, b);
        } else if (qobject_cast<QRadioButton *>(b)) {
            room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
        } else {
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            // 8 is 4 px on each side. A caption of 74 px in a room of 80 then needs 82 and is
            // reported, while the same caption on a see-through button passes. The button is told
            // by the word in its own style sheet, not by one it inherits.
            padding = b->styleSheet().contains(QLatin1String("transparent")) ? 0 : 8;
            // The icon shares the contents rectangle with the caption, so its width and a gap of 4
            // px are taken off the room.
            if (!b->icon().isNull())
                room.setWidth(room.width() - b->iconSize().width() - 4);
        }
        const QFontMetrics metrics(b->font());
        const QStringList lines = linesOf(b->text());
        for (const QString &line : lines)
            wide(nameOf(b), line, metrics.horizontalAdvance(line) + padding, room.width());
        // The width check takes the lines one by one, so their number is checked here: two lines
        // of 18 px need 36 px and are reported on a button 30 px high.
        if (lines.size() * metrics.lineSpacing() > b->height())
            problems << QStringLiteral("%1: \"%2\" has %3 lines in %4 px")
                            .arg(nameOf(b), b->text())
                            .arg(lines.size())
                            .arg(b->height());
    }

    // Measures each entry and not just the current one, since the operator can select any of them.
    void list(QComboBox *c)
    {
        QStyleOptionComboBox option;
        option.initFrom(c);
        // Not filled in by initFrom(). A style may place the edit field of an editable list
        // differently, and that field, without the arrow beside it, is the room for the text.
        option.editable = c->isEditable();
        const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics metrics(c->font());
        for (int i = 0; i < c->count(); ++i)
            wide(nameOf(c), c->itemText(i), metrics.horizontalAdvance(c->itemText(i)), room.width());
    }

    // Header and the rows shown: a cell keeps the delegate's margins. The
    // last column holds free text (remarks) and may elide a long one.
    void table(QTableView *t)
    {
        // A view without a model has no header texts or rows to read, and the loops below would go
        // through a null pointer.
        if (!t->model())
            return;
        // The same margin Qt's item delegates keep on each side of a text: the focus frame margin
        // plus 1. With a focus margin of 2 that makes 2 * (2 + 1) = 6 px for a cell.
        const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        const QFontMetrics metrics(t->font());
        const QFontMetrics header(t->horizontalHeader()->font());
        for (int column = 0; column < t->model()->columnCount(); ++column) {
            if (t->isColumnHidden(column))
                continue;
            const QString where = QStringLiteral("%1 column %2").arg(nameOf(t)).arg(column);
            const QString title = t->model()->headerData(column, Qt::Horizontal).toString();
            // The title is checked for Chinese even under a hidden header; its width counts only
            // when the header is visible.
            english(where, title);
            if (t->horizontalHeader()->isVisible())
                wide(where, title, header.horizontalAdvance(title) + margins, t->columnWidth(column));
            // Column + 1 equals the column count for the last column, which gives it 0 rows: of 5
            // columns, 0 to 3 have their cells measured and column 4 just its title. Of the others
            // the first 20 rows are enough, and fewer are read if the model has fewer.
            const int rows = column + 1 < t->model()->columnCount() ? qMin(20, t->model()->rowCount()) : 0;
            for (int row = 0; row < rows; ++row) {
                const QString text = t->model()->index(row, column).data().toString();
                wide(where, text, metrics.horizontalAdvance(text) + margins, t->columnWidth(column));
            }
        }
    }

    void items(QListWidget *l)
    {
        // The viewport is what remains beside the frame and a visible scroll bar; the margins are
        // reckoned as for a table cell.
        const int room = l->viewport()->width() - 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const QFontMetrics metrics(l->font());
        for (int i = 0; i < l->count(); ++i)
            wide(nameOf(l), l->item(i)->text(), metrics.horizontalAdvance(l->item(i)->text()), room);
    }

    // A slider takes its caption from its object name, which is why that name is checked for
    // Chinese and measured here like any other text.
    void slider(Slider *s)
    {
        const QRect room = s->captionRect();
        english(QStringLiteral("slider"), s->objectName());
        const QRect needed = QFontMetrics(s->captionFont()).boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter,
                                                                          s->objectName());
        wide(QStringLiteral("slider caption"), s->objectName(), needed.width(), room.width());
    }

    // Every visible caption of `root` and of its children.
    void screen(QWidget *root)
    {
        // findChildren() goes through all levels but leaves out the root itself, which may be a
        // captioned widget too.
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *w : widgets) {
            // Asks whether the widget would show if the root did. A screen can therefore be
            // measured without being shown, as the keyboards are, while widgets hidden on the
            // current page are passed over. The root is exempt from the question.
            if (w != root && !w->isVisibleTo(root))
                continue;
            // The first matching type decides, so each widget is measured once. The order matters:
            // a lamp has to reach painted() before any more general branch can take it, and check
            // boxes and radio buttons arrive in button() as abstract buttons.
            if (auto *l = qobject_cast<QLabel *>(w))
                label(l);
            else if (auto *lamp = qobject_cast<IOWidget_Item *>(w))
                painted(lamp);
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                button(b);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                list(c);
            else if (auto *t = qobject_cast<QTableView *>(w))
                table(t);
            else if (auto *i = qobject_cast<QListWidget *>(w))
                items(i);
            else if (auto *s = qobject_cast<Slider *>(w))
                slider(s);
        }
    }

    // An I/O lamp paints its caption itself, below the disc.
    void painted(IOWidget_Item *lamp)
    {
        // Font and rectangle come from the lamp class and not from the single lamp, so what is
        // measured here is what the painting is laid out with.
        english(nameOf(lamp), lamp->text());
        wide(nameOf(lamp), lamp->text(), QFontMetrics(IOWidget_Item::captionFont()).horizontalAdvance(lamp->text()),
             IOWidget_Item::captionRect().width());
    }

    // The paged screen's own captions: inside their boxes and the screen,
    // clear of the buttons, lists and fields.
    void painted(WizardParaWidget *s)
    {
        // The screen hands out each text with the box, font and alignment flags it paints it with;
        // measuring with anything else would give a different rectangle.
        for (const WizardParaWidget::PaintedText &t : s->paintedTexts()) {
            if (t.text.isEmpty())
                continue;
            english(QStringLiteral("painted"), t.text);
            const QRect drawn = QFontMetrics(t.font).boundingRect(t.box, t.flags, t.text);
            // Both tests are needed: a text can lie within its box while the box itself reaches
            // past the edge of the screen. The cut given in the message is the nearer of the two
            // right edges, plus 1 because QRect::right() is the last pixel inside: a box from 0 to
            // 99 cuts at 100.
            if (!t.box.contains(drawn) || !s->rect().contains(drawn))
                problems << QStringLiteral("painted \"%1\" needs %2 px from %3, is cut at %4")
                                .arg(t.text)
                                .arg(drawn.width())
                                .arg(drawn.left())
                                .arg(qMin(t.box.right(), s->rect().right()) + 1);
            // Direct children only, because geometry() is relative to the parent and just theirs
            // is in the same coordinates as the drawn rectangle.
            for (QObject *child : s->children()) {
                auto *w = qobject_cast<QWidget *>(child);
                if (w && w->isVisibleTo(s)
                    && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
                    && w->geometry().intersects(drawn))
                    problems << QStringLiteral("painted \"%1\" runs under %2").arg(t.text, nameOf(w));
            }
        }
    }

    // The y title of the chart runs along the axis, centred on it: clear of
    // the buttons on the plot.
    void chart(mCustomPlot *p)
    {
        QCustomPlot *plot = p->plot;
        // The axis rectangle is laid out by a replot; before it, the position read below could be
        // that of an earlier size.
        plot->replot();
        const QRect axis = plot->axisRect()->rect();
        const int length = QFontMetrics(plot->yAxis->labelFont()).horizontalAdvance(plot->yAxis->label());
        // The title is turned by 90 degrees, so its text length becomes the height of the box.
        // With the axis centre at 300 and a title 200 px long the box runs from 200 to 400, and
        // across from the plot's left edge to the axis.
        const QRect title(0, axis.center().y() - length / 2, axis.left(), length);
        for (QAbstractButton *b : plot->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(plot) && b->geometry().intersects(title))
                problems << QStringLiteral("the y title \"%1\" runs under %2").arg(plot->yAxis->label(), b->text());
    }
};

} // namespace

// One monitor is started for the whole run and each data row walks a screen of it. The helpers
// therefore gather their problems first, undo what they set up, and return the list at the end, so
// that a failing row does not spoil the next one.
class EnglishScreensTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;
    QString m_startupNotice;

    MoJuWizard *w() { return monitor.window; }
    // Null when the installed screen is of another class; initTestCase() checks for that once, so
    // the helpers use the pointer directly.
    WizardParaWidget *paged() { return qobject_cast<WizardParaWidget *>(w()->pagedScreen()); }

    // The region panel of camera 1 for a region of the given check, on its
    // first or second page, every slider shown.
    QStringList regionPanel(int check, bool secondPage)
    {
        CammerWidget *view = w()->cameraView(0);
        const int g = view->editGroup();
        CammerSingleton &set = *view->editSingleton;
        auto *shape = new ClustomRect;
        shape->setRect(20, 20, 40, 40);
        shape->updateGeometry();
        set.shapes[g].append(shape);
        const int n = set.shapes[g].size() - 1;
        // The arrays per region are flat, with kRegionsPerGroup places for each group: region 2 of
        // group 1 is at kRegionsPerGroup + 2. The list of shapes and selectedRoi go by the number
        // within the group instead, here n.
        const int G = g * CammerSingleton::kRegionsPerGroup + n;
        set.regionCount[g] = n + 1;
        set.funcType[G] = check;
        set.shapeType[G] = shape->typeId();
        view->editMasks[size_t(G)] = shape->mask();
        view->selectedRoi = n;
        // Comes after the check type, shape, mask and selection are in place, since the panel is
        // to be built for that region.
        view->RefreshRegionControls();
        if (secondPage)
            view->SlotChangeParaShow();
        Checker checker;
        checker.screen(view);
        // The edit state is cleared while the shape still exists; then the shape leaves the list,
        // the count goes back to n, and the shape is deleted last, when the list no longer holds
        // it.
        view->ClearEditState();
        set.shapes[g].removeLast();
        set.regionCount[g] = n;
        delete shape;
        return checker.problems;
    }

    // The main screen while monitoring: camera titles, tables and the side
    // menu; `skipped` shows the first camera's result as skipped.
    QStringList mainScreen(bool skipped)
    {
        w()->SetShowMode(0);
        CammerWidget *view = w()->cameraView(0);
        if (skipped)
            view->holdResults(1, true);
        // The titles have to be renewed after the result is held, and the events run, so that the
        // texts and layout measured are the new ones.
        w()->refreshTitles();
        QCoreApplication::processEvents();
        Checker checker;
        checker.screen(w());
        // Undoes the held result and writes the titles again, so that a skipped camera does not
        // show in a later row.
        view->dropHeldResults();
        w()->refreshTitles();
        return checker.problems;
    }

    QStringList pagedScreen(int page)
    {
        WizardParaWidget *s = paged();
        s->show();
        s->raise();
        switch (page) {
        case WizardParaWidget::CommonPage: s->SlotToCommon(); break;
        case WizardParaWidget::CameraPage: s->SlotToCamera(); break;
        case WizardParaWidget::IoPage: s->SlotToIO(); break;
        case WizardParaWidget::AdvancedPage: s->SlotToAdvance(); break;
        case WizardParaWidget::RecordPage: s->SlotToRecord(); break;
        default: break;
        }
        QCoreApplication::processEvents();
        Checker checker;
        // If the page did not open, the one before it would be measured and could pass under the
        // wrong name. This reports it, also for a page number the switch does not know.
        if (membersOf(*s).pageIndex != page)
            checker.problems << QStringLiteral("page %1 did not open").arg(page);
        // Two passes: first the child widgets, then the texts the screen paints itself, which no
        // child widget holds.
        checker.screen(s);
        checker.painted(s);
        s->hide();
        return checker.problems;
    }

private slots:
    void initTestCase()
    {
        // Set before any window exists, so that the widgets are created with this font and not
        // with the larger one of the offscreen platform.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        // Switches the optional checks, the statistics and the temperature chart on, so that their
        // panels, buttons and captions are there to be measured.
        monitor.loadParameters([](SysParams &p) {
            p.showAlgorithmDetails = 1;
            p.showFactoryParams = 1;
            p.passwordEnabled = 0;
            p.statisticsEnabled = 1;
            p.temperatureChartEnabled = 1;
            p.defectDetectEnabled = p.spotDetectEnabled = p.ignoreAreaEnabled = p.manualLocateAreaEnabled = 1;
            p.blackAreaEnabled = p.whiteAreaEnabled = p.similarityEnabled = p.whiteCountEnabled = 1;
            p.temperatureAlarmEnabled = p.angleCorrection = 1;
        });
        // The language comes first: the screens and the window made after it take their captions
        // in English, and the cancel caption handed to start() is looked up after it as well.
        monitor.useLanguage(1);
        installPagedSettingsScreen();
        monitor.start(QCoreApplication::translate("cancelbtn", "取消"));
        QVERIFY(w());
        // Copied at once, because the message box is shared and a later message would replace the
        // text.
        m_startupNotice = g_msgBox->text();
        // A window too small in either direction is set to the full size, so 1920 x 800 becomes
        // 1920 x 1080. On a small offscreen screen the widgets would be squeezed and captions
        // reported that fit in use.
        if (w()->width() < 1920 || w()->height() < 1080)
            w()->setFixedSize(1920, 1080);
        MainWindowAccess::accessLevel(w()) = 2;
        QVERIFY(paged());
    }

    void cleanupTestCase() { monitor.stop(); }

    // The fonts the captions are measured in are those the program draws
    // them with under X (fontconfig's match for SimHei, 100 dpi).
    void fontsAreThoseOfTheProgram()
    {
        QCOMPARE(QApplication::font().pointSize(), 9);
        // QFontInfo describes the font actually found, which may be a substitute; the test asks
        // that there is one, not that it is SimHei itself.
        const QFontInfo caption(QFont(QStringLiteral("SimHei"), 16));
        QVERIFY2(!caption.family().isEmpty(), "no font for SimHei");
        // The widths in pixels depend on this: 9 points are 12.5 px at 100 dpi but 12 px at 96, so
        // at another resolution captions could pass here and be cut on the monitor.
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), 100);
    }

    void startupNoticeIsEnglish()
    {
        // An empty notice fails as well; otherwise a start that showed nothing would pass as
        // English.
        QVERIFY2(!m_startupNotice.isEmpty() && !hasChinese(m_startupNotice), qPrintable(m_startupNotice));
    }

    void captionsFit_data()
    {
        QTest::addColumn<QString>("screen");
        // Read according to `screen`: the check type for a region panel, 1 for a skipped camera on
        // the main screen, the page number on the paged screen. The other rows leave it at 0 and
        // do not use it.
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("secondPage");
        const struct {
            const char *name;
            int check;
        } checks[] = {{"defect", FUNC_DEFECT},           {"spot", FUNC_BLOB},
                      {"ignore area", FUNC_IGNORE},      {"manual locate", FUNC_LOCATE},
                      {"black area", FUNC_BLACK_AREA},   {"white area", FUNC_WHITE_AREA},
                      {"similarity", FUNC_SIMILARITY},   {"white count", FUNC_WHITE_COUNT},
                      {"temperature", FUNC_TEMPERATURE}, {"angle correction", FUNC_ANGLE}};
        for (const auto &c : checks) {
            QTest::addRow("region panel, %s", c.name) << "region" << c.check << false;
            // Asked of the check itself, so a check that gains a second page gets its row without
            // a change here.
            if (RegionChecks::regionCheck(c.check).hasSecondPage())
                QTest::addRow("region panel, %s, page 2", c.name) << "region" << c.check << true;
        }
        QTest::newRow("main screen") << "main" << 0 << false;
        QTest::newRow("main screen, a camera skipped") << "main" << 1 << false;
        QTest::newRow("statistics dialog") << "statistics" << 0 << false;
        QTest::newRow("statistics date picker") << "date picker" << 0 << false;
        QTest::newRow("temperature chart") << "chart" << 0 << false;
        QTest::newRow("paged screen, system page") << "paged" << int(WizardParaWidget::CommonPage) << false;
        QTest::newRow("paged screen, camera page") << "paged" << int(WizardParaWidget::CameraPage) << false;
        QTest::newRow("paged screen, I/O page") << "paged" << int(WizardParaWidget::IoPage) << false;
        QTest::newRow("paged screen, advanced page") << "paged" << int(WizardParaWidget::AdvancedPage) << false;
        QTest::newRow("paged screen, record page") << "paged" << int(WizardParaWidget::RecordPage) << false;
        QTest::newRow("letter keyboard") << "letters" << 0 << false;
        QTest::newRow("digit keyboard") << "digits" << 0 << false;
    }
    void captionsFit()
    {
        QFETCH(QString, screen);
        QFETCH(int, check);
        QFETCH(bool, secondPage);
        QStringList problems;
        if (screen == QLatin1String("region")) {
            problems = regionPanel(check, secondPage);
        } else if (screen == QLatin1String("main")) {
            problems = mainScreen(check == 1);
        } else if (screen == QLatin1String("paged")) {
            problems = pagedScreen(check);
        } else if (screen == QLatin1String("statistics") || screen == QLatin1String("date picker")) {
            StatisticsWidget dialog;
            dialog.show();
            // The sizes are final once the window is shown and laid out; measured earlier, widgets
            // could still have their initial geometry.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Checker checker;
            if (screen == QLatin1String("statistics")) {
                checker.screen(&dialog);
            } else {
                bool opened = false;
                // Arranged before the click, because the click does not return while the date
                // picker is open. The callback measures the picker and then rejects it, which lets
                // the click finish.
                ModalHelper::whenModal([&checker, &opened](QWidget *modal) {
                    opened = qobject_cast<DateTimeWidget *>(modal) != nullptr;
                    checker.screen(modal);
                    qobject_cast<DateTimeWidget *>(modal)->rejectDialog();
                });
                QTest::mouseClick(dialog.rangeField, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
                // Shows that the callback ran and found the date picker. Without it, a click that
                // opened nothing would leave the list of problems empty and the row would pass.
                QVERIFY(opened);
            }
            problems = checker.problems;
        } else if (screen == QLatin1String("chart")) {
            TemperatureChartWidget chart;
            chart.show();
            QVERIFY(QTest::qWaitForWindowExposed(&chart));
            Checker checker;
            checker.screen(&chart);
            checker.chart(chart.plot);
            problems = checker.problems;
        } else if (screen == QLatin1String("letters") || screen == QLatin1String("digits")) {
            // The keyboards are global widgets and are not shown here; screen() needs only what
            // would be visible within them.
            QWidget *keyboard = screen == QLatin1String("letters") ? static_cast<QWidget *>(gpNumCharInput)
                                                                   : static_cast<QWidget *>(gpNumberInput);
            QVERIFY(keyboard);
            Checker checker;
            checker.screen(keyboard);
            problems = checker.problems;
        }
        // Prints all problems of the screen at once, one to a line, so that a single run shows
        // each caption to shorten.
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    // Has to exist before the test object, whose fixture member is constructed with it, and before
    // any widget.
    QApplication app(argc, argv);
    EnglishScreensTest tc;
    return TestSupport::runTests(&tc, argc, argv);
}

#include "test_englishscreens.moc"
