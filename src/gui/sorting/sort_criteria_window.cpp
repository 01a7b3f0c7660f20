/*
 * Lets the user pick up to kGroups ordered sort criteria for the document. Each group is a check
 * box, a criterion combo and a mode combo filled from kCriteria. execute() loads the document's
 * current criteria into the groups through FormShow(), centres the window on its parent and runs
 * it modally. Choosing a criterion refills that group's mode list. OK checks the checked groups in
 * order, then hands the gap-free list to the document and the settings and re-sorts the tree
 * before closing.
 */
#include "sorting/sort_criteria_window.h"

#include "document/document.h"
#include "help/balloons.h"
#include "settings/sort_settings.h"
#include "support/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexora {

namespace {

// The criteria in the order of their numbers, each with its two modes.
struct CriterionNames {
    const char16_t *name;
    const char16_t *modes[2];
};
// An entry's index is the criterion number stored in SortCriterion, and a mode's index is the
// stored mode, so reordering entries or modes changes the meaning of stored criteria.
constexpr CriterionNames kCriteria[] = {
    {u"Elementtyp (Schlüssel/Eintrag)", {u"mit Schlüsseln beginnend", u"mit Einträgen beginnend"}},
    {u"Titel", {u"aufsteigend", u"absteigend"}},
    {u"Erstellungsdatum", {u"aufsteigend", u"absteigend"}},
    {u"Änderungsdatum", {u"aufsteigend", u"absteigend"}},
};

} // namespace

SortCriteriaWindow::SortCriteriaWindow(Document &document, Settings &settings, QWidget *parent)
    : QDialog(parent), m_document(document), m_settings(settings)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("Sortierreihenfolge"));
    auto *layout = new QVBoxLayout(this);
    // Groups are built and laid out in number order; createGroup() fills the four member arrays at
    // the same index.
    for (int group = 0; group < kGroups; ++group) {
        createGroup(group);
        layout->addWidget(GroupBox_Criterium[std::size_t(group)]);
    }
    const DialogButtons buttons = makeDialogButtons(this);
    Button_OK = buttons.accept;
    Button_Cancel = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(Button_OK, &QPushButton::clicked, this, &SortCriteriaWindow::Button_OKClick);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SortCriteriaWindow::createGroup(int group)
{
    const std::size_t g = std::size_t(group);
    // Groups are numbered from 1 for the user: group 0 is titled "1. Kriterium", and its widgets'
    // object names end in 1.
    const QString number = QString::number(group + 1);
    auto *box = new QGroupBox(number + QStringLiteral(". Kriterium"), this);
    box->setObjectName(QStringLiteral("GroupBox_Criterium") + number);
    auto *check = new QCheckBox(QStringLiteral("Aktiviert"), box);
    check->setObjectName(QStringLiteral("CheckBox_Criterium") + number);
    auto *criterion = new QComboBox(box);
    criterion->setObjectName(QStringLiteral("ComboBox_Criterium") + number);
    for (const CriterionNames &c : kCriteria)
        criterion->addItem(QString::fromUtf16(c.name));
    criterion->setAccessibleName(box->title() + QStringLiteral(": Kriterium"));
    auto *mode = new QComboBox(box);
    mode->setObjectName(criterion->objectName() + QStringLiteral("Mode"));
    mode->setAccessibleName(box->title() + QStringLiteral(": Modus"));
    // Minimum widths are counted in characters, which keeps both combos wide enough whatever the
    // font.
    criterion->setMinimumContentsLength(26);
    mode->setMinimumContentsLength(22);
    auto *row = new QHBoxLayout(box);
    row->addWidget(check);
    row->addWidget(criterion, 1);
    row->addWidget(mode, 1);
    GroupBox_Criterium[g] = box;
    CheckBox_Criterium[g] = check;
    ComboBox_Criterium[g] = criterion;
    ComboBox_CriteriumMode[g] = mode;
    // Each lambda captures the group index, so one handler serves all groups.
    connect(check, &QCheckBox::toggled, this, [this, group] { CheckBox_CriteriumClick(group); });
    // activated fires only on the user's choice and not on setCurrentIndex(), so FormShow() calls
    // the handler itself.
    connect(criterion, &QComboBox::activated, this, [this, group] { ComboBox_CriteriumClick(group); });
}

