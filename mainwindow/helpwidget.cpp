/*
 * Shows one preloaded picture at a time under a band of four buttons. The constructor loads the
 * pages; the buttons then just move g_helpPage and ask for a repaint, and paintEvent draws
 * whatever page the index names. The index is global and outlives the widget, so it can lie
 * outside the loaded pages, and both stepping and painting allow for that.
 */
#include "mainwindow/helpwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/picturesize.h"
#include "uikit/buttons.h"

#include <QDir>
#include <QPainter>

int g_helpPage = 0;

QString HelpWidget::folderFor(int languageIndex)
{
    return languageIndex == 0 ? QStringLiteral("./help/") : QStringLiteral("./help-en/");
}

HelpWidget::HelpWidget(QWidget *parent)
    : QWidget(parent)
{
    setGeometry(0, 0, g_screenWidth, g_screenHeight);
    const auto button = [this](int x, int message) {
        auto *b = new ColorButton(messageText(message), this);
        b->setGeometry(x, 5, 150, 60);
        return b;
    };
    lastButton = button(10, MSG_PREVIOUS_STEP);
    nextButton = button(165, MSG_NEXT_STEP);
    alarmButton = button(320, MSG_ALARM_OPERATION);
    returnButton = button(475, MSG_RETURN);
    connect(lastButton, &QPushButton::clicked, this, &HelpWidget::SlotLast);
    connect(nextButton, &QPushButton::clicked, this, &HelpWidget::SlotNext);
    connect(alarmButton, &QPushButton::clicked, this, &HelpWidget::SlotAlarm);
    connect(returnButton, &QPushButton::clicked, this, &HelpWidget::SlotReturn);

    const QString folder = folderFor(g_languageIndex);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : files) {
        // The array is fixed, so files beyond the first 50 in name order are left out.
        if (pageCount >= kMaxPages)
            break;
        pages[pageCount++] = new QPixmap(QPixmap::fromImage(loadStoredPicture(folder + name, PictureKind::Visible)));
    }
}

HelpWidget::~HelpWidget()
{
    // Unused entries are null from the initialiser, and deleting null does nothing.
    for (QPixmap *page : pages)
        delete page;
}

void HelpWidget::SlotReturn() { hide(); }

// With no pages the index stays; the viewer then paints only the band.
void HelpWidget::SlotNext()
{
    // Wraps at the end: with 7 pages, 6 leads to 7 % 7 = 0.
    if (pageCount > 0)
        g_helpPage = (g_helpPage + 1) % pageCount;
    update();
}

void HelpWidget::SlotLast()
{
    if (pageCount > 0) {
        g_helpPage -= 1;
        // Below the first page it wraps to the last. The upper test catches an index beyond the
        // pages: with 3 pages, 6 becomes 5 and then 2.
        if (g_helpPage < 0 || g_helpPage >= pageCount)
            g_helpPage = pageCount - 1;
    }
    update();
}

void HelpWidget::SlotAlarm()
{
    // Counted from zero, so this is the seventh picture in name order.
    g_helpPage = kAlarmPage;
    update();
}

void HelpWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (g_helpPage >= 0 && g_helpPage < pageCount && pages[g_helpPage])
        painter.drawPixmap(0, 0, *pages[g_helpPage]);
    // Painted after the page so that it covers the picture's top left corner behind the buttons,
    // the last of which ends at x = 475 + 150 = 625.
    painter.fillRect(QRect(0, 0, 630, 70), Qt::gray);
}
