/*
 * Shows the network settings page and exchanges its values with the bean registered as Iot2Bean.
 * The constructor puts a section list beside a stack of pages; loadPage copies the bean's
 * configuration into the controls, draws the device's QR code and starts a one-second timer that
 * refreshes the link state. The service switch acts on the bean at once, whereas the device name
 * and picture choice reach it in storePage. The bean is looked up again for each of these steps,
 * which do nothing when it is not found.
 */
#include "settings/networkparamwidget.h"

#include "app/appglobals.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/iot2bean.h"
#include "settings/pagestyle.h"
#include "uikit/edit.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <qrencode.h>

using namespace SettingsPage;

// The cast turns a bean of another class into null, just like a null from findBean, so callers
// test the result before using it.
Iot2BeanNS::Iot2Bean *findIot2Bean()
{
    return qobject_cast<Iot2BeanNS::Iot2Bean *>(
        CommunicateManager::instance()->findBean(QStringLiteral("Iot2Bean")));
}

namespace {

QLabel *heading(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(NetworkParamWidget::tr("· ") + title, parent);
    label->setFixedHeight(50);
    label->setFont(pixelFont(28));
    label->setStyleSheet(QStringLiteral("QLabel{color: #2687F2;}"));
    return label;
}

CheckBox *switchBox(QWidget *parent, const QString &text)
{
    auto *box = new CheckBox(parent, text);
    box->setFont(pixelFont(26));
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
    return box;
}

} // namespace

NetworkParamWidget::NetworkParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
    sectionList = new QListWidget(this);
    sectionList->setFixedWidth(200);
    sectionList->setFont(QFont(QStringLiteral("SimHei"), 17));
    sectionList->addItem(tr("IOT服务"));
    sectionList->addItem(tr("API服务"));
    sectionList->setStyleSheet(QStringLiteral(
        "QListView{background: #353D45;border: 1px solid #707070;}"
        "QListView::item{height: 50px;padding-left: 20px;color: #FFFFFF;}"
        "QListView::item:selected{background-color: #2687F2;color: #FFFFFF;}"));

    sectionPages = new QStackedWidget(this);
    // The list's row number is used as the page index, so pages are added in row order: row 0
    // shows the IoT page, row 1 an empty one. createIotPage also makes the boxes connected further
    // down and therefore has to run before those connects.
    sectionPages->addWidget(createIotPage());
    sectionPages->addWidget(new QWidget(sectionPages));
    connect(sectionList, &QListWidget::currentRowChanged, sectionPages, &QStackedWidget::setCurrentIndex);
    sectionList->setCurrentRow(0);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->addWidget(sectionList);
    row->addSpacing(20);
    row->addWidget(sectionPages);

    linkTimer = new QTimer(this);
    linkTimer->setInterval(1000);
    connect(linkTimer, &QTimer::timeout, this, &NetworkParamWidget::slotUpdateCntedLab);

    // Either no picture or the NG pictures; neither is allowed too.
    connect(noPictureBox, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box emits toggled(false), which its handler ignores, so the two do
        // not keep triggering each other.
        if (on)
            ngPictureBox->setChecked(false);
    });
    connect(ngPictureBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            noPictureBox->setChecked(false);
    });
    connect(iotEnableBox, &QCheckBox::stateChanged, this, &NetworkParamWidget::iotSwitched);
}

QWidget *NetworkParamWidget::createIotPage()
{
    // Made without a parent; the stack takes ownership when the page is added to it.
    auto *page = new QWidget;

    iotEnableBox = switchBox(page, tr("启用IOT服务"));
    // Character keyboard placed in the dialog's page area.
    deviceNameEdit = new Edit(18, page, 1);
    deviceNameEdit->setFixedSize(160, 50);
    deviceNameEdit->setFont(pixelFont(22));
    noPictureBox = switchBox(page, tr("不上传图片"));
    noPictureBox->setChecked(false);
    ngPictureBox = switchBox(page, tr("上传NG图"));
    linkStateLabel = new QLabel(tr("未连接"), page);
    linkStateLabel->setFixedHeight(40);
    linkStateLabel->setFont(pixelFont(26));
    linkStateLabel->setStyleSheet(QStringLiteral("QLabel{color: white;}"));
    qrLabel = new QLabel(page);
    qrLabel->setFixedSize(300, 300);
    qrLabel->setAlignment(Qt::AlignCenter);

    auto *left = new QVBoxLayout;
    left->setSpacing(20);
    left->setContentsMargins(20, 20, 20, 20);
    QLabel *first = heading(tr("开启IOT模块"), page);
    first->setFixedWidth(300);
    left->addWidget(first);
    left->addWidget(iotEnableBox);
    QLabel *second = heading(tr("设置"), page);
    second->setFixedWidth(300);
    left->addWidget(second);
    auto *nameRow = new QHBoxLayout;
    QLabel *nameLabel = fieldLabel(tr("设备名称"), page, 26);
    nameLabel->setFixedHeight(40);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(deviceNameEdit);
    nameRow->addStretch();
    left->addLayout(nameRow);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(10);
    pictureRow->addWidget(noPictureBox);
    pictureRow->addWidget(ngPictureBox);
    pictureRow->addStretch();
    left->addLayout(pictureRow);
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->setContentsMargins(20, 20, 20, 20);
    right->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(heading(tr("连接状态"), page));
    auto *stateRow = new QHBoxLayout;
    stateRow->setSpacing(20);
    stateRow->addWidget(linkStateLabel);
    stateRow->addStretch();
    right->addLayout(stateRow);
    right->addWidget(heading(tr("设备二维码"), page));
    right->addWidget(qrLabel);
    right->addStretch();

    auto *columns = new QHBoxLayout(page);
    columns->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    return page;
}

