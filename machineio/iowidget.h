#pragma once
// The multiple-detection I/O page: how many detections a machine cycle has,
// the trigger input of each, which output columns each owns and how each
// cuts. One row (IOCheckComBO) per detection. The page edits its own copies
// and writes them into the working parameter record on OK only.

#include <QWidget>

class CheckBox;
class ComboBox;
class ColorButton;
class IOWidget;
class QLabel;
struct SysParams;

// Detections per cycle offered on the page. The record has ten entries per
// table but stores only eight, and the load keeps the count in 2..8.
constexpr int kIoMinStages = 2;
constexpr int kIoMaxStages = 8;
constexpr int kIoRows = 10;
constexpr int kIoColumns = 10;

class IOCheckComBO : public QWidget
{
    Q_OBJECT
public:
    IOCheckComBO(IOWidget *owner, int row, QWidget *parent, const QString &labelText = QString());

    // Refills the trigger list for n detections with the inputs first..n-1
    // and shows check boxes 0..n-1.
    void fillTriggers(int n, int first);
    // A box that is not checkable is cleared and its text greyed.
    void setBoxCheckable(int column, bool checkable);

    IOWidget *owner;
    int row;
    int trigger = 0;     // chosen input index
    int firstInput = 0;  // input index of the trigger list's first entry
    QLabel *label = nullptr;
    ComboBox *triggerList = nullptr;
    CheckBox *boxes[kIoColumns] = {};
    ComboBox *cutModeList = nullptr;

signals:
    void clickeCheckBox(int row, int column, int state);
    void changeTrigin(int row, int trigger);

public slots:
    void Slotclick0(int state);
    void Slotclick1(int state);
    void Slotclick2(int state);
    void Slotclick3(int state);
    void Slotclick4(int state);
    void Slotclick5(int state);
    void Slotclick6(int state);
    void Slotclick7(int state);
    void SlotChangeTrigin(int index);
    void SlotChangeCutMode(int mode);

private:
    void clickColumn(int column, int state);
};

class IOWidget : public QWidget
{
    Q_OBJECT
public:
    // Child of the paged settings screen; loads from the live record.
    explicit IOWidget(QWidget *parent = nullptr);

    // Trigger entries and check-box texts from the current function names.
    void refreshTexts();

    int detectCount = kIoMinStages;
    int columnStage[kIoColumns] = {};
    int cutMode[kIoRows] = {};
    int inputFunction[kIoColumns] = {};
    int outputFunction[kIoColumns] = {};
    IOCheckComBO *rows[kIoRows] = {};
    ComboBox *countList = nullptr;
    ColorButton *okButton = nullptr;
    ColorButton *resetButton = nullptr;

signals:
    void currentIndexChanged();
    // OK wrote the working record and hid the page; the paged settings screen
    // refreshes its page on it.
    void accepted();

public slots:
    void reset();
    void SlotChangeDetectNum(int index);
    void SlotClickCheckBox(int Detect, int NO, int state);
    // Blocks (checked box) or frees (cleared box) the columns that box
    // Detect/NO decides for the other rows.
    void CheckStatus(int Detect, int NO);
    void SlotChangeTrigin(int Detect, int index);
    void accept();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void load(const SysParams &params);
    void applyCount();
    void centreOnParent();
};
