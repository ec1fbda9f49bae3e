#pragma once
// A Modbus TCP client on the loopback for the monitor's tests (libmodbus):
// each read connects, reads holding registers and closes again.

#include <QVector>

#include <modbus/modbus.h>

struct ModbusClient
{
    modbus_t *ctx = nullptr;
    explicit ModbusClient(int port)
    {
        ctx = modbus_new_tcp("127.0.0.1", port);
        modbus_set_slave(ctx, 1);
        modbus_set_response_timeout(ctx, 1, 0);
    }
    ~ModbusClient()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    ModbusClient(const ModbusClient &) = delete;
    ModbusClient &operator=(const ModbusClient &) = delete;

    // Registers start .. start + count - 1, empty when the read fails.
    QVector<quint16> read(int start, int count)
    {
        QVector<uint16_t> regs(count);
        if (modbus_connect(ctx) != 0 || modbus_read_registers(ctx, start, count, regs.data()) != count)
            return {};
        modbus_close(ctx);
        return QVector<quint16>(regs.begin(), regs.end());
    }
    // One register, -1 when the read fails.
    int read(int index)
    {
        const QVector<quint16> one = read(index, 1);
        return one.isEmpty() ? -1 : one[0];
    }
};
