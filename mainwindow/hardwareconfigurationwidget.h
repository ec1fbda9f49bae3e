#pragma once
// The hardware summary: the machine's hardware as name and value rows from
// conf.txt, with a "Count" row that shows the cameras actually opened, and
// a confirm button that leads on to the paged settings screen.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class ColorButton;
class MoJuWizard;
class QGridLayout;
class QLabel;

class HardwareConfigurationWidget : public QWidget
{
    Q_OBJECT
public:
    using Rows = QList<QPair<QString, QString>>;

    // A child of the main window, whose camera count it shows and whose
    // paged settings screen it leads to (neither without a window).
    explicit HardwareConfigurationWidget(MoJuWizard *window = nullptr);

    // The rows of the file: one per non-empty line, name and value split at
    // the first tab (further parts dropped), "_" shown as a blank. A row
    // without a value is a heading. A file that cannot be read gives none.
    static void readConf(Rows &rows, const QString &path = QStringLiteral("conf.txt"));

    ColorButton *confirmButton = nullptr;
    // The value of the "Count" row; null when the file has none.
    QLabel *countLabel = nullptr;
    QGridLayout *grid = nullptr;

public slots:
    void slotConfirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MoJuWizard *m_window;
};
