/*
 * Builds the message box, the password box and the two on-screen keyboards as parentless globals,
 * and ties one renewal connection to each keyboard.
 */
#include "uikit/sharedboxes.h"

#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QObject>

void KeyboardRenewal::stop()
{
    // Disconnected first, so that destroying the keyboards afterwards does not create new ones
    // straight away.
    QObject::disconnect(numberInput);
    QObject::disconnect(numCharInput);
}

KeyboardRenewal createSharedBoxesAndKeyboards(QObject *context)
{
    g_confirmBox = new tipbox(2, nullptr, 600, 420);
    g_confirmBox->hide();
    g_confirmBox->setWindowFlags(g_confirmBox->windowFlags() | Qt::CustomizeWindowHint
                                 | Qt::WindowStaysOnTopHint);

    KeyboardRenewal renewal;
    gpNumberInput = new NumberInput(nullptr);
    // The global still points at the dead keyboard when destroyed arrives, so the handler
    // overwrites it.
    renewal.numberInput = QObject::connect(gpNumberInput, &QObject::destroyed, context,
                                           [] { gpNumberInput = new NumberInput(nullptr); });
    gpNumCharInput = new NumCharInput(nullptr);
    renewal.numCharInput = QObject::connect(gpNumCharInput, &QObject::destroyed, context,
                                            [] { gpNumCharInput = new NumCharInput(nullptr); });

    g_passwordBox = new inputbox(0, nullptr);
    g_passwordBox->hide();
    return renewal;
}
