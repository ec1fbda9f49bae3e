/*
 * Builds one combo box per opened camera and writes each choice straight into g_cameraOrder, the
 * map that the duplicate check later reads. The confirm button runs SlotOK, which refuses a number
 * chosen twice and otherwise saves the serials. Only then does the power-off flow run, either the
 * one handed in or askPowerOffAndRestart, and the dialog closes only if that flow returns true.
 */
#include "mainwindow/widgetchangecamera.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/operatorrecordhook.h"
#include "app/params/sysparams.h"
#include "camera/cameraregistry.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/panelresources.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"

#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 50;
constexpr int kRowSpacing = 10;
constexpr int kMargin = 20;
constexpr int kTitleHeight = 60;
constexpr int kFrameBottom = 5;
constexpr int kPlainHeight = 560;
} // namespace

// The comma expression runs initPanelResources before the base class is constructed, so the
// resources are there when the frame is built.
WidgetChangeCamera::WidgetChangeCamera(QWidget *parent, PowerOffFlow powerOff)
    : CComp_DialogFrame((initPanelResources(), tr("相机排序")), parent)
    , m_powerOff(std::move(powerOff))
{
    // SlotOK uses the same bound of eight, so the check covers exactly the rows built here.
    const int n = qBound(0, g_cameraCount, 8);
    const int w = g_languageIndex == 3 ? 750 : 550;

    QFont listFont(QStringLiteral("SimHei"), 32, 2);
    listFont.setPixelSize(32);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    for (int i = 0; i < n; ++i) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(messageText(MSG_SCREEN_CAMERA_SWITCH_TO).arg(i + 1), contentWidget);
        auto *list = new ComboBox(contentWidget);
        list->setObjectName(QStringLiteral("cameraOrder%1").arg(i));
        list->setFixedSize(160, kRowHeight);
        for (int k = 0; k < n; ++k)
            list->addItem(messageText(MSG_NUMBER_N).arg(k + 1), k);
        list->setCurrentIndex(i);
        // Each opening starts from the plain order, camera i on slot i. The entry is written by
        // hand because the change signal is connected only further down.
        g_cameraOrder[i] = i;
        ComboBox::setViewFont(list, listFont);
        setComboBoxStyle(list, 50);
        // The map follows every choice at once, confirmed or not.
        connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [i](int index) { g_cameraOrder[i] = index; });
        row->addWidget(label);
        row->addWidget(list);
        column->addLayout(row);
        lists.append(list);
    }

    // Below the rows, so that no row hides behind it however many cameras
    // there are; eight rows need a little more than the usual height.
    confirmButton = new ColorButton(messageText(MSG_OK), contentWidget);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    confirmButton->setFixedSize(w - 2 * kMargin - 20, kRowHeight);
    column->addWidget(confirmButton, 0, Qt::AlignHCenter);
    column->setSpacing(kRowSpacing);
    column->addStretch();
    contentWidget->setLayout(column);
    connect(confirmButton, &QPushButton::clicked, this, &WidgetChangeCamera::confirm);

    // The n rows and the button are n + 1 items with n gaps. Six cameras need 60 + 40 + 360 + 50 +
    // 5 = 515 and get the usual 560; eight need 635 and get that.
    const int needed = kTitleHeight + 2 * kMargin + n * (kRowHeight + kRowSpacing) + kRowHeight + kFrameBottom;
    const int h = qMax(kPlainHeight, needed);
    setFixedSize(w, h);
    const int pw = parent ? parent->width() : g_screenWidth;
    const int ph = parent ? parent->height() : g_screenHeight;
    setGeometry(pw / 2 - w / 2, ph / 2 - h / 2, w, h);
    setDarkStyleSheet(this);
    setObjectName(QStringLiteral("cameraOrderDialog"));
}

WidgetChangeCamera::~WidgetChangeCamera() = default;

int WidgetChangeCamera::duplicateNumber(const int *order, int count)
{
    // Writing i + 1 < count makes an empty or single-entry order fall through to 0. For 0, 2, 1, 2
    // the second and fourth entries match and the result is 3, the number as the operator sees it.
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (order[i] == order[j])
                return order[i] + 1;
    return 0;
}

bool WidgetChangeCamera::SlotOK()
{
    const int n = qBound(0, g_cameraCount, 8);
    if (const int number = duplicateNumber(g_cameraOrder, n)) {
        const QString text = messageText(MSG_DUPLICATE_NUMBER).arg(number);
        if (g_msgBox) {
            g_msgBox->setText(text);
            // The shared box was made before this dialog: bring it in front.
            g_msgBox->show();
            g_msgBox->raise();
            g_msgBox->exec();
        } else {
            Warnbox box(this);
            box.setText(text);
            box.exec();
        }
        return false;
    }
    saveCameraSerials(false);
    return true;
}

void WidgetChangeCamera::confirm()
{
    if (!SlotOK())
        return;
    // The serials are saved; declining the power-off keeps the dialog open.
    const bool poweringOff = m_powerOff ? m_powerOff() : askPowerOffAndRestart();
    if (poweringOff)
        accept();
}

bool askPowerOffAndRestart()
{
    tipbox box(2, nullptr, 600, 420);
    box.setText(messageText(MSG_CONFIRM_POWER_OFF));
    if (box.exec() != 1)
        return false;
    // The entry is made before FLushAll, which closes the databases.
    insertOperatorRecord(messageText(MSG_REC_POWER_OFF_MANUALLY));
    // The window closes the databases it holds before the power goes.
    if (g_mainWindow)
        g_mainWindow->FLushAll();
    box.setText(messageText(MSG_CONFIRM_RESTART_SYSTEM));
    // There is no way back from this second question: any answer but OK means power-off instead of
    // a restart.
    const bool restart = box.exec() == 1;
    runSystemCommand(restart ? QStringLiteral("reboot") : QStringLiteral("poweroff"), {});
    return true;
}
