// The paged settings screen's construction, its pages, the page switch,
// the loading from the working record and the painting. The slots and the
// accept step are in wizardparaslots.cpp.

#include "settings/wizardparawidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/iowidget.h"
#include "mainwindow/settingshost.h"
#include "settings/paramgroups.h"
#include "settings/settingsresources.h"
#include "uikit/buttons.h"
#include "uikit/clockdialogs.h"
#include "uikit/edit.h"
#include "uikit/keypads.h"
#include "uikit/textfit.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPair>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlTableModel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

namespace {

const QFont kFont(QStringLiteral("SimHei"), 25);
const QColor kCyan(0, 255, 255);
// The lists' drop-down arrow and the margins beside the text.
const int kListArrowWidth = 42;
// Archived days open through a connection of this screen alone, so that the
// settings dialog's record page keeps its own.
const char kDayConnection[] = "pagedScreenDay";

void place(QWidget *w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
}

void styleList(ComboBox *list, int itemHeight = 50)
{
    list->setFont(kFont);
    setComboBoxStyle(list, itemHeight);
}

// A list shows the word when it is one of its entries; otherwise no entry.
void setListIndex(ComboBox *box, int word)
{
    box->setCurrentIndex(word >= 0 && word < box->count() ? word : -1);
}

// The field kind's own 120-pixel caption cuts most captions of this screen;
// the boxes leave room for a wider one in a smaller font.
void fitCaption(EditBox *box)
{
    QFont font(QStringLiteral("SimHei"));
    // Language indexes 0 and 2 count as Chinese on this screen; buildCameraPage makes the same
    // test. The other languages get 18 pixels instead of 24, small enough for a wrapped second
    // line inside the 50-pixel label.
    font.setPixelSize(g_languageIndex == 0 || g_languageIndex == 2 ? 24 : 18);
    box->label->setFont(font);
    box->label->setWordWrap(true);
    box->label->setFixedSize(150, 50);
    box->layout->setContentsMargins(0, 0, 0, 0);
}

// The other languages' captions are much longer than the Chinese ones the
// check boxes' widths were chosen for.
void fitCaption(CheckBox *box)
{
    // Returning here keeps the font the Chinese boxes already have. The rest reads the box's own
    // size, so it must run after the page builders have placed the box: one placed 440 wide leaves
    // 400 pixels for its text.
    if (g_languageIndex == 0 || g_languageIndex == 2)
        return;
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(22);
    // Beside the 32-pixel indicator and its spacing.
    box->setFont(fittedFont(font, QSize(box->width() - 40, box->height()), Qt::AlignLeft | Qt::AlignVCenter,
                            {box->text()}));
}

} // namespace

// The order of the steps matters. The page builders create and place the controls, bindFields ties
// them to record words, the caption sweeps measure the placed sizes, and DoChangePage at the end
// hides all but the first page.
WizardParaWidget::WizardParaWidget(SettingsHost *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    initSettingsResources();
    setObjectName(QStringLiteral("wizardParaWidget"));
    // Centred, but never past the left or top edge: on the 1753-wide layout
    // the centre would put the serial text and the day list off the screen.
    setGeometry(qMax(0, g_screenWidth / 2 - 900), qMax(0, g_screenHeight / 2 - 475), 1800, 950);
    setFont(kFont);
    // Read once and kept, so the prefix that versionText shows stays the same for the life of this
    // screen. With no host, lens optimization counts as on at the start.
    m_lensOptimizationAtStart = !m_host || m_host->lensOptimizedAtStart();

    buildCommonPage();
    buildCameraPage();
    buildIoPage();
    buildAdvancedPage();
    bindFields();
    // The sweep finds children at any depth, so it runs before the IOWidget is created below;
    // boxes inside that page are left as that page made them.
    for (EditBox *box : findChildren<EditBox *>())
        fitCaption(box);
    for (CheckBox *box : findChildren<CheckBox *>())
        fitCaption(box);

    // Created without a parent, so Qt's child cleanup does not reach it and the destructor deletes
    // it.
    timePicker = new ModifyTimeWidget(nullptr);
    buildRecordPage();
    buildBottomRow();
    // Placed after the record page and the bottom row so that their buttons are fitted too, and
    // before the IOWidget exists so that its buttons are not.
    for (ColorButton *button : findChildren<ColorButton *>())
        fitButtonCaption(button);
    // Only created and connected here; nothing in the constructor starts it.
    autoExposeTimer = new QTimer(this);
    connect(autoExposeTimer, &QTimer::timeout, this, &WizardParaWidget::SlotAutoExposeTimeTimeout);

    // Connection names are shared by the whole program, and the connection stays registered after
    // this screen is destroyed. A second screen must therefore reuse it, because adding the same
    // name again would replace the existing connection. Passing false fetches it without opening
    // it.
    const QString name = QLatin1String(kDayConnection);
    recordDb = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);

    // Shown only through SlotShowIOWidget.
    ioPage = new IOWidget(this);
    // Without this the page would appear together with its parent, as a child that was never
    // hidden explicitly is shown when the parent is.
    ioPage->hide();
    connect(ioPage, &IOWidget::accepted, this, &WizardParaWidget::DoChangePage);

    recordModel = nullptr;
    simpleDisplay = 0;
    // DoChangePage below reads the page index and the simple display flag, so both need a value
    // before the constructor reaches it.
    pageIndex = CommonPage;
    currentCamera = 0;

    // The path is relative to the working directory. The stream reads a single word, ending at the
    // first white space, so a file holding "AB 12" gives "AB". If the file cannot be opened the
    // text stays empty and the rest of the screen works as usual.
    QFile serial(QStringLiteral("serialNB.txt"));
    if (serial.open(QIODevice::ReadOnly)) {
        QTextStream in(&serial);
        in >> serialText;
        serial.close();
    }

    // Also relative to the working directory. mkpath creates missing parent folders as well; if it
    // fails, the failure is logged and construction goes on.
    groupDir = QDir(QStringLiteral("./") + ParamGroups::groupsFolder());
    if (!groupDir.exists() && !QDir().mkpath(groupDir.path()))
        qWarning() << "paged settings: cannot create" << groupDir.absolutePath();
    ParaGroupUpdateList();

    // Every control built so far is a child that would appear with the screen, so this first call
    // is what leaves just the common page's controls visible.
    DoChangePage();
}

