#pragma once
// Modbus TCP server for plant systems: a read table the main window fills
// (state, counters, results, temperatures) and a write table clients fill
// (clear counters, select the parameter group). Function 03 on the read
// table and 0x10 on the write table, unit id 1; anything else gets no reply.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVector>

#include <atomic>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QThreadPool;

// The write-table indexes a client request changed, in ascending order.
typedef QList<int> chg_WriteData_index;

class ModbusServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRegisterCount = 500;
    // Largest register count one request may carry.
    static constexpr int kMaxRequestCount = 125;

    // Starts serving on the site's Modbus port and returns once the server
    // listens or has failed to.
    ModbusServer();
    ~ModbusServer() override;

    void setReadRegister(int index, quint16 value);
    void setReadRegisters(int start, QVector<quint16> values);
    // Leaves value untouched for an index outside the table.
    void getWriteRegister(int index, quint16 &value);

    // Ends the server task and waits for it.
    void stop();

    bool isListening() const { return listening_.load(); }
    quint16 port() const { return port_; }
    // Client connections whose socket still exists.
    int connectionCount() const { return openConnections_.load(); }

signals:
    void sigWriteChange(chg_WriteData_index indexes);
    void readyToClose();

private:
    void serverTask(class QSemaphore *ready);
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    // Handles one whole request frame; returns the reply (empty: none).
    QByteArray handleFrame(const QByteArray &frame, const QHostAddress &peer);
    bool writeAllowed(const QHostAddress &peer) const;

    QHostAddress address_;
    quint16 port_ = 502;
    std::shared_ptr<QThreadPool> socketThreadPool_;
    // Owned and used by the server task only.
    QTcpServer *tcpServer_ = nullptr;
    QHash<QTcpSocket *, QByteArray> recvBuffers_;
    std::atomic<bool> listening_{false};
    std::atomic<int> openConnections_{0};

    QList<QHostAddress> writeClients_;

    QVector<quint16> readRegisters_;
    QVector<quint16> writeRegisters_;
    mutable QMutex tableMutex_;
};
