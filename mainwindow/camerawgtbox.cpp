/*
 * Builds one panel per camera driver and lays the enabled panels out in a splitter of row
 * splitters. The constructor only creates the panels; rebuildGrid puts them into rows and picks
 * each panel's arrangement, and equalizeSizes then evens out the rows and columns it finds there.
 * A click in a camera view travels as sigChangeCameraLayout to the grid, which tells the enabled
 * panels whether to show themselves and stores the choice in the main screen state. The panels
 * read that shared state back when they paint and when they fill the title for template editing.
 */
#include "mainwindow/camerawgtbox.h"

#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/panelresources.h"
#include "uikit/dialogframe.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

// Needs a CameraWgtBox as parent. With any other parent it returns at once and the child pointers
// stay null, which is why the other methods test titleStack, panelLayout or hideButton before
// doing anything.
CameraWgt_DataWidget::CameraWgt_DataWidget(int index, QWidget *parent)
    : QWidget(parent)
    , cameraIndex(index)
    , box(qobject_cast<CameraWgtBox *>(parent))
{
    if (!box)
        return;
    initPanelResources();
    driver = box->drivers.value(cameraIndex, nullptr);

    panelLayout = new QVBoxLayout(this);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(1);
    titleStack = new QStackedWidget(this);
    titleStack->setFixedHeight(60);
    panelLayout->addWidget(titleStack);

    cammerWidget = new CammerWidget(this, cameraIndex, driver, box->trainLater);
    cammerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(cammerWidget, &CammerWidget::click, this, &CameraWgt_DataWidget::sigChangeCameraLayout);

    // The order fixes the page numbers: 0 is the normal title and 1 the region title, and
    // applyShowMode and showSetRoiTitle select pages by these numbers.
    titleStack->addWidget(new CameraWgt_DataWidget_Title_Normal(this));
    titleStack->addWidget(new CameraWgt_DataWidget_Title_SetROI(this));
    titleStack->setCurrentIndex(0);

    reportForm = new CameraReportForm(this);
    reportForm->setObjectName(QStringLiteral("CameraReportForm"));

    // The grid decides the panel's height: the table's fixed height must not
    // become the panel's minimum (title and margins are).
    setMinimumHeight(titleStack->height() + 3);

    hideButton = new QPushButton(this);
    hideButton->setObjectName(QStringLiteral("btn_hide"));
    hideButton->setFixedSize(40, 80);
    connect(hideButton, &QPushButton::clicked, this, [this] {
        reportForm->setVisible(!reportForm->isVisible());
    });

    setDarkStyleSheet(this, QString());
    hideButton->setStyleSheet(QStringLiteral(
        "QPushButton#btn_hide{background-color: rgba(112,112,112,1);"
        "background-image: url(:/Arrow2LeftBold.png);background-repeat: no-repeat;"
        "background-position: center;border: 1px solid #262E34;border-radius: 4px 4px ;}"
        "QPushButton#btn_hide:hover{background-color: rgba(38,135,242,1);}"));
}

// Takes everything below the title out of the panel and builds a new content layout from the same
// two widgets. They are detached, not deleted, because they are reused; a mode other than 0 or 1
// leaves them detached.
void CameraWgt_DataWidget::arrangeContent(int mode)
{
    if (!panelLayout)
        return;
    sideBySide = mode;
    // Runs backwards so that removing an item does not shift those still to be visited, and stops
    // at 1 because item 0 is the title stack.
    for (int i = panelLayout->count() - 1; i >= 1; --i) {
        QLayoutItem *item = panelLayout->takeAt(i);
        if (QWidget *w = item->widget()) {
            w->setParent(nullptr);
        } else if (QLayout *nested = item->layout()) {
            while (QLayoutItem *inner = nested->takeAt(0)) {
                if (QWidget *w = inner->widget())
                    w->setParent(nullptr);
                delete inner;
            }
            // The nested layout is the item itself.
            delete nested;
            // Skips the delete below, which would free the same object a second time.
            continue;
        }
        delete item;
    }

    QBoxLayout *content = nullptr;
    if (mode == 0) {
        content = new QVBoxLayout;
        content->addWidget(cammerWidget, 0);
        content->addWidget(reportForm, 0);
    } else if (mode == 1) {
        content = new QHBoxLayout;
        // The view gets two thirds of the width. Top alignment keeps the table at its own height,
        // which resizeEvent sets from the view.
        content->addWidget(cammerWidget, 2);
        content->addWidget(reportForm, 1, Qt::AlignTop);
    }
    if (content) {
        // Re-parented by the layout; the view and the table were detached
        // above, so they come back visible only through the panel.
        panelLayout->addLayout(content, 0);
        cammerWidget->show();
        reportForm->show();
    }
    update();
}