// The view lets go of the model first, then the model is deleted, and only then is the connection
// closed, because the model works through that connection. The table itself is still alive here:
// it is a child, and the base class destroys children after this body has run.
WizardParaWidget::~WizardParaWidget()
{
    if (recordTable)
        recordTable->setModel(nullptr);
    delete recordModel;
    recordModel = nullptr;
    if (recordDb.isOpen())
        recordDb.close();
    delete timePicker;
}

// FieldMaker fills in the SystemControls part of this object through the pagedStyle functions, so
// the boxes exist before the place calls use them. The gaps in the left column leave room for the
// headings that paintedTexts draws at heights 60, 235 and 350.
void WizardParaWidget::buildCommonPage()
{
    QList<QWidget *> &page = m_pages[CommonPage];

    // The boxes' ranges come with the fields they are bound to (bindFields).
    FieldMaker(FieldMaker::Paged, pagedStyle()).make(static_cast<SystemControls *>(this));
    place(productDelayBox, 30, 105, 900, 50);
    place(cavityDelayBox, 30, 165, 900, 50);
    place(cavityRecheckBox, 30, 275, 900, 50);
    place(filterSizeBox, 30, 395, 900, 50);
    place(alarmAreaBox, 30, 455, 900, 50);
    const QPair<CheckBox *, int> switches[] = {
        {productDetectBox, 115}, {semiAutoBox, 175}, {motionCorrectionBox, 235},
        {syncCavityBox, 295},    {passwordBox, 355}, {templateUpdateBox, 415},
    };
    for (const auto &s : switches)
        place(s.first, 930, s.second, 440, 50);

    resetCountButton = new ColorButton(messageText(MSG_RESET_COUNT), this, 0);
    place(resetCountButton, 1640, 110, 150, 55);
    connect(resetCountButton, &QPushButton::clicked, this, &WizardParaWidget::ResetTotal);
    placeList(languageList, 1640, 175, 150, 55);
    // Connected before any record is loaded, which is why loadFromWorking blocks this list's
    // signals while it sets the index.
    connect(languageList, qOverload<int>(&QComboBox::currentIndexChanged), this, &WizardParaWidget::SlotChangeLan);
    shutDownButton = new ColorButton(messageText(MSG_SHUT_DOWN), this, 0);
    place(shutDownButton, 1640, 240, 150, 55);
    connect(shutDownButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShutDown);

    // DoChangePage hides and shows just what these page lists hold. A control left out of its
    // page's list would stay visible on all pages.
    page = {productDelayBox,   cavityDelayBox, cavityRecheckBox,    filterSizeBox, alarmAreaBox,
            productDetectBox,  semiAutoBox,    motionCorrectionBox, syncCavityBox, passwordBox,
            templateUpdateBox, resetCountButton, languageList, shutDownButton};
}

