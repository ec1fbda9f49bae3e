/*
 * Turns the argument list into LedgerOptions by walking it once from left to right, and builds the
 * usage and help texts. Parser and texts share the table kOptions, which says how many values an
 * option takes. Values are gathered until that number is reached or the next argument looks like
 * an option, and the first fault ends the walk with a message. Options read before a fault or a
 * help request have already been stored by then.
 */
#include "tools/heatledger/commandline.h"

#include <QRegularExpression>

namespace {

// An argument that starts with '-' is an option unless it reads as a
// negative number, so "-c -1" passes -1 as the camera.
bool looksLikeOption(const QString &arg)
{
    // Matches "-1", "-2.5" and "-.5". A lone "-" is no option either, because of the size check
    // below.
    static const QRegularExpression negativeNumber(QStringLiteral("^-\\d+$|^-\\d*\\.\\d+$"));
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-')) && !negativeNumber.match(arg).hasMatch();
}

// Allows a sign and surrounding blanks. The pattern checks the form, toLongLong the range:
// 9223372036854775808 matches but fails the conversion.
bool parseInteger(const QString &text, qint64 &value)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!integer.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

struct OptionSpec {
    const char *name;
    int values;
    const char *metavar;
    const char *help;
};

// The order here is the order in the usage and help texts. A new row also needs its own branch in
// parseCommandLine.
const OptionSpec kOptions[] = {
    {"-t", 2, "startTime endTime", "时间范围，包含开始和结束时间"},
    {"-c", 1, "C", "相机号，指定的 idx_camera"},
    {"-d", 1, "D", "检测号，指定的 idx_detect"},
    {"-detail", 1, "DETAIL", "备注细节"},
    {"-dir", 1, "DIR", "存储路径"},
    {"-w", 1, "W", "工作路径"},
};

const OptionSpec *findOption(const QString &arg)
{
    for (const OptionSpec &option : kOptions) {
        // Compares whole names, so "-d", "-dir" and "-detail" do not get in each other's way.
        if (arg == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

ParseOutcome parseCommandLine(const QStringList &args, LedgerOptions &options, QString &error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Help wins over whatever follows it, but not over a fault further left. In "-c -h" the
        // "-h" looks like an option, so "-c" lacks its value and the result is Error.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return ParseOutcome::Help;
        const OptionSpec *option = findOption(arg);
        if (!option) {
            error = QStringLiteral("unrecognized arguments: %1").arg(arg);
            return ParseOutcome::Error;
        }
        // For "-c -1" the loop takes "-1" and moves i onto it, so the outer loop goes on behind
        // the value.
        QStringList values;
        while (values.size() < option->values && i + 1 < args.size() && !looksLikeOption(args.at(i + 1)))
            values << args.at(++i);
        if (values.size() < option->values) {
            error = option->values == 1
                ? QStringLiteral("argument %1: expected one argument").arg(arg)
                : QStringLiteral("argument %1: expected %2 arguments").arg(arg).arg(option->values);
            return ParseOutcome::Error;
        }
        if (arg == QLatin1String("-t")) {
            options.startTime = values.at(0);
            options.endTime = values.at(1);
        } else if (arg == QLatin1String("-c") || arg == QLatin1String("-d")) {
            qint64 value = 0;
            if (!parseInteger(values.at(0), value)) {
                error = QStringLiteral("argument %1: invalid int value: '%2'").arg(arg, values.at(0));
                return ParseOutcome::Error;
            }
            (arg == QLatin1String("-c") ? options.camera : options.group) = value;
        } else if (arg == QLatin1String("-detail")) {
            options.detail = values.at(0);
        } else if (arg == QLatin1String("-dir")) {
            options.outputDir = values.at(0);
        } else {
            // Reached by "-w" alone, as the other names in the table are handled above. A repeated
            // option overwrites its earlier value.
            options.workDir = values.at(0);
        }
    }
    return ParseOutcome::Run;
}

QString usageText()
{
    QString usage = QStringLiteral("usage: heatledger [-h]");
    for (const OptionSpec &option : kOptions)
        usage += QStringLiteral(" [%1 %2]").arg(QLatin1String(option.name), QLatin1String(option.metavar));
    return usage;
}

QString helpText()
{
    QString text = usageText() + QStringLiteral("\n\n根据时间范围和相机号查询数据\n\noptions:\n");
    text += QStringLiteral("  %1 %2\n").arg(QStringLiteral("-h, --help").leftJustified(26), QStringLiteral("show this help message and exit"));
    for (const OptionSpec &option : kOptions) {
        const QString flag = QStringLiteral("%1 %2").arg(QLatin1String(option.name), QLatin1String(option.metavar));
        // The flags are padded to 26 characters so the descriptions line up; the longest, "-t
        // startTime endTime", has 20.
        text += QStringLiteral("  %1 %2\n").arg(flag.leftJustified(26), QString::fromUtf8(option.help));
    }
    return text;
}
