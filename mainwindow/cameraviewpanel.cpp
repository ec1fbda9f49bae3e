// The region parameter panel of the camera view: sliders for the selected
// region's parameters (their meaning by check), the check, output and point
// controls, and the move buttons. Every change goes to the edit set and is
// previewed on the template at once.

#include "mainwindow/cammerwidget.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchecks.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"
#include "mainwindow/mojuwizard.h"
#include "uikit/buttons.h"
#include "uikit/sliders.h"

#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

using RegionChecks::RegionCheck;

namespace {

// Region i of group g stands at g * kPerGroup + i in the flat arrays of the edit set and in
// editMasks; G below is that index. The shapes are kept per group instead.
constexpr int kPerGroup = CammerSingleton::kRegionsPerGroup;

const SysParams &panelParams()
{
    // Serves only while g_liveParams is null. The pointer is looked at on every call, so ask again
    // rather than keep the reference.
    static SysParams defaults = [] {
        SysParams s{};
        initSysParamDefaults(&s);
        return s;
    }();
    return g_liveParams ? *g_liveParams : defaults;
}

// Range, value and label of a slider without telling the region (the value
// a range clamps must not be written back).
void setSlider(Slider *slider, const RegionChecks::Slot &slot, int word)
{
    const QSignalBlocker block(slider);
    slider->setParameters(slot.min, slot.max, 1, RegionChecks::unpack(slot.packing, word), messageText(slot.label));
}

// The check's meaning on the parameter, lower and upper sliders: every slot
// the check uses on the page, or with pagedOnly the ones the parameter
// switch changes. Sliders of unused slots are hidden and left alone.
void showSlots(const std::array<Slider *, RegionChecks::kWords> &sliders, const RegionCheck &check,
               const CammerSingleton &set, int G, bool secondPage, bool pagedOnly)
{
    const RegionEditing::RegionParams words = RegionChecks::wordsOf(set, G);
    // With pagedOnly the test is on page 2 even when page 1 is to be shown: switching back must
    // restore exactly the sliders that page 2 had changed. The slot itself comes from the
    // requested page.
    for (int w = 0; w < RegionChecks::kWords; ++w)
        if (pagedOnly ? check.page2[w].used() : check.page1[w].used())
            setSlider(sliders[size_t(w)], check.slot(w, secondPage), RegionChecks::word(words, RegionChecks::Word(w)));
}

} // namespace