void WizardParaWidget::buildCameraPage()
{
    restoreDefaultsButton = new ColorButton(messageText(MSG_RESTORE_DEFAULTS), this, 0);
    place(restoreDefaultsButton, 220, 60, 120, 60);
    connect(restoreDefaultsButton, &QPushButton::clicked, this, &WizardParaWidget::SlotRestoreDefaultSettings);
    FieldMaker(FieldMaker::Paged, pagedStyle()).make(static_cast<CameraControls *>(this));
    // The captions of the other languages need wider buttons here.
    const bool chinese = g_languageIndex == 0 || g_languageIndex == 2;
    // The painted unit text starts after this button's right edge, so a change of width or
    // position here also moves that text in paintedTexts.
    place(autoExposeButton, 350, 60, chinese ? 120 : 145, 60);
    connect(autoExposeButton, &QPushButton::clicked, this, &WizardParaWidget::SlotAutoExposeTime);
    place(showModeButton, 650, 60, 120, 60);
    connect(showModeButton, &QPushButton::clicked, this, &WizardParaWidget::SlotChangeShowMode);
    place(nextCameraButton, 780, 60, chinese ? 120 : 130, 60);
    connect(nextCameraButton, &QPushButton::clicked, this, &WizardParaWidget::SlotChangeCamera);
    place(reorderButton, 1550, 60, 200, 55);
    connect(reorderButton, &QPushButton::clicked, this, &WizardParaWidget::SlotTuneCamera);

    // These two boxes are made by hand, not by FieldMaker, and bindFields binds them per camera in
    // a step of its own.
    distanceBox = new EditBox(0, 0, this, messageText(MSG_DISTANCE), QString(), 0, 1);
    temperatureRangeBox = new EditBox(0, 0, this, messageText(MSG_TEMPERATURE_RANGE), QString(), 0, 1);
    struct Field {
        EditBox *box;
        int y;
        void (WizardParaWidget::*slot)(int);
    };
    // Each row gives a box, its height on the page and the slot that takes its new value. speedBox
    // has no slot, so editing it triggers nothing from here.
    const Field fields[] = {
        {valueBoxes[0], 120, &WizardParaWidget::SetExposeTime},
        {valueBoxes[1], 180, &WizardParaWidget::SetAdjust},
        {valueBoxes[2], 240, &WizardParaWidget::SetSharp},
        {valueBoxes[3], 300, &WizardParaWidget::SetContrast},
        {valueBoxes[4], 360, &WizardParaWidget::SetGamma},
        {speedBox, 420, nullptr},
        {distanceBox, 480, &WizardParaWidget::SetDistance},
        {temperatureRangeBox, 540, &WizardParaWidget::SetTemperature},
    };
    for (const Field &f : fields) {
        place(f.box, 30, f.y, 900, 50);
        if (f.slot)
            connect(f.box, &EditBox::valueChanged, this, f.slot);
    }

    struct Switch {
        CheckBox *box;
        int x, y;
    };
    // The same table drives both the placing and the page list below, so a switch added here gets
    // both. It also has to go into simpleDisplayHidden if simple display should hide it.
    const Switch switches[] = {
        {autoShadingBox, 930, 70},       {noLensOptimizationBox, 930, 130}, {colorCameraBox, 930, 190},
        {grayChannelBox, 930, 250},      {externalTriggerBox, 930, 310},    {algorithmDetailsBox, 930, 370},
        {defectBox, 930, 430},           {spotBox, 930, 490},               {ignoreAreaBox, 930, 550},
        {targetLocationBox, 930, 610},   {blackAreaBox, 930, 670},          {whiteAreaBox, 930, 730},
        {similarityBox, 930, 790},       {whiteCountBox, 1400, 610},        {temperatureBox, 1400, 670},
        {matchBrightnessBox, 1400, 730}, {angleCorrectionBox, 1400, 790},
    };
    for (const Switch &s : switches)
        place(s.box, s.x, s.y, 870, 50);
    connect(autoShadingBox, &QCheckBox::stateChanged, this, &WizardParaWidget::SetAutoWDR);
    connect(temperatureBox, &QCheckBox::toggled, this, &WizardParaWidget::on_checkBox_high_warm_clicked);

    // The order is significant. DoChangePage treats everything from position 7, which is
    // valueBoxes[2], as shown only with the factory switch on. The five buttons and the first two
    // value boxes must stay in front, and a control inserted among them would shift that boundary.
    m_pages[CameraPage] = {restoreDefaultsButton, autoExposeButton, showModeButton, nextCameraButton,
                           reorderButton, valueBoxes[0], valueBoxes[1], valueBoxes[2], valueBoxes[3], valueBoxes[4], speedBox,
                           distanceBox, temperatureRangeBox};
    for (const Switch &s : switches)
        m_pages[CameraPage] << s.box;
}

void WizardParaWidget::buildIoPage()
{
    FieldMaker(FieldMaker::Paged, pagedStyle()).make(static_cast<IoControls *>(this));
    const QPair<EditBox *, int> numbers[] = {
        {inputTimeoutBox, 50}, {ejectorPulseBox, 110}, {clampPulseBox, 170},
        {preCutClampBox, 230}, {debounceBox, 290},     {alarmDurationBox, 350},
    };
    for (const auto &n : numbers)
        place(n.first, 30, n.second, 900, 50);

    placeList(spareInputList, 765, 420, 130, 50);
    placeList(spareOutputList, 765, 480, 130, 50);
    QList<ComboBox *> idleLists;
    // The four lists land at heights 540, 600, 660 and 720. paintedTexts reads their positions
    // back for the captions, so moving a row here moves its caption too.
    for (int i = 0; i < 4; ++i) {
        placeList(idleLevelLists[i], 765, 540 + 60 * i, 130, 50);
        idleLists << idleLevelLists[i];
    }

    // Placed top to bottom in the dialog's order.
    QList<QWidget *> placed;
    for (CheckBox *box : switchBoxes) {
        if (!box)
            continue;
        // The row comes from the number of boxes placed so far, not from the array index, so a
        // null entry leaves no gap: the third box that exists goes to 60 + 120 = 180.
        place(box, 930, 60 + 60 * placed.size(), 870, 50);
        placed << box;
    }

    placeList(portList, 1630, 60, 160, 50);
    placeList(machineTypeList, 1630, 120, 160, 50);
    connect(machineTypeList, qOverload<int>(&QComboBox::currentIndexChanged), this, &WizardParaWidget::SlotChangeSysFun);
    // Placed like the others, but DoChangePage shows it only for machine type entries 1 and 2.
    placeList(stationList, 1630, 180, 160, 50);

    m_pages[IoPage] = {inputTimeoutBox, ejectorPulseBox, clampPulseBox, preCutClampBox, debounceBox, alarmDurationBox,
                       spareInputList, spareOutputList};
    for (ComboBox *l : idleLists)
        m_pages[IoPage] << l;
    m_pages[IoPage] << placed << portList << machineTypeList << stationList;
}

