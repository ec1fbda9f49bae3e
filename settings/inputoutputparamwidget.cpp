/*
 * Builds the settings dialog's input and output page and moves its values to and from the working
 * parameter record. The constructor lets FieldMaker create the shared controls, adds the re-check
 * count, binds the controls to the record and arranges them in two columns. loadPage then fills
 * them from g_workingParams and storePage writes them back; both do nothing while that pointer is
 * null. The station list is shown or hidden by the machine type, after a load as well as on a
 * change.
 */
#include "settings/inputoutputparamwidget.h"

#include "app/messagetable.h"
#include "settings/fieldlists.h"
#include "app/params/sysparams.h"
#include "settings/pagestyle.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SettingsPage;

namespace {

constexpr int kLabelPixels = 22;

// The switch texts of the message table run much longer outside Chinese;
// eleven rows and a second column must fit the right half of the page.
int switchPixels()
{
    return g_languageIndex == 0 || g_languageIndex == 2 ? 21 : 18;
}

EditBox *numberField(QWidget *parent, const QString &label, const QString &unit, int type, int scale)
{
    return whiteNumberBox(parent, label, unit, type, scale, kLabelPixels);
}

ComboBox *list(QWidget *parent, const QStringList &items)
{
    auto *box = new ComboBox(parent);
    box->addItems(items);
    box->setFixedSize(150, 50);
    styleList(box, 17);
    return box;
}

CheckBox *switchBox(QWidget *parent, const QString &text)
{
    // The dialog's style sheet sizes every check box; these need less.
    return whiteSwitch(parent, text, switchPixels(), "QCheckBox{font-size:%1px;}");
}

} // namespace

