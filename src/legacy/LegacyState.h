#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The process-wide state of the earlier controller link and the device
// database. Everything runs on one thread; tests call reset() between cases.
struct LegacyState
{
    // The file every device database operation opens; empty until set.
    QString databasePath;

    // Device id (decimal text) to device record, and those ids in ascending
    // integer order. Read from the database on first use.
    QMap<QString, QVariantMap> deviceRecords;
    QStringList deviceRecordIDs;
    bool deviceRecordsLoaded = false;

    // Unit address (12 hexadecimal digits) to the unit's status map.
    QMap<QString, QVariantMap> unitStatusTable;

    // The controller of the latest accepted discovery answer.
    struct DiscoveredController
    {
        QString ip;
        int port = 0;
        QString mac;
    } discoveredController;

    // The device database id of the schedule whose 0x78 request is sent.
    int pendingScheduleID = 0;

    static LegacyState &shared();
    void reset();
};