// Builds the controls once and leaves them hidden. RefreshRegionControls later places, labels and
// shows them for the selected region; only the move buttons and the mode button get their fixed
// places here.
void CammerWidget::createRegionControls()
{
    // The range of 0 to 255 holds until showSlots sets the one of the region's check.
    paramSlider = new Slider(0, 255, 1, 0, this, QString());
    lowerSlider = new Slider(0, 255, 1, 0, this, QString());
    upperSlider = new Slider(0, 255, 1, 0, this, QString());
    // The three slots store into paramA, lowerLimit and upperLimit, in this order, whatever
    // meaning the check gives these words.
    connect(paramSlider, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotMinWH);
    connect(lowerSlider, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotSensitivity);
    connect(upperSlider, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotArea);

    funcLabel = new QLabel(messageText(MSG_FUNCTION_LABEL), this);
    QFont labelFont(QStringLiteral("SimHei"));
    labelFont.setPixelSize(30);
    funcLabel->setFont(labelFont);
    funcLabel->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0);"));
    funcButton = new ColorButton(QString(), this);
    connect(funcButton, &QPushButton::clicked, this, &CammerWidget::SlotChangeFunc);
    paramSwitch = new ColorButton(messageText(MSG_PARAM_SWITCH), this);
    connect(paramSwitch, &QPushButton::clicked, this, &CammerWidget::SlotChangeParaShow);

    outputSelector = new ComboBox(this);
    QFont viewFont(QStringLiteral("SimHei"));
    viewFont.setPixelSize(20);
    ComboBox::setViewFont(outputSelector, viewFont);
    setComboBoxStyle(outputSelector, 50);
    // The outputs a region can drive; output 3 is not one of them.
    const char *names[] = {"N1", "N2", "N4", "N5", "N6", "N7", "N8", "N9", "N10"};
    // The stored value is the position in the list, not the number in the caption: "N4" is stored
    // as 2.
    for (int i = 0; i < 9; ++i)
        outputSelector->addItem(QString::fromLatin1(names[i]), i);
    // Connected after the items are added, because the first addItem moves the current index from
    // -1 to 0 and would count as a choice.
    connect(outputSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CammerWidget::SlotOutN);

    regionSwitch = new ColorButton(messageText(MSG_ROI_SWITCH), this);
    connect(regionSwitch, &QPushButton::clicked, this, &CammerWidget::SlotNextROI);
    pointButton = new ColorButton(QString(), this);
    connect(pointButton, &QPushButton::clicked, this, &CammerWidget::SlotChangeObject);
    // The position in this array is the step number that SlotSize passes to nudge, and
    // RefreshRegionControls labels the buttons by the same position. All three must keep the same
    // order.
    void (CammerWidget::*steps[4])() = {&CammerWidget::SlotAdd10, &CammerWidget::SlotAdd1, &CammerWidget::SlotSub1,
                                       &CammerWidget::SlotSub10};
    for (int i = 0; i < 4; ++i) {
        stepButtons[i] = new ColorButton(QString(), this);
        setButtonAutoRepeat(stepButtons[i]);
        connect(stepButtons[i], &QPushButton::clicked, this, steps[i]);
    }

    // Runs parallel to the moves array below: up, down, left, right.
    const int moveTexts[4] = {MSG_MOVE_UP, MSG_MOVE_DOWN, MSG_MOVE_LEFT, MSG_MOVE_RIGHT};
    void (CammerWidget::*moves[4])() = {&CammerWidget::SlotMoveT, &CammerWidget::SlotMoveB, &CammerWidget::SlotMoveL,
                                       &CammerWidget::SlotMoveR};
    const int y = g_screenHeight - 95;
    for (int i = 0; i < 4; ++i) {
        moveButtons[i] = new ColorButton(messageText(moveTexts[i]), this);
        // The buttons start at x = 300, 510, 720 and 930; the last ends at 1130, just before the
        // mode button at 1140.
        moveButtons[i]->setGeometry(300 + 210 * i, y, 200, 75);
        setButtonAutoRepeat(moveButtons[i]);
        connect(moveButtons[i], &QPushButton::clicked, this, moves[i]);
    }
    moveModeButton = new ColorButton(messageText(MSG_HIDE_SETTINGS), this);
    moveModeButton->setGeometry(1140, y, 220, 75);
    connect(moveModeButton, &QPushButton::clicked, this, &CammerWidget::SlotMoveAll);
    hideRegionControls();
}

// Only hides, and passes over controls that are null. moveMode and pointIndex stay as they are; a
// caller that drops the selection resets them itself.
void CammerWidget::hideRegionControls()
{
    QWidget *widgets[] = {paramSlider, lowerSlider, upperSlider, funcLabel,  funcButton,    paramSwitch,
                          outputSelector, regionSwitch, pointButton, moveModeButton};
    for (QWidget *w : widgets)
        if (w)
            w->hide();
    for (ColorButton *b : stepButtons)
        if (b)
            b->hide();
    for (ColorButton *b : moveButtons)
        if (b)
            b->hide();
}

