#pragma once
// Link layer of the serial I/O board of the moulding machine: the port and
// its settings, the 6-byte command frames (monitor to board), the 8-byte
// reply frames (board to monitor) and their additive checksum.

#include <QString>

#include <cstdint>

class QSerialPort;

namespace IOBoard {
constexpr uint8_t kFrameStart = 0x5F;
constexpr uint8_t kFrameEnd = 0xF5;
constexpr int kCommandFrameSize = 6;
constexpr int kReplyFrameSize = 8;

// Commands.
constexpr uint8_t kSetOutputs = 1;
constexpr uint8_t kPollInputs = 2;
constexpr uint8_t kFirstDataRequest = 3;
constexpr uint8_t kSecondDataRequest = 4;

// Reply types.
constexpr uint8_t kInputReport = 2;
} // namespace IOBoard

// "COM%1" for the board's port index (0 gives COM1).
QString ioBoardPortName(int ioComPort);

// Creates the board's port from the live parameters' port index (the site
// setting serialPort names the device when set), opens it for reading and
// writing at 115200 8N1 without flow control. A port that does not open is
// logged and stays closed. The port has no parent; the caller owns it.
QSerialPort *openIOBoardPort();

// Opens an existing port object again (after the line was lost) with the
// same settings; true when it is open afterwards. Logs nothing.
bool reopenIOBoardPort(QSerialPort *port);

// 8-bit sum of count bytes, carry dropped.
uint8_t ioFrameChecksum(const uint8_t *bytes, int count);

// Fills frame with the 6-byte command frame.
void buildIOBoardFrame(uint8_t command, uint16_t value, uint8_t frame[IOBoard::kCommandFrameSize]);

// Writes one command frame in one write; false when the port refused it.
// Only the I/O thread calls this.
bool sendIOBoardFrame(QSerialPort *port, uint8_t command, uint16_t value);
