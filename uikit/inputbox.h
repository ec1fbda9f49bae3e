#pragma once
// The password box: the one place where the operator proves a right. It
// writes the access level into the main window (0 none, 1 user password,
// 2 advanced code).

#include <QDateTime>
#include <QDialog>

#include <functional>

class Edit;

class inputbox : public QDialog
{
    Q_OBJECT
public:
    // kind goes to the password field (1: digits only).
    inputbox(int kind, QWidget *parent = nullptr);

    Edit *passwordEdit = nullptr;

    // Level the typed text grants (0 when none); reads the live parameters
    // and the site setting advancedAccessCode. Kept nowhere.
    static int levelFor(const QString &typed);

    // The clock of the hour-bound advanced code; tests replace it.
    static std::function<QDateTime()> clock;

public slots:
    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

extern inputbox *g_passwordBox;
