/*
 * Builds the "Send changes" dialog and the four-column changes table it shares with other views.
 * One dialog object serves both the preview before a write and the result after it. ShowPreview
 * and ShowCheck each choose a heading label and rows. ShowRows then shows only that heading, fills
 * or hides the table, swaps Send/Cancel for OK, resizes, centres the dialog on the parent window
 * and brings it to the front. Send accepts the dialog before emitting SendConfirmed.
 */
#include "gui/changes_dialog.h"

#include "gui/widget_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr QSize kSize{720, 420};

QString Utf8(const std::string& text)
{
    // The explicit length converts every byte of the std::string as UTF-8 rather than stopping at
    // a null byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QTableWidget* MakeChangesTable(QWidget* parent, const char* objectName)
{
    // Starts with no rows; the four columns match the header labels set below.
    auto* table = new QTableWidget(0, 4, parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels({"Step", "Setting", "Before", "After"});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void ShowChangeRows(QTableWidget* table, const std::vector<SettingChange>& rows)
{
    // The row count is set first, so rows left from an earlier call are dropped and the loop bound
    // equals rows.size().
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const SettingChange& c = rows[static_cast<std::size_t>(r)];
        // The order here must match the header labels: Step, Setting, Before, After.
        const std::string* texts[] = {&c.place.page, &c.place.setting, &c.before, &c.after};
        for (int column = 0; column < 4; ++column)
            table->setItem(r, column, new QTableWidgetItem(Utf8(*texts[column])));
    }
    table->resizeColumnsToContents();
}

ChangesDialog::ChangesDialog(QWidget* parent)
    : QDialog(parent), preview_(MakeCaption(this, "PreviewLabel", "These settings will be written to the module:")),
      noChanges_(MakeCaption(this, "NoChangesLabel", "No setting was changed since the module was read.")),
      verified_(MakeCaption(this, "VerifiedLabel", "All settings verified")),
      notTaken_(MakeCaption(this, "NotTakenLabel", "The module did not take these settings:")),
      notReadBack_(
          MakeCaption(this, "NotReadBackLabel", "The module could not be read back: the write is not verified.")),
      table_(MakeChangesTable(this, "ChangesTable")), send_(MakeButton(this, "SendChangesConfirmButton", "Send")),
      cancel_(MakeButton(this, "ChangesCancelButton", "Cancel")), close_(MakeButton(this, "ChangesCloseButton", "OK"))
{
    setObjectName("SendChangesForm");
    setWindowTitle("Send changes");
    // The main window waits while it is open: nothing starts that would change what it shows.
    setWindowModality(Qt::WindowModal);
    resize(kSize);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {send_, cancel_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {preview_, noChanges_, verified_, notTaken_, notReadBack_}) {
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // accept() hides the dialog before the signal's receivers start the write.
    connect(send_, &QPushButton::clicked, this, [this] {
        accept();
        emit SendConfirmed();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void ChangesDialog::ShowPreview(const std::vector<SettingChange>& changes)
{
    // An empty list gets the "no changes" heading and preview=false, so only OK is offered and
    // nothing can be sent.
    ShowRows(changes.empty() ? noChanges_ : preview_, changes, !changes.empty());
}

void ChangesDialog::ShowCheck(const WriteCheck& check)
{
    // Rejected settings win. If there are none, the heading depends on readBack: "verified" when
    // the module was read back, otherwise "not read back". A result never shows Send.
    QLabel* heading = !check.notTaken.empty() ? notTaken_ : check.readBack ? verified_ : notReadBack_;
    ShowRows(heading, check.notTaken, false);
}

void ChangesDialog::ShowRows(QLabel* heading, const std::vector<SettingChange>& rows, bool preview)
{
    for (QLabel* label : {preview_, noChanges_, verified_, notTaken_, notReadBack_})
        label->setVisible(label == heading);
    ShowChangeRows(table_, rows);
    table_->setVisible(!rows.empty());
    send_->setVisible(preview);
    cancel_->setVisible(preview);
    close_->setVisible(!preview);
    // Enter sends (or closes), Esc cancels.
    (preview ? send_ : close_)->setDefault(true);
    adjustSize();
    // With no rows, the width stays 720 and the height shrinks to the contents; with rows, the
    // full 720×420 is used.
    resize(rows.empty() ? QSize(kSize.width(), sizeHint().height()) : kSize);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // show, raise and activate together also bring back a dialog that is already open but hidden
    // behind other windows.
    show();
    raise();
    activateWindow();
}

} // namespace qrl::gui
