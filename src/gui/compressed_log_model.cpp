/*
 * Serves the decoded log items to a Qt view as a flat table: one row per entry of items_, three
 * text columns, the background taken from each item's own colour and the foreground from the one
 * colour the window sets. SetItems replaces the whole array inside a model reset, so attached
 * views drop and re-read every row; Clear is the same call with an empty array.
 */
#include "gui/compressed_log_model.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "mlc/mlc_texts.h"

#include <QBrush>

namespace qrl::gui {

CompressedLogModel::CompressedLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void CompressedLogModel::SetItems(TMLCItemDataArray items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void CompressedLogModel::Clear()
{
    SetItems({});
}

int CompressedLogModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, so a valid parent gets zero rows and zero columns,
    // which keeps the tree view flat.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int CompressedLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CompressedLogModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The column is used unchecked below; it relies on views asking only for columns under
    // columnCount.
    const TMLCItemData& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        // Column 0, 1 and 2 show Text1, Text2 and Text3 in that order.
        const WideString* texts[kColumnCount] = {&item.Text1, &item.Text2, &item.Text3};
        return ToQString(MlcWithoutNul(*texts[index.column()]));
    }
    case Qt::BackgroundRole:
        return QBrush(FromBgr(item.Color));
    case Qt::ForegroundRole:
        return QBrush(textColor_);
    case Qt::UserRole:
        // The event code rides on each row under UserRole, as an unsigned number.
        return static_cast<uint>(item.Code);
    default:
        return {};
    }
}

QVariant CompressedLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    static const char* const kHeaders[kColumnCount] = {"TEXT1", "TEXT2", "TEXT3"};
    return QString(kHeaders[section]);
}

} // namespace qrl::gui
