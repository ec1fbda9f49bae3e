/*
 * Lets the user assign each detection of a machine cycle a trigger input, output columns and a cut
 * mode. The constructor copies the live parameters into the page's own arrays, and applyCount
 * turns those into rows, lists and check boxes. A row writes column ownership and cut mode
 * straight into its owner's arrays and signals box and trigger changes, so that the page can
 * adjust the other rows. Two orders are kept that way: columns ascend with the detections, and no
 * trigger list starts before the trigger of the row above. accept copies the result into the
 * working parameters.
 */
#include "machineio/iowidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/ionames.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

constexpr int kPageWidth = 1800;
constexpr int kPageHeight = 950;
const QColor kTextColour(Qt::yellow);
const QColor kBlockedColour(Qt::gray);

// Sizes in pixels: the fixed widths of the lists and boxes are made for them.
QFont pageFont(int pixels)
{
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(pixels);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

// Checks or clears a box, with or without its row hearing of it. A box that
// is not checkable stays clear (QCheckBox would still announce the check).
void setBoxState(CheckBox *box, bool checked, bool notify)
{
    if (checked && !box->isCheckable())
        return;
    // With notify the present blocking state is read and put back unchanged. Without it signals
    // are blocked for this one change, and a block the caller had already set survives the
    // restore.
    const bool wasBlocked = notify ? box->signalsBlocked() : box->blockSignals(true);
    box->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    box->blockSignals(wasBlocked);
}

} // namespace

// ---- IOCheckComBO -----------------------------------------------------------

IOCheckComBO::IOCheckComBO(IOWidget *owner, int row, QWidget *parent, const QString &labelText)
    : QWidget(parent)
    , owner(owner)
    , row(row)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    if (!labelText.isEmpty()) {
        label = new QLabel(labelText, this);
        label->setFont(pageFont(28));
        setTextColour(label, kTextColour);
        layout->addWidget(label);
    }

    triggerList = new ComboBox(this);
    triggerList->setFixedSize(150, 40);
    ComboBox::setViewFont(triggerList, pageFont(28));
    setComboBoxStyle(triggerList, 40);
    layout->addWidget(triggerList);

    // All ten boxes are created at once, so loops up to kIoColumns may touch any of them;
    // fillTriggers decides which are visible.
    for (int i = 0; i < kIoColumns; ++i) {
        boxes[i] = new CheckBox(this, QString());
        boxes[i]->setFixedSize(155, 40);
        boxes[i]->setFont(pageFont(28));
        setTextColour(boxes[i], kTextColour);
        layout->addWidget(boxes[i]);
    }

    cutModeList = new ComboBox(this);
    cutModeList->setFixedSize(185, 40);
    ComboBox::setViewFont(cutModeList, pageFont(28));
    setComboBoxStyle(cutModeList, 40);
    // The position in this list is the stored cut mode: 0 cuts all, 1 cuts self, 2 does not cut.
    // Reordering the entries would change the meaning of saved parameters.
    cutModeList->addItem(messageText(MSG_CUT_ALL));
    cutModeList->addItem(messageText(MSG_CUT_SELF));
    cutModeList->addItem(messageText(MSG_NOT_CUT));
    layout->addWidget(cutModeList);
    layout->addStretch(1);

    // Columns 8 and 9 have no slot: the page never offers more than eight.
    connect(boxes[0], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick0);
    connect(boxes[1], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick1);
    connect(boxes[2], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick2);
    connect(boxes[3], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick3);
    connect(boxes[4], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick4);
    connect(boxes[5], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick5);
    connect(boxes[6], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick6);
    connect(boxes[7], &QCheckBox::stateChanged, this, &IOCheckComBO::Slotclick7);
    connect(triggerList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IOCheckComBO::SlotChangeTrigin);
    // Connected after the entries were added: a combo box selects its first entry by itself, which
    // would otherwise write mode 0 into the owner from here.
    connect(cutModeList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IOCheckComBO::SlotChangeCutMode);
}

