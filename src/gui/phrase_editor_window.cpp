/*
 * A top-level window that gathers a window entry, a class, a name and two texts and passes them to
 * the language code as one InsertRequest. A show by the program (not a spontaneous one) reads both
 * lists from the language object's file into lists_ and the two combo boxes. Each change of either
 * box asks EditorListChange whether the class and name rows show and which name to propose. Add is
 * reached from the button, Enter in the name field or Ctrl+Enter anywhere; it builds the request
 * from the current box indexes and texts and shows what AddEntryAndReload reports. lists_ must
 * match the boxes item for item, since entries are looked up by box index.
 */
#include "gui/phrase_editor_window.h"

#include "gui/lang_adapter.h"
#include "gui/lang_tools.h"
#include "gui/page_bindings.h"
#include "gui/widget_helpers.h"
#include "lang/lang_file.h"

#include <array>
#include <optional>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The name field's text until a class is chosen.
constexpr const char* kInitialName = "Name";

void FillBox(QComboBox* box, const std::vector<AnsiString>& entries)
{
    // Signals are blocked so that clearing and refilling do not call ListChanged for every passing
    // index; FillLists calls it once, after both boxes are filled.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const AnsiString& entry : entries)
        box->addItem(FromAnsi(entry));
    // An empty list leaves the box with no current item (-1), which EntryAt turns into an empty
    // entry.
    box->setCurrentIndex(entries.empty() ? -1 : 0);
}

AnsiString EntryAt(const std::vector<AnsiString>& entries, int index)
{
    // Any index outside the vector, including the -1 of an empty box, gives an empty AnsiString;
    // for example, with two entries, index 2 gives an empty entry rather than a read past the end.
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)]
                                                                  : AnsiString();
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* objectName)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    // Tab moves on: a phrase is one line of the file and holds no TAB.
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

PhraseEditorWindow::PhraseEditorWindow(TLangObject& lang, QWidget* parent)
    : QWidget(parent, Qt::Window), lang_(lang), formBox_(new QComboBox(this)),
      classLabel_(MakeCaption(this, "ClassLabel", "Class:")), classBox_(new QComboBox(this)),
      nameLabel_(MakeCaption(this, "NameLabel", "Name:")), nameEdit_(new QLineEdit(kInitialName, this)),
      textMemo_(MakeMemo(this, "TextMemo")), lithuanianMemo_(MakeMemo(this, "LithuanianMemo")),
      addButton_(MakeButton(this, "AddButton", "Add"))
{
    setObjectName("CompsEditorForm");
    setWindowTitle("CompsEditorForm");
    formBox_->setObjectName("FormBox");
    classBox_->setObjectName("ClassBox");
    nameEdit_->setObjectName("NameEdit");
    // Unicode throughout: the Lithuanian memo takes the Baltic letters, which reach the file in the Baltic
    // code page of that language.
    auto* formLabel = MakeCaption(this, "FormLabel", "Window:");
    auto* textLabel = MakeCaption(this, "TextLabel", "Text:");
    auto* lithuanianLabel = MakeCaption(this, "LithuanianLabel", "LT");
    // Each caption is paired with its field, so that one loop can set the buddy, place the caption
    // in column 0 and the field in column 1, and chain the tab order row by row, with Add last.
    const std::array<std::pair<QLabel*, QWidget*>, 5> rows{{{formLabel, formBox_},
                                                            {classLabel_, classBox_},
                                                            {nameLabel_, nameEdit_},
                                                            {textLabel, textMemo_},
                                                            {lithuanianLabel, lithuanianMemo_}}};
    auto* grid = new QGridLayout;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& [label, field] = rows[static_cast<std::size_t>(r)];
        label->setBuddy(field);
        // Captions of the multi-line memos sit at the top of their row, level with the memo's
        // first line, instead of at its vertical middle.
        grid->addWidget(label, r, 0, qobject_cast<QPlainTextEdit*>(field) ? Qt::AlignTop : Qt::Alignment{});
        grid->addWidget(field, r, 1);
        if (r > 0)
            setTabOrder(rows[static_cast<std::size_t>(r) - 1].second, field);
    }
    setTabOrder(lithuanianMemo_, addButton_);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // Both boxes lead to ListChanged; because FillBox blocks signals, these fire only on later
    // changes of the current index, such as the user's choices.
    connect(formBox_, &QComboBox::currentIndexChanged, this, &PhraseEditorWindow::ListChanged);
    connect(classBox_, &QComboBox::currentIndexChanged, this, &PhraseEditorWindow::ListChanged);
    connect(addButton_, &QPushButton::clicked, this, &PhraseEditorWindow::Add);
    connect(nameEdit_, &QLineEdit::returnPressed, this, &PhraseEditorWindow::Add);
    // Enter belongs to the memos' lines; Ctrl+Enter adds from anywhere in the window.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &PhraseEditorWindow::Add);
    resize(kWidth, kHeight);
}

void PhraseEditorWindow::Open()
{
    show();
    raise();
    activateWindow();
}

void PhraseEditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from being minimised, so only a show by the program, such as Open's, reads the file again
    // and resets the user's choices.
    if (!event->spontaneous())
        FillLists();
}

void PhraseEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window from any field; every other key goes on to the default handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhraseEditorWindow::FillLists()
{
    std::optional<EditorLists> lists = ReadEditorLists(lang_.FileName());
    // When the file cannot be read, the earlier lists and the boxes stay as they were.
    if (!lists)
        return;
    // lists_ is replaced before the boxes are filled, so the indexes that ListChanged reads refer
    // to the new entries.
    lists_ = std::move(*lists);
    FillBox(formBox_, lists_.forms);
    FillBox(classBox_, lists_.classes);
    ListChanged();
}

void PhraseEditorWindow::ListChanged()
{
    const EditorListState state = EditorListChange(EntryAt(lists_.forms, formBox_->currentIndex()),
                                                   EntryAt(lists_.classes, classBox_->currentIndex()));
    // The class and name captions and fields are shown or hidden together.
    for (QWidget* w : {static_cast<QWidget*>(classLabel_), static_cast<QWidget*>(classBox_),
                       static_cast<QWidget*>(nameLabel_), static_cast<QWidget*>(nameEdit_)})
        w->setVisible(state.controlFieldsShown);
    // A proposed name overwrites whatever was typed; without one, the field keeps its text, which
    // at first is kInitialName.
    if (state.proposedName)
        nameEdit_->setText(FromAnsi(*state.proposedName));
}

InsertRequest PhraseEditorWindow::Request() const
{
    // The fields follow InsertRequest's member order: window, name, class, text, Lithuanian text.
    // The name is converted to ANSI and both texts to wide strings.
    return {EntryAt(lists_.forms, formBox_->currentIndex()), ToAnsi(nameEdit_->text()),
            EntryAt(lists_.classes, classBox_->currentIndex()), ToWideString(textMemo_->toPlainText()),
            ToWideString(lithuanianMemo_->toPlainText())};
}

void PhraseEditorWindow::Add()
{
    // The result of the insertion is passed straight on to be shown; the window keeps nothing of
    // it, and its fields keep their text for the next Add.
    ShowEditorNotices(AddEntryAndReload(lang_, Request()));
}

} // namespace qrl::gui
