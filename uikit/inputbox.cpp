/*
 * Turns a typed secret into an access level and hands it to the rest of the program. OK leads to
 * accept(), which gets the level from levelFor(), empties the field and emits accessLevelEntered;
 * a level above 0 closes the dialog, while 0 leaves it open for another try. levelFor() compares
 * the text with the stored advanced code and then with the user password. Both are read afresh at
 * each check, so a change counts from the next entry.
 */
#include "uikit/inputbox.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sitesettings.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"
#include "uikit/touchkithost.h"
#include "uikit/uikitresources.h"

#include <QDebug>
#include <QPainter>

inputbox *g_passwordBox = nullptr;

std::function<QDateTime()> inputbox::clock = [] { return QDateTime::currentDateTime(); };

namespace {

// The stored form of the factory advanced code 6472 (same hashing as the
// user password), so the code itself appears nowhere in the program.
const char kFactoryAccessCodeHash[] =
    "pbkdf2-sha256$20000$pZ9hfETx9IWPedrYUmpNWw==$u9oQCjLqV1JaCXn8AwTmLzjUTkuJ43G4J5wttKvERJw=";

QString storedAccessCode()
{
    const QString stored = SiteSettings::instance().stringValue(QStringLiteral("advancedAccessCode"),
                                                                QLatin1String(kFactoryAccessCodeHash));
    // The warning is logged once per run, though this runs again for later entries; the stored
    // value is returned as it stands either way.
    if (!stored.isEmpty() && !isHashedPassword(stored)) {
        static bool warned = false;
        if (!warned)
            qWarning() << "site setting advancedAccessCode is not stored as a hash";
        warned = true;
    }
    return stored;
}

bool advancedCodeMatches(const QString &typed)
{
    const QString stored = storedAccessCode();
    if (stored.isEmpty())
        return false;
    QString code = typed;
    if (g_liveParams && g_liveParams->passwordEnabled) {
        // The code followed by the month, day and hour of this moment.
        const QString hour = inputbox::clock().toString(QStringLiteral("MMddhh"));
        // At 14:20 on 5 March the ending is "030514" (hh counts 00 to 23 without an AM/PM mark),
        // so ten typed characters leave a code of four. The size test refuses the ending alone, so
        // the code left here is not empty.
        if (typed.size() <= hour.size() || !typed.endsWith(hour))
            return false;
        code = typed.left(typed.size() - hour.size());
    }
    return checkUserPassword(code, stored);
}

bool userPasswordMatches(const QString &typed)
{
    if (!g_liveParams)
        return false;
    const QString stored = QString::fromLatin1(g_liveParams->password);
    // An empty stored password means there is no user password.
    if (stored.isEmpty())
        return false;
    return checkUserPassword(typed, stored);
}

} // namespace

int inputbox::levelFor(const QString &typed)
{
    if (typed.isEmpty())
        return 0;
    // Tried first, so text that matches both secrets grants 2.
    if (advancedCodeMatches(typed))
        return 2;
    if (userPasswordMatches(typed))
        return 1;
    return 0;
}

inputbox::inputbox(int kind, QWidget *parent)
    : QDialog(parent)
{
    initUikitResources();
    setGeometry(g_screenWidth / 2 - 375, g_screenHeight / 2 - 275, 750, 550);
    passwordEdit = new Edit(kind, this, 1);
    passwordEdit->appendTypedDigits = true;
    passwordEdit->setPlaceholderText(tr("请输入密码"));
    passwordEdit->setGeometry(100, 230, 550, 60);
    passwordEdit->setFont(QFont(QStringLiteral("SimHei"), 18));
    passwordEdit->setEchoMode(QLineEdit::Password);
    setObjectName(QStringLiteral("inputbox"));

    auto *cancel = new cancelbtn(this);
    // Cancel spans 225 to 360 and OK starts at 390, a 30-pixel gap in the middle of the 750-pixel
    // box.
    cancel->setGeometry((750 - 30) / 2 - 135, (550 + 240) / 2, 135, 60);
    auto *ok = new okbtn(this);
    ok->setGeometry((750 + 30) / 2, (550 + 240) / 2, 135, 60);
    connect(ok, &QPushButton::clicked, this, &inputbox::accept);
    connect(cancel, &QPushButton::clicked, this, &inputbox::reject);

    // setWindowFlags replaces the whole set, so the type bits are carried over to keep this a
    // dialog window.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
}

void inputbox::accept()
{
    const int level = levelFor(passwordEdit->text());
    // The secret does not stay in the field once it has been checked.
    passwordEdit->clear();
    emit TouchKitEvents::instance()->accessLevelEntered(level);
    if (level > 0) {
        // After a wrong entry the hint still shows the error; the prompt is put back for the next
        // time the box opens.
        passwordEdit->setPlaceholderText(messageText(MSG_PASSWORD_PROMPT));
        QDialog::accept();
        return;
    }
    // A wrong entry also ends a level granted before.
    passwordEdit->setPlaceholderText(messageText(MSG_WRONG_PASSWORD));
}

void inputbox::reject()
{
    // Cancelling emits no level, so this path leaves one granted before untouched.
    passwordEdit->clear();
    QDialog::reject();
}

void inputbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, width(), 60), QColor(0x35, 0x3D, 0x45));
    painter.fillRect(QRect(0, 60, width(), height() - 60), QColor(0x26, 0x2E, 0x34));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("SimHei"), 15));
    paintBoxTitle(painter, QRect(15, 15, 72, 32), tr("输入框"));
    painter.drawText(QPoint(100, 200), tr("请输入密码"));
}