void IOCheckComBO::fillTriggers(int n, int first)
{
    // Clearing and refilling moves the current index. Unblocked, SlotChangeTrigin would take those
    // passing positions for choices, overwrite trigger and set off the rows below.
    const QSignalBlocker blocker(triggerList);
    triggerList->clear();
    // The first entry comes from the row above or the parameters: never
    // before input 0.
    if (first < 0)
        first = 0;
    firstInput = first;
    int current;
    // With n = 4, first = 2 and trigger = 3 the list holds inputs 2 and 3, and entry 3 - 2 = 1 is
    // selected. A trigger of 6 left from a larger count is first cut to 3, and going back to the
    // larger count does not bring the 6 back.
    if (first < n) {
        for (int i = first; i < n; ++i)
            triggerList->addItem(inputFunctionName(owner->inputFunction[i]));
        if (trigger >= n)
            trigger = n - 1;
        current = trigger - first;
    } else {
        // The row above already starts past the last input in use, so this row gets the last input
        // as its single entry, and its trigger is set to match.
        firstInput = trigger = n - 1;
        triggerList->addItem(inputFunctionName(owner->inputFunction[n - 1]));
        current = 0;
    }
    // A trigger below the first entry gives a negative position: the list then shows nothing
    // selected and trigger keeps its value. SlotChangeTrigin of the page raises such a trigger;
    // applyCount leaves it.
    triggerList->setCurrentIndex(current >= 0 ? current : -1);
    for (int i = 0; i < kIoColumns; ++i)
        boxes[i]->setVisible(i < n);
}

void IOCheckComBO::setBoxCheckable(int column, bool checkable)
{
    CheckBox *box = boxes[column];
    box->setCheckable(checkable);
    setTextColour(box, checkable ? kTextColour : kBlockedColour);
}

void IOCheckComBO::clickColumn(int column, int state)
{
    // Ownership is recorded before the signal goes out, so receivers find columnStage up to date.
    // Clearing a box leaves the column without an owner (-1).
    owner->columnStage[column] = state == Qt::Checked ? row : -1;
    emit clickeCheckBox(row, column, state);
}

void IOCheckComBO::Slotclick0(int state) { clickColumn(0, state); }
void IOCheckComBO::Slotclick1(int state) { clickColumn(1, state); }
void IOCheckComBO::Slotclick2(int state) { clickColumn(2, state); }
void IOCheckComBO::Slotclick3(int state) { clickColumn(3, state); }
void IOCheckComBO::Slotclick4(int state) { clickColumn(4, state); }
void IOCheckComBO::Slotclick5(int state) { clickColumn(5, state); }
void IOCheckComBO::Slotclick6(int state) { clickColumn(6, state); }
void IOCheckComBO::Slotclick7(int state) { clickColumn(7, state); }

void IOCheckComBO::SlotChangeTrigin(int index)
{
    // A combo box reports -1 when nothing is selected; the last chosen trigger then stays.
    if (index < 0)
        return;
    // List positions are relative to firstInput: position 1 in a list that starts at input 2 is
    // input 3.
    trigger = index + firstInput;
    emit changeTrigin(row, trigger);
}

void IOCheckComBO::SlotChangeCutMode(int mode)
{
    if (mode < 0)
        return;
    owner->cutMode[row] = mode;
}

// ---- IOWidget ---------------------------------------------------------------

IOWidget::IOWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(kPageWidth, kPageHeight);
    centreOnParent();

    SysParams fallback;
    const SysParams *live = g_liveParams;
    if (!live) {
        qWarning() << "I/O page: no live parameters, showing the defaults";
        // The local defaults need to live only as long as this constructor, since load copies what
        // it uses.
        initSysParamDefaults(&fallback);
        live = &fallback;
    }
    // The function names must be in place before load, which fills the trigger lists and box texts
    // from them.
    for (int i = 0; i < kIoColumns; ++i) {
        inputFunction[i] = live->inputFunction[i];
        outputFunction[i] = live->outputFunction[i];
    }

    countList = new ComboBox(this);
    countList->setGeometry(40, 30, 150, 40);
    ComboBox::setViewFont(countList, pageFont(32));
    setComboBoxStyle(countList, 40);
    // Relies on the message numbers for 2 to 8 detections following one another. List position 0
    // stands for 2 detections, so position and count differ by kIoMinStages.
    for (int n = kIoMinStages; n <= kIoMaxStages; ++n)
        countList->addItem(messageText(MSG_DETECT_TWICE + n - kIoMinStages));

    for (int i = 0; i < kIoRows; ++i) {
        rows[i] = new IOCheckComBO(this, i, this);
        rows[i]->setGeometry(30, 100 + 70 * i, kPageWidth - 60, 40);
        connect(rows[i], &IOCheckComBO::clickeCheckBox, this, &IOWidget::SlotClickCheckBox);
        connect(rows[i], &IOCheckComBO::changeTrigin, this, &IOWidget::SlotChangeTrigin);
    }
    countList->setCurrentIndex(countList->count() - 1);

    okButton = new ColorButton(messageText(MSG_OK), this);
    okButton->setGeometry(1550, 855, 200, 75);
    connect(okButton, &QPushButton::clicked, this, &IOWidget::accept);
    resetButton = new ColorButton(messageText(MSG_RESET), this);
    resetButton->setGeometry(1320, 855, 200, 75);
    connect(resetButton, &QPushButton::clicked, this, &IOWidget::reset);
    connect(countList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IOWidget::SlotChangeDetectNum);

    // Comes last because it needs the ten rows, the count list and their connections: checking a
    // box here blocks other boxes through the same slots as a click.
    load(*live);
}

