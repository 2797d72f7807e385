#pragma once

#include "legacy/CommandValue.h"
#include "legacy/LegacyInterfaces.h"
#include "model/ParameterTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class LocalMacSource;

// The argument of a schedule request (0x78).
struct ScheduleRequest
{
    int scheduleID = 0;   // the record number in the controller
    QString name;
    QStringList macAddrs; // 12-digit unit addresses
    // Decimal digits 0 or 1: digit k, counted from the units digit, selects weekday bit k.
    qint64 repeatWeekdays = 0;
    QDateTime executeTime;
    QList<QDateTime> exceptDates;
    QList<int> paramIDs;
    QList<CommandValue> actualValues;
};

// The earlier engine of the controller link. Its frames have the framing of
// the live frame (start bytes, big-endian length of code and data, CRC-8/MAXIM
// check byte) with other addresses:
//   7E 7E | destination (6, last byte first) 00 | source (6, last byte first) 00 | L (2) | code | data | check
// The source is the phone's own Wi-Fi address; relay and discovery frames go
// to seven zero bytes. The engine owns no socket: it writes on the sockets its
// caller hands it, and parses the blocks its caller delivers. Parameter values
// go through the parameter table ("ControlParamsCommon").
class ProtocolCommon
{
public:
    // Low byte, high byte (both 0xFF when the value has no bytes) and byte count.
    struct TransBytes
    {
        quint8 low = 0xFF;
        quint8 high = 0xFF;
        int count = 0;
    };
    // The bytes of one parameter value and the parameter's offset in the frame.
    struct ValidData
    {
        QByteArray validData;
        int commandAddrOffset = 0;
    };

    static constexpr int kMaxFrameSize = 1024;
    static constexpr int kMaxNameBytes = 20;    // byte-order mark and UTF-16 of a schedule name
    static constexpr int kMax52Length = 381;    // a 0x52 frame of at most 400 bytes

    // Reads the phone's address once, from the interface named by Config/WifiInterface.
    ProtocolCommon();
    explicit ProtocolCommon(LocalMacSource &macSource);

    // 12 upper-case hexadecimal digits, or empty when the address could not be read.
    const QString &localMACAddr() const { return m_localMACAddr; }
    static QString getLocalMACAddress(LocalMacSource &source);

    // Without an overlay the texts are only logged.
    void setStatusOverlay(LegacyStatusOverlay *overlay) { m_overlay = overlay; }
    // The relay connection that the clock requests go out on.
    void setServerSocket(LegacyStreamSocket *socket) { m_serverSocket = socket; }

    // ---- Parameter table and value codec ----
    const ParameterTable &dataArray() const { return m_dataArray; }
    void setDataArray(const ParameterTable &table) { m_dataArray = table; }
    int getPlistIndexByKey(const QString &key, const QString &keyString) const;
    int getPlistIndexByParamID(int paramId) const;
    // The number whose digits start right after curPos (reading stops at the
    // first other character, at length, or before the number would overflow);
    // -1 when no digit follows.
    static int getTheWholeNumber(const QString &text, int length, int curPos);
    static int countOfValidDataBytes(const QString &expression);
    // An int, a 32-bit real, or a null value (kind "bool", an unknown kind, a
    // missing value byte, or a real without a positive divisor).
    static QVariant getActualValueByTransBytesAndExp(const QByteArray &bytes, const QString &expression,
                                                     const QString &valueType);
    static TransBytes getTransBytesByActualValueAndExp(const QString &expression, const QString &valueType,
                                                       double actualValue);
    // nullopt for a parameter id that the table lacks.
    std::optional<ValidData> getValidDataAndCommandOffset(int paramId, double actualValue) const;
    void getMultipleValidDatasAndCommandOffsets(const QList<int> &paramIds, const QList<CommandValue> &actualValues,
                                                QList<QByteArray> &validDatas, QList<int> &commandAddrOffsets) const;
    QString getParsedTextForDisplay(int paramId, const CommandValue &actualValue) const;

    // ---- Addresses as text ----
    // Pairs of hexadecimal digits to bytes in text order, zero-filled to six;
    // false for an odd count, a non-digit or more than 14 digits.
    static bool convertASCIIStringToBytes(const QString &text, QByteArray &output);
    // The bytes from the last to the first as "%02X" each.
    static QString convertBytesToMACString(const QByteArray &bytes, qsizetype bytesBeginPos, qsizetype bytesCount);
    static QString convertBytesToNSString(const QByteArray &bytes, qsizetype bytesBeginPos, qsizetype bytesCount);
    static QString convertBytesToNSStringWithSpaces(const QByteArray &bytes, qsizetype bytesBeginPos,
                                                    qsizetype bytesCount);

    // ---- Writing ----
    void sendCommand(LegacyStreamSocket &socket, const QByteArray &commandData, double timeout, long tag);
    void sendUdpCommand(LegacyDatagramSocket &socket, const QByteArray &commandData, long tag);

