/*
 * Holds the wording, creation order, names and record words of the settings controls that the
 * dialog and the paged screen share. FieldMaker::make() creates a page's widgets through the front
 * end's Style, with captions from kCaptions and list entries from entries(), both looked up by the
 * member's name. The filled struct then goes to the bind function of its page, which ties widgets
 * to record words in a FieldBindings, and to namedControls(), which returns name and widget pairs.
 * A new control therefore needs a line in make(), its wording, a line in namedControls() and, if a
 * record word backs it, a binding.
 */
#include "settings/fieldlists.h"

#include "app/messagetable.h"
#include "app/params/paramfields.h"
#include "app/params/sysparams.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QCoreApplication>


namespace {

// Where a caption comes from.
struct Caption {
    // 0 stands for no message, so a row cannot ask for a message with id 0.
    int message = 0;              // a row of the message table
    const char *field = nullptr;  // the field table's caption of this field
    const char *context = nullptr;
    const char *text = nullptr;   // a text of the settings' English file, in
                                  // `context`; other languages show it as written
    int (*pick)() = nullptr;      // a message chosen by the record in force

    // The context alone does not count as a caption. An empty `paged` is what makes caption() fall
    // back to `both`.
    bool isEmpty() const { return !message && !field && !text && !pick; }
    // The text is looked up at the call and not when the table is built, so the table can stay
    // constant while the result follows the language and the record of that moment. The returned
    // string does not follow later changes. The order of the tests matters only for a Caption that
    // sets several sources; the helpers below set one each.
    QString toString() const
    {
        if (pick)
            return messageText(pick());
        // The name must be one the field table knows, as the result of find() is used without a
        // test.
        if (field)
            return messageText(ParamFields::find(field)->caption);
        if (text)
            return QCoreApplication::translate(context, text);
        return message ? messageText(message) : QString();
    }
};

// The values in these four helpers follow the member order of Caption, so a member added or moved
// there has to be mirrored in each of them.
constexpr Caption message(int id) { return {id, nullptr, nullptr, nullptr, nullptr}; }
constexpr Caption ofField(const char *name) { return {0, name, nullptr, nullptr, nullptr}; }
constexpr Caption text(const char *context, const char *source) { return {0, nullptr, context, source, nullptr}; }
constexpr Caption picked(int (*pick)()) { return {0, nullptr, nullptr, nullptr, pick}; }

// Reads machineType, whereas machineTypeList is bound to machineTypeSelected, so choosing another
// entry in that list does not by itself change the captions. Without a live record the type counts
// as 0, which gives the product detection caption and the one about mold parameters following the
// product.
int machineTypeInForce()
{
    return g_liveParams ? g_liveParams->machineType : 0;
}

// The paged screen names the first detection after the machine type.
int productDetectMessage()
{
    return machineTypeInForce() == 4 ? MSG_ENABLE_1ST_DETECTION : MSG_ENABLE_PRODUCT_DETECTION;
}

int syncCavityMessage()
{
    const int type = machineTypeInForce();
    return type == 1 || type == 2 ? MSG_SAME_PARAMS_ALL_MOLDS : MSG_MOLD_PARAMS_FOLLOW_PRODUCT;
}

// `control` is the member name exactly as make() spells it, with the index for an array element,
// such as valueBoxes[2]. A key that matches no member raises no error: the widget is simply made
// with an empty caption.
struct Row {
    const char *control;
    Caption both;    // both front ends' caption, or the dialog's where `paged` is set
    // Left as {} where both front ends use the same words.
    Caption paged;
};

// One row per shared control that has a caption.
const Row kCaptions[] = {
    // System page. The dialog names these in its own words (SystemParamWidget
    // in settings_en.ts; "成品延時" with its traditional 時), the paged
    // screen by the message table and the machine type: each keeps what
    // operators know from it.
    {"productDelayBox", text("SystemParamWidget", "成品延時"), message(MSG_PRODUCT_DELAY)},
    {"cavityDelayBox", text("SystemParamWidget", "模腔延时"), message(MSG_MOLD_DELAY)},
    {"cavityRecheckBox", text("SystemParamWidget", "模腔重检"), ofField("cavityRecheckCount")},
    {"filterSizeBox", text("SystemParamWidget", "过滤尺寸"), ofField("filterSize")},
    {"alarmAreaBox", text("SystemParamWidget", "报警面积"), ofField("alarmArea")},
    {"productDetectBox", text("SystemParamWidget", "启用成品检测"), picked(productDetectMessage)},
    {"semiAutoBox", text("SystemParamWidget", "半自动"), ofField("semiAuto")},
    {"motionCorrectionBox", text("SystemParamWidget", "运动矫正"), ofField("motionCorrection")},
    {"syncCavityBox", text("SystemParamWidget", "模腔参数同步成品参数"), picked(syncCavityMessage)},
    {"passwordBox", text("SystemParamWidget", "启用密码保护"), ofField("passwordEnabled")},
    {"templateUpdateBox", text("SystemParamWidget", "模板自动更新"), ofField("templateAutoUpdate")},

    // Camera page. The dialog's value boxes keep their own words
    // (CameraParamWidget in settings_en.ts) beside its thermal ones; both
    // show "Gamma" in every language.
    {"valueBoxes[0]", text("CameraParamWidget", "曝光时间"), ofField("exposureTime")},
    {"valueBoxes[1]", text("CameraParamWidget", "增益调节"), ofField("gain")},
    {"valueBoxes[2]", text("CameraParamWidget", "清晰度"), ofField("sharpness")},
    {"valueBoxes[3]", text("CameraParamWidget", "真实度"), ofField("contrast")},
    {"valueBoxes[4]", ofField("gamma"), {}},
    {"speedBox", ofField("acquisitionSpeed"), {}},
    {"autoShadingBox", ofField("autoShading"), {}},
    {"noLensOptimizationBox", ofField("disableLensOptimization"), {}},
    {"colorCameraBox", ofField("colorCamera"), {}},
    {"grayChannelBox", ofField("grayChannel"), {}},
    {"externalTriggerBox", ofField("useExternalTrigger"), {}},
    {"algorithmDetailsBox", ofField("showAlgorithmDetails"), {}},
    {"defectBox", ofField("defectDetectEnabled"), {}},
    {"spotBox", ofField("spotDetectEnabled"), {}},
    {"ignoreAreaBox", ofField("ignoreAreaEnabled"), {}},
    {"targetLocationBox", ofField("manualLocateAreaEnabled"), {}},
    {"blackAreaBox", ofField("blackAreaEnabled"), {}},
    {"whiteAreaBox", ofField("whiteAreaEnabled"), {}},
    {"similarityBox", ofField("similarityEnabled"), {}},
    {"whiteCountBox", ofField("whiteCountEnabled"), {}},
    {"temperatureBox", ofField("temperatureAlarmEnabled"), {}},
    {"matchBrightnessBox", ofField("matchTemplateBrightness"), {}},
    // "角度校正" in the table, "角度矫正" on the paged screen (its own
    // English file names it "Angle correction" as the table does).
    {"angleCorrectionBox", message(MSG_ANGLE_CORRECTION), text("WizardParaWidget", "角度矫正")},
    {"autoExposeButton", message(MSG_ONE_KEY_EXPOSURE), {}},
    {"showModeButton", message(MSG_SIMPLE_DISPLAY), {}},
    {"nextCameraButton", message(MSG_SWITCH_CAMERA), {}},
    // The dialog's button sits beside a caption that names the order; the
    // paged screen's button carries that caption itself.
    {"reorderButton", text("CameraParamWidget", "排序"), message(MSG_REORDER_CAMERAS)},

    // Input and output page.
    {"inputTimeoutBox", ofField("inputTimeout"), {}},
    {"ejectorPulseBox", ofField("ejectorPulse"), {}},
    {"clampPulseBox", ofField("clampPulse"), {}},
    {"preCutClampBox", ofField("preCutClamp"), {}},
    {"debounceBox", ofField("debounceTime"), {}},
    {"alarmDurationBox", text("InputOutputParamWidget", "报警时长"), {}},
    {"switchBoxes[0]", ofField("stopClampOnStop"), {}},
    {"switchBoxes[1]", ofField("cutEjectorWhenClamping"), {}},
    {"switchBoxes[2]", ofField("noEjectorControlInProduct"), {}},
    {"switchBoxes[3]", ofField("ejectorPulseOnProductNg"), {}},
    {"switchBoxes[4]", ofField("okNgOutputPulses"), {}},
    {"switchBoxes[5]", ofField("cutClampAfterCavityOk"), {}},
    {"switchBoxes[6]", ofField("cutEjectorAfterProductOk"), {}},
    {"switchBoxes[7]", ofField("safetyDoorTriggersDetect"), {}},
    {"switchBoxes[8]", ofField("safetyDoorClearsAlarm"), {}},
    {"switchBoxes[9]", ofField("cutEjectorOnProductAlarm"), {}},
    {"switchBoxes[10]", ofField("cutClampOnCavityAlarm"), {}},
    // The dialog alone has it (see make(IoControls *)).
    {"switchBoxes[11]", text("InputOutputParamWidget", "检测信号分离"), {}},
    {"switchBoxes[12]", text("InputOutputParamWidget", "温度检测报警不停机"), {}},

    // Advanced page.
    {"maxOffsetBox", ofField("maxOffset"), {}},
    {"diffMultipleBox", ofField("diffMultiple"), {}},
    {"minSpotBox", ofField("minSpotSize"), {}},
    {"maxAngleBox", ofField("maxAngle"), {}},
    {"screenOffBox", ofField("screenOffSeconds"), {}},
    {"autoLogoutBox", ofField("autoLogoutSeconds"), {}},
    {"templateCountBox", ofField("maxTemplateCount"), {}},
    {"ngImageBox", ofField("ngImageKeepCount"), {}},
    {"okImageBox", ofField("okImageKeepCount"), {}},
    {"changePasswordButton", message(MSG_CHANGE_PASSWORD), {}},
    {"showFactoryBox", ofField("showFactoryParams"), {}},
    {"showSnapshotBox", ofField("showManualSnapshot"), {}},
    {"skipShotPasswordBox", ofField("passwordForSkipShot"), {}},
    {"addTemplatePasswordBox", ofField("passwordForAddTemplate"), {}},
    {"stopDetectPasswordBox", ofField("passwordForStopDetect"), {}},
    {"saveRawFramesBox", message(MSG_SAVE_ALL_AS_TEST_IMAGES), {}},
    {"templateIsNgBox", ofField("templateIsNgImage"), {}},
    {"liveRoiBox", ofField("liveShowRoi"), {}},
    {"statisticsBox", ofField("statisticsEnabled"), {}},
    {"logBox", ofField("logEnabled"), {}},
    {"temperatureChartBox", ofField("temperatureChartEnabled"), {}},
    {"imageZoomBox", text("AdvanceParamWidget", "图像放大缩小"), {}},
    {"versionButton", message(MSG_VERSION_LIBRARY), {}},
};

// Compares the whole name, case included, and returns the first hit, so a second row under the
// same name would have no effect. The pointer leads into the static table and stays valid for the
// whole run.
const Row *rowOf(const QString &control)
{
    for (const Row &r : kCaptions)
        if (control == QLatin1String(r.control))
            return &r;
    return nullptr;
}

// The order of the ids becomes the order of the entries, and with it the number stored for each.
QStringList messages(std::initializer_list<int> ids)
{
    QStringList out;
    for (int id : ids)
        out << messageText(id);
    return out;
}

} // namespace

