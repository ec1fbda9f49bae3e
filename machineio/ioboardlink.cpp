#include "machineio/ioboardlink.h"

#include "app/params/sysparams.h"
#include "app/platform.h"

#include <QDebug>
#include <QSerialPort>

QString ioBoardPortName(int ioComPort)
{
    return QStringLiteral("COM%1").arg(ioComPort + 1);
}

namespace {

bool openAndConfigure(QSerialPort *port)
{
    if (!port->open(QIODevice::ReadWrite))
        return false;
    port->setBaudRate(QSerialPort::Baud115200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

} // namespace

QSerialPort *openIOBoardPort()
{
    const int index = g_liveParams ? g_liveParams->ioComPort : 0;
    const QString comName = ioBoardPortName(index);
    const QString device = Platform::serialDevice(comName);

    auto *port = new QSerialPort;
    port->setPortName(device);
    // A line that goes away (an adapter unplugged) is closed at once: left
    // open, its read notifier would fire without end in whatever thread owns
    // the port. The I/O thread opens it again.
    QObject::connect(port, &QSerialPort::errorOccurred, port, [port](QSerialPort::SerialPortError error) {
        if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && port->isOpen())
            port->close();
    });
    if (!openAndConfigure(port)) {
        qWarning() << "io board: cannot open serial port" << device << "(" << comName << "):" << port->errorString()
                   << "- trying again every second";
        return port;
    }
    qInfo() << "io board: serial port" << device << "(" << comName << ") open";
    // The I/O thread tells a loss only of a line that was up.
    port->setProperty("ioBoardOpened", true);
    return port;
}

bool reopenIOBoardPort(QSerialPort *port)
{
    if (port->isOpen())
        port->close();
    port->clearError();
    return openAndConfigure(port);
}

uint8_t ioFrameChecksum(const uint8_t *bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return uint8_t(sum & 0xFF);
}

void buildIOBoardFrame(uint8_t command, uint16_t value, uint8_t frame[IOBoard::kCommandFrameSize])
{
    frame[0] = IOBoard::kFrameStart;
    frame[1] = command;
    frame[2] = uint8_t(value & 0xFF);
    frame[3] = uint8_t(value >> 8);
    frame[4] = ioFrameChecksum(frame, 4);
    frame[5] = IOBoard::kFrameEnd;
}

bool sendIOBoardFrame(QSerialPort *port, uint8_t command, uint16_t value)
{
    uint8_t frame[IOBoard::kCommandFrameSize];
    buildIOBoardFrame(command, value, frame);
    if (port->write(reinterpret_cast<const char *>(frame), IOBoard::kCommandFrameSize) < 0)
        return false;
    // The thread runs no event loop: hand the bytes to the driver now
    // (the board link's 1 ms time-out).
    port->waitForBytesWritten(1);
    return port->isOpen();
}
