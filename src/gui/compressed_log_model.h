#pragma once
// The rows of the compressed-log list: one per decoded item, columns TEXT1, TEXT2 and TEXT3, the whole row
// painted in the item's colour with the text in the window colour; the item's event code is kept with the
// row (Qt::UserRole).

#include "mlc/log_decompressor.h"

#include <QAbstractTableModel>
#include <QColor>

namespace qrl::gui {

class CompressedLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 3;

    explicit CompressedLogModel(QObject* parent = nullptr);

    void SetItems(TMLCItemDataArray items);
    void Clear();
    const TMLCItemDataArray& Items() const { return items_; }
    // The colour of the rows' text.
    void SetTextColor(const QColor& color) { textColor_ = color; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TMLCItemDataArray items_;
    QColor textColor_ = Qt::white;
};

} // namespace qrl::gui