// The Style supplies number, check, list, button and edit, the calls that create the widgets, so
// make() needs to know neither their parent nor their look. The front decides the wording and, on
// the input and output page, which controls are made at all.
FieldMaker::FieldMaker(Front front, Style style)
    : m_front(front)
    , m_style(std::move(style))
{
}

// A name without a row gives an empty string. For example, filterSizeBox gets the
// SystemParamWidget text in the dialog and the caption of the field filterSize on the paged
// screen, while speedBox has no paged caption and gets that of acquisitionSpeed on both.
QString FieldMaker::caption(Front front, const QString &control)
{
    const Row *r = rowOf(control);
    if (!r)
        return QString();
    return (front == Paged && !r->paged.isEmpty() ? r->paged : r->both).toString();
}

// The position of an entry is its meaning: FieldBindings shows a word as the index of the entry
// and stores the index back. An entry inserted in the middle would shift what the values already
// stored stand for. In spareOutputList a stored 1 selects the clamp entry and a stored 3 the alarm
// entry. A name with no case here gives an empty list.
QStringList FieldMaker::entries(Front front, const QString &control)
{
    if (control == QLatin1String("languageList")) {
        // The dialog lists the languages in its own words (SystemParamWidget
        // in settings_en.ts), the paged screen each in its own language.
        if (front == Dialog)
            return {QCoreApplication::translate("SystemParamWidget", "简体中文"), QStringLiteral("English"),
                    QCoreApplication::translate("SystemParamWidget", "繁體中文"),
                    QCoreApplication::translate("SystemParamWidget", "日文")};
        QStringList out;
        // The loop number is also the index of the entry, so the dialog's four entries above have
        // to keep the same order for an index to mean one language on both screens.
        for (int language = 0; language < 4; ++language)
            out << messageText(MSG_LANGUAGE_NAME, language);
        return out;
    }
    if (control == QLatin1String("spareInputList"))
        return messages({MSG_SIGNAL_RESERVED_PADDED, MSG_SIGNAL_MOLD_OPEN_PADDED, MSG_SIGNAL_SAFETY_DOOR_PADDED,
                         MSG_SIGNAL_EJECTOR_BACK_PADDED});
    if (control == QLatin1String("spareOutputList"))
        return messages({MSG_SIGNAL_RESERVED_PADDED, MSG_SIGNAL_CLAMP_PADDED, MSG_SIGNAL_EJECTOR_PADDED,
                         MSG_SIGNAL_ALARM_PADDED});
    // Matched by its beginning, since all idle level lists share these two entries: index 0 is
    // break, index 1 is close.
    if (control.startsWith(QLatin1String("idleLevelLists[")))
        return messages({MSG_CONTACT_BREAK, MSG_CONTACT_CLOSE});
    if (control == QLatin1String("machineTypeList")) {
        // The dialog's own padded words (InputOutputParamWidget in
        // settings_en.ts), the paged screen's from the message table.
        if (front == Dialog)
            return {QCoreApplication::translate("InputOutputParamWidget", "  标准"),
                    QCoreApplication::translate("InputOutputParamWidget", " 双色机"),
                    QCoreApplication::translate("InputOutputParamWidget", " 转盘机")};
        // Same order as the dialog's entries above, so that 0, 1 and 2 mean standard, two-colour
        // and turntable whichever front end stored them.
        return messages({MSG_MACHINE_STANDARD, MSG_MACHINE_TWO_COLOR, MSG_MACHINE_TURNTABLE});
    }
    if (control == QLatin1String("stationList"))
        return messages({MSG_LEFT_MOLD, MSG_RIGHT_MOLD, MSG_BOTH_MOLDS});
    if (control == QLatin1String("portList")) {
        // The dialog offers COM1 to COM9, the paged screen's narrower
        // column COM1 to COM8; a stored port past a list shows no entry.
        QStringList ports;
        // COM1 has index 0, so the stored number is one below that of the port. A stored 8 selects
        // COM9 in the dialog; on the paged screen the last index is 7, so nothing is selected
        // there and FieldBindings::store() keeps the 8.
        for (int i = 1; i <= (front == Dialog ? 9 : 8); ++i)
            ports << QStringLiteral("  COM%1").arg(i);
        return ports;
    }
    return QStringList();
}

