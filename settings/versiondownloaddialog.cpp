/*
 * Shows the packages that the catalog walk found as paged columns of buttons and lets the operator
 * download one. The constructor loads the catalog, copies its results and calls build(), which
 * makes one button group per product. The column number ties the state together: it indexes
 * packageGroups, currentPage, pageCount and productFolders, and is also the id of the column's
 * page buttons. A package click runs through confirmDownload() to downloadPackage(), which hands
 * name and address to the installer and keeps the outcome for the closing message. The frameless
 * box class asks the question, shows the busy text and reports the result.
 */
#include "settings/versiondownloaddialog.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "settings/settingsresources.h"
#include "uikit/buttons.h"
#include "uikit/dialogframe.h"
#include "uikit/messagebox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>

namespace {

// Chooses between the two fixed layouts of both dialogs: a width of 1024 still counts as small,
// 1280 as large.
bool largeScreen()
{
    return g_screenWidth > 1024;
}

} // namespace

// ---- v_SelectBox ------------------------------------------------------------

v_SelectBox::v_SelectBox(int x, int y, QWidget *parent, int boxKind)
    : QDialog(parent)
    , kind(boxKind)
    , boxX(x)
    , boxY(y)
{
    setFramelessFlags(this, true);
    // Kind 0 enters neither branch and leaves both button pointers null, so the connect below
    // tests firstButton and placeButtons() goes by kind.
    if (kind == 2) {
        firstButton = new ColorButton(messageText(MSG_YES), this, 0);
        secondButton = new ColorButton(messageText(MSG_NO), this, 0);
        connect(secondButton, &QPushButton::clicked, this, &QDialog::reject);
    } else if (kind == 1) {
        firstButton = new ColorButton(messageText(MSG_OK), this, 0);
    }
    if (firstButton)
        connect(firstButton, &QPushButton::clicked, this, &QDialog::accept);
    placeButtons();
}

// Sizes the box first, because the button positions are worked out from its width and height. In
// the large layout of 750 x 370, YES spans x 100 to 320 and NO 430 to 650, both from y 220, which
// leaves 100 pixels on either side.
void v_SelectBox::placeButtons()
{
    if (largeScreen())
        setGeometry(boxX, boxY, 750, 370);
    else
        setGeometry(boxX, boxY, 420, 180);
    const int w = width();
    const int h = height();
    if (kind == 2) {
        if (largeScreen()) {
            firstButton->setGeometry(100, h - 150, 220, 100);
            secondButton->setGeometry(w - 320, h - 150, 220, 100);
        } else {
            firstButton->setGeometry(30, 105, 140, 60);
            secondButton->setGeometry(240, 105, 140, 60);
        }
    } else if (kind == 1) {
        if (largeScreen())
            firstButton->setGeometry((w - 220) / 2, h - 150, 220, 100);
        else
            firstButton->setGeometry(140, 105, 140, 60);
    }
}

void v_SelectBox::showEvent(QShowEvent *event)
{
    // Puts the box back to its given place and size on showing, whatever moved or resized it since
    // construction.
    placeButtons();
    QDialog::showEvent(event);
}

void v_SelectBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect(), *g_pixmapBackground);
    else
        painter.fillRect(rect(), QColor(0x26, 0x2E, 0x34));
    painter.setPen(Qt::red);
    painter.setFont(QFont(QStringLiteral("SimHei"), largeScreen() ? 40 : 20));
    // With buttons the text keeps to the upper half: 185 of 370 pixels, while the buttons start at
    // 220. Without buttons it may use the whole box.
    const QRect textRect = kind == 0 ? rect() : QRect(0, 0, width(), height() / 2);
    painter.drawText(textRect, Qt::AlignCenter, message);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5));
    // The pen is 5 pixels wide and centred on the outline, so the inset keeps the full line inside
    // the box.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

// ---- VersionDownloadDialog --------------------------------------------------

VersionDownloadDialog::VersionDownloadDialog(QWidget *parent)
    : VersionDownloadDialog(UpdateSettings::serverUrl(), UpdateSettings::programFolder(),
                            UpdateSettings::publicKeyPem(), parent)
{
}

// The walk has to finish before build(), which takes the columns from productFolders and each
// column's packages from the catalog. The copied members let users of the dialog read the result
// without reaching the private catalog.
VersionDownloadDialog::VersionDownloadDialog(const QString &baseUrl, const QString &programFolder,
                                             const QByteArray &publicKeyPem, QWidget *parent)
    : QDialog(parent)
    , catalog(baseUrl)
    , installer(programFolder, publicKeyPem)
{
    initSettingsResources();
    listingReachable = true;
    currentUrl = baseUrl;
    catalog.load();
    listingReachable = catalog.listingReachable;
    currentUrl = catalog.currentUrl;
    for (const QString &p : catalog.productFolders)
        productFolders << p;
    packageLists = catalog.packageLists;
    build();
}

