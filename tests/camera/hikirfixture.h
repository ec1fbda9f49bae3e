// Shared by the thermal driver's tests: the login the fake network SDK
// expects, and the site settings that point the driver at the fakes and at
// cameras on the loopback subnets 127.0.n.
#pragma once

#include "tests/camera/vendorfixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace HikIRFixture {

const QString kSecret = QStringLiteral("Zq7-site-secret");
const QString kUser = QStringLiteral("operator");

inline void writeSettings(const QString &password = kSecret)
{
    QJsonObject o{{"hikIRNetLibrary", QStringLiteral(FAKE_HCNET)},
                  {"hikIRPlayLibrary", QStringLiteral(FAKE_PLAYCTRL)},
                  {"hikIRUser", kUser},
                  {"hikIRPassword", password},
                  {"hikIRAddressPattern", QStringLiteral("127.0.%1.1")}};
    TestSupport::writeSiteSettings(QJsonDocument(o).toJson());
}

// Both fakes emptied, the login set, the settings written, the log cleared.
inline void reset(const FakeVendorSdk &net, const FakeVendorSdk &play)
{
    net(QStringLiteral("reset"));
    play(QStringLiteral("reset"));
    net(QStringLiteral("credentials %1 %2").arg(kUser, kSecret));
    writeSettings();
    CapturedLog::clear();
}

} // namespace HikIRFixture