// Names the controls whose wording depends on the front end. A row counts as soon as it sets
// `paged`, even if both captions happen to come out as the same text in some language.
QStringList FieldMaker::ownCaptions()
{
    QStringList out;
    for (const Row &r : kCaptions)
        if (!r.paged.isEmpty())
            out << QLatin1String(r.control);
    // Lists have no caption row, so these three are added by hand. They are the ones for which
    // entries() looks at the front; another list that does so has to be added here as well.
    out << QStringLiteral("languageList") << QStringLiteral("machineTypeList") << QStringLiteral("portList");
    return out;
}

// `seconds` adds only the unit behind the number. How the stored word is divided for display comes
// from `scale`, so the two have to be chosen together; `type` and `scale` go to the Style
// unchanged.
EditBox *FieldMaker::number(const char *control, bool seconds, int type, int scale) const
{
    return m_style.number(caption(m_front, QLatin1String(control)),
                          seconds ? messageText(MSG_SECONDS_SUFFIX) : QString(), type, scale);
}

CheckBox *FieldMaker::check(const char *control) const
{
    return m_style.check(caption(m_front, QLatin1String(control)));
}

// Unlike the other makers this one looks the name up in entries(), not in kCaptions.
ComboBox *FieldMaker::list(const char *control) const
{
    return m_style.list(entries(m_front, QLatin1String(control)));
}

