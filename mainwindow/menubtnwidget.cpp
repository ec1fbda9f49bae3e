/*
 * Builds the side column of buttons and the two-page stack that swaps it for the editing panel. A
 * press leaves the column as a signal, and the work is done by whatever is connected to it. The
 * start/stop button alone looks back afterwards, reading the run state through mainScreenState()
 * to choose its caption and colour. The constructor reads that state too, so the first caption
 * shows the state in force at that time.
 */
#include "mainwindow/menubtnwidget.h"

#include "mainwindow/mainscreenstate.h"
#include "mainwindow/panelresources.h"
#include "uikit/dialogframe.h"

#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The rules every button of the side column shares with the editing panel:
// its icon on top, its caption below.
QString commonButtonRules(const QString &name, const QString &icon)
{
    // The two-argument arg() fills both markers in one pass, so a percent sign inside a name or
    // path is not taken for a marker. The pressed rule stands last because it weighs the same as
    // the !hover rule: on a press without hover both match and the later one wins.
    return QStringLiteral("QPushButton#%1{padding-top:5px;padding-bottom:0px;background-image:url(%2);"
                          "background-repeat:no-repeat;background-origin:content;background-position:top;"
                          "font-size:16px;text-align:bottom;color:white;font-weight:400;"
                          "background-color:#4F5963;}"
                          "QPushButton#%1:!hover{background-color:#4F5963;}"
                          "QPushButton#%1:pressed{background-color:#2687F2;}")
        .arg(name, icon);
}

struct ButtonSpec
{
    // Serves both as the button's object name and as the #name selector of its style rules, so the
    // two cannot drift apart.
    const char *name;
    // Only marked for translation here; tr() looks it up when the button is made, under the class
    // name given as the context.
    const char *caption;
    const char *icon;
};

// The five middle buttons, top to bottom.
const ButtonSpec kMiddleButtons[] = {
    {"pBtnSetSystem", QT_TRANSLATE_NOOP("Main_MenuBtnWidget", "系统参数"), ":/SetSystem.png"},
    {"pBtnRetrain", QT_TRANSLATE_NOOP("Main_MenuBtnWidget", "重新取样"), ":/Retrain.png"},
    {"pBtnSetROI", QT_TRANSLATE_NOOP("Main_MenuBtnWidget", "区域设置"), ":/SetROI.png"},
    {"pBtnStatistics", QT_TRANSLATE_NOOP("Main_MenuBtnWidget", "生产统计"), ":/Statistics.png"},
    {"pBtnTemperatureChart", QT_TRANSLATE_NOOP("Main_MenuBtnWidget", "温度波形图"), ":/TemperatureChart.png"},
};
} // namespace