void WizardParaWidget::buildAdvancedPage()
{
    QList<QWidget *> &page = m_pages[AdvancedPage];
    FieldMaker(FieldMaker::Paged, pagedStyle()).make(static_cast<AdvancedControls *>(this));
    groupName->setFont(kFont);
    groupName->setMaxLength(ParamGroups::kMaxNameLength);
    place(groupName, 30, 115, 250, 60);
    styleList(groupList, 60);
    place(groupList, 30, 180, 250, 60);
    connect(groupList, qOverload<int>(&QComboBox::currentIndexChanged), this, &WizardParaWidget::SlotParaGroupChange);
    page << groupName << groupList;

    struct Button {
        // The table holds the address of each member pointer, because the buttons do not exist
        // yet; the loop below creates each one and stores it through that address.
        ColorButton **button;
        int message;
        int x, y;
        void (WizardParaWidget::*slot)();
    };
    const Button buttons[] = {
        {&backupButton, MSG_PARAM_GROUP_BACKUP, 297, 115, &WizardParaWidget::SlotParaGroupBackup},
        {&restoreButton, MSG_PARAM_GROUP_RESTORE, 297, 180, &WizardParaWidget::SlotParaGroupRestore},
        {&deleteButton, MSG_PARAM_GROUP_DELETE, 297, 245, &WizardParaWidget::SlotParaGroupDelete},
        {&exportButton, MSG_EXPORT_DATA, 560, 115, &WizardParaWidget::SlotExportData},
        {&updateButton, MSG_UPDATE_PROGRAM, 560, 180, &WizardParaWidget::SlotUpdateApp},
        {&clockButton, MSG_MODIFY_TIME, 560, 245, &WizardParaWidget::SlotModifyTime},
        {&recordButton, MSG_OPERATION_RECORD, 720, 115, &WizardParaWidget::SlotToRecord},
        {&exitButton, MSG_EXIT_SYSTEM, 720, 180, &WizardParaWidget::SlotExit},
        {&calibrationButton, MSG_CALIBRATE_TOUCH_SCREEN, 720, 245, &WizardParaWidget::SlotCalibration},
    };
    for (const Button &b : buttons) {
        *b.button = new ColorButton(messageText(b.message), this, 0);
        place(*b.button, b.x, b.y, 150, 60);
        connect(*b.button, &QPushButton::clicked, this, b.slot);
        page << *b.button;
    }

    const QPair<EditBox *, int> numbers[] = {
        {maxOffsetBox, 310},  {diffMultipleBox, 365},  {minSpotBox, 420},
        {maxAngleBox, 475},   {screenOffBox, 530},     {autoLogoutBox, 585},
        {templateCountBox, 640}, {ngImageBox, 695},    {okImageBox, 750},
    };
    for (const auto &n : numbers) {
        place(n.first, 30, n.second, 870, 50);
        page << n.first;
    }

    // Japanese captions get more room: the fields are 195 wide instead of 250 and start further
    // right. The confirm caption is painted at 1350 for Japanese and at 1280 otherwise, in front
    // of fields at 1425 and 1370, so these numbers and the offsets in paintedTexts have to change
    // together.
    const bool japanese = g_languageIndex == 3;
    place(newPassword, japanese ? 1130 : 1020, 115, japanese ? 195 : 250, 50);
    place(confirmPassword, japanese ? 1425 : 1370, 115, japanese ? 195 : 250, 50);
    for (Edit *field : {newPassword, confirmPassword})
        field->setEchoMode(QLineEdit::Password);
    place(changePasswordButton, 1630, 115, 150, 50);
    connect(changePasswordButton, &QPushButton::clicked, this, &WizardParaWidget::ChangePwd);
    page << newPassword << confirmPassword << changePasswordButton;

    struct Switch {
        CheckBox *box;
        int x, y, width;
    };
    const Switch switches[] = {
        {showFactoryBox, 930, 170, 450},         {showSnapshotBox, 930, 225, 450},
        {skipShotPasswordBox, 930, 280, 450},    {addTemplatePasswordBox, 930, 335, 450},
        {stopDetectPasswordBox, 930, 390, 450},  {saveRawFramesBox, 930, 445, 460},
        {templateIsNgBox, 930, 500, 450},        {liveRoiBox, 930, 555, 450},
        {statisticsBox, 930, 610, 300},          {logBox, 930, 665, 450},
        {temperatureChartBox, 930, 720, 450},    {imageZoomBox, 1380, 170, 450},
    };
    for (const Switch &s : switches) {
        place(s.box, s.x, s.y, s.width, 50);
        page << s.box;
    }

    factoryResetButton = new ColorButton(messageText(MSG_RESTORE_FACTORY_SETTINGS), this, 0);
    place(factoryResetButton, 1630, 225, 150, 50);
    connect(factoryResetButton, &QPushButton::clicked, this, &WizardParaWidget::SlotRestoreFactorySet);
    place(versionButton, 1630, 280, 150, 50);
    connect(versionButton, &QPushButton::clicked, this, &WizardParaWidget::SlotToVerion);
    page << factoryResetButton << versionButton;
}

