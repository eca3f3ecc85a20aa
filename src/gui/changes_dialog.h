#pragma once

// "Send changes" window: before the changes are sent, the settings they change (step, setting, what the
// module holds, the new value) with "Send" and "Cancel"; after any write that was read back, "All settings
// verified" or the settings the module did not take (step, setting, sent, read back).

#include "settings/write_changes.h"
#include "settings/write_check.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qrl::gui {

// A table of settings in a person's words: step, setting, before, after (what the "Send changes" window and
// the module library show).
QTableWidget* MakeChangesTable(QWidget* parent, const char* objectName);
void ShowChangeRows(QTableWidget* table, const std::vector<SettingChange>& rows);

class ChangesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangesDialog(QWidget* parent = nullptr);

    // The preview of "Send changes"; with no changes it only says so.
    void ShowPreview(const std::vector<SettingChange>& changes);
    // What the check of a write found.
    void ShowCheck(const WriteCheck& check);

    QTableWidget* Table() const { return table_; }

signals:
    // "Send" of the preview.
    void SendConfirmed();

private:
    // Shows one of the texts, the rows (none: no table) and the buttons of a preview or of a result.
    void ShowRows(QLabel* heading, const std::vector<SettingChange>& rows, bool preview);

    QLabel* preview_;
    QLabel* noChanges_;
    QLabel* verified_;
    QLabel* notTaken_;
    QLabel* notReadBack_;
    QTableWidget* table_;
    QPushButton* send_;
    QPushButton* cancel_;
    QPushButton* close_;
};

} // namespace qrl::gui