ColorButton *FieldMaker::button(const char *control) const
{
    return m_style.button(caption(m_front, QLatin1String(control)));
}

// Each control under its member's name, so that the caption rows, the
// tests and the struct name it alike.
#define NUMBER(member, seconds, type, scale) c->member = number(#member, seconds, type, scale)
// The # operator turns the member name into the lookup key, so renaming a member of a controls
// struct also means renaming its caption row, or for a list its case in entries().
#define CHECK(member) c->member = check(#member)
#define LIST(member) c->member = list(#member)
#define BUTTON(member) c->member = button(#member)

// Each page's controls in the order both front ends made them before they
// shared this list (a later sibling is drawn over an earlier one).

void FieldMaker::make(SystemControls *c) const
{
    // Seconds with one decimal, stored in tenths.
    NUMBER(productDelayBox, true, 2, 10);
    NUMBER(cavityDelayBox, true, 2, 10);
    NUMBER(cavityRecheckBox, false, 0, 1);
    NUMBER(filterSizeBox, false, 0, 1);
    NUMBER(alarmAreaBox, false, 0, 1);
    CHECK(productDetectBox);
    CHECK(semiAutoBox);
    CHECK(motionCorrectionBox);
    CHECK(syncCavityBox);
    CHECK(passwordBox);
    CHECK(templateUpdateBox);
    // bindSystemFields() does not bind this list, so loading and storing those bindings leaves the
    // language alone.
    LIST(languageList);
}