// Disabled panels are left alone. For index 2 only panel 2 stays visible, and the current title
// turns compact; -1 shows the panel with its full title.
void CameraWgt_DataWidget::applyLayoutIndex(int index)
{
    if (!enabled || !titleStack)
        return;
    setVisible(index == -1 || index == cameraIndex);
    if (CameraWgt_DataWidget_Title *title = currentTitle())
        title->setCompact(index != -1);
}

void CameraWgt_DataWidget::applyShowMode(int mode)
{
    if (!titleStack)
        return;
    switch (mode) {
    case 0:
    case 1:
        titleStack->setCurrentIndex(0);
        reportForm->show();
        break;
    case 2:
        titleStack->setCurrentIndex(1);
        reportForm->hide();
        break;
    case 3: {
        titleStack->setCurrentIndex(1);
        reportForm->hide();
        const MainScreenState &state = mainScreenState();
        const int group = state.editDetect();
        const int templateIndex = cammerWidget->templateIndex;
        // Must run before the title is filled, since the text below reads g_templateTimeText.
        updateTemplateTimeText(state.selectedCamera(), group, templateIndex);
        // A group outside 0 to 7 counts as having no templates, which avoids reading past the
        // array. The index is zero-based, so the first of three templates is shown as 1 / 3.
        const int count = (group >= 0 && group < 8) ? cammerWidget->templateCount[group] : 0;
        if (auto *title = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(titleStack->widget(1)))
            title->setInfoText(tr("模板数 %1 / %2   %3")
                                   .arg(count > 0 ? templateIndex + 1 : 0)   // 0 / 0: no template yet
                                   .arg(count)
                                   .arg(g_templateTimeText));
        break;
    }
    default:
        break;
    }
}

CameraWgt_DataWidget_Title_SetROI *CameraWgt_DataWidget::showSetRoiTitle()
{
    if (!titleStack)
        return nullptr;
    titleStack->setCurrentIndex(1);
    return qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(titleStack->widget(1));
}

CameraWgt_DataWidget_Title *CameraWgt_DataWidget::currentTitle() const
{
    return titleStack ? qobject_cast<CameraWgt_DataWidget_Title *>(titleStack->currentWidget()) : nullptr;
}

// Draws nothing itself; it keeps the hide button at the middle of the right edge and shows it in
// the monitoring and result modes only. Position and visibility are changed only when they differ,
// because changing them on every paint could cause further paints without end.
void CameraWgt_DataWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (!hideButton)
        return;
    const QPoint place(width() - hideButton->width(), (height() - hideButton->height()) / 2);
    if (hideButton->pos() != place)
        hideButton->move(place);
    const ShowMode mode = mainScreenState().showMode();
    const bool shown = mode == ShowMonitoring || mode == ShowResult;
    if (hideButton->isVisible() != shown)
        hideButton->setVisible(shown);
    hideButton->raise();
}

// Ties the table's height to the camera view's. Side by side, the table takes the view's height at
// once; stacked, a height is learned when both are equal and is then fixed. Both arrangements
// share savedHeight, so a height learned in one carries over to the other until a new one is
// taken.
void CameraWgt_DataWidget::resizeEvent(QResizeEvent *event)
{
    // Only sizes the layout has already placed count: the first resize of a
    // panel comes before its children are laid out (both at their default
    // height, which would fix the table at that height for good).
    if (cammerWidget && reportForm && panelLayout->geometry().size() == size()) {
        const int viewHeight = cammerWidget->height();
        if (sideBySide == 1) {
            // The table follows the view both ways: a height that only grew
            // would keep a panel once shown alone taller than its row.
            if (viewHeight > 0 && (viewHeight != savedHeight || reportForm->height() != viewHeight)) {
                savedHeight = viewHeight;
                reportForm->setFixedHeight(viewHeight);
            }
        } else {
            // Equal heights below the table's own minimum only occur while
            // the grid squeezes a panel that is still being laid out.
            if (viewHeight == reportForm->height() && viewHeight >= reportForm->minimumSizeHint().height())
                savedHeight = viewHeight;
            if (savedHeight != 0)
                reportForm->setFixedHeight(savedHeight);
        }
    }
    QWidget::resizeEvent(event);
}

