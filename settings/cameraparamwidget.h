#pragma once
// The camera page of the settings dialog. Per-camera values go into the
// working record the moment they change and are pushed to the camera at
// once, so the operator sees the effect before accepting; the switches for
// all cameras are stored with the page. A thermal camera shows its own
// labels and ranges; simple display hides the switches so that the picture
// behind the see-through dialog shows.

#include "settings/camerafields.h"
#include "settings/tabparamwidget.h"

class CammerWidget;
class CheckBox;
class ColorButton;
class QLabel;
class SettingsHost;

// The controls it shares with the paged screen are those of CameraControls;
// on a thermal camera its value boxes show emissivity, reflected and
// atmospheric temperature, temperature range and target distance, as the
// thermal drivers take these five words.
class CameraParamWidget : public TabParamWidget, public CameraControls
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
    // Restores the camera's own defaults.
    ColorButton *restoreButton = nullptr;

    QLabel *switchHeading = nullptr;
    CheckBox *mirrorHorizontalBox = nullptr;
    CheckBox *mirrorVerticalBox = nullptr;
    CheckBox *timedDetectionBox = nullptr;
    // The caption and reorderButton.
    QWidget *reorderRow = nullptr;
    QLabel *reorderLabel = nullptr;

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