// Gives FieldMaker the functions it calls to create each kind of control. Every control gets this
// widget as its parent, so Qt deletes it with the screen. The functions capture this, so a style
// must not outlive the screen; the page builders use it in a temporary.
FieldMaker::Style WizardParaWidget::pagedStyle()
{
    // Placed, styled and fitted by the page that shows them.
    FieldMaker::Style style;
    style.number = [this](const QString &caption, const QString &unit, int type, int scale) {
        return new EditBox(0, 0, this, caption, unit, type, scale);
    };
    style.check = [this](const QString &caption) { return new CheckBox(this, caption); };
    style.list = [this](const QStringList &entries) {
        auto *box = new ComboBox(this);
        // Each entry carries its own position as item data, so data and index agree as long as the
        // entries are not reordered.
        for (int i = 0; i < entries.size(); ++i)
            box->addItem(entries[i], i);
        return box;
    };
    style.button = [this](const QString &caption) { return new ColorButton(caption, this, 0); };
    style.edit = [this](int kind) { return new Edit(kind, this, 1); };
    return style;
}

// The steps build on each other: styleList sets the common font, narrow lists then replace it, and
// the final fit comes after place so that the list already has its real width. A list 130 wide
// gets the 22-pixel font, while one 150 wide keeps the 25-point one.
void WizardParaWidget::placeList(ComboBox *box, int x, int y, int width, int height)
{
    styleList(box);
    if (width < 150) {
        // The padded signal names do not fit the narrow lists at 25 points.
        QFont font(QStringLiteral("SimHei"));
        font.setPixelSize(22);
        box->setFont(font);
    }
    place(box, x, y, width, height);
    fitComboBoxFont(box, kListArrowWidth);
}

// Must follow the page builders, since the bindings refer to the controls they create.
// loadFromWorking later fills the bound controls through m_fields.
void WizardParaWidget::bindFields()
{
    // Read back by accept.
    bindSystemFields(m_fields, *this);
    bindCameraFields(m_fields, *this);
    bindIoFields(m_fields, *this);
    bindAdvancedFields(m_fields, *this);
    // The camera fields write their words and push them as they change.
    m_fields.bindPerCamera({
        {distanceBox, PARAM_WORD(targetDistance)},
        {temperatureRangeBox, PARAM_WORD(temperatureRange)},
    });
    // The colour switch shows the first camera's flag and is not read back.
    m_fields.bind(colorCameraBox, PARAM_WORD(colorCamera[0]), false);
}

void WizardParaWidget::buildRecordPage()
{
    dayList = new QListWidget(this);
    dayList->setFont(kFont);
    place(dayList, 5, 50, 200, 795);
    connect(dayList, &QListWidget::itemClicked, this, &WizardParaWidget::UpdateRecord);
    recordTable = new QTableView(this);
    recordTable->setFont(kFont);
    // An SQL table model accepts edits by default, so this is what keeps a user from changing
    // archived records through the table.
    recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:30px;background:transparent;background-color:rgb(246, 248, 248);"
        "margin:2px,2px,2px,2px;padding-top:30px;padding-bottom:30px;}"));
    // List and table both end at 50 + 795 = 845, exactly where the bottom row of buttons starts.
    // The table has no model yet at this point.
    place(recordTable, 205, 50, 1600, 795);
    m_pages[RecordPage] = {dayList, recordTable};
}

void WizardParaWidget::buildBottomRow()
{
    // Captions and handlers are paired by index, and walkButtons names the buttons in the same
    // order, so a change to one array has to be made in all three.
    const int captions[] = {MSG_SYSTEM_PARAMS_BUTTON, MSG_CAMERA_PARAMS_BUTTON, MSG_NETWORK_PARAMS,
                            MSG_INPUT_OUTPUT, MSG_ADVANCED_PARAMS_BUTTON, MSG_OK};
    void (WizardParaWidget::*const handlers[])() = {&WizardParaWidget::SlotToCommon, &WizardParaWidget::SlotToCamera, &WizardParaWidget::SlotToNetwork,
                                     &WizardParaWidget::SlotToIO,     &WizardParaWidget::SlotToAdvance, &WizardParaWidget::accept};
    for (int i = 0; i < 6; ++i) {
        bottomButtons[i] = new ColorButton(messageText(captions[i]), this, 0);
        place(bottomButtons[i], 45 + 300 * i, 845, 210, 90);
        connect(bottomButtons[i], &QPushButton::clicked, this, handlers[i]);
    }
}