    // ---- Frame builders: the whole frame, or empty when it is refused (a bad
    // address, a count over 255, a name over its field, over 1024 bytes) ----
    QByteArray get01CommandFrame(const QString &email, const QString &password) const;
    QByteArray get02CommandFrame(const QString &email, const QString &password, const QString &wiFiMac) const;
    QByteArray get41CommandFrame() const;
    QByteArray get51CommandFrame(const QByteArray &validData, int commandAddrOffset, const QString &destination) const;
    QByteArray get52CommandFrame(const QList<QByteArray> &validDatas, const QList<int> &commandAddrOffsets,
                                 const QString &destination) const;
    QByteArray get55CommandFrame(const QString &destination) const;
    QByteArray get78CommandFrame(const QString &destination, int manageType, const ScheduleRequest &scheduleInfo) const;
    QByteArray get78_03CommandFrame(const QString &destination) const;
    QByteArray get7BCommandFrame(const QString &destination) const;
    QByteArray getF3CommandFrame(const QString &destination) const;

    // ---- Requests: true when a frame was written ----
    bool push01Command(LegacyStreamSocket &socket, const QString &emailAddr, const QString &password);
    bool push02Command(LegacyStreamSocket &socket, const QString &emailAddr, const QString &password,
                       const QString &wiFiMac);
    bool push41Command(LegacyDatagramSocket &socket);
    bool push51Command(LegacyStreamSocket &socket, const QString &destMAC, int paramID, double actualValue);
    bool push52Command(LegacyStreamSocket &socket, const QString &destMAC, const QList<int> &paramIDs,
                       const QList<CommandValue> &actualValue);
    bool push55Command(LegacyStreamSocket &socket, const QString &destMAC);
    // The group request has no content: it is logged and nothing is sent.
    bool push73Command(LegacyStreamSocket &socket, const QString &destMAC);
    bool push78Command(LegacyStreamSocket &socket, const QString &destMAC, int manageType,
                       const ScheduleRequest &scheduleInfo);
    bool push78_03Command(LegacyStreamSocket &socket, const QString &destMAC);
    bool push79Command(LegacyStreamSocket &socket, const QString &destMAC);
    bool push7BCommand(LegacyStreamSocket &socket, const QString &destMAC);
    bool pushF3Command(LegacyStreamSocket &socket, const QString &destMAC);
    // The controller clock, on the relay connection: set (12-digit address,
    // this engine's addressing) and read (14-digit address, live addressing).
    bool setWifiHostTime(const QString &mac, const QDateTime &now = QDateTime::currentDateTime());
    bool getWifiHostTime(const QString &mac);

    // ---- Receiving: the function code handled, or -1 ----
    int beginParseFrame(const QByteArray &bytes, long frameTag);
    int shouldParseFrame(const QByteArray &frame, long frameTag);
    void parse01CommandFrame(const QByteArray &frame, long frameTag);
    void parse02CommandFrame(const QByteArray &frame, long frameTag);
    void parse41CommandFrame(const QByteArray &frame, long frameTag);
    void parse51CommandFrame(const QByteArray &frame, long frameTag);
    void parse52CommandFrame(const QByteArray &frame, long frameTag);
    void parse55CommandFrame(const QByteArray &frame, long frameTag); // also 0x56 and 0x70
    void parse56CommandFrame(const QByteArray &frame, long frameTag) { parse55CommandFrame(frame, frameTag); }
    void parse70CommandFrame(const QByteArray &frame, long frameTag) { parse55CommandFrame(frame, frameTag); }
    void parse78CommandFrame(const QByteArray &frame, long frameTag);
    void parse78_03CommandFrame(const QByteArray &frame, long frameTag);
    void parse7BCommandFrame(const QByteArray &frame, long frameTag);
    void parseF3CommandFrame(const QByteArray &frame, long frameTag);

    // ---- Unit status ----
    // The latest reported value of a parameter (id as decimal text), or null.
    static QVariant queryLatestDataByMACAndParamID(const QString &mac, const QString &paramID);
    // Seeds the status table with the devices of the device database; true
    // when the table then holds a unit.
    static bool initialDataOfUnitsFromDatabase();

private:
    // A frame in this engine's addressing to the address text (empty: seven
    // zero bytes); empty when the address is bad or the frame too long.
    QByteArray buildFrame(quint8 code, const QString &destination, const QByteArray &data) const;
    QByteArray relayAccountData(const QString &email, const QString &password) const;
    bool addressedToMe(const QByteArray &frame) const;
    bool writeFrame(LegacyStreamSocket &socket, const QByteArray &frame, double timeout, long tag);
    void walkUnits(const QByteArray &frame, qsizetype countPos, qsizetype firstHeaderPos);
    void reconcileDevices();
    void showError(const QString &status, double seconds);

    QString m_localMACAddr;
    ParameterTable m_dataArray;
    LegacyStatusOverlay *m_overlay = nullptr;
    LegacyStreamSocket *m_serverSocket = nullptr;
};