void FieldMaker::make(CameraControls *c) const
{
    BUTTON(autoExposeButton);
    BUTTON(showModeButton);
    BUTTON(nextCameraButton);
    BUTTON(reorderButton);
    // The key carries the index, so the first box finds the row valueBoxes[0]. The temporary bytes
    // behind constData() live until the end of the statement, which covers the call; number() must
    // not keep the pointer beyond it.
    for (int i = 0; i < 5; ++i)
        c->valueBoxes[i] = number(QStringLiteral("valueBoxes[%1]").arg(i).toLatin1().constData(), false, 0, 1);
    NUMBER(speedBox, false, 0, 1);
    CHECK(autoShadingBox);
    CHECK(noLensOptimizationBox);
    CHECK(colorCameraBox);
    CHECK(grayChannelBox);
    CHECK(externalTriggerBox);
    CHECK(algorithmDetailsBox);
    CHECK(defectBox);
    CHECK(spotBox);
    CHECK(ignoreAreaBox);
    CHECK(targetLocationBox);
    CHECK(blackAreaBox);
    CHECK(whiteAreaBox);
    CHECK(similarityBox);
    CHECK(whiteCountBox);
    CHECK(temperatureBox);
    CHECK(matchBrightnessBox);
    CHECK(angleCorrectionBox);
}

void FieldMaker::make(IoControls *c) const
{
    // Seconds; the input time-out in whole seconds, the others in tenths.
    NUMBER(inputTimeoutBox, true, 2, 1);
    // With scale 10 a stored 20 is 2.0 seconds here, while for the input time-out above, with
    // scale 1, it is 20 seconds.
    NUMBER(ejectorPulseBox, true, 2, 10);
    NUMBER(clampPulseBox, true, 2, 10);
    NUMBER(preCutClampBox, true, 2, 10);
    NUMBER(debounceBox, true, 2, 10);
    NUMBER(alarmDurationBox, true, 2, 10);
    LIST(spareInputList);
    LIST(spareOutputList);
    // The paged screen has no list for outputs 5 to 10: they keep the
    // level stored for output 5.
    const int idleLists = m_front == Dialog ? IoFields::kIdleLevelLists : IoFields::kIdleLevelLists - 1;
    // The name is passed without an index because entries() tests only its beginning.
    for (int i = 0; i < idleLists; ++i)
        c->idleLevelLists[i] = list("idleLevelLists[]");
    // i is at once the switch number in IoFields, the index in the caption key and the index into
    // kSwitchWords in bindIoFields(). A new switch has to take the same place in all of them, or a
    // box would show one caption and write another word.
    for (int i = 0; i < IoFields::SwitchCount; ++i) {
        // The paged screen has no separate detection signals switch; the
        // word keeps what the dialog stored.
        if (m_front == Paged && i == IoFields::SeparateDetectSignals)
            continue;
        c->switchBoxes[i] = check(QStringLiteral("switchBoxes[%1]").arg(i).toLatin1().constData());
    }
    LIST(machineTypeList);
    LIST(stationList);
    LIST(portList);
}

