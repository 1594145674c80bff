// Asks the PC configuration routines on behalf of whoever runs it, so a test
// can see what an unprivileged user gets:
//     netconfig_probe MAC ADDRESS MASK
// prints "can <0|1>", "reason <text>" and "static <result code>".

#include "pcnet/PcNetConfig.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const AdapterEntry adapter{QByteArray::fromHex(args.at(1).toLatin1()), nullptr};
    QString reason;
    const bool can = ModVel::CanConfigurePC(adapter, &reason);
    QTextStream out(stdout);
    out << "can " << int(can) << "\nreason " << reason << "\nstatic "
        << ModVel::AdapterSetStatic(adapter, args.at(2), args.at(3)) << '\n';
    return 0;
}
