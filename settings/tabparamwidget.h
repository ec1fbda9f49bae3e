#pragma once
// One page of a settings dialog. The dialog loads every page once when it is
// built and stores every page into the working record when it is accepted;
// a page never touches the live record.

#include <QWidget>

class TabParamWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TabParamWidget(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    // Fills the page's controls from the working record.
    virtual void loadPage() = 0;
    // Writes the page's controls into the working record.
    virtual void storePage() = 0;
};
