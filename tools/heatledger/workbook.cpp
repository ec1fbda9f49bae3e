/*
 * Builds a workbook in memory through libxlsxwriter and puts it on disk in one step at the end.
 * writeWorkbook writes typed cells, so dates and numbers stay values rather than text, while
 * cellTexts renders the same row as text solely for columnWidths to measure. The order of columns
 * is therefore held in three places that must agree: the headers, cellTexts and the cell writes.
 */
#include "tools/heatledger/workbook.h"

#include <QStringList>

#include <xlsxwriter.h>

namespace {

const char *const kHeaders[] = {"日期", "时间", "相机号", "检测号", "区域号",
                                "温度下限", "温度上限", "实测值", "结果"};
// Must equal the number of entries in kHeaders and of texts from cellTexts, since the loops index
// both by it.
constexpr int kColumns = 9;

QStringList cellTexts(const LedgerRow &row)
{
    return {row.date.toString(QStringLiteral("yyyy-MM-dd")),
            row.time.toString(QStringLiteral("hh:mm:ss")),
            QString::number(row.camera), QString::number(row.group),
            QString::number(row.region), QString::number(row.lowerLimit),
            QString::number(row.upperLimit), QString::number(row.value),
            QString::number(row.result)};
}

} // namespace

int displayLength(const QString &text)
{
    int length = 0;
    // Counting code points rather than QChar units keeps a character stored as a surrogate pair at
    // 2 instead of 4.
    for (uint code : text.toUcs4())
        length += code > 127 ? 2 : 1;
    return length;
}

QList<double> columnWidths(const QList<LedgerRow> &rows)
{
    QList<int> longest;
    // Starting from the headers gives usable widths even without rows: the first header counts 4,
    // so its column gets 8. A date such as 2024-03-05 counts 10 and raises that to 14.
    for (const char *header : kHeaders)
        longest << displayLength(QString::fromUtf8(header));
    for (const LedgerRow &row : rows) {
        const QStringList texts = cellTexts(row);
        for (int c = 0; c < kColumns; ++c)
            longest[c] = qMax(longest[c], displayLength(texts.at(c)));
    }
    QList<double> widths;
    for (int length : longest)
        widths << length + 4;
    return widths;
}

bool writeWorkbook(const QString &path, const QList<LedgerRow> &rows, QString &error)
{
    const QByteArray fileName = path.toUtf8();
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook) {
        error = QStringLiteral("cannot create workbook %1").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");

    // Each call makes a separate format, because cells refer to a format and a later change to a
    // shared one would show in all of them. The workbook owns the formats and frees them on
    // closing.
    auto centred = [workbook]() {
        lxw_format *format = workbook_add_format(workbook);
        format_set_align(format, LXW_ALIGN_CENTER);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        return format;
    };
    lxw_format *headerFormat = centred();
    format_set_bold(headerFormat);
    lxw_format *numberFormat = centred();
    lxw_format *dateFormat = centred();
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format *timeFormat = centred();
    format_set_num_format(timeFormat, "hh:mm:ss");

    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeaders[c], headerFormat);

    // Row 0 holds the headers.
    lxw_row_t r = 1;
    for (const LedgerRow &row : rows) {
        lxw_datetime date = {row.date.year(), row.date.month(), row.date.day(), 0, 0, 0};
        // A date of all zeros makes a time of day without a date.
        lxw_datetime time = {0, 0, 0, row.time.hour(), row.time.minute(), double(row.time.second())};
        worksheet_write_datetime(sheet, r, 0, &date, dateFormat);
        worksheet_write_datetime(sheet, r, 1, &time, timeFormat);
        const qint64 numbers[] = {row.camera, row.group, row.region, row.lowerLimit,
                                  row.upperLimit, row.value, row.result};
        // The seven numbers follow date and time, hence the offset of 2.
        for (int c = 0; c < 7; ++c)
            worksheet_write_number(sheet, r, lxw_col_t(c + 2), double(numbers[c]), numberFormat);
        ++r;
    }

    // libxlsxwriter stores a width plus the cell padding (5 pixels of a 7
    // pixel digit); take that off so the file holds the width itself.
    const QList<double> widths = columnWidths(rows);
    for (int c = 0; c < kColumns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths.at(c) - 5.0 / 7.0, nullptr);

    // The file is written only here, so a path that cannot be written shows up now and not at
    // workbook_new. Closing also frees the workbook, on failure too, so neither it nor the sheet
    // may be used afterwards.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        error = QStringLiteral("cannot write workbook %1: %2")
                    .arg(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}
