#pragma once
// The full-screen temperature waveform page: the live plot with its filters,
// the history search, the regular-recording interval and the export.

#include <QDialog>
#include <QString>
#include <functional>

class ComboBox;
class Edit;
class FromTimeToTime;
class QCheckBox;
class mCustomPlot;
class tipbox;

class TemperatureChartWidget : public QDialog
{
    Q_OBJECT
public:
    explicit TemperatureChartWidget(QWidget *parent = nullptr);

    void startRealTime();
    void search();
    void exportData();
    void closeChart();
    void applyRecordMinutes();

    // Picks the export folder; the platform's directory dialog unless a
    // test replaces it.
    using FolderChooser = std::function<QString(QWidget *)>;
    static void setFolderChooser(FolderChooser chooser);
    // Runs a modal box and returns its result; exec() unless a test replaces it.
    using BoxRunner = std::function<int(QDialog *)>;
    static void setBoxRunner(BoxRunner runner);

    ComboBox *cameraBox = nullptr;
    ComboBox *groupBox = nullptr;
    ComboBox *regionBox = nullptr;
    mCustomPlot *plot = nullptr;
    FromTimeToTime *rangeField = nullptr;
    tipbox *loadingBox = nullptr;
    QCheckBox *regularCheck = nullptr;
    Edit *minutesEdit = nullptr;
    // The last finish box shown (tests).
    tipbox *lastFinishBox = nullptr;

public slots:
    void comboxChange(int index);
    void finishSearch();
    void finishExport(bool succeeded);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