// An index outside 0 to 5 gives an empty list instead of reading past the array.
QList<QWidget *> WizardParaWidget::pageControls(int page) const
{
    return page >= 0 && page < 6 ? m_pages[page] : QList<QWidget *>();
}

QList<WizardParaWidget::NamedButton> WizardParaWidget::walkButtons() const
{
    const char *names[] = {"common", "camera", "network", "io", "advanced", "ok"};
    QList<NamedButton> out;
    for (int i = 0; i < 6; ++i)
        out.append({names[i], bottomButtons[i]});
    out.append({"displaymode", showModeButton});
    out.append({"record", recordButton});
    return out;
}

// Lists speedBox and all the switches of the camera page. With the factory switch on, simple
// display therefore still shows valueBoxes[2] to valueBoxes[4], distanceBox and
// temperatureRangeBox beside the controls that are always there.
QList<QWidget *> WizardParaWidget::simpleDisplayHidden() const
{
    return {speedBox,     colorCameraBox,  grayChannelBox, externalTriggerBox, autoShadingBox,
            noLensOptimizationBox, algorithmDetailsBox, defectBox, spotBox,   ignoreAreaBox,
            targetLocationBox, whiteAreaBox,  blackAreaBox,  whiteCountBox,  similarityBox,
            temperatureBox, matchBrightnessBox, angleCorrectionBox};
}

void WizardParaWidget::closeKeypad()
{
    // The keypad is a global shared with other screens and may be null.
    if (gpNumCharInput)
        gpNumCharInput->HideUpdate();
}

// Works out the visibility of every listed control afresh from the page index, the simple display
// flag and the current state of a few controls. Code that changes one of these has to call this
// again before the change shows. It first hides all pages and then shows one, so it does not need
// to know which page was open before.
void WizardParaWidget::DoChangePage()
{
    // 1, 2.
    closeKeypad();
    for (const QList<QWidget *> &page : m_pages)
        for (QWidget *w : page)
            w->hide();
    // With the bottom row hidden, the display mode button on the camera page is what remains for
    // leaving simple display.
    for (ColorButton *b : bottomButtons)
        b->setVisible(!simpleDisplay);

    // Taken from the check box and not from a record, so a tick counts before it is accepted.
    const bool factory = showFactoryBox->isChecked();
    switch (pageIndex) {
    case CommonPage:
        for (QWidget *w : m_pages[CommonPage])
            w->show();
        // The two boxes go together with their heading and its line, which paintedTexts and
        // paintEvent drop on the same condition.
        filterSizeBox->setVisible(!algorithmDetailsBox->isChecked());
        alarmAreaBox->setVisible(!algorithmDetailsBox->isChecked());
        break;
    case CameraPage: {
        for (QWidget *w : {static_cast<QWidget *>(showModeButton), static_cast<QWidget *>(nextCameraButton),
                           static_cast<QWidget *>(restoreDefaultsButton), static_cast<QWidget *>(autoExposeButton),
                           static_cast<QWidget *>(valueBoxes[0]), static_cast<QWidget *>(valueBoxes[1])})
            w->show();
        reorderButton->setVisible(!simpleDisplay);
        if (factory) {
            const QList<QWidget *> hiddenInSimple = simpleDisplayHidden();
            // Position 7 is where the factory part of the camera page's list begins. Outside
            // simple display all of it is shown; in simple display, what simpleDisplayHidden names
            // is left out.
            for (QWidget *w : m_pages[CameraPage].mid(7))
                w->setVisible(!simpleDisplay || !hiddenInSimple.contains(w));
        }
        break;
    }
    case IoPage:
        for (QWidget *w : m_pages[IoPage])
            w->show();
        // The loop above has just shown the whole page, so the exceptions are applied after it.
        // The same goes for the port and station lists.
        for (ComboBox *l : idleLevelLists)
            if (l)
                l->setVisible(factory);
        portList->setVisible(factory);
        // With no entry selected the index is -1, so the list is hidden then as well.
        stationList->setVisible(machineTypeList->currentIndex() == 1 || machineTypeList->currentIndex() == 2);
        break;
    case AdvancedPage:
        for (QWidget *w : m_pages[AdvancedPage])
            w->show();
        // The page's list includes this box, so it has to be hidden again after the loop.
        templateIsNgBox->hide();
        break;
    case RecordPage:
        for (QWidget *w : m_pages[RecordPage])
            w->show();
        break;
    // For any other page index all the page controls stay hidden and only the bottom row can
    // remain.
    default:
        break;
    }
    // The headings and lines are painted and not widgets, so a page switch needs a repaint to
    // replace them.
    update();
}

