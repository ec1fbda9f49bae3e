#pragma once
// The boxes and keyboards every screen shares: g_confirmBox, g_passwordBox,
// gpNumberInput and gpNumCharInput.

#include <QMetaObject>

class QObject;

// Brings the first shared keyboards back at once when a dialog they were
// shown in takes them down with it.
struct KeyboardRenewal {
    QMetaObject::Connection numberInput;
    QMetaObject::Connection numCharInput;
    // Before the owner of the keyboards destroys them on purpose.
    void stop();
};

// Creates them all without a parent, hidden. The renewal runs in context
// and ends with it.
KeyboardRenewal createSharedBoxesAndKeyboards(QObject *context);