VersionDownloadDialog::~VersionDownloadDialog() = default;

// Static, so it can be called with no dialog constructed; hence it initialises the resources
// itself instead of relying on the constructor.
QString VersionDownloadDialog::unreachableText()
{
    initSettingsResources();
    return tr("网络异常无法访问");
}

void VersionDownloadDialog::build()
{
    const int W = largeScreen() ? 1280 : 700;
    const int H = largeScreen() ? 960 : 500;
    // Centres the window: 1280 x 960 on a 1920 x 1080 screen lands at 320, 60. It must precede the
    // column loop, because showPage() places buttons by width().
    setGeometry(g_screenWidth / 2 - W / 2, g_screenHeight / 2 - H / 2, W, H);
    setFont(QFont(QStringLiteral("SimHei"), largeScreen() ? 30 : 16));

    exitButton = new QPushButton(tr("退出"), this);
    exitButton->setObjectName(QStringLiteral("versionExitButton"));
    columnTitles = productFolders;

    // A column is a product; its packages are the list found in that
    // product's version folder.
    for (int c = 0; c < productFolders.size(); ++c) {
        auto *group = new QButtonGroup(this);
        packageGroups << group;
        int buttons = 0;
        if (const PackageList *list = catalog.packagesOf(productFolders.at(c))) {
            for (int i = 0; i < list->names.size(); ++i) {
                auto *button = new QPushButton(list->names.at(i), this);
                button->hide();
                // The id is the package's index in the list. showPage() and hidePage() look
                // buttons up by it, so ids must run from 0 without gaps.
                group->addButton(button, i);
            }
            buttons = list->names.size();
        }
        connect(group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
                [this](QAbstractButton *button) { confirmDownload(button); });
        // Rounds up: 7 packages give 13 / 7 = 1 page, 8 give 14 / 7 = 2, and none give 6 / 7 = 0.
        pageCount << (buttons + kButtonsPerPage - 1) / kButtonsPerPage;
        currentPage << 0;
        // Needs this column's group and currentPage entry, so it comes after both were appended.
        showPage(c);
    }

    prevPageGroup = new QButtonGroup(this);
    nextPageGroup = new QButtonGroup(this);
    for (int c = 0; c < productFolders.size(); ++c) {
        auto *prev = new QPushButton(tr("上一页"), this);
        auto *next = new QPushButton(tr("下一页"), this);
        prev->setStyleSheet(QStringLiteral("background:transprent;"));
        next->setStyleSheet(QStringLiteral("background:transprent;"));
        // Previous and next sit evenly about the column's centre. With W = 1280 the first column
        // has them centred at 106 and 320, and its package buttons at 213.
        prev->setGeometry(W / 12 + c * (W / 3) - 50, H - 100, 100, 50);
        next->setGeometry(c * (W / 3) + W / 4 - 50, H - 100, 100, 50);
        prevPageGroup->addButton(prev, c);
        nextPageGroup->addButton(next, c);
    }
    connect(prevPageGroup, &QButtonGroup::idClicked, this,
            &VersionDownloadDialog::slotToLastPage);
    connect(nextPageGroup, &QButtonGroup::idClicked, this,
            &VersionDownloadDialog::slotToNextPage);

    exitButton->setGeometry(W - 155, 5, 150, 50);
    connect(exitButton, &QPushButton::clicked, this, &VersionDownloadDialog::acceptDialog);

    // Keeps only the window type bits and adds the frameless hint, which drops the other window
    // hints.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    setDarkStyleSheet(this);
}

// Shows one slice of the column. With 10 packages on page 1, first is 7 and end is min(10, 14) =
// 10, so buttons 7 to 9 take the top three places.
void VersionDownloadDialog::showPage(int column)
{
    if (column < 0 || column >= packageGroups.size())
        return;
    const QList<QAbstractButton *> buttons = packageGroups.at(column)->buttons();
    const int W = width();
    const int first = currentPage.at(column) * kButtonsPerPage;
    const int end = qMin(int(buttons.size()), first + kButtonsPerPage);
    for (int i = first; i < end; ++i) {
        QAbstractButton *button = packageGroups.at(column)->button(i);
        const int k = i - first;
        button->setGeometry(W / 6 + column * (W / 3) - 100, 180 + 80 * k, 200, 50);
        button->setVisible(true);
    }
}

