/*
 * Turns the rows of conf.txt into a two-column grid of labels once, in the constructor, so a later
 * change of the file does not reach an existing widget. The Count figure is filled in later: the
 * constructor keeps its label and showEvent writes the number anew whenever the panel appears. The
 * confirm button hides the panel and then asks the window for its paged screen, which may be
 * absent.
 */
#include "mainwindow/hardwareconfigurationwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "uikit/buttons.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTextStream>

HardwareConfigurationWidget::HardwareConfigurationWidget(MoJuWizard *window)
    : QWidget(window), m_window(window)
{
    // Centres the 1500 by 800 panel: on a 1920 by 1080 screen it starts at x = 960 - 750 = 210 and
    // y = 540 - 400 = 140.
    setGeometry(g_screenWidth / 2 - 750, g_screenHeight / 2 - 400, 1500, 800);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    // Its own dark ground: the panel lies over the camera pictures.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    setPalette(ground);
    setAutoFillBackground(true);
    const QFont font(QStringLiteral("SimHei"), 30);

    Rows rows;
    readConf(rows);
    grid = new QGridLayout(this);
    int r = 0;
    for (const auto &row : rows) {
        QPalette palette;
        palette.setColor(QPalette::WindowText, row.second.isEmpty() ? Qt::cyan : Qt::yellow);
        auto *name = new QLabel(row.first, this);
        name->setFont(font);
        name->setPalette(palette);
        grid->addWidget(name, r, 0);
        QLabel *value = nullptr;
        // The file's own figure for this row is not shown, though whether it is empty still picks
        // the row's colour.
        if (row.first == QLatin1String("Count")) {
            value = new QLabel(this);
            countLabel = value;
        } else {
            value = new QLabel(row.second, this);
        }
        value->setFont(font);
        value->setPalette(palette);
        grid->addWidget(value, r, 1);
        ++r;
    }
    confirmButton = new ColorButton(messageText(MSG_OK), this);
    confirmButton->setFixedSize(150, 50);
    connect(confirmButton, &QPushButton::clicked, this, &HardwareConfigurationWidget::slotConfirm);
    grid->addWidget(confirmButton, r, 0, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid->setSpacing(10);
    grid->setContentsMargins(50, 50, 50, 50);
}

void HardwareConfigurationWidget::readConf(Rows &rows, const QString &path)
{
    // Cleared before the open, so a failed read leaves an empty list and not the caller's old
    // rows.
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "hardware summary: cannot read" << path << file.errorString();
        return;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        // value() gives an empty string for a missing part, so a line without a tab becomes a row
        // with an empty value.
        QString name = parts.value(0);
        QString value = parts.value(1);
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
        value.replace(QLatin1Char('_'), QLatin1Char(' '));
        rows.append(qMakePair(name, value));
    }
}

void HardwareConfigurationWidget::slotConfirm()
{
    hide();
    if (m_window && m_window->pagedScreen())
        m_window->pagedScreen()->show();
}

void HardwareConfigurationWidget::showEvent(QShowEvent *event)
{
    if (countLabel) {
        // The driver key of the first view decides for all: simulated cameras are in g_cameraCount
        // too, but are shown as 0. Without a window or a first view the global count stands.
        const CammerWidget *first = m_window ? m_window->cameraView(0) : nullptr;
        const bool simulated = first && first->driverKey == QLatin1String("simulatecamera_IID");
        countLabel->setText(QString::number(simulated ? 0 : g_cameraCount));
    }
    QWidget::showEvent(event);
}