// Brings the whole panel in line with the selected region without writing to the edit set. The
// slots that change the check, the point, the position or the move mode call it afterwards.
void CammerWidget::RefreshRegionControls()
{
    // The pixels of the last preview may no longer fit the region, so markEditingPixels must stop
    // painting them.
    previewShown = false;
    if (!paramSlider)
        return;
    ROIInterface *shape = findSelectedRoi();
    // Without a selection the modes go back to their start, so the next selected region opens with
    // its settings visible and its first point chosen.
    if (!shape) {
        hideRegionControls();
        moveMode = 0;
        pointIndex = 0;
        moveModeButton->setText(messageText(MSG_HIDE_SETTINGS));
        update();
        return;
    }
    const SysParams &p = panelParams();
    const int g = editGroup();
    const int G = g * kPerGroup + selectedRoi;
    const CammerSingleton &set = *editSingleton;
    const bool details = p.showAlgorithmDetails != 0;
    // Japanese and English captions need the wider buttons.
    const bool wide = g_languageIndex == 3 || g_languageIndex == 1;

    // Placement: below the region, or above it near the bottom.
    const int panelHeight = details ? 204 : 102;
    // With details there are four rows 50 pixels apart, three sliders and the buttons, otherwise
    // two. For a top of 600 the button row lies at 750 or at 650.
    int top = RegionEditing::regionPanelTop(shape->rect(), scaleY, panelHeight, g_screenHeight);
    const int sliderWidth = g_screenWidth / 2 + 45;
    // The lower slider takes the first row because it is the one shown with and without details.
    lowerSlider->setGeometry(400, top, sliderWidth, 45);
    if (details) {
        upperSlider->setGeometry(400, top + 50, sliderWidth, 45);
        paramSlider->setGeometry(400, top + 100, sliderWidth, 45);
        top += 100;
    }
    const int row = top + 50;
    funcLabel->setGeometry(400, row, 80, 45);
    // The check names ("Angle correction") need the wider function button
    // too; the controls right of it move along.
    const int funcWidth = wide ? 170 : 120;
    // Moves the controls right of the function button along with its width: 50 pixels for the wide
    // captions, otherwise 0.
    const int shift = funcWidth - 120;
    funcButton->setGeometry(483, row, funcWidth, 45);
    paramSwitch->setGeometry(606 + shift, row, wide ? 180 : 120, 45);
    outputSelector->setGeometry((wide ? 789 : 729) + shift, row, 55, 45);
    regionSwitch->setGeometry((wide ? 847 : 787) + shift, row, wide ? 180 : 120, 45);
    // Keeps a gap of 3 pixels after the region switch. With wide captions that one ends at 847 +
    // 50 + 180 = 1077 and this starts at 910 + 120 + 50 = 1080.
    const int stepX = 910 + (wide ? 120 : 0) + shift;
    pointButton->setGeometry(stepX, row, 93, 45);
    for (int i = 0; i < 4; ++i)
        stepButtons[i]->setGeometry(stepX + (i + 1) * 96, row, 93, 45);
    // Must agree with the first page shown below, since storeSlider uses this flag to decide which
    // part of a word a slider changes.
    showSecondParams = false;

    // The sliders' meaning by check.
    const RegionCheck &check = RegionChecks::regionCheck(set.funcType[G]);
    showSlots({paramSlider, lowerSlider, upperSlider}, check, set, G, false, false);
    funcButton->setText(messageText(check.buttonName));

    // The move buttons and the mode button stay visible in every move mode.
    for (ColorButton *b : moveButtons)
        b->show();
    moveModeButton->show();
    // Has to come before the branch below, which hides the switch again while the settings are
    // hidden.
    paramSwitch->setVisible(check.hasSecondPage());

    // Mode 1 moves the selected region and mode 2 all regions of the group; both hide the settings
    // to leave the picture free.
    if (moveMode != 0) {
        QWidget *settings[] = {paramSlider, lowerSlider, upperSlider, funcLabel, funcButton,
                               paramSwitch, pointButton, regionSwitch, outputSelector};
        for (QWidget *w : settings)
            w->hide();
        for (ColorButton *b : stepButtons)
            b->hide();
    } else {
        // Without details the lower slider alone.
        paramSlider->setVisible(details && check.page1[RegionChecks::WordParamA].used());
        // The parameter and upper sliders need both the details setting and a check that uses
        // their word on the first page.
        upperSlider->setVisible(details && check.page1[RegionChecks::WordUpper].used());
        // With a single check on offer there is nothing to switch to, so label and button stay
        // hidden.
        const bool choice = RegionEditing::offeredCheckCount(p, thermalOrSimulated()) > 1;
        funcLabel->setVisible(choice);
        funcButton->setVisible(choice);
        lowerSlider->show();
        pointButton->show();
        for (ColorButton *b : stepButtons)
            b->show();
        regionSwitch->show();
        {
            // Without the blocker, showing the region's output would call SlotOutN and write the
            // clamped number back into the edit set.
            const QSignalBlocker block(outputSelector);
            outputSelector->setCurrentIndex(std::clamp(set.outputNo[G], 0, 8));
        }
        // Group 1 always offers the output choice, group 0 only when ejectorPulseOnProductNg is
        // set, other groups not at all.
        outputSelector->setVisible(g == 1 || (g == 0 && p.ejectorPulseOnProductNg));
    }

    // For a circle, points 0 and 1 are the inner and outer radius, so the step buttons read as
    // amounts. Point 2 is the centre, which moves by X and Y like the points of other shapes.
    const bool circle = shape->typeId() == 4;
    static const char *circleSteps[] = {"+10", "+1", "-1", "-10"};
    static const char *pointSteps[] = {"Y -1", "X -1", "Y +1", "X +1"};
    for (int i = 0; i < 4; ++i)
        stepButtons[i]->setText(QString::fromLatin1(circle && pointIndex <= 1 ? circleSteps[i] : pointSteps[i]));

    switch (shape->typeId()) {
    case 1:
        pointButton->setText(messageText(pointIndex == 1 ? MSG_BOTTOM_RIGHT_POINT : MSG_TOP_LEFT_POINT));
        break;
    case 4:
        pointButton->setText(messageText(pointIndex == 1 ? MSG_OUTER_RADIUS
                                         : pointIndex == 2 ? MSG_CIRCLE_CENTER : MSG_INNER_RADIUS));
        break;
    default:
        // The points are counted from 1 on the button and from 0 in pointIndex.
        pointButton->setText(messageText(MSG_POINT_N).arg(pointIndex + 1));
        break;
    }
    update();
}