InputOutputParamWidget::InputOutputParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
    // Only number, check and list are set, the kinds of control IoControls holds. An unset
    // std::function throws when called, so a button or text field added to this page needs its
    // maker here too.
    FieldMaker::Style style;
    style.number = [this](const QString &caption, const QString &unit, int type, int scale) {
        return numberField(this, caption, unit, type, scale);
    };
    style.check = [this](const QString &caption) { return switchBox(this, caption); };
    style.list = [this](const QStringList &entries) { return list(this, entries); };
    // Fills the control pointers inherited from IoControls. The connection, the binding and the
    // layout below use them, so this has to come first.
    FieldMaker(FieldMaker::Dialog, style).make(static_cast<IoControls *>(this));
    // Hidden explicitly, so showing the page does not bring it back; the layout gives it no room
    // although it is added to the left column.
    preCutClampBox->hide();
    recheckBox = numberField(this, tr("复检次数"), tr("次"), 0, 1);
    connect(machineTypeList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputOutputParamWidget::machineTypeChanged);

    bindIoFields(m_fields, *this);
    m_fields.bind(recheckBox, PARAM_WORD(recheckCount));

    // Left column: the time fields, then the spare channels and idle levels.
    auto *left = new QVBoxLayout;
    left->setSpacing(17);
    left->addWidget(sectionHeading(messageText(MSG_DELAY_PARAMS), this));
    for (EditBox *box : {inputTimeoutBox, ejectorPulseBox, clampPulseBox, preCutClampBox, recheckBox, debounceBox,
                         alarmDurationBox})
        left->addWidget(box);
    left->addWidget(sectionHeading(messageText(MSG_INPUT_OUTPUT_SETTINGS), this));
    // Lays out up to two labelled controls in one row. A null control ends the row early: the last
    // call passes nullptr as second and gets a single label and list.
    const auto pairRow = [this](int margin, const QString &firstLabel, QWidget *first, const QString &secondLabel,
                                QWidget *second) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(margin, 0, 0, 0);
        row->setSpacing(12);
        for (int k = 0; k < 2; ++k) {
            QWidget *control = k == 0 ? first : second;
            if (!control)
                break;
            QLabel *label = fieldLabel(k == 0 ? firstLabel : secondLabel, this, kLabelPixels);
            label->setFixedWidth(190);
            label->setWordWrap(true);
            row->addWidget(label);
            row->addWidget(control);
            if (k == 0)
                row->addSpacing(20);
        }
        row->addStretch();
        return row;
    };
    left->addLayout(pairRow(60, messageText(MSG_INPUT4_USED_FOR), spareInputList, messageText(MSG_OUTPUT4_USED_FOR),
                            spareOutputList));
    left->addLayout(pairRow(48, messageText(MSG_OUTPUT1_INITIAL_STATE), idleLevelLists[0],
                            messageText(MSG_OUTPUT2_INITIAL_STATE), idleLevelLists[1]));
    left->addLayout(pairRow(60, messageText(MSG_ALARM_INITIAL_STATE), idleLevelLists[2],
                            messageText(MSG_OUTPUT4_INITIAL_STATE), idleLevelLists[3]));
    left->addLayout(pairRow(47, messageText(MSG_OUTPUT_N_INITIAL_STATE).arg(5), idleLevelLists[4], QString(), nullptr));
    left->addStretch();

    // Right column: the switches, then the machine type, station and port.
    auto *switches = new QGridLayout;
    switches->setContentsMargins(40, 0, 0, 0);
    switches->setVerticalSpacing(14);
    switches->setHorizontalSpacing(30);
    // Switches 0 to 10 fill the first column in enum order; SeparateDetectSignals (11) and
    // TemperatureAlarmNoStop (12) head the second. The bound is a literal, so a new enum value
    // needs its own place here or its box stays out of the layout.
    for (int i = 0; i < 11; ++i)
        switches->addWidget(switchBoxes[i], i, 0);
    switches->addWidget(switchBoxes[IoFields::SeparateDetectSignals], 0, 1);
    switches->addWidget(switchBoxes[IoFields::TemperatureAlarmNoStop], 1, 1);

    auto *typeRow = new QHBoxLayout;
    typeRow->setContentsMargins(40, 0, 0, 0);
    typeRow->setSpacing(20);
    typeRow->addWidget(fieldLabel(tr("系统功能"), this, kLabelPixels));
    typeRow->addWidget(machineTypeList);
    typeRow->addWidget(stationList);
    typeRow->addStretch();
    auto *portRow = new QHBoxLayout;
    portRow->setContentsMargins(40, 0, 0, 0);
    portRow->setSpacing(20);
    portRow->addWidget(fieldLabel(tr("通讯端口"), this, kLabelPixels));
    portRow->addWidget(portList);
    portRow->addStretch();

    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->addWidget(sectionHeading(tr("参数开关"), this));
    right->addLayout(switches);
    right->addWidget(sectionHeading(tr("参数调整"), this));
    right->addLayout(typeRow);
    right->addLayout(portRow);
    right->addStretch();

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 0, 10, 0);
    columns->setSpacing(20);
    columns->addLayout(left);
    columns->addLayout(right);
}

void InputOutputParamWidget::machineTypeChanged(int index)
{
    // Index 1 or 2 shows the station list; 0, a higher index and -1 (nothing chosen) hide it.
    stationList->setVisible(index == 1 || index == 2);
}

void InputOutputParamWidget::loadPage()
{
    const SysParams *w = g_workingParams;
    if (!w)
        return;
    {
        // The lists show the record without reacting to it.
        const QSignalBlocker b1(spareInputList), b2(spareOutputList), b3(machineTypeList), b4(stationList),
            b5(portList), b6(idleLevelLists[0]), b7(idleLevelLists[1]), b8(idleLevelLists[2]),
            b9(idleLevelLists[3]), b10(idleLevelLists[4]);
        // The blockers last until the closing brace, so a changed machine type does not reach
        // machineTypeChanged during the load.
        m_fields.load(*w);
    }
    // Called by hand because the signal was blocked; otherwise the station list would keep the
    // visibility of the earlier selection.
    machineTypeChanged(machineTypeList->currentIndex());
}

void InputOutputParamWidget::storePage()
{
    SysParams *w = g_workingParams;
    if (!w)
        return;
    m_fields.store(w);
    // One list stands for outputs 5 to 10.
    if (idleLevelLists[4]->currentIndex() >= 0) {
        // The array counts from zero: element 4 is output 5, and elements 5 to 9 are outputs 6 to
        // 10. The copy follows store() so that it spreads the value just written; with nothing
        // chosen (index -1) these five are left alone.
        for (int i = 5; i < 10; ++i)
            w->outputInitialState[i] = w->outputInitialState[4];
    }
}