void FieldMaker::make(AdvancedControls *c) const
{
    c->groupName = m_style.edit(6);   // letters, the keyboard of the screen
    // entries() has no case for this name, so the list starts without entries and the groups have
    // to be added after make().
    LIST(groupList);
    NUMBER(maxOffsetBox, false, 0, 1);
    NUMBER(diffMultipleBox, false, 0, 1);
    NUMBER(minSpotBox, false, 0, 1);
    NUMBER(maxAngleBox, false, 0, 1);
    // Scale 1 with the seconds suffix: a stored 60 reads as 60 seconds, not 6.0 as it would for
    // the delays in tenths.
    NUMBER(screenOffBox, true, 0, 1);
    NUMBER(autoLogoutBox, true, 0, 1);
    NUMBER(templateCountBox, false, 0, 1);
    NUMBER(ngImageBox, false, 0, 1);
    NUMBER(okImageBox, false, 0, 1);
    // Digits. The dialog's fields sit in a frame of their own, so their
    // pad's container is their grandparent (8); the paged screen's sit on
    // the screen itself (its 4 is no bit Edit reads).
    const int passwordKind = m_front == Dialog ? 9 : 5;
    // Both fields get the same kind, so a password can be typed in the same way in each. Neither
    // is bound to a word of the record by bindAdvancedFields().
    c->newPassword = m_style.edit(passwordKind);
    c->confirmPassword = m_style.edit(passwordKind);
    BUTTON(changePasswordButton);
    CHECK(showFactoryBox);
    CHECK(showSnapshotBox);
    CHECK(skipShotPasswordBox);
    CHECK(addTemplatePasswordBox);
    CHECK(stopDetectPasswordBox);
    CHECK(saveRawFramesBox);
    CHECK(templateIsNgBox);
    CHECK(liveRoiBox);
    CHECK(statisticsBox);
    CHECK(logBox);
    CHECK(temperatureChartBox);
    CHECK(imageZoomBox);
    BUTTON(versionButton);
}

#undef NUMBER
#undef CHECK
#undef LIST
#undef BUTTON

// ---- names ---------------------------------------------------------------

#define NAMED(member) add(QStringLiteral(#member), c.member)

namespace {

// Collects the pairs in the order of the calls. Null pointers are dropped, so a control that a
// front end does not make is absent from the result instead of appearing as an empty entry.
struct Names {
    QVector<NamedControl> out;
    void add(const QString &name, QWidget *w)
    {
        if (w)
            out.append({name, w});
    }
    // Takes the array by reference so that its length N comes from the type and no count has to be
    // kept in step.
    template <typename T, size_t N>
    void addArray(const char *name, T *const (&array)[N])
    {
        // The name replaces %1 first and the index then %2, giving for example switchBoxes[7]. A
        // null element is skipped without renumbering those behind it, so a name keeps pointing at
        // the same slot in both front ends.
        for (size_t i = 0; i < N; ++i)
            add(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i), array[i]);
    }
};

} // namespace

QVector<NamedControl> namedControls(const SystemControls &c)
{
    Names n;
    // NAMED expands to a plain call of add(), so each of these functions needs a local add that
    // forwards to its own collector.
    const auto add = [&n](const QString &name, QWidget *w) { n.add(name, w); };
    NAMED(productDelayBox);
    NAMED(cavityDelayBox);
    NAMED(cavityRecheckBox);
    NAMED(filterSizeBox);
    NAMED(alarmAreaBox);
    NAMED(productDetectBox);
    NAMED(semiAutoBox);
    NAMED(motionCorrectionBox);
    NAMED(syncCavityBox);
    NAMED(passwordBox);
    NAMED(templateUpdateBox);
    NAMED(languageList);
    return n.out;
}

// The order follows make(CameraControls *), but nothing depends on the two matching; what must
// match are the names, which are the keys of kCaptions.
QVector<NamedControl> namedControls(const CameraControls &c)
{
    Names n;
    const auto add = [&n](const QString &name, QWidget *w) { n.add(name, w); };
    NAMED(autoExposeButton);
    NAMED(showModeButton);
    NAMED(nextCameraButton);
    NAMED(reorderButton);
    // Gives the elements names of the same form as the keys that make() builds for the caption
    // rows.
    n.addArray("valueBoxes", c.valueBoxes);
    NAMED(speedBox);
    NAMED(autoShadingBox);
    NAMED(noLensOptimizationBox);
    NAMED(colorCameraBox);
    NAMED(grayChannelBox);
    NAMED(externalTriggerBox);
    NAMED(algorithmDetailsBox);
    NAMED(defectBox);
    NAMED(spotBox);
    NAMED(ignoreAreaBox);
    NAMED(targetLocationBox);
    NAMED(blackAreaBox);
    NAMED(whiteAreaBox);
    NAMED(similarityBox);
    NAMED(whiteCountBox);
    NAMED(temperatureBox);
    NAMED(matchBrightnessBox);
    NAMED(angleCorrectionBox);
    return n.out;
}

QVector<NamedControl> namedControls(const IoControls &c)
{
    Names n;
    const auto add = [&n](const QString &name, QWidget *w) { n.add(name, w); };
    NAMED(inputTimeoutBox);
    NAMED(ejectorPulseBox);
    NAMED(clampPulseBox);
    NAMED(preCutClampBox);
    NAMED(debounceBox);
    NAMED(alarmDurationBox);
    NAMED(spareInputList);
    NAMED(spareOutputList);
    n.addArray("idleLevelLists", c.idleLevelLists);
    // On the paged screen make() leaves one of these slots untouched. Skipping it here relies on
    // the struct having been created with null pointers.
    n.addArray("switchBoxes", c.switchBoxes);
    NAMED(machineTypeList);
    NAMED(stationList);
    NAMED(portList);
    return n.out;
}