void NetworkParamWidget::iotSwitched(int state)
{
    Iot2BeanNS::Iot2Bean *bean = findIot2Bean();
    if (!bean)
        return;
    if (state != Qt::Unchecked) {
        // The bean is started only on the change from off to on. When loadPage ticks the box for
        // an enabled bean, this slot runs too, but enable is already true and start() is not
        // called again.
        if (!bean->enable)
            bean->start();
        bean->enable = true;
    } else {
        // Off the events at once; the link itself stops when the page is stored.
        bean->enable = false;
    }
}

void NetworkParamWidget::loadPage()
{
    Iot2BeanNS::Iot2Bean *bean = findIot2Bean();
    if (!bean)
        return;
    iotEnableBox->setChecked(bean->enable);
    const Iot2BeanNS::Iot2Config config = bean->config();
    deviceNameEdit->setText(config.deviceName);
    // A value of 1 means NG pictures; any other value ticks the no-pictures box. Ticking one
    // clears the other through the toggled handlers.
    if (config.sendPicture == 1)
        ngPictureBox->setChecked(true);
    else
        noPictureBox->setChecked(true);
    const QString text = bean->deviceIdForServer();
    if (!text.isEmpty()) {
        qDebug() << "device encrypt id:" << text;
        qrLabel->setPixmap(makeQrPixmap(text, 6, 4));
    }
    linkTimer->start();
}

void NetworkParamWidget::storePage()
{
    Iot2BeanNS::Iot2Bean *bean = findIot2Bean();
    if (!bean)
        return;
    bean->enable = iotEnableBox->isChecked();
    // Starts from the bean's current configuration so that settings this page does not show keep
    // their values.
    Iot2BeanNS::Iot2Config config = bean->config();
    config.deviceName = deviceNameEdit->text();
    // With both boxes off, 0 is stored, and loading a 0 ticks the no-pictures box.
    config.sendPicture = ngPictureBox->isChecked() ? 1 : 0;
    config.cameraNum = g_cameraCount;
    bean->setConfig(config);
    // Brings the link in line with the switch: starts or stops it.
    bean->toJson();
}

QString NetworkParamWidget::linkStateText(const Iot2BeanNS::Iot2Bean *bean)
{
    if (!bean)
        return tr("未连接");
    // Tested before the link status, so a switched-off bean reads as not started whatever its
    // status says.
    if (!bean->enable)
        return tr("未启动");
    const int status = bean->linkStatus();
    // The codes with a text of their own come before the general test: -3 is a failed start, -2 an
    // expired device, -1 falls through to offline, and 0 or more counts as connected, with the
    // binding state appended.
    if (status == -3)
        return tr("启动失败");
    if (status == -2)
        return tr("设备过期");
    if (status < 0)
        return tr("设备离线");
    return tr("连接成功") + (bean->isBound() ? tr(", 已经绑定") : tr(", 未绑定"));
}

void NetworkParamWidget::slotUpdateCntedLab()
{
    Iot2BeanNS::Iot2Bean *bean = findIot2Bean();
    if (!bean)
        return;
    linkStateLabel->setText(linkStateText(bean));
    linkStateLabel->repaint();
}

QPixmap NetworkParamWidget::makeQrPixmap(const QString &text, int moduleSize, int margin)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode choose the smallest symbol that holds the text at level M, and
    // the final 1 keeps upper and lower case apart. The result is null on failure, for instance
    // when the text is too long.
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return QPixmap();
    if (code->width <= 0) {
        QRcode_free(code);
        return QPixmap();
    }
    const int w = code->width;
    // The margin is counted in modules and added on both sides. With size 6 and margin 4, a
    // 21-module code gives 6 * (21 + 8) = 174 pixels; 41 modules give 294, which still fits the
    // 300-pixel label.
    const int side = moduleSize * (w + 2 * margin);
    QImage image(side, side, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Without a pen each rectangle covers exactly moduleSize pixels; an outline would spill
        // into the neighbouring module.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The data holds one byte per module, row by row. The lowest bit is set for a dark module;
        // the other bits describe the symbol's structure and are masked off.
        for (int row = 0; row < w; ++row)
            for (int column = 0; column < w; ++column)
                if (code->data[row * w + column] & 1)
                    painter.drawRect((margin + column) * moduleSize, (margin + row) * moduleSize, moduleSize,
                                     moduleSize);
    }
    // The symbol belongs to the caller of the encoder, so it is freed on this path as well as on
    // the early return above.
    QRcode_free(code);
    return QPixmap::fromImage(image);
}
