#pragma once
// The rows of the log window as a table for a view: the visible rows of a LogStore, three columns
// ("DATETIME", "SHORT", "DATA"), each row painted in its colour. Texts are made only for the rows the view
// asks for, so a list of millions of rows costs nothing but its visible-row indexes. Rows added to the store
// reach the view in batches (once per pass of the event loop), so a replay that adds thousands of rows a
// second does not make the view re-layout for each.

#include "log/log_store.h"

#include <cstdint>
#include <QAbstractTableModel>
#include <QTimer>

namespace qrl::gui {

class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int
    {
        kTimeColumn = 0,
        kShortColumn = 1,
        kDataColumn = 2,
        kColumnCount = 3,
    };

    explicit LogTableModel(const LogStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The store gained visible rows: the view learns of them at the next pass of the event loop.
    void RowsAppended();
    // Tells the view of the rows appended since the last time now; emits RowsShown when there were any.
    void Flush();
    // Changes the store's visible rows as a whole (a filter changed, the rows were cleared): the view lets
    // go of the old rows before change runs and takes the new ones after it.
    template <class Change>
    void Rebuild(Change change)
    {
        flushTimer_.stop();
        beginResetModel();
        change();
        shown_ = static_cast<int>(store_.VisibleRows().size());
        endResetModel();
    }

    // The store's row shown at view row [row].
    std::uint32_t StoreRow(int row) const;
    // The view row of the first shown store row at or after storeRow, or -1 when there is none.
    int ViewRowAtOrAfter(std::uint32_t storeRow) const;

    // The text colour that reads well on a row colour (0x00BBGGRR).
    static QColor TextColorOn(std::uint32_t rowColor);

signals:
    // Rows appeared at the end of the view.
    void RowsShown();

private:
    const LogStore& store_;
    int shown_ = 0; // visible rows the view knows of
    QTimer flushTimer_;
};

} // namespace qrl::gui