// Also names controls that have no binding, such as groupName, the password fields and the
// buttons, so it covers more than FieldBindings::controls() does for this page.
QVector<NamedControl> namedControls(const AdvancedControls &c)
{
    Names n;
    const auto add = [&n](const QString &name, QWidget *w) { n.add(name, w); };
    NAMED(groupName);
    NAMED(groupList);
    NAMED(maxOffsetBox);
    NAMED(diffMultipleBox);
    NAMED(minSpotBox);
    NAMED(maxAngleBox);
    NAMED(screenOffBox);
    NAMED(autoLogoutBox);
    NAMED(templateCountBox);
    NAMED(ngImageBox);
    NAMED(okImageBox);
    NAMED(newPassword);
    NAMED(confirmPassword);
    NAMED(changePasswordButton);
    NAMED(showFactoryBox);
    NAMED(showSnapshotBox);
    NAMED(skipShotPasswordBox);
    NAMED(addTemplatePasswordBox);
    NAMED(stopDetectPasswordBox);
    NAMED(saveRawFramesBox);
    NAMED(templateIsNgBox);
    NAMED(liveRoiBox);
    NAMED(statisticsBox);
    NAMED(logBox);
    NAMED(temperatureChartBox);
    NAMED(imageZoomBox);
    NAMED(versionButton);
    return n.out;
}

#undef NAMED

// ---- binding lists -----------------------------------------------------------

void bindSystemFields(FieldBindings &fields, const SystemControls &c)
{
    // The two delays are elements 0 and 1 of one array, and bind() works out the element from the
    // word. Each call appends to `fields`, so this is to be called once for a page, after make()
    // and before the first load().
    fields.bind({
        {c.productDelayBox, PARAM_WORD(triggerDelay[0])},
        {c.cavityDelayBox, PARAM_WORD(triggerDelay[1])},
        {c.cavityRecheckBox, PARAM_WORD(cavityRecheckCount)},
        {c.filterSizeBox, PARAM_WORD(filterSize)},
        {c.alarmAreaBox, PARAM_WORD(alarmArea)},
        {c.productDetectBox, PARAM_WORD(productDetectEnabled)},
        {c.semiAutoBox, PARAM_WORD(semiAuto)},
        {c.motionCorrectionBox, PARAM_WORD(motionCorrection)},
        {c.syncCavityBox, PARAM_WORD(syncCavityWithProduct)},
        {c.passwordBox, PARAM_WORD(passwordEnabled)},
        {c.templateUpdateBox, PARAM_WORD(templateAutoUpdate)},
    });
}

// The two lists are written back differently. The first uses the default `stored` = true of
// bind(); the second uses the default false of bindPerCamera(), so store() skips the value boxes
// and a page without its own change handler for them would drop the edits. colorCameraBox and the
// four buttons are not bound here.
void bindCameraFields(FieldBindings &fields, const CameraControls &c)
{
    // Words of all cameras, read back when the page is stored.
    fields.bind({
        {c.speedBox, PARAM_WORD(acquisitionSpeed)},
        {c.autoShadingBox, PARAM_WORD(autoShading)},
        {c.noLensOptimizationBox, PARAM_WORD(disableLensOptimization)},
        {c.grayChannelBox, PARAM_WORD(grayChannel)},
        {c.externalTriggerBox, PARAM_WORD(useExternalTrigger)},
        {c.algorithmDetailsBox, PARAM_WORD(showAlgorithmDetails)},
        {c.defectBox, PARAM_WORD(defectDetectEnabled)},
        {c.spotBox, PARAM_WORD(spotDetectEnabled)},
        {c.ignoreAreaBox, PARAM_WORD(ignoreAreaEnabled)},
        {c.targetLocationBox, PARAM_WORD(manualLocateAreaEnabled)},
        {c.blackAreaBox, PARAM_WORD(blackAreaEnabled)},
        {c.whiteAreaBox, PARAM_WORD(whiteAreaEnabled)},
        {c.similarityBox, PARAM_WORD(similarityEnabled)},
        {c.whiteCountBox, PARAM_WORD(whiteCountEnabled)},
        {c.temperatureBox, PARAM_WORD(temperatureAlarmEnabled)},
        {c.matchBrightnessBox, PARAM_WORD(matchTemplateBrightness)},
        {c.angleCorrectionBox, PARAM_WORD(angleCorrection)},
    });
    // Words of the camera shown; the controls write them as they change.
    fields.bindPerCamera({
        {c.valueBoxes[0], PARAM_WORD(exposureTime)},
        {c.valueBoxes[1], PARAM_WORD(gain)},
        {c.valueBoxes[2], PARAM_WORD(sharpness)},
        {c.valueBoxes[3], PARAM_WORD(contrast)},
        {c.valueBoxes[4], PARAM_WORD(gamma)},
    });
}

