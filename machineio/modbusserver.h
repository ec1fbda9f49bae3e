#pragma once
// Modbus TCP server for plant systems: a read table the main window fills
// (state, counters, results, temperatures) and a write table clients fill
// (clear counters, select the parameter group). Function 03 on the read
// table and 0x10 on the write table, unit id 1; other functions and
// requests outside the tables get the standard exception reply.

#include <QByteArray>
#include <QElapsedTimer>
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

    // Register 0 says detection runs (1) only while the monitor watches the
    // machine: while the board is lost, or its inputs are not known yet, it
    // reads 0 whatever was set. Watched until told otherwise.
    void setBoardWatched(bool watched);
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
    int maxConnections() const { return maxConnections_; }
    int maxPerAddress() const { return maxPerAddress_; }
    int idleSeconds() const { return idleSeconds_; }

signals:
    // Emitted in the thread the server object lives in (the GUI thread):
    // every write register written since the last emission, once, however
    // many requests wrote it. Never more than one emission is pending.
    void sigWriteChange(chg_WriteData_index indexes);
    void readyToClose();

private:
    struct Connection {
        QByteArray buffer;
        QHostAddress peer;
        // The connect time until the first request, then that of the last.
        qint64 lastRequestMs = 0;
        bool requested = false;
    };
    // What a peer sent that was not served, summed for the log.
    struct Dropped {
        qint64 lastInfoMs = -1;
        qint64 junkBytes = 0;
        int refusedWrites = 0;
        int exceptions = 0;
        bool any() const { return junkBytes > 0 || refusedWrites > 0 || exceptions > 0; }
    };

    void serverTask(class QSemaphore *ready);
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void closeConnection(QTcpSocket *socket, const char *why);
    // Closes a connection so that one of peer fits; false when the new
    // client must be refused instead.
    bool makeRoomFor(const QHostAddress &peer);
    void sweep();
    // Handles one whole request frame; returns the reply (empty: none).
    QByteArray handleFrame(const QByteArray &frame, const QHostAddress &peer);
    bool writeAllowed(const QHostAddress &peer) const;
    void noteDropped(const QHostAddress &peer, qint64 junkBytes, int refusedWrites, int exceptions);
    void logDropped(const QString &peer, Dropped &d, qint64 now);
    // GUI thread: hands the written indexes on.
    void deliverWrites();

    // Milliseconds on a monotonic clock: a step of the wall clock neither
    // closes live connections nor keeps idle ones.
    qint64 nowMs() const { return clock_.elapsed(); }
    QElapsedTimer clock_;

    QHostAddress address_;
    quint16 port_ = 502;
    int maxConnections_ = 16;
    int maxPerAddress_ = 8;
    int idleSeconds_ = 60;
    std::shared_ptr<QThreadPool> socketThreadPool_;
    // Owned and used by the server task only.
    QTcpServer *tcpServer_ = nullptr;
    QHash<QTcpSocket *, Connection> connections_;
    QHash<QString, Dropped> dropped_;
    std::atomic<bool> listening_{false};
    std::atomic<int> openConnections_{0};

    QList<QHostAddress> writeClients_;

    QVector<quint16> readRegisters_;
    bool boardWatched_ = true;
    QVector<quint16> writeRegisters_;
    // Under tableMutex_: written since the last delivery, and whether a
    // delivery is already queued.
    QVector<bool> pendingWrites_;
    bool deliveryQueued_ = false;
    mutable QMutex tableMutex_;
};
