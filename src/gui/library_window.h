#pragma once
// "Modules": the module library. The modules this computer has read or written (serial, product, owner, last
// seen), the history of the chosen one, the difference between two of its entries or between one and the
// pages in a person's words, "Load" of an entry into the pages like a template, and "Delete".

#include "library/module_library.h"

#include <functional>
#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace qrl {
class ModuleConfig;
class TQRL2;
} // namespace qrl

namespace qrl::gui {

class TextRowsModel;

class LibraryWindow : public QDialog
{
    Q_OBJECT
public:
    // pages and link: the configuration on screen, for "Compare" with one entry chosen.
    LibraryWindow(library::ModuleLibrary& library, const ModuleConfig& pages, TQRL2& link, QWidget* parent = nullptr);

    // Reads the library again (an entry was kept or removed), keeping the chosen module when it is still there.
    void Refresh();
    // Shows the window with the library as it is now.
    void Open();
    // While a long operation runs, "Load" waits (the session would refuse the template).
    void SetBusy(bool busy);

    // Chooses a module by its row (the most recently seen first) and entries of its history by their rows
    // (the oldest first), as the mouse does.
    void ChooseModule(int row);
    void ChooseEntries(const std::vector<int>& rows);

    // "Load": the kept file goes into the pages as a template does.
    std::function<void(const QString& file)> LoadEntry;

    QTableView* ModulesView() const { return modulesView_; }
    QTableView* HistoryView() const { return historyView_; }
    QTableWidget* DifferencesTable() const { return differences_; }
    QLabel* DifferencesCaption() const { return differencesCaption_; }
    QPushButton* CompareButton() const { return compare_; }
    QPushButton* LoadButton() const { return load_; }
    QPushButton* DeleteButton() const { return delete_; }

private:
    void ShowHistory();
    void UpdateButtons();
    std::vector<int> ChosenEntries() const;
    void Compare();
    void LoadChosen();
    void DeleteChosen();
    QString EntryName(int row) const;

    library::ModuleLibrary& library_;
    const ModuleConfig& pages_;
    TQRL2& link_;
    std::vector<library::KnownModule> modules_;
    std::vector<library::Entry> history_;
    std::string chosenSerial_;
    bool busy_ = false;

    TextRowsModel* modulesModel_;
    TextRowsModel* historyModel_;
    QTableView* modulesView_;
    QTableView* historyView_;
    QLabel* historyCaption_;
    QLabel* differencesCaption_;
    QTableWidget* differences_;
    QPushButton* compare_;
    QPushButton* load_;
    QPushButton* delete_;
    QPushButton* close_;
};

} // namespace qrl::gui