Main_MenuBtnWidget::Main_MenuBtnWidget(QWidget *parent)
    : QWidget(parent)
{
    initPanelResources();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(4);

    // Adds the button to the layout at once, so the order of the calls is the order from top to
    // bottom.
    auto makeButton = [this, layout](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setMinimumHeight(72);
        layout->addWidget(button);
        return button;
    };

    logoButton = new QPushButton(this);
    logoButton->setObjectName(QStringLiteral("pBtnLogo"));
    logoButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Sets minimum and maximum height to 80, which overrules the vertical Expanding policy: only
    // the width follows the column.
    logoButton->setFixedHeight(80);
    layout->addWidget(logoButton);

    startStopButton = makeButton(QStringLiteral("pBtnStartStop"), tr("开始检测"));
    // The caption follows the run state the press left behind.
    connect(startStopButton, &QPushButton::clicked, this, [this] {
        // Directly connected slots run inside the emit, so the run state has already changed when
        // the caption is refreshed.
        emit startStopClicked();
        updateStartStopCaption();
    });

    QString style = QStringLiteral("QWidget{background-color:#353D45;outline:0px;border:none;}");
    style += QStringLiteral("QPushButton#%1{background-color: #262E34;font-size:22px;text-align: right;color: #FFFFFF;}")
                 .arg(QStringLiteral("pBtnLogo"));
    style += commonButtonRules(QStringLiteral("pBtnStartStop"), QStringLiteral(":/StartStop.png"));
    // Must follow the common rules: its property selector weighs as much as their :!hover and
    // :pressed, so the later rule wins and the button stays red while running, even when pressed.
    style += QStringLiteral("QPushButton#pBtnStartStop[is_running = true]{background-image:url(:/Stop.png);"
                            "background-position:top;background-repeat:no-repeat;background-origin:content;"
                            "padding-left:40px;padding-right:40px;background-color:#F24C3F;font-size:22px;"
                            "text-align:right;color:white;}");

    // In the order of kMiddleButtons, as the loop pairs them by index: i = 2 joins pBtnSetROI to
    // adjustAreaClicked. A further button needs an entry in both tables and a higher loop bound.
    void (Main_MenuBtnWidget::*middleSignals[])() = {
        &Main_MenuBtnWidget::systemParaClicked, &Main_MenuBtnWidget::reTrainClicked,
        &Main_MenuBtnWidget::adjustAreaClicked, &Main_MenuBtnWidget::statisticsClicked,
        &Main_MenuBtnWidget::temperatureChartClicked};
    for (int i = 0; i < 5; ++i) {
        const ButtonSpec &entry = kMiddleButtons[i];
        QPushButton *button = makeButton(QLatin1String(entry.name), tr(entry.caption));
        connect(button, &QPushButton::clicked, this, middleSignals[i]);
        style += commonButtonRules(QLatin1String(entry.name), QLatin1String(entry.icon));
    }

    QPushButton *cavity = makeButton(QStringLiteral("pBtnCavityManual"), tr("模腔手动抓拍"));
    connect(cavity, &QPushButton::clicked, this, [this] { emit manualTrigClicked(1); });
    style += commonButtonRules(QStringLiteral("pBtnCavityManual"), QStringLiteral(":/CavityManual.png"));
    QPushButton *product = makeButton(QStringLiteral("pBtnProductManual"), tr("成品手动抓拍"));
    connect(product, &QPushButton::clicked, this, [this] { emit manualTrigClicked(0); });
    style += commonButtonRules(QStringLiteral("pBtnProductManual"), QStringLiteral(":/ProductManual.png"));

    layout->addStretch();

    setDarkStyleSheet(this, style);
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    updateStartStopCaption();
}

void Main_MenuBtnWidget::updateStartStopCaption()
{
    // Only 3 means stopped; any other run state shows the stop caption and the running colours.
    const bool stopped = mainScreenState().runState() == 3;
    startStopButton->setText(stopped ? tr("开始检测") : tr("停止检测"));
    startStopButton->setProperty("is_running", !stopped);
    // The property selector only takes effect after a fresh polish.
    startStopButton->style()->unpolish(startStopButton);
    startStopButton->style()->polish(startStopButton);
}

void Main_MenuBtnWidget::showEvent(QShowEvent *event)
{
    if (auto *logo = findChild<QPushButton *>(QStringLiteral("pBtnLogo"))) {
        logo->setIconSize(logo->size());
        // Read again at each show, relative to the working directory. A picture that cannot be
        // loaded leaves the button without an icon, and one of another shape is stretched to the
        // button.
        const QPixmap picture(QStringLiteral("./logo/logo.png"));
        logo->setIcon(picture.isNull() ? QIcon()
                                       : QIcon(picture.scaled(logo->width(), logo->height(), Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation)));
    }
    update();
    QWidget::showEvent(event);
}

MenuBtnWidget::MenuBtnWidget(QWidget *parent)
    : QWidget(parent)
{
    initPanelResources();
    setFixedWidth(165);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);
    mainButtons = new Main_MenuBtnWidget(pages);
    mainButtons->setObjectName(QStringLiteral("_Main_MenuBtn"));
    pages->addWidget(mainButtons);
    pages->setCurrentIndex(0);
}

void MenuBtnWidget::setEditPanel(QWidget *panel)
{
    // Takes the old panel off the stack without deleting it. Passing null therefore just leaves
    // the stack with the main buttons.
    if (editPanel)
        pages->removeWidget(editPanel);
    editPanel = panel;
    if (!panel)
        return;
    panel->setObjectName(QStringLiteral("_DrawROI_MenuBtn"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The stack becomes the panel's parent and so deletes it along with itself.
    pages->insertWidget(1, panel);
}

void MenuBtnWidget::SetShowMode(int mode)
{
    // Without an edit panel, modes 2 and 3 also keep the page that is showing.
    if (mode == 0)
        pages->setCurrentIndex(0);
    else if ((mode == 2 || mode == 3) && editPanel)
        pages->setCurrentIndex(pages->indexOf(editPanel));
    update();
}