bool SortCriteriaWindow::execute()
{
    FormShow();
    if (parentWidget()) {
        // Sized first: at the first opening the window has not yet taken its layout's size.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        // Moves the dialog so that its centre meets the centre of the parent's top-level window: a
        // 200 by 100 window over a parent centred at (500, 400) goes to about (400, 350).
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    return exec() == QDialog::Accepted;
}

void SortCriteriaWindow::FormShow()
{
    const SortCriteria &criteria = m_document.sortCriteria();
    for (int group = 0; group < kGroups; ++group) {
        const std::size_t g = std::size_t(group);
        // Groups beyond the stored count are shown unchecked with nothing chosen.
        const bool used = g < criteria.size();
        CheckBox_Criterium[g]->setChecked(used);
        // Called directly because setChecked() emits toggled only when the state changes, and the
        // combos' enabled state must match the check box either way.
        CheckBox_CriteriumClick(group);
        ComboBox_Criterium[g]->setCurrentIndex(used ? criteria[g].criterion : -1);
        // Rebuilds the mode list for the chosen criterion before the mode index is set; without it
        // the index would refer to the previous criterion's modes or an empty list.
        ComboBox_CriteriumClick(group);
        ComboBox_CriteriumMode[g]->setCurrentIndex(used ? criteria[g].mode : -1);
    }
}

void SortCriteriaWindow::CheckBox_CriteriumClick(int group)
{
    const std::size_t g = std::size_t(group);
    const bool on = CheckBox_Criterium[g]->isChecked();
    // A disabled group keeps its choices, so checking it again brings them back; OK ignores
    // unchecked groups.
    ComboBox_Criterium[g]->setEnabled(on);
    ComboBox_CriteriumMode[g]->setEnabled(on);
}

void SortCriteriaWindow::ComboBox_CriteriumClick(int group)
{
    const std::size_t g = std::size_t(group);
    QComboBox *mode = ComboBox_CriteriumMode[g];
    // The old modes always go. With no criterion the list stays empty; otherwise the new modes
    // start with none chosen, so the user has to pick one.
    mode->clear();
    const int criterion = ComboBox_Criterium[g]->currentIndex();
    if (criterion < 0)
        return;
    for (const char16_t *name : kCriteria[criterion].modes)
        mode->addItem(QString::fromUtf16(name));
    mode->setCurrentIndex(-1);
}

void SortCriteriaWindow::Button_OKClick()
{
    // Holds only checked groups, in group order, so gaps close up: with group 1 unchecked and
    // group 2 set to Titel, Titel becomes criteria[0] and shows in group 1 at the next opening.
    SortCriteria criteria;
    const auto fail = [](QComboBox *control, const QString &message) {
        control->setFocus();
        Balloons::warn(control, message);
    };
    // The first problem found focuses its combo, warns there and returns, leaving the dialog open
    // and the document unchanged.
    for (std::size_t g = 0; g < std::size_t(kGroups); ++g) {
        if (!CheckBox_Criterium[g]->isChecked())
            continue;
        const int criterion = ComboBox_Criterium[g]->currentIndex();
        if (criterion < 0) {
            fail(ComboBox_Criterium[g],
                 QStringLiteral("Sie müssen ein Kriterium definieren oder das Feld deaktivieren."));
            return;
        }
        // Compared only with the groups already accepted, so a repeated criterion is reported at
        // its later group.
        for (const SortCriterion &earlier : criteria)
            if (earlier.criterion == criterion) {
                fail(ComboBox_Criterium[g],
                     QStringLiteral("Ein Kriterium kann nicht mehrfach angewandt werden."));
                return;
            }
        const int mode = ComboBox_CriteriumMode[g]->currentIndex();
        if (mode < 0) {
            fail(ComboBox_CriteriumMode[g],
                 QStringLiteral("Sie müssen den Modus definieren, mit dem das Kriterium angewandt "
                                "werden soll."));
            return;
        }
        criteria.push_back({criterion, mode});
    }
    // The document gets the criteria first and the settings get them through storeSortCriteria().
    // The tree is re-sorted with them before the dialog closes as accepted.
    m_document.setSortCriteria(criteria);
    storeSortCriteria(m_settings, criteria);
    m_document.sortTree();
    accept();
}

} // namespace lexora