void IOWidget::centreOnParent()
{
    // Child positions are relative to the parent: in a parent of 1920 x 1080 the page goes to (60,
    // 65). Without a parent it stays where it is.
    if (QWidget *screen = parentWidget())
        move((screen->width() - width()) / 2, (screen->height() - height()) / 2);
}

void IOWidget::load(const SysParams &params)
{
    detectCount = params.ioStageCount;
    if (detectCount < kIoMinStages || detectCount > kIoMaxStages) {
        qWarning() << "I/O page: stage count" << detectCount << "out of range, using" << kIoMinStages;
        detectCount = kIoMinStages;
    }
    for (int i = 0; i < kIoColumns; ++i) {
        columnStage[i] = params.ioColumnStage[i];
        // An owner that is no row of the page owns nothing.
        if (columnStage[i] < -1 || columnStage[i] >= kIoRows)
            columnStage[i] = -1;
    }
    for (int i = 0; i < kIoRows; ++i) {
        cutMode[i] = params.ioStageCutMode[i];
        // Only negative values are corrected here; for the rows in use fillTriggers cuts off the
        // upper end.
        rows[i]->trigger = params.ioStageTrigger[i] < 0 ? 0 : params.ioStageTrigger[i];
        // A damaged cut mode shows no entry and is kept unless one is chosen.
        const QSignalBlocker blocker(rows[i]->cutModeList);
        rows[i]->cutModeList->setCurrentIndex(cutMode[i] >= 0 && cutMode[i] < 3 ? cutMode[i] : -1);
    }
    {
        // Blocked so that applyCount does not run twice. It is called directly below because an
        // unchanged index would send no signal at all.
        const QSignalBlocker blocker(countList);
        countList->setCurrentIndex(detectCount - kIoMinStages);
    }
    applyCount();
    hide();
}

// Rows, check boxes and their blocking for detectCount detections.
void IOWidget::applyCount()
{
    // Runs from the top down: each list starts at the trigger of the row above, which must already
    // have been cut to the new count.
    for (int i = 0; i < kIoRows; ++i) {
        if (i < detectCount) {
            rows[i]->fillTriggers(detectCount, i == 0 ? 0 : rows[i - 1]->trigger);
            rows[i]->show();
        } else {
            rows[i]->hide();
        }
    }

    // Boxes outside the rows and columns in use let go of their columns.
    for (int r = 0; r < kIoRows; ++r) {
        for (int c = 0; c < kIoColumns; ++c) {
            rows[r]->setBoxCheckable(c, true);
            // Boxes in use are cleared silently, so columnStage still holds their owners for the
            // restore below. A checked box outside that range announces its clearing, and
            // clickColumn then drops the owner.
            setBoxState(rows[r]->boxes[c], false, !(r < detectCount && c < detectCount));
        }
    }
    for (int r = 0; r < kIoRows; ++r)
        for (int c = 0; c < kIoColumns; ++c)
            rows[r]->setBoxCheckable(c, true);

    for (int c = 0; c < kIoColumns; ++c) {
        // Checked with notification, so each box blocks the others as a click would. With owners 1
        // and 0 for columns 0 and 1, detection 1 takes column 0, which blocks column 1 for
        // detection 0, and that box stays clear.
        if (columnStage[c] >= 0)
            setBoxState(rows[columnStage[c]]->boxes[c], true, true);
    }
    // Stored owners out of detection order cannot all be checked; a column
    // whose box stayed clear is not owned, so the page saves what it shows.
    for (int c = 0; c < kIoColumns; ++c) {
        const int stage = columnStage[c];
        if (stage >= 0 && !rows[stage]->boxes[c]->isChecked()) {
            qWarning() << "I/O page: column" << c << "cannot belong to detection" << stage
                       << "after the columns of the detections before it; it is left unassigned";
            columnStage[c] = -1;
        }
    }
    refreshTexts();
}

void IOWidget::refreshTexts()
{
    for (IOCheckComBO *row : rows) {
        for (int i = 0; i < detectCount; ++i) {
            if (i < row->triggerList->count()) {
                const int input = i + row->firstInput;
                row->triggerList->setItemText(
                    i, input < kIoColumns ? inputFunctionName(inputFunction[input]) : QString());
            }
            // The last detection's column is output 0 (mould close).
            const int output = i == detectCount - 1 ? 0 : i + 1;
            // With 4 detections, columns 0 to 3 show outputs 1, 2, 3 and 0. columnStage is indexed
            // by column, not by output.
            row->boxes[i]->setText(outputFunctionName(outputFunction[output]));
        }
    }
}

