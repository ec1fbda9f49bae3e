#pragma once
// What the touch kit needs from the window it runs in. The window installs
// itself with setTouchKitHost(); without a host the kit keeps the active
// field itself and wakes nothing.

#include <QObject>

class Edit;

class TouchKitHost
{
public:
    virtual ~TouchKitHost() = default;
    // The field the on-screen keyboards deliver to (null when none).
    virtual Edit *activeField() const = 0;
    virtual void setActiveField(Edit *field) = 0;
    // A box the operator must see is being shown: light a dark screen.
    virtual void wakeScreen() = 0;
};

// Null uninstalls.
void setTouchKitHost(TouchKitHost *host);
TouchKitHost *touchKitHost();

// The active field, through the host when there is one.
Edit *activeEdit();
void setActiveEdit(Edit *field);
// A field going away is the active field no more, wherever it was kept.
void forgetActiveEdit(Edit *field);

// What the kit tells whoever runs it.
class TouchKitEvents : public QObject
{
    Q_OBJECT
public:
    static TouchKitEvents *instance();

signals:
    // Each checked password entry, with the level it grants (0 for a wrong
    // one), before the box closes. Connect it directly: callers read the
    // level as soon as exec() returns.
    void accessLevelEntered(int level);
};