// Works out the slice from currentPage, so it must run before the page number changes; otherwise
// the old page's buttons would stay visible.
void VersionDownloadDialog::hidePage(int column)
{
    if (column < 0 || column >= packageGroups.size())
        return;
    const int count = packageGroups.at(column)->buttons().size();
    const int first = currentPage.at(column) * kButtonsPerPage;
    const int end = qMin(count, first + kButtonsPerPage);
    for (int i = first; i < end; ++i)
        packageGroups.at(column)->button(i)->setVisible(false);
}

void VersionDownloadDialog::slotToLastPage(int column)
{
    if (column < 0 || column >= packageGroups.size())
        return;
    hidePage(column);
    // On page 0 the number stays, and the page just hidden is shown again.
    if (currentPage.at(column) > 0)
        --currentPage[column];
    showPage(column);
}

void VersionDownloadDialog::slotToNextPage(int column)
{
    if (column < 0 || column >= packageGroups.size())
        return;
    hidePage(column);
    // A column without packages has no page to go to.
    if (currentPage.at(column) + 1 < pageCount.at(column))
        ++currentPage[column];
    showPage(column);
}

void VersionDownloadDialog::acceptDialog()
{
    accept();
}

void VersionDownloadDialog::setPackageButtonsEnabled(bool enabled)
{
    for (QButtonGroup *group : qAsConst(packageGroups)) {
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(enabled);
    }
}

void VersionDownloadDialog::confirmDownload(QAbstractButton *button)
{
    // The busy box is opened with show() and does not block by itself, so exit and package buttons
    // are disabled up front.
    exitButton->setEnabled(false);
    setPackageButtonsEnabled(false);
    // Over the middle of this dialog, wherever it sits on the screen.
    const QPoint at = mapToGlobal(QPoint(width() / 2 - 375, height() / 2 - 185));
    v_SelectBox question(at.x(), at.y(), this, 2);
    question.message = tr("是否开始下载该版本?");
    // 1 is QDialog::Accepted. NO gives 0 and goes straight to enabling the buttons again.
    if (question.exec() == 1) {
        v_SelectBox busy(at.x(), at.y(), this, 0);
        busy.message = tr("下载中...");
        busy.show();
        // The button's caption is the key for the address lookup. This call also fills
        // lastOutcome, which the choice of message below reads.
        const bool placed = downloadPackage(button->text());
        busy.close();
        v_SelectBox notice(at.x(), at.y(), this, 1);
        if (placed)
            notice.message = tr("下载成功\n重启后自动更新");
        else if (lastOutcome.result == DownloadOutcome::NoKey)
            notice.message = tr("下载失败") + QLatin1Char('\n') + tr("未设置更新包签名公钥");
        else
            notice.message = tr("下载失败");
        if (notice.exec() != 1)
            return;
    }
    setPackageButtonsEnabled(true);
    exitButton->setEnabled(true);
}

bool VersionDownloadDialog::downloadPackage(const QString &name)
{
    lastOutcome = installer.downloadPackage(name, catalog.urlOf(name));
    return lastOutcome.ok();
}

void VersionDownloadDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect(), *g_pixmapBackground);
    else
        painter.fillRect(rect(), QColor(0x26, 0x2E, 0x34));
    if (g_pixmapTitle && !g_pixmapTitle->isNull())
        painter.drawPixmap(QRect(0, 0, W, 60), *g_pixmapTitle);
    painter.setPen(QColor(0, 255, 255));
    painter.setFont(QFont(QStringLiteral("SimHei"), 32));
    painter.drawText(QRect(0, 0, W, 60), Qt::AlignCenter, tr("版本库"));
    if (g_pixmapLine && !g_pixmapLine->isNull()) {
        const QPixmap line = g_pixmapLine->transformed(QTransform().rotate(90));
        // Starts at 1 because lines stand only between columns: three products get two lines.
        for (int i = 1; i < columnTitles.size(); ++i)
            painter.drawPixmap(QRect(i * (W / 3), 170, 10, H - 260), line);
    }
    painter.setPen(QColor(255, 255, 0));
    for (int c = 0; c < columnTitles.size(); ++c) {
        // Centred over the column as the buttons are; a long product name
        // gets a smaller font instead of losing its ends.
        const QRect box(W / 6 + c * (W / 3) - (W / 3 - 20) / 2, 100, W / 3 - 20, 50);
        QFont font(QStringLiteral("SimHei"), 32);
        // Shrinks in steps of 2 points and stops at 12 even if the name is still too wide. For W =
        // 1280 the box is 426 - 20 = 406 pixels wide.
        while (font.pointSize() > 12 && QFontMetrics(font).horizontalAdvance(columnTitles.at(c)) > box.width())
            font.setPointSize(font.pointSize() - 2);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, columnTitles.at(c));
    }
}
