/*
 * Builds the system page and moves its values between the controls and the working record. The
 * shared controls come from FieldMaker, the two extra delays are made here, and all are bound to
 * record words through m_fields, which loadPage and storePage then run. The counter and language
 * actions ask first and go through SettingsFlows, while the power button calls the dialog. The
 * language list is connected only after it is filled, and loading it is silenced, so only a later
 * change of the list starts a language switch.
 */
#include "settings/systemparamwidget.h"

#include "app/messagetable.h"
#include "settings/settingsflows.h"
#include "settings/systemparamdialog.h"
#include "settings/fieldlists.h"
#include "uikit/messagebox.h"
#include "app/params/sysparams.h"
#include "settings/pagestyle.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SettingsPage;

namespace {

// Field label fonts sized so that four characters fit the box's 120-pixel
// label; other languages' captions wrap onto two lines.
constexpr int kFieldLabelPixels = 26;
constexpr int kSwitchPixels = 26;

// Four characters at 26 pixels take about 104 of the 120 available; language indexes other than 0
// and 2 get 17 pixels for their longer captions.
int boxLabelPixels()
{
    return g_languageIndex == 0 || g_languageIndex == 2 ? kFieldLabelPixels : 17;
}

EditBox *numberField(QWidget *parent, const QString &label, const QString &unit, int type, int scale)
{
    // The dialog's style sheet sizes every label; this one must fit its box.
    return whiteNumberBox(parent, label, unit, type, scale, boxLabelPixels(),
                          "QLabel{font-size:%1px;color:white;}");
}

CheckBox *switchBox(QWidget *parent, const QString &text)
{
    return whiteSwitch(parent, text, kSwitchPixels);
}

} // namespace

// Controls must exist before they are bound, laid out or connected. m_dialog is kept because
// adding the page to the tab widget gives it another parent; with a parent of another type it is
// null and the power button does nothing.
SystemParamWidget::SystemParamWidget(SettingsHost *host, QWidget *parent)
    : TabParamWidget(parent)
    , m_host(host)
    , m_dialog(qobject_cast<SystemParamDialog *>(parent))
{
    setObjectName(QStringLiteral("systemWgt"));

    // Tells FieldMaker how this page builds each kind of control, so the shared list of fields can
    // be made in the dialog's look.
    FieldMaker::Style style;
    style.number = [this](const QString &caption, const QString &unit, int type, int scale) {
        return numberField(this, caption, unit, type, scale);
    };
    style.check = [this](const QString &caption) { return switchBox(this, caption); };
    style.list = [this](const QStringList &entries) {
        auto *list = new ComboBox(this);
        list->setFixedSize(150, 50);
        // Each entry carries its own index as item data.
        for (int i = 0; i < entries.size(); ++i)
            list->addItem(entries[i], i);
        styleList(list);
        return list;
    };
    // Fills the control pointers of the SystemControls base; the binding and layout below read
    // them.
    FieldMaker(FieldMaker::Dialog, style).make(static_cast<SystemControls *>(this));
    const QString seconds = messageText(MSG_SECONDS_SUFFIX);
    // The record holds tenths of a second, hence the seconds suffix with a scale of 10: a word of
    // 15 stands for 1.5 s.
    firstDelayBox = numberField(this, tr("一次延时"), seconds, 2, 10);
    secondDelayBox = numberField(this, tr("二次延时"), seconds, 2, 10);

    clearCountButton = new ColorButton(tr("清零"), this, 0);
    clearCountButton->setFixedSize(150, 50);
    bindSystemFields(m_fields, *this);
    m_fields.bind({{firstDelayBox, PARAM_WORD(firstDelay)}, {secondDelayBox, PARAM_WORD(secondDelay)}});

    powerButton = new ColorButton(tr("关闭电源"), this, 1);
    powerButton->setFixedSize(150, 50);

    auto *left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(sectionHeading(tr("延时参数"), this));
    for (EditBox *box : {productDelayBox, cavityDelayBox, firstDelayBox, secondDelayBox})
        left->addWidget(box);
    left->addWidget(sectionHeading(tr("NG时自动重检次数"), this));
    left->addWidget(cavityRecheckBox);
    left->addWidget(sectionHeading(tr("功能设置"), this));
    left->addWidget(filterSizeBox);
    left->addWidget(alarmAreaBox);
    left->addStretch();

    auto *switches = new QGridLayout;
    switches->setContentsMargins(40, 0, 0, 0);
    switches->setHorizontalSpacing(40);
    switches->setVerticalSpacing(20);
    const QList<CheckBox *> boxes{productDetectBox, semiAutoBox, motionCorrectionBox,
                                  syncCavityBox, passwordBox, templateUpdateBox};
    // Fills two columns row by row: box 3, syncCavityBox, lands in row 1, column 1.
    for (int i = 0; i < boxes.size(); ++i)
        switches->addWidget(boxes[i], i / 2, i % 2);

    // An empty caption leaves the label out, as for the power button, whose own text says enough.
    const auto actionRow = [this](const QString &caption, QWidget *control) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(40, 0, 0, 0);
        row->setSpacing(20);
        if (!caption.isEmpty()) {
            QLabel *label = fieldLabel(caption, this, kFieldLabelPixels);
            label->setFixedWidth(200);
            label->setWordWrap(true);
            row->addWidget(label);
        }
        row->addWidget(control);
        row->addStretch();
        return row;
    };

    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->addWidget(sectionHeading(tr("参数开关"), this));
    right->addLayout(switches);
    right->addWidget(sectionHeading(tr("参数管理"), this));
    right->addLayout(actionRow(tr("计数清零"), clearCountButton));
    right->addLayout(actionRow(tr("系统语言"), languageList));
    right->addWidget(sectionHeading(tr("电源管理"), this));
    right->addLayout(actionRow(QString(), powerButton));
    right->addStretch();

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 10, 20, 10);
    columns->setSpacing(40);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    connect(clearCountButton, &QPushButton::clicked, this, &SystemParamWidget::resetCounters);
    // Connected after the entries were added, because adding the first entry to an empty list
    // already changes its current index.
    connect(languageList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SystemParamWidget::changeLanguage);
    connect(powerButton, &QPushButton::clicked, this, [this] {
        if (m_dialog)
            m_dialog->saveAndPowerOff();
    });
}