// Called on every show. It resets simple display and the camera number but leaves the page index
// alone, which hideEvent has already put back to the common page.
void WizardParaWidget::loadFromWorking()
{
    simpleDisplay = 0;
    currentCamera = 0;
    showModeButton->setText(messageText(MSG_SIMPLE_DISPLAY));
    // Without a working record the controls keep the values they have, and only the page is laid
    // out again.
    const SysParams *w = g_workingParams;
    if (!w) {
        DoChangePage();
        return;
    }
    const int c = 0;

    // Loading shows the record: nothing reaches a camera, no language
    // question comes up.
    {
        // The blockers last until the closing brace. The group list below is handled outside them
        // because it relies on its change signal.
        const QSignalBlocker b1(valueBoxes[0]), b2(valueBoxes[1]), b3(valueBoxes[2]), b4(valueBoxes[3]), b5(valueBoxes[4]),
            b6(distanceBox), b7(temperatureRangeBox), b8(autoShadingBox), b9(languageList);
        m_fields.load(*w, c);
        // Shows the language the program is running in, not a word of the working record.
        setListIndex(languageList, g_languageIndex);
        saveRawFramesBox->setCheckedState(m_host && m_host->savesRawFrames());
    }

    // Each index change puts the group's name into the name field.
    groupName->clear();
    newPassword->clear();
    confirmPassword->clear();
    if (groupList->count() > 0) {
        // A list emits its change signal only when the index really changes. If the list already
        // stands on group 2 and group 2 is the live one, going to 0 and back to 2 produces the
        // change that fills the name field just cleared.
        groupList->setCurrentIndex(0);
        // The selected group comes from the live record, not from the working one. An index
        // outside the list leaves entry 0 selected.
        const int selected = g_liveParams ? g_liveParams->paramGroupIndex : 0;
        if (selected >= 0 && selected < groupList->count())
            groupList->setCurrentIndex(selected);
    }

    DoChangePage();
}

void WizardParaWidget::ParaGroupUpdateList()
{
    SettingsFlows::fillGroupList(groupList, groupDir);
}

void WizardParaWidget::SetRecheckCaption(const QString &text)
{
    cavityRecheckBox->setText(text);
}

QString WizardParaWidget::versionText() const
{
    return QLatin1String(m_lensOptimizationAtStart ? "Q" : "V") + QLatin1String(kProgramVersion);
}

// The load comes first, so the controls hold the record's values before the base class handles the
// event. Edits that never reached the working record are replaced at the next show.
void WizardParaWidget::showEvent(QShowEvent *event)
{
    loadFromWorking();
    QWidget::showEvent(event);
}

// Returning to the common page here makes the next show open there, since loadFromWorking does not
// choose a page.
void WizardParaWidget::hideEvent(QHideEvent *event)
{
    closeKeypad();
    pageIndex = CommonPage;
    DoChangePage();
    QWidget::hideEvent(event);
}

