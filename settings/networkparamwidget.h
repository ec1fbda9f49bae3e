#pragma once
// The network page of the settings dialog. It edits the IoT bean itself,
// not the working record: the service switch acts at once, the device name
// and the picture choice are stored on OK; once a second it shows the state
// of the link to the local IoT program, and it shows the encrypted device
// id as the device's QR code.

#include "settings/tabparamwidget.h"

#include <QPixmap>

class CheckBox;
class Edit;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTimer;

namespace Iot2BeanNS {
class Iot2Bean;
}

// The IoT bean of the publishing manager (created when needed), or null.
Iot2BeanNS::Iot2Bean *findIot2Bean();

class NetworkParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit NetworkParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // The QR code of the text: modules of `moduleSize` pixels, a quiet zone
    // of `margin` modules, black on white; null when it cannot be encoded.
    static QPixmap makeQrPixmap(const QString &text, int moduleSize, int margin);
    // The state text of the link for the bean (null: no bean).
    static QString linkStateText(const Iot2BeanNS::Iot2Bean *bean);

    QListWidget *sectionList = nullptr;
    QStackedWidget *sectionPages = nullptr;
    CheckBox *iotEnableBox = nullptr;
    Edit *deviceNameEdit = nullptr;
    CheckBox *noPictureBox = nullptr;
    CheckBox *ngPictureBox = nullptr;
    QLabel *linkStateLabel = nullptr;
    QLabel *qrLabel = nullptr;
    QTimer *linkTimer = nullptr;

public slots:
    void slotUpdateCntedLab();

private:
    QWidget *createIotPage();
    void iotSwitched(int state);
};
