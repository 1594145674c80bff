#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of a report-style list: a row text in column 0 and sub-items in
// the columns after it. Views (the GUI's list views) and headless code (the
// hidden status log, tests, the command-line tool) share the same model.
class ReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `keys` name the columns for code, `headers` are what a view shows.
    ReportModel(const QStringList& keys, const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Adds a row holding only its row text; returns the row's index in column 0.
    QModelIndex append(const QString& rowText);
    // Inserts a whole row at the top, one text per column.
    void insertTopRow(const QStringList& texts);

    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    int column(const QString& key) const;
    void clear();

private:
    QModelIndex insertAt(int row, const QStringList& texts);

    QStringList mKeys;
    QStringList mHeaders;
    QList<QStringList> mRows;
};
