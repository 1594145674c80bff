/*
 * Keeps a table of text rows for Qt views. Each stored row is a QStringList whose length equals
 * the number of column keys, which insertAt enforces. Rows enter only through insertAt, between
 * beginInsertRows and endInsertRows, so attached views see each new row. setText signals
 * dataChanged for just the one cell, and clear resets the whole model. Reads outside the table
 * give an empty value, and writes outside it are ignored.
 */
#include "app/ReportModel.h"

ReportModel::ReportModel(const QStringList& keys, const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), mKeys(keys), mHeaders(headers)
{
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no child rows or columns.
    return parent.isValid() ? 0 : int(mRows.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mKeys.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return text(index.row(), index.column());
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= mHeaders.size())
        return {};
    return mHeaders.at(section);
}

QModelIndex ReportModel::append(const QString& rowText)
{
    return insertAt(int(mRows.size()), {rowText});
}

void ReportModel::insertTopRow(const QStringList& texts)
{
    insertAt(0, texts);
}

QModelIndex ReportModel::insertAt(int row, const QStringList& texts)
{
    // Extra texts are dropped and missing ones are padded with empty strings: with three keys,
    // {"A"} becomes {"A", "", ""}.
    QStringList cells = texts.mid(0, mKeys.size());
    while (cells.size() < mKeys.size())
        cells << QString();
    beginInsertRows({}, row, row);
    mRows.insert(row, cells);
    endInsertRows();
    return index(row, 0);
}

void ReportModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= mRows.size() || column < 0 || column >= mKeys.size())
        return;
    mRows[row][column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString ReportModel::text(int row, int column) const
{
    if (row < 0 || row >= mRows.size() || column < 0 || column >= mKeys.size())
        return {};
    return mRows.at(row).at(column);
}

int ReportModel::column(const QString& key) const
{
    // Gives -1 when no column has that key; the match is case-sensitive.
    return int(mKeys.indexOf(key));
}

void ReportModel::clear()
{
    beginResetModel();
    mRows.clear();
    endResetModel();
}
