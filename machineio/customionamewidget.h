#pragma once
// The I/O names page: which machine function each of the ten inputs and
// ten outputs carries. It reads and writes the function tables of the
// multiple-detection I/O page and, on OK, the working parameter record.

#include <QWidget>

class ColorButton;
class ComboBox;
class IOWidget;
class QLabel;

class CustomIONameWidget : public QWidget
{
    Q_OBJECT
public:
    // parent: the main window, on which the page centres itself; settingsScreen:
    // the paged settings screen that OK returns to (may be null).
    CustomIONameWidget(IOWidget *ioPage, QWidget *settingsScreen, QWidget *parent = nullptr);

    // The lists from the I/O page's function tables.
    void loadParams();

    IOWidget *ioPage;
    QWidget *settingsScreen;
    QLabel *inputLabels[10] = {};
    ComboBox *inputLists[10] = {};
    QLabel *outputLabels[10] = {};
    ComboBox *outputLists[10] = {};
    ColorButton *okButton = nullptr;

public slots:
    void accept();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
