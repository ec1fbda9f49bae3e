#pragma once
// The operator manual as full-screen pictures: every PNG file of the help
// folder of the language in force is one page, in name order.

#include <QPixmap>
#include <QWidget>

class ColorButton;

// Index of the page shown; kept while the viewer is hidden.
extern int g_helpPage;

class HelpWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;
    static constexpr int kAlarmPage = 6;

    // Loads the pages of "./help/" (Chinese) or "./help-en/" (every other
    // language) once.
    explicit HelpWidget(QWidget *parent = nullptr);
    ~HelpWidget() override;

    // The folder of a language, with its trailing slash.
    static QString folderFor(int languageIndex);

    QPixmap *pages[kMaxPages] = {};
    int pageCount = 0;
    ColorButton *lastButton = nullptr;
    ColorButton *nextButton = nullptr;
    ColorButton *alarmButton = nullptr;
    ColorButton *returnButton = nullptr;

public slots:
    void SlotReturn();
    void SlotNext();
    void SlotLast();
    void SlotAlarm();

protected:
    void paintEvent(QPaintEvent *event) override;
};
