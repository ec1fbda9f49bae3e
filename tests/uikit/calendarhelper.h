#pragma once
// Clicks a day of a QCalendarWidget the way a finger does.

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QTableView>
#include <QtTest>

inline bool clickDay(QCalendarWidget *calendar, QDate date)
{
    if (calendar->yearShown() != date.year() || calendar->monthShown() != date.month())
        calendar->setCurrentPage(date.year(), date.month());
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view)
        return false;
    QAbstractItemModel *model = view->model();
    const QString day = QString::number(date.day());
    // Row 0 holds the day names; days of the month before sit in row 1 (23
    // and later), days of the month after in the last rows (14 and earlier).
    for (int row = 1; row < model->rowCount(); ++row) {
        if (date.day() >= 15 && row < 2)
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toString() != day)
                continue;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
            return true;
        }
    }
    return false;
}
