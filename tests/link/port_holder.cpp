// Holds a serial port open, as another program would, until its standard input closes: through Qt Serial Port
// alone, or with --sonarelle as this program itself holds one (SerialTransport, at 2400 8N1). Prints "open" once
// the port is held, or the reason it could not be opened.
#include "link/LineSettings.h"
#include "link/SerialTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool ours = args.size() == 2 && args[0] == QLatin1String("--sonarelle");
    if (args.size() != (ours ? 2 : 1))
        return 2;
    const QString device = args.last();
    QTextStream out(stdout);
    QSerialPort qtPort(device);
    SerialTransport ourPort(device);
    Transport::Failure failure;
    const bool opened = ours ? ourPort.open(*LineSettings::parse(QStringLiteral("2400,n,8,1")), &failure)
                             : qtPort.open(QIODevice::ReadWrite);
    if (!opened) {
        out << (ours ? failure.reason : qtPort.errorString()) << Qt::endl;
        return 1;
    }
    out << "open" << Qt::endl;
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    in.readAll();
    return 0;
}