void IOWidget::reset()
{
    // Clears the column choices alone: count, triggers and cut modes stay, and the working
    // parameters are untouched until accept. The notification is what sets columnStage back to -1.
    for (IOCheckComBO *row : rows) {
        for (int c = 0; c < kIoColumns; ++c) {
            row->setBoxCheckable(c, true);
            setBoxState(row->boxes[c], false, true);
        }
    }
    // Clearing in order can leave earlier boxes blocked by later ones.
    for (IOCheckComBO *row : rows)
        for (int c = 0; c < kIoColumns; ++c)
            row->setBoxCheckable(c, true);
}

void IOWidget::SlotChangeDetectNum(int index)
{
    if (index < 0)
        return;
    detectCount = index + kIoMinStages;
    applyCount();
}

void IOWidget::CheckStatus(int Detect, int NO)
{
    if (Detect < 0 || Detect >= kIoRows || NO < 0 || NO >= kIoColumns)
        return;
    // With 4 detections, checking column 2 for detection 1 blocks columns 2 and 3 in row 0 and
    // columns 0 to 2 in rows 2 to 9. The row itself is left alone, so one detection can own
    // several columns.
    const bool checked = rows[Detect]->boxes[NO]->isChecked();
    // Columns stay in ascending order of detections: the rows before may not
    // take this column or a later one, the rows after not this one or an
    // earlier one.
    for (int r = 0; r < Detect; ++r)
        for (int c = NO; c < detectCount; ++c)
            rows[r]->setBoxCheckable(c, !checked);
    for (int r = Detect + 1; r < kIoRows; ++r)
        for (int c = 0; c <= NO; ++c)
            rows[r]->setBoxCheckable(c, !checked);
}

void IOWidget::SlotClickCheckBox(int Detect, int NO, int state)
{
    // The changed box goes first: when it was cleared, this frees everything it had blocked, and
    // the loop below then restores the blocks of the boxes still checked.
    CheckStatus(Detect, NO);
    if (state == Qt::Checked)
        return;
    // Freeing may have freed columns that other choices still block.
    for (int r = 0; r < detectCount; ++r)
        for (int c = 0; c < detectCount; ++c)
            if (rows[r]->boxes[c]->isChecked())
                CheckStatus(r, c);
}

void IOWidget::SlotChangeTrigin(int Detect, int index)
{
    if (Detect < 0 || Detect >= kIoRows - 1)
        return;
    IOCheckComBO *next = rows[Detect + 1];
    const int kept = next->trigger;
    // index is an input number, not a list position. With triggers 0, 1, 2, 3, setting row 0 to
    // input 2 makes row 1 start at 2 and raises its trigger from 1 to 2; rows 2 and 3 keep theirs.
    next->fillTriggers(detectCount, index);
    if (kept < next->firstInput) {
        next->trigger = next->firstInput;
        // Without the blocker, selecting the entry would itself emit changeTrigin, and the rows
        // below would be worked through twice.
        const QSignalBlocker blocker(next->triggerList);
        next->triggerList->setCurrentIndex(0);
    }
    // Passes the change on row by row, also when this trigger was kept, down to the last row,
    // hidden ones included.
    emit next->changeTrigin(next->row, next->trigger);
}

void IOWidget::accept()
{
    // The last column in use carries output 0 (mould close), so it must have an owner. Otherwise
    // the page stays open and nothing is stored.
    if (columnStage[detectCount - 1] == -1) {
        Warnbox box(this);
        box.setText(messageText(MSG_LAST_DETECTION_NOT_SELECTED));
        box.exec();
        return;
    }
    SysParams *working = g_workingParams;
    if (!working) {
        qWarning() << "I/O page: no working parameters, nothing stored";
        return;
    }
    working->ioStageCount = detectCount;
    // Stores all ten entries, including those of rows beyond the chosen count.
    for (int i = 0; i < kIoRows; ++i) {
        working->ioStageTrigger[i] = rows[i]->trigger;
        working->ioColumnStage[i] = columnStage[i];
        working->ioStageCutMode[i] = cutMode[i];
    }
    hide();
    emit accepted();
}

void IOWidget::showEvent(QShowEvent *event)
{
    // Centred again on each showing, as the parent may have been resized since construction.
    centreOnParent();
    QWidget::showEvent(event);
}

void IOWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect(), *g_pixmapBackground);
    painter.setPen(QColor(0, 255, 255));
    painter.setFont(pageFont(35));
    painter.drawText(QRect(width() / 2 - 250, 20, 500, 50), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     messageText(MSG_MULTI_DETECTION_IO_SETTINGS));
}
