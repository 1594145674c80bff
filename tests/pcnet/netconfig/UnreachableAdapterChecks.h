#pragma once

#include "pcnet/PcNetConfig.h"

#include <QTest>

// Every routine on an adapter the service cannot act on (no service, or no
// such adapter) gives its "not done" answer. The caller goes on only when
// QTest::currentTestFailed() is false.
inline void checkEveryRoutineGivesUp(const AdapterEntry& adapter)
{
    QCOMPARE(ModVel::AdapterSetStatic(adapter, "192.168.0.20", "255.255.255.0"), -1);
    // These two used to report success here.
    QCOMPARE(ModVel::AdapterSetGateway(adapter, "192.168.0.99"), -1);
    QCOMPARE(ModVel::AdapterSetDNS(adapter, "192.168.0.99"), -1);
    QCOMPARE(ModVel::AdapterEnableDHCP(adapter), -1);
    QCOMPARE(ModVel::AdapterReleaseLease(adapter), -1);
    QCOMPARE(ModVel::AdapterRenewLease(adapter), -1);
    QCOMPARE(ModVel::AdapterResetWINSAndDNS(adapter), -1);
    QCOMPARE(ModVel::AdapterGetDHCPEnabled(adapter), 2);
    QCOMPARE(ModVel::AdapterGetGateway(adapter), QString());
    QCOMPARE(ModVel::AdapterGetDNS(adapter), QString());
    QCOMPARE(ModVel::AdapterGetIP(adapter, 0), QString());
    QCOMPARE(ModVel::AdapterGetSubnet(adapter, 0), QString());
    QString reason;
    QVERIFY(!ModVel::CanConfigurePC(adapter, &reason));
    QVERIFY(!reason.isEmpty());
}