// Builds everything paintEvent writes: first the page's captions, which are then cut to the free
// space, and after that the title bar's texts, which are added later so that the cutting does not
// touch them. The positions follow the numbers in the page builders.
QList<WizardParaWidget::PaintedText> WizardParaWidget::paintedTexts() const
{
    QList<PaintedText> texts;
    const int w = width();
    const int half = w / 2;
    const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    auto text = [&](const QColor &colour, int points, int x, int y, const QString &s, int boxWidth = 900) {
        texts.append({s, colour, QFont(QStringLiteral("SimHei"), points), QRect(x, y, boxWidth, 50), leftMiddle});
    };

    // The common page is tested first, so in simple display any page other than the common one
    // gets the camera heading. paintEvent uses the same order of tests, and the two must stay in
    // step.
    if (pageIndex == CommonPage) {
        text(kCyan, 30, 30, 60, messageText(MSG_DELAY_PARAMS));
        text(kCyan, 30, 30, 235, messageText(MSG_NG_REDETECT_TIMES));
        if (!algorithmDetailsBox->isChecked())
            text(kCyan, 30, 30, 350, messageText(MSG_SAME_FILTER_SIZE_MAX_AREA));
        text(kCyan, 30, half + 30, 60, messageText(MSG_FUNCTION_SETTINGS));
    } else if (pageIndex == CameraPage || simpleDisplay) {
        text(kCyan, 30, 30, 60, messageText(MSG_CAMERA_N_PARAMS).arg(currentCamera + 1), 450);
        // After the exposure button, which is wider in other languages.
        const int unitX = qMax(485, autoExposeButton->geometry().right() + 16);
        text(Qt::green, 25, unitX, 60, messageText(MSG_UNIT_MS), 400);
    } else if (pageIndex == IoPage) {
        // Each caption on the row of the list it names.
        text(Qt::yellow, 28, 30, spareInputList->y(), messageText(MSG_INPUT4_USED_FOR), 730);
        text(Qt::yellow, 28, 30, spareOutputList->y(), messageText(MSG_OUTPUT4_USED_FOR), 730);
        if (showFactoryBox->isChecked()) {
            const int captions[4] = {MSG_OUTPUT1_INITIAL_STATE, MSG_OUTPUT2_INITIAL_STATE, MSG_ALARM_INITIAL_STATE,
                                     MSG_OUTPUT4_INITIAL_STATE};
            for (int i = 0; i < 4; ++i)
                text(Qt::yellow, 28, 30, idleLevelLists[i]->y(), messageText(captions[i]), 730);
        }
    } else if (pageIndex == AdvancedPage) {
        text(kCyan, 30, 30, 60, messageText(MSG_PARAM_GROUP_SETTINGS), 600);
        text(kCyan, 30, half + 30, 60, messageText(MSG_PASSWORD_SETTINGS));
        text(Qt::yellow, 25, half + 30, 117, messageText(MSG_NEW_PASSWORD), 350);
        text(Qt::yellow, 25, half + 30 + (g_languageIndex == 3 ? 420 : 350), 117, messageText(MSG_CONFIRM_PASSWORD),
             350);
    }

    // A caption ends before the first button, list or field it would run
    // under.
    for (PaintedText &t : texts) {
        // This is the area the text would really cover, not its whole box, so a control that only
        // the empty end of the box reaches does not shorten it.
        const QRect drawn = QFontMetrics(t.font).boundingRect(t.box, t.flags, t.text);
        for (QObject *child : children()) {
            auto *control = qobject_cast<QWidget *>(child);
            // Visibility is asked relative to this widget, so the result is right even while the
            // screen itself is not shown. Hidden controls, such as those of other pages, do not
            // count.
            if (!control || !control->isVisibleTo(this)
                || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)
                     || qobject_cast<QLineEdit *>(control)))
                continue;
            const QRect g = control->geometry();
            // A control that starts at or near the caption's own left edge is skipped, because
            // ending the text before it would leave no width. The camera heading's box runs from
            // 30 to 479; if its text reaches the button at 220, the box ends at 214 and the font
            // shrinks to fit. Taking the minimum makes the nearest control win, whatever the order
            // of the children.
            if (g.intersects(drawn) && g.left() > t.box.left() + 20)
                t.box.setRight(qMin(t.box.right(), g.left() - 6));
        }
        t.font = fittedFont(t.font, t.box.size(), t.flags, {t.text});
    }

    if (simpleDisplay && pageIndex != CommonPage && pageIndex != IoPage && pageIndex != AdvancedPage)
        return texts;   // the camera view behind shows through; no title bar
    QString title;
    if (pageIndex == CommonPage)
        title = messageText(MSG_SYSTEM_PARAMS_PAGE);
    else if (pageIndex == CameraPage)
        title = messageText(MSG_CAMERA_PARAMS_PAGE);
    else if (pageIndex == IoPage)
        title = messageText(MSG_INPUT_OUTPUT_SETTINGS);
    else if (pageIndex == AdvancedPage)
        title = messageText(MSG_ADVANCED_PARAMS_PAGE);
    else if (pageIndex == RecordPage)
        title = messageText(MSG_OPERATION_RECORD);
    QFont small(QStringLiteral("SimHei"));
    small.setPixelSize(14);
    texts.append({serialText, Qt::yellow, small, QRect(5, 0, w, 50), leftMiddle});
    texts.append({title, kCyan, QFont(QStringLiteral("SimHei"), 30), QRect(0, 0, w, 50), Qt::AlignCenter});
    // From its place to the edge, not past it.
    const QRect version(w - 235, 0, 230, 50);
    texts.append({versionText(), Qt::yellow,
                  fittedFont(QFont(QStringLiteral("SimHei"), 32), version.size(), leftMiddle, {versionText()}), version,
                  leftMiddle});
    return texts;
}

// Painted from back to front: background, lines, title bar, then texts, so each later step covers
// the earlier ones. A pixmap that is missing or null is skipped and the rest is still drawn.
void WizardParaWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int half = w / 2;
    // At 1800 wide a line is 870 long, so one started at 30 ends at 900 and one started at half +
    // 30 = 930 reaches the right edge.
    auto line = [&painter, half](int x, int y) {
        if (g_pixmapLine && !g_pixmapLine->isNull())
            painter.drawPixmap(x, y, half - 30, 5, *g_pixmapLine);
    };

    if (!simpleDisplay && g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect(), *g_pixmapBackground);

    bool titleBar = true;
    if (pageIndex == CommonPage) {
        line(30, 110);
        line(30, 285);
        if (!algorithmDetailsBox->isChecked())
            line(30, 400);
        line(half + 30, 110);
    } else if (pageIndex == CameraPage || simpleDisplay) {
        line(30, 123);
        // Set to false only here, so the title pixmap is left out in the same case in which
        // paintedTexts returns before adding the title bar's texts.
        titleBar = !simpleDisplay;
    } else if (pageIndex == AdvancedPage) {
        line(30, 110);
        line(30, 310);
        line(half + 30, 110);
        line(half + 30, 170);
    }
    if (titleBar && g_pixmapTitle && !g_pixmapTitle->isNull())
        painter.drawPixmap(QRect(0, 0, w, 50), *g_pixmapTitle);
    // The list is rebuilt on every paint, so the captions follow whichever controls are visible at
    // that moment.
    for (const PaintedText &t : paintedTexts()) {
        painter.setPen(t.colour);
        painter.setFont(t.font);
        painter.drawText(t.box, t.flags, t.text);
    }
}

// Creates no screen itself; it registers the function the host calls to get one, so it has to run
// before a host asks for the paged screen. The new screen becomes a child of the host's widget,
// which therefore owns it, and the page from ioStagePage is handed over along with it.
void installPagedSettingsScreen()
{
    SettingsHost::setPagedScreenFactory([](SettingsHost *host) {
        auto *screen = new WizardParaWidget(host, host->hostWidget());
        return SettingsHost::PagedScreen{screen, screen->ioStagePage()};
    });
}
