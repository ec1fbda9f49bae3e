#pragma once
// The camera page of the settings dialog. Per-camera values go into the
// working record the moment they change and are pushed to the camera at
// once, so the operator sees the effect before accepting; the switches for
// all cameras are stored with the page. A thermal camera shows its own
// labels and ranges; simple display hides the switches so that the picture
// behind the see-through dialog shows.

#include "settings/fieldbinding.h"
#include "settings/tabparamwidget.h"

class CammerWidget;
class CheckBox;
class ColorButton;
class EditBox;
class QLabel;
class SettingsHost;

class CameraParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit CameraParamWidget(SettingsHost *host, QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // The view of the page's camera (null when it has none).
    CammerWidget *cameraView() const;

    int cameraIndex = 0;
    bool simpleDisplay = true;

    QLabel *titleLabel = nullptr;
    CheckBox *enableBox = nullptr;
    ColorButton *showModeButton = nullptr;
    ColorButton *nextCameraButton = nullptr;
    ColorButton *autoExposeButton = nullptr;
    ColorButton *restoreButton = nullptr;
    // Exposure, gain, sharpness, contrast, gamma; on a thermal camera
    // emissivity, reflected and atmospheric temperature, temperature range
    // and target distance, as the thermal drivers take these five words.
    EditBox *valueBoxes[5] = {};
    EditBox *speedBox = nullptr;

    QLabel *switchHeading = nullptr;
    CheckBox *autoShadingBox = nullptr;
    CheckBox *noLensOptimizationBox = nullptr;
    CheckBox *colorCameraBox = nullptr;
    CheckBox *grayChannelBox = nullptr;
    CheckBox *externalTriggerBox = nullptr;
    CheckBox *algorithmDetailsBox = nullptr;
    CheckBox *defectBox = nullptr;
    CheckBox *spotBox = nullptr;
    CheckBox *ignoreAreaBox = nullptr;
    CheckBox *targetLocationBox = nullptr;
    CheckBox *blackAreaBox = nullptr;
    CheckBox *whiteAreaBox = nullptr;
    CheckBox *similarityBox = nullptr;
    CheckBox *whiteCountBox = nullptr;
    CheckBox *temperatureBox = nullptr;
    CheckBox *matchBrightnessBox = nullptr;
    CheckBox *angleCorrectionBox = nullptr;
    CheckBox *mirrorHorizontalBox = nullptr;
    CheckBox *mirrorVerticalBox = nullptr;
    CheckBox *timedDetectionBox = nullptr;
    QWidget *reorderRow = nullptr;
    QLabel *reorderLabel = nullptr;
    ColorButton *reorderButton = nullptr;

signals:
    // 1: simple display (the dialog turns see-through), 0: full display.
    void showModeChange(int simple);

public slots:
    void SlotChangeShowMode();
    // The next opened camera (after the last one the first).
    void switchCamera();
    void restoreDefaults();
    void openCameraOrder();

    // The controls of the record: the words of all cameras and those of the
    // camera shown.
    const FieldBindings &fields() const { return m_fields; }

private:
    SettingsHost *m_host = nullptr;
    FieldBindings m_fields;
    // Labels, ranges and visibility of the value boxes for the camera.
    void showCameraKind();
    void setTitle();
    void fillValueBoxes();
    void onValueChanged(int box, int value);
    // The switches of the column: all-camera words and the per-camera ones.
    QList<CheckBox *> switchColumn() const;
};
