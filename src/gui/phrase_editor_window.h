#pragma once
// The phrase editor "CompsEditorForm": adds one phrase, or one control entry of a window, to every language
// of the language file at once, the Lithuanian language with a text of its own, and then loads the file
// again and checks it. The lists, the insertion, the reload and the check are src/lang's; the window shows
// them and passes on what the user typed.

#include "lang/phrase_insert.h"
#include "util/bytes.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qrl {
class TLangObject;
}

namespace qrl::gui {

class PhraseEditorWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;

    // lang is the program's language object: its file is the one edited, and it is loaded again after
    // every insertion.
    explicit PhraseEditorWindow(TLangObject& lang, QWidget* parent = nullptr);

    // Shows the window in front, its lists filled from the file.
    void Open();
    // "Add": the entry as chosen and typed goes into every language; the index of a new phrase, then the
    // check's report (or what went wrong) are shown.
    void Add();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Both lists from the file (nothing happens when it cannot be read), their first entries chosen.
    void FillLists();
    void ListChanged();
    InsertRequest Request() const;

    TLangObject& lang_;
    EditorLists lists_; // as the combo boxes show them
    QComboBox* formBox_;
    QLabel* classLabel_;
    QComboBox* classBox_;
    QLabel* nameLabel_;
    QLineEdit* nameEdit_;
    QPlainTextEdit* textMemo_;
    QPlainTextEdit* lithuanianMemo_;
    QPushButton* addButton_;
};

} // namespace qrl::gui
