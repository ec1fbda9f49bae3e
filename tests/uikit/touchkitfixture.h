#pragma once
// The touch kit set up as the main window sets it up, without the window:
// the message table, default parameters, the screen size the window gives,
// the shared boxes and keyboards, and a host that keeps what a window keeps.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"
#include "uikit/sharedboxes.h"
#include "uikit/touchkithost.h"

#include <QObject>

class TestTouchKitHost : public TouchKitHost
{
public:
    Edit *field = nullptr;
    int accessLevel = 0;   // follows TouchKitEvents::accessLevelEntered
    int wakes = 0;

    Edit *activeField() const override { return field; }
    void setActiveField(Edit *f) override { field = f; }
    void wakeScreen() override { ++wakes; }
};

class TouchKitFixture
{
public:
    SysParams params {};
    TestTouchKitHost host;

    TouchKitFixture()
    {
        loadMessageTable();
        g_languageIndex = 0;
        initSysParamDefaults(&params);
        g_liveParams = &params;
        g_screenWidth = 1753;
        g_screenHeight = 1017;
        m_renewal = createSharedBoxesAndKeyboards(&m_context);
        setTouchKitHost(&host);
        QObject::connect(TouchKitEvents::instance(), &TouchKitEvents::accessLevelEntered, &m_context,
                         [this](int level) { host.accessLevel = level; }, Qt::DirectConnection);
    }
    ~TouchKitFixture()
    {
        setTouchKitHost(nullptr);
        m_renewal.stop();
        delete gpNumberInput;
        delete gpNumCharInput;
        delete g_passwordBox;
        g_passwordBox = nullptr;
        delete g_confirmBox;
        g_confirmBox = nullptr;
        g_liveParams = nullptr;
    }
    TouchKitFixture(const TouchKitFixture &) = delete;
    TouchKitFixture &operator=(const TouchKitFixture &) = delete;

private:
    QObject m_context;   // the renewal and the level connection run in it
    KeyboardRenewal m_renewal;
};