// The idle level lists take consecutive words counted from outputInitialState[0], so
// idleLevelLists[4] shows outputInitialState[4]. This relies on the elements of the array
// following one another in the record.
void bindIoFields(FieldBindings &fields, const IoControls &c)
{
    // The controls of this list are made by both front ends. They have to exist before the call,
    // since bind() takes no null control.
    fields.bind({
        {c.inputTimeoutBox, PARAM_WORD(inputTimeout)},
        {c.ejectorPulseBox, PARAM_WORD(ejectorPulse)},
        {c.clampPulseBox, PARAM_WORD(clampPulse)},
        {c.preCutClampBox, PARAM_WORD(preCutClamp)},
        {c.debounceBox, PARAM_WORD(debounceTime)},
        {c.alarmDurationBox, PARAM_WORD(alarmDuration)},
        {c.spareInputList, PARAM_WORD(spareInputFunction)},
        {c.spareOutputList, PARAM_WORD(spareOutputFunction)},
    });
    // Outputs 1, 2, the alarm and 4, and in the dialog one more for 5 to 10.
    for (int i = 0; i < IoFields::kIdleLevelLists; ++i)
        if (c.idleLevelLists[i])
            fields.bind(c.idleLevelLists[i], PARAM_WORD(outputInitialState[0]) + i);
    // A switch the front end did not make is passed over, as is a missing idle level list above.
    // Its word then has no binding, so store() leaves the value in the record as it was.
    for (int i = 0; i < IoFields::SwitchCount; ++i)
        if (c.switchBoxes[i])
            fields.bind(c.switchBoxes[i], IoFields::kSwitchWords[i]);
    // The stored number is the index from entries(): for stationList 0 is the left mold, 1 the
    // right mold and 2 both.
    fields.bind({
        {c.machineTypeList, PARAM_WORD(machineTypeSelected)},
        {c.stationList, PARAM_WORD(machineSubMode)},
        {c.portList, PARAM_WORD(ioComPort)},
    });
}

// Leaves out groupName, groupList, the two password fields, the two buttons and saveRawFramesBox.
// load() and store() do not touch these through this list, so the page has to fill and read them
// itself.
void bindAdvancedFields(FieldBindings &fields, const AdvancedControls &c)
{
    // All of these are stored with the page and none depends on a camera, so the camera number
    // given to load() and store() has no effect on them.
    fields.bind({
        {c.maxOffsetBox, PARAM_WORD(maxOffset)},
        {c.diffMultipleBox, PARAM_WORD(diffMultiple)},
        {c.minSpotBox, PARAM_WORD(minSpotSize)},
        {c.maxAngleBox, PARAM_WORD(maxAngle)},
        {c.screenOffBox, PARAM_WORD(screenOffSeconds)},
        {c.autoLogoutBox, PARAM_WORD(autoLogoutSeconds)},
        {c.templateCountBox, PARAM_WORD(maxTemplateCount)},
        {c.ngImageBox, PARAM_WORD(ngImageKeepCount)},
        {c.okImageBox, PARAM_WORD(okImageKeepCount)},
        {c.showFactoryBox, PARAM_WORD(showFactoryParams)},
        {c.showSnapshotBox, PARAM_WORD(showManualSnapshot)},
        {c.skipShotPasswordBox, PARAM_WORD(passwordForSkipShot)},
        {c.addTemplatePasswordBox, PARAM_WORD(passwordForAddTemplate)},
        {c.stopDetectPasswordBox, PARAM_WORD(passwordForStopDetect)},
        {c.templateIsNgBox, PARAM_WORD(templateIsNgImage)},
        {c.liveRoiBox, PARAM_WORD(liveShowRoi)},
        {c.statisticsBox, PARAM_WORD(statisticsEnabled)},
        {c.logBox, PARAM_WORD(logEnabled)},
        {c.temperatureChartBox, PARAM_WORD(temperatureChartEnabled)},
        {c.imageZoomBox, PARAM_WORD(imageZoom)},
    });
}
