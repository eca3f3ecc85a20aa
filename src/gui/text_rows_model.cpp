/*
 * Serves a vector of text rows to a view as a flat table. The column count comes from the headers,
 * each row is one QStringList, and SetRows replaces all rows inside one model reset.
 */
#include "gui/text_rows_model.h"

namespace qrl::gui {

TextRowsModel::TextRowsModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
}

void TextRowsModel::SetRows(std::vector<QStringList> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    // A row shorter than the headers shows empty cells; texts beyond the last header are never
    // asked for, because of the column check above.
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

} // namespace qrl::gui