// Runs the detector's preview for the selected region; without a detector nothing is previewed.
void CammerWidget::previewSelected(bool startHint)
{
    // The hint is painted over the whole window, which repaints it away.
    if (startHint && g_mainWindow)
        g_mainWindow->clearDrawHintLater();
    if (detector)
        detector->previewROI(editGroup(), selectedRoi);
}

void CammerWidget::SlotMinWH(int value) { storeSlider(RegionChecks::WordParamA, value); }
void CammerWidget::SlotSensitivity(int value) { storeSlider(RegionChecks::WordLower, value); }
void CammerWidget::SlotArea(int value) { storeSlider(RegionChecks::WordUpper, value); }

// The slider's value goes into its place in the word; a whole word starts
// the size hint (packed words hold no sizes).
void CammerWidget::storeSlider(int word, int value)
{
    // Without a selection there is no valid index into the arrays below.
    if (!findSelectedRoi())
        return;
    const int G = editGroup() * kPerGroup + selectedRoi;
    // The order must match the values of RegionChecks::Word, which index this array, and the order
    // in which the sliders are handed to showSlots.
    int *words[RegionChecks::kWords] = {&editSingleton->paramA[G], &editSingleton->lowerLimit[G],
                                        &editSingleton->upperLimit[G]};
    // The slot of the page now shown. Its packing is given to pack together with the old word,
    // because two pages may share one word.
    const RegionChecks::Slot &slot = RegionChecks::regionCheck(editSingleton->funcType[G]).slot(word, showSecondParams);
    *words[word] = RegionChecks::pack(slot.packing, *words[word], value);
    previewSelected(slot.packing == RegionChecks::Packing::Whole);
}

void CammerWidget::SlotOutN(int index)
{
    if (!findSelectedRoi())
        return;
    // The clamp also turns the -1 of a list without a current item into output 0.
    editSingleton->outputNo[editGroup() * kPerGroup + selectedRoi] = std::clamp(index, 0, 8);
}

void CammerWidget::SlotChangeFunc()
{
    if (!findSelectedRoi())
        return;
    const int G = editGroup() * kPerGroup + selectedRoi;
    CammerSingleton &set = *editSingleton;
    const SysParams &p = panelParams();
    // Steps to the next check that the settings and the camera kind offer, so repeated presses go
    // through the choices.
    const int type = RegionEditing::nextOfferedCheck(set.funcType[G], p, thermalOrSimulated());
    set.funcType[G] = type;
    // The old three words go in, so the new values can depend on them. All three are replaced
    // because another check may read the same words differently.
    const RegionEditing::RegionParams d =
        RegionEditing::changedCheckDefaults(type, p, {set.paramA[G], set.lowerLimit[G], set.upperLimit[G]});
    set.paramA[G] = d.paramA;
    set.lowerLimit[G] = d.lower;
    set.upperLimit[G] = d.upper;
    // Comes after the new type and words are stored, as the sliders take their ranges, values and
    // captions from the edit set.
    RefreshRegionControls();
    showSecondParams = false;
}

