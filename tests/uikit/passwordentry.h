#pragma once
// Typing into the password box the way a finger does, and the stored user
// password it is checked against.

#include "app/params/sysparams.h"
#include "uikit/edit.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"

#include <QButtonGroup>
#include <QtTest>

#include <cstring>

inline void setStoredPassword(SysParams *p, const QString &stored)
{
    std::memset(p->password, 0, sizeof(p->password));
    const QByteArray latin = stored.toLatin1();
    std::memcpy(p->password, latin.constData(), size_t(qMin(latin.size(), int(sizeof(p->password)) - 1)));
}

// Touches the box's field and types the digits on the pad that opens.
inline void typeOnPad(inputbox *box, const QString &digits)
{
    QTest::mouseClick(box->passwordEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    auto *pad = qobject_cast<NumberKeyPad *>(gpNumKeyPad);
    QVERIFY(pad);
    QCOMPARE(pad->parentWidget(), box);
    for (QChar c : digits)
        QTest::mouseClick(pad->buttonGroup->button(c.digitValue()), Qt::LeftButton);
    QCOMPARE(box->passwordEdit->text(), digits);
}
