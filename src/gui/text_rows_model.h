#pragma once
// A read-only table of texts for a QTableView: the rows are replaced as a whole, so that thousands of them
// cost one reset and no widget per cell.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace qrl::gui {

class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TextRowsModel(QStringList headers, QObject* parent = nullptr);

    // Every row holds one text per header.
    void SetRows(std::vector<QStringList> rows);
    const QStringList& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
};

} // namespace qrl::gui