void CammerWidget::SlotChangeParaShow()
{
    if (!findSelectedRoi())
        return;
    // Changes only what the sliders show and which part of a word they store into; the stored
    // parameters stay as they are.
    showSecondParams = !showSecondParams;
    const int G = editGroup() * kPerGroup + selectedRoi;
    const CammerSingleton &set = *editSingleton;
    showSlots({paramSlider, lowerSlider, upperSlider}, RegionChecks::regionCheck(set.funcType[G]), set, G,
              showSecondParams, true);
    update();
}

void CammerWidget::SlotChangeObject()
{
    ROIInterface *shape = findSelectedRoi();
    if (!shape)
        return;
    ++pointIndex;
    // Wraps to the first point after the last: with three points the order is 0, 1, 2, 0. The
    // comparison also catches an index left over from a shape with more points.
    if (pointIndex >= shape->pointCount())
        pointIndex = 0;
    RefreshRegionControls();
    update();
}

void CammerWidget::SlotAdd10() { SlotSize(0); }
void CammerWidget::SlotAdd1() { SlotSize(1); }
void CammerWidget::SlotSub1() { SlotSize(2); }
void CammerWidget::SlotSub10() { SlotSize(3); }

// The step buttons end up here; what a step does depends on the chosen point, as the button
// captions show.
void CammerWidget::SlotSize(int step)
{
    ROIInterface *shape = findSelectedRoi();
    if (!shape)
        return;
    shape->nudge(pointIndex, step, imageWidth, imageHeight);
    // Geometry first, mask second: the entry in editMasks has to belong to the changed shape, not
    // to the one before the step.
    shape->updateGeometry();
    editMasks[size_t(editGroup() * kPerGroup + selectedRoi)] = shape->mask();
    panelAnchor = QPoint(shape->anchor().x(), shape->anchor().y() - 26);
    update();
}

// Moves the selected region, or in mode 2 every region of the group, by dx and dy in image pixels.
void CammerWidget::SlotMove(int dx, int dy)
{
    if (!editSingleton || !findSelectedRoi())
        return;
    ensureEditLists();
    const int g = editGroup();
    QList<ROIInterface *> &list = editSingleton->shapes[g];
    // The bound on kPerGroup matters because a higher i would land on the masks of the next group.
    for (int i = 0; i < list.size() && i < kPerGroup; ++i) {
        if (moveMode != 2 && i != selectedRoi)
            continue;
        // The image size goes along so that the shape can be kept within the picture. The mask is
        // taken again afterwards, as it depends on the position.
        RegionEditing::moveShapeInside(*list[i], dx, dy, imageWidth, imageHeight);
        editMasks[size_t(g * kPerGroup + i)] = list[i]->mask();
        // When all regions move, the anchor of the last one in the list remains.
        panelAnchor = QPoint(list[i]->x(), list[i]->y() - 26);
    }
    // Lets the panel follow the region to its new place; this also returns the sliders to the
    // first parameter page.
    RefreshRegionControls();
    update();
}

// The y axis points down, so moving up is -1.
void CammerWidget::SlotMoveT() { SlotMove(0, -1); }
void CammerWidget::SlotMoveB() { SlotMove(0, 1); }
void CammerWidget::SlotMoveL() { SlotMove(-1, 0); }
void CammerWidget::SlotMoveR() { SlotMove(1, 0); }

void CammerWidget::SlotMoveAll()
{
    if (!findSelectedRoi())
        return;
    // Runs through 0, 1, 2 and back to 0: settings shown, selected region moved alone, all regions
    // moved together.
    moveMode = (moveMode + 1) % 3;
    // The caption names what the next press brings, not the present mode: in mode 1 it offers to
    // move all.
    moveModeButton->setText(messageText(moveMode == 1 ? MSG_MOVE_ALL
                                        : moveMode == 2 ? MSG_SINGLE_MOVE_DISPLAY : MSG_HIDE_SETTINGS));
    RefreshRegionControls();
}
