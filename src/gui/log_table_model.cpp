/*
 * Serves the visible rows of a LogStore to a Qt view, turning each view row into a store row
 * through VisibleRows and building texts and colours only when the view asks for them. shown_ is
 * how many entries at the front of VisibleRows the view has been told of. RowsAppended only arms a
 * zero-interval single-shot timer, and Flush then announces every row between shown_ and the
 * store's current count as one insertion. Rebuild is for changes that are not appends: it resets
 * the whole model around the store change.
 */
#include "gui/log_table_model.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "util/codepage.h"

#include <algorithm>
#include <QColor>

namespace qrl::gui {
namespace {

constexpr const char* kColumnTitles[LogTableModel::kColumnCount] = {"DATETIME", "SHORT", "DATA"};

// DATA texts of records hold the record's padding as NUL characters, which a list would draw as boxes.
QString WithoutNuls(const WideString& text)
{
    QString shown = ToQString(text);
    shown.remove(QChar(u'\0'));
    return shown;
}

} // namespace

LogTableModel::LogTableModel(const LogStore& store, QObject* parent) : QAbstractTableModel(parent), store_(store)
{
    // Rows already in the store when the model is made are part of its first state, so they need
    // no insert notice.
    shown_ = static_cast<int>(store_.VisibleRows().size());
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &LogTableModel::Flush);
}

int LogTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int LogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const
{
    // The store may already hold visible rows past shown_ that the view has not been told of; they
    // stay invisible until Flush, so data agrees with rowCount.
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const std::uint32_t row = StoreRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kTimeColumn:
            return ToQString(AnsiToWide(store_.Time(row)));
        case kShortColumn:
            return ToQString(store_.Short(row));
        case kDataColumn:
            return WithoutNuls(store_.Data(row));
        default:
            return {};
        }
    case Qt::ToolTipRole:
        // Long DATA texts do not fit their column.
        return index.column() == kDataColumn ? QVariant(WithoutNuls(store_.Data(row))) : QVariant();
    case Qt::BackgroundRole:
        return FromBgr(store_.Color(row));
    case Qt::ForegroundRole:
        return TextColorOn(store_.Color(row));
    default:
        return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return QString(kColumnTitles[section]);
    return {};
}

void LogTableModel::RowsAppended()
{
    // All appends made in one pass of the event loop share one pending flush.
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void LogTableModel::Flush()
{
    // Flush is also called directly (FlushRows, the end of a replay), so the pending timeout is
    // dropped; it would only find nothing new.
    flushTimer_.stop();
    const int visible = static_cast<int>(store_.VisibleRows().size());
    // With no new rows there is no insert and no RowsShown. For example, with shown_ 10 and 13
    // visible rows, rows 10 to 12 are inserted and shown_ becomes 13.
    if (visible <= shown_)
        return;
    beginInsertRows({}, shown_, visible - 1);
    shown_ = visible;
    endInsertRows();
    emit RowsShown();
}

std::uint32_t LogTableModel::StoreRow(int row) const
{
    return store_.VisibleRows()[static_cast<std::size_t>(row)];
}

int LogTableModel::ViewRowAtOrAfter(std::uint32_t storeRow) const
{
    const std::vector<std::uint32_t>& visible = store_.VisibleRows();
    const auto end = visible.begin() + shown_;
    // The binary search needs VisibleRows in ascending store order, and it looks only at the
    // shown_ rows the view knows of. For example, with {2, 5, 9}, store row 6 gives view row 2 and
    // store row 10 gives -1.
    const auto found = std::lower_bound(visible.begin(), end, storeRow);
    return found == end ? -1 : static_cast<int>(found - visible.begin());
}

QColor LogTableModel::TextColorOn(std::uint32_t rowColor)
{
    // Red is in the low byte, blue in the third byte.
    const int r = static_cast<int>(rowColor & 0xFF);
    const int g = static_cast<int>((rowColor >> 8) & 0xFF);
    const int b = static_cast<int>((rowColor >> 16) & 0xFF);
    // Perceived brightness (ITU-R BT.601 weights): dark rows get white text.
    return r * 299 + g * 587 + b * 114 < 140000 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace qrl::gui
