// heatledger: writes the temperature-alarm results of a time window from the
// monitor's result databases to one workbook per database.
#include "tools/heatledger/commandline.h"
#include "tools/heatledger/exporter.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, so the parser sees only what the user typed.
    args.removeFirst();

    LedgerOptions options;
    QString error;
    // Help ends with status 0 on standard output, while a bad command line ends with 2 on standard
    // error; neither reaches the exporter.
    switch (parseCommandLine(args, options, error)) {
    case ParseOutcome::Help: {
        const QByteArray help = helpText().toUtf8();
        std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
        return 0;
    }
    case ParseOutcome::Error:
        printError(usageText());
        printError(QStringLiteral("heatledger: error: ") + error);
        return 2;
    case ParseOutcome::Run:
        break;
    }

    // Only LedgerError is turned into a message and status 1; an exception of another type is not
    // caught here.
    try {
        Exporter(options).run();
    } catch (const LedgerError &e) {
        printError(QStringLiteral("heatledger: error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    // Reached only when run() returned without throwing, so a reader of the output can take this
    // line as success.
    printLine(QStringLiteral("export finished"));
    return 0;
}
