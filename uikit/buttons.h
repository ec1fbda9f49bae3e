#pragma once
// Flat, finger-sized buttons and the drop-down of the touch screens.

#include <QComboBox>
#include <QPushButton>

class QAbstractButton;
class QListView;

// Blue push button; colour 1 makes it red.
class ColorButton : public QPushButton
{
public:
    ColorButton(const QString &text, QWidget *parent = nullptr, int colour = 0);
};

// On-off toggle: blue when checked, red when not.
class customButton : public QPushButton
{
    Q_OBJECT
public:
    explicit customButton(QWidget *parent = nullptr);
};

// Never takes the focus, ignores the wheel and reports every touch.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    static void setViewFont(QComboBox *comboBox, const QFont &font);

    QListView *listView = nullptr;

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void setComboBoxStyle(QWidget *widget, int itemHeight);
// Step buttons repeat while held: first after 300 ms, then every 50 ms.
void setButtonAutoRepeat(QAbstractButton *button);