// The drivers and trainLater are set before the body runs because each panel's constructor reads
// them through its parent. Panels are appended in driver order, so a panel's place in the list is
// its camera index.
CameraWgtBox::CameraWgtBox(const QList<CameraInterface *> &cameraDrivers, QWidget *parent, bool trainEnginesLater)
    : QMainWindow(parent)
    , drivers(cameraDrivers)
    , trainLater(trainEnginesLater)
{
    initPanelResources();
    rows = new QSplitter(Qt::Vertical, this);
    rows->setHandleWidth(0);
    for (int i = 0; i < drivers.size(); ++i) {
        auto *p = new CameraWgt_DataWidget(i, this);
        connect(p, &CameraWgt_DataWidget::sigChangeCameraLayout, this, &CameraWgtBox::slotChangeCameraLayout);
        panels.append(p);
    }
    setCentralWidget(rows);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(3);
    setDarkStyleSheet(this, QString());
    // These flags replace the window type, so with a parent the grid sits inside it as a child
    // widget. Changing window flags hides a widget, hence the show that follows.
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    show();
}

CammerWidget *CameraWgtBox::cammerWidget(int index) const
{
    CameraWgt_DataWidget *p = panel(index);
    return p ? p->cammerWidget : nullptr;
}

CameraWgt_DataWidget *CameraWgtBox::panel(int index) const
{
    return (index >= 0 && index < panels.size()) ? panels.at(index) : nullptr;
}

bool CameraWgtBox::isCameraEnabled(int index) const
{
    if (index == -1)
        return true;
    CameraWgt_DataWidget *p = panel(index);
    return p && p->enabled;
}

void CameraWgtBox::rebuildGrid()
{
    for (CameraWgt_DataWidget *p : panels) {
        // Takes the panels back from the old rows first; a panel still inside a row would be
        // deleted along with it.
        p->setParent(this);
        p->hide();
    }
    while (rows->count() > 0) {
        QWidget *row = rows->widget(0);
        // Removes the row from the splitter at once, so the count drops and the loop ends; the
        // deletion itself is left to the event loop.
        row->setParent(nullptr);
        row->deleteLater();
    }

    QList<CameraWgt_DataWidget *> shown;
    for (CameraWgt_DataWidget *p : panels)
        if (p->enabled)
            shown.append(p);
    const int n = shown.size();
    int columns;
    // Up to three panels share one row. Five give int(2.24) = 2 columns in three rows, the last
    // with a single panel; seven give 3 columns. With no panels columns is 0, but the loop below
    // then never runs, so nothing is divided by it.
    if (n <= 3)
        columns = n;
    else if (n <= 6)
        columns = int(std::sqrt(double(n)));
    else
        columns = int(std::ceil(std::sqrt(double(n))));
    // Two or three panels in one row are narrow, so view and table are stacked; one panel, or four
    // and more, have them side by side.
    const int mode = (n == 2 || n == 3) ? 0 : 1;

    QSplitter *row = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % columns == 0) {
            row = new QSplitter(Qt::Horizontal);
            row->setHandleWidth(0);
            rows->addWidget(row);
        }
        shown.at(i)->arrangeContent(mode);
        shown.at(i)->show();
        row->addWidget(shown.at(i));
    }
}

// Evens out the grid that rebuildGrid made and shows every enabled panel again, also those hidden
// while one camera was alone.
void CameraWgtBox::equalizeSizes()
{
    for (CameraWgt_DataWidget *p : panels)
        if (p->enabled)
            p->show();
    const int rowCount = rows->count();
    auto *first = rowCount > 0 ? qobject_cast<QSplitter *>(rows->widget(0)) : nullptr;
    // Without a filled first row there is nothing to size, and the divisions below would be by
    // zero.
    if (!first || first->count() == 0)
        return;
    const int columnWidth = width() / first->count();
    const int rowHeight = height() / rowCount;
    QList<int> heights;
    for (int r = 0; r < rowCount; ++r) {
        heights.append(rowHeight);
        if (auto *row = qobject_cast<QSplitter *>(rows->widget(r))) {
            QList<int> widths;
            for (int c = 0; c < row->count(); ++c)
                widths.append(columnWidth);
            // The width comes from the first row's column count, but the splitter spreads
            // left-over space by the sizes' proportions. In a 1200 wide grid of five panels the
            // last one is given 600 and still fills its row.
            row->setSizes(widths);
        }
    }
    rows->setSizes(heights);
    update();
}

void CameraWgtBox::slotChangeCameraLayout(int index)
{
    for (CameraWgt_DataWidget *p : panels)
        if (p->enabled)
            p->applyLayoutIndex(index);
    layoutIndex = index;
    // The state stores all cameras as the camera count, not as -1: with four cameras -1 becomes 4,
    // one past the last camera index.
    mainScreenState().setSelectedCamera(index == -1 ? g_cameraCount : index);
    update();
}