// Any result but 1 leaves the counters alone. The last argument asks for the zeros to be published
// at once.
void SystemParamWidget::resetCounters()
{
    tipbox box(2, nullptr, 600, 420);
    box.setText(tr("确定要清零计数吗？"));
    if (box.exec() != 1)
        return;
    SettingsFlows::zeroCounters(m_host, tr("检测计数已被清零"), true);
}

// The list reports -1 when nothing is selected, so the range is checked before anything is asked.
void SystemParamWidget::changeLanguage(int index)
{
    if (index < 0 || index >= languageList->count())
        return;
    const auto ask = [](const QString &text) {
        tipbox box(2, nullptr, 600, 420);
        box.setText(text);
        return box.exec() == 1;
    };
    // The dialog's accept serves as the apply step, so values typed on the other pages are stored
    // too before the computer restarts. Without a dialog this step does nothing.
    SettingsFlows::switchLanguage(m_host, index, ask, [this] {
        if (m_dialog)
            m_dialog->acceptDialog();
    });
}

// Without a working record the controls keep what they show, and the language list is left alone
// as well.
void SystemParamWidget::loadPage()
{
    const SysParams *w = g_workingParams;
    if (!w)
        return;
    m_fields.load(*w);

    // Showing the language in use is no request to change it.
    const QSignalBlocker blocker(languageList);
    // If the list stood at 0 and the language were 1, an unblocked signal would run changeLanguage
    // and ask the operator about a switch while the page loads.
    languageList->setCurrentIndex(g_languageIndex);
}

// Writes the bound fields into the working record only; without one the values stay in the
// controls.
void SystemParamWidget::storePage()
{
    SysParams *w = g_workingParams;
    if (!w)
        return;
    m_fields.store(w);
}
