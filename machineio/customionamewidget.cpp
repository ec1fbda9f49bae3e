/*
 * Lets the operator choose which machine function each of the ten inputs and ten outputs carries.
 * The constructor builds a fixed grid of labels above drop-down lists, and the row chosen in a
 * list is itself the function index that gets stored. Showing the page does not fill in the
 * current choices, so loadParams has to run first. accept then copies the choices into both the
 * I/O page's tables and the working parameters before it gives way to the settings screen.
 */
#include "machineio/customionamewidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/ionames.h"
#include "machineio/iowidget.h"
#include "uikit/buttons.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// In pixels, to fit the 180-pixel lists and labels.
QFont nameFont()
{
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(30);
    return font;
}

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(180, 60);
    label->setFont(nameFont());
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(p);
    return label;
}

// Rows are added in index order without gaps, so currentIndex can be stored directly as the
// function index; sorting the list or inserting a heading would change what gets stored. The names
// are fetched once, here, in the language in force at that moment.
ComboBox *makeList(int count, QString (*name)(int), QWidget *parent)
{
    auto *list = new ComboBox(parent);
    list->setFixedSize(180, 60);
    ComboBox::setViewFont(list, nameFont());
    setComboBoxStyle(list, 60);
    for (int i = 0; i < count; ++i)
        list->addItem(name(i));
    return list;
}

// A list showing no entry (its stored index was out of range and nothing was
// chosen) keeps the stored index.
int chosenOr(const ComboBox *list, int stored)
{
    return list->currentIndex() >= 0 ? list->currentIndex() : stored;
}

} // namespace

CustomIONameWidget::CustomIONameWidget(IOWidget *ioPage, QWidget *settingsScreen, QWidget *parent)
    : QWidget(parent)
    , ioPage(ioPage)
    , settingsScreen(settingsScreen)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(10, 10, 10, 10);
    // The page takes exactly the size its layout asks for: ten 180-pixel columns, nine gaps of 10
    // and two margins of 10 make it 1910 pixels wide. showEvent relies on that size for centring.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < 10; ++i) {
        inputLabels[i] = makeLabel(ioInputLabel(i), this);
        inputLists[i] = makeList(kInputFunctionCount, inputFunctionName, this);
        outputLabels[i] = makeLabel(ioOutputLabel(i), this);
        outputLists[i] = makeList(kOutputFunctionCount, outputFunctionName, this);
        grid->addWidget(inputLabels[i], 0, i);
        grid->addWidget(inputLists[i], 1, i);
        grid->addWidget(outputLabels[i], 2, i);
        grid->addWidget(outputLists[i], 3, i);
    }
    okButton = new ColorButton(messageText(MSG_OK), this);
    okButton->setFixedSize(180, 70);
    grid->addWidget(okButton, 4, 9);
    connect(okButton, &QPushButton::clicked, this, &CustomIONameWidget::accept);
}

void CustomIONameWidget::loadParams()
{
    if (!ioPage)
        return;
    for (int i = 0; i < 10; ++i) {
        // An index outside the table selects no row. With 16 input functions, a stored 20 shows as
        // a blank list; accept then reads -1 from it and chosenOr puts the 20 back.
        inputLists[i]->setCurrentIndex(ioPage->inputFunction[i] >= 0 && ioPage->inputFunction[i] < kInputFunctionCount
                                           ? ioPage->inputFunction[i]
                                           : -1);
        outputLists[i]->setCurrentIndex(
            ioPage->outputFunction[i] >= 0 && ioPage->outputFunction[i] < kOutputFunctionCount
                ? ioPage->outputFunction[i]
                : -1);
    }
}

void CustomIONameWidget::accept()
{
    SysParams *working = g_workingParams;
    // Checked before the first write, so the page's tables and the working record are either both
    // updated or both left alone. On this path the page also stays open.
    if (!ioPage || !working) {
        qWarning() << "I/O names page: no I/O page or working parameters, nothing stored";
        return;
    }
    for (int i = 0; i < 10; ++i) {
        const int input = chosenOr(inputLists[i], ioPage->inputFunction[i]);
        const int output = chosenOr(outputLists[i], ioPage->outputFunction[i]);
        ioPage->inputFunction[i] = working->inputFunction[i] = input;
        ioPage->outputFunction[i] = working->outputFunction[i] = output;
    }
    hide();
    ioPage->refreshTexts();
    if (settingsScreen)
        settingsScreen->show();
}

void CustomIONameWidget::showEvent(QShowEvent *event)
{
    // Worked out at each show, so a parent resized in between is followed. In a 1920-pixel wide
    // parent the left edge lands at (1920 - 1910) / 2 = 5. Without a parent the position is left
    // as it is.
    if (QWidget *window = parentWidget())
        move((window->width() - width()) / 2, (window->height() - height()) / 2);
    QWidget::showEvent(event);
}

void CustomIONameWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect(), *g_pixmapBackground);
}
